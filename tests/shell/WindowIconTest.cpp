#include "PendralProcess.h"
#include "Printers.h"
#include "WindowManager.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The pictures of the icon the window hands the window manager
// (_NET_WM_ICON), in their order, as xprop prints them: "Icon (16 x 16):".
// xprop reads the whole property only when told to: by default it stops
// before the largest picture.
QList<int> IconSizes(const XvfbServer& server, const QString& window)
{
    const QString answer =
        XClientOutput(server, "xprop", {"-len", "100000000", "-id", window, "-notype", "_NET_WM_ICON"});
    QList<int> sizes;
    static const QRegularExpression picture(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
    for (auto match = picture.globalMatch(answer); match.hasNext();) {
        const auto found = match.next();
        sizes += found.captured(1) == found.captured(2) ? found.captured(1).toInt() : -1;
    }
    return sizes;
}

// A manager picks the picture nearest the size it draws; the same size
// twice only makes the property larger, and may hand it a different one
// each time.
TEST(WindowIcon, HoldsEachOfItsSizesOnce)
{
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty());
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, {}});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());

    // The icon comes after the window's first frame.
    QList<int> sizes;
    const QDeadlineTimer deadline(10000);
    while ((sizes = IconSizes(server, window)).isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, QList<int>({16, 22, 24, 32, 48, 64, 128, 256}));
    EXPECT_EQ(run.Terminate(), 0);
}

} // namespace
