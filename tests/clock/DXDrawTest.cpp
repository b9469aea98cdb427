#include "DXDraw.h"
#include "DXImageList.h"
#include "PixelFixtures.h"
#include "Printers.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A control shown on its own, not started: each test starts it itself.
std::unique_ptr<TDXDraw> ShownControl(int width, int height)
{
    // The automatic start has to be off before show(), because being shown is what sets it off.
    // Events are then processed so that pending show and resize events are handled before a test
    // looks at the control.
    auto control = std::make_unique<TDXDraw>();
    control->AutoInitialize = false;
    control->resize(width, height);
    control->show();
    QApplication::processEvents();
    return control;
}

// Stops at the first pixel that differs. An empty surface gives true, so a check of the size or of
// IsReadyToDraw belongs beside it.
bool AllPixelsAre(const TDirectDrawSurface& surface, std::uint32_t value)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != value)
                return false;
    return true;
}

// Gives each pixel its own value, none of them black, so that a shift by one row or column shows
// up. Pixel (1, 2) gets 0x010300 + 0x00000E + 0x400000 = 0x41030E. At the sizes used here the top
// byte stays 0, which lets the tests OR in an opaque alpha.
void Paint(TDirectDrawSurface& surface)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, std::uint32_t(x * 0x010300 + y * 0x000007 + 0x400000));
}

// The errors a window's guard would show, kept for the test to read.
struct RecordingGuard {
    QStringList messages;
    // The returned function holds a pointer to this object, so the recorder has to outlive the
    // control that uses it; the tests declare it before the window for that reason. An error that
    // is not an Exception passes through unrecorded.
    std::function<void(std::function<void()>)> Guard()
    {
        return [this](const std::function<void()>& step) {
            try {
                step();
            } catch (const Exception& error) {
                messages << error.Message();
            }
        };
    }
};

TEST(DXDraw, InitializeMakesABlackSurfaceOfTheControlsSize)
{
    auto control = ShownControl(120, 80);
    EXPECT_FALSE(IsReadyToDraw(*control));
    control->Initialize();
    EXPECT_TRUE(control->Initialized());
    EXPECT_TRUE(IsReadyToDraw(*control));
    EXPECT_EQ(control->SurfaceWidth(), 120);
    EXPECT_EQ(control->SurfaceHeight(), 80);
    EXPECT_EQ(control->Surface().Width(), 120);
    EXPECT_EQ(control->Surface().Height(), 80);
    EXPECT_TRUE(AllPixelsAre(control->Surface(), 0));
    // In window mode no display is opened, so the depth is that of the screen the control is on.
    EXPECT_EQ(control->DisplayBitCount(), control->screen()->depth());
}

TEST(DXDraw, FinalizeStopsDrawingAndKeepsTheSurfacesSize)
{
    auto control = ShownControl(60, 40);
    control->Initialize();
    control->Finalize();
    EXPECT_FALSE(control->Initialized());
    EXPECT_FALSE(IsReadyToDraw(*control));
    EXPECT_TRUE(control->Surface().IsEmpty());
    EXPECT_EQ(control->SurfaceWidth(), 60);
    EXPECT_EQ(control->SurfaceHeight(), 40);
    // Stopping a control that is already stopped must be harmless.
    control->Finalize();
    EXPECT_FALSE(control->Initialized());
}

TEST(DXDraw, ASecondInitializeStartsAfresh)
{
    auto control = ShownControl(30, 20);
    control->Initialize();
    Paint(control->Surface());
    // There is no Finalize in between: a start on a running control has to replace the painted
    // surface by a black one.
    control->Initialize();
    EXPECT_TRUE(IsReadyToDraw(*control));
    EXPECT_TRUE(AllPixelsAre(control->Surface(), 0));
}

