/*
 * Two EBU loudness sources. The loudness source adds up channel-weighted mean squares of
 * prefiltered signals over 0.4 s or 3 s running windows, or takes the integrated power of a block
 * processor, depending on Mode. The range source reads low and high powers from its computer. Both
 * convert power with PowerToLU and then ToPosition before SetValue. When ModeMenu is set, every
 * mode's state is prepared and the mode is stored with the settings.
 */
#include "dsp/meters/YSourceLoudnessEBU.h"

#include "dsp/meters/YMeterSettings.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{
// Order matches mode numbers 0 .. 2 used by GetModeName and ParseMode; the names are stored as the
// Mode attribute.
const char* const ModeNames[] = {"Momentary", "ShortTerm", "Integrated"};
}

YMeters::YSourceLoudnessEBU::YSourceLoudnessEBU()
{
    Prefilter.Count = 2;
}

YMeters::YSourceLoudnessEBU::~YSourceLoudnessEBU()
{
    for (auto& states : States)
        YAudioFilters::IIRState::DestroyArray(states, 2);
}

const char* YMeters::YSourceLoudnessEBU::GetModeName(int mode)
{
    return mode >= 0 && mode < 3 ? ModeNames[mode] : "";
}

int YMeters::YSourceLoudnessEBU::ParseMode(const YString& name)
{
    // Case-insensitive match; an empty or unknown name falls back to mode 0.
    for (int mode = 0; mode < 3; ++mode)
        if (!name.IsEmpty() && name.EqualsNoCase(ModeNames[mode]))
            return mode;
    return 0;
}

void YMeters::YSourceLoudnessEBU::StoreSettings(YXMLStoreContext& context)
{
    if (!context.Element)
        return;
    YXmlItem& element = *context.Element;
    // The mode is exchanged only when the menu offers it; otherwise it keeps its fixed value.
    if (ModeMenu)
    {
        if (context.Storing)
            element.SetAttribute("Mode", GetModeName(Mode));
        else if (const YAttribute* mode = element.FindAttribute("Mode"))
            Mode = ParseMode(mode->Value);
    }
    YMeterSettings::ExchangeFlag(element, context.Storing, "Prefiltering", Prefiltering, true);
    YMeterSettings::ExchangeFlag(element, context.Storing, "DetectMaximum", DetectMaximum, false);
}

void YMeters::YSourceLoudnessEBU::InitWindows(bool momentary, bool shortTerm)
{
    const double rate = GetSampleRate();
    for (int c = 0; c < MaxChannels; ++c)
    {
        // Windows of 0.4 s and 3 s: at 48 kHz these are 19200 and 144000 samples, never fewer than
        // 1.
        if (momentary)
            Momentary[c].SetLength(std::clamp(0.4 * rate, 1.0, 1e9));
        if (shortTerm)
            ShortTerm[c].SetLength(std::clamp(3 * rate, 1.0, 1e9));
        YAudioFilters::IIRState::DestroyArray(States[c], 2);
    }
    if (rate > 0)
        SetLoudnessPrefilter(Prefilter, rate);
}

void YMeters::YSourceLoudnessEBU::Init(int channels, double sampleRate)
{
    YSourceSingleValue::Init(channels, sampleRate);
    // With the mode menu, every mode's state is prepared so that Mode can change without another
    // Init.
    const bool all = ModeMenu;
    if (all || Mode == YLoudnessModeMomentary || Mode == YLoudnessModeShortTerm)
        InitWindows(all || Mode == YLoudnessModeMomentary, all || Mode == YLoudnessModeShortTerm);
    if (all || Mode == YLoudnessModeIntegrated)
    {
        // At least one channel and a non-negative rate reach the integrated processor.
        Integrated.SetChannelCount(std::max(1, ChannelCount));
        Integrated.SetSampleRate(std::max(0.0, sampleRate));
        Integrated.Init();
    }
    LastLU = -1000;
}

void YMeters::YSourceLoudnessEBU::Reserve(int frames)
{
    YSourceSingleValue::Reserve(frames);
    if (Scratch.GetCount() < GetReservedFrames())
        Scratch.SetCount(GetReservedFrames());
    // The zero channels are prepared for the reserved frame count here, at set-up, instead of
    // during processing.
    GetZeroChannels(GetReservedFrames());
}

