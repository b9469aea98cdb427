#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <stdexcept>

// A failure to encode or write one of the files; the generator stops at the
// first one.
class ArtgenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encodes pictures in the formats the program reads and writes them under
// one folder, making subfolders as needed.
class ArtOutput {
public:
    explicit ArtOutput(QDir folder);

    void write(const QString& relativePath, const QByteArray& bytes) const;

    // 24 bits per pixel, uncompressed, as Qt writes an RGB888 picture.
    static QByteArray bmp24(const QImage& image);
    // Baseline JPEG: Qt writes baseline unless asked for progressive scans.
    static QByteArray jpeg(const QImage& image, int quality);
    static QByteArray png(const QImage& image);

private:
    QDir m_folder;
};
