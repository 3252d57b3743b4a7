// The dynamics follower: turns a signal into a smooth level curve. Its side-chain part conditions
// each input channel (psycho-acoustic pre-filter, band limits, the six-band side-chain equalizer
// and the multi-phase rectifier); its attack/release processor turns the power signal that the
// owner sums from the channels into an envelope. The owner (a modulator) keeps the settings,
// one ChannelFilters and one YAttackReleaseProcessor::Channel per channel, configures on the main
// thread and runs ProcessChannel and Process on the audio thread; its lock orders the two sides.
// Nothing here allocates or locks per block once the channels are prepared.
#pragma once

#include "dsp/analysis/YRunningMaximum.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/equalizer/YEqualizerProcessor.h"
#include "dsp/filters/YAudioFilters.h"
#include "streams/xml/YXMLStoreContext.h"

#include <cstdint>

class YDynamicsProcessorFollower
{
public:
    enum ReleaseTimeMode : std::int32_t
    {
        Manual = 0,
        Automatic = 1,
        AutomaticFast = 2,
        Linear1 = 3,
        Linear2 = 4,
        Opto = 5,
    };
    static constexpr int ReleaseTimeModeCount = 6;

    struct Settings
    {
        double SampleRate = 44100; // written by the owner before each Configure; not stored
        double Attack = 0.001;     // seconds
        double Release = 0.01;     // seconds
        double AutoReleaseSpeed = 0.1;
        double Threshold = 0.3; // linear level
        double RMSLength = 0;   // seconds; 0 = no averaging
        double PeakHold = 0;    // seconds
        bool TrueRMS = true;
        bool TrueHold = true;
        std::int32_t ReleaseTimeMode = Manual;
        std::int32_t AttackMode = 3;  // "Fast"
        std::int32_t ReleaseMode = 3; // "Fast"
    };

    // A custom attack or release shape as the processor reads it: the value at x (0 .. 1, values
    // 0 .. 4). The owner's envelope computers serve it; Rewind comes before every GetValue.
    class Shape
    {
    public:
        virtual void Rewind(double x) = 0;
        virtual double GetValue(double x) = 0;

    protected:
        ~Shape() = default;
    };

    class YAttackReleaseProcessor
    {
    public:
        enum Mode : std::int32_t
        {
            Slowest = 0,
            Slow = 1,
            Medium = 2,
            Fast = 3,
            Fastest = 4,
            Extreme = 5,
            Custom = 6,
            CustomLogarithmic = 7,
        };
        static constexpr int ModeCount = 8;

        // The running state of one detector.
        struct Channel
        {
            double Average = 0;      // the RMS or hold stage's running value
            double Held = 0;         // the exponential hold after an average
            double Envelope = 0;     // the output level
            double BlockMaximum = 0; // the largest output of the last block
            double ReleaseCoefficient = 0;
            double ReleaseTime = 0;  // samples
            YRunningWindow Window;   // true RMS
            YRunningMaximum Maximum; // true hold
            std::int8_t UpdateCounter = 0;
            const YAttackReleaseProcessor* Processor = nullptr;
        };

        // Both shapes back to the flat line at 1.
        void ResetShapes();
        // The owner's shapes for the custom modes; null is the flat line. Not owned.
        void SetShapes(Shape* attack, Shape* release);
        // Derives coefficients, lengths and functions from the settings.
        void Configure(const Settings& settings);
        void ResetChannel(Channel& channel) const;
        // Links the channel and sizes its windows (off the audio thread).
        void PrepareChannel(Channel& channel) const;
        // Turns count power samples in place into envelope samples.
        void Process(Channel& channel, float* samples, int count) const;
        // The same steps for a reader of the last level only: the channel's envelope comes out as
        // from Process; the samples are left as scratch and the block maximum is not kept.
        void ProcessLevel(Channel& channel, float* samples, int count) const;

        double GetAttackCoefficient() const { return AttackCoefficient; }
        double GetReleaseCoefficient() const { return ManualReleaseCoefficient; }
        double GetRMSLength() const { return RMSLength; }
        int GetHoldLength() const { return HoldLength; }
        bool HasTrueHold() const { return TrueHold; }

    private:
        void Run(Channel& channel, float* samples, int count, bool outputs) const;
        // The envelope step for the logarithmic release.
        void FollowWithLogRelease(Channel& channel, float* samples, int count, bool outputs) const;
        void UpdateReleaseTime(Channel& channel) const;
        double Attack(double e, double x) const;
        double Release(double e, double x, double k) const;

