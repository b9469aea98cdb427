#include "CommandLine.h"
#include "EarlyDevice.h"
#include "ErrorGuard.h"
#include "HostMode.h"
#include "HostRequest.h"
#include "ImageCatalogue.h"
#include "SessionBus.h"
#include "TerminationSignals.h"
#include "ToolkitMessages.h"
#include "Unit1.h"
#include "filever.h"
#include "sobre.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// MAINICON's sizes (its deepest picture of each), then the desktop's
// pictures of the sizes it lacks: every size once, as the window manager
// is handed each picture the icon holds.
QIcon ProgramIcon()
{
    QIcon icon(QStringLiteral(":/assets/MAINICON.ico"));
    const QList<QSize> held = icon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        if (!held.contains(QSize(size, size)))
            icon.addFile(QStringLiteral(":/assets/icons/hicolor/%1x%1/apps/pendral.png").arg(size));
    }
    return icon;
}

// The exit code: a text that did not reach its reader is a failure.
int Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), stream) == std::size_t(bytes.size());
    return written && std::fflush(stream) == 0 ? 0 : 1;
}

// Answered before the application object exists: no display is needed and
// no file is touched.
int AnswerInfoRequest(InfoRequest request)
{
    if (request == InfoRequest::Help)
        return Print(stdout, UsageText());
    const QString version = GetFileVersionLong();
    if (version.isEmpty()) {
        Print(stderr, QStringLiteral("pendral: the program file's version record cannot be read\n"));
        return 1;
    }
    return Print(stdout, QStringLiteral("pendral %1\n").arg(version));
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = ProgramArguments(argc, argv);
    if (const InfoRequest request = InfoRequestIn(args); request != InfoRequest::None)
        return AnswerInfoRequest(request);
    if (EndsAtOnce(args))
        return 0;

    InstallToolkitMessageHandler();
    KeepOffMissingSessionBus();
    const HostRequest host = ReadHostRequest(args, qgetenv("XSCREENSAVER_WINDOW"));
    if (host.IsHack)
        return RunHostMode(argc, argv, host);

    // The sound device opens, and the pictures are decoded, while the
    // toolkit starts and the window loads.
    StartOpeningSoundDevice();
    StartReadingImageCatalogue();
    QApplication app(argc, argv);
    const struct ReadEnds {
        ~ReadEnds() { EndReadingImageCatalogue(); }
    } readEnds;
    QApplication::setApplicationName(QStringLiteral("pendral"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pendral"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Pendral"));
    // The menu bar belongs to the window on every desktop: the toolkit need
    // not first ask the session bus (starting one where none runs) whether
    // a global menu could take it.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    const QScreen* primary = QGuiApplication::primaryScreen();
    PrepareImageCatalogue(primary ? primary->depth() : 32);

    CatchTerminationSignals();
    try {
        Form1 = new TForm1(args);
    } catch (const std::exception& error) {
        // The window could not even be loaded: say why and end, unless the
        // session asked the program to end meanwhile.
        ShowException(error);
        return TerminationRequested() ? 0 : 1;
    }

    // A signal that answered an error box during creation or the first
    // showing ends the run there, still through the shutdown order below:
    // the event loop would not even see the close it asked for.
    int exitCode = 0;
    if (!TerminationRequested()) {
        CloseOnTerminationSignals(Form1);
        // The first frame comes as soon as the window's control has started
        // and the pictures are on their surfaces, the dial scaled to the
        // control's size: that is done while the window goes on the screen,
        // so the first frame draws only the hands.
        PrepareImageCatalogueDial(Form1->ExpectedDrawSize());
        Form1->show();
        // The hidden about box (its labels wake the toolkit's accessibility
        // bridge, which first looks for the session bus), then the icon's
        // eight pictures, handed to the window manager in every size, wait
        // for the first frame: the dial comes to the screen sooner.
        Form1->AfterFirstFrame = [] {
            fsobre = new Tfsobre(nullptr);
            QApplication::setWindowIcon(ProgramIcon());
        };
        if (!TerminationRequested())
            exitCode = QApplication::exec();
        CloseOnTerminationSignals(nullptr);
    }

    // The forms go in the reverse order of their making: the about box first.
    delete fsobre;
    fsobre = nullptr;
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}
