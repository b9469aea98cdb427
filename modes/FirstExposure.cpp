/*
 * Calls back once a widget's native window is exposed, immediately if it already is. Otherwise a
 * filter object, child of the widget, waits through Show for the native window, then through
 * Expose, runs the callback once and deletes itself.
 */
#include "FirstExposure.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the widget until it has a native window, then that window until
// it is exposed.
class TFirstExposure : public QObject {
public:
    TFirstExposure(QWidget* window, std::function<void()> then)
        : QObject(window)
        , m_window(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
        WatchHandle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            WatchHandle();
        else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed())
            Run();
        // Events are only watched, so the widget and its window still handle them.
        return false;
    }

private:
    void WatchHandle()
    {
        QWindow* handle = m_window->windowHandle();
        // With no native window yet, the next Show looks again.
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        handle->installEventFilter(this);
    }

    void Run()
    {
        m_window->removeEventFilter(this);
        m_handle->removeEventFilter(this);
        // Moved to a local, and run last: the callback may delete the window, and this child
        // object with it, so no member is touched afterwards.
        const std::function<void()> then = std::move(m_then);
        deleteLater();
        then();
    }

    QWidget* m_window;
    // The widget may make its native window anew before it is exposed.
    QPointer<QWindow> m_handle;
    std::function<void()> m_then;
};

} // namespace

void WhenFirstExposed(QWidget* window, std::function<void()> then)
{
    const QWindow* handle = window->windowHandle();
    if (handle && handle->isExposed())
        then();
    else
        new TFirstExposure(window, std::move(then));
}
