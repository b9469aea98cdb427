/*
 * Turns a seed into a repeatable stream of numbers, and such streams into smooth noise over a
 * square or along a line. Both noise classes fill their table once, in the constructor, from a
 * generator of their own; at() then only reads and blends neighbouring entries, so the order of
 * lookups does not affect the result.
 */
#include "SeededNoise.h"

#include <algorithm>
#include <cmath>

SeededNoise::SeededNoise(std::uint64_t seed)
    // A zero state would stay zero for ever.
    : m_state(seed ? seed : 0x9E3779B97F4A7C15ull)
{
}

std::uint64_t SeededNoise::next()
{
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

double SeededNoise::unit()
{
    // The top 53 bits fill a double's mantissa exactly.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double SeededNoise::signedUnit()
{
    return unit() * 2.0 - 1.0;
}

namespace {

double smoothstep(double t)
{
    // The slope is zero at t = 0 and t = 1, so neighbouring cells join without a crease.
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

LatticeNoise::LatticeNoise(std::uint64_t seed, int cells) : m_cells(cells)
{
    SeededNoise noise(seed);
    // One more node than cells each way closes the last cell: 4 cells need 5 × 5 values.
    m_values.resize(std::size_t(cells + 1) * std::size_t(cells + 1));
    for (double& v : m_values)
        v = noise.signedUnit();
}

double LatticeNoise::node(int i, int j) const
{
    return m_values[std::size_t(j) * std::size_t(m_cells + 1) + std::size_t(i)];
}

double LatticeNoise::at(double x, double y) const
{
    const double fx = std::clamp(x, 0.0, 1.0) * m_cells;
    const double fy = std::clamp(y, 0.0, 1.0) * m_cells;
    // At x = 1 with 4 cells, fx is 4; the cap keeps i at 3, so u is 1 and node i + 1 still exists.
    // This needs at least one cell.
    const int i = std::min(int(fx), m_cells - 1);
    const int j = std::min(int(fy), m_cells - 1);
    const double u = smoothstep(fx - i);
    const double v = smoothstep(fy - j);
    const double top = node(i, j) + (node(i + 1, j) - node(i, j)) * u;
    const double bottom = node(i, j + 1) + (node(i + 1, j + 1) - node(i, j + 1)) * u;
    return top + (bottom - top) * v;
}

RingNoise::RingNoise(std::uint64_t seed, int rings)
{
    SeededNoise noise(seed);
    m_values.resize(std::size_t(rings) + 1);
    for (double& v : m_values)
        v = noise.signedUnit();
}

double RingNoise::at(double t) const
{
    const int last = int(m_values.size()) - 1;
    const double f = std::clamp(t, 0.0, 1.0) * last;
    const int i = std::min(int(f), last - 1);
    const double u = smoothstep(f - i);
    return m_values[std::size_t(i)] + (m_values[std::size_t(i) + 1] - m_values[std::size_t(i)]) * u;
}
