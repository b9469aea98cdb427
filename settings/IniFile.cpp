#include "IniFile.h"

#include "FileReplace.h"
#include "IniProfile.h"
#include "RegularFile.h"
#include "StrToIntDef.h"

#include <optional>

namespace {

[[noreturn]] void ThrowWriteError(const QString& fileName)
{
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
}

// The bytes of the file a write replaces; empty when it does not exist yet.
// A file that exists but is not read stops the write: writing without its
// old content would lose it, and anything but an ordinary file must not be
// replaced at all. A new file is made only at the settings path itself,
// never at the end of a link: a link is followed to replace a file, not to
// put one wherever it points.
QByteArray ContentBeforeWrite(const QString& target, const QString& fileName)
{
    RegularFileRead file = ReadRegularFile(target);
    if (file.outcome == RegularFileRead::Outcome::Refused
        || (file.outcome == RegularFileRead::Outcome::Missing && target != fileName))
        ThrowWriteError(fileName);
    return std::move(file.bytes);
}

} // namespace

TIniFile::TIniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const RegularFileRead file = ReadRegularFile(m_fileName);
    if (file.outcome != RegularFileRead::Outcome::Read)
        return defaultValue;
    const std::optional<QByteArray> value = ReadProfileValue(file.bytes, section.toLatin1(), key.toLatin1());
    return value ? QString::fromLatin1(*value) : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    return StrToIntDef(ReadString(section, key, QString()), defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // The write goes to the end of any links, which stay links; the file
    // there is checked first, so the rename below only ever replaces an
    // ordinary file (or makes a new one).
    const QString target = FinalTarget(m_fileName);
    const QByteArray updated = WriteProfileValue(ContentBeforeWrite(target, m_fileName), section.toLatin1(),
                                                 key.toLatin1(), value.toLatin1());
    if (!ReplaceFile(target, updated))
        ThrowWriteError(m_fileName);
}
