/*
 * Ends a QProcess, blocking for up to five seconds after each of two signals.
 */
#include "EndProcess.h"

#include <QProcess>

void EndProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
