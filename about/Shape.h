#pragma once

#include "Colors.h"

#include <QWidget>

// A filled rectangle with a one-pixel frame along its edge, drawn over its
// whole area. The about box uses one as its background.
class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget* parent);

    void SetBrushColor(TColor color);
    void SetPenColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor m_brushColor = 0xFFFFFF;
    TColor m_penColor = clBlack;
};