TEST(DXDraw, AfterAResizeTheSurfaceHasTheNewSizeAndIsBlack)
{
    auto control = ShownControl(50, 50);
    control->Initialize();
    Paint(control->Surface());
    control->resize(70, 35);
    // No events are processed after the resize, so the new surface must be in place as soon as the
    // call returns.
    EXPECT_EQ(control->SurfaceWidth(), 70);
    EXPECT_EQ(control->SurfaceHeight(), 35);
    EXPECT_EQ(control->Surface().Width(), 70);
    EXPECT_TRUE(AllPixelsAre(control->Surface(), 0));
    EXPECT_TRUE(IsReadyToDraw(*control));
}

TEST(DXDraw, ASurfaceHasAtLeastOnePixelEachWay)
{
    auto control = ShownControl(50, 50);
    control->Initialize();
    control->resize(0, 0);
    // A size of 0 by 0 is raised to 1 by 1, so a running control still has a surface to draw on.
    EXPECT_EQ(control->SurfaceWidth(), 1);
    EXPECT_EQ(control->SurfaceHeight(), 1);
    EXPECT_TRUE(IsReadyToDraw(*control));
}

// On a screen of 1.25 or 1.5 pixels to the unit an odd size lands between
// two pixels: the surface takes the nearest, halves rounding up. The scale
// is the process's own (QT_SCALE_FACTOR), so ctest runs this test once more
// at each of these scales, each checking the sizes of its own.
struct ScaledSize {
    qreal ratio;
    QSize units;
    QSize pixels;
};

const ScaledSize kScaledSizes[] = {
    {1.0, {401, 399}, {401, 399}},
    {1.25, {401, 399}, {501, 499}},   // 501.25 and 498.75
    {1.25, {203, 1}, {254, 1}},       // 253.75 and 1.25
    {1.5, {401, 399}, {602, 599}},    // 601.5 and 598.5
    {1.5, {3, 1}, {5, 2}},            // 4.5 and 1.5
};

TEST(DXDrawDevicePixels, TheSurfaceTakesTheNearestWholePixelsOfTheControlsSize)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    int checked = 0;
    for (const ScaledSize& c : kScaledSizes) {
        if (!qFuzzyCompare(ratio, c.ratio))
            continue;
        ++checked;
        auto control = ShownControl(c.units.width(), c.units.height());
        control->Initialize();
        EXPECT_EQ(QSize(control->SurfaceWidth(), control->SurfaceHeight()), c.pixels) << "at " << ratio;
        // A resize rounds the same way, each side on its own.
        control->resize(c.units.transposed());
        EXPECT_EQ(QSize(control->SurfaceWidth(), control->SurfaceHeight()), c.pixels.transposed()) << "at " << ratio;
        EXPECT_EQ(control->Surface().Width(), c.pixels.height());
    }
    EXPECT_GT(checked, 0) << "no sizes to check at a scale of " << ratio;
}

TEST(DXDraw, BeforeItStartsAResizeIsOnlyRemembered)
{
    auto control = ShownControl(50, 50);
    control->resize(90, 30);
    EXPECT_EQ(control->SurfaceWidth(), 90);
    EXPECT_EQ(control->SurfaceHeight(), 30);
    EXPECT_TRUE(control->Surface().IsEmpty());
}

