#include "ClockFrame.h"
#include "DXDraw.h"
#include "DXImageList.h"
#include "DrawRotated.h"
#include "DrawStretched.h"
#include "ImageCatalogue.h"
#include "PixelOrbit.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <variant>

namespace {

// The frame drawn from nothing: a new surface, every draw done in full.
class ScratchLayer : public TFrameLayer {
public:
    ScratchLayer(TDXImageList& list, int width, int height, int bitCount)
        : TFrameLayer(list.Items), m_surface(width, height, bitCount)
    {
    }

    bool IsReadyToDraw() override { return true; }
    void ClearSurface(std::uint32_t value) override { ::ClearSurface(m_surface, value); }
    int SurfaceWidth() override { return m_surface.Width(); }
    int SurfaceHeight() override { return m_surface.Height(); }
    void DrawStretched(TPictureCollectionItem& item, const TRect& rect, int pattern) override
    {
        ::DrawStretched(item, m_surface, rect, pattern);
    }
    void DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int pattern, double CenterX,
                     double CenterY, double Angle) override
    {
        ::DrawRotated(item, m_surface, X, Y, Width, Height, pattern, CenterX, CenterY, Angle);
    }
    void DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int pattern,
                          double CenterX, double CenterY, int Angle) override
    {
        ::DrawRotatedSteps(item, m_surface, X, Y, Width, Height, pattern, CenterX, CenterY, Angle);
    }
    void PresentFrame() override {}
    QPoint CentreOffset() override { return Offset; }
    QPoint Offset;

    // What a window showing this surface in full displays.
    QImage Shown() const
    {
        QImage image(m_surface.Width(), m_surface.Height(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, 0xFF000000u | m_surface.Pixel(x, y));
        return image;
    }

private:
    TDirectDrawSurface m_surface;
};

// The control's layer, with the centre moved as an orbiting clock's is.
class MovedLayer : public TDXDrawLayer {
public:
    using TDXDrawLayer::TDXDrawLayer;
    QPoint CentreOffset() override { return Offset; }
    QPoint Offset;
};

// The area of every paint the control is asked for.
class PaintedArea : public QObject {
public:
    long long pixels = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& part : static_cast<QPaintEvent*>(event)->region())
                pixels += (long long)part.width() * part.height();
        }
        return false;
    }
};

struct Resize {
    int width, height;
};
struct FullScreen {
    bool on;
};
struct Scribble {};
using Step = std::variant<TimeOfDay, Resize, FullScreen, Scribble>;

// The real catalogue on a control, as the window has it; full screen here
// is a 640 × 480 display 16 bits deep.
class FrameSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        control.AutoInitialize = false;
        control.resize(400, 400);
        control.OpenFullScreenDisplay = [](TDXDraw& draw) {
            draw.resize(640, 480);
            return 16;
        };
        control.CloseFullScreenDisplay = [](TDXDraw& draw) { draw.resize(400, 400); };
        control.show();
        QApplication::processEvents();
        list.SetDXDraw(&control);
        LoadImageCatalogue(list);
        LoadImageCatalogue(reference);
        control.installEventFilter(&painted);
        control.Initialize();
        QApplication::processEvents();
    }

    void Run(const Step& step)
    {
        if (const auto* size = std::get_if<Resize>(&step)) {
            control.resize(size->width, size->height);
        } else if (const auto* full = std::get_if<FullScreen>(&step)) {
            control.Options = full->on ? control.Options + TDXDrawOption::doFullScreen
                                       : control.Options - TDXDrawOption::doFullScreen;
            control.Initialize();
        } else if (std::holds_alternative<Scribble>(step)) {
            for (int x = 0; x < control.Surface().Width(); ++x)
                control.Surface().SetPixel(x, control.Surface().Height() / 3, 0x123456);
        }
        QApplication::processEvents();
    }

    // Draws the frame on the control and returns the area it repainted.
    long long Frame(const TimeOfDay& now)
    {
        painted.pixels = 0;
        RunClockFrame(now, lastSecond, {}, layer);
        return painted.pixels;
    }

    QImage FromScratch(const TimeOfDay& now)
    {
        const int bitCount = control.DisplayBitCount();
        for (int i = 0; i < reference.Items.Count(); ++i) {
            if (!reference.Items[i].Initialized() || reference.Items[i].Surface().BitCount() != bitCount)
                reference.Items[i].Upload(bitCount);
        }
        ScratchLayer scratch(reference, control.SurfaceWidth(), control.SurfaceHeight(), bitCount);
        scratch.Offset = layer.Offset;
        int never = -1;
        RunClockFrame(now, never, {}, scratch);
        return scratch.Shown();
    }

    TDXDraw control;
    TDXImageList list;
    TDXImageList reference;
    MovedLayer layer{control, list};
    PaintedArea painted;
    int lastSecond = -1;
};

