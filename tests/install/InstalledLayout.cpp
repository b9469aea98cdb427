/*
 * Lists the paths an install should produce and stages a real install to look at. The constructor
 * has cmake install into a new temporary folder, Path() maps relative names into it, and the
 * destructor deletes it.
 */
#include "InstalledLayout.h"

#include "RunCommand.h"

#include <QDir>
#include <QTemporaryDir>

QStringList InstalledFiles()
{
    QStringList files = {
        QStringLiteral("bin/pendral"),
        QStringLiteral("libexec/xscreensaver/pendral"),
        QStringLiteral("share/applications/%1.desktop").arg(AppId),
        QStringLiteral("share/applications/screensavers/pendral.desktop"),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
        QStringLiteral("share/man/man1/pendral.1.gz"),
        QStringLiteral("share/doc/pendral/README.md"),
        QStringLiteral("share/doc/pendral/changelog.gz"),
        QStringLiteral("share/doc/pendral/copyright"),
        QStringLiteral("share/xscreensaver/config/pendral.xml"),
    };
    // One arg() call fills both %1 marks, so 16 gives 16x16; the eight sizes bring the list to 18
    // paths.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/pendral.png").arg(size);
    return files;
}

StagedInstall::StagedInstall(QString prefix)
    : m_prefix(std::move(prefix))
{
    QTemporaryDir folder;
    // The folder object ends with the constructor but m_root is needed afterwards, so removal is
    // left to the destructor.
    folder.setAutoRemove(false);
    m_root = folder.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), m_root);
    const CommandResult install =
        RunCommand(QStringLiteral(PENDRAL_CMAKE),
                   {QStringLiteral("--install"), QStringLiteral(PENDRAL_BUILD_DIR), QStringLiteral("--prefix"), m_prefix},
                   env);
    if (install.exitCode != 0)
        m_problem = install.out + install.err;
}

StagedInstall::~StagedInstall()
{
    QDir(m_root).removeRecursively();
}

QString StagedInstall::Root() const { return m_root; }

QString StagedInstall::Path(const QString& relative) const
{
    // Nothing separates root and prefix, so the prefix must begin with a slash: /tmp/x, /usr and
    // bin/pendral give /tmp/x/usr/bin/pendral.
    return m_root + m_prefix + QLatin1Char('/') + relative;
}
