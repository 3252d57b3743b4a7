/*
 * Measures stereo width once per block from the peaks of the mid and side sums, which pass in turn
 * through one scratch buffer, each optionally K-weighted with its own filter state. Width turns
 * the two peaks into 0 .. 1. SetValue averages it over a 0.4 s running window and keeps the
 * maximum and a held value. Init sizes the window and designs the prefilter for the new rate.
 */
#include "dsp/meters/YSourceStereo.h"

#include "dsp/kernels/YVectorOps.h"
#include "dsp/meters/YMeterSettings.h"
#include "foundation/text/YUnitTexts.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

YMeters::YSourceStereo::YSourceStereo()
{
    Prefilter.Count = 2;
}

YMeters::YSourceStereo::~YSourceStereo()
{
    for (auto& states : States)
        YAudioFilters::IIRState::DestroyArray(states, 2);
}

void YMeters::YSourceStereo::StoreSettings(YXMLStoreContext& context)
{
    if (context.Element)
        YMeterSettings::ExchangeFlag(*context.Element, context.Storing, "Prefiltering", Prefiltering, true);
}

void YMeters::YSourceStereo::Init(int channels, double sampleRate)
{
    YSourceSingleValue::Init(channels, sampleRate);
    // The 0.4 s window in samples, at least one sample even at a zero rate.
    Window.SetLength(std::clamp(0.4 * sampleRate, 1.0, 1e9));
    // Without a positive rate the prefilter keeps its previous design.
    if (sampleRate > 0)
        SetLoudnessPrefilter(Prefilter, sampleRate);
    // The filter states are discarded so no history from the old rate carries over.
    for (auto& states : States)
        YAudioFilters::IIRState::DestroyArray(states, 2);
}

void YMeters::YSourceStereo::Reserve(int frames)
{
    YSourceSingleValue::Reserve(frames);
    if (Scratch.GetCount() < GetReservedFrames())
        Scratch.SetCount(GetReservedFrames());
}

float YMeters::YSourceStereo::FilteredPeak(int signal, int count)
{
    float* s = Scratch.GetItems();
    // Filters in place, mid and side through their own states so their histories never mix.
    if (Prefiltering)
        YAudioFilters::FilterBlock(Prefilter, States[signal], s, s, count);
    return PeakOf(s, count);
}

double YMeters::YSourceStereo::Width(double midPeak, double sidePeak)
{
    const double l = std::max(midPeak, sidePeak);
    // Both peaks at or under 0.0001 count as silence and read 0 rather than dividing by a tiny
    // level.
    if (l <= 0.0001)
        return 0;
    const double m = midPeak / l;
    const double s = sidePeak / l;
    // Worked values: mid 1, side 0.5 gives 0.375; equal peaks give 0.75; mid 0.5, side 1 gives
    // 0.875; side alone gives 1.
    return s > m ? 0.75 + 0.25 * (s - m) : 0.75 * s;
}

void YMeters::YSourceStereo::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    // Nothing is measured or pushed for a mono or empty block, so the window keeps its last
    // contents.
    if (channelCount < 2 || !channels || !channels[0] || !channels[1] || count < 1)
        return;
    if (Scratch.GetCount() < count)
        Scratch.SetCount(count);
    YVectorOps::Add(channels[0], channels[1], Scratch.GetItems(), count);
    const float mid = FilteredPeak(0, count);
    // The side sum overwrites the scratch only after the mid peak has been read from it.
    YVectorOps::Sub(channels[0], channels[1], Scratch.GetItems(), count);
    const float side = FilteredPeak(1, count);
    SetValue(Width(mid, side), count);
}

void YMeters::YSourceStereo::SetValue(double value, int count)
{
    // The chunk's width enters the window once per sample; the clamp keeps rounding from giving a
    // negative mean.
    Window.PushConstant(count, value);
    Main.ValueSquared = std::max(0.0, Window.GetMean());
    Main.Maximum = std::max(Main.Maximum, value);
    Main.HoldCounter += count;
    // A higher value replaces the hold at once; otherwise it is replaced when the hold length has
    // run out.
    if (value > Main.HoldValue || Main.HoldCounter >= Main.HoldLength)
    {
        Main.HoldValue = value;
        Main.HoldCounter = 0;
    }
}

YString YMeters::YSourceStereo::FormatValue(double value) const
{
    if (value < 0.001)
        return "mono";
    // Above 0.75 the side is stronger than the mid; below, the scale makes 0.75 show as 100 %.
    if (value > 0.75)
        return "out";
    return FormatPercents(value * 4 / 3);
}