void YMeters::YSourceLoudnessEBU::Reset()
{
    YSourceSingleValue::Reset();
    for (int c = 0; c < MaxChannels; ++c)
    {
        Momentary[c].Clear();
        ShortTerm[c].Clear();
        YAudioFilters::IIRState::DestroyArray(States[c], 2);
    }
    // The integrated processor is restarted even when the current mode does not use it.
    Integrated.Init();
    Integrated.Reset();
    LastLU = -1000;
}

YString YMeters::YSourceLoudnessEBU::FormatValue(double value) const
{
    // Powers at or below 1e-20 read "silence"; other values show in LU with one decimal.
    if (value <= 1e-20)
        return "silence";
    return YString::FromDouble(ToLU(value), 1);
}

void YMeters::YSourceLoudnessEBU::SetValue(double value, int count)
{
    Main.ValueSquared = value * value;
    Main.HoldCounter += count;
    if (value > Main.HoldValue || Main.HoldCounter >= Main.HoldLength)
    {
        Main.HoldValue = value;
        Main.HoldCounter = 0;
    }
    // With DetectMaximum the maximum is kept across calls; without it the maximum follows the
    // current value.
    Main.Maximum = DetectMaximum ? std::max(Main.Maximum, value) : value;
}

void YMeters::YSourceLoudnessEBU::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    if (Scratch.GetCount() < count)
        Scratch.SetCount(count);
    // Mode is read once so that a change from the main thread cannot mix two modes within one
    // block.
    const int mode = Mode;
    double d = 0;
    if (mode == YLoudnessModeIntegrated)
    {
        // WithZeros is handed the bus so the processor gets the whole block, including channels
        // that arrive as null.
        Integrated.Process(WithZeros(channels, count, channelCount), count);
        d = Integrated.GetIntegratedPower();
    }
    else if (mode == YLoudnessModeMomentary || mode == YLoudnessModeShortTerm)
    {
        // Each channel K-weighted into the scratch array and into its window.
        float* scratch = Scratch.GetItems();
        for (int c = 0; c < channelCount; ++c)
        {
            const float* signal = channels ? channels[c] : nullptr;
            // A missing channel pushes zeros, so its window still advances in step with the other
            // channels.
            if (!signal)
            {
                std::fill(scratch, scratch + count, 0.0f);
                signal = scratch;
            }
            else if (Prefiltering)
            {
                YAudioFilters::FilterBlock(Prefilter, States[c], signal, scratch, count);
                signal = scratch;
            }
            YRunningWindow& window = mode == YLoudnessModeMomentary ? Momentary[c] : ShortTerm[c];
            window.PushSquares(signal, count);
            // Weighted sum of the channels' mean squares; clamping at 0 removes negative rounding.
            // An unknown mode leaves d at 0.
            d += YAudioLoudnessBlockProcessor::ChannelWeight(c) * std::max(0.0, window.GetMean());
        }
    }
    LastLU = PowerToLU(d);
    SetValue(ToPosition(LastLU), count);
}

void YMeters::YSourceLoudnessRangeEBU::Init(int channels, double sampleRate)
{
    YSourceSingleValueInterval::Init(channels, sampleRate);
    Computer.SetChannelCount(std::max(1, ChannelCount));
    Computer.SetSampleRate(std::max(0.0, sampleRate));
    Computer.Init();
}

void YMeters::YSourceLoudnessRangeEBU::Reserve(int frames)
{
    YSourceSingleValueInterval::Reserve(frames);
    GetZeroChannels(GetReservedFrames());
}

void YMeters::YSourceLoudnessRangeEBU::Reset()
{
    YSourceSingleValueInterval::Reset();
    Computer.Reset();
}

YString YMeters::YSourceLoudnessRangeEBU::FormatValue(double value) const
{
    if (value <= 1e-20)
        return "silence";
    return YString::FromDouble(value, 1);
}

void YMeters::YSourceLoudnessRangeEBU::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    Computer.Process(WithZeros(channels, count, channelCount), count);
    const double low = PowerToLU(Computer.GetLowPower());
    const double high = PowerToLU(Computer.GetHighPower());
    // The maximum is the width of the range in LU. For example, low -20 and high -12 give 8.
    SetMaximum(high - low);
    SetValue(ToPosition(low), count);
    SetUpperValue(ToPosition(high), count);
}
