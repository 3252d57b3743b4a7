/*
 * Turns blocks of listened audio into a 0..1 modulation level. Process can run each channel
 * through the side-chain block into Scratch. In Direct mode it then takes the mid-point of the
 * block's extremes. In the other modes it averages per-frame power over the channels and feeds it
 * to Detector, whose envelope MapLevel places between the level bounds. Prepare must run before
 * processing: it configures Detector from the parameters and DetectorSettings, clears
 * DetectorState and forces UpdateBandPass to redesign the band. MakeChannelStates and Prepare
 * share the filter states and scratch sizes under ChannelStatesLock, while the audio thread
 * reaches the states only through the atomic ChannelStates pointer.
 */
#include "modulation/lfo/YLFOFollower.h"

#include "foundation/core/YException.h"
#include "foundation/math/YNumberLimits.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/targets/YModulationNames.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double Log10Of20 = 1.3010299956639813;
constexpr double Log10Of20k = 4.301029995663981;

// Makes a float parameter whose identifier and label are both name; the curve is assigned after
// InitFloat and defaults to linear.
void Init(YPluginParameter& definition, const char* name, double min, double max, double defaultValue,
          YValueTextFunction text, int32_t curve = YPluginParameter::CurveLinear, const char* format = "")
{
    definition.InitFloat(name, name, YString(), format, text, min, max, defaultValue);
    definition.Curve = curve;
}
}

YLFOFollower::YLFOFollower()
{
    Init(LFOAmount, "Follower - LFO modulation", 0, 1, 0, ValueTextPercent);
    Init(Attack, "Follower - Attack", 0, 1, 0.01, ValueTextMilliseconds, YPluginParameter::CurveSquared);
    Init(Release, "Follower - Release", 0, 1, 0.1, ValueTextMilliseconds, YPluginParameter::CurveSquared);
    Init(Hold, "Follower - Hold", 0, 1, 0, ValueTextMilliseconds, YPluginParameter::CurveSquared);
    Init(RMSLength, "Follower - RMS length", 0, 0.1, 0.01, ValueTextMilliseconds, YPluginParameter::CurveSquared);
    Init(PhaseShift, "Follower - Phase", 0, 1, 0.75, ValueTextDegrees);
    Init(IntervalSize, "Follower - Interval size", 0, 2, 0.5, ValueTextDegrees);
    Init(LevelMin, "Follower - Level min", -120, 0, -50, nullptr, YPluginParameter::CurveLinear, "{0;+.2} dB");
    Init(LevelMax, "Follower - Level max", -120, 0, 0, nullptr, YPluginParameter::CurveLinear, "{0;+.2} dB");
    Init(Threshold, "Follower - Threshold", 0, 1, 0.025, ValueTextDecibels);
    // Band limits are held as log10 of the frequency in Hz; UpdateBandPass raises 10 to them, so
    // the default range spans 20 Hz to 20 kHz.
    Init(BandPassMin, "Follower - Bandpass min", Log10Of20, Log10Of20k, Log10Of20, ValueTextFrequencyLog10);
    Init(BandPassMax, "Follower - Bandpass max", Log10Of20, Log10Of20k, Log10Of20k, ValueTextFrequencyLog10);
    Init(BandPassQ, "Follower - Bandpass Q", 0.05, 10, 0.7071067811865476, nullptr, YPluginParameter::CurveFourthPower,
         "{0;.2}");
    // Runs after every Init, so ResetValue brings each parameter to the default just given;
    // ResetAdvanced then fills the detector settings, custom curves and side-chain.
    InitSettings();
    ResetAdvanced();
}

void YLFOFollower::ResetAdvanced()
{
    YDynamicsProcessorFollower::InitSettings(DetectorSettings);
    // The custom shapes: flat at 1 over values up to 4, so that a custom mode starts out as the
    // linear one.
    for (YEnvelope* curve : {&CustomAttackShape, &CustomReleaseShape})
    {
        curve->Clear();
        curve->MinX = 0;
        curve->MaxX = 1;
        curve->MinY = 0;
        curve->MaxY = 4;
        curve->AddPoints(1.0, 1.0);
    }
    // Prepare later sets this block's sample rate and enables it.
    SideChainBlock.InitSideChain();
}

