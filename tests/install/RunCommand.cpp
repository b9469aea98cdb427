/*
 * Runs a host program to its end, or to its time limit, and collects its output and exit code for
 * the tests.
 */
#include "RunCommand.h"

#include <QProcess>
#include <QStandardPaths>

CommandResult RunCommand(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                         const QString& workingDir, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, args);
    CommandResult result;
    if (!process.waitForStarted())
        return result;
    // After the time limit the process is killed and waited for again, so that output printed up
    // to then can still be read.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A killed or crashed process has no normal exit, so exitCode keeps its initial -1.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

bool HasProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}
