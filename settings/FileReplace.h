#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes, or makes it: the bytes go to a new
// file in the same folder, synced to disk, which is then renamed over path.
// The file there is so always the old one or the new one, and a failure at
// any step (a full disk among them) leaves the old one as it was, with no
// temporary file left behind. An existing file's permissions carry over.
//
// Only the folder's permissions count, as for any rename: a file of another
// owner (root's, left by a run as root) in a folder the user may write is
// replaced like the user's own. QSaveFile refuses such a file, so it is not
// used here. False when the file could not be replaced.
bool ReplaceFile(const QString& path, const QByteArray& bytes);
