#pragma once

#include "Compositor.h"

#include <QSize>

// GNOME's compositor for one test: mutter without any screen or input, on
// a virtual monitor, in a session bus of its own, with its XWayland. Its
// settings and caches go to the test's folders, never the user's.
class MutterServer : public Compositor {
public:
    explicit MutterServer(QSize monitor = {1024, 768});
    ~MutterServer() override;

    // With the cookie of mutter's XWayland, which admits no one without it.
    QProcessEnvironment XWaylandClient() const override;

private:
    QTemporaryDir m_home;
};
