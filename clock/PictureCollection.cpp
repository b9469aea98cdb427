/*
 * Turns pictures into surfaces of device pixels, cuts those surfaces into patterns and looks items
 * up by name. A surface is either prepared ahead through PrepareUpload or made on the spot by
 * Upload; both ways end in PictureSurface's pixel layout. Upload then derives the patterns, the
 * keyed content and the scaled copy from it, and Release drops them together. SparePixels gives an
 * uploaded surface the means to make its pixels again from the file.
 */
#include "PictureCollection.h"

#include "ColourDepth.h"

#include <QPainter>

#include <algorithm>

namespace {

// The picture as it stands once drawn onto a new, black surface. An opaque
// picture is that already, in the toolkit's fastest conversion; only a
// picture with an alpha channel needs blending over black.
QImage OverBlack(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the picture would be blended over
    // garbage.
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

void ToDeviceValues(const QRgb* in, std::uint32_t* out, int count, int bitCount)
{
    if (bitCount == 16) {
        for (int x = 0; x < count; ++x)
            out[x] = DeviceValue(in[x], 16);
        return;
    }
    // At full depth a device value is the colour with the top byte cleared.
    for (int x = 0; x < count; ++x)
        out[x] = in[x] & 0x00FFFFFFu;
}

} // namespace

TDirectDrawSurface PictureSurface(const QImage& picture, int bitCount)
{
    // A null picture gives a 0 × 0 surface: opaque stays null, its height is 0 and no row is
    // converted.
    const QImage opaque = picture.isNull() ? QImage() : OverBlack(picture);
    TDirectDrawSurface surface(picture.width(), picture.height(), bitCount);
    for (int y = 0; y < opaque.height(); ++y)
        ToDeviceValues(reinterpret_cast<const QRgb*>(opaque.constScanLine(y)), surface.Row(y), surface.Width(), bitCount);
    return surface;
}

void TPictureCollectionItem::PrepareUpload(int bitCount)
{
    // The thread gets its own QImage and depth, not the item. Replacing a future that std::async
    // made waits for its thread to end, so a second call can block here.
    m_prepared = std::async(std::launch::async, PictureSurface, Picture, bitCount);
    m_preparedBitCount = bitCount;
    m_preparedScaled.Forget();
}

void TPictureCollectionItem::PrepareUpload(TDirectDrawSurface surface, int bitCount, TScaledPattern scaled)
{
    // A promise already fulfilled gives a ready future, so Upload takes this surface by the same
    // path as one made on a thread.
    std::promise<TDirectDrawSurface> made;
    made.set_value(std::move(surface));
    m_prepared = made.get_future();
    m_preparedBitCount = bitCount;
    m_preparedScaled = std::move(scaled);
}

void TPictureCollectionItem::Upload(int bitCount)
{
    Release();
    // Moved out before anything can throw, so a preparation serves one Upload at most, even one
    // that fails.
    std::future<TDirectDrawSurface> prepared = std::move(m_prepared);
    TScaledPattern preparedScaled = std::move(m_preparedScaled);
    // Moving empties the pixels but leaves the plain numbers behind; Forget resets those too.
    m_preparedScaled.Forget();
    if (Picture.isNull() && !PictureFile.isEmpty())
        Picture = QImage(PictureFile);
    // At another depth the prepared surface is dropped, and its scaled copy with it. An unfinished
    // thread is still waited for when the local future goes out of scope.
    const bool takesPrepared = prepared.valid() && m_preparedBitCount == bitCount;
    TDirectDrawSurface surface = takesPrepared ? prepared.get() : PictureSurface(Picture, bitCount);
    // Set here because PictureSurface leaves the key alone. It must be at the pixels' own depth,
    // as KeyedContent compares the two directly.
    surface.ColorKey = DeviceValueOfColor(TransparentColor, bitCount);
    m_surface = std::move(surface);
    // Must come before Picture is let go below, since PictureSize falls back on this value.
    m_pictureSize = Picture.size();
    if (!PictureFile.isEmpty())
        Picture = QImage();
    // Both lists are appended to, relying on Release having emptied them, and both read m_surface,
    // which must be in place by now.
    CutPatterns();
    for (const TRect& pattern : m_patterns)
        m_keyedContent.push_back(KeyedContent(pattern));
    if (takesPrepared)
        m_scaled = std::move(preparedScaled);
    // Set last: an exception anywhere above leaves the item uninitialised.
    m_initialized = true;
}

void TPictureCollectionItem::Release()
{
    // m_prepared is left alone, so a surface being prepared outlives a Release.
    m_initialized = false;
    m_surface = TDirectDrawSurface();
    m_patterns.clear();
    m_keyedContent.clear();
    m_scaled.Forget();
}

void TPictureCollectionItem::SparePixels()
{
    if (!m_initialized || PictureFile.isEmpty() || !m_surface.HoldsPixels())
        return;
    // File name and depth are captured by value, so the reading needs nothing from the item later.
    m_surface.LetPixelsGo([file = PictureFile, bitCount = m_surface.BitCount()] {
        const QImage picture(file);
        // An unreadable file must raise here: a 0 × 0 surface would no longer fit the patterns
        // already cut.
        if (picture.isNull())
            throw EPictureCollectionError(QStringLiteral("Picture '%1' cannot be loaded").arg(file));
        return PictureSurface(picture, bitCount);
    });
}

// Patterns lie in rows, left to right and top to bottom, SkipWidth and
// SkipHeight apart; only whole patterns count.
void TPictureCollectionItem::CutPatterns()
{
    const int width = m_surface.Width(), height = m_surface.Height();
    const int patternWidth = PatternWidth > 0 ? PatternWidth : width;
    const int patternHeight = PatternHeight > 0 ? PatternHeight : height;
    // One empty pattern keeps index 0 valid for an empty picture, and the divisions below never
    // see a zero size.
    if (patternWidth == 0 || patternHeight == 0) {
        m_patterns.push_back(TRect{0, 0, 0, 0});
        return;
    }
    const int skipWidth = std::max(SkipWidth, 0), skipHeight = std::max(SkipHeight, 0);
    // The last pattern needs no gap after it, hence the skip added to the width: 100 pixels with
    // patterns of 32 and a skip of 2 give 102 / 34 = 3 columns, the last from 68 to 100.
    const int columns = (width + skipWidth) / (patternWidth + skipWidth);
    const int rows = (height + skipHeight) / (patternHeight + skipHeight);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int left = column * (patternWidth + skipWidth);
            const int top = row * (patternHeight + skipHeight);
            m_patterns.push_back(TRect{left, top, left + patternWidth, top + patternHeight});
        }
    }
}

