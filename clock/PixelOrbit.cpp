#include "PixelOrbit.h"

int OrbitRadius(int shorterSide)
{
    return shorterSide > 0 ? shorterSide / 200 : 0;
}

// The round on a grid of `columns` × `rows` places (rows even): along the
// top row, then snaking through the other rows short of the first column,
// and up the first column back to the start.
QPoint OrbitOffset(long long step, int radius)
{
    if (radius <= 0)
        return QPoint(0, 0);
    const long long columns = 2LL * radius + 1, rows = 2LL * radius, round = columns * rows;
    const long long index = ((step % round) + round) % round;
    long long column = 0, row = 0;
    if (index < columns) {
        column = index;
    } else if (const long long snake = index - columns; snake < (rows - 1) * (columns - 1)) {
        row = 1 + snake / (columns - 1);
        const long long along = snake % (columns - 1);
        column = row % 2 == 1 ? columns - 1 - along : 1 + along;
    } else {
        row = rows - 1 - (snake - (rows - 1) * (columns - 1));
    }
    return QPoint(int(column - radius), int(row - radius));
}

long long OrbitStep(long long secondsSinceEpoch)
{
    return secondsSinceEpoch >= 0 ? secondsSinceEpoch / 60 : (secondsSinceEpoch - 59) / 60;
}
