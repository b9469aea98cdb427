#include "TickWave.h"

#include "DXWaveList.h"

#include <QFile>

void LoadTickWave(TDXWaveList& list)
{
    QFile resource(QStringLiteral(":/assets/tick.wav"));
    // A missing resource reads as an empty image, which the reader rejects.
    const QByteArray image = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    TWaveCollectionItem& tick = list.Add(QStringLiteral("tick"), ReadWave(image));
    tick.Looped = false;
    tick.MaxPlayingCount = 0;
}