void YLFOFollower::StoreAdvanced(YXmlItem& follower, bool storing)
{
    // Saving always creates the child; loading from a document without it falls back to defaults
    // instead of keeping the previous state.
    YXmlItem* advanced = storing ? follower.GetOrAddSubItem("Advanced") : follower.FindSubItem("Advanced");
    if (advanced == nullptr)
    {
        ResetAdvanced();
        return;
    }
    // The detector settings and the side-chain share the "Advanced" element itself, while each
    // custom curve gets a child of its own.
    YXMLStoreContext context{storing, advanced};
    YDynamicsProcessorFollower::StoreSettings(DetectorSettings, context);
    YXMLStoreContext attack{storing, advanced->GetOrAddSubItem("CustomAttackShape")};
    CustomAttackShape.Store(attack);
    YXMLStoreContext release{storing, advanced->GetOrAddSubItem("CustomReleaseShape")};
    CustomReleaseShape.Store(release);
    SideChainBlock.StoreSideChain(context, true);
}

void YLFOFollower::InitSettings()
{
    for (YPluginParameter* definition : {&LFOAmount, &Attack, &Release, &Hold, &RMSLength, &PhaseShift, &IntervalSize,
                                         &LevelMin, &LevelMax, &Threshold, &BandPassMin, &BandPassMax, &BandPassQ})
        definition->ResetValue();
    Project = false;
    Maximize = false;
    FollowerMode = FollowerLogarithmic;
}

YDynamicsProcessorFollower::Shape* YLFOFollower::PrepareShape(CurveShape& shape, const YEnvelope& curve, int mode)
{
    using Processor = YDynamicsProcessorFollower::YAttackReleaseProcessor;
    // Only the two custom modes read a curve; for any other mode the processor gets null.
    if (mode != Processor::Custom && mode != Processor::CustomLogarithmic)
        return nullptr;
    try
    {
        shape.Computer.Compute(curve);
    }
    catch (const YException&)
    {
        // A curve with a point type of no known shape reads as the flat line.
        return nullptr;
    }
    return &shape;
}

void YLFOFollower::Prepare(double sampleRate, int maxFrames)
{
    SampleRate = sampleRate;
    DetectorSettings.SampleRate = sampleRate;
    DetectorSettings.Attack = YLoadValue(Attack.AsFloat.Value);
    DetectorSettings.Release = YLoadValue(Release.AsFloat.Value);
    DetectorSettings.RMSLength = YLoadValue(RMSLength.AsFloat.Value);
    DetectorSettings.PeakHold = YLoadValue(Hold.AsFloat.Value);
    // The shape pointers refer to members of this object, so they stay valid as long as the
    // follower; null goes in for non-custom modes or a curve that failed to compute.
    Detector.SetShapes(PrepareShape(AttackCurve, CustomAttackShape, DetectorSettings.AttackMode),
                       PrepareShape(ReleaseCurve, CustomReleaseShape, DetectorSettings.ReleaseMode));
    Detector.Configure(DetectorSettings);
    // The channel is reset and prepared, and its RMS window and peak-hold maximum emptied, so a
    // new set-up starts without levels carried over from the previous one.
    Detector.ResetChannel(DetectorState);
    Detector.PrepareChannel(DetectorState);
    DetectorState.Window.Clear();
    DetectorState.Maximum.Clear();

    SideChainBlock.EnabledSideChain = true;
    SideChainBlock.SetSampleRate(sampleRate);
    {
        // MakeChannelStates may run on another thread; both touch OwnedChannelStates and
        // PreparedFrames, so both hold this lock.
        YLockGuard guard(ChannelStatesLock);
        // A zero or negative maxFrames keeps the previous size.
        if (maxFrames > 0)
            PreparedFrames = maxFrames;
        if (OwnedChannelStates)
        {
            // Existing filter states are released and the scratch grown to the new size;
            // UpdateBandPass below reinitialises the published states, because the design is
            // forced.
            for (int c = 0; c < MaxChannels; ++c)
                SideChainBlock.FreeChannelFilters(OwnedChannelStates[c]);
            ReserveScratch();
        }
    }
    if (maxFrames > 0 && PowerBuffer.GetCount() < maxFrames)
        PowerBuffer.SetCountForOverwrite(maxFrames);
    // -1 lies below every value the band parameters allow (log10 limits start at Log10Of20, Q at
    // 0.05), so the comparison in UpdateBandPass fails and the band is redesigned for the new
    // rate.
    DesignedMin = DesignedMax = DesignedQ = -1;
    UpdateBandPass();
}

void YLFOFollower::MakeChannelStates()
{
    YLockGuard guard(ChannelStatesLock);
    if (OwnedChannelStates)
        return;
    // All MaxChannels states are made up front, so Process can index any channel up to its clamped
    // count.
    OwnedChannelStates = std::make_unique<YDynamicsProcessorFollower::ChannelFilters[]>(MaxChannels);
    for (int c = 0; c < MaxChannels; ++c)
        SideChainBlock.InitChannel(OwnedChannelStates[c]);
    ReserveScratch();
    // Published with release only after every state is initialised and Scratch is sized; this
    // pairs with the acquire loads in Process and UpdateBandPass.
    ChannelStates.store(OwnedChannelStates.get(), std::memory_order_release);
}

