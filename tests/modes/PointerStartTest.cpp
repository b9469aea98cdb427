#include "PointerStart.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace {

// On an X server the toolkit's answer is the start: no move tells it.
TEST(PointerStart, WhereTheServerAnsweredMovesAreMovesFromTheAnswer)
{
    TPointerStart pointer(true, TPointerStart::kLearningMs);
    EXPECT_EQ(pointer.TakeAsStart(QPoint(80, 120)), std::nullopt);
}

struct LearningCase {
    int learningMs;
    std::optional<QPoint> second;
};

class PointerStartOnWayland : public ::testing::TestWithParam<LearningCase> {};

// On Wayland the moves of the first moment tell the start, the last of
// them standing: a stale place, then the true one, is a pointer that never
// moved. After that moment a move is a move.
TEST_P(PointerStartOnWayland, TheMovesOfTheFirstMomentTellTheStart)
{
    TPointerStart pointer(false, GetParam().learningMs);
    EXPECT_EQ(pointer.TakeAsStart(QPoint(80, 120)), QPoint(80, 120));
    EXPECT_EQ(pointer.TakeAsStart(QPoint(200, 150)), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Moments, PointerStartOnWayland,
                         ::testing::Values(LearningCase{60000, QPoint(200, 150)},
                                           LearningCase{0, std::nullopt}));

} // namespace
