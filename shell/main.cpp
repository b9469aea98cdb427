#include "CommandLine.h"
#include "ErrorGuard.h"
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pendral"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pendral"));
    QApplication::setWindowIcon(ProgramIcon());

    CatchTerminationSignals();
    try {
        Form1 = new TForm1(args);
    } catch (const std::exception& error) {
        // The window could not even be loaded: say why and end, unless the
        // session asked the program to end meanwhile.
        ShowException(error);
        return TerminationRequested() ? 0 : 1;
    }
    fsobre = new Tfsobre(nullptr);

    // A signal that answered an error box during creation or the first
    // showing ends the run there, still through the shutdown order below:
    // the event loop would not even see the close it asked for.
    if (!TerminationRequested()) {
        CloseOnTerminationSignals(Form1);
        Form1->show();
        if (!TerminationRequested())
            QApplication::exec();
        CloseOnTerminationSignals(nullptr);
    }

    // The forms go in the reverse order of their making: the about box first.
    delete fsobre;
    fsobre = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}
