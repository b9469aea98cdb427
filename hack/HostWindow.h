#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

// The window a screen-saver host made for the clock, as the X server has it:
// its size as it changes, and its end. The host owns the window; the clock
// only watches it, on the toolkit's own X connection so that the events come
// in order with the clock's drawing.
class THostWindow : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    ~THostWindow() override;

    // Starts watching the window with the given id, or the default screen's
    // root window for 0. Null, with why in error, off X11, when the server
    // has no such window, or when the clock cannot draw into it.
    static std::unique_ptr<THostWindow> Open(std::uint32_t id, QString* error);

    std::uint32_t Id() const { return m_id; }
    // The screen's root window, whether named by its id or asked for.
    bool IsRoot() const { return m_isRoot; }
    QSize Size() const { return m_size; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void Resized(QSize size);
    void Destroyed();

private:
    THostWindow(std::uint32_t id, bool isRoot, QSize size);

    std::uint32_t m_id;
    bool m_isRoot;
    QSize m_size;
};

// Why a host's window cannot be reached before the toolkit is started on
// the display the environment names; empty when it can. The toolkit itself
// would end the process on a display it cannot open.
QString X11DisplayUnavailable();