TEST(DXDraw, PresentFrameShowsTheDrawingSurface)
{
    auto control = ShownControl(40, 30);
    control->Initialize();
    Paint(control->Surface());
    PresentFrame(*control);
    const QImage shown = control->VisibleImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    // The visible image reads back with full alpha while the painted surface values have a top
    // byte of 0, hence the OR.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(shown.pixel(x, y), 0xFF000000u | control->Surface().Pixel(x, y)) << x << "," << y;
    // grab() runs the control's own painting. The result is converted first because QImage treats
    // images of different formats as unequal.
    EXPECT_EQ(control->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
}

TEST(DXDraw, PresentFrameDoesNothingWhenNotStarted)
{
    auto control = ShownControl(40, 30);
    PresentFrame(*control);
    EXPECT_TRUE(control->VisibleImage().isNull());
    // Even with no frame to show, the control paints itself black.
    EXPECT_EQ(control->grab().toImage().pixel(5, 5), 0xFF000000u);
}

struct CenterCase {
    int controlWidth, controlHeight;
    bool center;
    QPoint offset;
};

// GoogleTest uses this to print the parameter of a failing case in readable form.
std::ostream& operator<<(std::ostream& out, const CenterCase& c)
{
    return out << "control " << c.controlWidth << "x" << c.controlHeight << (c.center ? " centred" : "");
}

class DXDrawCenter : public ::testing::TestWithParam<CenterCase> {};

TEST_P(DXDrawCenter, PlacesTheSurfaceByHalfTheDifferenceCutTowardZero)
{
    const CenterCase& c = GetParam();
    auto control = ShownControl(10, 8);
    control->Initialize();
    // With AutoSize on, the resize below would make a surface of the new size and leave nothing to
    // centre. With it off the surface stays 10 by 8.
    control->AutoSize = false;
    if (!c.center)
        control->Options.remove(TDXDrawOption::doCenter);
    control->resize(c.controlWidth, c.controlHeight);
    ASSERT_EQ(control->Surface().Width(), 10);
    Paint(control->Surface());
    PresentFrame(*control);
    const QImage& shown = control->VisibleImage();
    ASSERT_EQ(shown.size(), QSize(c.controlWidth, c.controlHeight));
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Goes from a control pixel back to the surface by taking the offset off. In the 7 by
            // 5 case the offset is -1 each way, so control pixel (0, 0) shows surface pixel (1,
            // 1). Whatever falls outside the 10 by 8 surface must be black.
            const int sx = x - c.offset.x(), sy = y - c.offset.y();
            const bool onSurface = sx >= 0 && sy >= 0 && sx < 10 && sy < 8;
            const std::uint32_t expected = onSurface ? control->Surface().Pixel(sx, sy) : 0;
            ASSERT_EQ(shown.pixel(x, y), 0xFF000000u | expected) << x << "," << y;
        }
    }
}

// The surface is 10 by 8. A 14 by 11 control gives 4 / 2 = 2 and 3 / 2 = 1, and a width of 15
// gives 5 / 2 = 2. A 7 by 5 control gives -3 / 2 = -1 both ways, where rounding down would give
// -2. Without doCenter the surface sits in the top left corner.
INSTANTIATE_TEST_SUITE_P(Offsets, DXDrawCenter,
                         ::testing::Values(CenterCase{14, 11, true, QPoint(2, 1)},
                                           CenterCase{15, 8, true, QPoint(2, 0)},
                                           CenterCase{7, 5, true, QPoint(-1, -1)},
                                           CenterCase{14, 11, false, QPoint(0, 0)}));

TEST(DXDraw, ARepaintShowsTheSurfaceAsItIsNow)
{
    auto control = ShownControl(20, 20);
    control->Initialize();
    Paint(control->Surface());
    PresentFrame(*control);
    // A frame given up after the clear: nothing new is presented ...
    ClearSurface(control->Surface(), 0);
    // The visible image is separate from the surface, so it still holds the painted value here.
    // The repaint() that follows paints at once, without waiting for the event loop.
    EXPECT_NE(control->VisibleImage().pixel(10, 10), 0xFF000000u);
    // ... until the window is exposed again.
    control->repaint();
    EXPECT_EQ(control->VisibleImage().pixel(10, 10), 0xFF000000u);
}

TEST(DXDraw, StartsByItselfWhenTheWindowIsFirstShownAndOnlyThen)
{
    QMainWindow window;
    auto* control = new TDXDraw;
    window.setCentralWidget(control);
    window.resize(300, 200);
    EXPECT_FALSE(control->Initialized());
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(control->Initialized());
    EXPECT_EQ(control->SurfaceWidth(), control->width());
    EXPECT_EQ(control->SurfaceHeight(), control->height());
    // Once stopped by hand, the control must stay stopped when the window is shown again: the
    // automatic start belongs to the first show.
    control->Finalize();
    window.hide();
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(control->Initialized());
}

TEST(DXDraw, DoesNotStartByItselfAfterAStartWasAlreadyMade)
{
    QMainWindow window;
    auto* control = new TDXDraw;
    window.setCentralWidget(control);
    // A start by hand uses up the automatic one, even though the window has not been shown yet.
    control->Initialize();
    control->Finalize();
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(control->Initialized());
}

