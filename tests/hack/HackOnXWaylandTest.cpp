/*
 * Runs the program with --root inside a Wayland compositor's X environment and checks that it
 * refuses with exit code 2 and one line on standard error. Each case pairs a name with a function
 * that starts its compositor, so a single test body serves both desktops: it starts an Xvfb, then
 * the compositor, then a fresh copy of the program in the environment that the compositor hands
 * out for X clients.
 */
#include "Mutter.h"
#include "PendralProcess.h"
#include "Weston.h"
#include "Xvfb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// The hack asked for the root window of a Wayland desktop's X server.
namespace {

struct Desktop {
    const char* name;
    std::function<std::unique_ptr<Compositor>(const XvfbServer&)> start;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the bytes of the struct.
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

class HackOnXWayland : public ::testing::TestWithParam<Desktop> {};

// The XWayland of weston and of GNOME's mutter, told apart by its monitors'
// names alone: the session says nothing here.
TEST_P(HackOnXWayland, RootIsRefusedWithOneLineAndExitCodeTwo)
{
    // Declared before the compositor so that it outlives it: locals are destroyed in reverse
    // order, and weston is started on this server. The mutter case ignores it.
    XvfbServer xvfb(QSize(1280, 1024));
    const std::unique_ptr<Compositor> compositor = GetParam().start(xvfb);
    ASSERT_TRUE(compositor->IsRunning()) << compositor->Log().toStdString();
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty());
    QProcessEnvironment env = compositor->XWaylandClient();
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    PendralProcess run(program, nullptr, PendralLaunch{{"--root"}, {}, env});

    EXPECT_EQ(run.WaitForExit(10000), 2);
    const QString error = QString::fromLocal8Bit(run.Process().readAllStandardError());
    EXPECT_EQ(error.count(u'\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QLatin1String("pendral: --root: ")) && error.contains(QLatin1String("XWayland")))
        << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, HackOnXWayland,
    ::testing::Values(Desktop{"weston", [](const XvfbServer& xvfb) -> std::unique_ptr<Compositor> {
                                  return std::make_unique<WestonServer>(xvfb);
                              }},
                      Desktop{"mutter", [](const XvfbServer&) -> std::unique_ptr<Compositor> {
                                  return std::make_unique<MutterServer>();
                              }}),
    [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

} // namespace
