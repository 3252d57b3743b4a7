// Byte helpers shared by the audio file readers: reading exact counts from a stream into
// storage that grows only with the bytes that arrive, and fixed-size numbers in either order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class YStream;

namespace YAudioFileData
{
// Reads up to count bytes, continuing after short reads; answers the number read.
size_t ReadUpTo(YStream& stream, void* bytes, size_t count);
// Replaces bytes with the next count bytes of the stream; false when the stream ends first.
// The storage grows piece by piece with what the stream delivers (at most doubling), so a
// count taken from a damaged header cannot make the reader allocate far more than the
// stream holds.
bool ReadBlock(YStream& stream, size_t count, std::vector<uint8_t>& bytes);
// Appends the rest of the stream to bytes.
void ReadRest(YStream& stream, std::vector<uint8_t>& bytes);
// Skips count bytes forward.
void Skip(YStream& stream, int64_t count);

inline uint16_t GetLE16(const uint8_t* b)
{
    return uint16_t(b[0] | b[1] << 8);
}
inline uint32_t GetLE32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline uint16_t GetBE16(const uint8_t* b)
{
    return uint16_t(b[0] << 8 | b[1]);
}
inline uint32_t GetBE32(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}
// Whether the four bytes spell the tag.
bool IsTag(const uint8_t* bytes, const char* tag);
} // namespace YAudioFileData
