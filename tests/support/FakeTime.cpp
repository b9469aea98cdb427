/*
 * Finds the preloadable libfaketime by trying fixed system folders in order, and unlinks the two
 * /dev/shm files named after a process id.
 */
#include "FakeTime.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <unistd.h>

QString FakeTimeLibrary()
{
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
                               "/usr/lib/faketime"}) {
        const QString library = QDir(QString::fromLatin1(folder)).filePath(QStringLiteral("libfaketimeMT.so.1"));
        if (QFile::exists(library))
            return library;
    }
    return {};
}

void ForgetFakeTimeState(pid_t pid)
{
    char name[64];
    std::snprintf(name, sizeof name, "/dev/shm/sem.faketime_sem_%ld", static_cast<long>(pid));
    // With nothing left under that id, unlink just fails and the result is ignored.
    unlink(name);
    std::snprintf(name, sizeof name, "/dev/shm/faketime_shm_%ld", static_cast<long>(pid));
    unlink(name);
}
