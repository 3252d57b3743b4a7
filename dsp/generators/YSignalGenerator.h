// The framework's freely shaped periodic waveform: one period as a table of 8192 floats (plus two
// guard samples) that modulators and the ADSR's tremolo read by phase. "Normal" mode mixes a
// morph between sixteen base shapes, a drawn envelope, a step sequence and a custom sample, then
// runs a chain of operations; "Harmonics" mode builds the period from up to 256 harmonic
// magnitudes and phases by an inverse FFT.
//
// Settings change on the main thread and end with Compute (or the recompute-pending flag that
// the owner's processing applies). Compute and GenerateHarmonics hold the lock that Lock points
// at (the generator's own, or one its owner points it at); readers on the audio thread hold the
// same lock. Reading the table allocates nothing.
#pragma once

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/envelopes/YEnvelope.h"
#include "dsp/filters/YGaussianSmoother.h"
#include "dsp/generators/YPresetBinding.h"
#include "dsp/kernels/YFFT.h"
#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "foundation/threads/YLock.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YControl;
class YXmlItem;
struct YXMLStoreContext;

class YSignalGenerator
{
public:
    static constexpr int TableSize = 8192;
    static constexpr int FFTOrder = 13;
    static constexpr int MaxHarmonics = 256;
    static constexpr int MaxSteps = 32;
    static constexpr int AddedHarmonics = 7; // harmonics 2 .. 8 of the operations
    static constexpr double MaxShapePosition = 15;

    enum GeneratorMode : int32_t
    {
        ModeNormal = 0,
        ModeHarmonics = 1,
    };

    enum YHarmonicDetectionMode : int32_t
    {
        DetectionQuick = 0,
        DetectionAccurateByDetection = 1,
        DetectionAccurateByPitch = 2,
    };

    // The chain applied to the "Normal" table, each step only when its value is not 0.
    struct Operations
    {
        Operations();
        void Reset();

        double Phase = 0;
        double Skew = 0;
        double FullSkew = 0;
        double Halve = 0;
        double HarmonicLevels[AddedHarmonics] = {}; // harmonics 2 .. 8
        double HarmonicPhases[AddedHarmonics] = {};
        double Fundamental = 1;
        uint8_t TransformEnable = 0;
        uint8_t AmplitudeTransformEnable = 0;
        YEnvelope Transform;          // phase transfer curve, 0..1 on both axes
        YEnvelope AmplitudeTransform; // amplitude transfer curve, -1..1 on both axes
    };

    // The settings of the harmonics generator.
    struct HarmonicsGenerator
    {
        void Reset();

        double Harmonicity = 0.5;
        double Slope = -0.5;
        double Fullness = 0.5;
        double FundamentalMinimum = 0.75;
        uint64_t Seed = 0;
        double SampleRatio = 1.0;
        double SamplePosition = 0.2;
        double SampleAveraging = 1.0;
        int32_t DetectionMode = DetectionAccurateByPitch;
        double Sharpen = 0;
        double Noise = 0;
        double Clean = 0;
        double Compress = 0;
        double Harmonize = 0;
    };

    YSignalGenerator();
    ~YSignalGenerator();
    YSignalGenerator(const YSignalGenerator&) = delete;
    YSignalGenerator& operator=(const YSignalGenerator&) = delete;

    // Restores the default mode, depths, step settings, harmonics, generator settings and
    // operations, then recomputes. Shape position, Normalize, StepItemCount, the envelope, the
    // step values and types, the custom sample table and the transfer curves stay.
    void Reset();
    // Rebuilds the table from the settings.
    void Compute();
    // Applies what an editor left pending; true when it recomputed.
    bool ApplyPendingChanges();
    // Copies every setting and table (not the lock, the listeners or the preset identifier).
    void Assign(const YSignalGenerator& other);
    // The magnitude spectrum of the table for display, once per change.
    void ComputeSpectrum();

    // Reading: the value at phase p in [0, 1), interpolated between neighbouring samples.
    float GetValue(double phase) const
    {
        const double position = phase * TableSize;
        const int i = int(position);
        return Table[i] + float(position - i) * (Table[i + 1] - Table[i]);
    }
    // count values from phase on, advancing by increment (cycles per sample) and wrapping into
    // [0, 1); returns the phase after the last value. The audio thread's block call.
    double Render(float* out, int count, double phase, double increment) const;
    const float* GetTable() const { return Table; }

    // The lock that guards the tables; null restores the generator's own.
    void SetLock(YSynchronizer* lock) { Lock = lock != nullptr ? lock : &OwnLock; }
    YSynchronizer* GetLock() const { return Lock; }
    // Flag bytes that every computation clears (owners that keep derived copies of the table).
    void AddListener(uint8_t* flag);
    void RemoveListener(uint8_t* flag);

    // Harmonics
    void GenerateHarmonics();
    void RandomizeHarmonicsGenerator(double amount);
    // In "Harmonics" mode: new generator settings, new harmonics, new table.
    void RandomizeHarmonics();

