#include "PendralProcess.h"

#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// An X display that no server has and none can take while the object
// lives: its abstract socket is bound here and never listened on, so a
// client is refused there and finds no socket file after it.
class DeadDisplay {
public:
    DeadDisplay()
    {
        for (int number = 65000; number < 65536 && m_fd < 0; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            name.copy(address.sun_path + 1, name.size());
            const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
                m_fd = fd;
                m_name = QStringLiteral(":%1").arg(number);
            } else if (fd >= 0) {
                close(fd);
            }
        }
    }
    ~DeadDisplay()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    DeadDisplay(const DeadDisplay&) = delete;
    DeadDisplay& operator=(const DeadDisplay&) = delete;

    QString Name() const { return m_name; }   // empty when none could be had

private:
    int m_fd = -1;
    QString m_name;
};

// The host's preview and password requests end the program before it opens
// a display or touches its settings file: run with no display at all, a
// window would make it fail.
TEST(EntryTest, PreviewAndPasswordRequestsEndAtOnceWithoutSettings)
{
    for (const QStringList& args : {QStringList{"/P"}, QStringList{"/a"}, QStringList{"/p", "4242"},
                                    QStringList{"x/Ay", "nosound"}}) {
        QTemporaryDir folder;
        const QString program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
        PendralProcess run(program, nullptr, PendralLaunch{args, {}, {}});
        EXPECT_EQ(run.WaitForExit(10000), 0) << args.join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("pendral.ini")));
        EXPECT_TRUE(run.Process().readAllStandardError().isEmpty());
    }
}

// The program with nothing of the test's session around it but what the
// case gives: the toolkit picks its platform from DISPLAY, WAYLAND_DISPLAY
// and XDG_SESSION_TYPE, so none may come from the session the tests run in.
struct Ended {
    int exitCode = -1;
    QString err;
    QByteArray out;
};

Ended RunAlone(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcessEnvironment clean;
    clean.insert("PATH", qEnvironmentVariable("PATH"));
    clean.insert("HOME", QDir::tempPath());
    for (const QString& key : env.keys())
        clean.insert(key, env.value(key));
    QProcess process;
    process.setProcessEnvironment(clean);
    process.start(program, args);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return Ended{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                 QString::fromLocal8Bit(process.readAllStandardError()), process.readAllStandardOutput()};
}

// With no display to open, the program says why in one line and ends as a
// failure, instead of the toolkit's abort; the window clock and the
// screen-saver run alike, whichever display was asked for.
TEST(EntryTest, NoDisplayEndsWithOneLineAndExitCodeOne)
{
    QTemporaryDir runtime;
    const DeadDisplay dead;
    ASSERT_FALSE(dead.Name().isEmpty());
    const QByteArray deadName = dead.Name().toLatin1();
    QProcessEnvironment noneAtAll;
    QProcessEnvironment deadX11;
    deadX11.insert("DISPLAY", dead.Name());
    QProcessEnvironment deadWayland;
    deadWayland.insert("QT_QPA_PLATFORM", "wayland");
    deadWayland.insert("WAYLAND_DISPLAY", "pendral-test-no-compositor");
    deadWayland.insert("XDG_RUNTIME_DIR", runtime.path());
    const struct {
        const char* name;
        QProcessEnvironment env;
        const char* names;   // what the line says about where it looked
    } cases[] = {{"no display named", noneAtAll, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                 {"a DISPLAY without a server", deadX11, deadName.constData()},
                 {"a Wayland socket without a compositor", deadWayland, "wl_display"}};
    for (const auto& c : cases) {
        for (const QStringList& args : {QStringList{}, QStringList{"/S"}}) {
            SCOPED_TRACE(std::string(c.name) + " " + args.join(u' ').toStdString());
            QTemporaryDir folder;
            const QString program = CopyPendralInto(folder.path());
            ASSERT_FALSE(program.isEmpty());
            const Ended run = RunAlone(program, args, c.env);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.endsWith(u'\n')) << run.err.toStdString();
            EXPECT_TRUE(run.err.startsWith(QLatin1String("pendral: cannot open the display: "))) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String(c.names))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("pendral.ini")));
        }
    }
}

} // namespace
