#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The descriptor of the first note with this owner name and type in the note
// sections of a 64-bit little-endian ELF file. Nothing when the file is not
// such a file, holds no such note, or the note lies partly outside its
// section; every offset and size read from the file is checked against the
// file before it is used.
std::optional<QByteArray> ReadElfNote(const QString& path, const QByteArray& owner, quint32 type);
