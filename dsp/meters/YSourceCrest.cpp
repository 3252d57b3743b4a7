/*
 * Computes a crest ratio per channel by dividing the RMS of a running window of squares
 * (optionally passed through the loudness prefilter with per-channel filter states) by a held,
 * decaying peak of the unfiltered signal. ComputeChannelValue returns this ratio, which is at most
 * 1, and SetValue stores its inverse with a hold. Init derives window lengths and release
 * coefficients from the sample rate and must run before processing; Reserve sizes the filter
 * scratch.
 */
#include "dsp/meters/YSourceCrest.h"

#include "dsp/kernels/YVectorOps.h"
#include "dsp/meters/YMeterSettings.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

YMeters::YSourceCrest::YSourceCrest()
{
    // Two prefilter stages, matching the two filter states kept for each channel.
    Prefilter.Count = 2;
}

YMeters::YSourceCrest::~YSourceCrest()
{
    for (auto& states : States)
        YAudioFilters::IIRState::DestroyArray(states, 2);
}

void YMeters::YSourceCrest::StoreSettings(YXMLStoreContext& context)
{
    if (!context.Element)
        return;
    YMeterSettings::ExchangeFlag(*context.Element, context.Storing, "Prefiltering", Prefiltering, true);
    YMeterSettings::ExchangeDouble(*context.Element, context.Storing, "RMSLength", RMSLength, DefaultRMSLength,
                                   MinRMSLength, MaxRMSLength);
}

void YMeters::YSourceCrest::SetRMSLength(double seconds)
{
    if (!std::isnan(seconds))
        RMSLength = std::clamp(seconds, MinRMSLength, MaxRMSLength);
}

void YMeters::YSourceCrest::Init(int channels, double sampleRate)
{
    YSourceSingleValueMultiChannelMinimize::Init(channels, sampleRate);
    if (sampleRate > 0)
        SetLoudnessPrefilter(Prefilter, sampleRate);
    // The release time constant is 0.1 s in samples. At 48 kHz, a = 4800 and e = exp(-1/4800) ≈
    // 0.99979. A zero rate gives e = 0, so the peak releases at once.
    const double a = 0.1 * sampleRate;
    const double e = std::fabs(a) < 1e-20 ? 0.0 : std::exp(-1.0 / a);
    // RMSLength in samples, at least 1. For example, 0.1 s at 48 kHz gives 4800.
    const double length = std::clamp(RMSLength * sampleRate, 1.0, 1e9);
    for (int c = 0; c < MaxChannels; ++c)
    {
        Windows[c].SetLength(length);
        Followers[c].Release[0] = 1 - e;
        Followers[c].Release[1] = e;
        // Filter states are discarded so that none carry over from the previous coefficients.
        YAudioFilters::IIRState::DestroyArray(States[c], 2);
    }
}

void YMeters::YSourceCrest::Reserve(int frames)
{
    YSourceSingleValueMultiChannelMinimize::Reserve(frames);
    if (Scratch.GetCount() < GetReservedFrames())
        Scratch.SetCount(GetReservedFrames());
}

float YMeters::YSourceCrest::ComputeChannelValue(int channel, const float* samples, int count)
{
    // With no data the ratio is 1, which means no crest.
    if (!samples || count <= 0)
        return 1;
    // The mean square of the (optionally K-weighted) signal over the window.
    const float* windowed = samples;
    if (Prefiltering)
    {
        if (Scratch.GetCount() < count)
            Scratch.SetCount(count);
        YAudioFilters::FilterBlock(Prefilter, States[channel], samples, Scratch.GetItems(), count);
        windowed = Scratch.GetItems();
    }
    YRunningWindow& window = Windows[channel];
    window.PushSquares(windowed, count);
    const double rms = std::sqrt(std::max(0.0, window.GetMean()));

    // The unfiltered peak, held for 256 samples and released with 0.1 s.
    const double p = PeakOf(samples, count);
    PeakFollower& f = Followers[channel];
    // A higher peak restarts the hold. After HoldLength samples the peak decays by e to the power
    // of the chunk length, but never below this chunk's peak; 1e-15 keeps it above zero. With
    // 64-sample chunks the release starts on the fourth chunk without a new maximum.
    if (p * p > f.ValueSquared)
    {
        f.ValueSquared = p * p;
        f.Counter = 0;
    }
    else
    {
        f.Counter += count;
        if (f.Counter >= f.HoldLength)
            f.ValueSquared = std::max(p * p, f.ValueSquared * std::pow(f.Release[1], double(count))) + 1e-15;
    }
    const double peak = std::sqrt(f.ValueSquared);
    // A near-silent peak, or an RMS at or above the peak, reads as ratio 1.
    return rms < peak && peak > 0.00001 ? float(rms / peak) : 1.0f;
}

void YMeters::YSourceCrest::SetValue(double value, int count)
{
    const double x = Invert(value);
    Main.ValueSquared = x * x;
    Main.Maximum = std::max(Main.Maximum, x);
    Main.HoldCounter += count;
    // The hold takes a higher value at once and otherwise follows the value once HoldLength has
    // elapsed.
    if (x > Main.HoldValue || Main.HoldCounter >= Main.HoldLength)
    {
        Main.HoldValue = x;
        Main.HoldCounter = 0;
    }
}
