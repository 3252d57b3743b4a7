/*
 * Cuts a mono stream into frames of FrameSize samples that advance by the hop. Each full frame
 * goes raw to ProcessFrame, then is multiplied by the Hann window into Work for
 * ProcessWindowedFrame, then transformed in place for ProcessSpectrum. Init derives the overlap
 * and prepares buffers and transform. Process repeats the preparation when the frame size changed
 * without an Init.
 */
#include "dsp/analysis/YAudioFFTReader.h"

#include "dsp/filters/YAudioFilters.h"
#include "dsp/kernels/YVectorOps.h"

#include <algorithm>

YAudioFFTReader::YAudioFFTReader()
{
    FitBuffers();
    Window.Generate(FrameSize, YSignalWindowHann);
}

YAudioFFTReader::~YAudioFFTReader() = default;

void YAudioFFTReader::Init()
{
    FrameSize = std::clamp(FrameSize, 1, MaxFrameSize);
    // Collected samples are cut to the new frame, so they never exceed the buffer FitBuffers
    // keeps.
    Fill = std::min(Fill, FrameSize);
    if (Window.GetType() != YSignalWindowHann || Window.GetLength() != FrameSize)
        Window.Generate(FrameSize, YSignalWindowHann);
    // The value is truncated, then held below the frame so the hop is at least 1: with FrameSize
    // 4096, Overlap 0.5 gives 2048 and Overlap 1 gives 4095.
    OverlapSamples = std::clamp(int(Overlap * FrameSize), 0, FrameSize - 1);
    ActualOverlap = double(OverlapSamples) / FrameSize;
    FitBuffers();
    PrepareTransform();
}

void YAudioFFTReader::FitBuffers()
{
    if (Capacity >= FrameSize)
        return;
    // The buffers grow to the frame size; the collected samples stay. Both are written before
    // they are read: their pages take memory once the analyser runs.
    auto frame = std::make_unique_for_overwrite<float[]>(std::size_t(FrameSize));
    // The collected samples survive the growth; Work holds nothing between frames and needs no
    // copy.
    if (Frame)
        std::copy_n(Frame.get(), Fill, frame.get());
    Frame = std::move(frame);
    Work = std::make_unique_for_overwrite<float[]>(std::size_t(FrameSize));
    Capacity = FrameSize;
}

void YAudioFFTReader::PrepareTransform()
{
    if (TransformSize == FrameSize && Transform)
        return;
    // The order rounds down: a frame that is no power of two gets the shorter transform.
    int order = 0;
    // This finds the largest order with 2^order <= FrameSize: 4096 gives order 12 (4096 points),
    // 3000 gives order 11 (2048 points).
    while ((2 << order) <= FrameSize)
        ++order;
    Transform = std::make_unique<YRealFFT<float>>(order, true);
    TransformSize = FrameSize;
}

void YAudioFFTReader::Process(const float* samples, int count)
{
    if (Capacity < FrameSize)
        FitBuffers();
    if (TransformSize != FrameSize || !Transform)
        PrepareTransform();
    const int n = FrameSize;
    const int keep = OverlapSamples;
    const int transformSize = Transform->GetSize();
    float* frame = Frame.get();
    float* work = Work.get();
    while (count > 0)
    {
        const int now = std::min(n - Fill, count);
        YVectorOps::Copy(samples, frame + Fill, now);
        Fill += now;
        samples += now;
        count -= now;
        // A partial frame waits in Frame for the next call; Fill records how far it got.
        if (Fill < n)
            break;
        ProcessFrame(n, frame);
        YVectorOps::Mul(frame, Window.GetValues(), work, n);
        ProcessWindowedFrame(n, work);
        Transform->Forward(work, work);
        YVectorOps::AddConst(YAudioFilters::AntiDenormalFloat, work, transformSize);
        ProcessSpectrum(n, work);
        // Mul wrote into work, so the raw frame is unchanged and its last keep samples begin the
        // next frame.
        YVectorOps::Move(frame + n - keep, frame, keep);
        Fill = keep;
    }
}

void YAudioFFTReader::ProcessFrame(int, const float*) {}
void YAudioFFTReader::ProcessWindowedFrame(int, const float*) {}
void YAudioFFTReader::ProcessSpectrum(int, const float*) {}
