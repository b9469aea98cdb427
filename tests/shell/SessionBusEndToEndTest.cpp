#include "EndProcess.h"
#include "PendralProcess.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// Where no session bus runs, the clock keeps the toolkit from autolaunching
// one (the screen-saver tests see that nothing stays behind). Where the
// session has one, the clock must still find it, in either of the two ways
// libdbus looks: the address in DBUS_SESSION_BUS_ADDRESS, or the socket in
// the runtime folder when no address is set.
namespace {

// A session bus of the test's own, listening on a socket in its folder.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--address=") + Address()});
        for (const QDeadlineTimer deadline(10000); !QFileInfo::exists(Socket()) && !deadline.hasExpired();)
            QThread::msleep(20);
    }
    ~PrivateBus() { EndProcess(m_daemon); }

    bool IsRunning() const { return QFileInfo::exists(Socket()); }
    QString Folder() const { return m_folder.path(); }
    QString Socket() const { return m_folder.filePath(QStringLiteral("bus")); }
    QString Address() const { return QStringLiteral("unix:path=") + Socket(); }

    // The process ids behind the bus's connections, as the bus tells them.
    QList<qint64> ConnectedProcesses() const
    {
        QList<qint64> pids;
        static const QRegularExpression uniqueName(QStringLiteral("string \"(:[0-9.]+)\""));
        for (const QRegularExpressionMatch& name : uniqueName.globalMatch(Ask(QStringLiteral("ListNames"), {}))) {
            const QString reply = Ask(QStringLiteral("GetConnectionUnixProcessID"),
                                      {QStringLiteral("string:") + name.captured(1)});
            const QRegularExpressionMatch pid = QRegularExpression(QStringLiteral("uint32 ([0-9]+)")).match(reply);
            if (pid.hasMatch())
                pids << pid.captured(1).toLongLong();
        }
        return pids;
    }

private:
    QString Ask(const QString& method, const QStringList& args) const
    {
        QProcess send;
        send.start(QStringLiteral("dbus-send"),
                   QStringList{QStringLiteral("--bus=") + Address(), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                               QStringLiteral("org.freedesktop.DBus.") + method}
                       + args);
        send.waitForFinished(5000);
        return QString::fromLocal8Bit(send.readAllStandardOutput());
    }

    QTemporaryDir m_folder;
    QProcess m_daemon;
};

struct BusCase {
    const char* name;
    bool addressSet;   // else only the socket in the runtime folder names it
};

void PrintTo(const BusCase& busCase, std::ostream* out)
{
    *out << busCase.name;
}

class SessionBusTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBusTest, TheClockJoinsTheSessionsBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning()) << "dbus-daemon did not start";
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());

    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), bus.Folder());
    // An empty address is no address, to libdbus as to the clock.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), GetParam().addressSet ? bus.Address() : QString());
    const QTemporaryDir folder;
    PendralProcess run(CopyPendralInto(folder.path()), &server, PendralLaunch{{QStringLiteral("nosound")}, {}, env});
    ASSERT_FALSE(run.WaitForWindow().isEmpty());

    // The toolkit's accessibility bridge asks the bus once the window is up.
    const qint64 pid = run.Process().processId();
    bool joined = false;
    for (const QDeadlineTimer deadline(10000); !joined && !deadline.hasExpired(); QThread::msleep(100))
        joined = bus.ConnectedProcesses().contains(pid);
    EXPECT_TRUE(joined) << "the clock never connected to the session's bus";
    EXPECT_EQ(run.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(BusNamedBy, SessionBusTest,
                         ::testing::Values(BusCase{"its_address", true}, BusCase{"the_runtime_folder", false}),
                         [](const ::testing::TestParamInfo<BusCase>& info) { return info.param.name; });

} // namespace
