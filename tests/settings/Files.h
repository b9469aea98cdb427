#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole files and folder listings, for tests that compare bytes on disk.

// Replaces the file with bytes; false when it could not be written.
bool WriteBytes(const QString& path, const QByteArray& bytes);

// The file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);

// The names in a folder, hidden ones included, sorted; leftovers of a write
// show up here.
QStringList FolderEntries(const QString& folder);
