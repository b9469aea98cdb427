#include "DXForm.h"

TDXForm::TDXForm(QWidget* parent)
    : QMainWindow(parent)
{
}

void TDXForm::StoreWindow()
{
    // Before the first showing the window has no normal geometry of its own
    // yet; its planned geometry is the placement it will get.
    const QRect normal = isVisible() && !normalGeometry().isEmpty() ? normalGeometry() : geometry();
    m_stored = KeptPlacement{normal, windowState() & ~Qt::WindowFullScreen};
    m_storedValid = true;
}

void TDXForm::RestoreWindow()
{
    if (!m_storedValid)
        return;
    m_storedValid = false;
    setWindowState(m_stored.state);
    if (!(m_stored.state & (Qt::WindowMaximized | Qt::WindowMinimized)))
        setGeometry(m_stored.normalGeometry);
}