std::vector<Step> Seconds(int hour, int minute, int second, int count)
{
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        const int total = (hour * 3600 + minute * 60 + second + i) % (24 * 3600);
        steps.push_back(TimeOfDay{total / 3600, total / 60 % 60, total % 60});
    }
    return steps;
}

// Every frame on the screen is the frame drawn from nothing, through runs of
// seconds where only the hands move (the second hand passing the minute and
// the hour hand and every hand over the axle, a new minute, a new hour, all
// three hands together at twelve) and the changes that must repaint all: a
// resize, full screen at 16 bits and back, a surface written behind the
// frame's back. A steady second repaints only a small part of the control.
TEST_F(FrameSequence, EveryPresentedFrameIsTheFrameDrawnFromScratch)
{
    std::vector<Step> steps = Seconds(10, 8, 0, 70);
    for (const std::vector<Step>& more :
         {Seconds(10, 59, 55, 8), {Step(Resize{520, 300})}, Seconds(11, 0, 3, 4), {Step(FullScreen{true})},
          Seconds(3, 15, 10, 10), {Step(Scribble{})}, Seconds(3, 15, 20, 3), {Step(FullScreen{false})},
          Seconds(11, 59, 57, 6), {Step(Resize{401, 399})}, Seconds(6, 30, 29, 4)})
        steps.insert(steps.end(), more.begin(), more.end());

    bool steady = false;
    int steadyFrames = 0;
    for (const Step& step : steps) {
        const auto* now = std::get_if<TimeOfDay>(&step);
        if (!now) {
            Run(step);
            steady = false;
            continue;
        }
        const long long repainted = Frame(*now);
        const QString at = QStringLiteral("%1:%2:%3 on %4x%5 at %6 bits")
                               .arg(now->Hour).arg(now->Min).arg(now->Sec)
                               .arg(control.width()).arg(control.height()).arg(control.DisplayBitCount());
        ASSERT_EQ(control.VisibleImage(), FromScratch(*now)) << at.toStdString();
        const long long whole = (long long)control.width() * control.height();
        if (steady) {
            EXPECT_GT(repainted, 0) << at.toStdString();
            EXPECT_LT(repainted, whole / 4) << at.toStdString();
            ++steadyFrames;
        } else {
            EXPECT_EQ(repainted, whole) << at.toStdString();
        }
        steady = true;
    }
    EXPECT_GT(steadyFrames, 90);
}

} // namespace

namespace {

// An orbit's step moves the whole dial, cut at the surface's edges, and the
// frame then is still the frame drawn from nothing there; a step repaints
// the dial's old and new places, not the black beside them, and the seconds
// between steps only what their hands change.
TEST_F(FrameSequence, AnOrbitStepRepaintsTheMovedDialAndTheSecondsBetweenStaySmall)
{
    Run(Resize{600, 400});
    Frame(TimeOfDay{10, 7, 59});
    const long long whole = (long long)control.width() * control.height();
    int second = 0;
    for (long long step = 0; step < 14; ++step) {
        layer.Offset = OrbitOffset(step, 3);
        for (int i = 0; i < 2; ++i, ++second) {
            const TimeOfDay now{10, 8 + second / 60, second % 60};
            const long long repainted = Frame(now);
            const std::string at = "step " + std::to_string(step) + ", second " + std::to_string(second);
            ASSERT_EQ(control.VisibleImage(), FromScratch(now)) << at;
            if (i == 0 && step > 0) {
                EXPECT_GT(repainted, 390 * 390) << at;
                EXPECT_LT(repainted, 410 * 410) << at;
            }
            if (i == 1)
                EXPECT_LT(repainted, whole / 4) << at;
        }
    }
}

} // namespace
