/*
 * Reads a RIFF or RF64 WAV file as interleaved float frames. The bytes come from a file by pread,
 * from memory, or from a stream that can only be read front to back. ReadHeader must run first: it
 * walks the chunks to the data chunk, takes the encoding from the format chunk and sets
 * DataOffset, Length and Position, which Read then advances. ReadHeader returns false for a layout
 * this reader does not take and throws YException for a damaged file. A stream keeps its first
 * bytes in Head and its latest bytes in Recent.
 */
#include "tools/render/YWAVFileReader.h"

#include "foundation/core/YException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace
{
// More channels than this go to the other readers.
constexpr int WAVReaderMaximumChannels = 256;

[[noreturn]] void FailWAV(const std::string& message)
{
    YString text;
    text.SetUTF8(message.c_str());
    throw YException(text, YErrorStreamData);
}

std::uint32_t Little16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t Little32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t Little64(const std::uint8_t* p)
{
    return std::uint64_t(Little32(p)) | std::uint64_t(Little32(p + 4)) << 32;
}

bool IsChunk(const std::uint8_t* id, const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

// The sub-format identifier of the extensible header after its first two bytes, which hold the
// plain format tag.
constexpr std::uint8_t WAVSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::uint32_t WAVFormatPCM = 1;
constexpr std::uint32_t WAVFormatFloat = 3;
constexpr std::uint32_t WAVFormatExtensible = 0xFFFE;
} // namespace

YWAVFileReader::YWAVFileReader(const std::string& path)
{
    Descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status
    {
    };
    if (Descriptor < 0 || ::fstat(Descriptor, &status) != 0)
    {
        const std::string reason = std::strerror(errno);
        if (Descriptor >= 0)
            ::close(Descriptor);
        Descriptor = -1;
        FailWAV("The file cannot be opened: " + reason + ".");
    }
    FileSize = status.st_size;
}

YWAVFileReader::YWAVFileReader(const std::uint8_t* bytes, std::size_t size) : Bytes(bytes), FileSize(std::int64_t(size))
{
}

// The descriptor belongs to the caller and is not closed here. The size is unknown, so FileSize is
// the largest value and the stream's end shows only as a short read.
YWAVFileReader::YWAVFileReader(Stream stream)
    : Descriptor(stream.Descriptor), FileSize(INT64_MAX), Streamed(true), Keeping(true)
{
}

YWAVFileReader::~YWAVFileReader()
{
    if (Descriptor >= 0 && !Streamed)
        ::close(Descriptor);
}

// Hands on the bytes kept since the start of the stream and stops keeping more. The result is
// false when those bytes are incomplete.
bool YWAVFileReader::TakeStreamHead(std::vector<std::uint8_t>& bytes)
{
    bytes = std::move(Head);
    Head.clear();
    Keeping = false;
    return HeadWhole;
}

std::size_t YWAVFileReader::ReadStream(std::int64_t offset, void* to, std::size_t size)
{
    // Front to back: what lies before the offset is read and passed over. The last bytes read
    // (a look past a pad byte) are read again from where they are kept.
    std::size_t done = 0;
    // A backward offset is answered from Recent. For example, SkipPadByte reads five bytes past a
    // chunk and may return that same offset. The next eight-byte chunk read then starts five bytes
    // behind StreamPosition: those five come from Recent and the other three are read on.
    if (offset < StreamPosition)
    {
        const std::int64_t back = StreamPosition - offset;
        if (back > std::int64_t(RecentSize))
            FailWAV("The WAV stream would have to be read back.");
        done = std::min(size, std::size_t(back));
        std::memcpy(to, Recent + (RecentSize - std::size_t(back)), done);
        offset += std::int64_t(done);
    }
    std::uint8_t skipped[4096];
    // The bytes up to the offset are read into scratch and dropped. Each piece advances
    // StreamPosition, and the stream ending here returns 0.
    while (StreamPosition < offset)
    {
        const std::size_t piece = std::size_t(std::min<std::int64_t>(offset - StreamPosition, sizeof skipped));
        const std::size_t got = ReadStreamPiece(skipped, piece);
        if (got == 0)
            return 0;
    }
    while (done < size)
    {
        const std::size_t got = ReadStreamPiece(static_cast<std::uint8_t*>(to) + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::size_t YWAVFileReader::ReadStreamPiece(std::uint8_t* to, std::size_t size)
{
    for (;;)
    {
        const ssize_t n = ::read(Descriptor, to, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailWAV(std::string("Reading the WAV stream failed: ") + std::strerror(errno) + ".");
        StreamPosition += n;
        // The last RecentLimit bytes read stay at the end of Recent.
        const std::size_t got = std::size_t(n);
        // With a limit L: when Recent holds L bytes and 3 are read, the L - 3 newest old bytes
        // move to the front and the 3 new ones follow. A read of L bytes or more keeps only its
        // own last L.
        const std::size_t kept = std::min(RecentSize, RecentLimit - std::min(got, RecentLimit));
        std::memmove(Recent, Recent + (RecentSize - kept), kept);
        const std::size_t added = std::min(got, RecentLimit);
        std::memcpy(Recent + kept, to + (got - added), added);
        RecentSize = kept + added;
        if (Keeping && n > 0)
        {
            // Once the head would pass KeptLimit it stops growing for good, so TakeStreamHead then
            // reports it as incomplete.
            HeadWhole = HeadWhole && Head.size() + std::size_t(n) <= KeptLimit;
            if (HeadWhole)
                Head.insert(Head.end(), to, to + n);
        }
        return std::size_t(n);
    }
}

std::size_t YWAVFileReader::ReadAt(std::int64_t offset, void* to, std::size_t size)
{
    // A stream's FileSize never stops a read here, so for a stream only the stream's end does.
    if (offset < 0 || offset >= FileSize)
        return 0;
    if (Streamed)
        return ReadStream(offset, to, size);
    // File and memory reads are clipped to FileSize, so a short count means the data ends there.
    // pread is repeated until it has the whole count or reaches the end.
    size = std::size_t(std::min<std::int64_t>(std::int64_t(size), FileSize - offset));
    if (Descriptor < 0)
    {
        std::memcpy(to, Bytes + offset, size);
        return size;
    }
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pread(Descriptor, static_cast<char*>(to) + done, size - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailWAV(std::string("Reading the WAV file failed: ") + std::strerror(errno) + ".");
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

void YWAVFileReader::ReadExactly(std::int64_t offset, void* to, std::size_t size, const char* what)
{
    if (ReadAt(offset, to, size) != size)
        FailWAV(std::string("The WAV file ends inside its ") + what + ".");
}

bool YWAVFileReader::ReadFormat(std::int64_t offset, std::uint32_t size)
{
    if (size < 16)
        FailWAV("The format chunk of the WAV file is too short.");
    std::uint8_t format[40] = {};
    // At most 40 bytes are read, where the extensible fields end. A shorter chunk leaves the rest
    // zero.
    ReadExactly(offset, format, std::min<std::size_t>(size, sizeof format), "format chunk");
    std::uint32_t tag = Little16(format);
    const std::uint32_t channels = Little16(format + 2);
    const std::uint32_t rate = Little32(format + 4);
    const std::uint32_t blockAlign = Little16(format + 12);
    const std::uint32_t bits = Little16(format + 14);
    if (channels == 0)
        FailWAV("The WAV file announces no channels.");
    // Stored before any check can refuse the format, so the announced count is known even when
    // this returns false.
    AnnouncedChannelCount = int(channels);
    if (rate == 0)
        FailWAV("The WAV file announces a sample rate of 0 Hz.");
    if (tag == WAVFormatExtensible)
    {
        // The extension must be present in full: the chunk at least 40 bytes and its own size
        // field at least 22. The real tag is then the sub-format's first two bytes, and the bytes
        // after them are compared with the table.
        if (size < 40 || Little16(format + 16) < 22)
            FailWAV("The extensible format chunk of the WAV file is too short.");
        const std::uint32_t validBits = Little16(format + 18);
        if ((validBits != 0 && validBits != bits) ||
            std::memcmp(format + 26, WAVSubFormatTail, sizeof WAVSubFormatTail) != 0)
            return false;
        tag = Little16(format + 24);
    }
    if (tag == WAVFormatPCM && bits == 8)
        Kind = Encoding::Unsigned8;
    else if (tag == WAVFormatPCM && bits == 16)
        Kind = Encoding::Integer16;
    else if (tag == WAVFormatPCM && bits == 24)
        Kind = Encoding::Integer24;
    else if (tag == WAVFormatPCM && bits == 32)
        Kind = Encoding::Integer32;
    else if (tag == WAVFormatFloat && bits == 32)
        Kind = Encoding::Float32;
    else if (tag == WAVFormatFloat && bits == 64)
        Kind = Encoding::Float64;
    else
        return false;
    // The block alignment must be exactly one sample per channel: for example, 2 channels of 24
    // bits give 6 bytes. A rate above INT_MAX would not fit in SampleRate.
    if (channels > std::uint32_t(WAVReaderMaximumChannels) || rate > std::uint32_t(INT_MAX) ||
        blockAlign != channels * (bits / 8))
        return false;
    ChannelCount = int(channels);
    SampleRate = int(rate);
    SampleBytes = int(bits / 8);
    FrameBytes = int(blockAlign);
    return true;
}

bool YWAVFileReader::ReadHeader()
{
    std::uint8_t head[12];
    if (ReadAt(0, head, sizeof head) != sizeof head)
        return false;
    const bool rf64 = RF64 = IsChunk(head, "RF64");
    if ((!rf64 && !IsChunk(head, "RIFF")) || !IsChunk(head + 8, "WAVE"))
        return false;

    // The chunks up to the samples: the format first, in an RF64 file the 64-bit sizes first.
    std::int64_t longDataSize = -1;
    bool formatRead = false;
    for (std::int64_t at = 12;;)
    {
        std::uint8_t chunk[8];
        if (ReadAt(at, chunk, sizeof chunk) != sizeof chunk)
            FailWAV(formatRead ? "The WAV file holds no samples." : "The WAV file holds no format chunk.");
        const std::uint32_t size = Little32(chunk + 4);
        const std::int64_t body = at + 8;
        if (IsChunk(chunk, "ds64"))
        {
            // ds64 is taken only as the first chunk of an RF64 file, before the data chunk that
            // may refer to it.
            if (!rf64 || at != 12)
                return false;
            if (size < 28)
                FailWAV("The 64-bit size chunk of the RF64 file is too short.");
            std::uint8_t sizes[28];
            ReadExactly(body, sizes, sizeof sizes, "64-bit size chunk");
            // The data size lies 8 bytes into the chunk's body.
            longDataSize = std::int64_t(std::min<std::uint64_t>(Little64(sizes + 8), INT64_MAX / 2));
        }
        else if (IsChunk(chunk, "fmt "))
        {
            if (formatRead || !ReadFormat(body, size))
                return false;
            formatRead = true;
        }
        else if (IsChunk(chunk, "data"))
        {
            if (!formatRead)
                return false;
            std::int64_t announced = size;
            // In RF64 the all-ones 32-bit size defers to ds64, and without a ds64 chunk the file
            // is refused.
            if (rf64 && size == 0xFFFFFFFFu)
            {
                if (longDataSize < 0)
                    return false;
                announced = longDataSize;
            }
            // A streaming writer's open size: the end of the file decides, as others read it.
            else if (size == 0 || size == 0xFFFFFFFFu || size == 0x7FFFFFFFu)
                return false;
            DataOffset = body;
            // A stream's end is known only when it comes.
            const std::int64_t held = FileSize - body;
            // For example, 1000 announced bytes at 4 bytes a frame, with only 600 bytes present,
            // give Length 150 and Announced 250. For a stream, FileSize is the maximum, so the
            // announced size decides.
            Length = std::min(announced, held) / FrameBytes;
            Announced = announced / FrameBytes;
            Position = 0;
            // From here on the samples are read; the header is not handed on.
            Keeping = false;
            Head.clear();
            return true;
        }
        // Each chunk's size finds the next chunk, and one that points past the end of the file is
        // taken as damage.
        at = body + std::int64_t(size);
        if ((size & 1) != 0)
            at = SkipPadByte(at);
        if (at > FileSize)
            FailWAV("A chunk of the WAV file runs past its end.");
    }
}

std::int64_t YWAVFileReader::SkipPadByte(std::int64_t at)
{
    // A chunk of odd size is followed by a pad byte (zero), which some writers leave out: the
    // next chunk's name, four letters, then begins right after the chunk.
    std::uint8_t next[5];
    // The pad byte counts as missing only when four printable letters start right at the offset.
    // Otherwise, including when fewer than five bytes follow, one byte is skipped.
    if (ReadAt(at, next, sizeof next) == sizeof next && next[0] != 0 &&
        std::all_of(next, next + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; }))
        return at;
    return at + 1;
}

int YWAVFileReader::Read(float* interleaved, int count)
{
    if (count <= 0 || Position >= Length)
        return 0;
    const std::int64_t wanted = std::min<std::int64_t>(count, Length - Position);
    const std::size_t bytes = std::size_t(wanted) * std::size_t(FrameBytes);
    if (Raw.size() < bytes)
        Raw.resize(bytes);
    // A file cut while it is read ends at its last whole frame.
    const std::size_t got = ReadAt(DataOffset + Position * FrameBytes, Raw.data(), bytes);
    const int frames = int(got / std::size_t(FrameBytes));
    const std::size_t values = std::size_t(frames) * std::size_t(ChannelCount);
    const std::uint8_t* from = Raw.data();
    // One loop per encoding, so that the choice is not made at every value.
    switch (Kind)
    {
        case Encoding::Unsigned8:
            for (std::size_t i = 0; i < values; ++i)
                interleaved[i] = float(int(from[i]) - 128) * (1.0f / 127.0f);
            break;
        case Encoding::Integer16:
            for (std::size_t i = 0; i < values; ++i)
                interleaved[i] = float(std::int16_t(Little16(from + 2 * i))) * (1.0f / 32767.0f);
            break;
        case Encoding::Integer24:
            for (std::size_t i = 0; i < values; ++i)
            {
                const std::uint8_t* p = from + 3 * i;
                // The three bytes fill the top of a 32-bit word, so the shift back sign-extends:
                // bytes 00 00 80 give -8388608.
                const std::uint32_t high =
                    std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24;
                interleaved[i] = float(std::int32_t(high) >> 8) * (1.0f / 8388607.0f);
            }
            break;
        case Encoding::Integer32:
            for (std::size_t i = 0; i < values; ++i)
                interleaved[i] = float(double(std::int32_t(Little32(from + 4 * i))) * (1.0 / 2147483647.0));
            break;
        case Encoding::Float32:
            for (std::size_t i = 0; i < values; ++i)
            {
                const std::uint32_t bits = Little32(from + 4 * i);
                // The bits are copied unchanged, so any value passes as it is.
                std::memcpy(&interleaved[i], &bits, sizeof bits);
            }
            break;
        case Encoding::Float64:
            for (std::size_t i = 0; i < values; ++i)
            {
                const std::uint64_t bits = Little64(from + 8 * i);
                double value = 0.0;
                std::memcpy(&value, &bits, sizeof bits);
                interleaved[i] = float(value);
            }
            break;
    }
    Position += frames;
    // A short read means the file was cut. Length drops to the frames really there, so later calls
    // return 0.
    if (frames < wanted)
        Length = Position;
    return frames;
}
