#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = RegularFileRead::Outcome;

// The kernel gives up on longer chains of links too.
constexpr int LinkHopLimit = 40;

bool IsAcceptable(const struct stat& info, qint64 sizeLimit)
{
    return S_ISREG(info.st_mode) && info.st_size <= sizeLimit;
}

// Nothing there is the one failure that is not a refusal: the file is simply
// not made yet.
Outcome FailureOutcome(int error)
{
    return error == ENOENT ? Outcome::Missing : Outcome::Refused;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads up to one byte past the limit, so a file that grew after its size
// was looked at is still caught; false on a read error.
bool ReadAtMost(int fd, qint64 sizeLimit, QByteArray& bytes)
{
    bytes.resize(sizeLimit + 1);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return true;
}

} // namespace

RegularFileRead ReadRegularFile(const QString& path, qint64 sizeLimit)
{
    const QByteArray name = QFile::encodeName(path);
    // A first look before opening: opening some devices already does
    // something (a terminal, a tape), so those are never opened at all.
    struct stat info {};
    if (stat(name.constData(), &info) != 0)
        return {FailureOutcome(errno), {}};
    if (!IsAcceptable(info, sizeLimit))
        return {Outcome::Refused, {}};

    // Without O_NONBLOCK a FIFO swapped in after the look would block the
    // open until a writer comes.
    const Descriptor file(open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return {FailureOutcome(errno), {}};
    if (fstat(file.get(), &info) != 0 || !IsAcceptable(info, sizeLimit))
        return {Outcome::Refused, {}};

    RegularFileRead result{Outcome::Read, {}};
    if (!ReadAtMost(file.get(), sizeLimit, result.bytes) || result.bytes.size() > sizeLimit)
        return {Outcome::Refused, {}};
    return result;
}

QString FinalTarget(const QString& path)
{
    QFileInfo file(path);
    for (int hop = 0; hop < LinkHopLimit && file.isSymLink(); ++hop)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}
