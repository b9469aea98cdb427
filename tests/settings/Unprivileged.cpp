/*
 * Changes permissions and effective ids for a scope and puts them back in the destructors. The
 * helpers ask geteuid() at each call, so inside a scope that gave up root GiveToRunner and
 * Unprivileged act as for an ordinary user; call them outside it.
 */
#include "Unprivileged.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

QString ErrnoText(const char* call)
{
    // Reads errno, so call this straight after the failure, before another call overwrites it.
    return QStringLiteral("%1: %2").arg(QLatin1String(call), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

// The old permissions are read through m_path because path has been moved from; m_path must stay
// declared before m_old.
ScopedPermissions::ScopedPermissions(QString path, QFileDevice::Permissions permissions)
    : m_path(std::move(path)), m_old(QFile::permissions(m_path))
{
    QFile::setPermissions(m_path, permissions);
}

ScopedPermissions::~ScopedPermissions()
{
    QFile::setPermissions(m_path, m_old);
}

UnprivilegedScope::UnprivilegedScope()
{
    if (geteuid() != 0)
        return;
    // The group first: once the user is nobody it may not change the group.
    if (setegid(NobodyGroup) != 0) {
        m_problem = ErrnoText("setegid");
        return;
    }
    if (seteuid(NobodyUser) != 0) {
        m_problem = ErrnoText("seteuid");
        // Only the group has changed here, so root can still restore it; m_dropped stays false and
        // the destructor does nothing.
        setegid(0);
        return;
    }
    m_dropped = true;
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (!m_dropped)
        return;
    // Back to root: the real user is still root, so the saved id allows it.
    [[maybe_unused]] const int user = seteuid(0);
    // The user had to return first, as nobody may not set group 0.
    [[maybe_unused]] const int group = setegid(0);
}

bool CanCreateFileIn(const QString& folder)
{
    // The X's become a unique name, and the probe file is removed on return.
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}

bool GiveToRunner(const QString& path)
{
    if (geteuid() != 0)
        return true;
    return chown(QFile::encodeName(path).constData(), NobodyUser, NobodyGroup) == 0;
}

Command Unprivileged(const QString& program, const QStringList& args)
{
    if (geteuid() != 0)
        return {program, args};
    return {QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=%1").arg(NobodyUser), QStringLiteral("--regid=%1").arg(NobodyGroup),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
                + args};
}