    // Step sequence, custom sample, analysis
    void BuildStepSequence(float* out, double depth) const;
    // Takes the first channel as the custom sample; throws "Specified sample is empty".
    void LoadCustomSample(const YAudioBuffer& sample);
    // The pitch in Hz of count samples at a rate, searched down to the minimum frequency; 0 or
    // less when none is found. Set once when the library starts (the FFT pitch detector).
    using PitchDetectorFunction = double (*)(const float* samples, int count, double sampleRate,
                                             double minimumFrequency);
    static PitchDetectorFunction PitchDetector;
    // Averages periods of the loaded sample into AnalysedPeriod and turns them into the sample's
    // magnitudes and phases; the outcome is in Status and SampleAvailable.
    void AnalyseSample();
    // Magnitudes and phases of harmonics 1 .. 256 of one period of 8192 samples; switches to
    // "Harmonics" mode and recomputes.
    void AnalyseWave(const float* wave, float* magnitudes, float* phases);

    // XML form and presets
    bool SaveXML(YXmlItem& element);
    // Reads what the element carries (missing settings keep their values) and recomputes. Throws
    // YException and leaves the generator as it was when the element cannot be read.
    void LoadXML(const YXmlItem& element);
    void Store(YXMLStoreContext& context);
    // The operations a preset manager calls: write into / apply a preset element.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    bool LoadPreset(YXmlItem& preset, YControl* sender);
    // After a random preset was applied.
    void PostProcessRandomPreset() { RandomizeHarmonics(); }
    // The bodies of the harmonics-generator and the advanced-settings presets, stored directly on
    // the preset element. The harmonics generator's body: its settings, the sample's path and
    // analysis (the sample harmonics for the current count). The advanced body: the "Operations"
    // child with the transfer curves, and "CustomSample". Loading clamps as LoadXML does; a
    // "CustomSample" that is not one table of floats throws "Value doesn't have correct format."
    // and changes nothing. Neither recomputes.
    void StoreHarmonicsGenerator(YXMLStoreContext& context);
    void StoreAdvancedSettings(YXMLStoreContext& context);

    // "70% Sine, 30% Harmonics" for a shape position.
    static YString FormatShape(double position);
    // The position a shape text gives, as FormatShape writes it ("Sine", "25% Saw, 75% Noise"; any
    // letter case) or as a number of 0 to 15; false for any other text.
    static bool ParseShape(const YString& text, double& position);

    // Settings of the "Normal" mode
    int32_t Mode = ModeNormal;
    uint8_t Normalize = 1;
    double ShapePosition = 5;
    YEnvelope Envelope; // x 0..1, y -1..1
    double EnvelopeDepth = 0;
    uint8_t CustomSampleLoaded = 0;
    double CustomSampleDepth = 0;
    double Smoothness = 0;
    float StepValues[MaxSteps];
    uint8_t StepTypes[MaxSteps] = {}; // step-shape indexes 0 .. 36
    int32_t StepItemCount = 8;        // 1 .. 32
    double StepDepth = 0;
    uint8_t StepBaseLowest = 1;
    int32_t StepQuantization = 1;
    Operations Ops;

    // Settings of the "Harmonics" mode
    int32_t Count = 32; // 1 .. 256
    float Magnitudes[MaxHarmonics] = {};
    float Phases[MaxHarmonics] = {};
    HarmonicsGenerator Generator;

    // The sample of the harmonics window (its audio is never stored, its analysis is)
    YString SampleFilePath;
    YAudioBuffer Sample;
    YAudioBuffer AnalysedPeriod;
    uint8_t SampleAvailable = 0;
    float SampleMagnitudes[MaxHarmonics] = {};
    float SamplePhases[MaxHarmonics] = {};
    YString Status;

    // Set by editors and the host's threads, applied by the owner's processing; the owner's timer
    // looks at them without the lock.
    std::atomic<uint8_t> RecomputePending{0};
    std::atomic<uint8_t> RegenerateHarmonicsPending{0};

    // Spectrum for display, its values only while SpectrumValid (not cleared before: most
    // generators are never shown, and their pages then take no memory)
    float Spectrum[TableSize / 2];
    uint8_t SpectrumValid = 0;
    int32_t SignificantBins = 0;

    YPresetBinding Presets;

private:
    // A working copy for loading: no seed drawn, nothing computed.
    struct ScratchCopy
    {
    };
    explicit YSignalGenerator(ScratchCopy);
    void ComputeHarmonics();
    // The table from the settings; source and scratch (TableSize values each) are work space.
    void ComputeNormal(float* source, float* scratch);
    void ApplyOperations(float* scratch);
    // The custom sample's table, made (zeros) at the first call.
    float* MakeCustom();
    void FinishTable();
    void ReadXML(const YXmlItem& element);

    // The table the readers use (TableSize + 2 values): the one every generator shares for the
    // default settings until the generator computes its own (guarded by Lock).
    float* Table = nullptr;
    std::unique_ptr<float[]> OwnTable;
    // A table of the generator's own in Table, holding the values Table had (before a write).
    void MakeOwnTable();
    // The table of the default settings, computed once.
    static float* GetDefaultTable();
    // Reset without the recomputation.
    void ResetSettings();
    // The custom sample (TableSize values); null, which stands for zeros, until one is loaded:
    // most generators never have one.
    std::unique_ptr<float[]> Custom;
    YGaussianSmoother Smoother;
    // Made when a wave is first built or analysed from its harmonics (never on the audio thread):
    // most generators never need one.
    std::unique_ptr<YRealFFT<float>> FFT;
    YRealFFT<float>& GetFFT();
    YLock OwnLock;
    YSynchronizer* Lock = &OwnLock;
    YPointerList<uint8_t> Listeners;
};
