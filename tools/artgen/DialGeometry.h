#pragma once

// Radii of the dial in pixels of the finished 1344 × 1344 picture, measured
// from its centre, where the program puts the pivot of the hands.
namespace DialGeometry {

constexpr int kSize = 1344;
constexpr double kCentre = kSize / 2.0;

// The enamel runs on under the bezel's inner wall so no gap can open there.
constexpr double kEnamelRadius = 553.0;
constexpr double kBezelInner = 548.0;
constexpr double kBezelOuter = 665.0;

// The minute hand's and the second hand's tips reach 472.5 pixels from the
// pivot, so they end inside the minute track.
constexpr double kTrackInner = 460.0;
constexpr double kTrackOuter = 490.0;

// The hour hand's tip reaches 375.5 pixels: it points at the feet of the
// numerals.
constexpr double kNumeralFoot = 371.0;
constexpr double kNumeralHeight = 74.0;

// Supersampling of the working canvas: fine lines and the lathe marks are
// drawn at twice the size and averaged down.
constexpr int kSupersample = 2;

} // namespace DialGeometry
