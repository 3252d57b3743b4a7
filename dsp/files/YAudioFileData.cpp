/*
 * Stream helpers for the audio readers. ReadUpTo gathers short reads; ReadBlock and ReadRest build
 * on it to grow a byte vector piece by piece; the tag and byte-order helpers read fixed fields.
 */
#include "dsp/files/YAudioFileData.h"

#include "streams/YStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr size_t FirstPiece = size_t(1) << 16;

// The next piece to read after done bytes: the storage at most doubles each time.
size_t NextPiece(size_t done)
{
    // Pieces run 64 KiB, 64 KiB, 128 KiB, 256 KiB and so on: past 64 KiB, each piece equals what
    // is already held.
    return std::max(FirstPiece, done);
}
} // namespace

size_t YAudioFileData::ReadUpTo(YStream& stream, void* bytes, size_t count)
{
    uint8_t* target = static_cast<uint8_t*>(bytes);
    size_t done = 0;
    while (done < count)
    {
        // Read takes an int count, so each call asks for at most INT_MAX bytes; a result of zero
        // or less ends the loop as the end of the stream.
        const int read = stream.Read(target + done, int(std::min<size_t>(count - done, INT_MAX)));
        if (read <= 0)
            break;
        done += size_t(read);
    }
    return done;
}

bool YAudioFileData::ReadBlock(YStream& stream, size_t count, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    while (bytes.size() < count)
    {
        const size_t done = bytes.size();
        const size_t piece = std::min(NextPiece(done), count - done);
        bytes.resize(done + piece);
        const size_t read = ReadUpTo(stream, bytes.data() + done, piece);
        if (read < piece)
        {
            // The vector is cut back to the bytes that arrived, so callers never see unfilled
            // storage.
            bytes.resize(done + read);
            return false;
        }
    }
    return true;
}

void YAudioFileData::ReadRest(YStream& stream, std::vector<uint8_t>& bytes)
{
    for (;;)
    {
        const size_t done = bytes.size();
        const size_t piece = NextPiece(done);
        bytes.resize(done + piece);
        const size_t read = ReadUpTo(stream, bytes.data() + done, piece);
        bytes.resize(done + read);
        if (read < piece)
            return;
    }
}

void YAudioFileData::Skip(YStream& stream, int64_t count)
{
    // Only forward skips are made; a zero or negative count does nothing.
    if (count > 0)
        stream.Seek(count, YSeekCurrent);
}

bool YAudioFileData::IsTag(const uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}
