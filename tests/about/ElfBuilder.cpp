/*
 * Builds program files from the inside out: a version block, a note around it, then a 64-bit ELF
 * file around the note, each step taking the finished bytes of the one before. Fields are appended
 * in sequence, so the order of the calls is the layout of the file. The overrides change the sizes
 * and offsets written in the headers while the bytes they describe stay whole; truncateTo then
 * cuts the finished result.
 */
#include "ElfBuilder.h"

#include <QtEndian>

#include <elf.h>

namespace {

void Put16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void Put32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void Put64(QByteArray& bytes, quint64 value)
{
    char raw[8];
    qToLittleEndian(value, raw);
    bytes.append(raw, 8);
}

// Counts from the start of the array, so the padding holds in the file only if the array itself is
// placed at a multiple of four.
void PadTo4(QByteArray& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
}

quint32 High(VersionParts v) { return quint32(v.major) << 16 | v.minor; }
quint32 Low(VersionParts v) { return quint32(v.release) << 16 | v.build; }

// Thirteen words of four bytes make 52, the default valueLength of VersionBlock.
QByteArray FixedFileInfo(VersionParts file, VersionParts product)
{
    QByteArray record;
    Put32(record, 0xFEEF04BD);
    Put32(record, 0x00010000);
    Put32(record, High(file));
    Put32(record, Low(file));
    Put32(record, High(product));
    Put32(record, Low(product));
    for (int field = 0; field < 7; ++field)   // flags mask, flags, OS, type, subtype, date
        Put32(record, 0);
    return record;
}

// The fields add up to 64 bytes, which must equal the sizeof(Elf64_Shdr) that ElfFile writes as
// the entry size.
void PutSectionHeader(QByteArray& bytes, quint32 type, quint64 offset, quint64 size, quint64 align)
{
    Put32(bytes, 0);        // sh_name
    Put32(bytes, type);
    Put64(bytes, 0);        // sh_flags
    Put64(bytes, 0);        // sh_addr
    Put64(bytes, offset);
    Put64(bytes, size);
    Put32(bytes, 0);        // sh_link
    Put32(bytes, 0);        // sh_info
    Put64(bytes, align);
    Put64(bytes, 0);        // sh_entsize
}

} // namespace

QByteArray VersionBlock(VersionParts file, VersionParts product, quint16 valueLength)
{
    QByteArray value = FixedFileInfo(file, product);
    // The record is really cut or zero-filled to valueLength, so the length word written below
    // stays true.
    value = valueLength <= value.size() ? value.left(valueLength)
                                        : value + QByteArray(valueLength - value.size(), '\0');
    QByteArray block;
    Put16(block, 0);   // wLength, filled in below
    Put16(block, valueLength);
    Put16(block, 0);
    // The loop also visits the literal's closing zero, giving 16 units. With the 6 bytes before
    // them that is 38, padded to 40, where the record starts.
    for (char16_t c : u"VS_VERSION_INFO")
        Put16(block, c);
    PadTo4(block);
    block += value;
    // Overwrites the first two bytes now that the size is known: 40 + 52 = 92 for a default block.
    qToLittleEndian(quint16(block.size()), block.data());
    return block;
}

QByteArray Note(const NoteSpec& note)
{
    const QByteArray name = note.owner + '\0';
    QByteArray bytes;
    // The true sizes count the owner's closing zero but no padding. Any negative override means
    // the true size.
    Put32(bytes, note.nameSizeOverride >= 0 ? quint32(note.nameSizeOverride) : quint32(name.size()));
    Put32(bytes, note.descSizeOverride >= 0 ? quint32(note.descSizeOverride) : quint32(note.desc.size()));
    Put32(bytes, note.type);
    bytes += name;
    PadTo4(bytes);
    bytes += note.desc;
    PadTo4(bytes);
    return bytes;
}

QByteArray ElfFile(const ElfLayout& layout)
{
    const quint64 sectionAt = sizeof(Elf64_Ehdr);
    const quint64 tableAt = sectionAt + quint64(layout.noteSection.size());
    // Entry 0 of a section table is the reserved null section, so the count is 1 even without a
    // note.
    const quint16 sectionCount = layout.withNoteSection ? 2 : 1;

    QByteArray file(EI_NIDENT, '\0');
    file.replace(0, SELFMAG, ELFMAG);
    file[EI_CLASS] = char(layout.elfClass);
    file[EI_DATA] = char(layout.dataEncoding);
    file[EI_VERSION] = EV_CURRENT;
    Put16(file, ET_EXEC);
    Put16(file, EM_X86_64);
    Put32(file, EV_CURRENT);
    Put64(file, 0);   // e_entry
    Put64(file, 0);   // e_phoff
    Put64(file, layout.tableOffsetOverride >= 0 ? quint64(layout.tableOffsetOverride) : tableAt);
    Put32(file, 0);   // e_flags
    Put16(file, sizeof(Elf64_Ehdr));
    Put16(file, sizeof(Elf64_Phdr));
    Put16(file, 0);   // e_phnum
    Put16(file, sizeof(Elf64_Shdr));
    Put16(file, sectionCount);
    Put16(file, 0);   // e_shstrndx

    file += layout.noteSection;
    PutSectionHeader(file, SHT_NULL, 0, 0, 0);
    if (layout.withNoteSection) {
        PutSectionHeader(file, SHT_NOTE,
                         layout.sectionOffsetOverride >= 0 ? quint64(layout.sectionOffsetOverride) : sectionAt,
                         layout.sectionSizeOverride >= 0 ? quint64(layout.sectionSizeOverride) : quint64(layout.noteSection.size()),
                         4);
    }
    if (layout.truncateTo >= 0)
        file.truncate(layout.truncateTo);
    return file;
}

QByteArray ProgramFileWithVersion(VersionParts file, VersionParts product)
{
    return ElfFile({.noteSection = Note({.desc = VersionBlock(file, product)})});
}
