#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class TLnkLabel;
class TShape;

// The about box: the program's name, its version as read from the program
// file, the maker's copyright line and two links. It has no title bar, so it
// is moved by dragging its background or its picture; OK, Enter and Escape
// close it. Created hidden once at start and shown modally on demand; it
// keeps its version line, its links' visited state and its place between
// showings.
class Tfsobre : public QDialog {
    Q_OBJECT

public:
    explicit Tfsobre(QWidget* owner);

    QPushButton* Button1;
    QLabel* Label4;
    TLnkLabel* LnkLabel1;
    TLnkLabel* LnkLabel2;
    QLabel* Label5;
    QLabel* Image2;
    TShape* Shape1;
    QLabel* Label1;

    void Button1Click();
    void FormCreate();
    // The mouse handlers of both drag surfaces; X and Y are relative to the
    // surface that got the event.
    void Shape1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void Shape1MouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void Shape1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BelongToOpeningWindow();

    bool m_shownBefore = false;
};

// The one about box, created by the program entry after the main window.
extern Tfsobre* fsobre;
