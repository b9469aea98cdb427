#include "Unit1.h"

#include "ClockFrame.h"
#include "ClockView.h"
#include "CommandLine.h"
#include "DesktopBitCount.h"
#include "DXDraw.h"
#include "DXImageList.h"
#include "DXSound.h"
#include "DXWaveList.h"
#include "ErrorGuard.h"
#include "FirstExposure.h"
#include "FullScreenDisplay.h"
#include "ImageCatalogue.h"
#include "LostDisplay.h"
#include "MonitorCover.h"
#include "PlayTick.h"
#include "PointerStart.h"
#include "ScreenSaverFlag.h"
#include "SettingsLocation.h"
#include "sobre.h"
#include "SoundSetting.h"
#include "TickWave.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <utility>

QString ExeDir;
bool ScreenSaverMode = false;
int LastSecond = NoSecondYet;
QPoint StartCursorPos;
TForm1* Form1 = nullptr;

namespace {

// Chosen once at creation, so the write at exit goes to the file the run
// began with.
SettingsLocation Settings;

// Whatever the run ended with is what the next run begins with. With no
// place to keep it, one line says so: a box at every exit would change
// nothing.
void StoreSoundSetting(bool on)
{
    if (Settings.File.isEmpty()) {
        std::fputs("pendral: the sound setting is not stored: there is no home folder to keep it in\n", stderr);
        return;
    }
    WriteSoundSetting(Settings.File, on);
}

} // namespace

TForm1::TForm1(const QStringList& args, QWidget* parent)
    : TDXForm(parent)
    , Clock(LocalTimeOfDay)
    , m_args(args)
{
    setWindowTitle(QStringLiteral("Pendral"));
    qApp->installEventFilter(this);
    CreateComponents();
    CreateMenu();
    LoadPicturesAndSound();
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    hide();
    Guarded([this] { FormDestroy(); });
    // The display goes back while the window is still whole.
    DXDraw1->Finalize();
}

void TForm1::CreateComponents()
{
    m_view = std::make_unique<TClockView>(this);
    Timer1 = &m_view->Timer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });

    DXDraw1 = &m_view->Draw();
    DXDraw1->setObjectName(QStringLiteral("DXDraw1"));
    DXDraw1->Guard = [](const std::function<void()>& step) { Guarded(step); };
    DXDraw1->OnMouseMove = [this](int X, int Y) { Guarded([=, this] { DXDraw1MouseMove(X, Y); }); };
    AttachFullScreenDisplay();
    setCentralWidget(DXDraw1);

    DXImageList1 = &m_view->Images();
    DXImageList1->setObjectName(QStringLiteral("DXImageList1"));

    DXSound1 = new TDXSound(this);
    DXSound1->setObjectName(QStringLiteral("DXSound1"));
    DXWaveList1 = new TDXWaveList(this);
    DXWaveList1->setObjectName(QStringLiteral("DXWaveList1"));
    DXWaveList1->SetDXSound(DXSound1);
}

// Last of the window's loading, still before FormCreate: the sound device
// has been opening on a thread since the program started. An unreadable
// picture is reported here, from its header; the decoded pictures are taken
// by the first frame (TakePictures).
void TForm1::LoadPicturesAndSound()
{
    CheckImageCatalogue();
    // The window's clock is ready to draw only once the pictures decoded
    // after the show are taken, which happens at the first frame the control
    // can draw. A frame asks after its tick, so the first tick keeps to its
    // second even while the decode is still running.
    m_view->ReadyToDraw = [this] { return TakePictures(); };
    // The first frame comes as soon as the control has started and the
    // pictures are read, wherever in the second that is. Queued: a start
    // during the first showing (or a switch to full screen in creation)
    // would otherwise hold the window's mapping back until the read ends.
    connect(DXDraw1, &TDXDraw::Started, this,
            [this] { QTimer::singleShot(0, this, [this] { Guarded([this] { DrawFirstFrame(); }); }); });
    // A missing sound device is absorbed here, a device without a context
    // ends the start-up.
    LoadTickWave(*DXWaveList1);
    DXSound1->Loaded();
}

