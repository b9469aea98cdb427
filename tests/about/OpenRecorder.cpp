/*
 * Keeps the requests in one list shared by all recorders, since the opener is a plain function
 * without an object; each new recorder empties it.
 */
#include "OpenRecorder.h"

namespace {

QList<OpenRecorder::Request> recorded;

void Record(QWidget* owner, const QString& link)
{
    recorded.append({owner, link});
}

} // namespace

OpenRecorder::OpenRecorder()
    : m_replaced(ReplaceShellOpener(Record))
{
    recorded.clear();
}

OpenRecorder::~OpenRecorder()
{
    ReplaceShellOpener(m_replaced);
}

const QList<OpenRecorder::Request>& OpenRecorder::Requests() const
{
    return recorded;
}
