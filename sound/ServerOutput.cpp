#include "ServerOutput.h"

#include "ServerTick.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace {

// What the end of the program gives the server to confirm the removals.
constexpr int kEndWithinMs = 150;

} // namespace

ServerOutput::ServerOutput(SoundServer server, bool silent) : m_server(server), m_silent(silent)
{
    m_runName = QByteArrayLiteral("pendral-tick-") + QByteArray::number(static_cast<qint64>(getpid())) + '-' +
                QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ServerOutput::EndOfProgram);
}

ServerOutput::~ServerOutput()
{
    for (ServerTick* tick : m_ticks)
        tick->Orphan();
}

void ServerOutput::Hold(const TWave& wave, std::unique_ptr<HeldWave>& held)
{
    const QByteArray name = m_runName + '-' + QByteArray::number(++m_held);
    auto tick = std::make_unique<ServerTick>(m_server, wave, name, m_silent, this);
    if (!tick->Accepted())
        RaiseBufferError("made");
    m_ticks.push_back(tick.get());
    held = std::move(tick);
}

void ServerOutput::SetSilent(bool silent)
{
    m_silent = silent;
    for (ServerTick* tick : m_ticks)
        tick->SetSilent(silent);
}

void ServerOutput::Forget(ServerTick* tick)
{
    std::erase(m_ticks, tick);
}

// After the event loop has ended, before the window and its sound go: the
// last moment the GLib loop still runs the connections' requests.
void ServerOutput::EndOfProgram()
{
    SetSilent(true);
    const auto settled = [this] {
        return std::all_of(m_ticks.begin(), m_ticks.end(), [](const ServerTick* tick) { return tick->Settled(); });
    };
    // Wakes the wait at the deadline, whatever the server does; no earlier,
    // or the wait would sleep on until the next event of the program.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(kEndWithinMs);
    while (!settled() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (ServerTick* tick : m_ticks)
        tick->Abandon();
}
