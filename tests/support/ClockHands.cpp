#include "ClockHands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QPoint OnRay(DialOnScreen dial, double degrees, double radius, double across)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return dial.centre + QPoint(int(std::lround(radius * std::sin(a) + across * std::cos(a))),
                                int(std::lround(-radius * std::cos(a) + across * std::sin(a))));
}

// Radii are given for the 400-pixel dial and stretched with the picture;
// the two pixels across are not, so a wider hand only covers them better.
template <class PixelTest>
double Coverage(const QImage& screen, DialOnScreen dial, double degrees, int r0, int r1, PixelTest test)
{
    const double scale = dial.side / 400.0;
    int hits = 0;
    for (int r = r0; r <= r1; ++r) {
        for (int across = -2; across <= 2; ++across) {
            const QPoint at = OnRay(dial, degrees, r * scale, across);
            if (screen.rect().contains(at) && test(screen.pixel(at))) {
                ++hits;
                break;
            }
        }
    }
    return double(hits) / (r1 - r0 + 1);
}

bool IsHandSteel(QRgb c) { return qGray(c) < 90 && qRed(c) < 120; }
bool IsSecondHandRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }

} // namespace

double SteelCoverage(const QImage& screen, DialOnScreen dial, double degrees, int r0, int r1)
{
    return Coverage(screen, dial, degrees, r0, r1, IsHandSteel);
}

std::vector<int> SecondHandSeconds(const QImage& screen, DialOnScreen dial)
{
    std::vector<int> seconds;
    for (int second = 0; second < 60; ++second) {
        if (Coverage(screen, dial, second * 6.0, 60, 120, IsSecondHandRed) > 0.9)
            seconds.push_back(second);
    }
    return seconds;
}

::testing::AssertionResult ShowsHalfPastThree(const QImage& screen, DialOnScreen dial)
{
    const double hour = SteelCoverage(screen, dial, 105.0, 30, 75);
    const double minute = SteelCoverage(screen, dial, 183.5, 30, 110);
    const double bare = std::max(SteelCoverage(screen, dial, 45.0, 30, 110), SteelCoverage(screen, dial, 300.0, 30, 110));
    const std::vector<int> seconds = SecondHandSeconds(screen, dial);
    const bool secondOk = seconds.size() == 1 && seconds.front() >= 31 && seconds.front() <= 40;
    if (hour > 0.9 && minute > 0.9 && bare < 0.1 && secondOk)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "steel on the hour's ray " << hour << ", the minute's " << minute << ", where none stands " << bare
            << "; the second hand on second(s)";
    for (int second : seconds)
        failure << ' ' << second;
    return failure;
}
