#pragma once

#include <QByteArray>
#include <vector>

// The frame header of a JPEG file, found by walking its marker segments up
// to the start of the scan.
struct JpegFrame {
    int marker = 0; // 0xC0 for baseline
    int precision = 0;
    int height = 0;
    int width = 0;
    int components = 0;
    // Per component, horizontal factor in the high nibble, vertical in the low.
    std::vector<int> sampling;
};

JpegFrame readFrame(const QByteArray& file);
