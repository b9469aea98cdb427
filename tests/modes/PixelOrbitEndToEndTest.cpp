#include "PendralProcess.h"
#include "Xvfb.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Ten hours of the screen-saver run in a minute: the program's clocks, its
// timers included, run 600 times as fast, and the screen is read once a
// simulated minute. The pixel orbit blurs what stands on the screen over the
// hours: no edge of the dial stays on the same pixels.
namespace {

constexpr int kRate = 600;
constexpr int kMinutes = 600;

// libfaketime preloaded by hand (its wrapper would keep the end signal from
// the program): the wall clock starts at time and, with the monotonic clock
// the timers wait on, runs rate times as fast.
QProcessEnvironment FastClockFrom(const QString& time, int rate)
{
    QProcessEnvironment env;
    const QString library = FakeTimeLibrary();
    if (library.isEmpty())
        return env;
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    env.insert(QStringLiteral("FAKETIME"), QStringLiteral("@%1 x%2").arg(time).arg(rate));
    return env;
}

// The screen in grey levels, read straight off the server: a picture of the
// whole screen a simulated minute, without a helper process for each.
class ScreenReader {
public:
    explicit ScreenReader(const XvfbServer& server) : m_display(XOpenDisplay(server.Display().toLatin1().constData())) {}
    ~ScreenReader()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }

    std::vector<double> Grey(int width, int height) const
    {
        std::vector<double> grey;
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image)
            return grey;
        grey.reserve(std::size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                grey.push_back(0.299 * ((pixel >> 16) & 0xFF) + 0.587 * ((pixel >> 8) & 0xFF) + 0.114 * (pixel & 0xFF));
            }
        }
        XDestroyImage(image);
        return grey;
    }

private:
    Display* m_display;
};

// The largest difference between two pixels side by side or one above the
// other.
double StrongestStep(const std::vector<double>& grey, int width, int height)
{
    double strongest = 0;
    for (int y = 0; y + 1 < height; ++y) {
        for (int x = 0; x + 1 < width; ++x) {
            const double at = grey[std::size_t(y) * width + x];
            strongest = std::max({strongest, std::abs(grey[std::size_t(y) * width + x + 1] - at),
                                  std::abs(grey[std::size_t(y + 1) * width + x] - at)});
        }
    }
    return strongest;
}

// 800 × 600: the orbit reaches 3 pixels from the centred place, and its
// round of 42 places comes round 14 times in the ten hours.
TEST(PixelOrbitEndToEnd, TenHoursOfTheScreenSaverAverageToABlurWithNoSharpEdge)
{
    const QSize size(800, 600);
    XvfbServer server(size);
    ASSERT_TRUE(server.IsRunning()) << "no X server";
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty()) << "the program is not built";
    QProcessEnvironment env = FastClockFrom(QStringLiteral("2027-01-04 08:00:00"), kRate);
    ASSERT_FALSE(env.isEmpty()) << "libfaketime is not installed";
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    PendralProcess run(program, &server, PendralLaunch{{"/S", "nosound"}, {}, env});
    ASSERT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
    ScreenReader screen(server);
    ASSERT_TRUE(screen.IsOpen());
    // The ten hours begin with the first frame of the dial.
    double oneFrame = 0;
    QElapsedTimer waiting;
    waiting.start();
    while (oneFrame <= 100 && waiting.elapsed() < 15000) {
        oneFrame = StrongestStep(screen.Grey(size.width(), size.height()), size.width(), size.height());
        QThread::msleep(10);
    }
    ASSERT_GT(oneFrame, 100) << "no dial on the screen";

    std::vector<double> sum(std::size_t(size.width()) * size.height(), 0.0);
    QElapsedTimer clock;
    clock.start();
    for (int minute = 0; minute < kMinutes; ++minute) {
        const qint64 due = qint64(minute) * 60000 / kRate;
        if (clock.elapsed() < due)
            QThread::msleep(due - clock.elapsed());
        ASSERT_EQ(run.Process().state(), QProcess::Running) << "the run ended at minute " << minute;
        const std::vector<double> grey = screen.Grey(size.width(), size.height());
        ASSERT_EQ(grey.size(), sum.size());
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += grey[i];
    }
    for (double& value : sum)
        value /= kMinutes;
    const double average = StrongestStep(sum, size.width(), size.height());
    RecordProperty("StrongestStepOfOneFrame", std::to_string(oneFrame));
    RecordProperty("StrongestStepOfTheAverage", std::to_string(average));
    EXPECT_LE(average, oneFrame / 4) << "one frame's strongest step " << oneFrame << ", the average's " << average;
    EXPECT_EQ(run.Terminate(), 0);
}

} // namespace
