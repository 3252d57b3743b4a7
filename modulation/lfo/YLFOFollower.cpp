#include "modulation/lfo/YLFOFollower.h"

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

void Init(YPluginParameter& definition, const char* name, double min, double max, double defaultValue,
          YValueTextFunction text, int32_t curve = YPluginParameter::CurveLinear, const char* format = "")
{
    definition.InitFloat(name, name, YString(), format, text, min, max, defaultValue);
    definition.Curve = curve;
}

// One-pole smoothing coefficient for a time in seconds (0: follows at once).
double Coefficient(double seconds, double rate)
{
    const double samples = seconds * rate;
    return samples < 1e-20 ? 0.0 : std::exp(-1.0 / samples);
}

// The attack and release envelope: E' = k E + (1 - k) level, k the attack coefficient while the
// level lies above E, else the release coefficient.
struct EnvelopeSteps
{
    double Attack, Release, AttackShare, ReleaseShare;

    EnvelopeSteps(double attack, double release)
        : Attack(attack), Release(release), AttackShare(1 - attack), ReleaseShare(1 - release)
    {
    }

    double One(double level, double envelope) const
    {
        if (level > envelope)
            return Attack * envelope + AttackShare * level;
        return Release * envelope + ReleaseShare * level;
    }

    // Four steps. The decisions follow the envelope step by step, but the result is one
    // multiply-add of the envelope (the product of the four coefficients and the sum of the
    // four inputs carried through them), so only that chain carries over from step to step.
    double Four(const double* levels, double envelope) const
    {
        double e = envelope, slope = 1, offset = 0;
        for (int k = 0; k < 4; ++k)
        {
            double coefficient, input;
            if (levels[k] > e)
            {
                coefficient = Attack;
                input = AttackShare * levels[k];
            }
            else
            {
                coefficient = Release;
                input = ReleaseShare * levels[k];
            }
            e = coefficient * e + input;
            slope *= coefficient;
            offset = offset * coefficient + input;
        }
        return slope * envelope + offset;
    }
};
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
    Init(BandPassMin, "Follower - Bandpass min", Log10Of20, Log10Of20k, Log10Of20, ValueTextFrequencyLog10);
    Init(BandPassMax, "Follower - Bandpass max", Log10Of20, Log10Of20k, Log10Of20k, ValueTextFrequencyLog10);
    Init(BandPassQ, "Follower - Bandpass Q", 0.05, 10, 0.7071067811865476, nullptr, YPluginParameter::CurveFourthPower,
         "{0;.2}");
    InitSettings();
    ResetAdvanced();
}

void YLFOFollower::ResetAdvanced()
{
    YDynamicsProcessorFollower::InitSettings(DetectorSettings);
    for (YEnvelope* curve : {&CustomAttackShape, &CustomReleaseShape})
    {
        curve->Clear();
        curve->AddPoints(0.0, 1.0);
    }
    SideChainBlock.InitSideChain();
}

void YLFOFollower::StoreAdvanced(YXmlItem& follower, bool storing)
{
    YXmlItem* advanced = storing ? follower.GetOrAddSubItem("Advanced") : follower.FindSubItem("Advanced");
    if (advanced == nullptr)
    {
        ResetAdvanced();
        return;
    }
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

void YLFOFollower::Prepare(double sampleRate, int maxFrames)
{
    SampleRate = sampleRate;
    Window.SetLength(YLoadValue(RMSLength.AsFloat.Value) * sampleRate);
    Window.Clear();
    Peak.SetLength(YLoadValue(Hold.AsFloat.Value) * sampleRate + 1);
    Envelope = 0;
    AttackCoefficient = Coefficient(YLoadValue(Attack.AsFloat.Value), sampleRate);
    ReleaseCoefficient = Coefficient(YLoadValue(Release.AsFloat.Value), sampleRate);
    if (maxFrames > 0)
    {
        for (YArray<float>& scratch : Scratch)
            if (scratch.GetCount() < maxFrames)
                scratch.SetCount(maxFrames);
    }
    DesignedMin = DesignedMax = DesignedQ = -1;
    UpdateBandPass();
}

void YLFOFollower::Design(Biquad& filter, bool highPass, double frequency, double q, double rate)
{
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w) / (2 * std::max(q, 0.05));
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    if (highPass)
    {
        filter.B0 = (1 + c) / 2 / a0;
        filter.B1 = -(1 + c) / a0;
    }
    else
    {
        filter.B0 = (1 - c) / 2 / a0;
        filter.B1 = (1 - c) / a0;
    }
    filter.B2 = filter.B0;
    filter.A1 = -2 * c / a0;
    filter.A2 = (1 - alpha) / a0;
    std::fill(std::begin(filter.Z1), std::end(filter.Z1), 0.0);
    std::fill(std::begin(filter.Z2), std::end(filter.Z2), 0.0);
}

