#include "SeededNoise.h"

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
