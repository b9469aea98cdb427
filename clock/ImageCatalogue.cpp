#include "ImageCatalogue.h"

#include "DXImageList.h"

#include <QImage>
#include <QImageReader>

#include <future>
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

// The read begun at start-up, until the first load takes it.
std::future<std::vector<QImage>>& EarlyRead()
{
    static std::future<std::vector<QImage>> read;
    return read;
}

} // namespace

void StartReadingImageCatalogue()
{
    std::future<std::vector<QImage>>& read = EarlyRead();
    if (!read.valid())
        read = std::async(std::launch::async, ReadPictures);
}

void EndReadingImageCatalogue()
{
    std::future<std::vector<QImage>>& read = EarlyRead();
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
    std::future<std::vector<QImage>>& early = EarlyRead();
    std::vector<QImage> pictures = early.valid() ? early.get() : ReadPictures();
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
    }
    list.UploadItems();
    list.PrepareUploads();
}
