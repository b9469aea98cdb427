/*
 * Keeps a set of drawing switches as bits of one word, so sets copy and compare by value; insert
 * and remove change a set in place, while + and - return a changed copy.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

enum class TDXDrawOption {
    doFullScreen,
    doAllowReboot,
    doWaitVBlank,
    doCenter,
    doStretch,
    doFlip,
    doHardware,
    doSelectDriver,
    do3D
};

// The set of options of the drawing control, with the set operations the
// mode switches use ("Options plus doFullScreen").
class TDXDrawOptions {
public:
    TDXDrawOptions() = default;
    TDXDrawOptions(std::initializer_list<TDXDrawOption> options)
    {
        for (TDXDrawOption option : options)
            insert(option);
    }

    bool Contains(TDXDrawOption option) const { return (m_bits & Bit(option)) != 0; }
    void insert(TDXDrawOption option) { m_bits |= Bit(option); }
    // Masking, unlike a toggle, leaves the set unchanged when the option is absent.
    void remove(TDXDrawOption option) { m_bits &= ~Bit(option); }

    TDXDrawOptions operator+(TDXDrawOption option) const
    {
        TDXDrawOptions result = *this;
        result.insert(option);
        return result;
    }
    TDXDrawOptions operator-(TDXDrawOption option) const
    {
        TDXDrawOptions result = *this;
        result.remove(option);
        return result;
    }
    bool operator==(const TDXDrawOptions&) const = default;

private:
    // The enumerator's position is its bit number: doStretch is 4, giving 16. Positions must stay
    // below 32.
    static std::uint32_t Bit(TDXDrawOption option) { return 1u << static_cast<unsigned>(option); }

    std::uint32_t m_bits = 0;
};
