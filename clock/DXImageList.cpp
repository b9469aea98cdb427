#include "DXImageList.h"

#include "DXDraw.h"

#include <QScreen>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TDXImageList::SetDXDraw(TDXDraw* control)
{
    if (m_dxDraw)
        disconnect(m_dxDraw, nullptr, this, nullptr);
    m_dxDraw = control;
    if (!control)
        return;
    connect(control, &TDXDraw::Started, this, &TDXImageList::UploadItems);
    connect(control, &TDXDraw::Stopping, this, &TDXImageList::ReleaseItems);
    connect(control, &QObject::destroyed, this, [this] {
        ReleaseItems();
        m_dxDraw = nullptr;
    });
}

void TDXImageList::UploadItems()
{
    if (!m_dxDraw || !m_dxDraw->Initialized())
        return;
    for (int i = 0; i < Items.Count(); ++i)
        Items[i].Upload(m_dxDraw->DisplayBitCount());
#if defined(__GLIBC__)
    // Decoding and converting a photograph passes several picture-sized
    // buffers through the heap; the C library keeps freed ones for reuse
    // that never comes, and the clock stays on screen all day.
    malloc_trim(0);
#endif
}

void TDXImageList::PrepareUploads()
{
    if (!m_dxDraw || m_dxDraw->Initialized())
        return;
    // A window's display has the depth of the screen it is on.
    const QScreen* display = m_dxDraw->screen();
    const int bitCount = display ? display->depth() : 32;
    for (int i = 0; i < Items.Count(); ++i)
        Items[i].PrepareUpload(bitCount);
}

void TDXImageList::ReleaseItems()
{
    for (int i = 0; i < Items.Count(); ++i)
        Items[i].Release();
}
