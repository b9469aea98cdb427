#include "FileReplace.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file beside path, made here and by no one else (O_EXCL), with the
// permissions a new file gets (0666 less the umask). -1 when none can be made.
int MakeNewFileBeside(const QByteArray& path, QByteArray& madeName)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        madeName = path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = open(madeName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The new file's whole content on disk before it takes the old one's name:
// a write that fails for want of room fails here, never after the rename.
bool FillNewFile(int fd, const QByteArray& bytes, const QByteArray& oldPath)
{
    struct stat old {};
    if (stat(oldPath.constData(), &old) == 0 && fchmod(fd, old.st_mode & 0777) != 0)
        return false;
    return WriteAll(fd, bytes) && fsync(fd) == 0;
}

} // namespace

bool ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray newName;
    const int fd = MakeNewFileBeside(target, newName);
    if (fd < 0)
        return false;
    const bool filled = FillNewFile(fd, bytes, target);
    const bool closed = close(fd) == 0;
    if (filled && closed && rename(newName.constData(), target.constData()) == 0)
        return true;
    unlink(newName.constData());
    return false;
}
