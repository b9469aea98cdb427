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
    // Three frames take between two and three seconds, by where the first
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
