/*
 * Finds the committed artwork below the folder compiled in as PENDRAL_ASSETS_DIR and loads it as
 * raw bytes or as a decoded picture. A file that cannot be loaded fails the running test but still
 * yields an empty value, so the caller runs on.
 */
#include "AssetFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace AssetFiles {

QStringList all()
{
    QStringList names{"pendral.jpg", "eixo.bmp", "h.bmp",     "m.bmp",
                      "s.bmp",       "tick.wav", "sobre.bmp", "MAINICON.ico"};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        names << QStringLiteral("icons/hicolor/%1x%1/apps/pendral.png").arg(size);
    return names;
}

QString path(const QString& name)
{
    return QDir(QStringLiteral(PENDRAL_ASSETS_DIR)).filePath(name);
}

QByteArray bytes(const QString& name)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path(name).toStdString();
        return {};
    }
    return file.readAll();
}

QImage image(const QString& name)
{
    QImage picture(path(name));
    if (picture.isNull())
        ADD_FAILURE() << "cannot decode " << path(name).toStdString();
    return picture;
}

bool isKeyColour(QRgb colour)
{
    // The limits are one step of 5-6-5 colour, 8 levels for red and blue and 4 for green: (7, 3,
    // 7) is key, (0, 4, 0) is not.
    return qRed(colour) < 8 && qGreen(colour) < 4 && qBlue(colour) < 8;
}

bool isBlack(QRgb colour)
{
    return (colour & 0xFFFFFFu) == 0;
}

} // namespace AssetFiles
