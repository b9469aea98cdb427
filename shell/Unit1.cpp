#include "Unit1.h"

#include "ClockFrame.h"
#include "CommandLine.h"
#include "DXDraw.h"
#include "DXImageList.h"
#include "ErrorGuard.h"
#include "ImageCatalogue.h"
#include "DXSound.h"
#include "DXWaveList.h"
#include "NextSecond.h"
#include "PlayTick.h"
#include "SoundSetting.h"
#include "TickWave.h"
#include "sobre.h"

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

QString ExeDir;
bool ScreenSaverMode = false;
int LastSecond = 0;
QPoint StartCursorPos;
TForm1* Form1 = nullptr;

TForm1::TForm1(const QStringList& args, QWidget* parent)
    : TDXForm(parent)
    , Clock(LocalTimeOfDay)
    , m_args(args)
{
    setWindowTitle(QStringLiteral("Pendral"));
    CreateComponents();
    CreateMenu();
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    hide();
    Guarded([this] { FormDestroy(); });
    delete m_layer;
}

void TForm1::CreateComponents()
{
    // Single-shot and re-armed after every event for the next change of
    // second: the frame still sees each new second at once, while the process
    // sleeps in between instead of waking every millisecond.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });

    DXDraw1 = new TDXDraw(this);
    DXDraw1->setObjectName(QStringLiteral("DXDraw1"));
    DXDraw1->Guard = [](const std::function<void()>& step) { Guarded(step); };
    setCentralWidget(DXDraw1);

    DXImageList1 = new TDXImageList(this);
    DXImageList1->setObjectName(QStringLiteral("DXImageList1"));
    DXImageList1->DXDraw = DXDraw1;
    LoadImageCatalogue(*DXImageList1);
    m_layer = new TDXDrawLayer(*DXDraw1, *DXImageList1);

    // The sound device opens as the window loads, before FormCreate: a
    // missing device is absorbed there, a device without a context ends the
    // start-up.
    DXSound1 = new TDXSound(this);
    DXSound1->setObjectName(QStringLiteral("DXSound1"));
    DXWaveList1 = new TDXWaveList(this);
    DXWaveList1->setObjectName(QStringLiteral("DXWaveList1"));
    DXWaveList1->SetDXSound(DXSound1);
    LoadTickWave(*DXWaveList1);
    DXSound1->Loaded();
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

    connect(Sobre1, &QAction::triggered, this, [this] { Guarded([this] { Sobre1Click(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { Guarded([this] { Sair1Click(); }); });
    setMenuBar(MainMenu1);
}

void TForm1::FormCreate()
{
    ExeDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(ExeDir);   // a failure leaves the current directory as it was
    // 400 × 400 for the client area below the menu bar.
    resize(400, 400 + MainMenu1->sizeHint().height());
    Som1->setChecked(ReadSoundSetting(ExeDir));
    for (const QString& arg : m_args) {
        if (arg.contains(QStringLiteral("nosound")))
            Som1->setChecked(false);
    }
    StartCursorPos = QCursor::pos();
    ArmTimer1();
}

void TForm1::ArmTimer1()
{
    Timer1->start(MsUntilNextSecond(QTime::currentTime()));
}

void TForm1::Timer1Timer()
{
    // Re-armed first, so the clock keeps running whatever the frame raises.
    ArmTimer1();
    RunClockFrame(Clock(), LastSecond, [this] { PlayTick(); }, *m_layer);
}

void TForm1::PlayTick()
{
    ::PlayTick(Som1->isChecked(), *DXWaveList1);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Tab and Shift+Tab move the focus between controls and stop there.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    TDXForm::keyPressEvent(event);
}

void TForm1::Sobre1Click()
{
    // Modal: its own event loop keeps the timer, and so the clock, running.
    fsobre->exec();
}

void TForm1::Sair1Click()
{
    close();
}

void TForm1::FormDestroy()
{
    // Whatever the run ended with is what the next run begins with.
    WriteSoundSetting(ExeDir, Som1->isChecked());
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!m_centered) {
        m_centered = true;
        CenterOnDesktop();
    }
    TDXForm::showEvent(event);
}

void TForm1::CenterOnDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(desktop.center());
    move(frame.topLeft());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program: the quit request is posted
    // and the handler that asked for the close still runs to its end.
    event->accept();
    QCoreApplication::quit();
}
