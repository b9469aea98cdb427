#pragma once

#include <QByteArray>
#include <QString>

// Reads the settings file only when it is an ordinary file of a sane size.
// A device, a FIFO, a socket or a folder in its place (or at the end of a
// link) is never read and never replaced: reading a FIFO blocks until some
// writer comes, reading the zero device never ends, and replacing a device
// through a link would swap the system's node for a plain file.

// Larger settings files are refused: the one setting takes a few bytes, and
// a file this size is a mistake or an attack, not something to load whole.
inline constexpr qint64 SettingsFileSizeLimit = 1024 * 1024;

struct RegularFileRead {
    enum class Outcome {
        Read,      // bytes holds the whole file
        Missing,   // nothing at the path (a link may point at nothing)
        Refused,   // not an ordinary file, too large, or not readable
    };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
};

// Follows links. The kind of file is checked on the descriptor that is read,
// so a file swapped in between the check and the open is still caught, and
// the open itself never waits for a FIFO's other end.
RegularFileRead ReadRegularFile(const QString& path, qint64 sizeLimit = SettingsFileSizeLimit);

// The path a write through path replaces: links followed to their end, as
// far as they lead, so that a linked settings file stays a link and its
// target gets the new content. A link that points at nothing gives the path
// it points at; a loop of links gives path itself, which then fails to open.
QString FinalTarget(const QString& path);
