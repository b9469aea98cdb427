// One whole clock frame, as the window draws it after a start or a resize:
// clear, dial, three hands, axle, and the present of the whole surface into
// the window's image. Beside it the steady second, the frame the clock draws
// all day: one second after the last at the same size, where only the hands'
// places are drawn and presented; and the floor any whole frame of that size
// pays: a memset of the surface and a memcpy of it. And the screen saver's
// orbit step, a second whose dial moved down or back up by a pixel, past
// the surface's edge where the dial fills its height. The ratios are printed at the end.

#include "ClockFrame.h"
#include "DXImageList.h"
#include "FrameLayer.h"
#include "ImageCatalogue.h"
#include "SideBySide.h"
#include "SurfacePainter.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The frame's layer on a bare surface and a window image of the given size,
// with the real catalogue uploaded into the list for a 32-bit display; it
// draws and presents as the drawing control's layer does.
class BenchLayer : public TSurfaceLayer {
public:
    BenchLayer(TDXImageList& list, int width, int height)
        : TSurfaceLayer(list.Items, m_surface), m_surface(width, height, 32),
          m_window(width, height, QImage::Format_RGB32)
    {
        LoadImageCatalogue(list);
        for (int i = 0; i < list.Items.Count(); ++i)
            list.Items[i].Upload(32);
    }

    bool IsReadyToDraw() override { return true; }
    void PresentFrame() override
    {
        QPainter painter(&m_window);
        for (const QRect& part : DrawChanges())
            m_painter.Paint(painter, m_surface, part, part.topLeft());
    }

    QPoint CentreOffset() override { return Offset; }
    QPoint Offset;

    const QImage& Window() const { return m_window; }
    // A write from elsewhere: the next frame is drawn whole.
    void Touch() { m_surface.SetPixel(0, 0, 0); }

private:
    TDirectDrawSurface m_surface;
    QImage m_window;
    TSurfacePainter m_painter;
};

// A time whose hands lie at slanted angles, so every turned draw walks real
// spans; only the second changes between frames, as on the clock.
TimeOfDay FrameTime(int frame)
{
    return TimeOfDay{10, 8, 7 + frame % 50};
}

// The first frame after a start or a resize also scales the dial; that is
// done before timing, since every frame after it copies the scaled dial.
enum class Each { Whole, Steady, OrbitStep };

void RunFrames(benchmark::State& state, Each each)
{
    TDXImageList list;
    BenchLayer layer(list, int(state.range(0)), int(state.range(1)));
    int lastSecond = -1, frame = 0;
    RunClockFrame(FrameTime(frame++), lastSecond, {}, layer);
    for (auto _ : state) {
        if (each == Each::Whole)
            layer.Touch();
        if (each == Each::OrbitStep)
            layer.Offset = QPoint(0, frame % 2);
        RunClockFrame(FrameTime(frame++), lastSecond, {}, layer);
        benchmark::DoNotOptimize(layer.Window().constBits());
        benchmark::ClobberMemory();
    }
}

void BM_Frame(benchmark::State& state)
{
    RunFrames(state, Each::Whole);
}

void BM_SteadySecond(benchmark::State& state)
{
    RunFrames(state, Each::Steady);
}

void BM_OrbitStep(benchmark::State& state)
{
    RunFrames(state, Each::OrbitStep);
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
BENCHMARK(BM_OrbitStep)->Apply(Sizes);
BENCHMARK(BM_Floor)->Apply(Sizes);

// The console report, followed by each size's fastest whole frame and
// steady second as multiples of the fastest floor.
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
            if (times.count("BM_Frame"))
                std::printf("   whole frame / floor %.3f", times.at("BM_Frame") / floor);
            if (times.count("BM_SteadySecond"))
                std::printf("   steady second / floor %.3f", times.at("BM_SteadySecond") / floor);
            if (times.count("BM_OrbitStep") && times.count("BM_Frame"))
                std::printf("   orbit step / whole frame %.3f", times.at("BM_OrbitStep") / times.at("BM_Frame"));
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
