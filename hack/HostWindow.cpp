#include "HostWindow.h"

#include "WindowSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>

// After Qt: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

std::uint32_t RootOfDefaultScreen()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    return display ? std::uint32_t(DefaultRootWindow(display)) : 0;
}

// Adds StructureNotify to what this connection already asks of the window:
// the mask is per client, and on the root window the toolkit has its own.
// Nothing when there is no such window; else whether it can be drawn into.
std::optional<bool> WatchStructure(xcb_connection_t* connection, std::uint32_t id)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), &error);
    std::free(error);
    if (!attributes)
        return std::nullopt;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const bool drawable = attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
    std::free(attributes);
    error = xcb_request_check(connection, xcb_change_window_attributes_checked(connection, id, XCB_CW_EVENT_MASK, &mask));
    std::free(error);
    if (error)
        return std::nullopt;
    return drawable;
}

struct Geometry {
    QSize size;
    std::uint32_t root;
};

// Asked after the watch is on, so a window that goes in between is either
// reported gone here or announced by its DestroyNotify.
std::optional<Geometry> CurrentGeometry(xcb_connection_t* connection, std::uint32_t id)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return std::nullopt;
    const Geometry result{QSize(geometry->width, geometry->height), geometry->root};
    std::free(geometry);
    return result;
}

} // namespace

// The clock's window is made on the toolkit's screen and put inside the
// host's: a window of another screen cannot take it (the X server refuses
// the move, and the clock would stand alone over the desktop), nor can an
// InputOnly one, which shows nothing.
std::unique_ptr<THostWindow> THostWindow::Open(std::uint32_t id, QString* error)
{
    xcb_connection_t* connection = ToolkitXcbConnection();
    if (!connection) {
        *error = QStringLiteral("no X11 display");
        return nullptr;
    }
    const std::uint32_t ownRoot = RootOfDefaultScreen();
    const std::uint32_t window = id == 0 ? ownRoot : id;
    const std::optional<bool> drawable = window != 0 ? WatchStructure(connection, window) : std::nullopt;
    const std::optional<Geometry> geometry = drawable ? CurrentGeometry(connection, window) : std::nullopt;
    if (!geometry) {
        *error = QStringLiteral("no such window");
        return nullptr;
    }
    if (!*drawable) {
        *error = QStringLiteral("an InputOnly window, which cannot be drawn into");
        return nullptr;
    }
    if (geometry->root != ownRoot) {
        *error = QStringLiteral("a window on another X screen than the display's default one");
        return nullptr;
    }
    std::unique_ptr<THostWindow> host(new THostWindow(window, window == ownRoot, geometry->size));
    QCoreApplication::instance()->installNativeEventFilter(host.get());
    return host;
}

THostWindow::THostWindow(std::uint32_t id, bool isRoot, QSize size)
    : m_id(id), m_isRoot(isRoot), m_size(size)
{
}

// Needs the application object, so the host must be destroyed before it.
THostWindow::~THostWindow()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool THostWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events another client sent with SendEvent; masking it off lets them count
    // like the server's own.
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const QSize size(configure->width, configure->height);
        // The filter sees events of the toolkit's other windows too, hence the id test. A mere
        // move also arrives here, with the size unchanged, and gives no signal. m_size is set
        // before the signal so that a slot calling Size() gets the new value.
        if (configure->window == m_id && size != m_size) {
            m_size = size;
            emit Resized(size);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_id)
            emit Destroyed();
        break;
    default:
        break;
    }
    // The toolkit may follow the same window (the root) for its own ends.
    return false;
}

QString X11DisplayUnavailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the beginning is compared, so options after "xcb" are accepted while "offscreen" is
    // refused.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return QStringLiteral("the display platform is \"%1\", not X11").arg(QString::fromLocal8Bit(platform));
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no X11 display (DISPLAY is not set)");
    // xcb_connect does not return null on failure: the error is read from the connection object,
    // which has to be disconnected even then.
    xcb_connection_t* probe = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(probe) == 0;
    xcb_disconnect(probe);
    if (!reachable)
        return QStringLiteral("cannot open the X11 display \"%1\"").arg(QString::fromLocal8Bit(display));
    return {};
}
