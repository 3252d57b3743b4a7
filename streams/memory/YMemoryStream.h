// A growable byte array behind the stream interface. Its bytes live in a YCHARBuffer body shared
// copy-on-write with buffers and other memory streams, so a buffer becomes a stream and a stream's
// bytes a buffer without copying. The body's length is the capacity; the stream keeps its own size.
// Bytes attached from elsewhere (SetData, attached buffers) are never written, resized or freed:
// the first write copies them into a body of the stream's own.
#pragma once

#include "streams/YStream.h"

class YMemoryStream : public YStream
{
public:
    YMemoryStream() = default;

    void Write(const void* bytes, int count) override;
    int Read(void* buffer, int count) override;
    int ReadLine(char* buffer, int room) override;
    // Origins 0, 1 and 2; the position is clamped to 0..size.
    void Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override { return Position; }
    void Flush() override {}
    bool IsEndOfStream() override { return Position >= Size; }
    std::int64_t GetSize() override { return Size; }
    // The bytes at the current position.
    virtual const char* GetCurrentData();

    // Releases the body and starts an empty one.
    void Clear();
    // Reads the caller's bytes in place (attached, not copied); they must outlive every use of
    // the stream. Size = count, position 0.
    void SetData(const void* bytes, int count);
    // Shares the buffer's body; size = the buffer's size, position 0.
    void SetBuffer(const YCHARBuffer& buffer);
    // Shares the other stream's body; size = its size, position 0.
    void Assign(const YMemoryStream& other);
    // The body; its first GetSize() bytes are the stream's data.
    const YCHARBuffer& GetBuffer() const { return Buffer; }
    int GetCapacity() const { return Buffer.GetSize(); }

    // Grows the capacity to hold n bytes; size and position are cut to n.
    void Reserve(int n);
    // Sets the size (new bytes have no defined value); the position is cut to it.
    void SetSize(int n);
    // Shrinks the capacity to the size.
    void Compact();

private:
    // The capacity rule: exactly n for an empty body, else the next power of two, never smaller.
    void Grow(int n);
    char* GetWritableBytes();

    YCHARBuffer Buffer;
    int Size = 0;
    int Position = 0; // 0 <= Position <= Size
};
