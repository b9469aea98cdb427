#pragma once

#include <cstdint>
#include <vector>

// A xorshift64* generator. Every random-looking detail of the artwork comes
// from one of these with a fixed seed, so the generator writes the same bytes
// on every run, whatever the C library's rand() does.
class SeededNoise {
public:
    explicit SeededNoise(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [0, 1).
    double unit();
    // Uniform in [-1, 1).
    double signedUnit();

private:
    std::uint64_t m_state;
};
