/*
 * Sizes out of range are corrected silently while an unsupported depth throws, so SetBitCount is
 * the one setter here that can fail.
 */
#include "DXDrawDisplay.h"

#include "DisplayErrors.h"

#include <algorithm>

void TDXDrawDisplay::SetWidth(int width)
{
    m_width = std::max(width, 0);
}

void TDXDrawDisplay::SetHeight(int height)
{
    m_height = std::max(height, 0);
}

void TDXDrawDisplay::SetBitCount(int bitCount)
{
    // Testing before the assignment keeps the old depth when, say, 15 is passed.
    if (!IsSupportedBitCount(bitCount))
        throw EDirectDrawError(QStringLiteral("It should be either of 8 or 16 or 24 or 32"));
    m_bitCount = bitCount;
}

bool TDXDrawDisplay::IsSupportedBitCount(int bitCount)
{
    return bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}
