#pragma once

#include "DirectDrawSurface.h"

#include <QImage>
#include <QPoint>

#include <cstdint>

// A black image of the given size for the window to show, or a null image
// when no memory can hold it.
QImage MakeVisibleImage(int width, int height);

// Copies a block of device pixels (width × height, rows packed) into the
// image the window shows, its top-left corner at offset, cut where it leaves
// the image. The image's pixels are opaque: the top byte, unused on the
// surface, is set.
void CopyToVisible(const std::uint32_t* pixels, int width, int height, QImage& visible, QPoint offset);

inline void CopyToVisible(const TDirectDrawSurface& surface, QImage& visible, QPoint offset)
{
    CopyToVisible(surface.Bits(), surface.Width(), surface.Height(), visible, offset);
}
