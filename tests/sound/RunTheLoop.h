#pragma once

#include <QCoreApplication>
#include <QTimer>

// Runs this thread's event loop for ms, as the program's runs between two
// seconds, asleep while no event comes.
inline void RunTheLoopFor(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    while (wake.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
