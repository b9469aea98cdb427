#include "PendralProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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

} // namespace
