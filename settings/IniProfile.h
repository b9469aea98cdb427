#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The INI (profile) format as the Windows profile functions read and write
// it, over the bytes of a whole file. The rules, all kept in IniProfile.cpp:
// - a line "[name]" starts a section; a line "name=value" is a key of the
//   section above it; every other line (comments starting with ';', lines
//   without '=', keys before the first section) is kept and never matched;
// - names are matched without regard to the case of ASCII letters (the
//   file's 8-bit encoding is not known, so other bytes match only as they
//   are), after trimming the blanks around them (inside the brackets too);
//   values are trimmed as well;
// - the first matching section wins and later sections of the same name are
//   ignored; inside it, the first matching key wins;
// - lines end in LF or CRLF, and the last line may have no line ending.

// The reader's buffer holds 2048 characters with the terminating zero, so a
// longer value is cut to this length.
inline constexpr qsizetype ProfileValueLimit = 2047;

// The value of key in section: trimmed, a pair of matching single or double
// quotes around it removed, cut to ProfileValueLimit. Nothing when the
// section or the key is missing.
std::optional<QByteArray> ReadProfileValue(QByteArrayView file, QByteArrayView section, QByteArrayView key);

// The file with key in section set to value: the old value replaced where it
// stands, a missing key added after the last line of its section, a missing
// section added at the end of the file. Every other byte stays as it was;
// new lines end the way the file's first line does. Names and value must be
// single-line text; ReadProfileValue gives the value back unless it has
// blanks or quotes around it.
QByteArray WriteProfileValue(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                             QByteArrayView value);
