// The envelope follower of a modulator ("Envelope" mode): its settings and its level detector.
// The detector averages the power of the listened channels over the RMS length, holds peaks for
// the hold time and follows them with the attack and release times; the level is mapped onto 0..1
// between "Level min" and "Level max". An optional band-pass (two biquads per channel) filters
// the input first. Everything is sized by the processing set-up; the per-block work allocates
// nothing.
#pragma once

#include "dsp/analysis/YRunningMaximum.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "dsp/envelopes/YEnvelope.h"
#include "foundation/containers/YArray.h"
#include "plugin/interface/YPluginParameter.h"

#include <limits>

class YXmlItem;

class YLFOFollower
{
public:
    static constexpr int MaxChannels = 8;

    YLFOFollower();
    YLFOFollower(const YLFOFollower&) = delete;
    YLFOFollower& operator=(const YLFOFollower&) = delete;

    // The definitions' default values (names and ranges stay as the constructor made them); the
    // switches and the mode.
    void InitSettings();
    // Detector windows and coefficients for a rate and the current settings; clears the state.
    // Allocates (processing set-up, under the processing lock).
    void Prepare(double sampleRate, int maxFrames);
    // The band-pass, when its settings moved since the last design (audio thread: no allocation).
    void UpdateBandPass();
    bool IsBandPassActive() const { return BandActive; }
    // Runs the detector over a block of channels and returns the level in 0..1.
    double Process(const float* const* channels, int channelCount, int frames);
    // The mapping of a detected level X onto 0..1 by the follower mode.
    double MapLevel(double level) const;

    YPluginParameter LFOAmount, Attack, Release, Hold, RMSLength, PhaseShift, IntervalSize, LevelMin, LevelMax,
        Threshold, BandPassMin, BandPassMax, BandPassQ;
    bool Project = false;
    bool Maximize = false;
    int32_t FollowerMode = 2; // YLFOFollowerMode

    // The dynamics follower's advanced settings, its two custom detector curves and its side-chain
    // block, kept with the settings ("Advanced"): defaults when a document has none.
    void ResetAdvanced();
    // Stores the "Advanced" child always; loads it only when the element has one, else resets.
    void StoreAdvanced(YXmlItem& follower, bool storing);
    YDynamicsProcessorFollower::Settings DetectorSettings;
    YEnvelope CustomAttackShape, CustomReleaseShape;
    YDynamicsProcessorFollower SideChainBlock;

private:
    struct Biquad
    {
        double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
        double Z1[MaxChannels] = {}, Z2[MaxChannels] = {};
        // One sample through the filter with the state z1, z2 of a channel.
        float Step(double& z1, double& z2, float x) const
        {
            const double y = B0 * x + z1;
            z1 = B1 * x - A1 * y + z2;
            z2 = B2 * x - A2 * y;
            return float(y);
        }
    };
    static void Design(Biquad& filter, bool highPass, double frequency, double q, double rate);
    // The detector runs over blocks of at most this many frames.
    static constexpr int ChunkFrames = 256;
    // The band-pass over every channel into Scratch.
    void Filter(const float* const* channels, int channelCount, int frames);
    template <int Count>
    void FilterChannels(const float* const* channels, int first, int frames);
    // "Direct": the mapped middle of the block's smallest and largest sample.
    double DirectLevel(const float* const* input, int channelCount, int frames);
    // The frames' mean power over the channels (0 or 1 against the threshold when maximizing);
    // frames <= ChunkFrames.
    void MeanPower(const float* const* input, int channelCount, int offset, int frames, float* power) const;
    // The attack and release envelope over levels.
    void Follow(const float* levels, int frames);
    // The RMS window's mean of each power value followed by the envelope, in one pass (no hold).
    void AverageAndFollow(const float* power, int frames);

    double SampleRate = 48000;
    YRunningWindow Window;
    YRunningMaximum Peak;
    double Envelope = 0;
    double AttackCoefficient = 0, ReleaseCoefficient = 0;
    YArray<float> Scratch[MaxChannels];
    // The amplitudes of "Level min" and "Level max" for the values they were computed from.
    mutable double MappedMin = std::numeric_limits<double>::quiet_NaN(), MappedMax = MappedMin;
    mutable double MappedLow = 0, MappedHigh = 0;
    Biquad HighPass, LowPass;
    bool HighPassOn = false, LowPassOn = false, BandActive = false;
    double DesignedMin = -1, DesignedMax = -1, DesignedQ = -1;
};
