/*
 * Gives each main-window test a fresh process state and captures the window's visible mode as one
 * comparable value. SetUp and TearDown make the same two resets, unit globals and settings file.
 * LookOf reads the form as it stands at that moment, so replies still under way are missed unless
 * Settle runs first.
 */
#include "MainWindowFixture.h"

#include "ClockFrame.h"
#include "DXDraw.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace {

QString SettingsFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pendral.ini");
}

void ResetUnitState()
{
    ScreenSaverMode = false;
    LastSecond = NoSecondYet;
    StartCursorPos = QPoint();
}

} // namespace

void MainWindowFixture::SetUp()
{
    ResetUnitState();
    // A missing file only makes remove return false, which is ignored.
    QFile::remove(SettingsFile());
}

void MainWindowFixture::TearDown()
{
    ResetUnitState();
    QFile::remove(SettingsFile());
}

WindowLook LookOf(const TForm1& form)
{
    WindowLook look;
    look.geometry = form.geometry();
    look.menuVisible = form.MainMenu1->isVisible();
    look.frameless = form.windowFlags().testFlag(Qt::FramelessWindowHint);
    look.pointerHidden = form.DXDraw1->cursor().shape() == Qt::BlankCursor;
    look.fullScreenOption = form.DXDraw1->Options.Contains(TDXDrawOption::doFullScreen);
    look.displayStarted = form.DXDraw1->Initialized();
    return look;
}

void PrintTo(const WindowLook& look, std::ostream* out)
{
    const QRect& g = look.geometry;
    *out << "{geometry " << g.x() << ',' << g.y() << ' ' << g.width() << 'x' << g.height()
         << (look.menuVisible ? ", menu" : ", no menu") << (look.frameless ? ", frameless" : ", border")
         << (look.pointerHidden ? ", no pointer" : ", pointer")
         << (look.fullScreenOption ? ", doFullScreen" : "") << (look.displayStarted ? ", started" : ", stopped")
         << '}';
}

void Settle()
{
    // qWait keeps processing events while it waits; a plain sleep would leave them queued.
    QTest::qWait(100);
}

std::string KeyName(Qt::Key key)
{
    // The caller owns this new[] array. On null the key's number stands in, 65 for Qt::Key_A.
    const std::unique_ptr<char[]> name(QTest::toString(key));
    return name ? std::string(name.get()) : std::to_string(int(key));
}
