#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The main window keeps its setting beside the program file, and ctest runs
// every test of this program as a process of its own, side by side with the
// others. So that no test reads, replaces or removes another's settings
// file, each process first starts itself again from a folder of its own,
// through a link to the program file (a copy where the folder lies on
// another file system); the folder goes when the tests end.
namespace {

constexpr const char* kFolderVariable = "PENDRAL_TEST_PROGRAM_FOLDER";

// Returns only when the program could not be started again.
void RestartFromOwnFolder(char** argv)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/pendral-main-window-XXXXXX"));
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!folder.isValid() || self.isEmpty()) {
        std::fputs("pendral tests: no folder of their own, or the program file is unknown\n", stderr);
        return;
    }
    const QString program = folder.filePath(QFileInfo(self).fileName());
    const QByteArray from = QFile::encodeName(self);
    const QByteArray to = QFile::encodeName(program);
    if (link(from.constData(), to.constData()) != 0 && !QFile::copy(self, program)) {
        std::fputs("pendral tests: the program file cannot be put in a folder of its own\n", stderr);
        return;
    }
    setenv(kFolderVariable, QFile::encodeName(folder.path()).constData(), 1);
    folder.setAutoRemove(false);
    execv(to.constData(), argv);
    std::perror("pendral tests: cannot start again from a folder of their own");
    folder.setAutoRemove(true);
}

} // namespace

int main(int argc, char** argv)
{
    const char* ownFolder = std::getenv(kFolderVariable);
    if (!ownFolder) {
        RestartFromOwnFolder(argv);
        return 1;
    }
    // Removed at the end, with the settings file the last test left; only
    // the folder this process was started from, whatever the variable says.
    const QString path = QFile::decodeName(ownFolder);
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const bool ours = self == QFileInfo(path).canonicalFilePath();
    unsetenv(kFolderVariable);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (ours)
        QDir(path).removeRecursively();
    return status;
}
