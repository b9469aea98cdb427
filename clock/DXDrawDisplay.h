#pragma once

// The display mode that full screen asks for, and how far a substitute mode
// may differ from it. The values are those of the form until a switch into
// full screen replaces size and depth with the desktop's own.
class TDXDrawDisplay {
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }
    bool FixedBitCount() const { return m_fixedBitCount; }
    bool FixedRatio() const { return m_fixedRatio; }
    bool FixedSize() const { return m_fixedSize; }

    // A negative size is stored as 0, which no display mode has, so the next
    // start in full screen fails instead of asking for a nonsense mode.
    void SetWidth(int width);
    void SetHeight(int height);
    // Throws EDirectDrawError for anything but 8, 16, 24 or 32 and keeps the
    // bit count it had.
    void SetBitCount(int bitCount);
    void SetFixedBitCount(bool fixed) { m_fixedBitCount = fixed; }
    void SetFixedRatio(bool fixed) { m_fixedRatio = fixed; }
    void SetFixedSize(bool fixed) { m_fixedSize = fixed; }

    static bool IsSupportedBitCount(int bitCount);

private:
    int m_width = 800;
    int m_height = 600;
    int m_bitCount = 16;
    bool m_fixedBitCount = true;
    bool m_fixedRatio = true;
    bool m_fixedSize = false;
};
