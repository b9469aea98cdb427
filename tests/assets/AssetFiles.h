#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// The committed artwork in assets/, by the names the program embeds.
namespace AssetFiles {

// Every file the generator writes, relative to the assets folder.
QStringList all();

QString path(const QString& name);
// The file's bytes; a test fails if the file cannot be read.
QByteArray bytes(const QString& name);
QImage image(const QString& name);

// A colour that a 16-bit display shows as black, the transparent colour.
bool isKeyColour(QRgb colour);
bool isBlack(QRgb colour);

} // namespace AssetFiles
