#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A part of a destination rectangle, in the rectangle's own coordinates (the
// rectangle's top-left corner is 0, 0). The rectangle may be far larger than
// any surface, so its offsets are wide.
struct TWindow {
    long long Left = 0;
    long long Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TWindow&) const = default;
    bool IsEmpty() const { return Width == 0 || Height == 0; }
    bool Contains(const TWindow& inner) const
    {
        return inner.Left >= Left && inner.Top >= Top && inner.Left + inner.Width <= Left + Width
            && inner.Top + inner.Height <= Top + Height;
    }
    // The smallest window holding both.
    TWindow United(const TWindow& other) const
    {
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
        const long long left = std::min(Left, other.Left), top = std::min(Top, other.Top);
        const long long right = std::max(Left + Width, other.Left + other.Width);
        const long long bottom = std::max(Top + Height, other.Top + other.Height);
        return TWindow{left, top, int(right - left), int(bottom - top)};
    }
};

// Some columns of each row of a run of rows, in window coordinates: row y
// holds the columns [From, To) of its span, none where the span is empty. A
// shape such as the disc a clock's hands sweep is held as closely as a
// rectangle around it is.
class TRowSpans {
public:
    struct Span {
        long long From = 0;
        long long To = 0;
        bool IsEmpty() const { return To <= From; }
        bool operator==(const Span&) const = default;
    };

    TRowSpans() = default;
    // All of the window.
    explicit TRowSpans(const TWindow& window)
        : m_top(window.Top), m_rows(window.IsEmpty() ? 0 : window.Height, Span{window.Left, window.Left + window.Width})
    {
    }

    long long Top() const { return m_top; }
    long long Bottom() const { return m_top + static_cast<long long>(m_rows.size()); }
    const Span& Row(long long y) const { return m_rows[std::size_t(y - m_top)]; }
    bool operator==(const TRowSpans&) const = default;

    bool Contains(const TWindow& part) const
    {
        if (part.IsEmpty())
            return true;
        if (part.Top < Top() || part.Top + part.Height > Bottom())
            return false;
        for (long long y = part.Top; y < part.Top + part.Height; ++y)
            if (Row(y).From > part.Left || Row(y).To < part.Left + part.Width)
                return false;
        return true;
    }
    bool Contains(const TRowSpans& other) const
    {
        for (long long y = other.Top(); y < other.Bottom(); ++y) {
            const Span& span = other.Row(y);
            if (span.IsEmpty())
                continue;
            if (y < Top() || y >= Bottom() || Row(y).From > span.From || Row(y).To < span.To)
                return false;
        }
        return true;
    }
    // Each row's span widened to take in the part's columns.
    void Add(const TWindow& part)
    {
        if (part.IsEmpty())
            return;
        if (m_rows.empty())
            m_top = part.Top;
        if (part.Top < m_top) {
            m_rows.insert(m_rows.begin(), std::size_t(m_top - part.Top), Span());
            m_top = part.Top;
        }
        if (part.Top + part.Height > Bottom())
            m_rows.resize(std::size_t(part.Top + part.Height - m_top));
        for (long long y = part.Top; y < part.Top + part.Height; ++y) {
            Span& span = m_rows[std::size_t(y - m_top)];
            span = span.IsEmpty() ? Span{part.Left, part.Left + part.Width}
                                  : Span{std::min(span.From, part.Left), std::max(span.To, part.Left + part.Width)};
        }
    }
    // The smallest window holding every span.
    TWindow Bounds() const
    {
        TWindow bounds;
        for (long long y = Top(); y < Bottom(); ++y)
            if (!Row(y).IsEmpty())
                bounds = bounds.United(TWindow{Row(y).From, y, int(Row(y).To - Row(y).From), 1});
        return bounds;
    }

private:
    long long m_top = 0;
    std::vector<Span> m_rows;
};

// A pattern scaled to a destination rectangle, kept with the picture so that
// drawing the same picture into the same rectangle again is a copy, not a
// new resampling. A draw in full keeps the whole visible window; the put-backs
// of parts of it that follow (the places of a clock's hands, say) show which
// parts are ever needed again, and once they have shown it only those are
// kept. A part let go is resampled when asked for, to the same pixels.
struct TScaledPattern {
    // What the copy is of: which pattern, how filtered, scaled to which
    // rectangle size, and the part of the rectangle that lies on the surface.
    int PatternIndex = -1;
    bool Smooth = false;
    long long RectWidth = 0;
    long long RectHeight = 0;
    TWindow Window;

    // The parts of Window whose pixels are held, row after row, and where
    // each row starts among them.
    TRowSpans Kept;
    std::vector<std::size_t> RowStart;
    std::vector<std::uint32_t> Pixels;

    // Put-backs (runs of clipped draws with no other write to the surface in
    // between) counted since the whole window was last kept, and the parts
    // of the window they asked for.
    int PutBacks = 0;
    TRowSpans Asked;
    std::uint64_t LastSurfaceSerial = 0;
    std::uint64_t LastSurfaceWrites = 0;

    // The kept pixel at (x, y) of the window, and those after it in its row.
    const std::uint32_t* At(long long x, long long y) const
    {
        return &Pixels[RowStart[std::size_t(y - Kept.Top())] + std::size_t(x - Kept.Row(y).From)];
    }

    bool Holds(int patternIndex, bool smooth, long long rectWidth, long long rectHeight,
               const TWindow& window) const
    {
        return PatternIndex == patternIndex && Smooth == smooth && RectWidth == rectWidth
            && RectHeight == rectHeight && Window == window;
    }
    void Forget() { *this = TScaledPattern(); }
};
