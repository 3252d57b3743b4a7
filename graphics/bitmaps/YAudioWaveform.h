// The waveform picture of a stretch of audio, drawn straight into a bitmap: anti-aliased lines
// through the samples when there are fewer sample intervals than pixels, else one run per pixel
// column from the smallest to the largest sample, softened by a light blur at the end.
#pragma once

#include <cstdint>

#include "graphics/colors/YColor.h"

class YAudioBuffer;
class YBitmap;

// How a sample value x is placed on the value axis.
enum class YWaveformTransform : int32_t
{
    Linear = 0,     // x
    Magnitude = 1,  // |x|
    Square = 2,     // x * x
    Decibel80 = 3,  // -80 dB to 0 dB as 0 to 1; 0 below 0.0001
    Decibel120 = 4, // -120 dB to 0 dB as 0 to 1; 0 below 0.000001
};

// Draws samples first to last (inclusive, limited to the buffer) of every channel over each
// other: one channel in black, several alternately in the even (channel 0, 2, ...) and odd
// colours. Horizontal: samples run left to right and high is at the top; vertical: samples run
// upward and high is at the left. low and high are transformed values at the two ends of the
// value axis. Throws YException "Bitmap is not initialized." for an empty bitmap. Draws nothing
// when low equals high, a bound is not a number or the transform is unknown.
void PaintAudioWaveform(const YAudioBuffer& audio, YBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                        const YColor* oddChannelColor, float low, float high, const YColor* evenChannelColor,
                        YWaveformTransform transform);
