/*
 * Builds the error text by substitution, reading what as Latin-1.
 */
#include "SoundErrors.h"

void RaiseBufferError(const char* what)
{
    throw EDirectSoundBufferError(QStringLiteral("%1 cannot be %2").arg(QStringLiteral("Sound Buffer"), QLatin1String(what)));
}
