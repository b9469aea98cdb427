#pragma once

#include "RunCommand.h"

#include <QProcess>
#include <QTemporaryDir>

#include <vector>

// The machine's own /usr, /etc and /var, seen through overlays whose changes
// go to a memory file system, in a mount namespace of their own: what runs
// in it (apt, dpkg, the installed program) changes those folders for real,
// and the changes vanish with the namespace, whatever the test does on the
// way. Needs root, unshare, nsenter and overlay mounts.
//
// The overlays show the machine's folders as they are now, not a copy: while
// the root is in use it holds the machine's own package locks, so no apt or
// dpkg on the machine changes them under it (and one that is running is
// waited for first, so it does not begin half-way through a change).
class ThrowawayRoot {
public:
    ThrowawayRoot();
    ~ThrowawayRoot();
    ThrowawayRoot(const ThrowawayRoot&) = delete;
    ThrowawayRoot& operator=(const ThrowawayRoot&) = delete;

    // Empty when the root is ready; otherwise why it could not be made.
    const QString& Problem() const { return m_problem; }

    // Runs a program inside it, as RunCommand does outside. Its working
    // folder is the root, so paths are best given whole.
    CommandResult Run(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 120000) const;
    // Where an absolute path inside it is seen from outside.
    QString Path(const QString& absolute) const;

private:
    bool HoldPackageLocks();

    std::vector<int> m_locks;   // the machine's package locks, held
    QTemporaryDir m_folder;
    // The namespace's one lasting process: it ends, and the namespace with
    // it, when its input closes, so not even a crashed test leaves it behind.
    QProcess m_holder;
    QString m_problem;
};
