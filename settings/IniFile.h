#pragma once

#include "Exception.h"

#include <QString>

// A write that could not replace the file. The message names the file.
PENDRAL_DECLARE_ERROR(EIniFileException, Exception);

// An INI file on disk, read and written by the profile rules of
// IniProfile.h. Like the system's profile functions it keeps no copy of the
// file: each read looks at the file as it is now and each write replaces it
// before returning, so there is nothing to flush when the object goes.
// Texts pass through as Latin-1, which maps every byte of the file to one
// character and back unchanged.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    // The value, or defaultValue when the file, the section or the key is
    // missing or the file cannot be read. Only an ordinary file of at most
    // SettingsFileSizeLimit bytes is read (RegularFile.h).
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The value by the integer rule of StrToIntDef.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // The value by the integer rule: not 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets the value, creating the file, the section or the key as needed.
    // The new file is written beside the old one and renamed over it, so the
    // file on disk is always either the old one or the new one, never a
    // mix; the old file's permissions carry over. Through a link the file it
    // leads to is replaced and the link stays; a link that leads to nothing
    // fails. Throws EIniFileException when
    // the file cannot be read or replaced, or is not an ordinary file of at
    // most SettingsFileSizeLimit bytes; what stands at the path is then
    // left as it was.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString m_fileName;
};
