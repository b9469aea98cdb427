#include "PendralProcess.h"
#include "filever.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The program's answer to one of the two requests, run with no display at
// all, in a folder of its own, with a home and a working folder of its own:
// it must need none of them and leave all of them as they were.
struct Answer {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList leftBehind;   // what the run added to any of its folders
};

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

Answer Ask(const QString& program, const QStringList& args)
{
    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment env;
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", "");
    env.insert("XDG_CACHE_HOME", "");
    env.insert("XDG_RUNTIME_DIR", "");
    const QStringList besideBefore = Entries(QFileInfo(program).absolutePath());

    QProcess run;
    QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
    full.remove("DISPLAY");
    full.remove("WAYLAND_DISPLAY");
    full.remove("QT_QPA_PLATFORM");
    for (const QString& key : env.keys())
        full.insert(key, env.value(key));
    run.setProcessEnvironment(full);
    run.setWorkingDirectory(work.path());
    run.start(program, args);
    Answer answer;
    if (!run.waitForFinished(10000)) {
        run.kill();
        run.waitForFinished();
        return answer;
    }
    answer.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    answer.out = run.readAllStandardOutput();
    answer.err = run.readAllStandardError();
    for (const QString& name : Entries(home.path()))
        answer.leftBehind += "home: " + name;
    for (const QString& name : Entries(work.path()))
        answer.leftBehind += "working folder: " + name;
    for (const QString& name : Entries(QFileInfo(program).absolutePath())) {
        if (!besideBefore.contains(name))
            answer.leftBehind += "program folder: " + name;
    }
    return answer;
}

class HelpAndVersionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = CopyPendralInto(m_folder.path());
        ASSERT_FALSE(m_program.isEmpty());
    }
    const QString& Program() const { return m_program; }

private:
    QTemporaryDir m_folder;
    QString m_program;
};

TEST_F(HelpAndVersionTest, HelpPrintsTheUsageOfEveryArgument)
{
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"nosound", "--help", "/S"}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Answer answer = Ask(Program(), args);
        EXPECT_EQ(answer.exitCode, 0);
        EXPECT_TRUE(answer.out.startsWith("Usage: pendral")) << answer.out.toStdString();
        for (const char* argument : {"nosound", "fullscreen", "/S", "/P", "/A", "--root", "-root",
                                     "--window-id ID", "-window-id ID", "--help", "--version", "pendral.ini"})
            EXPECT_TRUE(answer.out.contains(argument)) << argument;
        EXPECT_EQ(answer.err, QByteArray());
        EXPECT_EQ(answer.leftBehind, QStringList());
    }
}

// "-h" is "--help"; the text says where the setting goes for an installed
// program and for a copy, and when it is stored.
TEST_F(HelpAndVersionTest, ShortHelpAnswersAsHelpAndSaysWhereTheSettingGoes)
{
    const Answer help = Ask(Program(), {"--help"});
    const Answer shortHelp = Ask(Program(), {"-h"});
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    EXPECT_EQ(shortHelp.err, QByteArray());
    EXPECT_EQ(shortHelp.leftBehind, QStringList());
    const QString text = QString::fromLocal8Bit(help.out).simplified();
    for (const char* says : {"stored when \"Som\" is toggled and when the clock ends",
                             "An installed program (under any prefix, ~/.local too) keeps it in the configuration "
                             "folder of the user who runs it, root's included",
                             "Any other copy keeps pendral.ini beside the program file"})
        EXPECT_TRUE(text.contains(QLatin1String(says))) << says;
}

TEST_F(HelpAndVersionTest, VersionPrintsTheProgramFilesVersion)
{
    ASSERT_EQ(GetFileVersionLongOf(Program()), QString("1.0.3.51"));
    const Answer answer = Ask(Program(), {"--version"});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.out, QByteArray("pendral 1.0.3.51\n"));
    EXPECT_EQ(answer.err, QByteArray());
    EXPECT_EQ(answer.leftBehind, QStringList());
}

// The version comes from the record in the program file itself: a copy
// whose record says otherwise answers with what its record says.
TEST_F(HelpAndVersionTest, VersionFollowsTheRecordInTheProgramFile)
{
    QFile file(Program());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The fixed record: its signature, its structure version 1.0, then the
    // file version's high and low words.
    const QByteArray record = QByteArray::fromHex("bd04effe00000100");
    const qsizetype at = bytes.indexOf(record);
    ASSERT_GE(at, 0);
    ASSERT_EQ(bytes.indexOf(record, at + 1), -1) << "more than one record";
    qToLittleEndian<quint32>((7u << 16) | 9u, bytes.data() + at + record.size() + 4);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    const Answer answer = Ask(Program(), {"--version"});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.out, QByteArray("pendral 1.0.7.9\n"));
}

} // namespace
