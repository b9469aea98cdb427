#pragma once

#include <QString>

// The running program file's file version as text: "1.0.3.51" and its first
// two places, "1.0". Read anew on every call; "" whenever the version cannot
// be read, whatever the reason.
QString GetFileVersionLong();
QString GetFileVersionShort();

// The same for any program file.
QString GetFileVersionLongOf(const QString& path);
QString GetFileVersionShortOf(const QString& path);
