#include "DXDraw.h"
#include "MainWindowFixture.h"
#include "Unit1.h"

#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <ostream>

// How the window's key and mouse handlers treat input in the screen-saver
// run mode and outside it. The run mode is entered here by setting its flag
// on a window of the test's own: the handlers read nothing else, and the
// test process must not register itself as the desktop's screen saver. The
// real program's run mode is tested end to end elsewhere.
namespace {

constexpr int kWaitMs = 5000;
const QPoint kStart(200, 150);

bool ShowAndWait(TForm1& form)
{
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

struct MoveCase {
    int dx;
    int dy;
    bool closes;
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << "move by (" << c.dx << ", " << c.dy << ")" << (c.closes ? " closes" : " keeps the window");
}

class ScreenSaverMove : public MainWindowFixture, public ::testing::WithParamInterface<MoveCase> {};

// The movement goes through the control as the toolkit delivers it, in the
// control's own coordinates, and is measured on the screen: the window
// stands away from the screen's corner, as on a monitor right of another.
TEST_P(ScreenSaverMove, ClosesBeyondFivePixelsAlongEitherAxis)
{
    const MoveCase c = GetParam();
    TForm1 form({});
    ASSERT_TRUE(ShowAndWait(form));
    form.move(120, 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.DXDraw1->mapToGlobal(QPoint(0, 0)).x() >= 120; }, kWaitMs));
    ScreenSaverMode = true;
    StartCursorPos = form.DXDraw1->mapToGlobal(kStart);

    QTest::mouseMove(form.DXDraw1, kStart + QPoint(c.dx, c.dy));
    Settle();
    EXPECT_EQ(form.isVisible(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(Moves, ScreenSaverMove,
                         ::testing::Values(MoveCase{0, 0, false}, MoveCase{5, 5, false}, MoveCase{-5, -5, false},
                                           MoveCase{5, -5, false}, MoveCase{6, 0, true}, MoveCase{-6, 0, true},
                                           MoveCase{0, 6, true}, MoveCase{0, -6, true}, MoveCase{5, 6, true},
                                           MoveCase{-6, 5, true}, MoveCase{100, 100, true}));

struct KeyCase {
    Qt::Key key;
    bool closes;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << KeyName(c.key) << (c.closes ? " closes" : " keeps the window");
}

class ScreenSaverKey : public MainWindowFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScreenSaverKey, EveryKeyButTabCloses)
{
    const KeyCase c = GetParam();
    TForm1 form({});
    ASSERT_TRUE(ShowAndWait(form));
    ScreenSaverMode = true;

    QTest::keyClick(form.windowHandle(), c.key);
    Settle();
    EXPECT_EQ(form.isVisible(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(Keys, ScreenSaverKey,
                         ::testing::Values(KeyCase{Qt::Key_Shift, true}, KeyCase{Qt::Key_Control, true},
                                           KeyCase{Qt::Key_Alt, true}, KeyCase{Qt::Key_A, true},
                                           KeyCase{Qt::Key_5, true}, KeyCase{Qt::Key_F1, true},
                                           KeyCase{Qt::Key_F10, true}, KeyCase{Qt::Key_F11, true},
                                           KeyCase{Qt::Key_Left, true}, KeyCase{Qt::Key_Return, true},
                                           KeyCase{Qt::Key_Escape, true}, KeyCase{Qt::Key_Tab, false},
                                           KeyCase{Qt::Key_Backtab, false}));

using ScreenSaverEscape = MainWindowFixture;

// Escape both closes the window and leaves full screen, so the desktop gets
// its window back before the program ends.
TEST_F(ScreenSaverEscape, ClosesAndLeavesFullScreen)
{
    TForm1 form({});
    ASSERT_TRUE(ShowAndWait(form));
    ScreenSaverMode = true;
    form.Fullscreen1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == form.screen()->geometry(); }, kWaitMs));

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.DXDraw1->Options.Contains(TDXDrawOption::doFullScreen));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(form.MainMenu1->isHidden());
    EXPECT_NE(form.DXDraw1->cursor().shape(), Qt::BlankCursor);
}

using OrdinaryRun = MainWindowFixture;

// Outside the run mode nothing the user types or moves closes the window,
// neither in a window nor full screen (where Escape only leaves full screen).
TEST_F(OrdinaryRun, KeysAndMovesNeverClose)
{
    TForm1 form({});
    ASSERT_TRUE(ShowAndWait(form));
    StartCursorPos = kStart;
    const Qt::Key keys[] = {Qt::Key_Shift, Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape};
    const QPoint moves[] = {kStart + QPoint(6, 0), kStart + QPoint(0, -6), QPoint(390, 390), QPoint(0, 0)};

    for (bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        if (fullScreen) {
            form.Fullscreen1Click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == form.screen()->geometry(); }, kWaitMs));
        }
        for (const QPoint& to : moves) {
            QTest::mouseMove(form.DXDraw1, to);
            form.DXDraw1MouseMove(to.x(), to.y());
        }
        Settle();
        EXPECT_TRUE(form.isVisible()) << "closed by a move";
        for (Qt::Key key : keys) {
            QTest::keyClick(form.windowHandle(), key);
            Settle();
            EXPECT_TRUE(form.isVisible()) << "closed by " << KeyName(key);
        }
        EXPECT_FALSE(ScreenSaverMode);
    }
}

} // namespace
