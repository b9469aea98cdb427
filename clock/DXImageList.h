#pragma once

#include "PictureCollection.h"

#include <QObject>

class TDXDraw;

// The pictures that one drawing control draws. The list follows its control:
// when the control starts, every item puts its picture on a surface of the
// control's display; when the control stops, the items let their surfaces go.
class TDXImageList : public QObject {
    Q_OBJECT
public:
    explicit TDXImageList(QObject* parent = nullptr);
    ~TDXImageList() override;

    TDXDraw* DXDraw = nullptr;
    TPictureCollection Items;

    // Uploads every item for the display of DXDraw, if DXDraw is started;
    // for items added after the control started.
    void UploadItems();

    // Called by a drawing control when it has started or is stopping: every
    // list bound to it follows.
    static void ControlInitialized(TDXDraw& control);
    static void ControlFinalizing(TDXDraw& control);
    // The control is going away: lists bound to it are left unbound.
    static void ControlDestroyed(TDXDraw& control);

private:
    void ReleaseItems();
};
