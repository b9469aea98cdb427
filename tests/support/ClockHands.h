#pragma once

#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>

#include <vector>

// The clock as a screenshot shows it: its centre and the side of the square
// the dial fills (400 in the window, the screen's height in full screen).
struct DialOnScreen {
    QPoint centre;
    int side = 400;
};

// Share of a ray from the centre, at an angle in degrees clockwise from
// twelve, between two radii given for a 400-pixel dial, where a hand's dark
// steel lies within two pixels across the ray.
double SteelCoverage(const QImage& screen, DialOnScreen dial, double degrees, int r0, int r1);

// The whole seconds at whose ray the red second hand stands.
std::vector<int> SecondHandSeconds(const QImage& screen, DialOnScreen dial);

// For a clock started at 15:30:30 and run on for a few seconds: the hour hand
// halfway between III and IIII, the minute hand just past VI, bare enamel
// where no hand stands, and the second hand on one whole second from 31 to
// 40.
::testing::AssertionResult ShowsHalfPastThree(const QImage& screen, DialOnScreen dial);