        double SampleRate = 44100;
        double AttackCoefficient = 0;
        bool TrueRMS = true;
        bool RMSOff = true;
        double RMSLength = 0;
        double AverageNew = 0, AverageOld = 1; // 1 - exp(-1/R), exp(-1/R)
        double HoldCoefficient = 0;
        std::int32_t HoldLength = 0;
        bool TrueHold = false;
        std::int32_t TimeMode = Manual;
        double ManualReleaseCoefficient = 0;
        // Release-time parameters.
        double Slope = 0;
        double AttackTime = 0.001; // seconds, at least 0.001
        double ReleaseTimeSeconds = 0.01;
        double MinimumTime = 0; // samples
        double MaximumTime = 0; // samples
        double Threshold = 0.3;
        std::int32_t AttackMode = Fast;
        std::int32_t ReleaseMode = Fast;
        Shape* AttackShape = nullptr;
        Shape* ReleaseShape = nullptr;
    };

    // The per-channel filter states of the side-chain.
    struct ChannelFilters
    {
        YAudioFilters::IIRState LowPass;
        YAudioFilters::IIRState HighPass;
        YAudioFilters::IIRState Equalizer[YEqualizerBase::StateCount];
        YAudioFilters::IIRState Prefilter[4];
        YAudioFilters::IIRState PhaseSplitter[8];
    };

    YDynamicsProcessorFollower();

    static void InitSettings(Settings& settings);
    // Stores or loads "Attack" .. "ReleaseMode"; missing attributes keep their values, except
    // "TrueHold", which reads as off.
    static void StoreSettings(Settings& settings, YXMLStoreContext& context);
    static const char* GetModeName(int mode);
    static const char* GetReleaseTimeModeName(int mode);
    // A name of the table (without regard to case), or the table's default (3 and 0).
    static int ParseMode(const YString& name);
    static int ParseReleaseTimeMode(const YString& name);

    void InitSideChain();
    // "EnabledSideChain", with bandKeys the four band limits, the three switches and the
    // equalizer in "SideChainEq". Load keeps what is missing and recomputes the equalizer.
    void StoreSideChain(YXMLStoreContext& context, bool bandKeys);
    // Designs the pre-filter and the phase splitter and prepares the equalizer.
    void SetSampleRate(double rate);
    // Designs the band limits for the rate.
    void InitSideChainFilter(double rate);
    // Designs the band from limits of the caller's (high-pass corner minF with Q maxQ, low-pass
    // corner maxF with Q resonance), leaving the stored limits as they are.
    void DesignBand(double rate, double minF, double maxF, double resonance, double maxQ);
    void InitChannel(ChannelFilters&) {}
    void FreeChannelFilters(ChannelFilters& filters);
    void UpdateEqualizer() { Equalizer.UpdateCoefficients(); }
    bool IsActive() const;
    // Conditions one channel from input to output (in place allowed); with rectify and
    // ThreePhaseFiltering the multi-phase rectifier follows.
    void ProcessChannel(ChannelFilters& filters, const float* input, float* output, int count, bool rectify);

    YEqualizerProcessor& GetEqualizer() { return Equalizer; }
    const YAudioFilters::Filter<double>* GetPrefilter() const { return Prefilter; }
    const YAudioFilters::Filter<double>* GetPhaseSplitter() const { return PhaseSplitter; }
    bool IsLowPassActive() const { return LowPassActive; }
    bool IsHighPassActive() const { return HighPassActive; }

    bool EnabledSideChain = false;
    double SideChainMinF = 20;         // Hz: the high-pass corner
    double SideChainMaxF = 20000;      // Hz: the low-pass corner
    double SideChainResonance = 0.707; // low-pass Q
    double SideChainMaxQ = 0.5;        // high-pass Q
    bool DynamicsPsychoAcousticPrefiltering = false;
    bool ThreePhaseFiltering = false;
    bool SideChainEqEnabled = false;

private:
    static constexpr int ScratchSize = 256;

    void ConditionChunk(ChannelFilters& filters, const float* input, float* output, int count, bool rectify);

    YEqualizerProcessor Equalizer;
    double SampleRate = 44100;
    YAudioFilters::Filter<double> LowPassSection;
    YAudioFilters::Filter<double> HighPassSection;
    bool LowPassActive = false;
    bool HighPassActive = false;
    YAudioFilters::Filter<double> Prefilter[4];
    std::int32_t PrefilterCount = 4;
    YAudioFilters::Filter<double> PhaseSplitter[8]; // chain A: 0 .. 3, chain B: 4 .. 7
    // The two all-pass chains' outputs of a chunk, written before they are read: left as they
    // are until a chunk needs them.
    float ScratchA[ScratchSize];
    float ScratchB[ScratchSize];
};
