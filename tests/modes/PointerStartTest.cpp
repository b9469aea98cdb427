#include "PointerStart.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace {

// On an X server the toolkit's answer is the start, and every move is a move.
TEST(PointerStart, WhereTheServerAnsweredMovesAreMovesFromTheAnswer)
{
    QPoint start(300, 200);
    TPointerStart pointer(start, true, TPointerStart::kLearningMs);
    EXPECT_FALSE(pointer.TakeAsStart(QPoint(80, 120)));
    EXPECT_EQ(start, QPoint(300, 200));
}

struct LearningCase {
    int learningMs;
    bool secondTellsTheStart;
    QPoint start;
};

class PointerStartOnWayland : public ::testing::TestWithParam<LearningCase> {};

// On Wayland the moves of the first moment tell the start, the last of
// them standing: a stale place, then the true one, is a pointer that never
// moved. After that moment a move is a move.
TEST_P(PointerStartOnWayland, TheMovesOfTheFirstMomentTellTheStart)
{
    QPoint start(640, 240);
    TPointerStart pointer(start, false, GetParam().learningMs);
    EXPECT_TRUE(pointer.TakeAsStart(QPoint(80, 120)));
    EXPECT_EQ(pointer.TakeAsStart(QPoint(200, 150)), GetParam().secondTellsTheStart);
    EXPECT_EQ(start, GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Moments, PointerStartOnWayland,
                         ::testing::Values(LearningCase{60000, true, QPoint(200, 150)},
                                           LearningCase{0, false, QPoint(80, 120)}));

} // namespace
