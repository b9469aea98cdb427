#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A host program run to its end: what it printed and how it ended.
struct CommandResult {
    int exitCode = -1;   // -1 when it could not start, crashed or timed out
    QString out;
    QString err;
};

CommandResult RunCommand(const QString& program, const QStringList& args,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                         const QString& workingDir = {}, int timeoutMs = 120000);

// Whether a host program of that name is on the PATH.
bool HasProgram(const QString& name);
