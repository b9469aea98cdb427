#include "ModesProbe.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

namespace {

class DesktopOfDepth : public ::testing::TestWithParam<int> {};

// The probe runs on the real xcb platform against an X server whose root
// window has the given depth; the test itself stays offscreen.
TEST_P(DesktopOfDepth, ReportsTheRootDepthAndOffersOnlyTheDesktopMode)
{
    const int depth = GetParam();
    XvfbServer server(QSize(1024, 768), depth);
    ASSERT_TRUE(server.IsRunning());

    ModesProbe probe(server, QStringLiteral("xcb"), QStringLiteral("desktop"));
    EXPECT_EQ(probe.ReadLine(), QStringLiteral("depth %1").arg(depth));
    EXPECT_EQ(probe.ReadLine(), QStringLiteral("offered 1024x768x%1").arg(depth));
    EXPECT_EQ(probe.ReadLine(), QString()) << "a second mode was offered";
    EXPECT_EQ(probe.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Xvfb, DesktopOfDepth, ::testing::Values(8, 15, 16, 24, 30));

} // namespace
