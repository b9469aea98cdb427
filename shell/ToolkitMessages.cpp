#include "ToolkitMessages.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

// Why the display could not be opened, as the toolkit said it while no
// platform was up yet ("could not connect to display :5", "Failed to create
// wl_display"): its first warning, else its first note. Written on the main
// thread only, while the application object starts.
struct PlatformNotes {
    QString firstWarning;
    QString firstNote;
};

PlatformNotes& Notes()
{
    static PlatformNotes notes;
    return notes;
}

QString FatalLine(const QString& message)
{
    if (!QGuiApplication::platformName().isEmpty())
        return message.section(QLatin1Char('\n'), 0, 0).trimmed();
    QString reason = !Notes().firstWarning.isEmpty() ? Notes().firstWarning : Notes().firstNote;
    if (reason.isEmpty())
        reason = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        reason += QStringLiteral(" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return QStringLiteral("cannot open the display: ") + reason;
}

void HandleMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        if (QGuiApplication::platformName().isEmpty()) {
            PlatformNotes& notes = Notes();
            if (notes.firstNote.isEmpty())
                notes.firstNote = message.trimmed();
            if (notes.firstWarning.isEmpty() && (type == QtWarningMsg || type == QtCriticalMsg))
                notes.firstWarning = message.trimmed();
        }
        return;
    }
    const QByteArray line = (QStringLiteral("pendral: ") + FatalLine(message) + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    // Before the toolkit aborts: nothing was made that needs putting away.
    std::_Exit(1);
}

} // namespace

void InstallToolkitMessageHandler()
{
    qInstallMessageHandler(HandleMessage);
}
