#include "ClockFrame.h"
#include "DisplayModeChoice.h"
#include "DXDraw.h"
#include "MainWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstdlib>

namespace {

using FullScreenSwitchTest = MainWindowFixture;

// The limit for a wait, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 5000;

// A clock that stands at the second the frame has already drawn: no frame
// touches the surface, so a mark left on it shows whether the display was
// started again.
void StopTheClock(TForm1& form)
{
    form.Clock = [] { return TimeOfDay{10, 8, 37}; };
    // Must equal the seconds given by Clock above. LastSecond does not belong to the form, so
    // setting the form's clock alone would not be enough.
    LastSecond = 37;
}

constexpr std::uint32_t kMark = 0x00123456;

void MarkSurface(TForm1& form)
{
    // Callers first wait until the surface has its final size, or settle; a late resize could
    // replace the surface and take the mark with it.
    form.DXDraw1->Surface().SetPixel(3, 2, kMark);
}

bool SurfaceKeptItsMark(TForm1& form)
{
    const TDirectDrawSurface& surface = form.DXDraw1->Surface();
    // Emptiness is tested first, so that no pixel is read from a surface that has none.
    return !surface.IsEmpty() && surface.Pixel(3, 2) == kMark;
}

// Fields not set here keep their defaults; the menu is expected hidden because menuVisible is left
// alone. The geometry is read from the form's screen at the time of the call.
WindowLook FullScreenLook(const TForm1& form)
{
    WindowLook look;
    look.geometry = form.screen()->geometry();
    look.frameless = true;
    look.pointerHidden = true;
    look.fullScreenOption = true;
    look.displayStarted = true;
    return look;
}

// The geometry is a parameter because tests expect either a known placement or whatever the form
// has at that moment.
WindowLook WindowedLook(const QRect& geometry)
{
    WindowLook look;
    look.geometry = geometry;
    look.menuVisible = true;
    look.displayStarted = true;
    return look;
}

// The window system answers requests later, so the look is polled while events are processed. The
// expected look is built once, before the wait starts.
bool WaitForLook(const TForm1& form, const WindowLook& expected)
{
    return QTest::qWaitFor([&] { return LookOf(form) == expected; }, kWaitMs);
}

QSize SurfaceSize(const TForm1& form)
{
    return QSize(form.DXDraw1->SurfaceWidth(), form.DXDraw1->SurfaceHeight());
}

bool ShowAndWait(TForm1& form)
{
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

// Where the tests put the window before a switch: not where it opens.
const QRect kPlaced(30, 40, 520, 330);

bool ShowPlaced(TForm1& form, const QRect& geometry)
{
    if (!ShowAndWait(form))
        return false;
    form.setGeometry(geometry);
    return WaitForLook(form, WindowedLook(geometry));
}

TEST_F(FullScreenSwitchTest, TheMenuCommandFillsTheScreenWithoutBorderMenuOrPointer)
{
    TForm1 form({});
    ASSERT_TRUE(ShowAndWait(form));
    const QScreen* screen = form.screen();

    // Goes through the menu action, so its connection is tested as well; several other tests call
    // the handler directly.
    form.Fullscreen1->trigger();
    EXPECT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    EXPECT_EQ(form.DXDraw1->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(form.isVisible());
    // The control and then its surface can take their new size after the window's look is already
    // right, so both have waits of their own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.DXDraw1->size() == screen->size(); }, kWaitMs))
        << "the drawing control is " << form.DXDraw1->width() << 'x' << form.DXDraw1->height();

    // The display mode asked for, and had, is the desktop's own.
    EXPECT_EQ(form.DXDraw1->Display.Width(), screen->size().width());
    EXPECT_EQ(form.DXDraw1->Display.Height(), screen->size().height());
    EXPECT_EQ(form.DXDraw1->Display.BitCount(), screen->depth());
    EXPECT_EQ(form.DXDraw1->DisplayBitCount(), screen->depth());
    EXPECT_TRUE(QTest::qWaitFor([&] { return SurfaceSize(form) == screen->size(); }, kWaitMs))
        << "the surface is " << SurfaceSize(form).width() << 'x' << SurfaceSize(form).height();
    EXPECT_EQ(form.DXDraw1->Surface().Width(), screen->size().width());
    EXPECT_EQ(form.DXDraw1->Surface().Height(), screen->size().height());
}

TEST_F(FullScreenSwitchTest, EscapeBringsTheWindowBackWhereItWas)
{
    TForm1 form({});
    ASSERT_TRUE(ShowPlaced(form, kPlaced)) << ::testing::PrintToString(LookOf(form));

    form.Fullscreen1Click();
    ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(WaitForLook(form, WindowedLook(kPlaced))) << ::testing::PrintToString(LookOf(form));
    EXPECT_FALSE(form.DXDraw1->testAttribute(Qt::WA_SetCursor)) << "the control still sets a pointer of its own";
    EXPECT_EQ(form.DXDraw1->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(form.windowState().testFlag(Qt::WindowFullScreen));
    // The drawing surface follows the control below the menu again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return SurfaceSize(form) == form.DXDraw1->size(); }, kWaitMs))
        << "the surface is " << SurfaceSize(form).width() << 'x' << SurfaceSize(form).height();
    EXPECT_EQ(form.DXDraw1->mapTo(&form, QPoint(0, 0)).y(), form.MainMenu1->height());
}

// A maximised window comes back maximised. The geometry of a maximised
// window is the window system's to choose (with or without the frame it
// had when it was maximised), so the state is what is compared here.
TEST_F(FullScreenSwitchTest, EscapeBringsAMaximisedWindowBackMaximised)
{
    TForm1 form({});
    ASSERT_TRUE(ShowAndWait(form));
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.windowState() == Qt::WindowMaximized; }, kWaitMs));

    form.Fullscreen1Click();
    ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    ASSERT_NE(form.windowState(), Qt::WindowMaximized);

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.windowState() == Qt::WindowMaximized; }, kWaitMs))
        << "the window state is " << int(form.windowState());
    Settle();
    EXPECT_EQ(LookOf(form), WindowedLook(form.geometry()));
}

