#include "WaveCollectionItem.h"

#include "DXSound.h"
#include "LibraryWave.h"

TWaveCollectionItem::~TWaveCollectionItem()
{
    Release();
}

std::vector<unsigned> TWaveCollectionItem::Copies() const
{
    if (const auto* library = dynamic_cast<const LibraryWave*>(m_held.get()))
        return library->Copies();
    return {};
}

void TWaveCollectionItem::Restore(TDXSound* device)
{
    Release();
    if (!Wave.HasSamples() || !device || !device->Output())
        return;
    try {
        device->Output()->Hold(Wave, m_held);
    } catch (const EDirectSoundBufferError&) {
        m_holdFailed = !m_held;
        throw;
    }
}

void TWaveCollectionItem::Release()
{
    m_held.reset();
    m_holdFailed = false;
}

void TWaveCollectionItem::Play(bool Wait)
{
    if (m_holdFailed)
        RaiseBufferError("made");
    if (m_held)
        m_held->Play(PlayManner{Looped, MaxPlayingCount, Wait});
}
