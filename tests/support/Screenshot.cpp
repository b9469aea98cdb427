/*
 * Takes pictures of a test's X server by running a separate grab program on it, and repeats that
 * until a caller's check passes. The grab gets its own environment because the test process may
 * use another Qt platform.
 */
#include "Screenshot.h"

#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

QImage GrabScreen(const XvfbServer& server)
{
    // The folder is deleted on return, after the picture has been loaded into memory.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    QProcess grab;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    grab.setProcessEnvironment(env);
    grab.start(QStringLiteral(PENDRAL_GRAB_BINARY), {file});
    if (!grab.waitForFinished(15000) || grab.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QImage ScreenWhen(const XvfbServer& server, const std::function<bool(const QImage&)>& ready, int timeoutMs)
{
    QImage screen;
    const QDeadlineTimer deadline(timeoutMs);
    // At least one picture is taken, even with a timeout of zero. The result is null if the last
    // grab failed.
    do {
        screen = GrabScreen(server);
        if (!screen.isNull() && ready(screen))
            return screen;
        QThread::msleep(200);
    } while (!deadline.hasExpired());
    return screen;
}
