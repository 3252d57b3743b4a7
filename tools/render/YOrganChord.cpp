#include "tools/render/YOrganChord.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "foundation/core/YException.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// The nine drawbars as multiples of the key's 8' pitch (16', 5 1/3', 8', 4', 2 2/3', 2',
// 1 3/5', 1 1/3', 1') and a full-bodied registration, 88 8800 000 in drawbar notation with a
// touch of the upper bars for brightness.
constexpr double DrawbarRatios[9] = {0.5, 1.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0};
constexpr int Registration[9] = {8, 8, 8, 8, 0, 4, 0, 0, 2};
// C major across the middle of the keyboard: C3, G3, C4, E4, G4.
constexpr int ChordKeys[] = {48, 55, 60, 64, 67};
constexpr double AttackSeconds = 0.01;
constexpr double ReleaseSeconds = 0.15;
constexpr double PeakLevel = 0.45;

double KeyFrequency(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// Every drawbar step is 3 dB; bar 8 is full level, bar 0 silent.
double DrawbarGain(int setting)
{
    return setting == 0 ? 0.0 : std::pow(10.0, -3.0 * (8 - setting) / 20.0);
}
}

namespace YOrganChord
{
void Render(YAudioBuffer& buffer, int channelCount, double seconds, double sampleRate)
{
    if (!(sampleRate >= 1000.0 && sampleRate <= 768000.0))
        YThrowTranslated("The demo sample rate must lie between 1000 and 768000 Hz.");
    if (!(seconds > 0.0 && seconds * sampleRate < 2147483000.0))
        YThrowTranslated("The demo length must be positive and fit an audio buffer.");
    const int length = std::max(1, int(std::lround(seconds * sampleRate)));
    buffer.SetFormat(channelCount, length, true, sampleRate);

    // Partials below the Nyquist limit, each summed with a fixed phase so the chord is the
    // same whatever the rate.
    struct Partial
    {
        double Step;
        double Phase;
        double Gain;
    };
    std::vector<Partial> partials;
    double gainSum = 0.0;
    int index = 0;
    for (int key : ChordKeys)
        for (int bar = 0; bar < 9; ++bar, ++index)
        {
            const double frequency = KeyFrequency(key) * DrawbarRatios[bar];
            const double gain = DrawbarGain(Registration[bar]);
            if (gain == 0.0 || frequency >= 0.45 * sampleRate)
                continue;
            partials.push_back({2.0 * std::numbers::pi * frequency / sampleRate, 0.7 * index, gain});
            gainSum += gain;
        }

    float* first = buffer.GetChannel(0);
    const double scale = PeakLevel / std::max(gainSum, 1.0);
    const double attack = AttackSeconds * sampleRate;
    const double release = ReleaseSeconds * sampleRate;
    for (int frame = 0; frame < length; ++frame)
    {
        double sum = 0.0;
        for (const Partial& partial : partials)
            sum += partial.Gain * std::sin(partial.Phase + partial.Step * frame);
        const double envelope = std::min({1.0, (frame + 1) / attack, (length - frame) / release});
        first[frame] = float(sum * scale * envelope);
    }
    for (int channel = 1; channel < channelCount; ++channel)
        std::copy_n(first, length, buffer.GetChannel(channel));
}
}
