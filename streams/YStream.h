// The byte-stream interface of the framework. Every kind of stream (files, memory, windows,
// compressors, ciphers, sockets) implements what it can; the base builds padding, line reading,
// text writing and forward seeking from the other operations and reports every operation a kind
// does not offer as a missing service (code 1). Streams hold no locks: one thread at a time.
#pragma once

#include "foundation/core/YException.h"
#include "foundation/core/YObject.h"

#include <cstdint>

// Results of ReadLine.
enum YReadLineStatus : int
{
    YLineComplete = 0,  // the line ended (line feed, 0 byte, or the end of the data)
    YLineContinues = 1, // the buffer is full and the line goes on
    YLineAtEnd = 2,     // the stream ended before any character
};

// Origins of Seek.
enum YSeekOrigin : int
{
    YSeekStart = 0,
    YSeekCurrent = 1,
    YSeekEnd = 2,
};

class YStream : public YObject
{
public:
    ~YStream() override = default;

    // The stream that this one wraps.
    virtual YStream* GetSubStream();
    virtual void Write(const void* bytes, int count);
    // Writes count bytes of undefined value.
    virtual void WritePadding(int count);
    // Reads up to count bytes; returns the number delivered, 0 at the end.
    virtual int Read(void* buffer, int count);
    // Reads one line of 8-bit characters into buffer (size bytes, terminator included); byte 13
    // is skipped, 10 or 0 ends the line. Returns a YReadLineStatus.
    virtual int ReadLine(char* buffer, int size);
    // Writes the UTF-8 form of the text without terminator.
    virtual void WriteString(const YString& text);
    // WriteString, then a line feed.
    virtual void WriteLine(const YString& text);
    // Base: a forward seek by reading and discarding; backwards is a missing service.
    virtual void Seek(std::int64_t offset, int origin);
    virtual std::int64_t GetPosition();
    virtual void Flush();
    virtual bool IsEndOfStream();
    // Cuts the stream at the current position.
    virtual void Truncate();
    virtual std::int64_t GetSize();
    virtual bool IsOpen();

    // Reads one whole line of any length (bytes taken as units 0-255, no decoding); false only
    // when the stream was already at its end.
    bool ReadTextLine(YString& line);
    // ReadTextLine; a stream at its end throws "Could not load a line from stream.".
    YString LoadLine();
    // The rest of the stream as upper-case hexadecimal text, from the start when rewind is set.
    YString ReadHexText(bool rewind);
    // Writes the bytes of hexadecimal text, two digits a byte; an odd last digit is ignored.
    void WriteHexText(const YString& text);

    // A 16-bit byte count (native order, at most 65535) and that many bytes of the UTF-8 form.
    static void WriteShortString(const YString& text, YStream& stream);
    // Copies the rest of source into destination in pieces of up to 4096 bytes; a short piece
    // ends the copy.
    static void CopyStream(YStream& source, YStream& destination);
    // "Could not read required data from stream." (code 256): a short read of a fixed record.
    // Inline, so that readers outside this library (the codecs) need nothing more than this header.
    [[noreturn]] static void ThrowStreamReadError()
    {
        YThrowTranslated("Could not read required data from stream.", YErrorStreamData);
    }
    // 'Service "{0}" is not implemented.' (code 1) with the service's description.
    [[noreturn]] static void ThrowMissingService(const char* description);

protected:
    YStream() = default;

    // The absolute position a seek aims at in a stream of size bytes now at position, before any
    // clamping; an origin other than YSeekOrigin's throws "Invalid seek origin.".
    static std::int64_t SeekTarget(std::int64_t offset, int origin, std::int64_t position, std::int64_t size);
};
