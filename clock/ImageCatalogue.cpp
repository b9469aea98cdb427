#include "ImageCatalogue.h"

#include "DXImageList.h"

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
// be had, each one's surface.
struct EarlyPictures {
    std::vector<QImage> pictures;
    std::vector<std::optional<TDirectDrawSurface>> surfaces;
    int bitCount = 0;
};

EarlyPictures ReadPicturesOntoSurfaces(int bitCount)
{
    EarlyPictures read{ReadPictures(), {}, bitCount};
    for (const QImage& picture : read.pictures) {
        try {
            read.surfaces.push_back(picture.isNull() ? std::nullopt : std::optional(PictureSurface(picture, bitCount)));
        } catch (const std::exception&) {
            // The upload makes it again and raises there.
            read.surfaces.push_back(std::nullopt);
        }
    }
    return read;
}

// The read begun at start-up, until the first load takes it.
std::future<EarlyPictures>& EarlyRead()
{
    static std::future<EarlyPictures> read;
    return read;
}

} // namespace

void StartReadingImageCatalogue(int bitCount)
{
    std::future<EarlyPictures>& read = EarlyRead();
    if (!read.valid())
        read = std::async(std::launch::async, ReadPicturesOntoSurfaces, bitCount);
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
    EarlyPictures read = early.valid() ? early.get() : EarlyPictures{ReadPictures(), {}, 0};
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
            item.PrepareUpload(std::move(*read.surfaces[i]), read.bitCount);
    }
    list.UploadItems();
    if (read.surfaces.empty())
        list.PrepareUploads();
}
