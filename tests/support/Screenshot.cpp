#include "Screenshot.h"

#include "Xvfb.h"

#include <QProcess>
#include <QTemporaryDir>

QImage GrabScreen(const XvfbServer& server)
{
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
