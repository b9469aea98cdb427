#pragma once

#include <QString>

#include <sys/types.h>

// libfaketime keeps a semaphore and shared memory in /dev/shm named after a
// process id: the faketime wrapper's own, or, preloaded without it, the
// program's. It removes them on a normal exit only; what a killed one left
// makes a later process given that id again refuse to start.

// The multi-threaded libfaketime's file; empty when it is not installed.
QString FakeTimeLibrary();

// Removes what libfaketime left under the process id. Safe in a child
// between fork and exec: it allocates nothing.
void ForgetFakeTimeState(pid_t pid);

// Forgets the state of a process the test does not start itself (a host's
// hack) when it goes, the process having ended or about to be ended.
class FakeTimeStateOf {
public:
    explicit FakeTimeStateOf(pid_t pid) : m_pid(pid) {}
    ~FakeTimeStateOf() { ForgetFakeTimeState(m_pid); }
    FakeTimeStateOf(const FakeTimeStateOf&) = delete;
    FakeTimeStateOf& operator=(const FakeTimeStateOf&) = delete;

private:
    pid_t m_pid;
};
