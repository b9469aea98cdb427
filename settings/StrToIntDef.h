#pragma once

#include <QStringView>

// The integer rule of the profile readers: optional leading blanks, an
// optional sign, then decimal digits, or hexadecimal digits after one of the
// prefixes $, x, X, 0x or 0X, and nothing after them. A decimal must fit in a
// signed 32-bit integer; hexadecimal digits may give up to 32 bits, read as
// the two's-complement pattern. Any other text gives defaultValue.
int StrToIntDef(QStringView text, int defaultValue);
