/*
 * Turns a program file's version block into dotted text. ReadFileVersion does the work in three
 * dependent calls: ask for the size, fetch the block into a buffer of that size, then find the
 * fixed record inside it. The public functions only format its result or supply the running
 * program's path, and a failure at any step becomes an empty string.
 */
#include "filever.h"

#include "VersionInfo.h"

#include <QFile>
#include <QtEndian>

#include <optional>
#include <vector>

namespace {

// The kernel's name for the running program file: it stays right even when
// the program was started through a link or its file was since replaced.
const QString kRunningProgramFile = QStringLiteral("/proc/self/exe");

struct FileVersion {
    quint16 major;
    quint16 minor;
    quint16 release;
    quint16 build;
};

std::optional<FileVersion> ReadFileVersion(const QString& path)
{
    const QByteArray fileName = QFile::encodeName(path);
    quint32 handle = 0;
    const quint32 size = GetFileVersionInfoSizeA(fileName.constData(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> buffer(size);
    // The file is read again here, so a block that has grown since the size was taken no longer
    // fits and fails.
    if (!GetFileVersionInfoA(fileName.constData(), handle, size, buffer.data()))
        return std::nullopt;
    const void* record = nullptr;
    quint32 length = 0;
    if (!VerQueryValueA(buffer.data(), "\\", &record, &length) || length < FixedFileInfo::Size)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(record);
    const quint32 ms = qFromLittleEndian<quint32>(bytes + FixedFileInfo::FileVersionMSOffset);
    const quint32 ls = qFromLittleEndian<quint32>(bytes + FixedFileInfo::FileVersionLSOffset);
    // Each word holds two places, high half first: ms 0x00010000 and ls 0x00030033 give 1.0.3.51.
    return FileVersion{quint16(ms >> 16), quint16(ms), quint16(ls >> 16), quint16(ls)};
}

} // namespace

QString GetFileVersionLongOf(const QString& path)
{
    const std::optional<FileVersion> version = ReadFileVersion(path);
    if (!version)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(version->major).arg(version->minor)
                                        .arg(version->release).arg(version->build);
}

QString GetFileVersionShortOf(const QString& path)
{
    const std::optional<FileVersion> version = ReadFileVersion(path);
    if (!version)
        return {};
    return QStringLiteral("%1.%2").arg(version->major).arg(version->minor);
}

QString GetFileVersionLong()
{
    return GetFileVersionLongOf(kRunningProgramFile);
}

QString GetFileVersionShort()
{
    return GetFileVersionShortOf(kRunningProgramFile);
}
