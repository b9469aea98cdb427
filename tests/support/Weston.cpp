#include "Weston.h"

#include "Xvfb.h"

#include <QRegularExpression>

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
