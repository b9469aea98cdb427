#pragma once

#include "Colors.h"

#include <Exception.h>

#include <QLabel>
#include <QString>

// Raised when a control is taken as a class it does not belong to.
PENDRAL_DECLARE_ERROR(EInvalidCast, Exception);

// A label that behaves as a hyperlink: its text takes EnterFontColor while
// the pointer is on it and LeaveFontColor after it leaves, and a click opens
// Link through the desktop. The first click makes VisitedColor the leave
// colour for good. The label offers no events of its own.
//
// The four properties are plain values: writing one changes nothing shown
// until the next enter, leave or click.
//
// Tab reaches the label, which then shows a focus frame, and Enter, Return
// or Space opens it as a click does: a user without a mouse can follow the
// link too. A mouse click leaves the keyboard where it was.
class TLnkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Link READ Link WRITE SetLink)
    Q_PROPERTY(TColor EnterFontColor READ EnterFontColor WRITE SetEnterFontColor)
    Q_PROPERTY(TColor LeaveFontColor READ LeaveFontColor WRITE SetLeaveFontColor)
    Q_PROPERTY(TColor VisitedColor READ VisitedColor WRITE SetVisitedColor)

public:
    // The owner must be a form by the time the label is clicked: its window
    // is the one the link is opened for.
    explicit TLnkLabel(QWidget* owner);

    QString Link() const { return m_link; }
    void SetLink(const QString& link) { m_link = link; }
    TColor EnterFontColor() const { return m_enterFontColor; }
    void SetEnterFontColor(TColor color) { m_enterFontColor = color; }
    TColor LeaveFontColor() const { return m_leaveFontColor; }
    void SetLeaveFontColor(TColor color) { m_leaveFontColor = color; }
    TColor VisitedColor() const { return m_visitedColor; }
    void SetVisitedColor(TColor color) { m_visitedColor = color; }

    // What a click does: opens Link for the owning form and marks the label
    // visited. Raises EInvalidCast, before opening anything, when the owner
    // is not a form.
    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& OwnerForm() const;

    QString m_link;
    TColor m_enterFontColor = clBlack;
    TColor m_leaveFontColor = clBlack;
    TColor m_visitedColor = clBlack;
    bool m_pressed = false;
};
