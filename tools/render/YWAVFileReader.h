// Reads the samples of a WAV file as floats: integer samples of 8, 16, 24 and 32 bits and float
// samples of 32 and 64 bits, in a plain RIFF file, with the extensible format header, or in an
// RF64 file. The integers become floats as the render host has always made them (divided by the
// largest positive value). Reads from a file with pread, from bytes held by the caller, or from a
// pipe front to back (the header is read in order and needs no seeking).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class YWAVFileReader
{
public:
    enum class Encoding
    {
        Unsigned8,
        Integer16,
        Integer24,
        Integer32,
        Float32,
        Float64
    };

    // Opens a file; throws YException when it cannot be opened.
    explicit YWAVFileReader(const std::string& path);
    // Reads from bytes the caller keeps for the reader's life.
    YWAVFileReader(const std::uint8_t* bytes, std::size_t size);
    // Reads a stream (a pipe) from where it stands, front to back; the descriptor stays the
    // caller's. The bytes the header takes are kept, so that a stream this reader leaves to
    // others can be handed on whole.
    struct Stream
    {
        int Descriptor = -1;
    };
    explicit YWAVFileReader(Stream stream);
    ~YWAVFileReader();
    YWAVFileReader(const YWAVFileReader&) = delete;
    YWAVFileReader& operator=(const YWAVFileReader&) = delete;

    // Reads the header (a chunk of odd size with its pad byte or without). False when the file
    // is no WAV file or a WAV file this reader leaves to others: another encoding, a size left
    // open by a streaming writer, a chunk layout it does not know. Throws YException, with what is wrong, for a WAV file whose header is damaged.
    bool ReadHeader();

    int GetChannelCount() const { return ChannelCount; }
    // The channels the format chunk announces, also when the file is left to others (0 before
    // a format chunk was read).
    int GetAnnouncedChannelCount() const { return AnnouncedChannelCount; }
    int GetSampleRate() const { return SampleRate; }
    Encoding GetEncoding() const { return Kind; }
    // The whole frames the file holds.
    std::int64_t GetLength() const { return Length; }
    // The frames the header announces: more than the length when the file was cut short.
    std::int64_t GetAnnouncedLength() const { return Announced; }

    // Reads up to count frames, channels interleaved; answers the frames read, 0 at the end.
    // Throws YException when the file fails to read.
    int Read(float* interleaved, int count);

    // Whether the file begins as an RF64 file (known once ReadHeader looked).
    bool IsRF64() const { return RF64; }
    // Of a stream whose header was refused or left to others: the bytes read from it so far.
    // False when the header took more than KeptLimit bytes, which are not kept.
    bool TakeStreamHead(std::vector<std::uint8_t>& bytes);
    static constexpr std::size_t KeptLimit = 1 << 20;

private:
    // Copies up to size bytes from the offset; answers the bytes copied.
    std::size_t ReadAt(std::int64_t offset, void* to, std::size_t size);
    // ReadAt of a stream: passes over what lies before the offset.
    std::size_t ReadStream(std::int64_t offset, void* to, std::size_t size);
    // One read of the stream, kept while the header is read; 0 at its end.
    std::size_t ReadStreamPiece(std::uint8_t* to, std::size_t size);
    // Reads exactly size bytes or throws with what was being read.
    void ReadExactly(std::int64_t offset, void* to, std::size_t size, const char* what);
    // Where the chunk after one of odd size ending at the offset begins: past its pad byte, or at
    // the offset when the writer left the pad byte out.
    std::int64_t SkipPadByte(std::int64_t at);
    // Takes the format chunk of size bytes at the offset; false for an encoding left to others.
    bool ReadFormat(std::int64_t offset, std::uint32_t size);

    int Descriptor = -1;
    const std::uint8_t* Bytes = nullptr;
    std::int64_t FileSize = 0;
    bool Streamed = false;
    std::int64_t StreamPosition = 0; // of a stream: the bytes read from it
    std::vector<std::uint8_t> Head;  // of a stream: its bytes while the header is read
    static constexpr std::size_t RecentLimit = 16;
    std::uint8_t Recent[RecentLimit] = {}; // of a stream: the last bytes read, RecentSize of them
    std::size_t RecentSize = 0;
    bool Keeping = false;
    bool HeadWhole = true;
    bool RF64 = false;

    int ChannelCount = 0;
    int AnnouncedChannelCount = 0;
    int SampleRate = 0;
    Encoding Kind = Encoding::Integer16;
    int SampleBytes = 0;
    int FrameBytes = 0;
    std::int64_t DataOffset = 0;
    std::int64_t Length = 0;
    std::int64_t Announced = 0;
    std::int64_t Position = 0; // frames read
    std::vector<std::uint8_t> Raw;
};
