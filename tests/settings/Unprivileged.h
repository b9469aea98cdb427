#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// Root ignores file permissions, so a folder made read-only binds root only
// when the writer gives up root first. These helpers take the permission
// away and, when the test runs as root, run the writer as user nobody: the
// test process itself for a scope, or the program started through setpriv.
// Run by an ordinary user they change no ids and the permissions alone bind.

// Gives the folder or file the permissions for the object's lifetime.
class ScopedPermissions {
public:
    ScopedPermissions(QString path, QFileDevice::Permissions permissions);
    ~ScopedPermissions();
    ScopedPermissions(const ScopedPermissions&) = delete;
    ScopedPermissions& operator=(const ScopedPermissions&) = delete;

private:
    QString m_path;
    QFileDevice::Permissions m_old;
};

// Read and enter for everyone, write for nobody.
inline constexpr QFileDevice::Permissions ReadOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Everything for everyone, so that nobody may write there too.
inline constexpr QFileDevice::Permissions OpenFolder =
    ReadOnlyFolder | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Sets the effective user and group of the test process to nobody for the
// object's lifetime when it runs as root.
class UnprivilegedScope {
public:
    UnprivilegedScope();
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

    // Empty when the scope holds; otherwise why the ids could not change.
    const QString& Problem() const { return m_problem; }

private:
    bool m_dropped = false;
    QString m_problem;
};

// Whether the current user could create a file in the folder: the check
// that a read-only folder really binds before a test relies on it.
bool CanCreateFileIn(const QString& folder);

// Hands the file or folder to the user the program runs as (nobody, when
// the test runs as root); false when that fails. A no-op otherwise.
bool GiveToRunner(const QString& path);

// The program and arguments that start program with args, as nobody when
// the test runs as root.
struct Command {
    QString program;
    QStringList args;
};
Command Unprivileged(const QString& program, const QStringList& args);
