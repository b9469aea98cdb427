#include "Weston.h"

#include "Screenshot.h"
#include "WindowManager.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

namespace {

// Each further output's window to its place in weston's layout, so that the
// Xvfb shows the outputs side by side as weston lays them out. The windows
// are named "Weston Compositor - screenN" in _NET_WM_NAME alone.
void LayOutOutputWindows(const XvfbServer& xvfb, QSize output)
{
    const QRegularExpression numbered(QStringLiteral("screen([0-9]+)\"$"));
    for (const QString& window : XdoTool(xvfb, {"search", "--classname", "weston"}).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch number =
            numbered.match(XClientOutput(xvfb, QStringLiteral("xprop"), {"-id", window, "_NET_WM_NAME"}));
        if (number.hasMatch()) {
            const int x = number.captured(1).toInt() * output.width();
            XdoTool(xvfb, {QStringLiteral("windowmove"), window, QString::number(x), QStringLiteral("0")});
        }
    }
}

// Whether the outputs show something other than black: weston keeps them
// black until its shell's client is ready, then fades the desktop in.
bool ShowsADesktop(const QImage& outputs)
{
    for (int y = 0; y < outputs.height(); y += 8) {
        const QRgb* row = reinterpret_cast<const QRgb*>(outputs.constScanLine(y));
        for (int x = 0; x < outputs.width(); x += 8) {
            if ((row[x] & 0xffffff) != 0)
                return true;
        }
    }
    return false;
}

// Waits for weston's start-up fade to end: the outputs show the desktop, the
// same in three screenshots in a row. A picture taken inside the fade would
// show everything dimmed, a clock's brass no longer gold.
bool WaitForTheDesktop(const XvfbServer& xvfb, QSize output, int outputs)
{
    const QRect area(0, 0, output.width() * outputs, output.height());
    QImage last;
    int same = 0;
    for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(100)) {
        const QImage now = GrabScreen(xvfb).copy(area);
        same = !now.isNull() && now == last && ShowsADesktop(now) ? same + 1 : 0;
        if (same == 2)
            return true;
        last = now;
    }
    return false;
}

} // namespace

WestonServer::WestonServer(const XvfbServer& xvfb, QSize output, int outputs)
    : m_xvfb(xvfb)
    , m_output(output)
{
    if (!xvfb.IsRunning())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb.Display());
    // "xserver listening on display :3", once XWayland's sockets are set up.
    Start(QStringLiteral("weston"),
          {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--socket=") + Socket(),
           QStringLiteral("--use-pixman"), QStringLiteral("--xwayland"), QStringLiteral("--no-config"),
           QStringLiteral("--idle-time=0"), QStringLiteral("--width=%1").arg(output.width()),
           QStringLiteral("--height=%1").arg(output.height()), QStringLiteral("--output-count=%1").arg(outputs)},
          env, QRegularExpression(QStringLiteral("xserver listening on display (:[0-9]+)")));
    if (IsRunning() && outputs > 1)
        LayOutOutputWindows(xvfb, output);
    if (IsRunning() && !WaitForTheDesktop(xvfb, output, outputs))
        FailToStart(QStringLiteral("weston's desktop did not settle on its outputs"));
}

WestonServer::~WestonServer()
{
    Stop(Process().processId());
}

void WestonServer::PlacePointer(QPoint onOutput) const
{
    const QSize outside = m_xvfb.Size() - QSize(1, 1);
    XdoTool(m_xvfb, {QStringLiteral("mousemove"), QString::number(outside.width()), QString::number(outside.height())});
    MovePointer(onOutput);
}

void WestonServer::MovePointer(QPoint onOutput) const
{
    XdoTool(m_xvfb, {QStringLiteral("mousemove"), QString::number(onOutput.x()), QString::number(onOutput.y())});
}
