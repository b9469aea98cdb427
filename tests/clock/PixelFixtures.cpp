/*
 * Turns rows of letters into pictures and surfaces, and surfaces back into letters, so that tests
 * can state and compare pixels as text. Both directions go through one palette, so what is written
 * with its letters reads back unchanged. The other helpers make plain pictures, filled backgrounds
 * and uploaded items.
 */
#include "PixelFixtures.h"

#include <map>

namespace {

// The map is built on the first call, so it is ready even for a caller that runs while globals are
// still being set up.
const std::map<char, std::uint32_t>& Palette()
{
    static const std::map<char, std::uint32_t> palette = {
        {'.', 0x000000}, {'R', 0xFF0000}, {'G', 0x00FF00}, {'B', 0x0000FF},
        {'W', 0xFFFFFF}, {'Y', 0xFFFF00}, {'o', 0x204050},
    };
    return palette;
}

} // namespace

std::uint32_t ColourOf(char letter)
{
    // A letter outside the palette makes at() throw std::out_of_range, so a mistyped row stops the
    // test instead of passing as some colour.
    return Palette().at(letter);
}

char LetterOf(std::uint32_t deviceValue)
{
    // The palette's values all differ, so at most one letter fits. All 32 bits are compared: a
    // value with a top byte set gives '?'.
    for (const auto& [letter, value] : Palette())
        if (value == deviceValue)
            return letter;
    return '?';
}

QImage PictureOf(const PixelRows& rows)
{
    // The first row sets the width. No later row may be shorter, and the excess of a longer one is
    // ignored.
    QImage picture(int(rows.empty() ? 0 : rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, 0xFF000000u | ColourOf(rows[y][x]));
    return picture;
}

TDirectDrawSurface SurfaceOf(const PixelRows& rows)
{
    TDirectDrawSurface surface(int(rows.empty() ? 0 : rows[0].size()), int(rows.size()));
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, ColourOf(rows[y][x]));
    return surface;
}

PixelRows RowsOf(const TDirectDrawSurface& surface)
{
    PixelRows rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x)
            row += LetterOf(surface.Pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

TDirectDrawSurface Background(int width, int height)
{
    TDirectDrawSurface surface(width, height);
    ClearSurface(surface, ColourOf('o'));
    return surface;
}

TPictureCollectionItem& UploadedItem(TPictureCollection& items, const QString& name, const QImage& picture,
                                     bool transparent, int bitCount)
{
    // The item belongs to the collection, which must outlive the returned reference. Upload comes
    // last because the fields have to be set before it.
    TPictureCollectionItem& item = items.Add();
    item.Name = name;
    item.Picture = picture;
    item.Transparent = transparent;
    item.Upload(bitCount);
    return item;
}

QImage PlainPicture(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

std::ostream& operator<<(std::ostream& out, const TRect& rect)
{
    return out << "(" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << ")";
}
