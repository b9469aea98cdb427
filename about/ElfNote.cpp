/*
 * Finds one note in an ELF file by going from the file header to the section table, then through
 * the note sections in table order. ReadElfNote drives the search: ReadRange loads the header, the
 * table and each note section, LittleEndianAt picks fields out of those copies, and FindNote steps
 * through a section's notes. The first match ends it. An unreadable header or table stops
 * everything, while a faulty section only passes the search on to the next one.
 */
#include "ElfNote.h"

#include <QFile>
#include <QtEndian>

#include <cstddef>
#include <elf.h>

namespace {

template <class T>
T LittleEndianAt(const QByteArray& bytes, qsizetype offset)
{
    // Works at unaligned offsets but checks no bounds: callers must have sizeof(T) bytes from
    // offset on.
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// The bytes [offset, offset + size) of the file, or nothing when any of them
// lies beyond its end.
std::optional<QByteArray> ReadRange(QFile& file, quint64 offset, quint64 size)
{
    const quint64 fileSize = quint64(file.size());
    // Subtracting only after offset is known to lie within the file keeps a huge offset plus size
    // from wrapping round and passing.
    if (offset > fileSize || size > fileSize - offset || !file.seek(qint64(offset)))
        return std::nullopt;
    QByteArray bytes = file.read(qint64(size));
    if (quint64(bytes.size()) != size)
        return std::nullopt;
    return bytes;
}

bool IsLittleEndianElf64(const QByteArray& header)
{
    return header.startsWith(QByteArrayView(ELFMAG, SELFMAG))
        && header[EI_CLASS] == ELFCLASS64
        && header[EI_DATA] == ELFDATA2LSB;
}

quint64 AlignUp(quint64 value, quint64 alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Walks the notes of one section. A note whose name or descriptor runs past
// the section ends the walk: what follows it cannot be trusted.
std::optional<QByteArray> FindNote(const QByteArray& section, quint64 alignment,
                                   const QByteArray& owner, quint32 type)
{
    constexpr quint64 headerSize = sizeof(Elf64_Nhdr);
    const quint64 size = quint64(section.size());
    // The stored name size counts the terminating zero, so the owner is compared with one
    // appended.
    QByteArray wantedName = owner;
    wantedName.append('\0');
    quint64 at = 0;
    // Here at never exceeds size, so the unsigned subtraction cannot wrap.
    while (size - at >= headerSize) {
        const quint32 nameSize = LittleEndianAt<quint32>(section, qsizetype(at + offsetof(Elf64_Nhdr, n_namesz)));
        const quint32 descSize = LittleEndianAt<quint32>(section, qsizetype(at + offsetof(Elf64_Nhdr, n_descsz)));
        const quint32 noteType = LittleEndianAt<quint32>(section, qsizetype(at + offsetof(Elf64_Nhdr, n_type)));
        const quint64 nameAt = at + headerSize;
        if (nameSize > size - nameAt)
            return std::nullopt;
        // With alignment 4, a 5-byte name at 12 ends at 17, so the descriptor starts at 20; 10
        // bytes of it end at 30 and the next note starts at 32.
        const quint64 descAt = AlignUp(nameAt + nameSize, alignment);
        if (descAt > size || descSize > size - descAt)
            return std::nullopt;
        if (noteType == type && section.mid(qsizetype(nameAt), qsizetype(nameSize)) == wantedName)
            return section.mid(qsizetype(descAt), qsizetype(descSize));
        at = AlignUp(descAt + descSize, alignment);
        if (at > size)
            return std::nullopt;
    }
    return std::nullopt;
}

// Notes are packed on four bytes, except in sections that ask for eight.
quint64 NoteAlignment(quint64 sectionAlignment)
{
    // A section alignment of 0 also becomes 4, which keeps AlignUp from dividing by zero.
    return sectionAlignment == 8 ? 8 : 4;
}

} // namespace

std::optional<QByteArray> ReadElfNote(const QString& path, const QByteArray& owner, quint32 type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> header = ReadRange(file, 0, sizeof(Elf64_Ehdr));
    if (!header || !IsLittleEndianElf64(*header))
        return std::nullopt;

    const quint64 tableAt = LittleEndianAt<quint64>(*header, offsetof(Elf64_Ehdr, e_shoff));
    const quint16 entrySize = LittleEndianAt<quint16>(*header, offsetof(Elf64_Ehdr, e_shentsize));
    const quint16 entryCount = LittleEndianAt<quint16>(*header, offsetof(Elf64_Ehdr, e_shnum));
    if (entrySize < sizeof(Elf64_Shdr))
        return std::nullopt;
    const std::optional<QByteArray> table = ReadRange(file, tableAt, quint64(entrySize) * entryCount);
    if (!table)
        return std::nullopt;

    for (quint64 entry = 0; entry < entryCount; ++entry) {
        // Steps by the file's own entry size, which may exceed Elf64_Shdr.
        const qsizetype at = qsizetype(entry * entrySize);
        if (LittleEndianAt<quint32>(*table, at + offsetof(Elf64_Shdr, sh_type)) != SHT_NOTE)
            continue;
        const std::optional<QByteArray> section = ReadRange(file,
            LittleEndianAt<quint64>(*table, at + offsetof(Elf64_Shdr, sh_offset)),
            LittleEndianAt<quint64>(*table, at + offsetof(Elf64_Shdr, sh_size)));
        if (!section)
            continue;
        const quint64 alignment = NoteAlignment(LittleEndianAt<quint64>(*table, at + offsetof(Elf64_Shdr, sh_addralign)));
        if (std::optional<QByteArray> desc = FindNote(*section, alignment, owner, type))
            return desc;
    }
    return std::nullopt;
}