// The placement kept is the one from before the first switch: a second
// switch in must not overwrite it with the full-screen geometry, nor start
// the display again.
TEST_F(FullScreenSwitchTest, ASecondSwitchInChangesNothing)
{
    TForm1 form({});
    StopTheClock(form);
    ASSERT_TRUE(ShowAndWait(form));
    Settle();
    const QRect windowed = form.geometry();

    form.Fullscreen1Click();
    ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return SurfaceSize(form) == form.screen()->size(); }, kWaitMs));
    MarkSurface(form);

    form.Fullscreen1Click();
    Settle();
    EXPECT_EQ(LookOf(form), FullScreenLook(form));
    EXPECT_TRUE(SurfaceKeptItsMark(form)) << "the display was started again";

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(WaitForLook(form, WindowedLook(windowed))) << ::testing::PrintToString(LookOf(form));
}

TEST_F(FullScreenSwitchTest, EscapeInWindowModeChangesNothing)
{
    TForm1 form({});
    StopTheClock(form);
    ASSERT_TRUE(ShowAndWait(form));
    Settle();
    const WindowLook before = LookOf(form);
    ASSERT_EQ(before, WindowedLook(form.geometry()));
    MarkSurface(form);

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(LookOf(form), before);
    EXPECT_TRUE(SurfaceKeptItsMark(form)) << "the display was started again";
}

TEST_F(FullScreenSwitchTest, OtherKeysInFullScreenChangeNothing)
{
    TForm1 form({});
    StopTheClock(form);
    ASSERT_TRUE(ShowAndWait(form));
    form.Fullscreen1Click();
    ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return SurfaceSize(form) == form.screen()->size(); }, kWaitMs));
    MarkSurface(form);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {Qt::Key_A, Qt::NoModifier},     {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_F11, Qt::ShiftModifier}, {Qt::Key_Q, Qt::AltModifier},   {Qt::Key_Q, Qt::NoModifier},
        {Qt::Key_Shift, Qt::NoModifier},  {Qt::Key_Tab, Qt::NoModifier},  {Qt::Key_Backspace, Qt::NoModifier},
    };
    for (const auto& press : keys) {
        SCOPED_TRACE(KeyName(press.key));
        QTest::keyClick(form.windowHandle(), press.key, press.modifiers);
        Settle();
        EXPECT_EQ(LookOf(form), FullScreenLook(form));
        EXPECT_TRUE(SurfaceKeptItsMark(form)) << "the display was started again";
    }
}

// F11 switches as the menu command and Escape do, both ways; Ctrl+Q closes
// the window from either mode. The menu keeps its texts.
TEST_F(FullScreenSwitchTest, F11SwitchesBothWaysAndCtrlQCloses)
{
    TForm1 form({});
    ASSERT_TRUE(ShowPlaced(form, kPlaced)) << ::testing::PrintToString(LookOf(form));

    QTest::keyClick(form.windowHandle(), Qt::Key_F11);
    EXPECT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    QTest::keyClick(form.windowHandle(), Qt::Key_F11);
    EXPECT_TRUE(WaitForLook(form, WindowedLook(kPlaced))) << ::testing::PrintToString(LookOf(form));
    EXPECT_EQ(form.Fullscreen1->text(), QStringLiteral("Fullscreen"));
    EXPECT_TRUE(form.Fullscreen1->shortcut().isEmpty());

    for (bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        form.show();
        if (fullScreen)
            form.Fullscreen1Click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(form.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, kWaitMs)) << "Ctrl+Q left the window open";
    }
}

