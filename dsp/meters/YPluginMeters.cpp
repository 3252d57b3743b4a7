/*
 * Builds one meter source per role that the options ask for, registers each with the meter
 * collection under its role name, and feeds those sources from the plug-in's blocks. Build saves
 * the current sources' settings into a local element, replaces the sources and loads the settings
 * back; SetupProcessing must follow to size the latency delay lines, the delay scratch and the
 * gain-report arrays for the metered channels. FeedInput routes input and side-chain through the
 * delay lines when there is latency, ReportGainChannel collects gain data that the next FeedOutput
 * consumes, and FeedEndOfBlock measures stereo width and mid/side. Every feed returns early while
 * the meters are hidden, disabled or frozen.
 */
#include "dsp/meters/YPluginMeters.h"

#include "dsp/kernels/YVectorOps.h"
#include "dsp/meters/YSourceCrest.h"
#include "dsp/meters/YSourceLoudnessEBU.h"
#include "dsp/meters/YSourcePeaks.h"
#include "dsp/meters/YSourceStereo.h"
#include "dsp/meters/YSourceTransforms.h"
#include "dsp/meters/YSourceWaveform.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>

namespace
{
// Indexed by Role, so the order must follow the enum. These strings are also the names passed to
// AddSource for each source.
const char* const RoleNames[] = {"In",
                                 "Side",
                                 "Out",
                                 "Input waveform",
                                 "Side-chain waveform",
                                 "Output waveform",
                                 "True",
                                 "M",
                                 "S",
                                 "Width",
                                 "LU",
                                 "LU-R",
                                 "Crest",
                                 "R",
                                 "G",
                                 "Level detector ",
                                 "S"};
// Breaks the build when a role is added or removed without its name. The order of the names is not
// checked.
static_assert(sizeof(RoleNames) / sizeof(RoleNames[0]) == YPluginMeters::RoleCount);

using GainSource = YMeters::YSourceTransformLogSpecifiedRange<YMeters::YSourceSingleValueMultiChannelMaximize>;
}

YPluginMeters::Options YPluginMeters::Options::All()
{
    // Starts from the member defaults, so InputMeters, OutputMeters, StereoWidth and
    // MetersOnOutput stay true. ChannelLimit and the gain range keep their default values.
    Options options;
    options.TruePeak = options.Loudness = options.LoudnessRange = options.Crest = true;
    options.MidSide = options.GainReduction = options.Gain = options.LevelDetector = options.Saturation = true;
    options.SideChain = true;
    return options;
}

YPluginMeters::YPluginMeters() = default;
YPluginMeters::~YPluginMeters() = default;

const char* YPluginMeters::GetRoleName(Role role)
{
    // Roles outside 0 .. RoleCount-1, RoleCount itself included, give an empty name instead of
    // reading past the table.
    return role >= 0 && role < RoleCount ? RoleNames[role] : "";
}