TEST(DXDraw, StaysStoppedWhenAutoInitializeIsOff)
{
    QMainWindow window;
    auto* control = new TDXDraw;
    control->AutoInitialize = false;
    window.setCentralWidget(control);
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(control->Initialized());
}

TEST(DXDraw, AFailedAutomaticStartReachesTheGuardAndIsNotRetried)
{
    RecordingGuard guard;
    int attempts = 0;
    QMainWindow window;
    auto* control = new TDXDraw;
    control->Guard = guard.Guard();
    control->Options.insert(TDXDrawOption::doFullScreen);
    // The throw happens while the window is being shown, with no caller in the test to catch it,
    // so the guard has to take it. The counter shows that the second show makes no new attempt.
    control->OpenFullScreenDisplay = [&](TDXDraw&) -> int {
        ++attempts;
        throw EDXDrawError(QStringLiteral("Display mode cannot be changed (1x1 32bit)"));
    };
    window.setCentralWidget(control);
    window.show();
    QApplication::processEvents();
    window.hide();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(guard.messages, QStringList{QStringLiteral("Display mode cannot be changed (1x1 32bit)")});
    EXPECT_FALSE(control->Initialized());
}

TEST(DXDraw, ASurfaceThatCannotBeMadeAfterAResizeStopsTheControlThroughTheGuard)
{
    RecordingGuard guard;
    QWidget window;
    window.resize(100, 100);
    auto* control = new TDXDraw(&window);
    control->AutoInitialize = false;
    control->Guard = guard.Guard();
    control->resize(100, 100);
    window.show();
    QApplication::processEvents();
    control->Initialize();
    // Far more pixels than any surface this layer makes.
    control->resize(20000, 20000);
    // The failure is reported from the event loop and not from inside resize(), so the messages
    // are read after events have run.
    QApplication::processEvents();
    EXPECT_EQ(guard.messages, QStringList{QStringLiteral("Surface cannot be made")});
    EXPECT_FALSE(control->Initialized());
    EXPECT_FALSE(IsReadyToDraw(*control));
    // A new start at a size that fits works again.
    control->resize(100, 100);
    control->Initialize();
    EXPECT_TRUE(IsReadyToDraw(*control));
}

// An error box is modal: shown from inside the resize it would run the
// whole window again under an unfinished handler, and each further resize
// would open another. The failure is reported once, after the resize, and a
// size that fits again brings the control and its pictures back by itself.
// As a host's window can be from the start: the automatic start fails for
// want of a surface, and the first size that fits starts the control.
TEST(DXDraw, ShownTooLargeItStartsAtTheFirstSizeThatFits)
{
    RecordingGuard guard;
    QWidget window;
    auto* control = new TDXDraw(&window);
    control->Guard = guard.Guard();
    control->resize(30000, 30000);
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(control->Initialized());
    EXPECT_EQ(guard.messages, QStringList{QStringLiteral("Surface cannot be made")});

    control->resize(30000, 29000);
    EXPECT_FALSE(control->Initialized());
    control->resize(120, 90);
    EXPECT_TRUE(control->Initialized());
    EXPECT_EQ(control->Surface().Width(), 120);
    QApplication::processEvents();
    EXPECT_EQ(guard.messages.size(), 1) << "a size that still did not fit was reported again";
}

