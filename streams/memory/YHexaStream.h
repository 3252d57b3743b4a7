// Turns bytes into upper-case hexadecimal text on the way to its target and hexadecimal text
// back into bytes on the way from it; positions and sizes count bytes (half the characters).
#pragma once

#include "streams/memory/YDispatchStream.h"

class YHexaStream : public YDispatchStream
{
public:
    explicit YHexaStream(YStream* target) : YDispatchStream(target) {}

    void Write(const void* bytes, int count) override;
    // Decodes digit pairs (either case); any other character throws "Invalid character to be
    // converted to a number.". Returns fewer bytes than asked only at the end of the text.
    int Read(void* buffer, int count) override;
    // The offset counts bytes and is passed on as characters.
    void Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override;
    void Flush() override;
    bool IsEndOfStream() override;
    std::int64_t GetSize() override;
    bool IsOpen() override { return Target != nullptr; }

private:
    YStream& GetTargetStream();
};
