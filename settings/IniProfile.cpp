#include "IniProfile.h"

#include <algorithm>

namespace {

// A stretch of the file, by offsets: [begin, end).
struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One line: its text is [begin, end) without the line ending; the next line
// starts at next. next == end only for a last line with no line ending.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

enum class LineKind { Other, Section, Key };

// What a line holds. name and value are trimmed; value is set for keys only.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    Span name;
    Span value;
};

// Where the looked-for section and key stand in the file.
struct Place {
    bool sectionFound = false;
    qsizetype sectionEnd = 0;          // just past the section's last non-blank line
    bool sectionEndsUnbroken = false;  // that line is the file's last and has no line ending
    bool keyFound = false;
    Span value;                        // the key's trimmed value
};

QByteArrayView Text(QByteArrayView file, Span span)
{
    return file.sliced(span.begin, span.end - span.begin);
}

// Space, tab, CR, VT and FF. LF is not a blank: it only ends lines.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The first offset in [from, to) that is not a blank, or to.
qsizetype SkipBlanks(QByteArrayView file, qsizetype from, qsizetype to)
{
    while (from < to && IsBlank(file[from]))
        ++from;
    return from;
}

// [from, to) without the blanks at either end.
Span Trimmed(QByteArrayView file, qsizetype from, qsizetype to)
{
    from = SkipBlanks(file, from, to);
    while (to > from && IsBlank(file[to - 1]))
        --to;
    return {from, to};
}

// The first offset of c in [from, to), or -1.
qsizetype Find(QByteArrayView file, char c, qsizetype from, qsizetype to)
{
    return file.first(to).indexOf(c, from);
}

// The line that starts at begin. A CR right before the LF belongs to the
// line ending, so CRLF and LF files read alike.
Line LineAt(QByteArrayView file, qsizetype begin)
{
    const qsizetype lf = file.indexOf('\n', begin);
    if (lf < 0)
        return {begin, file.size(), file.size()};
    const qsizetype end = (lf > begin && file[lf - 1] == '\r') ? lf - 1 : lf;
    return {begin, end, lf + 1};
}

bool IsBlankLine(QByteArrayView file, const Line& line)
{
    return SkipBlanks(file, line.begin, line.end) == line.end;
}

// Sorts a line into a section header, a key or anything else. A header's
// name is what stands between '[' and the first ']' after it; a key's name is
// what stands before the first '='. Comments and lines without '=' are
// neither.
ParsedLine ParseLine(QByteArrayView file, const Line& line)
{
    const qsizetype start = SkipBlanks(file, line.begin, line.end);
    if (start == line.end || file[start] == ';')
        return {};
    if (file[start] == '[') {
        const qsizetype close = Find(file, ']', start + 1, line.end);
        if (close < 0)
            return {};
        return {LineKind::Section, Trimmed(file, start + 1, close), {}};
    }
    const qsizetype equals = Find(file, '=', start, line.end);
    if (equals < 0)
        return {};
    return {LineKind::Key, Trimmed(file, start, equals), Trimmed(file, equals + 1, line.end)};
}

// Names match as the system's profile functions match them, case ignored;
// Qt folds the case of ASCII letters only.
bool SameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One pass over the lines. Only the first section of the given name counts:
// the pass ends at the header after it, so a later section of the same name
// is never looked at, and the first matching key in it ends the pass at once.
Place Locate(QByteArrayView file, QByteArrayView section, QByteArrayView key)
{
    Place place;
    for (qsizetype at = 0; at < file.size();) {
        const Line line = LineAt(file, at);
        const ParsedLine parsed = ParseLine(file, line);
        at = line.next;
        if (parsed.kind == LineKind::Section) {
            if (place.sectionFound)
                break;
            place.sectionFound = SameName(Text(file, parsed.name), section);
        } else if (place.sectionFound && parsed.kind == LineKind::Key
                   && SameName(Text(file, parsed.name), key)) {
            place.keyFound = true;
            place.value = parsed.value;
            break;
        }
        if (place.sectionFound && !IsBlankLine(file, line)) {
            place.sectionEnd = line.next;
            place.sectionEndsUnbroken = line.next == line.end;
        }
    }
    return place;
}

// The profile functions drop one pair of matching quotes around a value.
QByteArrayView Unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// New lines follow the file's own convention, taken from its first line.
QByteArray LineEnding(QByteArrayView file)
{
    const qsizetype lf = file.indexOf('\n');
    return (lf > 0 && file[lf - 1] == '\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace

std::optional<QByteArray> ReadProfileValue(QByteArrayView file, QByteArrayView section, QByteArrayView key)
{
    const Place place = Locate(file, section, key);
    if (!place.keyFound)
        return std::nullopt;
    const QByteArrayView value = Unquoted(Text(file, place.value));
    return value.first(std::min(value.size(), ProfileValueLimit)).toByteArray();
}

QByteArray WriteProfileValue(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                             QByteArrayView value)
{
    const Place place = Locate(file, section, key);
    QByteArray result = file.toByteArray();
    if (place.keyFound)
        return result.replace(place.value.begin, place.value.end - place.value.begin, value);

    const QByteArray ending = LineEnding(file);
    const QByteArray entry = key.toByteArray() + '=' + value.toByteArray() + ending;
    if (place.sectionFound)
        return result.insert(place.sectionEnd, (place.sectionEndsUnbroken ? ending : QByteArray()) + entry);

    if (!result.isEmpty() && !result.endsWith('\n'))
        result += ending;
    return result + '[' + section.toByteArray() + ']' + ending + entry;
}
