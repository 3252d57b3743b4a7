// The demo input of the render host: a held organ-like chord made of drawbar-style sine
// partials, the same on every channel, with a short attack and release.
#pragma once

class YAudioBuffer;

namespace YOrganChord
{
constexpr double DefaultSampleRate = 48000.0;

// Fills the buffer with the chord: channelCount channels of seconds at sampleRate, peaking
// below -6 dBFS. Throws YException for a length or rate the buffer cannot hold.
void Render(YAudioBuffer& buffer, int channelCount, double seconds, double sampleRate);
}
