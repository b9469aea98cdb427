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

// Smooth noise over the plane: random values on a square lattice, blended
// with a smoothstep, so the enamel can vary gently over hundreds of pixels.
class LatticeNoise {
public:
    LatticeNoise(std::uint64_t seed, int cells);

    // x and y in [0, 1]; the result is in [-1, 1].
    double at(double x, double y) const;

private:
    double node(int i, int j) const;

    int m_cells;
    std::vector<double> m_values;
};

// Smooth noise along one axis, used for the turning marks on metal: one
// value per ring of the lathe, blended between rings.
class RingNoise {
public:
    RingNoise(std::uint64_t seed, int rings);

    // t in [0, 1]; the result is in [-1, 1].
    double at(double t) const;

private:
    std::vector<double> m_values;
};
