#pragma once

#include <QByteArray>
#include <cstdint>

// The two headers at the start of a Windows bitmap file.
struct BmpHeader {
    bool valid = false; // both headers were there in full
    QByteArray magic;
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: rows stored bottom up
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;

    static BmpHeader parse(const QByteArray& file);
    // Bytes of pixel data the headers promise: rows padded to 4 bytes.
    qsizetype pixelBytes() const;
};
