#pragma once

#include <ShellOpen.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Stands in for the desktop's opener while it lives, keeping every request
// instead of opening anything.
class OpenRecorder {
public:
    struct Request {
        QPointer<QWidget> owner;
        QString link;
    };

    OpenRecorder();
    ~OpenRecorder();
    OpenRecorder(const OpenRecorder&) = delete;
    OpenRecorder& operator=(const OpenRecorder&) = delete;

    const QList<Request>& Requests() const;

private:
    ShellOpener m_replaced;
};
