// One whole clock frame, as the window draws it after a start or a resize:
// clear, dial, three hands, axle, and the present of the whole surface into
// the window's image. Beside it the steady second, the frame the clock draws
// all day: one second after the last at the same size, where only the hands'
// places are put back, redrawn and presented; and the same second with the
// caches taken by other work in between, as the running clock meets it. Set
// side by side with the same scene drawn by QPainter straight into the
// window's image, and with the floor any whole frame of that size pays: a
// memset of the surface and a memcpy of it. The ratios are printed at the
// end.

#include "ClockFrame.h"
#include "DXImageList.h"
#include "DrawRotated.h"
#include "DrawStretched.h"
#include "FrameDrawing.h"
#include "ImageCatalogue.h"
#include "SideBySide.h"
#include "SurfacePainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

const long double TwoPi = 6.283185307179586477L;

// The frame's layer on a bare surface and a window image of the given size,
// with the real catalogue uploaded for a 32-bit display. Tracking, it draws
// and presents as the drawing control's layer does; otherwise every frame
// is drawn and presented whole.
class BenchLayer : public TFrameLayer {
public:
    BenchLayer(int width, int height, bool tracking)
        : m_surface(width, height, 32), m_window(width, height, QImage::Format_RGB32), m_tracking(tracking)
    {
        LoadImageCatalogue(m_list);
        for (int i = 0; i < m_list.Items.Count(); ++i)
            m_list.Items[i].Upload(32);
    }

    bool IsReadyToDraw() override { return true; }
    void ClearSurface(std::uint32_t value) override
    {
        if (m_tracking)
            m_drawing.Clear(m_surface, value);
        else
            ::ClearSurface(m_surface, value);
    }
    int SurfaceWidth() override { return m_surface.Width(); }
    int SurfaceHeight() override { return m_surface.Height(); }
    TPictureCollectionItem& Find(const QString& name) override { return ::Find(m_list.Items, name); }
    int ImageWidth(const TPictureCollectionItem& item) override { return ::ImageWidth(item); }
    int ImageHeight(const TPictureCollectionItem& item) override { return ::ImageHeight(item); }
    void DrawStretched(TPictureCollectionItem& item, const TRect& rect, int pattern) override
    {
        if (m_tracking)
            m_drawing.DrawStretched(item, m_surface, rect, pattern);
        else
            ::DrawStretched(item, m_surface, rect, pattern);
    }
    void DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int pattern, double CenterX,
                     double CenterY, double Angle) override
    {
        if (m_tracking)
            m_drawing.DrawRotated(item, m_surface, X, Y, Width, Height, pattern, CenterX, CenterY, Angle);
        else
            ::DrawRotated(item, m_surface, X, Y, Width, Height, pattern, CenterX, CenterY, Angle);
    }
    void DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int pattern,
                          double CenterX, double CenterY, int Angle) override
    {
        if (m_tracking)
            m_drawing.DrawRotatedSteps(item, m_surface, X, Y, Width, Height, pattern, CenterX, CenterY, Angle);
        else
            ::DrawRotatedSteps(item, m_surface, X, Y, Width, Height, pattern, CenterX, CenterY, Angle);
    }
    void PresentFrame() override
    {
        const QRegion changed =
            m_tracking ? m_drawing.TakeChanged(m_surface) : QRegion(0, 0, m_surface.Width(), m_surface.Height());
        QPainter painter(&m_window);
        for (const QRect& part : changed)
            m_painter.Paint(painter, m_surface, part, part.topLeft());
    }

    const QImage& Window() const { return m_window; }

private:
    TDXImageList m_list;
    TDirectDrawSurface m_surface;
    QImage m_window;
    bool m_tracking;
    TFrameDrawing m_drawing;
    TSurfacePainter m_painter;
};

// A time whose hands lie at slanted angles, so every turned draw walks real
// spans; only the second changes between frames, as on the clock. The
// minute hand stays inside the part of the scaled dial the first minute
// keeps, so nothing grows it while the timing runs: this is the steady
// second of a clock past its first hour.
TimeOfDay FrameTime(int frame)
{
    return TimeOfDay{10, 8, 7 + frame % 50};
}

// The first minute of steady seconds also does work of its own, once: the
// first put-back lets the surface's blank pages go, and a minute of
// put-backs later the scaled dial keeps only what the hands asked for
// (ScaledCopy trims at its 61st put-back). A frame or so past that.
constexpr int FirstMinuteOfSeconds = 62;

// The first frame after a start or a resize also scales the dial; that is
// done before timing, since every whole frame after it copies the scaled
// dial. So is the first minute of steady seconds: the steady second timed
// is the one the clock draws all day. Whatever runs between frames is not
// timed.
void RunFrames(benchmark::State& state, bool tracking, const std::function<void()>& betweenFrames = {})
{
    BenchLayer layer(int(state.range(0)), int(state.range(1)), tracking);
    int lastSecond = -1, frame = 0;
    RunClockFrame(FrameTime(frame++), lastSecond, {}, layer);
    if (tracking)
        for (int second = 0; second < FirstMinuteOfSeconds; ++second)
            RunClockFrame(FrameTime(frame++), lastSecond, {}, layer);
    for (auto _ : state) {
        if (betweenFrames) {
            state.PauseTiming();
            betweenFrames();
            state.ResumeTiming();
        }
        RunClockFrame(FrameTime(frame++), lastSecond, {}, layer);
        benchmark::DoNotOptimize(layer.Window().constBits());
        benchmark::ClobberMemory();
    }
}

void BM_Frame(benchmark::State& state)
{
    RunFrames(state, false);
}

