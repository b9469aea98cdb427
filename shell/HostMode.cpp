#include "HostMode.h"

#include "HackClock.h"
#include "HostRequest.h"
#include "HostWindow.h"
#include "SettingsLocation.h"
#include "SoundSetting.h"
#include "TerminationSignals.h"
#include "WindowSystem.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int kUsageError = 2;

int Refuse(const QString& message, int exitCode)
{
    std::fprintf(stderr, "pendral: %s\n", message.toLocal8Bit().constData());
    return exitCode;
}

} // namespace

int RunHostMode(int& argc, char** argv, const HostRequest& request)
{
    if (!request.Error.isEmpty())
        return Refuse(request.Error, kUsageError);
    const QString unavailable = X11DisplayUnavailable();
    if (!unavailable.isEmpty())
        return Refuse(QStringLiteral("%1 draws only into an X11 window: %2").arg(request.AskedBy, unavailable),
                      kUsageError);
    // The ids are X11's: on a Wayland desktop the host runs under its X
    // server too, and so must the clock.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pendral"));
    QString error;
    const std::unique_ptr<THostWindow> host = THostWindow::Open(request.Window, &error);
    if (!host) {
        if (request.Window == 0)
            return Refuse(QStringLiteral("%1: the screen's root window: %2").arg(request.AskedBy, error), kUsageError);
        return Refuse(QStringLiteral("%1: \"%2\": %3").arg(request.WindowSource, request.WindowText, error),
                      kUsageError);
    }
    // A Wayland desktop never shows its X server's root window: a clock
    // there would stand over the whole desktop, as a window that nothing
    // but a signal ends.
    if (host->IsRoot() && IsOnXWayland()) {
        return Refuse(QStringLiteral("%1: the root window of a Wayland desktop's X server (XWayland) is never shown")
                          .arg(request.AskedBy),
                      kUsageError);
    }

    // Read, never written: the host's settings, not the user's menu, decide
    // about the tick here, so there is nothing of this run to keep.
    const bool tick = ReadSoundSetting(SettingsLocationFor(QCoreApplication::applicationDirPath()).FileToRead()) && !request.NoSound;
    std::unique_ptr<THackClock> clock;
    try {
        clock = std::make_unique<THackClock>(*host, tick);
    } catch (const std::exception& failure) {
        return Refuse(QString::fromLocal8Bit(failure.what()), 1);
    }
    CatchTerminationSignals();
    CloseOnTerminationSignals(clock.get());
    clock->Start();
    QApplication::exec();
    return 0;
}