// An error box is modal: shown from inside the resize it would run the
// whole window again under an unfinished handler, and each further resize
// would open another. The failure is reported once, after the resize, and a
// size that fits again brings the control and its pictures back by itself.
TEST(DXDraw, AResizeTooLargeIsReportedOnceFromTheEventLoopAndASizeThatFitsStartsAgain)
{
    RecordingGuard guard;
    // Counts guard calls made while one of the oversized resizes is still running; there must be
    // none.
    int guardedWhileResizing = 0;
    bool resizing = false;
    QWidget window;
    window.resize(100, 100);
    auto* control = new TDXDraw(&window);
    control->AutoInitialize = false;
    control->Guard = [&, record = guard.Guard()](const std::function<void()>& step) {
        guardedWhileResizing += resizing ? 1 : 0;
        record(step);
    };
    // Declared after the window, so the list is destroyed before the control it is bound to.
    TDXImageList list;
    list.SetDXDraw(control);
    TPictureCollectionItem& item = list.Items.Add();
    item.Picture = PlainPicture(2, 2, qRgb(1, 2, 3));
    control->resize(100, 100);
    window.show();
    QApplication::processEvents();
    control->Initialize();

    resizing = true;
    // Two sizes fail in a row before the event loop runs, and together they must leave one
    // message, not two.
    control->resize(30000, 30000);
    control->resize(30000, 29000);
    resizing = false;
    EXPECT_EQ(guardedWhileResizing, 0);
    EXPECT_FALSE(control->Initialized());
    EXPECT_FALSE(item.Initialized());
    QApplication::processEvents();
    EXPECT_EQ(guard.messages, QStringList{QStringLiteral("Surface cannot be made")});

    // Neither Initialize nor UploadItems is called here: the resize itself must start the control
    // again and upload the picture.
    control->resize(120, 90);
    EXPECT_TRUE(IsReadyToDraw(*control));
    EXPECT_EQ(control->Surface().Width(), 120);
    EXPECT_EQ(control->Surface().Height(), 90);
    EXPECT_TRUE(item.Initialized());
    QApplication::processEvents();
    EXPECT_EQ(guard.messages.size(), 1);
}

TEST(DXDraw, WithoutAGuardTheResizeFailureIsRaised)
{
    QWidget window;
    auto* control = new TDXDraw(&window);
    control->AutoInitialize = false;
    control->resize(50, 50);
    window.show();
    QApplication::processEvents();
    control->Initialize();
    // With no guard to report to, the exception leaves resize() itself, and the control is already
    // stopped when the caller gets it.
    EXPECT_THROW(control->resize(20000, 20000), EDXDrawError);
    EXPECT_FALSE(control->Initialized());
}

TEST(DXDraw, ReportsMouseMovesInItsOwnCoordinates)
{
    auto control = ShownControl(50, 50);
    QList<QPoint> moves;
    control->OnMouseMove = [&](int x, int y) { moves << QPoint(x, y); };
    // Without tracking, Qt sends move events only while a button is held; the event below has none
    // pressed.
    EXPECT_TRUE(control->hasMouseTracking());
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 9), control->mapToGlobal(QPointF(7, 9)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control.get(), &move);
    EXPECT_EQ(moves, QList<QPoint>{QPoint(7, 9)});
}

TEST(DXDraw, FullScreenOpensTheDisplayThroughItsHookAndGivesItBack)
{
    auto control = ShownControl(40, 40);
    int opened = 0, closed = 0;
    control->OpenFullScreenDisplay = [&](TDXDraw&) {
        ++opened;
        return 16;
    };
    control->CloseFullScreenDisplay = [&](TDXDraw&) { ++closed; };
    control->Initialize();
    EXPECT_EQ(opened, 0);   // window mode shares the desktop's display
    control->Options.insert(TDXDrawOption::doFullScreen);
    // This restarts a control that was running in window mode. The closing hook must stay unused,
    // since that first start opened no display to give back.
    control->Initialize();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(control->DisplayBitCount(), 16);
    control->Finalize();
    EXPECT_EQ(closed, 1);
}

TEST(DXDraw, AFailedStartLeavesTheControlStopped)
{
    auto control = ShownControl(40, 40);
    int closed = 0;
    control->Options.insert(TDXDrawOption::doFullScreen);
    control->OpenFullScreenDisplay = [](TDXDraw&) -> int { throw EDXDrawError(QStringLiteral("no display")); };
    control->CloseFullScreenDisplay = [&](TDXDraw&) { ++closed; };
    EXPECT_THROW(control->Initialize(), EDXDrawError);
    EXPECT_FALSE(control->Initialized());
    // The update state has to be left again even though an exception cut the start short.
    EXPECT_FALSE(control->Updating());
    control->Finalize();
    // The opening hook threw, so there is no display to give back and Finalize must not call the
    // closing hook.
    EXPECT_EQ(closed, 0);
}

