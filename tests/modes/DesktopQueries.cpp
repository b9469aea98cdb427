/*
 * Asks xprop and xdotool about windows on a test X server and turns their printed answers into
 * values.
 */
#include "DesktopQueries.h"

#include "Xvfb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

// An absent property is a normal answer and gives nullopt quietly. A tool that fails or prints
// something unexpected also gives nullopt but records a test failure, so the two cases can be told
// apart.
std::optional<unsigned long> ScreenSaverWindowOnRoot(const XvfbServer& server)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_MIT_SCREEN_SAVER_ID")});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) {
        ADD_FAILURE() << "xprop could not read the root window";
        return std::nullopt;
    }
    // "_MIT_SCREEN_SAVER_ID(WINDOW): window id # 0x400003"; without the
    // property "...:  not found.", or "...:  no such atom on any window."
    // while no client on the server has ever named it.
    const QString answer = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    if (answer.endsWith(QStringLiteral("not found.")) || answer.endsWith(QStringLiteral("no such atom on any window.")))
        return std::nullopt;
    bool isNumber = false;
    // The text after the last '#' is the id; base 0 accepts the 0x prefix, so "0x400003" gives
    // 4194307. Without a '#', section returns the whole answer, which does not parse as a number.
    const unsigned long window = answer.section(QLatin1Char('#'), -1).trimmed().toULong(&isNumber, 0);
    if (!answer.contains(QStringLiteral("(WINDOW)")) || !isNumber) {
        ADD_FAILURE() << "unexpected xprop answer: " << answer.toStdString();
        return std::nullopt;
    }
    return window;
}

QRect WindowGeometry(const XvfbServer& server, const QString& window)
{
    // A value that xdotool does not report stays -1, so an empty answer gives an invalid
    // rectangle.
    int x = -1, y = -1, width = -1, height = -1;
    const QString shell = XdoTool(server, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        // "X=30" splits into key "X" and value 30. Other keys in the output match no branch and
        // are ignored.
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (key == QLatin1String("X"))
            x = value;
        else if (key == QLatin1String("Y"))
            y = value;
        else if (key == QLatin1String("WIDTH"))
            width = value;
        else if (key == QLatin1String("HEIGHT"))
            height = value;
    }
    return QRect(x, y, width, height);
}

