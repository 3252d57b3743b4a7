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
        if (Power.GetCount() < maxFrames)
            Power.SetCount(maxFrames);
    }
    DesignedMin = DesignedMax = DesignedQ = -1;
    UpdateBandPass();
}

float YLFOFollower::Biquad::Run(int channel, float x)
{
    const double y = B0 * x + Z1[channel];
    Z1[channel] = B1 * x - A1 * y + Z2[channel];
    Z2[channel] = B2 * x - A2 * y;
    return float(y);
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
    const double lo = std::pow(10.0, levelMin * 0.05), hi = std::pow(10.0, m * 0.05);
    double w;
    switch (FollowerMode)
    {
        case FollowerLinear: w = (x - lo) / (hi - lo); break;
        case FollowerSquared: w = std::sqrt(std::clamp((x - lo) / (hi - lo), 0.0, 1.0)); break;
        case FollowerDirect: w = (x + lo) / (hi + lo); break;
        default: w = (20 * std::log10(std::clamp(x, lo, hi)) - levelMin) / (m - levelMin); break;
    }
    return std::clamp(w, 0.0, 1.0);
}

double YLFOFollower::Process(const float* const* channels, int channelCount, int frames)
{
    channelCount = std::min(channelCount, int(MaxChannels));
    if (channels == nullptr || channelCount <= 0 || frames <= 0)
        return MapLevel(FollowerMode == FollowerDirect ? 0.0 : std::sqrt(Envelope));
    UpdateBandPass();
    const float* input[MaxChannels];
    const bool filtered = BandActive && Scratch[0].GetCount() >= frames;
    for (int c = 0; c < channelCount; ++c)
    {
        input[c] = channels[c];
        if (!filtered)
            continue;
        float* out = Scratch[c].GetItems();
        for (int i = 0; i < frames; ++i)
        {
            float x = channels[c][i];
            if (HighPassOn)
                x = HighPass.Run(c, x);
            if (LowPassOn)
                x = LowPass.Run(c, x);
            out[i] = x;
        }
        input[c] = out;
    }
    if (FollowerMode == FollowerDirect)
    {
        float lo = 0, hi = 0;
        bool first = true;
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < frames; ++i)
            {
                const float x = input[c][i];
                if (first || x < lo)
                    lo = x;
                if (first || x > hi)
                    hi = x;
                first = false;
            }
        return MapLevel((double(lo) + hi) * 0.5);
    }
    const double threshold = YLoadValue(Threshold.AsFloat.Value);
    const double scale = 1.0 / channelCount;
    const double window = Window.GetLength() > 1 ? 1.0 : 0.0;
    for (int i = 0; i < frames; ++i)
    {
        double p = 0;
        for (int c = 0; c < channelCount; ++c)
            p += double(input[c][i]) * input[c][i];
        if (Maximize)
            p = p >= threshold ? 1.0 : 0.0;
        p *= scale;
        float level = float(p);
        if (window > 0)
        {
            Window.Push(&level, 1);
            level = float(Window.GetMean());
        }
        level = Peak.Add(level);
        const double k = level > Envelope ? AttackCoefficient : ReleaseCoefficient;
        Envelope = level + (Envelope - level) * k;
    }
    return MapLevel(std::sqrt(std::max(Envelope, 0.0)));
}
