#pragma once

#include <QTime>

// How long the timer sleeps so that it wakes just as the wall clock's second
// changes. Never 0: a wake-up that comes a little early finds the second
// unchanged and sleeps the rest.
inline int MsUntilNextSecond(const QTime& now)
{
    return 1000 - now.msec();
}
