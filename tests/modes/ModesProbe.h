#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class XvfbServer;

// The modes_probe program on a test's X server under the given Qt platform.
class ModesProbe {
public:
    ModesProbe(const XvfbServer& server, const QString& platform, const QString& command);
    ~ModesProbe();

    // The probe's next output line, trimmed; empty when none came in time.
    QString ReadLine(int timeoutMs = 15000);
    // Lets a probe that waits on its input go on to its next step.
    void GoOn();
    int WaitForExit(int timeoutMs = 15000);

private:
    QProcess m_process;
};
