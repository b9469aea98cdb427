#include "StrToIntDef.h"

#include <optional>

namespace {

bool IsLeadingBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The value of an ASCII digit in base 10 or 16, or -1. Other scripts' digits
// are not digits here: the file is 8-bit text.
int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The number the digits spell, or nothing when there are none, one is not a
// digit, or the number exceeds limit (at most 2^32, so it never overflows).
std::optional<quint64> Magnitude(QStringView digits, int base, quint64 limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

// Length of the hexadecimal prefix ($, x, X, 0x, 0X) at the start, or 0.
qsizetype HexPrefixLength(QStringView text)
{
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return 1;
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return 2;
    return 0;
}

} // namespace

int StrToIntDef(QStringView text, int defaultValue)
{
    qsizetype at = 0;
    while (at < text.size() && IsLeadingBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const QStringView number = text.sliced(at);

    if (const qsizetype prefix = HexPrefixLength(number)) {
        const std::optional<quint64> bits = Magnitude(number.sliced(prefix), 16, 0xFFFFFFFFu);
        if (!bits)
            return defaultValue;
        const quint32 pattern = static_cast<quint32>(*bits);
        return static_cast<qint32>(negative ? 0u - pattern : pattern);
    }
    const std::optional<quint64> magnitude = Magnitude(number, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return defaultValue;
    const qint64 value = static_cast<qint64>(*magnitude);
    return static_cast<int>(negative ? -value : value);
}
