#include "VersionInfo.h"

#include "ElfNote.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

// VS_VERSIONINFO: wLength, wValueLength, wType, then the UTF-16 key with its
// zero, padded so that the value starts on 32 bits.
constexpr char16_t kRootKey[] = u"VS_VERSION_INFO";
constexpr quint32 kKeyAt = 6;
constexpr quint32 kValueAt = (kKeyAt + sizeof(kRootKey) + 3) / 4 * 4;

std::optional<QByteArray> VersionBlockOf(const char* fileName)
{
    return ReadElfNote(QFile::decodeName(fileName), QByteArrayLiteral(PENDRAL_VERSION_NOTE_OWNER),
                       PENDRAL_VERSION_NOTE_TYPE);
}

quint16 BlockLength(const void* block)
{
    return qFromLittleEndian<quint16>(block);
}

bool HasRootKey(const unsigned char* block)
{
    for (quint32 i = 0; i < sizeof(kRootKey) / sizeof(char16_t); ++i) {
        if (qFromLittleEndian<quint16>(block + kKeyAt + 2 * i) != kRootKey[i])
            return false;
    }
    return true;
}

} // namespace

quint32 GetFileVersionInfoSizeA(const char* fileName, quint32* handle)
{
    if (handle)
        *handle = 0;
    const std::optional<QByteArray> block = VersionBlockOf(fileName);
    return block ? quint32(block->size()) : 0;
}

bool GetFileVersionInfoA(const char* fileName, quint32 /*handle*/, quint32 length, void* data)
{
    const std::optional<QByteArray> block = VersionBlockOf(fileName);
    // The block's own length word is all that VerQueryValueA has to go by,
    // so it must cover no more than what is copied here.
    if (!block || block->size() < 2 || length < quint32(block->size()))
        return false;
    if (BlockLength(block->constData()) > block->size())
        return false;
    std::memcpy(data, block->constData(), size_t(block->size()));
    return true;
}

bool VerQueryValueA(const void* block, const char* subBlock, const void** value, quint32* length)
{
    if (std::strcmp(subBlock, "\\") != 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(block);
    const quint32 blockLength = BlockLength(bytes);
    if (blockLength < kValueAt || !HasRootKey(bytes))
        return false;
    const quint32 valueLength = qFromLittleEndian<quint16>(bytes + 2);
    if (valueLength > blockLength - kValueAt)
        return false;
    *value = bytes + kValueAt;
    *length = valueLength;
    return true;
}