void YLFOFollower::UpdateBandPass()
{
    const double lo = YLoadValue(BandPassMin.AsFloat.Value);
    const double hi = YLoadValue(BandPassMax.AsFloat.Value);
    const double q = YLoadValue(BandPassQ.AsFloat.Value);
    if (std::fabs(lo - DesignedMin) < 1e-20 && std::fabs(hi - DesignedMax) < 1e-20 && std::fabs(q - DesignedQ) < 1e-20)
        return;
    DesignedMin = lo;
    DesignedMax = hi;
    DesignedQ = q;
    // Each corner is off at its limit or above half the rate.
    const double low = std::pow(10.0, lo), high = std::pow(10.0, hi);
    HighPassOn = low > 20.0 + 1e-6 && low < SampleRate * 0.5;
    LowPassOn = high < 20000.0 - 1e-3 && high < SampleRate * 0.5;
    if (HighPassOn)
        Design(HighPass, true, low, q, SampleRate);
    if (LowPassOn)
        Design(LowPass, false, high, q, SampleRate);
    BandActive = HighPassOn || LowPassOn;
}

double YLFOFollower::MapLevel(double x) const
{
    const double levelMin = YLoadValue(LevelMin.AsFloat.Value);
    const double m = std::max(YLoadValue(LevelMax.AsFloat.Value), levelMin + 1);
    // The bounds' amplitudes change only with the settings.
    if (levelMin != MappedMin || m != MappedMax)
    {
        MappedMin = levelMin;
        MappedMax = m;
        MappedLow = std::pow(10.0, levelMin * 0.05);
        MappedHigh = std::pow(10.0, m * 0.05);
    }
    const double lo = MappedLow, hi = MappedHigh;
    double w;
    switch (FollowerMode)
    {
        case FollowerLinear: w = (x - lo) / (hi - lo); break;
        case FollowerSquared: w = std::sqrt(std::clamp((x - lo) / (hi - lo), 0.0, 1.0)); break;
        case FollowerDirect: w = (x + lo) / (hi + lo); break;
        // Decibels through the natural logarithm, the quicker of the two.
        default: w = (20 / std::numbers::ln10 * std::log(std::clamp(x, lo, hi)) - levelMin) / (m - levelMin); break;
    }
    return std::clamp(w, 0.0, 1.0);
}

template <int Count>
void YLFOFollower::FilterChannels(const float* const* channels, int first, int frames)
{
    // The filters' states in locals, Count channels a pass: independent chains the processor
    // overlaps.
    double h1[Count], h2[Count], l1[Count], l2[Count];
    const float* in[Count];
    float* out[Count];
    for (int k = 0; k < Count; ++k)
    {
        const int c = first + k;
        h1[k] = HighPass.Z1[c];
        h2[k] = HighPass.Z2[c];
        l1[k] = LowPass.Z1[c];
        l2[k] = LowPass.Z2[c];
        in[k] = channels[c];
        out[k] = Scratch[c].GetItems();
    }
    for (int i = 0; i < frames; ++i)
        for (int k = 0; k < Count; ++k)
        {
            float x = in[k][i];
            if (HighPassOn)
                x = HighPass.Step(h1[k], h2[k], x);
            if (LowPassOn)
                x = LowPass.Step(l1[k], l2[k], x);
            out[k][i] = x;
        }
    for (int k = 0; k < Count; ++k)
    {
        const int c = first + k;
        HighPass.Z1[c] = h1[k];
        HighPass.Z2[c] = h2[k];
        LowPass.Z1[c] = l1[k];
        LowPass.Z2[c] = l2[k];
    }
}

void YLFOFollower::Filter(const float* const* channels, int channelCount, int frames)
{
    int c = 0;
    for (; c + 2 <= channelCount; c += 2)
        FilterChannels<2>(channels, c, frames);
    if (c < channelCount)
        FilterChannels<1>(channels, c, frames);
}

double YLFOFollower::DirectLevel(const float* const* input, int channelCount, int frames)
{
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
    return MapLevel((double(lo) + hi) * 0.5);
}

