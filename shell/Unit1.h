#pragma once

#include "DXForm.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class TDXDraw;
class TDXImageList;
class TDXSound;
class TDXWaveList;
class TClockView;
class TMonitorCover;
class TPointerStart;
struct TimeOfDay;

// State the main window's handlers share for the life of the process.
extern QString ExeDir;
extern bool ScreenSaverMode;
extern int LastSecond;
extern QPoint StartCursorPos;

// The clock's main window: the drawing control filling the client area, the
// pictures, the timer that drives the frame, and the menu.
class TForm1 : public TDXForm {
    Q_OBJECT
public:
    explicit TForm1(const QStringList& args, QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, in the order the window loads them.
    QTimer* Timer1 = nullptr;
    TDXDraw* DXDraw1 = nullptr;
    TDXImageList* DXImageList1 = nullptr;
    TDXSound* DXSound1 = nullptr;
    TDXWaveList* DXWaveList1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Ficheiro1 = nullptr;
    QMenu* Ajuda1 = nullptr;
    QAction* Sair1 = nullptr;
    QAction* Sobre1 = nullptr;
    QMenu* Opes1 = nullptr;
    QAction* Fullscreen1 = nullptr;
    QAction* Som1 = nullptr;

    // Where the frame reads the time of day; tests hand it a fixed time.
    std::function<TimeOfDay()> Clock;

    // The drawing control's size in device pixels once the window is on
    // the screen, as far as its creation knows it: the screen's in full
    // screen, else the client area below the menu. A window manager may
    // still give it another.
    QSize ExpectedDrawSize() const;
    // Start-up work the first frame need not wait for: run once, after that
    // frame is on the screen, or first when the about box is asked for.
    std::function<void()> AfterFirstFrame;

    void Timer1Timer();
    void FormCreate();
    // A key the window was given, as the window system hands it on.
    void KeyDown(QKeyEvent* event);
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void Fullscreen1Click();
    void Sobre1Click();
    void Sair1Click();
    void Som1Click();
    void DXDraw1MouseMove(int X, int Y);
    void FormDestroy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
    void LoadPicturesAndSound();
    bool TakePictures();
    void ArmTimer1();
    void DrawFirstFrame();
    void RunAfterFirstFrame();
    void PlayTick();
    void CenterOnPrimaryMonitor();
    void AttachFullScreenDisplay();
    void DesktopKeyDown(QKeyCombination key);
    void EnterFullScreen();
    void LeaveFullScreen();
    void EnterScreenSaverMode();
    void CoverOtherMonitors();

    QStringList m_args;
    std::unique_ptr<TClockView> m_view;
    std::unique_ptr<TMonitorCover> m_otherMonitors;
    std::unique_ptr<TPointerStart> m_pointerStart;
    bool m_centered = false;
    bool m_picturesTaken = false;
    bool m_firstFrameDrawn = false;
};

extern TForm1* Form1;
