#include "ClockFrame.h"
#include "DXDraw.h"
#include "DXImageList.h"
#include "ErrorGuard.h"
#include "Exception.h"
#include "NextSecond.h"
#include "Unit1.h"
#include "sobre.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The window keeps its setting beside the program file, here the test
// binary: every test starts and ends without one.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(SettingsFile()); }
    void TearDown() override { QFile::remove(SettingsFile()); }
    static QString SettingsFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/pendral.ini"); }
};

QStringList Captions(const QList<QAction*>& actions)
{
    QStringList captions;
    for (const QAction* action : actions)
        captions += action->text();
    return captions;
}

TEST_F(MainWindowTest, HasItsMenuUnderTheNamesAndCaptionsUsersKnow)
{
    TForm1 form({});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pendral"));
    EXPECT_EQ(Captions(form.MainMenu1->actions()), (QStringList{"Ficheiro", "Opções", "Ajuda"}));
    EXPECT_EQ(Captions(form.Ficheiro1->actions()), (QStringList{"Sair"}));
    EXPECT_EQ(Captions(form.Opes1->actions()), (QStringList{"Fullscreen", "Som"}));
    EXPECT_EQ(Captions(form.Ajuda1->actions()), (QStringList{"Sobre"}));
    EXPECT_TRUE(form.Som1->isCheckable());
    for (QAction* item : {form.Sair1, form.Fullscreen1, form.Som1, form.Sobre1})
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
}

TEST_F(MainWindowTest, OpensCentredWithA400By400DrawingAreaBelowTheMenu)
{
    TForm1 form({});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.DXDraw1->size(), QSize(400, 400));
    EXPECT_EQ(form.DXDraw1->mapTo(&form, QPoint(0, 0)).y(), form.MainMenu1->height());
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(form.frameGeometry().center().y() - desktop.center().y()), 1);
    EXPECT_TRUE(form.DXDraw1->Initialized());
}

