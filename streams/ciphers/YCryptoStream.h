// The base of the cipher streams: a buffering stream whose blocks a cipher codes, with the key
// operations every cipher offers or reports as a missing service. The target is not owned.
#pragma once

#include "streams/buffering/YBufferingStream.h"

class YCryptoStream : public YBufferingStream
{
public:
    using YBufferingStream::YBufferingStream;

    virtual void SetKeyLength(int bits);
    // A new random key (key pair) from the kernel's random generator.
    virtual void GenerateKey(int flag);
    virtual void WriteKey(YStream& target, int privateKey);
    virtual void ReadKey(YStream& source, int privateKey);
    virtual void SetKeyText(const YString& text);

    // ReadKey from the bytes.
    void ReadKeyFromMemory(const void* bytes, int length, int privateKey);
};
