#pragma once

#include "Compositor.h"

#include <QSize>

class XvfbServer;

// GNOME's compositor for one test, in a session bus of its own, with its
// XWayland. Its settings and caches go to the test's folders, never the
// user's.
class MutterServer : public Compositor {
public:
    // Without any screen or input, on a virtual monitor.
    explicit MutterServer(QSize monitor = {1024, 768});
    // Nested: drawn into a window of the test's Xvfb at its corner, which
    // must be larger. xdotool's relative moves there reach its clients as
    // pointer motion (its absolute ones only as the pointer's coming and
    // going).
    MutterServer(const XvfbServer& host, QSize monitor);
    ~MutterServer() override;

    // With the cookie of mutter's XWayland, which admits no one without it.
    QProcessEnvironment XWaylandClient() const override;

private:
    void StartMutter(const QStringList& backend, QProcessEnvironment env);

    QTemporaryDir m_home;
};
