#include "IniProfile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

// Feeds any bytes to the INI reader and writer and checks what must hold for
// every file: the read value fits the reader's buffer, a written value reads
// back, a write touches no line but the key's own, and writes are stable.

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The bytes a write removed from the file: what lies between the longest
// common start and the longest common end of the two.
QByteArrayView Removed(QByteArrayView before, QByteArrayView after)
{
    qsizetype start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    while (end < before.size() - start && end < after.size() - start
           && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return before.sliced(start, before.size() - start - end);
}

void CheckNames(QByteArrayView file, QByteArrayView section, QByteArrayView key)
{
    const std::optional<QByteArray> value = ReadProfileValue(file, section, key);
    Require(!value || value->size() <= ProfileValueLimit);

    const QByteArray on = WriteProfileValue(file, section, key, "1");
    Require(ReadProfileValue(on, section, key) == QByteArray("1"));
    Require(!Removed(file, on).contains('\n'));

    const QByteArray off = WriteProfileValue(on, section, key, "0");
    Require(ReadProfileValue(off, section, key) == QByteArray("0"));
    Require(off.size() == on.size());
    Require(WriteProfileValue(off, section, key, "1") == on);
    Require(WriteProfileValue(on, section, key, "1") == on);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckNames(file, "geral", "som");
    CheckNames(file, "GERAL", "Som");
    return 0;
}
