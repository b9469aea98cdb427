#pragma once

#include <QMainWindow>
#include <QRect>

// The main window's base: a top-level window with a taskbar entry of its
// own that can put its placement aside while it fills the screen and take it
// back afterwards.
class TDXForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TDXForm(QWidget* parent = nullptr);

    // Keeps the window's placement: its normal position and size and whether
    // it is normal, maximised or minimised.
    void StoreWindow();
    // Gives the kept placement back, once per store.
    void RestoreWindow();

private:
    struct KeptPlacement {
        QRect normalGeometry;
        Qt::WindowStates state;
    };
    KeptPlacement m_stored;
    bool m_storedValid = false;
};
