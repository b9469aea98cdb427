/*
 * Builds an icon file in memory. Each entry first becomes a complete bitmap: a header, a palette
 * at 4 and 8 bits, the colour rows and a 1-bit mask. The directory is then written from the sizes
 * of those bitmaps, and the bitmaps follow it in the same order. The palette a picture is matched
 * against is also the one stored in its bitmap, so indices and colours agree.
 */
#include "IcoWriter.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <algorithm>

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kInfoHeaderSize = 40;

// Rows must end on a 4-byte boundary, so the bits are rounded up to whole 32-bit words. A mask row
// of 48 pixels fills 6 bytes but takes (48 + 31) / 32 * 4 = 8.
int rowBytes(int width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

bool transparent(QRgb pixel)
{
    return qAlpha(pixel) < 128;
}

// The 1-bit mask Windows applies before the colour bitmap: 1 keeps the
// screen, 0 takes the icon's pixel. Rows bottom up, like the bitmap.
QByteArray andMask(const QImage& argb)
{
    const int stride = rowBytes(argb.width(), 1);
    QByteArray mask(stride * argb.height(), '\0');
    for (int y = 0; y < argb.height(); ++y) {
        char* row = mask.data() + (argb.height() - 1 - y) * stride;
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte
        // 1.
        for (int x = 0; x < argb.width(); ++x)
            if (transparent(argb.pixel(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    }
    return mask;
}

// Needs no row padding, as four bytes per pixel always end on a 4-byte boundary. Partly
// transparent pixels keep their colour and alpha; the colour hidden under alpha 0 is cleared.
QByteArray trueColourBits(const QImage& argb)
{
    QByteArray bits;
    for (int y = argb.height() - 1; y >= 0; --y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            const bool clear = qAlpha(p) == 0;
            bits.append(char(clear ? 0 : qBlue(p)));
            bits.append(char(clear ? 0 : qGreen(p)));
            bits.append(char(clear ? 0 : qRed(p)));
            bits.append(char(qAlpha(p)));
        }
    }
    return bits;
}

// Palette indices packed 2 or 1 to a byte, rows bottom up and padded to
// 4 bytes. Transparent pixels take index 0, which the mask hides anyway.
QByteArray indexedBits(const QImage& argb, const QList<QRgb>& palette, int bitCount)
{
    // Alpha goes first, so that half-transparent pixels are matched to the palette by colour
    // alone.
    QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
    const QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    const int stride = rowBytes(argb.width(), bitCount);
    QByteArray bits(stride * argb.height(), '\0');
    for (int y = 0; y < argb.height(); ++y) {
        char* row = bits.data() + (argb.height() - 1 - y) * stride;
        const uchar* source = indexed.constScanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int index = transparent(argb.pixel(x, y)) ? 0 : source[x];
            // At 4 bits the left pixel of a pair takes the high half of the byte: indices 3 and 9
            // give 0x39. The OR relies on the buffer starting out as zeros.
            if (bitCount == 8)
                row[x] = char(index);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
    }
    return bits;
}

QByteArray bitmap(const IcoWriter::Entry& entry)
{
    const QImage argb = entry.image.convertToFormat(QImage::Format_ARGB32);
    // Stays empty at 32 bits, so no colour table is written for such an entry.
    QList<QRgb> palette;
    if (entry.bitCount == 4)
        palette = IcoWriter::standardPalette16();
    else if (entry.bitCount == 8)
        palette = IcoWriter::palette256For(argb);
    const QByteArray colour =
        entry.bitCount == 32 ? trueColourBits(argb) : indexedBits(argb, palette, entry.bitCount);
    const QByteArray mask = andMask(argb);

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER; the height counts the colour bitmap and the mask.
    s << quint32(kInfoHeaderSize) << qint32(argb.width()) << qint32(argb.height() * 2) << quint16(1)
      << quint16(entry.bitCount) << quint32(0) << quint32(colour.size() + mask.size()) << qint32(0) << qint32(0)
      << quint32(0) << quint32(0);
    // The header gives 0 as the number of colours used, which stands for a full table, so exactly
    // 16 or 256 colours have to follow.
    for (QRgb c : palette)
        s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    // Raw writes, because streaming a QByteArray with << would put its length in front of the
    // bytes.
    s.writeRawData(colour.constData(), int(colour.size()));
    s.writeRawData(mask.constData(), int(mask.size()));
    return out;
}

} // namespace

QByteArray IcoWriter::write(const std::vector<Entry>& entries)
{
    // All bitmaps are built before the directory, which has to state their sizes and offsets.
    std::vector<QByteArray> bitmaps;
    for (const Entry& e : entries)
        bitmaps.push_back(bitmap(e));

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(entries.size());
    // The first bitmap starts right after the directory: with two entries, at 6 + 16 * 2 = 38.
    quint32 offset = quint32(kDirectorySize + kEntrySize * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QImage& image = entries[i].image;
        const int bits = entries[i].bitCount;
        // A size of 256 is written as 0; the colour count is only given
        // for palettes of fewer than 256 entries.
        s << quint8(image.width() & 0xFF) << quint8(image.height() & 0xFF) << quint8(bits == 4 ? 16 : 0)
          << quint8(0) << quint16(1) << quint16(bits) << quint32(bitmaps[i].size()) << quint32(offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray& b : bitmaps)
        s.writeRawData(b.constData(), int(b.size()));
    return out;
}

// Black has to stay first: transparent pixels get index 0, and a black pixel under a set mask bit
// leaves the screen unchanged.
QList<QRgb> IcoWriter::standardPalette16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QList<QRgb> IcoWriter::palette256For(const QImage& image)
{
    QList<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));

    QMap<QRgb, int> counts; // ordered by colour, so equal counts sort the same way every run
    // Alpha is forced to 255 so that pixels differing only in alpha count as one colour and can be
    // compared with the palette's opaque entries.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!transparent(image.pixel(x, y)))
                ++counts[image.pixel(x, y) | 0xFF000000u];
    std::vector<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!palette.contains(it.key()))
            byCount.emplace_back(-it.value(), it.key());
    // Counts are stored negated, so ascending order puts the most frequent first: 50 pixels (-50)
    // come before 20 (-20). The cube takes 216 places, which leaves 40 for these colours.
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < byCount.size() && palette.size() < 256; ++i)
        palette.append(byCount[i].second);
    // A picture with few colours of its own leaves places free; black fills them to keep the table
    // at its full 256.
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));
    return palette;
}
