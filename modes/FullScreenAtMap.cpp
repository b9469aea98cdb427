#include "FullScreenAtMap.h"

#include "FirstExposure.h"
#include "WindowSystem.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the native window's place from its exposure on, until it has
// asked again or left full screen.
class TFullScreenWatch : public QObject {
public:
    explicit TFullScreenWatch(QWindow* handle)
        : QObject(handle)
        , m_handle(handle)
    {
        handle->installEventFilter(this);
        Check();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            Check();
        return false;
    }

private:
    void Check()
    {
        const Qt::WindowStates states = m_handle->windowStates();
        if (!(states & Qt::WindowFullScreen)) {
            Stop();
            return;
        }
        if (m_handle->geometry() == m_handle->screen()->geometry())
            return;
        Stop();
        // A request for the state the window is in already changes nothing
        // for the manager: the state is withdrawn first.
        m_handle->setWindowStates(states & ~Qt::WindowFullScreen);
        m_handle->setWindowStates(states);
    }

    void Stop()
    {
        m_handle->removeEventFilter(this);
        deleteLater();
    }

    QWindow* m_handle;
};

} // namespace

void CheckFullScreenAtMap(QWidget* window)
{
    // Only a manager places a full-screen window; a Wayland compositor
    // always sizes it to its output.
    if (window->isVisible() || IsOnWayland() || !WindowSystemDoesFullScreen())
        return;
    WhenFirstExposed(window, [watched = QPointer<QWidget>(window)] {
        if (watched && watched->windowHandle())
            new TFullScreenWatch(watched->windowHandle());
    });
}
