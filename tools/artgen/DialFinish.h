#pragma once

#include <QByteArray>
#include <QImage>

// The dial's render made into the program's photograph. It is rendered at
// its final size, so the grain of its enamel and of the renderer's samples
// is at the scale a camera gives; the JPEG must keep it.
namespace DialFinish {

// 8 bits per channel, each rounded to the nearest level.
QImage eightBits(const QImage& render16);

// Baseline, 8 bits, 3 components, with full-resolution chroma (4:4:4): the
// grain and the gold's hue survive where 4:2:0 would smear them over blocks.
QByteArray jpeg444(const QImage& rgb, int quality);

} // namespace DialFinish
