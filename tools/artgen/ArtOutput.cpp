/*
 * Encodes pictures to bytes in memory and writes bytes to files under one folder. The two halves
 * are independent: a caller encodes first and passes the result to write. Failures on either side
 * are thrown as ArtgenError with the format or path in the message.
 */
#include "ArtOutput.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// A quality of -1 leaves the choice to the format's default.
QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw ArtgenError(QStringLiteral("Cannot encode %1: %2")
                              .arg(QString::fromLatin1(format), writer.errorString())
                              .toStdString());
    return bytes;
}

} // namespace

ArtOutput::ArtOutput(QDir folder) : m_folder(std::move(folder)) {}

void ArtOutput::write(const QString& relativePath, const QByteArray& bytes) const
{
    const QString path = m_folder.filePath(relativePath);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw ArtgenError(QStringLiteral("Cannot make the folder for %1").arg(path).toStdString());
    QFile file(path);
    // A short write counts as a failure, just like a file that can't be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw ArtgenError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

QByteArray ArtOutput::bmp24(const QImage& image)
{
    return encode(image.convertToFormat(QImage::Format_RGB888), "bmp");
}

QByteArray ArtOutput::jpeg(const QImage& image, int quality)
{
    return encode(image.convertToFormat(QImage::Format_RGB888), "jpeg", quality);
}

QByteArray ArtOutput::png(const QImage& image)
{
    return encode(image, "png");
}