void YLFOFollower::ReserveScratch()
{
    // Only grows: arrays already at least PreparedFrames long keep their size, and with
    // PreparedFrames still zero nothing changes.
    for (YArray<float>& scratch : Scratch)
        if (scratch.GetCount() < PreparedFrames)
            scratch.SetCountForOverwrite(PreparedFrames);
}

void YLFOFollower::UpdateBandPass()
{
    const double lo = YLoadValue(BandPassMin.AsFloat.Value);
    const double hi = YLoadValue(BandPassMax.AsFloat.Value);
    const double q = YLoadValue(BandPassQ.AsFloat.Value);
    // Unchanged settings return early, so the per-block call costs three loads and three
    // comparisons.
    if (std::fabs(lo - DesignedMin) < 1e-20 && std::fabs(hi - DesignedMax) < 1e-20 && std::fabs(q - DesignedQ) < 1e-20)
        return;
    DesignedMin = lo;
    DesignedMax = hi;
    DesignedQ = q;
    // The block's stored limits stay as they are: the settings' store reads them on other threads.
    SideChainBlock.DesignBand(SampleRate, std::pow(10.0, lo), std::pow(10.0, hi), q, q);
    // Published states are reinitialised against the new design; before MakeChannelStates there
    // are none to touch.
    if (YDynamicsProcessorFollower::ChannelFilters* states = ChannelStates.load(std::memory_order_acquire))
        for (int c = 0; c < MaxChannels; ++c)
            SideChainBlock.InitChannel(states[c]);
}

double YLFOFollower::MapLevel(double x) const
{
    const double levelMin = YLoadValue(LevelMin.AsFloat.Value);
    // The upper bound is kept at least 1 dB above the lower, so hi - lo and m - levelMin stay
    // positive: Level min -50 with Level max -60 maps as if max were -49.
    const double m = std::max(YLoadValue(LevelMax.AsFloat.Value), levelMin + 1);
    // The bounds' amplitudes change only with the settings.
    if (levelMin != MappedMin || m != MappedMax)
    {
        // MappedMin starts as NaN, which compares unequal to everything, so the first call always
        // computes the amplitudes; -50 dB becomes 10^-2.5, about 0.00316.
        MappedMin = levelMin;
        MappedMax = m;
        MappedLow = std::pow(10.0, levelMin * 0.05);
        MappedHigh = std::pow(10.0, m * 0.05);
    }
    const double lo = MappedLow, hi = MappedHigh;
    double w;
    switch (FollowerMode)
    {
        // Linear: a straight fraction of the amplitude range, clamped only at the return.
        case FollowerLinear: w = (x - lo) / (hi - lo); break;
        // Squared: the square root of the clamped fraction, which lifts low levels; a fraction of
        // 0.25 gives 0.5.
        case FollowerSquared: w = std::sqrt(std::clamp((x - lo) / (hi - lo), 0.0, 1.0)); break;
        // Direct: x is a mid-point of samples and may be negative; x equal to hi maps to 1 and x
        // equal to -lo maps to 0.
        case FollowerDirect: w = (x + lo) / (hi + lo); break;
        // Decibels through the natural logarithm, the quicker of the two.
        default: w = (20 / std::numbers::ln10 * std::log(std::clamp(x, lo, hi)) - levelMin) / (m - levelMin); break;
    }
    // For the default mode with bounds -50 and 0 dB, x = 0.1 gives -20 dB and (-20 + 50) / 50 =
    // 0.6; levels outside the amplitude bounds are clamped before the logarithm.
    return YClamp01(w);
}

double YLFOFollower::DirectLevel(const float* const* input, int channelCount, int frames)
{
    // Seeded from the first sample, which exists because Process calls here only with channels, a
    // positive channel count and positive frames.
    float lo = input[0][0], hi = input[0][0];
    for (int c = 0; c < channelCount; ++c)
    {
        const float* x = input[c];
        for (int i = 0; i < frames; ++i)
        {
            lo = std::min(lo, x[i]);
            hi = std::max(hi, x[i]);
        }
    }
    // A block swinging between -0.2 and 0.6 yields 0.2 before mapping.
    return MapLevel((double(lo) + hi) * 0.5);
}

