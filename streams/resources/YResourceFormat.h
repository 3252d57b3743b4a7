// Reading helpers shared by the resource library formats: whole reads of fixed fields and
// counted blocks, and the strict decimal numbers of index entries.
#pragma once

#include "streams/YStream.h"

#include <cstdint>

class YMemoryStream;

namespace YResourceFormat
{

// Reads exactly count bytes, else throws "Could not read required data from stream.".
void ReadExactly(YStream& stream, void* buffer, int count);
// Reads exactly count bytes into the memory stream, in pieces. Room for the first PreparedBytes
// of them is made at once (a stream grown piece by piece copies its bytes at every doubling);
// beyond them it grows as the data arrives, so that little is allocated for data that does not.
void ReadBlock(YStream& stream, std::int64_t count, YMemoryStream& target);
constexpr int PreparedBytes = 256 << 10;
std::uint32_t ReadUInt32(YStream& stream);
std::uint64_t ReadUInt64(YStream& stream);
void WriteUInt32(YStream& stream, std::uint32_t value);
void WriteUInt64(YStream& stream, std::uint64_t value);

// A non-negative decimal number of at most 18 digits; false for anything else.
bool ParseCount(const YString& text, std::int64_t& value);
// "Resource library file is corrupt." (code 0).
[[noreturn]] void ThrowCorrupt();

} // namespace YResourceFormat