void YLFOFollower::MeanPower(const float* const* input, int channelCount, int offset, int frames, float* power) const
{
    double sum[ChunkFrames];
    const float* first = input[0] + offset;
    for (int i = 0; i < frames; ++i)
        sum[i] = double(first[i]) * first[i];
    for (int c = 1; c < channelCount; ++c)
    {
        const float* x = input[c] + offset;
        for (int i = 0; i < frames; ++i)
            sum[i] += double(x[i]) * x[i];
    }
    if (Maximize)
    {
        const double threshold = YLoadValue(Threshold.AsFloat.Value);
        for (int i = 0; i < frames; ++i)
            sum[i] = sum[i] >= threshold ? 1.0 : 0.0;
    }
    const double scale = 1.0 / channelCount;
    for (int i = 0; i < frames; ++i)
        power[i] = float(sum[i] * scale);
}

void YLFOFollower::Follow(const float* levels, int frames)
{
    const EnvelopeSteps steps(AttackCoefficient, ReleaseCoefficient);
    double envelope = Envelope;
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        const double group[4] = {levels[i], levels[i + 1], levels[i + 2], levels[i + 3]};
        envelope = steps.Four(group, envelope);
    }
    for (; i < frames; ++i)
        envelope = steps.One(levels[i], envelope);
    Envelope = envelope;
}

void YLFOFollower::AverageAndFollow(const float* power, int frames)
{
    // The window's running sum and the envelope in one pass, four values a step: within a step
    // the window's partial sums and the envelope's decisions stay off the two chains that carry
    // over (the sum and the envelope).
    const int length = Window.GetLength();
    float* ring = Window.Ring.GetItems();
    const double inverse = Window.InverseLength;
    const EnvelopeSteps steps(AttackCoefficient, ReleaseCoefficient);
    double sum = Window.RunningSum;
    int index = Window.WriteIndex;
    double envelope = Envelope;
    for (int i = 0; i < frames;)
    {
        // Up to the end of the ring, so the run needs no wrap.
        const int run = std::min(frames - i, length - index);
        const float* v = power + i;
        float* slot = ring + index;
        int j = 0;
        for (; j + 4 <= run; j += 4)
        {
            const double d0 = double(v[j]) - slot[j], d1 = double(v[j + 1]) - slot[j + 1];
            const double d2 = double(v[j + 2]) - slot[j + 2], d3 = double(v[j + 3]) - slot[j + 3];
            const double p1 = d0 + d1, p2 = p1 + d2, p3 = p2 + d3;
            const double group[4] = {float((sum + d0) * inverse), float((sum + p1) * inverse),
                                     float((sum + p2) * inverse), float((sum + p3) * inverse)};
            for (int k = 0; k < 4; ++k)
                slot[j + k] = v[j + k];
            sum += p3;
            envelope = steps.Four(group, envelope);
        }
        for (; j < run; ++j)
        {
            sum += double(v[j]) - slot[j];
            slot[j] = v[j];
            envelope = steps.One(float(sum * inverse), envelope);
        }
        i += run;
        index += run;
        if (index == length)
            index = 0;
    }
    Window.RunningSum = sum;
    Window.WriteIndex = index;
    Envelope = envelope;
}

double YLFOFollower::Process(const float* const* channels, int channelCount, int frames)
{
    channelCount = std::min(channelCount, int(MaxChannels));
    if (channels == nullptr || channelCount <= 0 || frames <= 0)
        return MapLevel(FollowerMode == FollowerDirect ? 0.0 : std::sqrt(Envelope));
    UpdateBandPass();
    const float* const* input = channels;
    const float* filtered[MaxChannels];
    if (BandActive && Scratch[0].GetCount() >= frames)
    {
        Filter(channels, channelCount, frames);
        for (int c = 0; c < channelCount; ++c)
            filtered[c] = Scratch[c].GetItems();
        input = filtered;
    }
    if (FollowerMode == FollowerDirect)
        return DirectLevel(input, channelCount, frames);

    // Block by block: the mean power of the frames, the RMS window's mean, the held peak and the
    // attack and release envelope.
    const bool windowed = Window.GetLength() > 1;
    const bool held = Peak.Length > 1;
    float power[ChunkFrames];
    for (int done = 0; done < frames; done += ChunkFrames)
    {
        const int n = std::min(int(ChunkFrames), frames - done);
        MeanPower(input, channelCount, done, n, power);
        if (windowed && !held)
        {
            AverageAndFollow(power, n);
            continue;
        }
        if (windowed)
            Window.PushMeans(power, n);
        Peak.Process(power, n);
        Follow(power, n);
    }
    return MapLevel(std::sqrt(std::max(Envelope, 0.0)));
}
