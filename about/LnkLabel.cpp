#include "LnkLabel.h"

#include "ShellOpen.h"

#include <ErrorGuard.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

TLnkLabel::TLnkLabel(QWidget* owner)
    : QLabel(owner)
{
    setFocusPolicy(Qt::TabFocus);
}

void TLnkLabel::Click()
{
    QWidget& form = OwnerForm();
    ShellOpen(&form, m_link);
    // The pointer is still on the label, so the shown colour stays the enter
    // colour until it leaves.
    m_leaveFontColor = m_visitedColor;
}

QWidget& TLnkLabel::OwnerForm() const
{
    auto* owner = qobject_cast<QWidget*>(parent());
    if (!owner || !owner->isWindow())
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return *owner;
}

void TLnkLabel::enterEvent(QEnterEvent* /*event*/)
{
    SetFontColor(*this, m_enterFontColor);
}

void TLnkLabel::leaveEvent(QEvent* /*event*/)
{
    SetFontColor(*this, m_leaveFontColor);
}

// A click is a press and a release of the left button both on the label, as
// for every other control: a press that is dragged off and let go elsewhere
// opens nothing.
void TLnkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void TLnkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    const bool clicked = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (clicked)
        Guarded([this] { Click(); });
}

// Held down, the key opens the link once.
void TLnkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) || !plain) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        Guarded([this] { Click(); });
}

void TLnkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}
