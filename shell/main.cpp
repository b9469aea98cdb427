#include "CommandLine.h"
#include "ErrorGuard.h"
#include "HostMode.h"
#include "HostRequest.h"
#include "TerminationSignals.h"
#include "Unit1.h"
#include "sobre.h"

#include <QApplication>
#include <QIcon>

namespace {

// The clock reports nothing on the console, the toolkit's own notes
// included: a screen saver's output ends up in session logs.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

QIcon ProgramIcon()
{
    QIcon icon(QStringLiteral(":/assets/MAINICON.ico"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/icons/hicolor/%1x%1/apps/pendral.png").arg(size));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = ProgramArguments(argc, argv);
    if (EndsAtOnce(args))
        return 0;

    qInstallMessageHandler(DropMessage);
    const HostRequest host = ReadHostRequest(args, qgetenv("XSCREENSAVER_WINDOW"));
    if (host.IsHack)
        return RunHostMode(argc, argv, host);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pendral"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pendral"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Pendral"));
    QApplication::setWindowIcon(ProgramIcon());

    try {
        Form1 = new TForm1(args);
    } catch (const std::exception& error) {
        // The window could not even be loaded: say why and end.
        ShowException(error);
        return 1;
    }
    fsobre = new Tfsobre(nullptr);
    CloseOnTerminationSignals(Form1);

    Form1->show();
    QApplication::exec();

    // The forms go in the reverse order of their making: the about box first.
    delete fsobre;
    fsobre = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}
