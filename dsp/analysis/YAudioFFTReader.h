// Cuts a continuous stream of mono samples into overlapping frames and hands each full frame, its
// windowed copy and the windowed copy's spectrum to three hooks that analysers override. The
// reader owns its two frame buffers, its Hann window and its real FFT; it computes nothing from
// the spectrum itself. Set-up (frame size, overlap, Init) runs off the audio thread; Process
// allocates nothing once Init has prepared the transform for the frame size.
#pragma once

#include "dsp/filters/YSignalWindow.h"
#include "dsp/kernels/YFFT.h"

#include <cstdint>
#include <memory>

class YAudioFFTReader
{
public:
    static constexpr int MaxFrameSize = 32768;

    YAudioFFTReader();
    virtual ~YAudioFFTReader();
    YAudioFFTReader(const YAudioFFTReader&) = delete;
    YAudioFFTReader& operator=(const YAudioFFTReader&) = delete;

    // Applies frame size and overlap: keeps at most a frame of collected samples, regenerates the
    // window when its length or type no longer fits, derives the overlap samples and makes the
    // transform for the frame size. Overrides call it first.
    virtual void Init();
    // Appends count samples and runs the hooks for every frame that becomes full. Should Init not
    // have prepared the transform and the buffers for the frame size, they are made here (the
    // one allocation).
    void Process(const float* samples, int count);

    // Samples per frame (at most MaxFrameSize, a power of two for a full transform) and the wanted
    // overlap as a fraction of the frame; both take effect at the next Init.
    std::int32_t FrameSize = 4096;
    double Overlap = 0;

    double GetActualOverlap() const { return ActualOverlap; }
    int GetOverlapSamples() const { return OverlapSamples; }
    int GetHop() const { return FrameSize - OverlapSamples; }
    int GetFill() const { return Fill; }
    const YSignalWindow& GetWindow() const { return Window; }

protected:
    // The raw frame, before windowing.
    virtual void ProcessFrame(int frameSize, const float* frame);
    virtual void ProcessWindowedFrame(int frameSize, const float* windowed);
    // The forward transform of the windowed frame in the packed "Perm" layout (YFFT.h), each value
    // offset by the anti-denormal 1e-15.
    virtual void ProcessSpectrum(int frameSize, const float* spectrum);

private:
    void PrepareTransform();
    // Grows the buffers to the frame size (never shrinks them).
    void FitBuffers();

    std::unique_ptr<float[]> Frame; // Capacity values, the first Fill collected
    std::unique_ptr<float[]> Work;  // Capacity values: windowed frame, then its spectrum
    std::int32_t Capacity = 0;
    std::int32_t Fill = 0;
    double ActualOverlap = 0;        // OverlapSamples / FrameSize
    std::int32_t OverlapSamples = 0; // kept from one frame to the next
    YSignalWindow Window;
    std::int32_t TransformSize = 0; // the frame size the transform was made for; 0 = none
    std::unique_ptr<YRealFFT<float>> Transform;
};
