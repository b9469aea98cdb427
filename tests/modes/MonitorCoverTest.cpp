#include "MonitorCover.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Where nothing does full screen itself (here the offscreen platform, as on
// a bare X server), the screen-saver run gives the main window its
// monitor's geometry, and the window stays full screen: a geometry alone
// takes the toolkit's full-screen state off a window, and the cover would
// then no longer follow the monitor.
TEST(MonitorCover, TheMainWindowGivenItsMonitorsGeometryStaysFullScreen)
{
    QWidget window;
    window.setGeometry(100, 80, 400, 300);
    window.setWindowState(Qt::WindowFullScreen);
    ASSERT_TRUE(window.isFullScreen());
    ASSERT_NE(window.geometry(), window.screen()->geometry());
    TMonitorCover cover(&window);
    EXPECT_EQ(window.geometry(), window.screen()->geometry());
    EXPECT_TRUE(window.isFullScreen());
}

} // namespace
