#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"

#include <QImage>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Small pictures and surfaces written as rows of letters, one letter a pixel:
//   '.' black   'R' red   'G' green   'B' blue   'W' white   'Y' yellow
//   'o' a dark teal that no picture uses, the background of destinations
// A pixel of any other value reads back as '?'.
using PixelRows = std::vector<std::string>;

std::uint32_t ColourOf(char letter);
char LetterOf(std::uint32_t deviceValue);

QImage PictureOf(const PixelRows& rows);
TDirectDrawSurface SurfaceOf(const PixelRows& rows);
PixelRows RowsOf(const TDirectDrawSurface& surface);

// A surface of the given size with every pixel the background 'o'.
TDirectDrawSurface Background(int width, int height);

// A new item of the collection with the picture, uploaded for a display
// bitCount bits deep.
TPictureCollectionItem& UploadedItem(TPictureCollection& items, const QString& name, const QImage& picture,
                                     bool transparent, int bitCount = 32);

// A picture of the given size in one colour.
QImage PlainPicture(int width, int height, QRgb colour);

// Rectangles in test names and failure messages.
std::ostream& operator<<(std::ostream& out, const TRect& rect);
