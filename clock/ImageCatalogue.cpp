#include "ImageCatalogue.h"

#include "DXImageList.h"

#include <QImage>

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

} // namespace

void LoadImageCatalogue(TDXImageList& list)
{
    list.Items.Clear();
    for (const CatalogueEntry& entry : Catalogue) {
        const QString path = QString::fromLatin1(entry.picture);
        QImage picture(path);
        if (picture.isNull())
            throw EInvalidGraphic(QStringLiteral("Picture '%1' cannot be loaded").arg(path));
        TPictureCollectionItem& item = list.Items.Add();
        item.Name = QString::fromLatin1(entry.name);
        item.Picture = std::move(picture);
        item.PictureFile = path;
        item.Transparent = entry.transparent;
        item.TransparentColor = clBlack;
    }
    list.UploadItems();
}
