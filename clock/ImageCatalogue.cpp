#include "ImageCatalogue.h"

#include "ClockFrame.h"
#include "DXImageList.h"
#include "DirectDrawSurface.h"
#include "DrawStretched.h"

#include <QImage>
#include <QImageReader>

#include <future>
#include <optional>
#include <vector>

namespace {

struct CatalogueEntry {
    const char* name;
    const char* picture;
    bool transparent;
};

const CatalogueEntry Catalogue[] = {
    {"pendral", ":/assets/pendral.jpg", false},
    {"eixo", ":/assets/eixo.bmp", true},
    {"h", ":/assets/h.bmp", true},
    {"m", ":/assets/m.bmp", true},
    {"s", ":/assets/s.bmp", true},
};

// Gives one picture for each entry, a null one where reading failed, so that the indices still
// match and the load can name the path that failed.
std::vector<QImage> ReadPictures()
{
    std::vector<QImage> pictures;
    for (const CatalogueEntry& entry : Catalogue)
        pictures.emplace_back(QString::fromLatin1(entry.picture));
    return pictures;
}

EInvalidGraphic CannotBeLoaded(const QString& path)
{
    return EInvalidGraphic(QStringLiteral("Picture '%1' cannot be loaded").arg(path));
}

// What the read begun at start-up makes: the pictures and, where one could
// be had, each one's surface and the dial's scaled copy.
struct EarlyPictures {
    std::vector<QImage> pictures;
    std::vector<std::optional<TDirectDrawSurface>> surfaces;
    int bitCount = 0;
    TScaledPattern dial;
};

void PutOnSurfaces(EarlyPictures& read, int bitCount)
{
    read.surfaces.clear();
    read.bitCount = bitCount;
    for (const QImage& picture : read.pictures) {
        try {
            read.surfaces.push_back(picture.isNull() ? std::nullopt : std::optional(PictureSurface(picture, bitCount)));
        } catch (const std::exception&) {
            // The upload makes it again and raises there.
            read.surfaces.push_back(std::nullopt);
        }
    }
}

// The dial is the catalogue's first picture. One that could not be read,
// or put on its surface, is left to the first frame, which reports it.
void ScaleDial(EarlyPictures& read, QSize drawingSurface)
{
    if (read.surfaces.empty() || !read.surfaces[0])
        return;
    // A control too large for any surface never draws: its start reports
    // that, and a copy of a gigabyte would only hold up the end.
    if (!TDirectDrawSurface::Fits(drawingSurface.width(), drawingSurface.height()))
        return;
    const QSize size = DialSizeOnSurface(read.pictures[0].size(), drawingSurface);
    if (size.isEmpty())
        return;
    try {
        read.dial = OpaqueStretchedCopy(*read.surfaces[0], size.width(), size.height());
    } catch (const std::exception&) {
        // The first frame scales it itself.
    }
}

// The read begun at start-up, until the first load takes it.
std::future<EarlyPictures>& EarlyRead()
{
    static std::future<EarlyPictures> read;
    return read;
}

// The read goes on with step, on a thread, after what it does already.
template <class Step>
void ThenOnEarlyRead(Step step)
{
    std::future<EarlyPictures>& read = EarlyRead();
    if (!read.valid())
        return;
    read = std::async(std::launch::async, [before = std::move(read), step]() mutable {
        EarlyPictures early = before.get();
        step(early);
        return early;
    });
}

} // namespace

void StartReadingImageCatalogue()
{
    std::future<EarlyPictures>& read = EarlyRead();
    if (read.valid())
        return;
    QImageReader::supportedImageFormats();
    read = std::async(std::launch::async, [] { return EarlyPictures{ReadPictures(), {}, 0, {}}; });
}

void PrepareImageCatalogue(int bitCount)
{
    ThenOnEarlyRead([bitCount](EarlyPictures& early) { PutOnSurfaces(early, bitCount); });
}

void PrepareImageCatalogueDial(QSize surface)
{
    ThenOnEarlyRead([surface](EarlyPictures& early) { ScaleDial(early, surface); });
}

void EndReadingImageCatalogue()
{
    std::future<EarlyPictures>& read = EarlyRead();
    if (read.valid())
        read.get();
}

void CheckImageCatalogue()
{
    for (const CatalogueEntry& entry : Catalogue) {
        const QString path = QString::fromLatin1(entry.picture);
        QImageReader reader(path);
        if (!reader.canRead() || !reader.size().isValid())
            throw CannotBeLoaded(path);
    }
}

void LoadImageCatalogue(TDXImageList& list)
{
    std::future<EarlyPictures>& early = EarlyRead();
    EarlyPictures read = early.valid() ? early.get() : EarlyPictures{ReadPictures(), {}, 0, {}};
    std::vector<QImage>& pictures = read.pictures;
    list.Items.Clear();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const CatalogueEntry& entry = Catalogue[i];
        const QString path = QString::fromLatin1(entry.picture);
        QImage& picture = pictures[i];
        if (picture.isNull())
            throw CannotBeLoaded(path);
        TPictureCollectionItem& item = list.Items.Add();
        item.Name = QString::fromLatin1(entry.name);
        item.Picture = std::move(picture);
        item.PictureFile = path;
        item.Transparent = entry.transparent;
        item.TransparentColor = clBlack;
        if (i < read.surfaces.size() && read.surfaces[i])
            item.PrepareUpload(std::move(*read.surfaces[i]), read.bitCount,
                               i == 0 ? std::move(read.dial) : TScaledPattern());
    }
    list.UploadItems();
    if (read.surfaces.empty())
        list.PrepareUploads();
}
