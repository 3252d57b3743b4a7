// YPictureReader: reads a picture's bytes from a stream through a small buffer; every read
// must arrive whole, else the stream's read error is thrown. Owns only its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class YStream;

class YPictureReader
{
public:
    explicit YPictureReader(YStream& stream) : Stream(stream) {}
    YPictureReader(const YPictureReader&) = delete;
    YPictureReader& operator=(const YPictureReader&) = delete;

    // Up to count bytes; fewer only at the end of the stream.
    size_t ReadSome(uint8_t* bytes, size_t count);
    // Exactly count bytes, else "Could not read required data from stream.".
    void Read(uint8_t* bytes, size_t count);
    uint8_t ReadByte();
    void Skip(size_t count);
    // The bytes left to read, when the stream can tell its size and position.
    std::optional<int64_t> Remaining();
    // Throws the stream's read error at once when the stream tells that fewer than count bytes
    // are left, so that a picture claiming more data than there is allocates nothing.
    void Expect(uint64_t count);

private:
    bool Refill();

    YStream& Stream;
    uint8_t Buffer[16384];
    size_t Position = 0;
    size_t Filled = 0;
};
