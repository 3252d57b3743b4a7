// The envelope follower of a modulator ("Envelope" mode): its settings and its level detector.
// The listened channels pass the side-chain conditioning of the dynamics follower (the band-pass
// of "Bandpass min" / "Bandpass max", and whatever the advanced settings switch on), their mean
// power goes through the dynamics follower's attack/release processor (RMS window, hold, attack
// and release shapes of the advanced settings, with this follower's times), and its last level is
// mapped onto 0..1 between "Level min" and "Level max". Everything is sized by the processing
// set-up, except the side-chain's channel filter states and conditioned channels, which only a
// follower that runs needs: its owner makes them (MakeChannelStates) off the audio thread. The
// per-block work allocates nothing.
#pragma once

#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "foundation/containers/YArray.h"
#include "foundation/threads/YLock.h"
#include "plugin/interface/YPluginParameter.h"

#include <atomic>
#include <limits>
#include <memory>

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
    // The detector and the side-chain for a rate and the current settings (the follower's times
    // over the advanced detector settings); clears the detector and the filter states. Allocates
    // (processing set-up, under the processing lock).
    void Prepare(double sampleRate, int maxFrames);
    // Makes the side-chain's channel filter states and publishes them, unless there are some
    // (allocates: not on the audio thread). They stay until the follower goes.
    void MakeChannelStates();
    bool HasChannelStates() const { return ChannelStates.load(std::memory_order_acquire) != nullptr; }
    // The side-chain band, when its settings moved since the last design (audio thread: no
    // allocation).
    void UpdateBandPass();
    // Whether the side-chain conditioning runs (a band limit or an advanced filter is on).
    bool IsSideChainActive() const { return SideChainBlock.IsActive(); }
    // Runs the detector over a block of channels and returns the level in 0..1; while the
    // side-chain conditioning runs without channel states, the level stays where it was.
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
    // A custom detector curve as the attack/release processor reads it.
    class CurveShape final : public YDynamicsProcessorFollower::Shape
    {
    public:
        void Rewind(double x) override { Computer.Rewind(x); }
        double GetValue(double x) override { return Computer.GetValue(x); }
        YEnvelopeComputer Computer;
    };
    // The shape of a custom mode for the processor; null (the flat line) for the other modes or a
    // curve that cannot be computed.
    static YDynamicsProcessorFollower::Shape* PrepareShape(CurveShape& shape, const YEnvelope& curve, int mode);
    // The power of a block longer than the set-up prepared runs through the detector in pieces of
    // at least this many frames.
    static constexpr int ChunkFrames = 256;
    // "Direct": the mapped middle of the block's smallest and largest sample.
    double DirectLevel(const float* const* input, int channelCount, int frames);
    // The frames' mean power over the channels (0 or 1 against the threshold when maximizing);
    void MeanPower(const float* const* input, int channelCount, int offset, int frames, float* power) const;

    double SampleRate = 48000;
    YDynamicsProcessorFollower::YAttackReleaseProcessor Detector;
    YDynamicsProcessorFollower::YAttackReleaseProcessor::Channel DetectorState;
    CurveShape AttackCurve, ReleaseCurve;
    // Orders the making of the channel states with the processing set-up; never taken on the
    // audio thread.
    YLock ChannelStatesLock;
    std::unique_ptr<YDynamicsProcessorFollower::ChannelFilters[]> OwnedChannelStates; // guarded by ChannelStatesLock
    // OwnedChannelStates once they are ready, MaxChannels of them (atomic: the audio thread reads it).
    std::atomic<YDynamicsProcessorFollower::ChannelFilters*> ChannelStates{nullptr};
    // The conditioned channels, PreparedFrames each once there are channel states (written before
    // they are published and by the processing set-up).
    void ReserveScratch();
    std::int32_t PreparedFrames = 0; // guarded by ChannelStatesLock
    YArray<float> Scratch[MaxChannels];
    YArray<float> PowerBuffer;
    // The amplitudes of "Level min" and "Level max" for the values they were computed from.
    mutable double MappedMin = std::numeric_limits<double>::quiet_NaN(), MappedMax = MappedMin;
    mutable double MappedLow = 0, MappedHigh = 0;
    double DesignedMin = -1, DesignedMax = -1, DesignedQ = -1;
};