void YPluginMeters::Build(const Options& options)
{
    // The sources' own settings survive the rebuild.
    YXmlItem kept("Meters");
    // Storing pass: every current source writes its settings into the local element before
    // DeleteSources destroys it.
    YXMLStoreContext store{true, &kept};
    Meters.StoreSettings(store);
    Meters.DeleteSources();
    // DeleteSources frees the objects these pointers refer to. Roles that the new options leave
    // out must read as null so that Needs and GetSource report them as absent.
    std::fill(std::begin(Sources), std::end(Sources), nullptr);
    CurrentOptions = options;

    bool wanted[RoleCount] = {};
    wanted[InputPeak] = wanted[InputWaveform] = options.InputMeters;
    // A side-chain meter needs both the input meters and a side-chain bus.
    wanted[SideChainPeak] = wanted[SideChainWaveform] = options.InputMeters && options.SideChain;
    wanted[OutputPeak] = wanted[OutputWaveform] = options.OutputMeters;
    wanted[TruePeak] = options.TruePeak;
    wanted[MidPeak] = wanted[SidePeak] = options.MidSide;
    wanted[StereoWidth] = options.StereoWidth;
    wanted[Loudness] = options.Loudness;
    wanted[LoudnessRange] = options.LoudnessRange;
    wanted[Crest] = options.Crest;
    wanted[GainReduction] = options.GainReduction;
    wanted[Gain] = options.Gain;
    wanted[LevelDetector] = options.LevelDetector;
    wanted[Saturation] = options.Saturation;

    for (int r = 0; r < RoleCount; ++r)
    {
        // Active is rewritten from the options on every Build, so earlier SetRoleActive choices
        // are lost.
        Active[r] = wanted[r];
        if (!wanted[r])
            continue;
        YMeters::YSource* source = nullptr;
        switch (Role(r))
        {
            case InputPeak:
            case SideChainPeak:
            case OutputPeak: source = new YMeters::YSourceTransformLog1<YMeters::YSourcePeak>; break;
            case InputWaveform:
            case SideChainWaveform:
            case OutputWaveform: source = new YMeters::YSourceWaveform; break;
            case TruePeak: source = new YMeters::YSourceTransformLog1<YMeters::YSourceTruePeak>; break;
            case MidPeak: source = new YMeters::YSourceTransformLog1<YMeters::YSourcePeakMid>; break;
            case SidePeak: source = new YMeters::YSourceTransformLog1<YMeters::YSourcePeakSide>; break;
            case StereoWidth: source = new YMeters::YSourceStereo; break;
            case Loudness: source = new YMeters::YSourceLoudnessEBU; break;
            case LoudnessRange: source = new YMeters::YSourceLoudnessRangeEBU; break;
            case Crest: source = new YMeters::YSourceTransformLog2<YMeters::YSourceCrest>; break;
            case GainReduction: source = new YMeters::YSourceTransformLog2<YMeters::YSourceGainReduction>; break;
            case Gain:
            {
                auto* gain = new GainSource;
                const double low = options.GainRangeMinimum, high = options.GainRangeMaximum;
                gain->SetRange(low, high);
                // The minimum is the position of 0 within the range. With the defaults -48 .. 48
                // it is (0 + 48) / 96 = 0.5. An empty or inverted range skips this step, which
                // avoids dividing by zero or by a negative width.
                if (high > low)
                    gain->SetMinimumValue(float((0 - low) / (high - low)));
                source = gain;
                break;
            }
            case LevelDetector: source = new YMeters::YSourceTransformLog2<YMeters::YSourceSingleValueMaximize>; break;
            case Saturation: source = new YMeters::YSourceTransformLog2<YMeters::YSourceExcessOver1>; break;
            // Never reached because the loop stops before RoleCount; it only completes the switch.
            case RoleCount: break;
        }
        Sources[r] = source;
        Meters.AddSource(source, RoleNames[r]);
    }

    // The output's pitch can set the time graphs' resolution.
    Meters.SetDetectionAvailable(options.OutputMeters);
    // Loading pass over the same element gives the new sources the settings saved before the
    // rebuild.
    YXMLStoreContext load{false, &kept};
    Meters.StoreSettings(load);
}

void YPluginMeters::SetupProcessing(int channels, double sampleRate, int maxFrames, int latency)
{
    ProcessedChannels = std::max(channels, 0);
    // Negative counts become 0, and the metered channels are the lesser of the limit and the
    // processed channels. For example, 2 processed channels with the limit 8 give 2 metered
    // channels.
    MeterChannels = std::clamp(std::min(int(CurrentOptions.ChannelLimit), ProcessedChannels), 0, int(MaxChannels));
    MaxFrames = std::max(maxFrames, 0);
    Latency = std::max(latency, 0);
    Meters.Reserve(MaxFrames);
    Meters.SetChannelCount(MeterChannels, sampleRate);
    Meters.Reset();

    // Runs over all MaxChannels so that the delay lines of channels no longer metered are cleared
    // as well.
    for (int c = 0; c < MaxChannels; ++c)
    {
        for (YArrayQueue<float>* line : {&InputDelays[c], &SideChainDelays[c]})
        {
            line->Clear();
            if (Latency > 0 && c < MeterChannels)
            {
                // Room for the latency plus the longest block lets a whole block enter the line
                // without allocating on the audio thread. The Latency zeros placed ahead of the
                // signal make the input meters trail by exactly the effect's latency.
                line->Reserve(Latency + MaxFrames);
                line->SetCount(0.0f, Latency);
            }
        }
        // Only the metered channels are delayed and keep gain reports.
        if (c >= MeterChannels)
            continue;
        // Arrays only grow here, so the allocation happens at set-up and not during feeding.
        if (DelayScratch[c].GetCount() < MaxFrames)
            DelayScratch[c].SetCountForOverwrite(MaxFrames);
        if (GainReports[c].GetCount() < MaxFrames)
            GainReports[c].SetCount(MaxFrames);
        // Resizing can move the items, so the pointer is refreshed after every resize, here and in
        // ReportGainChannel.
        GainPointers[c] = GainReports[c].GetItems();
    }
    // Drops any gain report left over from before the set-up.
    GainFrames = 0;
}

void YPluginMeters::Reset()
{
    Meters.Reset();
}

bool YPluginMeters::Needs(Role role) const
{
    // A role is fed only when Build created its source and its meter currently wants data.
    return Sources[role] && Active[role];
}

void YPluginMeters::Feed(Role role, const float* const* channels, int frames, int channelCount)
{
    if (Needs(role))
        Sources[role]->Process(channels, frames, channelCount);
}

