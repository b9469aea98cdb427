/*
 * Drives the probe as a child process: construction starts it on the server's display, then
 * ReadLine() and GoOn() step it in turn, and WaitForExit() collects its exit code.
 */
#include "ModesProbe.h"

#include "Xvfb.h"

#include <QProcessEnvironment>

ModesProbe::ModesProbe(const XvfbServer& server, const QString& platform, const QString& command)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(MODES_PROBE), {command});
}

ModesProbe::~ModesProbe()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

QString ModesProbe::ReadLine(int timeoutMs)
{
    // A read may bring only part of a line, so this loops until a whole one is buffered; timeoutMs
    // limits each wait, not the sum.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(timeoutMs))
            return {};
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

void ModesProbe::GoOn()
{
    m_process.write("\n");
    m_process.waitForBytesWritten();
}

int ModesProbe::WaitForExit(int timeoutMs)
{
    // waitForFinished() is false for a process that has already ended.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return -1;
    // A crash gives -1, the same as a timeout above.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
