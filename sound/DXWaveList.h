#pragma once

#include "SoundErrors.h"
#include "WaveCollectionItem.h"

#include <QObject>
#include <QPointer>

class TDXSound;

// The main window's named waves. It follows the device it is attached to:
// its items' samples go onto the device when the device opens and come off
// before it closes.
class TDXWaveList : public QObject {
    Q_OBJECT

public:
    explicit TDXWaveList(QObject* owner = nullptr);
    ~TDXWaveList() override;

    TWaveCollection Items;

    TDXSound* DXSound() const;
    // Attaches the list to a device; when that device is open already, the
    // items are made ready at once.
    void SetDXSound(TDXSound* sound);

    // Adds an item, ready at once when the device is open.
    TWaveCollectionItem& Add(const QString& name, TWave wave);

private:
    void RestoreItems();
    void ReleaseItems();
    void Restore(TWaveCollectionItem& item);

    QPointer<TDXSound> m_sound;
};

// The item whose Name equals name without regard to letter case; raises
// EWaveCollectionError "Wave '%s' not found" when there is none.
TWaveCollectionItem& Find(const TWaveCollection& items, const QString& name);
