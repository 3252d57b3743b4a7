// The conversion of interleaved sample bytes, as audio files store them, into the float
// channels of a YAudioBuffer. Integer samples are scaled so that the largest positive value
// of their size gives 1; floating-point samples are taken as they are.
#pragma once

#include <cstddef>
#include <cstdint>

class YAudioBuffer;

struct YSampleLayout
{
    int Bits = 16;              // bits each sample occupies: 8, 16, 24, 32 or 64
    int Channels = 1;           // interleaved channels in the source
    bool FloatingPoint = false; // IEEE floats (32 or 64 bits)
    bool BigEndian = false;
    bool Unsigned = false; // 8-bit samples centred on 128, as WAV stores them
};

namespace YSampleConversion
{
// Whether ConvertSamples accepts the sample size with the floating-point choice.
bool IsSupported(int bits, bool floatingPoint);
// The bytes a sample occupies for a size given in bits: whole bytes, rounded up.
int GetContainerBits(int bits);
// Sets the buffer to min(channels, 8) channels of byteCount / frame size frames (rounded
// down) and fills them; channels past the eighth are passed over. Throws YException
// "Invalid source bitrate." for a size it does not know, or when the frames do not fit a
// buffer.
void ConvertSamples(YAudioBuffer& buffer, const uint8_t* bytes, size_t byteCount, const YSampleLayout& layout);
} // namespace YSampleConversion
