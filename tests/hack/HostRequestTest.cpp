/*
 * Checks how ReadHostRequest turns the command line and the environment's window id into one
 * request: whether a host is asking, which window it names, whether sound is off, and the error
 * text if the id is bad. Each row of the table is one call with its expected fields, run by a
 * single test body. A separate test checks the upper limit of ParseWindowId directly.
 */
#include "HostRequest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct RequestCase {
    const char* name;
    QStringList args;
    // The value that the error texts call XSCREENSAVER_WINDOW, passed in as an argument, so the
    // test need not change its own environment.
    QByteArray environment;
    bool isHack;
    std::uint32_t window;   // 0: the root window
    bool noSound;
    QString error;          // empty: none
};

// Makes GoogleTest show a failing row by its name rather than by its raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class HostRequestRead : public ::testing::TestWithParam<RequestCase> {};

TEST_P(HostRequestRead, FindsTheHostsWindow)
{
    const RequestCase& c = GetParam();
    const HostRequest request = ReadHostRequest(c.args, c.environment);
    EXPECT_EQ(request.IsHack, c.isHack);
    EXPECT_EQ(request.Error, c.error);
    // The window counts only in a request without error; the 0 in the error rows is a filler and
    // is not compared.
    if (c.error.isEmpty()) {
        EXPECT_EQ(request.Window, c.window);
    }
    EXPECT_EQ(request.NoSound, c.noSound);
}

// The rows fix an order of precedence: the environment's id wins over --window-id, which wins over
// -root. With 0x4a00007 in the environment and 0x600001 as the argument, the first is expected.
// Decimal and hex forms name the same ids: 77594631 is 0x4A00007 and 6291457 is 0x600001. A bad id
// still expects isHack to be true, so the request is reported as a host's and not taken for a
// normal start. Row names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostRequestRead,
    ::testing::Values(
        RequestCase{"no_host", {"fullscreen", "nosound"}, {}, false, 0, true, {}},
        RequestCase{"slash_s_is_not_a_host", {"/S"}, {}, false, 0, false, {}},
        RequestCase{"root_long", {"--root"}, {}, true, 0, false, {}},
        RequestCase{"root_short", {"-root"}, {}, true, 0, false, {}},
        // Whole arguments only: text around the switch is another argument.
        RequestCase{"root_inside_text", {"--rooted", "x-root"}, {}, false, 0, false, {}},
        RequestCase{"environment_hex", {"--root"}, "0x4A00007", true, 0x4A00007, false, {}},
        RequestCase{"environment_capital_x", {}, "0X4a00007", true, 0x4A00007, false, {}},
        RequestCase{"environment_decimal", {}, "77594631", true, 77594631, false, {}},
        RequestCase{"environment_before_window_id", {"--window-id", "0x600001"}, "0x4a00007", true, 0x4A00007,
                    false, {}},
        RequestCase{"window_id_long", {"--window-id", "0x600001", "nosound"}, {}, true, 0x600001, true, {}},
        RequestCase{"window_id_short_decimal", {"-window-id", "6291457"}, {}, true, 6291457, false, {}},
        RequestCase{"window_id_before_root", {"-root", "-window-id", "0x600001"}, {}, true, 0x600001, false, {}},
        RequestCase{"nosound_inside_text", {"--root", "xnosoundx"}, {}, true, 0, true, {}},
        // As xscreensaver passes its "Silent" setting.
        RequestCase{"nosound_switch", {"--root", "-nosound"}, {}, true, 0, true, {}},
        RequestCase{"environment_junk", {"--root"}, "junk", true, 0, false,
                    "XSCREENSAVER_WINDOW: \"junk\" is not a window id"},
        RequestCase{"environment_zero", {}, "0", true, 0, false, "XSCREENSAVER_WINDOW: \"0\" is not a window id"},
        RequestCase{"environment_blank_around", {}, " 0x10 ", true, 0, false,
                    "XSCREENSAVER_WINDOW: \" 0x10 \" is not a window id"},
        RequestCase{"environment_negative", {}, "-5", true, 0, false, "XSCREENSAVER_WINDOW: \"-5\" is not a window id"},
        RequestCase{"environment_beyond_32_bits", {}, "0x100000000", true, 0, false,
                    "XSCREENSAVER_WINDOW: \"0x100000000\" is not a window id"},
        RequestCase{"environment_hex_prefix_only", {}, "0x", true, 0, false,
                    "XSCREENSAVER_WINDOW: \"0x\" is not a window id"},
        RequestCase{"window_id_without_value", {"--root", "--window-id"}, {}, true, 0, false,
                    "--window-id needs a window id"},
        RequestCase{"short_window_id_without_value", {"-window-id"}, {}, true, 0, false,
                    "-window-id needs a window id"},
        RequestCase{"window_id_hex_letters_in_decimal", {"-window-id", "12ab"}, {}, true, 0, false,
                    "-window-id: \"12ab\" is not a window id"}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// 0xffffffff and 4294967295 are the same number, the last that fits. 4294967296 is 2^32, one too
// many, and gives 0, the answer for text that is no window id.
TEST(ParseWindowId, TakesTheLargestThirtyTwoBitId)
{
    EXPECT_EQ(ParseWindowId(QStringLiteral("0xffffffff")), 0xFFFFFFFFu);
    EXPECT_EQ(ParseWindowId(QStringLiteral("4294967295")), 0xFFFFFFFFu);
    EXPECT_EQ(ParseWindowId(QStringLiteral("4294967296")), 0u);
}

} // namespace
