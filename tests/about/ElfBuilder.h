#pragma once

#include <QByteArray>
#include <QtGlobal>

// Small program files made on purpose: a 64-bit little-endian ELF header,
// the bytes of one note section and a section table that points at it. Each
// field can be set to a lie to make a damaged file.

// A version block (VS_VERSIONINFO) holding a fixed-information record with
// the given file and product versions, each as four places.
struct VersionParts {
    quint16 major, minor, release, build;
};
QByteArray VersionBlock(VersionParts file, VersionParts product, quint16 valueLength = 52);

// One note: header, zero-ended owner name, descriptor, each padded to four
// bytes. The sizes in the header can be given apart from the real ones.
struct NoteSpec {
    QByteArray owner = "Pendral";
    quint32 type = 1;
    QByteArray desc;
    qint64 nameSizeOverride = -1;
    qint64 descSizeOverride = -1;
};
QByteArray Note(const NoteSpec& note);

struct ElfLayout {
    QByteArray noteSection;           // the bytes of the one note section
    bool withNoteSection = true;
    unsigned char elfClass = 2;       // ELFCLASS64
    unsigned char dataEncoding = 1;   // ELFDATA2LSB
    qint64 sectionSizeOverride = -1;  // sh_size of the note section
    qint64 sectionOffsetOverride = -1;
    qint64 tableOffsetOverride = -1;  // e_shoff
    qint64 truncateTo = -1;           // cut the finished file at this length
};
QByteArray ElfFile(const ElfLayout& layout);

// The whole chain for the common case: a program file whose note holds a
// version block.
QByteArray ProgramFileWithVersion(VersionParts file, VersionParts product);