const float* const* YPluginMeters::Delayed(const float* const* input, YArrayQueue<float>* lines, int frames)
{
    // Null input channels give null pointers in the result. The returned array is a member that
    // the next call overwrites, so FeedInput feeds the input roles before it delays the
    // side-chain.
    for (int c = 0; c < MeterChannels; ++c)
    {
        if (!input[c])
        {
            DelayPointers[c] = nullptr;
            continue;
        }
        // Grows only when a block exceeds the set-up's frame count; only then does it allocate on
        // the audio thread.
        if (DelayScratch[c].GetCount() < frames)
            DelayScratch[c].SetCountForOverwrite(frames);
        lines[c].Delay(DelayScratch[c].GetItems(), input[c], frames);
        DelayPointers[c] = DelayScratch[c].GetItems();
    }
    return DelayPointers;
}

void YPluginMeters::FeedInput(const float* const* inputs, const float* const* sideChain, int frames)
{
    if (!Displayed || !Meters.IsEnabled() || Meters.IsFrozen() || frames <= 0)
        return;
    const int n = MeterChannels;
    if (CurrentOptions.InputMeters && inputs)
    {
        const float* const* signal = Latency > 0 ? Delayed(inputs, InputDelays, frames) : inputs;
        Feed(InputPeak, signal, frames, n);
        Feed(InputWaveform, signal, frames, n);
        // True peak measures the input only when MetersOnOutput is off; otherwise FeedOutput
        // measures it.
        if (!CurrentOptions.MetersOnOutput)
            Feed(TruePeak, signal, frames, n);
    }
    if (CurrentOptions.InputMeters && CurrentOptions.SideChain && sideChain)
    {
        const float* const* signal = Latency > 0 ? Delayed(sideChain, SideChainDelays, frames) : sideChain;
        Feed(SideChainPeak, signal, frames, n);
        Feed(SideChainWaveform, signal, frames, n);
    }
}

void YPluginMeters::FeedOutput(const float* const* outputs, int frames)
{
    // The pending count is taken and cleared before the early return, so reports from an
    // unmeasured block are not fed with the next one.
    const int reported = GainFrames;
    GainFrames = 0;
    if (!Displayed || !Meters.IsEnabled() || Meters.IsFrozen() || frames <= 0 || !outputs)
        return;
    const int n = MeterChannels;
    Feed(OutputPeak, outputs, frames, n);
    if (CurrentOptions.MetersOnOutput)
    {
        Feed(TruePeak, outputs, frames, n);
        Feed(OutputWaveform, outputs, frames, n);
    }
    if (reported > 0)
    {
        // The reported length can exceed this output block, so the feed is limited to the block's
        // frames.
        const int count = std::min(reported, frames);
        Feed(GainReduction, GainPointers, count, n);
        Feed(Gain, GainPointers, count, n);
    }
    Feed(Loudness, outputs, frames, n);
    Feed(LoudnessRange, outputs, frames, n);
    Feed(Crest, outputs, frames, n);
    Feed(Saturation, outputs, frames, n);
    // Only the first output channel drives the time-scale detection.
    if (CurrentOptions.OutputMeters && n > 0)
        Meters.DetectTimeScale(outputs[0], frames);
}

void YPluginMeters::FeedEndOfBlock(const float* const* outputs, int frames, int outputChannels)
{
    if (!Displayed || !Meters.IsEnabled() || Meters.IsFrozen() || frames <= 0 || !outputs)
        return;
    // Uses the host block's output channel count, clamped to the array size, rather than the
    // metered channel count.
    const int n = std::clamp(outputChannels, 0, int(MaxChannels));
    Feed(StereoWidth, outputs, frames, n);
    if (CurrentOptions.MidSide)
    {
        Feed(MidPeak, outputs, frames, n);
        Feed(SidePeak, outputs, frames, n);
    }
}

void YPluginMeters::ReportGainChannel(int channel, const float* samples, int frames)
{
    // Reports for channels that are not metered, or reports with no data, are ignored.
    if (channel < 0 || channel >= MeterChannels || !samples || frames <= 0)
        return;
    if (GainReports[channel].GetCount() < frames)
        GainReports[channel].SetCount(frames);
    GainPointers[channel] = GainReports[channel].GetItems();
    YVectorOps::Copy(samples, GainPointers[channel], frames);
    // Holds the frame count of the last accepted report. It is not a maximum over channels.
    GainFrames = frames;
}

void YPluginMeters::ReportGainChannels(const float* const* samples, int frames, int channels)
{
    if (!samples)
        return;
    // Channels beyond MaxChannels are skipped here; ReportGainChannel drops those beyond the
    // metered channels.
    for (int c = 0; c < std::min(channels, int(MaxChannels)); ++c)
        ReportGainChannel(c, samples[c], frames);
}

void YPluginMeters::ReportLevel(int channel, const float* samples, int frames)
{
    if (!Displayed || !Meters.IsEnabled() || Meters.IsFrozen() || !Needs(LevelDetector))
        return;
    // Bypasses Feed and hands the channel's data directly to the source; the channel index is not
    // checked here.
    Sources[LevelDetector]->SetChannelData(channel, samples, frames);
}

void YPluginMeters::StoreSettings(YXMLStoreContext& context)
{
    Meters.StoreSettings(context);
}
