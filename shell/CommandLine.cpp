/*
 * Turns the raw program arguments into a list of words and answers questions about that list.
 * ProgramArguments builds the list through SplitCommandLine; FirstArgumentHas, EndsAtOnce and
 * InfoRequestIn then only read it. Slash switches are looked for in the first word alone, with
 * ASCII case ignored, while the help and version options match exactly at any position.
 */
#include "CommandLine.h"

namespace {

// Control characters, NUL included, separate words just as a space does.
bool IsSeparator(QChar c) { return c.unicode() <= u' '; }

} // namespace

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList args;
    qsizetype i = 0;
    const qsizetype n = commandLine.size();
    while (i < n) {
        while (i < n && IsSeparator(commandLine[i]))
            ++i;
        // Without this check, trailing blanks would add an empty argument.
        if (i == n)
            break;
        QString arg;
        bool quoted = false;
        // A quote switches quoting on or off and is itself dropped, even inside a word: a"b c"d
        // gives ab cd. A bare pair "" gives an empty argument, and an unclosed quote runs to the
        // end of the text.
        for (; i < n && (quoted || !IsSeparator(commandLine[i])); ++i) {
            if (commandLine[i] == u'"')
                quoted = !quoted;
            else
                arg += commandLine[i];
        }
        args += arg;
    }
    return args;
}

QStringList ProgramArguments(int argc, const char* const* argv)
{
    QStringList args;
    // Starts past argv[0]. Each argument is split again, so a single "nosound fullscreen" from the
    // shell becomes two words, and an empty one adds nothing.
    for (int i = 1; i < argc; ++i)
        args += SplitCommandLine(QString::fromLocal8Bit(argv[i]));
    return args;
}

QString AsciiUpperCase(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

bool FirstArgumentHas(const QStringList& args, const QString& upperCaseSwitch)
{
    // Matches anywhere in the word, so "/p:12" has "/P". The switch must come in upper case, since
    // only the argument is folded.
    return !args.isEmpty() && AsciiUpperCase(args.first()).contains(upperCaseSwitch);
}

bool EndsAtOnce(const QStringList& args)
{
    return FirstArgumentHas(args, QStringLiteral("/P")) || FirstArgumentHas(args, QStringLiteral("/A"));
}

InfoRequest InfoRequestIn(const QStringList& args)
{
    // The first match wins: "--version --help" gives Version.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return InfoRequest::Help;
        if (arg == QLatin1String("--version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

QString UsageText()
{
    // The closing paragraph restates the rules of SettingsLocationFor, so the two must change
    // together.
    return QStringLiteral(
        "Usage: pendral [nosound] [fullscreen]\n"
        "       pendral /S | /P | /A\n"
        "       pendral --root | -root\n"
        "       pendral --window-id ID | -window-id ID\n"
        "       pendral --help | -h | --version\n"
        "\n"
        "An analog clock that ticks every second; also a screen saver.\n"
        "\n"
        "  nosound           start with the tick sound off\n"
        "  fullscreen        start full screen (Escape leaves it)\n"
        "  /S                run as the screen saver: full screen, closed by a key\n"
        "                    or by moving the mouse\n"
        "  /P, /A            the screen-saver host's preview and password requests:\n"
        "                    end at once\n"
        "  --root, -root     run as a screen saver on the root window\n"
        "  --window-id ID, -window-id ID\n"
        "                    run as a screen saver in the host's window ID\n"
        "  --help, -h        show this text and end\n"
        "  --version         show the version and end\n"
        "\n"
        "The sound setting is stored when \"Som\" is toggled and when the clock ends.\n"
        "An installed program (under any prefix, ~/.local too) keeps it in the\n"
        "configuration folder of the user who runs it, root's included:\n"
        "$XDG_CONFIG_HOME/pendral/pendral.ini (~/.config/pendral/pendral.ini).\n"
        "Any other copy keeps pendral.ini beside the program file when that folder\n"
        "is writable or already holds one, otherwise in the same user's file; run\n"
        "by root in another user's folder, it keeps root's own.\n");
}