void YLFOFollower::MeanPower(const float* const* input, int channelCount, int offset, int frames, float* power) const
{
    // Dividing the channel sum by the count turns it into a mean.
    const double scale = 1.0 / channelCount;
    const double threshold = YLoadValue(Threshold.AsFloat.Value);
    const bool maximize = Maximize;
    // The power of frame i, summed in double over the channels in their order.
    const auto frame = [&](int i)
    {
        double sum = double(input[0][i]) * input[0][i];
        for (int c = 1; c < channelCount; ++c)
            sum += double(input[c][i]) * input[c][i];
        // The threshold is compared with the summed power before the division: two channels at 0.5
        // sum to 0.5, pass a 0.025 threshold and give 1 / 2 = 0.5, where plain averaging would
        // give 0.25.
        if (maximize)
            sum = sum >= threshold ? 1.0 : 0.0;
        return float(sum * scale);
    };
    // Eight frames a step with the channels' pointers fixed, so that the steps run in vectors.
    constexpr int Step = 8;
    // i indexes the input from offset, while power is written from its own start, so power needs
    // only frames entries.
    int i = offset;
    const int end = offset + frames;
    for (; i + Step <= end; i += Step)
    {
        double sum[Step];
        const float* first = input[0] + i;
        for (int j = 0; j < Step; ++j)
            sum[j] = double(first[j]) * first[j];
        for (int c = 1; c < channelCount; ++c)
        {
            const float* x = input[c] + i;
            for (int j = 0; j < Step; ++j)
                sum[j] += double(x[j]) * x[j];
        }
        if (maximize)
            for (int j = 0; j < Step; ++j)
                sum[j] = sum[j] >= threshold ? 1.0 : 0.0;
        float* out = power + (i - offset);
        for (int j = 0; j < Step; ++j)
            out[j] = float(sum[j] * scale);
    }
    // The leftover frames, fewer than Step, go through the same arithmetic one at a time, so both
    // paths give identical values.
    for (; i < end; ++i)
        power[i - offset] = frame(i);
}

double YLFOFollower::Process(const float* const* channels, int channelCount, int frames)
{
    // Channels beyond MaxChannels are ignored, matching the sizes of conditioned and Scratch.
    channelCount = std::min(channelCount, int(MaxChannels));
    // Without usable input, the last envelope is mapped again; Direct mode keeps no envelope and
    // maps 0 instead.
    if (channels == nullptr || channelCount <= 0 || frames <= 0)
        return MapLevel(FollowerMode == FollowerDirect ? 0.0 : DetectorState.Envelope);
    // Band changes are picked up on each block, before the states are read.
    UpdateBandPass();
    const float* const* input = channels;
    const float* conditioned[MaxChannels];
    YDynamicsProcessorFollower::ChannelFilters* states =
        SideChainBlock.IsActive() ? ChannelStates.load(std::memory_order_acquire) : nullptr;
    // Conditioning is on but MakeChannelStates has not run: the raw audio is not used, and the
    // previous level is held.
    if (SideChainBlock.IsActive() && states == nullptr)
        return MapLevel(FollowerMode == FollowerDirect ? 0.0 : DetectorState.Envelope);
    // When the block is longer than Scratch, the channels go to the detector unconditioned for
    // this block.
    if (states != nullptr && Scratch[0].GetCount() >= frames)
    {
        for (int c = 0; c < channelCount; ++c)
        {
            SideChainBlock.ProcessChannel(states[c], channels[c], Scratch[c].GetItems(), frames, true);
            conditioned[c] = Scratch[c].GetItems();
        }
        input = conditioned;
    }
    if (FollowerMode == FollowerDirect)
        return DirectLevel(input, channelCount, frames);

    // The frames' mean power, then the detector over it in one go (over pieces only when the block
    // is longer than the set-up prepared); its last level is the channel's envelope.
    const int room = std::max(PowerBuffer.GetCount(), int(ChunkFrames));
    float chunk[ChunkFrames];
    // power always has room floats: it is PowerBuffer when that holds at least ChunkFrames, else
    // the stack chunk with room at 256. With PowerBuffer at 512 and 1000 frames, the pieces are
    // 512 and 488.
    float* power = PowerBuffer.GetCount() >= ChunkFrames ? PowerBuffer.GetItems() : chunk;
    for (int done = 0; done < frames; done += room)
    {
        const int n = std::min(room, frames - done);
        MeanPower(input, channelCount, done, n, power);
        // DetectorState carries the detector across pieces, so its final envelope reflects the
        // whole block.
        Detector.ProcessLevel(DetectorState, power, n);
    }
    return MapLevel(DetectorState.Envelope);
}