TEST_F(MainWindowTest, TimerWakesForTheNextChangeOfSecondOnly)
{
    TForm1 form({});
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_TRUE(form.Timer1->isSingleShot());
    EXPECT_EQ(form.Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(MsUntilNextSecond(QTime(10, 8, 37, 0)), 1000);
    EXPECT_EQ(MsUntilNextSecond(QTime(10, 8, 37, 250)), 750);
    EXPECT_EQ(MsUntilNextSecond(QTime(23, 59, 59, 999)), 1);
}

// The timer is armed for the next second before the frame runs: a frame
// that raises shows its error, and behind the error box the clock goes on.
TEST_F(MainWindowTest, AFrameThatRaisesLeavesTheClockRunning)
{
    TForm1 form({"nosound"});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int frames = 0;
    const auto end = [] {
        DismissErrorBoxes();
        QCoreApplication::exit(0);
    };
    form.Clock = [&] {
        ++frames;
        if (frames == 1)
            throw Exception(QStringLiteral("the frame failed"));
        if (frames == 3)
            QTimer::singleShot(0, qApp, end);
        return LocalTimeOfDay();
    };
    // Three frames take between one and three seconds, by where the first
    // change of second falls; the bound only ends a clock that stopped. It
    // goes with the window, so it cannot end a later test's event loop.
    QTimer::singleShot(4500, &form, end);
    QApplication::exec();
    EXPECT_GE(frames, 3) << "the clock stopped at the frame that raised";
    EXPECT_TRUE(form.Timer1->isActive());
}

TEST_F(MainWindowTest, SairClosesTheWindowAndEndsTheEventLoop)
{
    TForm1 form({});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTimer::singleShot(0, form.Sair1, &QAction::trigger);
    QTimer::singleShot(5000, &form, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form.isVisible());
}

// The window goes on the screen without waiting for the decoded pictures:
// the first frame takes them and draws the dial.
TEST_F(MainWindowTest, TheFirstFrameTakesThePictures)
{
    TForm1 form({"nosound"});
    EXPECT_EQ(form.DXImageList1->Items.Count(), 0) << "the window waited for the pictures";
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The clock's own timer may have run a second while the window came up,
    // before it could draw; the frame asked for here is always a new one.
    LastSecond = -1;
    form.Timer1Timer();
    ASSERT_EQ(form.DXImageList1->Items.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(form.DXImageList1->Items[i].Initialized()) << i;
    // Around the axle the dial has replaced the black of a new surface; of
    // four points, one hand can cover at most one or two.
    const TDirectDrawSurface& surface = form.DXDraw1->Surface();
    const int cx = surface.Width() / 2, cy = surface.Height() / 2;
    int dialPoints = 0;
    for (const QPoint offset : {QPoint(-60, -60), QPoint(60, -60), QPoint(-60, 60), QPoint(60, 60)})
        dialPoints += (surface.Pixel(cx + offset.x(), cy + offset.y()) & 0xFFFFFF) != 0;
    EXPECT_GE(dialPoints, 2) << "the first frame did not draw the dial";
}

// The first frame does not wait for a change of second: once the control
// has started and the pictures are read it draws, with the timer stopped,
// and leaves LastSecond to the next change of second, which then draws and
// ticks as a new second. It comes once.
TEST_F(MainWindowTest, TheFirstFrameComesAtOnceWithoutTheSecondsRule)
{
    TForm1 form({"nosound"});
    form.Timer1->stop();
    LastSecond = NoSecondYet;
    int frames = 0;
    form.Clock = [&] {
        ++frames;
        return TimeOfDay{3, 0, 0};
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(200);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(LastSecond, NoSecondYet);
    ASSERT_EQ(form.DXImageList1->Items.Count(), 5) << "the first frame did not take the pictures";
    const TDirectDrawSurface& surface = form.DXDraw1->Surface();
    const int cx = surface.Width() / 2, cy = surface.Height() / 2;
    EXPECT_NE(surface.Pixel(cx - 60, cy + 60) & 0xFFFFFF, 0u) << "the first frame did not draw the dial";
    // At 03:00:00 the hour hand points right: its dark steel lies right of
    // the axle, the white face left of it.
    EXPECT_LT(qGray(surface.Pixel(cx + 50, cy)) + 60, qGray(surface.Pixel(cx - 50, cy)));

    // A second start of the control (a switch to full screen and back)
    // leaves the frames to the timer.
    form.DXDraw1->Initialize();
    QTest::qWait(100);
    EXPECT_EQ(frames, 1);
}

// The start-up work that waits for the first frame (the about box, the
// icon) runs once that frame is drawn and the window is on the screen, and
// once only.
TEST_F(MainWindowTest, TheWorkAfterTheFirstFrameRunsOnceTheFrameIsOnTheScreen)
{
    TForm1 form({"nosound"});
    form.Timer1->stop();
    int runs = 0;
    bool dialDrawn = false, exposed = false;
    form.AfterFirstFrame = [&] {
        ++runs;
        const TDirectDrawSurface& surface = form.DXDraw1->Surface();
        dialDrawn = !surface.IsEmpty()
                 && (surface.Pixel(surface.Width() / 2 - 60, surface.Height() / 2 + 60) & 0xFFFFFF) != 0;
        exposed = form.windowHandle()->isExposed();
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(200);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialDrawn) << "the work ran before the first frame";
    EXPECT_TRUE(exposed);
    form.DXDraw1->Initialize();
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
}

// Asked for before the first frame, the about box runs that work first (it
// makes the box), and the first frame then leaves it alone.
TEST_F(MainWindowTest, TheAboutBoxAskedForBeforeTheFirstFrameRunsTheWorkFirst)
{
    TForm1 form({"nosound"});
    Tfsobre box(nullptr);
    int runs = 0;
    form.AfterFirstFrame = [&] {
        ++runs;
        fsobre = &box;
    };
    QTimer::singleShot(0, &box, [&] { box.Button1->click(); });
    form.Sobre1Click();
    EXPECT_EQ(runs, 1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(200);
    fsobre = nullptr;
    EXPECT_EQ(runs, 1);
}

// The menu item opens the about box modally; its own event loop keeps the
// timer, and so the clock, running behind it: two new seconds are drawn
// while it is open.
TEST_F(MainWindowTest, ClockKeepsRunningBehindTheAboutBox)
{
    TForm1 form({"nosound"});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Tfsobre box(nullptr);
    fsobre = &box;
    int framesWhileOpen = 0;
    form.Clock = [&] {
        if (QApplication::activeModalWidget() == &box)
            ++framesWhileOpen;
        return LocalTimeOfDay();
    };
    bool openedModally = false;
    QTimer::singleShot(0, &box, [&] { openedModally = box.isVisible() && QApplication::activeModalWidget() == &box; });
    QTimer::singleShot(2200, &box, [&] { box.Button1->click(); });
    form.Sobre1->trigger();
    fsobre = nullptr;

    EXPECT_TRUE(openedModally) << "the menu item did not open the box";
    EXPECT_FALSE(box.isVisible());
    EXPECT_GE(framesWhileOpen, 2) << "the clock stopped behind the box";
}

} // namespace
