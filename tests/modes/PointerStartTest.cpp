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

// On Wayland the moves of the first moment tell the start, the last of
// them standing: a stale place, then the true one, is a pointer that never
// moved. The moves after that moment are moves.
TEST(PointerStart, TheMovesOfTheFirstMomentTellTheStartTheLastOfThemStanding)
{
    QPoint start(640, 240);
    TPointerStart pointer(start, false, 60000);
    EXPECT_TRUE(pointer.TakeAsStart(QPoint(80, 120)));
    EXPECT_TRUE(pointer.TakeAsStart(QPoint(200, 150)));
    EXPECT_EQ(start, QPoint(200, 150));
}

TEST(PointerStart, AfterTheFirstMomentAMoveIsAMove)
{
    QPoint start(640, 240);
    TPointerStart pointer(start, false, 0);
    EXPECT_TRUE(pointer.TakeAsStart(QPoint(80, 120)));
    EXPECT_FALSE(pointer.TakeAsStart(QPoint(200, 150)));
    EXPECT_EQ(start, QPoint(80, 120));
}

} // namespace
