/*
 * Keeps named waves in step with the sound device they are attached to. Attaching links the
 * device's Opened signal to restoring the items and its Closing signal to releasing them, and
 * catches up at once when the device is open already. Lookup by name is a linear search, so the
 * first of two equal names wins.
 */
#include "DXWaveList.h"

#include "DXSound.h"

TDXWaveList::TDXWaveList(QObject* owner) : QObject(owner) {}

TDXWaveList::~TDXWaveList()
{
    ReleaseItems();
}

TDXSound* TDXWaveList::DXSound() const
{
    return m_sound;
}

void TDXWaveList::SetDXSound(TDXSound* sound)
{
    // Attaching the same device again would connect its signals twice, and one opening would then
    // restore each item twice.
    if (m_sound == sound)
        return;
    if (m_sound) {
        disconnect(m_sound, nullptr, this, nullptr);
        ReleaseItems();
    }
    m_sound = sound;
    if (!m_sound)
        return;
    connect(m_sound, &TDXSound::Opened, this, &TDXWaveList::RestoreItems);
    connect(m_sound, &TDXSound::Closing, this, &TDXWaveList::ReleaseItems);
    if (m_sound->Initialized())
        RestoreItems();
}

TWaveCollectionItem& TDXWaveList::Add(const QString& name, TWave wave)
{
    // Each item is held by pointer, so the returned reference stays valid when Items grows.
    auto item = std::make_unique<TWaveCollectionItem>();
    item->Name = name;
    item->Wave = std::move(wave);
    Items.push_back(std::move(item));
    if (m_sound && m_sound->Initialized())
        Restore(*Items.back());
    return *Items.back();
}

void TDXWaveList::RestoreItems()
{
    for (const auto& item : Items)
        Restore(*item);
}

void TDXWaveList::Restore(TWaveCollectionItem& item)
{
    try {
        item.Restore(m_sound);
    } catch (const EDirectSoundBufferError&) {
        // A wave the device cannot hold stays silent; the others, and the
        // clock, go on.
    }
}

void TDXWaveList::ReleaseItems()
{
    for (const auto& item : Items)
        item->Release();
}

TWaveCollectionItem& Find(const TWaveCollection& items, const QString& name)
{
    for (const auto& item : items)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return *item;
    throw EWaveCollectionError(QStringLiteral("Wave '%1' not found").arg(name));
}