void BM_SteadySecond(benchmark::State& state)
{
    RunFrames(state, true);
}

// The steady second as the running clock meets it: a second of other work
// has passed since the last frame and taken the caches, so the frame's
// pixels, and the page-table entries that find them, come from memory. A
// read of every cache line of a buffer far larger than any last-level cache
// stands in for that second, outside the timing.
void BM_ColdSteadySecond(benchmark::State& state)
{
    static const std::vector<std::uint64_t> otherWork(std::size_t(256) << 20 >> 3, 1);
    RunFrames(state, true, [] {
        constexpr std::size_t WordsPerLine = 64 / sizeof(std::uint64_t);
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < otherWork.size(); i += WordsPerLine)
            sum += otherWork[i];
        benchmark::DoNotOptimize(sum);
    });
}

// The catalogue as QPainter needs it: the hands and the axle with black made
// transparent, since QPainter knows alpha, not colour keys.
struct PainterScene {
    QImage dial, axle, hour, minute, second;

    PainterScene()
    {
        TDXImageList list;
        LoadImageCatalogue(list);
        dial = list.Items[0].Picture.convertToFormat(QImage::Format_RGB32);
        axle = Keyed(list.Items[1].Picture);
        hour = Keyed(list.Items[2].Picture);
        minute = Keyed(list.Items[3].Picture);
        second = Keyed(list.Items[4].Picture);
    }

    static QImage Keyed(const QImage& picture)
    {
        QImage keyed = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < keyed.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0)
                    row[x] = 0;
        }
        return keyed;
    }
};

void PaintTurned(QPainter& painter, const QImage& picture, double scale, int cx, int cy, double centerY,
                 double angle)
{
    const double width = std::round(picture.width() * scale), height = std::round(picture.height() * scale);
    QTransform transform;
    transform.translate(cx, cy);
    transform.rotateRadians(angle);
    transform.translate(-0.5 * width, -centerY * height);
    transform.scale(width / picture.width(), height / picture.height());
    painter.setTransform(transform);
    painter.drawImage(0, 0, picture);
}

void BM_QPainterFrame(benchmark::State& state)
{
    static const PainterScene scene;
    const int width = int(state.range(0)), height = int(state.range(1));
    QImage visible(width, height, QImage::Format_RGB32);
    int frame = 1;
    for (auto _ : state) {
        const TimeOfDay now = FrameTime(frame++);
        const double scale = std::min(double(height) / scene.dial.height(), double(width) / scene.dial.width());
        const int cx = width / 2, cy = height / 2;
        QPainter painter(&visible);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.fillRect(visible.rect(), Qt::black);
        const int side = int(std::round(scene.dial.width() * scale));
        painter.drawImage(QRect(cx - side / 2, cy - side / 2, side, side), scene.dial);
        const double hour = double((now.Hour + now.Min / 60.0L) / 12 * TwoPi);
        const double minute = double((now.Min + now.Sec / 60.0L) / 60 * TwoPi);
        const double second = double(now.Sec / 60.0L * TwoPi);
        PaintTurned(painter, scene.hour, scale, cx, cy, 1 - 64.5 / 440, hour);
        PaintTurned(painter, scene.minute, scale, cx, cy, 1 - 53.5 / 526, minute);
        PaintTurned(painter, scene.second, scale, cx, cy, 1 - 53.5 / 526, second);
        PaintTurned(painter, scene.axle, scale, cx, cy, 0.5, 0.0);
        painter.end();
        benchmark::DoNotOptimize(visible.constBits());
        benchmark::ClobberMemory();
    }
}

// What any frame of this size must at least do: fill the surface and copy
// it out.
void BM_Floor(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * state.range(1) * 4;
    std::vector<unsigned char> surface(bytes), visible(bytes);
    for (auto _ : state) {
        std::memset(surface.data(), 0, bytes);
        benchmark::ClobberMemory();
        std::memcpy(visible.data(), surface.data(), bytes);
        benchmark::DoNotOptimize(visible.data());
        benchmark::ClobberMemory();
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({400, 400})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
    benchmark->Repetitions(5)->ComputeStatistics("min", Fastest);
}

BENCHMARK(BM_Frame)->Apply(Sizes);
BENCHMARK(BM_SteadySecond)->Apply(Sizes);
// Each frame waits for a walk of the whole buffer: a fixed count of them.
BENCHMARK(BM_ColdSteadySecond)->Apply(Sizes)->Iterations(40);
BENCHMARK(BM_QPainterFrame)->Apply(Sizes);
BENCHMARK(BM_Floor)->Apply(Sizes);

// The console report, followed by each size's fastest whole frame and
// steady second as multiples of the fastest floor, and the whole frame as a
// multiple of the fastest QPainter frame.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min")
                continue;
            const std::string name = run.run_name.function_name;
            m_times[run.run_name.args][name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [size, times] : m_times) {
            if (!times.count("BM_Floor"))
                continue;
            const double floor = times.at("BM_Floor");
            std::printf("%-10s", size.c_str());
            if (times.count("BM_Frame")) {
                std::printf("   whole frame / floor %.3f", times.at("BM_Frame") / floor);
                if (times.count("BM_QPainterFrame"))
                    std::printf("   whole frame / QPainter %.2f", times.at("BM_Frame") / times.at("BM_QPainterFrame"));
            }
            if (times.count("BM_SteadySecond"))
                std::printf("   steady second / floor %.3f", times.at("BM_SteadySecond") / floor);
            if (times.count("BM_ColdSteadySecond"))
                std::printf("   cold steady second / floor %.3f", times.at("BM_ColdSteadySecond") / floor);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (!InitializeSideBySide(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