TEST(DXDrawOptions, TheFormsOptionsAreTheDefault)
{
    const TDXDraw control;
    EXPECT_EQ(control.Options, (TDXDrawOptions{TDXDrawOption::doAllowReboot, TDXDrawOption::doWaitVBlank,
                                               TDXDrawOption::doCenter, TDXDrawOption::doHardware,
                                               TDXDrawOption::doSelectDriver}));
    EXPECT_FALSE(control.Options.Contains(TDXDrawOption::doFullScreen));
    // Both operators give a new set; the control is const and keeps its own options.
    EXPECT_TRUE((control.Options + TDXDrawOption::doFullScreen).Contains(TDXDrawOption::doFullScreen));
    EXPECT_FALSE((control.Options - TDXDrawOption::doCenter).Contains(TDXDrawOption::doCenter));
}

TEST(DXImageList, UploadsWhenItsControlStartsAndReleasesWhenItStops)
{
    auto control = ShownControl(40, 40);
    TDXImageList list;
    // The list is bound before the start, so Initialize does the upload and no call to UploadItems
    // is needed.
    list.SetDXDraw(control.get());
    TPictureCollectionItem& item = list.Items.Add();
    item.Picture = PlainPicture(2, 2, qRgb(7, 3, 7));
    EXPECT_FALSE(item.Initialized());
    control->Initialize();
    EXPECT_TRUE(item.Initialized());
    EXPECT_EQ(item.Surface().BitCount(), control->DisplayBitCount());
    control->Finalize();
    EXPECT_FALSE(item.Initialized());
}

TEST(DXImageList, PicturesTakeThePixelFormatOfTheDisplayTheControlOpened)
{
    auto control = ShownControl(40, 40);
    control->Options.insert(TDXDrawOption::doFullScreen);
    control->OpenFullScreenDisplay = [](TDXDraw&) { return 16; };
    TDXImageList list;
    list.SetDXDraw(control.get());
    TPictureCollectionItem& item = list.Items.Add();
    item.Picture = PlainPicture(1, 1, qRgb(7, 3, 7));
    control->Initialize();
    // With red and blue cut to five bits and green to six, 7 >> 3 and 3 >> 2 are both 0, so
    // nothing is left of the colour. A result of 0 shows that the upload used the 16 bits returned
    // by the hook.
    EXPECT_EQ(item.Surface().Pixel(0, 0), 0u);
}

TEST(DXImageList, AListBoundToAnotherControlIsLeftAlone)
{
    auto control = ShownControl(40, 40);
    auto other = ShownControl(40, 40);
    TDXImageList list;
    list.SetDXDraw(other.get());
    list.Items.Add().Picture = PlainPicture(2, 2, qRgb(1, 2, 3));
    // The other control is not started, so a picture that became initialized here could only come
    // from the wrong control.
    control->Initialize();
    EXPECT_FALSE(list.Items[0].Initialized());
}

TEST(DXImageList, ItemsAddedAfterTheStartAreUploadedOnRequest)
{
    auto control = ShownControl(40, 40);
    TDXImageList list;
    list.SetDXDraw(control.get());
    control->Initialize();
    TPictureCollectionItem& item = list.Items.Add();
    item.Picture = PlainPicture(2, 2, qRgb(1, 2, 3));
    // The upload at the start covered the items present then; one added later waits for this call.
    list.UploadItems();
    EXPECT_TRUE(item.Initialized());
}

TEST(DXImageList, IsLeftUnboundWhenItsControlGoesAway)
{
    TDXImageList list;
    {
        auto control = ShownControl(40, 40);
        list.SetDXDraw(control.get());
        list.Items.Add().Picture = PlainPicture(2, 2, qRgb(1, 2, 3));
        control->Initialize();
    }
    // The control was destroyed at the end of the block while still running. The list outlives it,
    // so it must have dropped its pointer, which would otherwise dangle, and released its
    // pictures.
    EXPECT_EQ(list.DXDraw(), nullptr);
    EXPECT_FALSE(list.Items[0].Initialized());
}

} // namespace
