#include "ThrowawayRoot.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Mounts the memory file system on the folder given, then an overlay over
// each place with its upper and work folders there, checks that each place
// is an overlay now, says so, and waits for its input to end.
const char* const kSetUp = R"sh(set -e
mount -t tmpfs pendral-throwaway "$1"
for place in /usr /etc /var; do
  name=$(echo "$place" | tr / _)
  mkdir "$1/upper$name" "$1/work$name"
  mount -t overlay pendral-throwaway \
    -o "lowerdir=$place,upperdir=$1/upper$name,workdir=$1/work$name" "$place"
  [ "$(stat -f -c %T "$place")" = overlayfs ]
done
echo ready
exec cat > /dev/null
)sh";

// As long as apt waits for them when told to wait.
constexpr int kLockWaitMs = 120000;

} // namespace

ThrowawayRoot::ThrowawayRoot()
{
    if (::geteuid() != 0) {
        m_problem = QStringLiteral("mounting a throwaway root needs root");
        return;
    }
    for (const QString& tool : {QStringLiteral("unshare"), QStringLiteral("nsenter")}) {
        if (!HasProgram(tool)) {
            m_problem = tool + QStringLiteral(" is not available (util-linux)");
            return;
        }
    }
    if (!m_folder.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    if (!HoldPackageLocks())
        return;
    // Private, so that nothing mounted inside shows on the machine.
    m_holder.start(QStringLiteral("unshare"),
                   {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), QString::fromUtf8(kSetUp),
                    QStringLiteral("sh"), m_folder.path()});
    const QDeadlineTimer deadline(30000);
    while (m_holder.state() != QProcess::NotRunning && !m_holder.canReadLine() && !deadline.hasExpired())
        m_holder.waitForReadyRead(int(deadline.remainingTime()));
    if (m_holder.readLine().trimmed() != "ready") {
        m_holder.kill();
        m_holder.waitForFinished();
        m_problem = QStringLiteral("no overlay mounts in a private mount namespace: ")
                    + QString::fromLocal8Bit(m_holder.readAllStandardError()).trimmed();
    }
}

ThrowawayRoot::~ThrowawayRoot()
{
    if (m_holder.state() != QProcess::NotRunning) {
        m_holder.closeWriteChannel();
        if (!m_holder.waitForFinished(10000)) {
            m_holder.kill();
            m_holder.waitForFinished();
        }
    }
    for (const int lock : m_locks)
        ::close(lock);
}

// The locks apt and dpkg take on the machine, in their order: record locks
// on the files themselves. Opened here, outside the namespace, they are the
// machine's files; what runs inside locks its own copies of them.
bool ThrowawayRoot::HoldPackageLocks()
{
    const QDeadlineTimer deadline(kLockWaitMs);
    for (const char* path : {"/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"}) {
        const int fd = ::open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            m_problem = QStringLiteral("the machine's package lock %1 cannot be opened").arg(QLatin1String(path));
            return false;
        }
        m_locks.push_back(fd);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        while (::fcntl(fd, F_SETLK, &lock) != 0) {
            if ((errno != EACCES && errno != EAGAIN) || deadline.hasExpired()) {
                m_problem = QStringLiteral("another apt or dpkg on the machine held %1 for %2 s")
                                .arg(QLatin1String(path))
                                .arg(kLockWaitMs / 1000);
                return false;
            }
            QThread::msleep(200);
        }
    }
    return true;
}

CommandResult ThrowawayRoot::Run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                                 int timeoutMs) const
{
    return RunCommand(QStringLiteral("nsenter"),
                      QStringList{QStringLiteral("--target"), QString::number(m_holder.processId()),
                                  QStringLiteral("--mount"), QStringLiteral("--"), program}
                          + args,
                      env, {}, timeoutMs);
}

QString ThrowawayRoot::Path(const QString& absolute) const
{
    return QStringLiteral("/proc/%1/root%2").arg(m_holder.processId()).arg(absolute);
}