// F10 opens "Ficheiro", the first menu, for the keyboard, as it moves to
// the menu bar on the desktops the menu's layout comes from; Escape closes
// it. Full screen has no menu bar to open.
TEST_F(FullScreenSwitchTest, F10OpensTheFirstMenuInTheWindowOnly)
{
    TForm1 form({});
    ASSERT_TRUE(ShowPlaced(form, kPlaced)) << ::testing::PrintToString(LookOf(form));

    QTest::keyClick(form.windowHandle(), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Ficheiro1->isVisible(); }, kWaitMs)) << "Ficheiro did not open";
    EXPECT_EQ(QApplication::activePopupWidget(), form.Ficheiro1);
    EXPECT_EQ(form.MainMenu1->activeAction(), form.Ficheiro1->menuAction());
    QTest::keyClick(form.Ficheiro1->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Ficheiro1->isVisible(); }, kWaitMs)) << "Escape left it open";
    EXPECT_EQ(LookOf(form), WindowedLook(kPlaced));

    form.Fullscreen1Click();
    ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    QTest::keyClick(form.windowHandle(), Qt::Key_F10);
    Settle();
    EXPECT_FALSE(form.Ficheiro1->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(LookOf(form), FullScreenLook(form));
}

// A menu bar that holds the keyboard (as after a menu closed with Escape)
// still lets the window's key handler see Escape first, also once the bar
// is hidden in full screen.
TEST_F(FullScreenSwitchTest, EscapeLeavesFullScreenWhileTheMenuBarHoldsTheKeyboard)
{
    TForm1 form({});
    ASSERT_TRUE(ShowPlaced(form, kPlaced)) << ::testing::PrintToString(LookOf(form));
    form.MainMenu1->setActiveAction(form.Opes1->menuAction());
    form.Opes1->hide();
    form.MainMenu1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.MainMenu1->hasFocus(); }, kWaitMs));

    form.Fullscreen1Click();
    ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(WaitForLook(form, WindowedLook(kPlaced))) << ::testing::PrintToString(LookOf(form));
}

// The display refuses the switch: the error box says so over the window as
// it was, and afterwards the window still has its border, menu and pointer,
// its display started, and the clock drawing each new second.
TEST_F(FullScreenSwitchTest, ASwitchTheDisplayRefusesLeavesTheWindowWhole)
{
    TForm1 form({});
    ASSERT_TRUE(ShowPlaced(form, kPlaced)) << ::testing::PrintToString(LookOf(form));
    form.DXDraw1->OpenFullScreenDisplay = [](TDXDraw& draw) -> int {
        throw EDXDrawError(DisplayModeCannotBeChanged(draw.Display.Width(), draw.Display.Height(), 32));
    };

    QString shown;
    WindowLook lookBehindTheBox;
    QTimer::singleShot(0, &form, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        lookBehindTheBox = LookOf(form);
        box->accept();
    });
    form.Fullscreen1->trigger();
    const QSize screen = form.screen()->size();
    EXPECT_EQ(shown, QStringLiteral("Display mode cannot be changed (%1x%2 32bit).").arg(screen.width()).arg(screen.height()));
    EXPECT_EQ(lookBehindTheBox, WindowedLook(kPlaced));

    EXPECT_TRUE(WaitForLook(form, WindowedLook(kPlaced))) << ::testing::PrintToString(LookOf(form));
    EXPECT_FALSE(form.DXDraw1->testAttribute(Qt::WA_SetCursor)) << "the control still sets a pointer of its own";
    EXPECT_FALSE(form.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SurfaceSize(form) == form.DXDraw1->size(); }, kWaitMs))
        << "the surface is " << SurfaceSize(form).width() << 'x' << SurfaceSize(form).height();
    MarkSurface(form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SurfaceKeptItsMark(form); }, kWaitMs)) << "no frame was drawn";
}

// "fullscreen" switches during creation, before the window was ever shown;
// the placement kept then is the centred window with its 400 × 400 drawing
// area, and that is where Escape leads.
TEST_F(FullScreenSwitchTest, AStartInFullScreenEscapesToTheCentredWindow)
{
    TForm1 form({QStringLiteral("fullscreen")});
    EXPECT_TRUE(form.DXDraw1->Options.Contains(TDXDrawOption::doFullScreen));
    EXPECT_TRUE(form.DXDraw1->Initialized()) << "the display was not started during creation";
    EXPECT_TRUE(form.MainMenu1->isHidden());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.geometry(), form.screen()->geometry());

    ASSERT_TRUE(ShowAndWait(form));
    EXPECT_TRUE(WaitForLook(form, FullScreenLook(form))) << ::testing::PrintToString(LookOf(form));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SurfaceSize(form) == form.screen()->size(); }, kWaitMs))
        << "the surface is " << SurfaceSize(form).width() << 'x' << SurfaceSize(form).height();

    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.DXDraw1->size() == QSize(400, 400); }, kWaitMs))
        << "the drawing area is " << form.DXDraw1->width() << 'x' << form.DXDraw1->height();
    EXPECT_TRUE(WaitForLook(form, WindowedLook(form.geometry()))) << ::testing::PrintToString(LookOf(form));
    EXPECT_EQ(form.DXDraw1->mapTo(&form, QPoint(0, 0)).y(), form.MainMenu1->height());
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(form.frameGeometry().center().y() - desktop.center().y()), 1);
}

} // namespace
