/*
 * Turns the argument list and the environment value into a HostRequest in two steps: the loop only
 * notes which switches occur, and the window is settled after it, so the order of different
 * switches does not decide between them. An id passes through TakeWindow to ParseWindowId, whose 0
 * becomes the request's Error.
 */
#include "HostRequest.h"

namespace {

const QString kEnvironmentWindow = QStringLiteral("XSCREENSAVER_WINDOW");

bool IsRootSwitch(const QString& arg)
{
    return arg == QLatin1String("--root") || arg == QLatin1String("-root");
}

bool IsWindowIdSwitch(const QString& arg)
{
    return arg == QLatin1String("--window-id") || arg == QLatin1String("-window-id");
}

// Tested by hand because toULongLong also accepts spaces around the number. Empty text fails, so a
// bare "0x" is no id.
bool AllDigits(QStringView text, int base)
{
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexLetter))
            return false;
    }
    return !text.isEmpty();
}

void TakeWindow(HostRequest& request, const QString& text, const QString& source)
{
    request.WindowText = text;
    request.WindowSource = source;
    request.Window = ParseWindowId(text);
    // Window is 0 for the root window as well, so only Error tells a bad id from a request for the
    // root.
    if (request.Window == 0)
        request.Error = QStringLiteral("%1: \"%2\" is not a window id").arg(source, text);
}

} // namespace

std::uint32_t ParseWindowId(const QString& text)
{
    const bool hex = text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"));
    const int base = hex ? 16 : 10;
    const QStringView digits = QStringView(text).mid(hex ? 2 : 0);
    if (!AllDigits(digits, base))
        return 0;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // ok is false past 64 bits and the comparison refuses the rest: "4294967295" is accepted,
    // "4294967296" gives 0.
    return ok && value <= 0xFFFFFFFFull ? std::uint32_t(value) : 0;
}

HostRequest ReadHostRequest(const QStringList& args, const QByteArray& environmentWindow)
{
    HostRequest request;
    bool root = false;
    bool windowIdGiven = false;
    QString windowIdText;
    QString windowIdSwitch;
    bool windowIdHasValue = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.contains(QLatin1String("nosound")))
            request.NoSound = true;
        if (IsRootSwitch(arg)) {
            root = true;
            if (request.AskedBy.isEmpty())
                request.AskedBy = arg;
        } else if (IsWindowIdSwitch(arg) && !windowIdGiven) {
            windowIdGiven = true;
            windowIdSwitch = arg;
            if (request.AskedBy.isEmpty())
                request.AskedBy = arg;
            windowIdHasValue = i + 1 < args.size();
            // The next argument is taken whatever it looks like: in "--window-id --root" the
            // second word is the id's text and root stays false.
            if (windowIdHasValue)
                windowIdText = args[++i];
        }
    }
    if (!environmentWindow.isEmpty())
        request.AskedBy = kEnvironmentWindow;
    request.IsHack = !environmentWindow.isEmpty() || root || windowIdGiven;
    if (!request.IsHack)
        return request;

    // A switch without its value is a slip in how the host was set up, and
    // is reported whichever window is used.
    if (windowIdGiven && !windowIdHasValue) {
        request.Error = QStringLiteral("%1 needs a window id").arg(windowIdSwitch);
        return request;
    }
    // With only a root switch neither branch runs, and Window keeps its 0.
    if (!environmentWindow.isEmpty())
        TakeWindow(request, QString::fromLocal8Bit(environmentWindow), kEnvironmentWindow);
    else if (windowIdGiven)
        TakeWindow(request, windowIdText, windowIdSwitch);
    return request;
}
