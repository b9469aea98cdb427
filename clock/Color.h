#pragma once

#include <cstdint>

// A colour as the form definitions store it: 0x00BBGGRR, red in the lowest
// byte. The named colours (clBlack and the others) are the about box's; an
// alias may be declared twice, a constant may not, so only the type is here.
using TColor = std::uint32_t;
