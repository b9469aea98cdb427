#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

// Writes a Windows icon file. Qt reads icons but writes only 32-bit ones,
// and the program icon also carries 4-bit and 8-bit pictures for displays
// with few colours, so the container and its bitmaps are written here.
class IcoWriter {
public:
    struct Entry {
        QImage image; // square, ARGB; alpha under 128 counts as transparent
        int bitCount; // 4, 8 or 32
    };

    static QByteArray write(const std::vector<Entry>& entries);

    // The sixteen colours every Windows display can show.
    static QList<QRgb> standardPalette16();
    // The 6 × 6 × 6 colour cube, completed with the picture's own most
    // frequent colours, so gold and grey keep their tones at 8 bits.
    static QList<QRgb> palette256For(const QImage& image);
};
