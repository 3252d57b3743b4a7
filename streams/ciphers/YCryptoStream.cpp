/*
 * Default key operations for the cipher streams: each one throws a missing-service error unless a
 * cipher overrides it. ReadKeyFromMemory wraps a byte block in a memory stream so that the virtual
 * ReadKey can parse it.
 */
#include "streams/ciphers/YCryptoStream.h"

#include "streams/memory/YMemoryStream.h"

void YCryptoStream::SetKeyLength(int)
{
    ThrowMissingService("set crypto key length");
}

void YCryptoStream::GenerateKey(int)
{
    ThrowMissingService("generate crypto key");
}

void YCryptoStream::WriteKey(YStream&, int)
{
    ThrowMissingService("write crypto key");
}

void YCryptoStream::ReadKey(YStream&, int)
{
    ThrowMissingService("read crypto key");
}

void YCryptoStream::SetKeyText(const YString&)
{
    ThrowMissingService("set crypto-stream key in text form");
}

void YCryptoStream::ReadKeyFromMemory(const void* bytes, int length, int privateKey)
{
    YMemoryStream memory;
    memory.SetData(bytes, length);
    // This is the virtual ReadKey, so a cipher that overrides it parses these bytes exactly as it
    // would parse any other stream.
    ReadKey(memory, privateKey);
}
