#include "CommandLine.h"

namespace {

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
        if (i == n)
            break;
        QString arg;
        bool quoted = false;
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
    return !args.isEmpty() && AsciiUpperCase(args.first()).contains(upperCaseSwitch);
}

bool EndsAtOnce(const QStringList& args)
{
    return FirstArgumentHas(args, QStringLiteral("/P")) || FirstArgumentHas(args, QStringLiteral("/A"));
}
