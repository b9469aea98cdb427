#pragma once

// Light adds up in linear units, not in the gamma-encoded values a picture
// stores, so samples of a render are averaged in these and encoded once.
double srgbToLinear(double encoded);
double linearToSrgb(double linear);
