#include "Shape.h"

#include <QPainter>
#include <QPen>

TShape::TShape(QWidget* parent)
    : QWidget(parent)
{
}

void TShape::SetBrushColor(TColor color)
{
    m_brushColor = color;
    update();
}

void TShape::SetPenColor(TColor color)
{
    m_penColor = color;
    update();
}

void TShape::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(m_penColor), 1));
    painter.setBrush(ToQColor(m_brushColor));
    // A one-pixel pen on whole coordinates covers the pixels from the first
    // to the last one, so the frame sits on the outermost row and column.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
