#pragma once

#include <QByteArray>
#include <cstdint>

// Reads numbers from a file image one at a time, each from its own bytes.
// A read past the end gives 0 and marks the reader as failed, so a test can
// check ok() once after a run of reads instead of guarding every one.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes, qsizetype offset = 0) : m_bytes(bytes), m_pos(offset) {}

    bool ok() const { return m_ok; }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_ok && m_pos <= m_bytes.size() ? m_bytes.size() - m_pos : 0; }

    std::uint32_t u8() { return take(1) ? byte(0) : 0; }
    std::uint32_t u16le() { return take(2) ? byte(0) | byte(1) << 8 : 0; }
    std::uint32_t u16be() { return take(2) ? byte(0) << 8 | byte(1) : 0; }
    std::uint32_t u32le() { return take(4) ? byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24 : 0; }
    std::int32_t s32le() { return std::int32_t(u32le()); }
    std::int16_t s16le() { return std::int16_t(u16le()); }
    QByteArray tag4() { return take(4) ? m_bytes.mid(m_start, 4) : QByteArray(); }
    void skip(qsizetype count) { take(count); }

private:
    // Checks that `count` bytes remain and moves past them; m_start marks
    // where they begin.
    bool take(qsizetype count)
    {
        if (!m_ok || count < 0 || count > remaining()) {
            m_ok = false;
            return false;
        }
        m_start = m_pos;
        m_pos += count;
        return true;
    }
    std::uint32_t byte(qsizetype i) const { return std::uint8_t(m_bytes[m_start + i]); }

    const QByteArray& m_bytes;
    qsizetype m_pos;
    qsizetype m_start = 0;
    bool m_ok = true;
};
