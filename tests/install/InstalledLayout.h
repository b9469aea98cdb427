#pragma once

#include <QString>
#include <QStringList>

// The application id that names the desktop entry and the software-centre
// record, and that the running program gives as its desktop file name.
inline const QString AppId = QStringLiteral("org.example.Pendral");

// Every file and link an install puts under its prefix, relative to it: what
// a user needs and nothing else (no tests, benchmarks or tools).
QStringList InstalledFiles();

// The build installed with `cmake --install` under a staging folder
// (DESTDIR) as the package would lay it out under prefix.
class StagedInstall {
public:
    explicit StagedInstall(QString prefix = QStringLiteral("/usr"));
    ~StagedInstall();
    StagedInstall(const StagedInstall&) = delete;
    StagedInstall& operator=(const StagedInstall&) = delete;

    // Empty when the install worked; otherwise what cmake said.
    const QString& Problem() const { return m_problem; }
    // The staging folder, standing for the file system's root.
    QString Root() const;
    // A path under the prefix, e.g. "bin/pendral".
    QString Path(const QString& relative) const;

private:
    QString m_prefix;
    QString m_root;
    QString m_problem;
};
