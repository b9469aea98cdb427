/*
 * Runs command-line X tools as child processes and turns their text output into a Placement.
 * PlacementOf starts xwininfo and xprop one after the other through ToolOutput, so the two fields
 * are read at slightly different moments. A tool that gives no output does not raise an error: it
 * shows up as a geometry of -1 values or an empty state list.
 */
#include "WindowPlacement.h"

#include <QProcess>

// A window at 10,20 with two states prints as "10,20 300x200 [A B]".
void PrintTo(const Placement& placement, std::ostream* out)
{
    const QRect& g = placement.geometry;
    *out << g.x() << ',' << g.y() << ' ' << g.width() << 'x' << g.height() << " ["
         << placement.state.join(u' ').toStdString() << ']';
}

QString ToolOutput(const QProcessEnvironment& display, const QString& program, const QStringList& args,
                    int timeoutMs)
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Merged last, so a variable set in both places takes display's value.
    env.insert(display);
    client.setProcessEnvironment(env);
    client.start(program, args);
    // Also false when the program could not be started, so that case gives an empty string too.
    if (!client.waitForFinished(timeoutMs)) {
        client.kill();
        client.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(client.readAllStandardOutput()).trimmed();
}

namespace {

// "  Absolute upper-left X:  441": the window's own area on the screen,
// without the frame the manager put round it.
QRect AbsoluteGeometry(const QProcessEnvironment& display, const QString& window)
{
    // A value whose line is not found stays -1.
    int values[4] = {-1, -1, -1, -1};
    const char* keys[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QString& line : ToolOutput(display, "xwininfo", {"-id", window}).split(u'\n')) {
        for (int i = 0; i < 4; ++i) {
            if (line.trimmed().startsWith(QLatin1String(keys[i])))
                values[i] = line.section(u':', 1).trimmed().toInt();
        }
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

// "_NET_WM_STATE(ATOM) = _NET_WM_STATE_MAXIMIZED_VERT, ..." or, with no
// state, "_NET_WM_STATE(ATOM) =" or "_NET_WM_STATE:  not found.".
QStringList NetWmState(const QProcessEnvironment& display, const QString& window)
{
    const QString answer = ToolOutput(display, "xprop", {"-id", window, "_NET_WM_STATE"});
    QStringList state;
    // Without '=' the property is not set and the list stays empty. Nothing after '=' gives no
    // atoms either, because empty parts are skipped.
    if (answer.contains(u'='))
        for (const QString& atom : answer.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
            if (atom.trimmed() != QLatin1String("_NET_WM_STATE_FOCUSED"))
                state += atom.trimmed();
    // List comparison depends on order, so sorting lets Placement's == ignore the order in which
    // xprop names the atoms.
    state.sort();
    return state;
}

} // namespace

Placement PlacementOf(const QProcessEnvironment& display, const QString& window)
{
    return Placement{AbsoluteGeometry(display, window), NetWmState(display, window)};
}
