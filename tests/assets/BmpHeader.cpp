/*
 * Decodes a bitmap's two headers field by field in file order, and sizes its pixel data.
 */
#include "BmpHeader.h"

#include "ByteReader.h"

#include <cstdlib>

BmpHeader BmpHeader::parse(const QByteArray& file)
{
    BmpHeader h;
    ByteReader r(file);
    h.magic = file.left(2);
    r.skip(2);
    h.fileSize = r.u32le();
    r.skip(4); // reserved
    h.pixelOffset = r.u32le();
    h.infoSize = r.u32le();
    h.width = r.s32le();
    h.height = r.s32le();
    h.planes = r.u16le();
    h.bitCount = r.u16le();
    h.compression = r.u32le();
    h.valid = r.ok();
    return h;
}

qsizetype BmpHeader::pixelBytes() const
{
    // Rounds the bits up to whole 32-bit words: 107 pixels of 24 bits are 2568 bits, so 81 words
    // or 324 bytes.
    const qsizetype stride = (qsizetype(width) * bitCount + 31) / 32 * 4;
    return stride * std::abs(height);
}
