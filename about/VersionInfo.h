#pragma once

#include <QtGlobal>

// The program file's version information, read the way Windows programs read
// their version resource. On Linux the build stores the version block in an
// ELF note of the program file (see pendral_add_version_note); these calls
// find it there. Only the root block, the fixed-information record, is kept.

// The size of the file's version block, 0 when it has none or cannot be
// read. The handle word exists for the caller to pass on; it is always 0.
quint32 GetFileVersionInfoSizeA(const char* fileName, quint32* handle);

// Copies the file's version block into data, which holds length bytes.
// Fails when the file has no whole block or the block does not fit.
bool GetFileVersionInfoA(const char* fileName, quint32 handle, quint32 length, void* data);

// Finds a value inside a block that GetFileVersionInfoA filled. The root
// block "\" gives the fixed-information record and its length, which may be
// short of a whole record in a damaged file.
bool VerQueryValueA(const void* block, const char* subBlock, const void** value, quint32* length);

// Layout of the fixed-information record (VS_FIXEDFILEINFO).
namespace FixedFileInfo {
constexpr quint32 Size = 52;
constexpr quint32 FileVersionMSOffset = 8;
constexpr quint32 FileVersionLSOffset = 12;
}
