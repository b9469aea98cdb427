/*
 * Lets GoogleTest print Qt's types: it finds PrintTo by argument-dependent lookup, so the
 * overloads belong in the global namespace beside those types.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure messages: bytes as a C string with escapes, texts as UTF-8.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"';
    for (const char c : bytes) {
        // Plain char may be signed; byte 0xe7 would then be negative and index outside the digit
        // table.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            *out << "\\n";
        else if (c == '\r')
            *out << "\\r";
        else if (c == '"' || c == '\\')
            *out << '\\' << c;
        else if (byte < 0x20 || byte >= 0x7f)
            *out << "\\x" << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
        else
            *out << c;
    }
    *out << '"';
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
