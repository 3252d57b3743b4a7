// The amplifier of the rotary cabinet: a static waveshaper (smooth saturation, a blend of even
// and odd harmonics, loudness compensation), optionally run at eight times the sample rate,
// followed by a DC-blocking high-pass. The effect owns one amplifier and one Channel per audio
// channel; set-up runs in the processing set-up, the rest on the audio thread, both under the
// effect's lock.
#pragma once

#include "dsp/filters/YAudioFilters.h"
#include "foundation/math/YShaper.h"

#include <cstdint>
#include <memory>

class YKestraneRotaryAmp
{
public:
    static constexpr int OversamplingFactor = 8;
    static constexpr int LowPassSections = 8;

    enum Type : std::int32_t
    {
        Vintage1 = 0,
        Vintage2 = 1,
        Modern = 2,
    };

    // The filter memory of one channel: 0-1 the DC blocker, 2-11 the low-pass before the shaper,
    // 12-21 the low-pass after it.
    struct Channel
    {
        YAudioFilters::IIRState States[22];

        void Reset();
    };

    YKestraneRotaryAmp();

    // Designs the DC blocker (4th-order Butterworth high-pass at 20 Hz) and the oversampling
    // low-pass (16th order at min(20000, rate / 2) Hz for eight times the rate).
    void Setup(double sampleRate);
    // Makes room for blocks of frames samples, so that processing them allocates nothing.
    void Reserve(int frames);
    // The curve, the mix and the harmonic weights of the type, drive and character (0 .. 1).
    void SetParameters(int type, bool oversampling, double drive, double character);
    // Processes count samples of one channel from input to output (may be the same buffer).
    void Process(Channel& channel, const float* input, float* output, int count);

    // The shaped value of x: the curve normalised to 1 at |x| = 1, exactly 1 beyond, odd.
    double Shape(double x) const;
    // The waveshaper over a block in place: saturation, harmonics and, for "Modern", clipping to
    // -1 .. 1 (no filters, no compensation gain).
    void ShapeBlock(float* work, int count) const;
    float GetCompensationGain() const { return CompensationGain; }
    double GetHarmonicWeight(int i) const { return Harmonics[i]; } // 0: input gain, 1-5
    double GetSampleRate() const { return SampleRate; }
    const YAudioFilters::FilterCascade<10>& GetLowPass() const { return LowPass; }

private:
    void ProcessPiece(Channel& channel, const float* input, float* output, int count);
    void Saturate(float* work, int count) const;
    void AddHarmonics(float* work, int count) const;

    YAudioFilters::FilterCascade<2> DCBlocker;
    YAudioFilters::FilterCascade<10> LowPass;
    // The oversampled block, written before it is read: its pages take memory once the amplifier
    // oversamples.
    std::unique_ptr<float[]> Scratch;
    int ScratchCount = 0;
    YShaper Curve;
    double Wet = 1;
    double Dry = 0;
    double Even = 0;
    double Harmonics[6] = {1, 1, 0, 0, 0, 0};
    float CompensationGain = 1;
    double SampleRate = 0;
    std::int32_t AmpType = Vintage1;
    bool Oversampling = false;
};
