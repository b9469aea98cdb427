#include "ModesProbe.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Depth {
    int root;       // the X server's depth
    int bitCount;   // the bits its pixels take, which full screen runs at
};

void PrintTo(const Depth& depth, std::ostream* out)
{
    *out << depth.root << "-bit root";
}

class DesktopOfDepth : public ::testing::TestWithParam<Depth> {};

// The probe runs on the real xcb platform against an X server whose root
// window has the given depth; the test itself stays offscreen.
TEST_P(DesktopOfDepth, CountsItsBitsPerPixelAndOffersOnlyTheDesktopMode)
{
    const Depth depth = GetParam();
    XvfbServer server(QSize(1024, 768), depth.root);
    ASSERT_TRUE(server.IsRunning());

    ModesProbe probe(server, QStringLiteral("xcb"), QStringLiteral("desktop"));
    EXPECT_EQ(probe.ReadLine(), QStringLiteral("depth %1").arg(depth.bitCount));
    EXPECT_EQ(probe.ReadLine(), QStringLiteral("offered 1024x768x%1").arg(depth.bitCount));
    EXPECT_EQ(probe.ReadLine(), QString()) << "a second mode was offered";
    EXPECT_EQ(probe.WaitForExit(), 0);
}

// A 15-bit desktop keeps its pixels in 16 bits, a deep-colour 30-bit one
// in 32.
INSTANTIATE_TEST_SUITE_P(Xvfb, DesktopOfDepth,
                         ::testing::Values(Depth{8, 8}, Depth{15, 16}, Depth{16, 16}, Depth{24, 24}, Depth{30, 32}));

} // namespace
