#pragma once

#include <cstdint>

// A colour as the form definitions store it: 0x00BBGGRR, red in the lowest
// byte, or a system colour when the top byte is 0xFF (its index then in the
// low byte).
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = 0xFF000008;
