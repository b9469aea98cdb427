#pragma once

#include "TColor.h"
#include "DirectDrawSurface.h"
#include "Exception.h"
#include "Rect.h"
#include "ScaledPattern.h"

#include <QImage>
#include <QString>

#include <future>
#include <memory>
#include <vector>

PENDRAL_DECLARE_ERROR(EPictureCollectionError, Exception);

// A picture on a new surface for a display bitCount bits deep, as the
// picture drawn onto a black one would leave it: what an upload holds.
TDirectDrawSurface PictureSurface(const QImage& picture, int bitCount);

// One named picture of an image list. While the drawing control is
// initialised the picture is held on a surface in the display's pixel
// format, cut into patterns that the draws address by index.
class TPictureCollectionItem {
public:
    QString Name;
    QImage Picture;
    // Where the picture can be read again. When set, the decoded picture is
    // let go once it is on its surface and read again for the next upload:
    // the draws use only the surface, and a large photograph need not be
    // held twice.
    QString PictureFile;
    // Size of one pattern; 0 stands for the picture's size.
    int PatternWidth = 0;
    int PatternHeight = 0;
    // Gap between neighbouring patterns.
    int SkipWidth = 0;
    int SkipHeight = 0;
    // Where the surface would live on a device with separate video memory;
    // every surface here is in system memory, so it changes nothing.
    bool SystemMemory = false;
    bool Transparent = true;
    TColor TransparentColor = clBlack;

    // Puts the picture on a new surface in the pixel format of a display
    // bitCount bits deep and sets the colour key. Raises
    // EDirectDrawSurfaceError "Surface cannot be made" when the surface
    // cannot be had.
    void Upload(int bitCount);
    // Begins making the surface for a display bitCount bits deep on a
    // thread, while the program does other things; the next Upload at that
    // depth takes it (and raises what making it raised), an Upload at any
    // other depth makes its own. Picture must stay as it is until then.
    void PrepareUpload(int bitCount);
    // The same with a surface already made for Picture at that depth (by
    // PictureSurface, on a thread of the caller's), and the scaled copy a
    // first stretched draw will most likely want (OpaqueStretchedCopy of
    // that surface), which the upload keeps as that draw's.
    void PrepareUpload(TDirectDrawSurface surface, int bitCount, TScaledPattern scaled = {});
    // Lets the surface go; draws with the item then do nothing.
    void Release();
    // Lets the surface's pixels go while the picture can be read again from
    // PictureFile: for a photograph whose draws are all served from a scaled
    // copy. The item stays initialised, and its surface reads the picture
    // again when its pixels are next needed. Nothing happens without a
    // PictureFile.
    void SparePixels();

    bool Initialized() const { return m_initialized; }
    // The picture's size, also while it is let go.
    QSize PictureSize() const { return Picture.isNull() ? m_pictureSize : Picture.size(); }
    int PatternCount() const { return static_cast<int>(m_patterns.size()); }
    TRect PatternRect(int index) const { return m_patterns[index]; }
    // The smallest part of the pattern that holds every pixel other than the
    // colour key: all that a colour-keyed draw ever writes. Empty when the
    // pattern is all key; the whole pattern for an opaque picture.
    TRect KeyedContentRect(int index) const { return m_keyedContent[index]; }
    const TDirectDrawSurface& Surface() const { return m_surface; }
    // The last stretched draw's result, kept for the next one.
    TScaledPattern& Scaled() { return m_scaled; }

private:
    void CutPatterns();
    TRect KeyedContent(const TRect& pattern) const;

    bool m_initialized = false;
    QSize m_pictureSize;
    std::future<TDirectDrawSurface> m_prepared;
    int m_preparedBitCount = 0;
    TScaledPattern m_preparedScaled;
    TDirectDrawSurface m_surface;
    std::vector<TRect> m_patterns;
    std::vector<TRect> m_keyedContent;
    TScaledPattern m_scaled;
};

// The items of an image list, in list order. Items keep their address for
// the life of the collection, so a reference from Find stays good.
class TPictureCollection {
public:
    TPictureCollectionItem& Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    TPictureCollectionItem& operator[](int index) { return *m_items[index]; }
    const TPictureCollectionItem& operator[](int index) const { return *m_items[index]; }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TPictureCollectionItem>> m_items;
};

// The first item whose name matches, letter case aside. Raises
// EPictureCollectionError "Image '%s' not found" when none does.
TPictureCollectionItem& Find(TPictureCollection& items, const QString& name);

// The size of one pattern: PatternWidth (PatternHeight) when set, else the
// picture's.
int ImageWidth(const TPictureCollectionItem& item);
int ImageHeight(const TPictureCollectionItem& item);
