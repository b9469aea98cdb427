#pragma once

#include "RunCommand.h"

#include <QProcess>
#include <QTemporaryDir>

// The machine's own /usr, /etc and /var, seen through overlays whose changes
// go to a memory file system, in a mount namespace of their own: what runs
// in it (apt, dpkg, the installed program) changes those folders for real,
// and the changes vanish with the namespace, whatever the test does on the
// way. Needs root, unshare, nsenter and overlay mounts.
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
    QTemporaryDir m_folder;
    // The namespace's one lasting process: it ends, and the namespace with
    // it, when its input closes, so not even a crashed test leaves it behind.
    QProcess m_holder;
    QString m_problem;
};
