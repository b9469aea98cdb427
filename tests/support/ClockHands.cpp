#include "ClockHands.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

QPoint OnRay(QPoint pivot, double degrees, double radius, double across)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return pivot + QPoint(int(std::lround(radius * std::sin(a) + across * std::cos(a))),
                          int(std::lround(-radius * std::cos(a) + across * std::sin(a))));
}

template <class PixelTest>
double Coverage(const QImage& screen, QPoint pivot, double degrees, int r0, int r1, PixelTest test)
{
    int hits = 0;
    for (int r = r0; r <= r1; ++r) {
        for (int across = -2; across <= 2; ++across) {
            const QPoint at = OnRay(pivot, degrees, r, across);
            if (screen.rect().contains(at) && test(screen.pixel(at))) {
                ++hits;
                break;
            }
        }
    }
    return double(hits) / (r1 - r0 + 1);
}

bool IsHandSteel(QRgb c) { return qGray(c) < 90 && qRed(c) < 120; }
// The lacquered rod is a deep red, darker along its shaded side: told by red
// far above green and blue, which neither the steel, the face nor the gilt
// comes near.
bool IsSecondHandRed(QRgb c) { return qRed(c) > 110 && qRed(c) > 5 * qGreen(c) / 2 && qRed(c) > 5 * qBlue(c) / 2; }
// At half past three the second hand passes over the minute hand, and is
// drawn on top of it.
bool IsMinuteHandOrOverIt(QRgb c) { return IsHandSteel(c) || IsSecondHandRed(c); }

} // namespace

double SteelAlong(const QImage& screen, QPoint pivot, double degrees, int r0, int r1)
{
    return Coverage(screen, pivot, degrees, r0, r1, IsHandSteel);
}

double RedAlong(const QImage& screen, QPoint pivot, double degrees, int r0, int r1)
{
    return Coverage(screen, pivot, degrees, r0, r1, IsSecondHandRed);
}

bool ClockDrawnAt(const QImage& screen, QPoint pivot, int dialHeight)
{
    const int r = dialHeight / 4;
    for (const QPoint offset : {QPoint(0, -r), QPoint(-r, 0), QPoint(r, r / 2)}) {
        const QPoint at = pivot + offset;
        if (!screen.rect().contains(at) || qGray(screen.pixel(at)) < 150)
            return false;
    }
    return SteelAlong(screen, pivot, 105.0, 30 * dialHeight / 400, 75 * dialHeight / 400) > 0.9;
}

void ExpectClockShowsHalfPastThree(const QImage& screen, QPoint pivot, int dialHeight)
{
    // Radii measured on a dial 400 pixels high, scaled to this one.
    const auto r = [dialHeight](int at400) { return at400 * dialHeight / 400; };
    // The second is read first: a slow start may show any second of the
    // minute's second half, and the minute hand moves on with it.
    std::vector<int> redSeconds;
    for (int second = 0; second < 60; ++second) {
        if (RedAlong(screen, pivot, second * 6.0, r(60), r(120)) > 0.9)
            redSeconds.push_back(second);
    }
    ASSERT_EQ(redSeconds.size(), 1u) << "the second hand is not on one second";
    const int second = redSeconds.front();
    EXPECT_GE(second, 30);
    EXPECT_LE(second, 59);
    EXPECT_GT(SteelAlong(screen, pivot, 105.0, r(30), r(75)), 0.9) << "hour hand";
    const double minuteDegrees = 180.0 + second / 10.0;
    EXPECT_GT(Coverage(screen, pivot, minuteDegrees, r(30), r(110), IsMinuteHandOrOverIt), 0.9) << "minute hand";
    // Neither ray can meet a hand between 15:30:30 and 15:30:59: the second
    // hand sweeps only the left half.
    for (double empty : {45.0, 150.0})
        EXPECT_LT(SteelAlong(screen, pivot, empty, r(30), r(110)), 0.1) << "a hand at " << empty << " degrees";
}

namespace {

// The first lit pixel from `from` on along `step`, at most `count` of them;
// from itself when there is none.
QPoint FirstLit(const QImage& screen, QPoint from, QPoint step, int count)
{
    QPoint at = from;
    for (int i = 0; i < count && screen.rect().contains(at); ++i, at += step)
        if (std::max({qRed(screen.pixel(at)), qGreen(screen.pixel(at)), qBlue(screen.pixel(at))}) > 40)
            return at;
    return from;
}

} // namespace

QPoint OrbitedPivot(const QImage& screen, QPoint centred, int dialHeight)
{
    const int half = dialHeight / 2;
    const QPoint left = FirstLit(screen, centred - QPoint(half, 0), QPoint(1, 0), half);
    const QPoint right = FirstLit(screen, centred + QPoint(half - 1, 0), QPoint(-1, 0), half);
    const QPoint top = FirstLit(screen, centred - QPoint(0, half), QPoint(0, 1), half);
    const QPoint bottom = FirstLit(screen, centred + QPoint(0, half - 1), QPoint(0, -1), half);
    const QPoint bezel((left.x() + right.x() + 1) / 2, (top.y() + bottom.y() + 1) / 2);
    // The bezel's edges are soft and the dial need not be exactly round:
    // of the places in reach where the clock is seen, the one nearest them.
    const int reach = dialHeight / 200 + 1;
    QPoint best = bezel;
    int bestDistance = -1;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at = centred + QPoint(dx, dy);
            const int distance = (at - bezel).manhattanLength();
            if ((bestDistance < 0 || distance < bestDistance) && ClockDrawnAt(screen, at, dialHeight)) {
                best = at;
                bestDistance = distance;
            }
        }
    }
    return best;
}

void ExpectWithinOrbit(QPoint pivot, QPoint centred, int dialHeight)
{
    // Half a pixel more for the bezel's own rounding.
    const int reach = dialHeight / 200 + 1;
    EXPECT_LE(std::abs(pivot.x() - centred.x()), reach) << "pivot at " << pivot.x() << "," << pivot.y();
    EXPECT_LE(std::abs(pivot.y() - centred.y()), reach) << "pivot at " << pivot.x() << "," << pivot.y();
}

bool OrbitingClockDrawnAt(const QImage& screen, QPoint centred, int dialHeight)
{
    return ClockDrawnAt(screen, OrbitedPivot(screen, centred, dialHeight), dialHeight);
}

void ExpectOrbitingClockShowsHalfPastThree(const QImage& screen, QPoint centred, int dialHeight)
{
    const QPoint pivot = OrbitedPivot(screen, centred, dialHeight);
    ExpectWithinOrbit(pivot, centred, dialHeight);
    ExpectClockShowsHalfPastThree(screen, pivot, dialHeight);
}