// Taken once; the list holds them from then on. A picture that passed the
// check and still cannot be decoded ends the run, as a window that could not
// load would.
bool TForm1::TakePictures()
{
    if (!m_picturesTaken) {
        m_picturesTaken = true;
        try {
            LoadImageCatalogue(*DXImageList1);
        } catch (const std::exception& error) {
            DXImageList1->Items.Clear();
            ShowException(error);
            close();
            // A run that could not show the clock ends as a failure.
            QCoreApplication::exit(1);
        }
    }
    return DXImageList1->Items.Count() > 0;
}

void TForm1::CreateMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar belongs to the window on every desktop, so the client
    // area below it stays the window's own.
    MainMenu1->setNativeMenuBar(false);

    Ficheiro1 = MainMenu1->addMenu(QStringLiteral("Ficheiro"));
    Ficheiro1->setObjectName(QStringLiteral("Ficheiro1"));
    Sair1 = Ficheiro1->addAction(QStringLiteral("Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));

    Opes1 = MainMenu1->addMenu(QStringLiteral("Opções"));
    Opes1->setObjectName(QStringLiteral("Opes1"));
    Fullscreen1 = Opes1->addAction(QStringLiteral("Fullscreen"));
    Fullscreen1->setObjectName(QStringLiteral("Fullscreen1"));
    Som1 = Opes1->addAction(QStringLiteral("Som"));
    Som1->setObjectName(QStringLiteral("Som1"));
    Som1->setCheckable(true);
    Som1->setChecked(true);

    Ajuda1 = MainMenu1->addMenu(QStringLiteral("Ajuda"));
    Ajuda1->setObjectName(QStringLiteral("Ajuda1"));
    Sobre1 = Ajuda1->addAction(QStringLiteral("Sobre"));
    Sobre1->setObjectName(QStringLiteral("Sobre1"));

    connect(Fullscreen1, &QAction::triggered, this, [this] { Guarded([this] { Fullscreen1Click(); }); });
    connect(Sobre1, &QAction::triggered, this, [this] { Guarded([this] { Sobre1Click(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { Guarded([this] { Sair1Click(); }); });
    // Only the user's click: the read at creation and "nosound" change the
    // tick without a write.
    connect(Som1, &QAction::triggered, this, [this] { Guarded([this] { Som1Click(); }); });
    setMenuBar(MainMenu1);
}

void TForm1::FormCreate()
{
    ExeDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(ExeDir);   // a failure leaves the current directory as it was
    Settings = SettingsLocationFor(ExeDir);
    // 400 × 400 for the client area below the menu bar.
    resize(400, 400 + MainMenu1->sizeHint().height());
    // Centred already now, so that a start straight into full screen keeps a
    // centred window to come back to, and covers the primary monitor.
    CenterOnPrimaryMonitor();
    Som1->setChecked(ReadSoundSetting(Settings.FileToRead()));
    // From here on the setting is this run's to store, even when the display
    // goes away under it.
    KeepOnLostDisplay([this] {
        StoreSoundSetting(Som1->isChecked());
        if (ScreenSaverMode)
            ClearScreenSaverFlagAfterLostConnection();
    });
    if (FirstArgumentHas(m_args, QStringLiteral("/S")))
        EnterScreenSaverMode();
    for (const QString& arg : m_args) {
        if (arg.contains(QStringLiteral("nosound")))
            Som1->setChecked(false);
        if (arg.contains(QStringLiteral("fullscreen")))
            Fullscreen1Click();
    }
    StartCursorPos = QCursor::pos();
    // A clock that starts silent holds nothing on a sound server.
    DXSound1->SetSilent(!Som1->isChecked());
    if (ScreenSaverMode)
        m_pointerStart = std::make_unique<TPointerStart>();
    ArmTimer1();
}

void TForm1::ArmTimer1()
{
    m_view->ArmTimer();
}

void TForm1::Timer1Timer()
{
    // Re-armed first, so the clock keeps running whatever the frame raises.
    ArmTimer1();
    const TimeOfDay now = Clock();
    RunClockFrame(now, LastSecond, [this] { PlayTick(); }, m_view->Layer());
    if (m_otherMonitors)
        m_otherMonitors->RunFrames(now);
}

// Without the tick and without LastSecond: the second it falls in began
// before the clock was on the screen, so it has no change of second to tick
// on, and the next change of second draws and ticks as a new second does.
// Once only: a frame of the timer that came first leaves it nothing to
// change.
void TForm1::DrawFirstFrame()
{
    if (m_firstFrameDrawn)
        return;
    m_firstFrameDrawn = true;
    DrawClockFrame(Clock(), m_view->Layer());
    // On the screen now if the window is exposed already, else once its
    // first exposure has painted it; the work is queued behind that paint.
    WhenFirstExposed(this, [this] {
        QTimer::singleShot(0, this, [this] { Guarded([this] { RunAfterFirstFrame(); }); });
    });
}

void TForm1::RunAfterFirstFrame()
{
    if (const std::function<void()> work = std::exchange(AfterFirstFrame, nullptr))
        work();
}

void TForm1::PlayTick()
{
    ::PlayTick(Som1->isChecked(), *DXWaveList1);
}

// Every key the window system gives the window reaches the key handler
// first, whichever control has the keyboard: a menu bar left holding it
// after its menu was closed with Escape, hidden in full screen, would
// otherwise take the Escape that leaves full screen. The key then goes on
// to that control as usual.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == static_cast<QObject*>(windowHandle()))
        KeyDown(static_cast<QKeyEvent*>(event));
    return TDXForm::eventFilter(watched, event);
}

void TForm1::KeyDown(QKeyEvent* event)
{
    // Tab and Shift+Tab move the focus between controls and stop there.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return;
    Guarded([this, event] { FormKeyDown(event->key(), event->modifiers()); });
    if (!event->isAutoRepeat())
        Guarded([this, event] { DesktopKeyDown(event->keyCombination()); });
}

void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers /*shift*/)
{
    if (ScreenSaverMode)
        close();
    if (key != Qt::Key_Escape || !DXDraw1->Options.Contains(TDXDrawOption::doFullScreen))
        return;
    LeaveFullScreen();
}

// The keys desktop programs answer besides, none of them on the menu: F11
// switches full screen on and off, Ctrl+Q closes the clock, and F10 opens
// the first menu for the keyboard, as on Windows and in GTK programs (in
// the window only: full screen has no menu bar). The screen-saver run has
// closed at the key already.
void TForm1::DesktopKeyDown(QKeyCombination key)
{
    if (ScreenSaverMode)
        return;
    if (key == QKeyCombination(Qt::Key_F10)) {
        if (!MainMenu1->isHidden())
            MainMenu1->setActiveAction(Ficheiro1->menuAction());
    } else if (key == QKeyCombination(Qt::Key_F11)) {
        if (DXDraw1->Options.Contains(TDXDrawOption::doFullScreen))
            LeaveFullScreen();
        else
            Fullscreen1Click();
    } else if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        Sair1Click();
    }
}

void TForm1::LeaveFullScreen()
{
    // Not the mirror image of the way in: the menu comes back after the
    // options change.
    DXDraw1->Finalize();
    RestoreWindow();
    DXDraw1->unsetCursor();
    DXDraw1->Options = DXDraw1->Options - TDXDrawOption::doFullScreen;
    MainMenu1->show();
    DXDraw1->Initialize();
}

void TForm1::Fullscreen1Click()
{
    if (DXDraw1->Options.Contains(TDXDrawOption::doFullScreen))
        return;
    // A switch that cannot be made is reported over the window as it was,
    // with border, menu, pointer and a running clock, never a borderless
    // blank that no key brings back; creation goes on after it.
    try {
        EnterFullScreen();
    } catch (const std::exception& error) {
        Guarded([this] { LeaveFullScreen(); });
        ShowException(error);
    }
}

void TForm1::EnterFullScreen()
{
    DXDraw1->Finalize();
    StoreWindow();
    DXDraw1->setCursor(Qt::BlankCursor);
    // The border goes with the full-screen request, when the display
    // starts, and comes back with its withdrawal: a window manager then
    // sees one change of the window, which it knows how to undo.
    MainMenu1->hide();
    const QSize screen = this->screen()->size();
    DXDraw1->Display.SetWidth(screen.width());
    DXDraw1->Display.SetHeight(screen.height());
    DXDraw1->Display.SetBitCount(DesktopBitCount());
    DXDraw1->Options = DXDraw1->Options + TDXDrawOption::doFullScreen;
    DXDraw1->Initialize();
}

void TForm1::DXDraw1MouseMove(int X, int Y)
{
    if (!ScreenSaverMode)
        return;
    // Both in screen coordinates: the control starts at the screen's corner
    // only on a monitor that stands there.
    const QPoint at = DXDraw1->mapToGlobal(QPoint(X, Y));
    if (const std::optional<QPoint> start = m_pointerStart ? m_pointerStart->TakeAsStart(at) : std::nullopt) {
        StartCursorPos = *start;
        return;
    }
    if (std::abs(at.x() - StartCursorPos.x()) > 5)
        close();
    else if (std::abs(at.y() - StartCursorPos.y()) > 5)
        close();
}

void TForm1::EnterScreenSaverMode()
{
    ScreenSaverMode = true;
    // Hours on the same pixels would wear the dial into the screen.
    m_view->Orbits = true;
    SetScreenSaverRunning(true, this);
    Fullscreen1Click();
    CoverOtherMonitors();
}

// The other monitors' clocks end the run as this window does: their keys go
// through this window's key handler, and their pointer moves through its
// control's move handler.
void TForm1::CoverOtherMonitors()
{
    m_otherMonitors = std::make_unique<TMonitorCover>(this);
    m_otherMonitors->OnKey = [this](QKeyEvent* event) { KeyDown(event); };
    m_otherMonitors->OnMouseMove = [this](QPoint global) {
        const QPoint at = DXDraw1->mapFromGlobal(global);
        Guarded([=, this] { DXDraw1MouseMove(at.x(), at.y()); });
    };
}

void TForm1::AttachFullScreenDisplay()
{
    DXDraw1->OpenFullScreenDisplay = [this](TDXDraw& draw) {
        const std::optional<TDisplayMode> mode = TakeScreenForFullScreen(this, draw.Display);
        if (!mode) {
            throw EDXDrawError(DisplayModeCannotBeChanged(draw.Display.Width(), draw.Display.Height(),
                                                          draw.Display.BitCount()));
        }
        return mode->BitCount;
    };
    DXDraw1->CloseFullScreenDisplay = [this](TDXDraw&) { GiveScreenBack(this); };
}

void TForm1::Sobre1Click()
{
    RunAfterFirstFrame();
    // Modal: its own event loop keeps the timer, and so the clock, running.
    fsobre->exec();
}

void TForm1::Sair1Click()
{
    close();
}

// The setting is stored the moment the user changes it, as well as at the
// end: a session that ends without the program's end running (a lost
// Wayland compositor, a kill, a crash, the power) keeps it all the same.
void TForm1::Som1Click()
{
    StoreSoundSetting(Som1->isChecked());
}

void TForm1::FormDestroy()
{
    ForgetLostDisplay();
    if (ScreenSaverMode)
        SetScreenSaverRunning(false, this);
    StoreSoundSetting(Som1->isChecked());
}

void TForm1::showEvent(QShowEvent* event)
{
    // Centred again now that the window's frame is known, which creation
    // could only guess.
    if (!m_centered) {
        m_centered = true;
        if (!DXDraw1->Options.Contains(TDXDrawOption::doFullScreen))
            CenterOnPrimaryMonitor();
    }
    TDXForm::showEvent(event);
    // The screen saver must see the first key; the full-screen clock has no
    // other window to hand the keyboard to.
    if (ScreenSaverMode || DXDraw1->Options.Contains(TDXDrawOption::doFullScreen))
        activateWindow();
}

QSize TForm1::ExpectedDrawSize() const
{
    const QScreen* display = screen();
    const QSize area = DXDraw1->Options.Contains(TDXDrawOption::doFullScreen) && display
                           ? display->size()
                           : size() - QSize(0, MainMenu1->sizeHint().height());
    return area * devicePixelRatio();
}

// The primary monitor, not the whole desktop: on a desk of several monitors
// the desktop's centre lies on the seam between two of them.
void TForm1::CenterOnPrimaryMonitor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program: the quit request is posted
    // and the handler that asked for the close still runs to its end.
    event->accept();
    QCoreApplication::quit();
}