// Only a keyed draw reads it: an opaque picture (the dial's photograph,
// which the first frame waits for) is not searched.
TRect TPictureCollectionItem::KeyedContent(const TRect& pattern) const
{
    if (!Transparent)
        return pattern;
    // Starts inside out, so the first pixel found sets all four sides, and a pattern that is all
    // key stays empty.
    TRect content{pattern.Right, pattern.Bottom, pattern.Left, pattern.Top};
    for (int y = pattern.Top; y < pattern.Bottom; ++y) {
        const std::uint32_t* row = m_surface.Row(y);
        for (int x = pattern.Left; x < pattern.Right; ++x) {
            if (row[x] == m_surface.ColorKey)
                continue;
            content.Left = std::min(content.Left, x);
            // Right lies just outside: pixels found at 5 and 9 give Left 5 and Right 10.
            content.Right = std::max(content.Right, x + 1);
            content.Top = std::min(content.Top, y);
            content.Bottom = std::max(content.Bottom, y + 1);
        }
    }
    return content;
}

TPictureCollectionItem& TPictureCollection::Add()
{
    // The vector holds pointers, so its growth moves those and not the items.
    m_items.push_back(std::make_unique<TPictureCollectionItem>());
    return *m_items.back();
}

TPictureCollectionItem& Find(TPictureCollection& items, const QString& name)
{
    for (int i = 0; i < items.Count(); ++i) {
        if (items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return items[i];
    }
    throw EPictureCollectionError(QStringLiteral("Image '%1' not found").arg(name));
}

int ImageWidth(const TPictureCollectionItem& item)
{
    // An item known only by its PictureFile has no size before its first upload: the invalid QSize
    // then gives -1.
    return item.PatternWidth > 0 ? item.PatternWidth : item.PictureSize().width();
}

int ImageHeight(const TPictureCollectionItem& item)
{
    return item.PatternHeight > 0 ? item.PatternHeight : item.PictureSize().height();
}
