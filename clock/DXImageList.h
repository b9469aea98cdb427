#pragma once

#include "PictureCollection.h"

#include <QObject>

class TDXDraw;

// The pictures that one drawing control draws. The list follows its control:
// when the control starts, every item puts its picture on a surface of the
// control's display; when the control stops, the items let their surfaces go;
// when the control goes away, the list is left unbound.
class TDXImageList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    TDXDraw* DXDraw() const { return m_dxDraw; }
    // Binds the list to a control (or to none); it follows only that one.
    void SetDXDraw(TDXDraw* control);

    TPictureCollection Items;

    // Uploads every item for the display of DXDraw, if DXDraw is started;
    // for items added after the control started.
    void UploadItems();
    // For a control not started yet: begins making every item's surface for
    // the display the control will most likely start on, so that its start
    // finds them made.
    void PrepareUploads();

private:
    void ReleaseItems();

    TDXDraw* m_dxDraw = nullptr;
};
