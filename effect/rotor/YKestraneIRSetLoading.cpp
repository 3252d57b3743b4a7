// The loaders of YKestraneIRSet: resources of the data file read into a set.
#include "effect/rotor/YKestraneIRSet.h"
#include "effect/rotor/YRotorKernels.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "streams/YStream.h"
#include "streams/resources/YLargeResourceLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// Assembles the four bytes least significant first, so the bytes 0x10 0x27 0x00 0x00 give 10000; a
// short read throws rather than returning a partial value.
std::int32_t ReadInt32(YStream& stream)
{
    unsigned char bytes[4];
    if (stream.Read(bytes, 4) != 4)
        YStream::ThrowStreamReadError();
    return std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                        std::uint32_t(bytes[3]) << 24);
}

constexpr const char* NonFiniteResponses = "The impulse response resource holds values that are not finite numbers.";

// Throws when a value lies beyond YKestraneIRSet::MaxMagnitude.
void RequireMagnitude(const float* values, std::int64_t count, const char* message)
{
    // MaxAbs takes an int count, so counts beyond the int range are checked in pieces of 2^30
    // values.
    constexpr std::int64_t Piece = 1 << 30;
    for (std::int64_t i = 0; i < count; i += Piece)
        if (YVectorOps::MaxAbs(values + i, int(std::min(Piece, count - i))) > YKestraneIRSet::MaxMagnitude)
            throw YException(message, YErrorStreamData);
}
constexpr const char* ResponsesOutOfRange =
    "The impulse response resource holds values beyond the range of a response.";

// Whether every value is a finite number: their squares' sum, taken in double, is finite exactly
// then (a float's square stays far below double's range, and so does the sum of 2^31 of them).
bool AllFinite(const float* values, std::int64_t count)
{
    // DotWide also takes an int count, hence the same 2^30-value pieces as RequireMagnitude.
    constexpr std::int64_t Piece = 1 << 30;
    for (std::int64_t i = 0; i < count; i += Piece)
        if (!std::isfinite(YRotorKernels::DotWide(values + i, values + i, int(std::min(Piece, count - i)))))
            return false;
    return true;
}

// Reads count float32 values; a short read throws. With nonFinite, a value that is no finite
// number throws a YException with that message, found while the values just read are in the cache.
void ReadFloats(YStream& stream, float* values, std::int64_t count, const char* nonFinite = nullptr)
{
    // Chunks of 2^14 values keep each read's byte count, 4 * n, well inside int even when count
    // exceeds it.
    constexpr std::int64_t Chunk = 1 << 14;
    for (std::int64_t done = 0; done < count;)
    {
        const int n = int(count - done < Chunk ? count - done : Chunk);
        if (stream.Read(values + done, 4 * n) != 4 * n)
            YStream::ThrowStreamReadError();
        if (nonFinite && !AllFinite(values + done, n))
            throw YException(nonFinite, YErrorStreamData);
        done += n;
    }
    static_assert(sizeof(float) == 4);
}

// The bytes left in the stream, or -1 when it cannot tell.
std::int64_t BytesLeft(YStream& stream)
{
    try
    {
        // A negative size means the stream cannot tell, and an exception from either call is
        // treated the same way; callers then skip their length precheck and rely on the short-read
        // check in ReadFloats.
        const std::int64_t size = stream.GetSize();
        return size >= 0 ? size - stream.GetPosition() : -1;
    }
    catch (const YException&)
    {
        return -1;
    }
}

// Low-pass below half the target rate, applied to a response before it is taken to a lower
// rate: without it the kernel method folds the response's upper band onto the audible one and
// the level at the lower rate depends on where the peaks fall. Blackman-windowed sinc, centred
// (no delay), unity gain at 0 Hz; samples outside the response count as 0.
class DownsamplingFilter
{
public:
    DownsamplingFilter(double storedRate, double rate)
    {
        // Example: stored 96000, target 48000 gives ratio 0.5, cutoff 0.225, Half 16 and 33 taps;
        // without a rate reduction, ratio 1 gives cutoff 0.45 and Half 8; Half is capped at 4096
        // for very small ratios.
        const double ratio = storedRate > 0 && rate > 0 ? std::min(1.0, rate / storedRate) : 1.0;
        const double cutoff = 0.5 * ratio * 0.9; // in cycles per stored sample
        Half = int(std::min(4096.0, std::ceil(8.0 / ratio)));
        Kernel.SetCountForOverwrite(2 * Half + 1);
        constexpr double pi = 3.14159265358979323846;
        double sum = 0;
        for (int k = -Half; k <= Half; ++k)
        {
            const double x = 2 * pi * cutoff * k;
            const double sinc = k == 0 ? 1.0 : std::sin(x) / x;
            // With Half + 1 in the denominator the window reaches 0 only at k = ±(Half + 1), so
            // the outermost taps k = ±Half are still nonzero.
            const double w = 0.42 + 0.5 * std::cos(pi * k / (Half + 1)) + 0.08 * std::cos(2 * pi * k / (Half + 1));
            Kernel[k + Half] = float(sinc * w);
            sum += sinc * w;
        }
        // Dividing every tap by the sum of the unnormalized taps makes the taps sum to 1, which
        // gives the unity gain at 0 Hz.
        for (float& tap : Kernel)
            tap = float(tap / sum);
    }

    // Filters length samples in place through scratch.
    void Apply(float* samples, int length, YArray<float>& scratch) const
    {
        // The output goes to scratch because each output needs the unfiltered neighbours; first
        // and last clip k so n + k stays within 0 .. length - 1, which is how outside samples
        // count as 0.
        scratch.SetCountForOverwrite(length);
        float* out = scratch.GetItems();
        for (int n = 0; n < length; ++n)
        {
            const int first = std::max(-Half, -n), last = std::min(Half, length - 1 - n);
            double acc = 0;
            for (int k = first; k <= last; ++k)
                acc += double(Kernel[k + Half]) * samples[n + k];
            out[n] = float(acc);
        }
        std::memcpy(samples, out, sizeof(float) * size_t(length));
    }

private:
    YArray<float> Kernel;
    int Half = 0;
};

void SetAll(YArray<float>& values, int count, float value)
{
    values.SetCountForOverwrite(count);
    for (float& v : values)
        v = value;
}
}

// The count in the header must equal the expected count; when the stream knows its size, too few
// bytes throw before the array is sized, so a bad header does not cause a large allocation.
void ReadFloatArray(YStream& stream, YArray<float>& values, std::int64_t expected, const char* nonFinite)
{
    const std::int32_t count = ReadInt32(stream);
    if (count != expected)
        throw YException("The resource holds another number of values than its header promises.", YErrorStreamData);
    const std::int64_t left = BytesLeft(stream);
    if (left >= 0 && left < 4 * std::int64_t(count))
        YStream::ThrowStreamReadError();
    YKestraneIRSet::SizeLargeArray(values, count, false);
    ReadFloats(stream, values.GetItems(), count, nonFinite);
}

// Rounds halves upward: 47999.5 gives 48000 and 47999.4 gives 47999; the result builds resource
// names and is compared with the stored rate.
std::int64_t YKestraneIRSet::RoundRate(double rate)
{
    const double whole = std::floor(rate);
    return std::int64_t(whole) + (rate - whole >= 0.5 ? 1 : 0);
}

// PrepareSpectra runs after Read, so it works from the freshly read responses and gains.
void YKestraneIRSet::Load(YLargeResourceLibrary& dataFile, const YString& name, double rate)
{
    Read(dataFile, name, rate);
    PrepareSpectra();
}

// The resource is name plus the rounded rate, for example name48000; any YException falls back to
// name44100, which is resampled, and a failure there propagates; release runs in each catch so a
// failed read does not leave a resource open.
void YKestraneIRSet::Read(YLargeResourceLibrary& dataFile, const YString& name, double rate, YArray<float>* storage,
                          bool separateStreams)
{
    if (storage)
        Data = std::move(*storage);
    SampleRate = rate;
    std::unique_ptr<YLargeResourceLibraryStream> own;
    const auto open = [&](const YString& resource) -> YStream&
    {
        if (!separateStreams)
            return dataFile.OpenResource(resource);
        own = dataFile.OpenSeparateResource(resource);
        return *own;
    };
    const auto release = [&]
    {
        if (separateStreams)
            own.reset();
        else
            dataFile.ReleaseResource();
    };
    try
    {
        ReadStream(open(name + YString::FromInteger(RoundRate(rate))), true, rate);
        release();
    }
    catch (const YException&)
    {
        release();
        ReadStream(open(name + "44100"), true, rate);
        release();
    }
    try
    {
        // The gain resource is optional: when it is missing or invalid, every frame gets gain 1.
        ReadGains(open(name + "Gain"));
        release();
    }
    catch (const YException&)
    {
        release();
        SetAll(Gains, FrameCount, 1.0f);
    }
}

// Reads only the header of the exact-rate resource, with no 44100 fallback; a missing resource or
// an invalid or non-positive header gives 0, and ReleaseResource runs in every case.
std::int64_t YKestraneIRSet::GetStoredValueCount(YLargeResourceLibrary& dataFile, const YString& name, double rate)
{
    std::int64_t count = 0;
    try
    {
        YStream& stream = dataFile.OpenResource(name + YString::FromInteger(RoundRate(rate)));
        ReadInt32(stream); // stored rate
        const std::int32_t taps = ReadInt32(stream);
        const std::int32_t frames = ReadInt32(stream);
        if (taps > 0 && frames > 0 && taps <= MaxTaps && frames <= MaxFrames)
            count = std::int64_t(frames) * taps;
    }
    catch (const YException&)
    {
    }
    dataFile.ReleaseResource();
    return count;
}

void YKestraneIRSet::ReadStream(YStream& stream, bool keepGain, double rate)
{
    // Header layout: stored rate, taps, frames and a reserved word, then the value count and the
    // float32 values frame after frame.
    const std::int32_t storedRate = ReadInt32(stream);
    const std::int32_t taps = ReadInt32(stream);
    const std::int32_t frames = ReadInt32(stream);
    ReadInt32(stream); // reserved
    if (taps < 0 || frames < 0 || taps > MaxTaps || frames > MaxFrames)
        throw YException("The impulse response resource has an invalid frame count or frame length.", YErrorStreamData);
    SampleRate = rate;
    const std::int64_t count = std::int64_t(frames) * taps;
    if (count > MaxValues)
        throw YException("The impulse response resource is too large.", YErrorStreamData);

    // An equal rate, or no values at all, takes the data as stored; otherwise each frame is
    // resampled, for example from 96000 to 48000 with the low-pass applied first.
    if (storedRate == RoundRate(rate) || count == 0)
    {
        ReadFloatArray(stream, Data, count, NonFiniteResponses);
        FrameCount = frames;
        Taps = taps;
    }
    else
    {
        // Frame by frame through one buffer, resampled to the processing rate.
        const std::int32_t stored = ReadInt32(stream);
        if (stored != count)
            throw YException("The resource holds another number of values than its header promises.", YErrorStreamData);
        const std::int64_t left = BytesLeft(stream);
        if (left >= 0 && left < 4 * count)
            YStream::ThrowStreamReadError();
        YAudioBuffer buffer;
        int newTaps = 0;
        const bool lower = RoundRate(rate) < storedRate;
        // When the rate does not go down, the filter is built with equal rates and never applied.
        const DownsamplingFilter filter(storedRate, lower ? rate : storedRate);
        YArray<float> scratch;
        for (int f = 0; f < frames; ++f)
        {
            // The format is set again for every frame because Resample changes the buffer's length
            // and rate.
            buffer.SetFormat(1, taps, false, storedRate);
            ReadFloats(stream, buffer.GetChannel(0), taps);
            if (lower)
                filter.Apply(buffer.GetChannel(0), taps, scratch);
            buffer.Resample(true, keepGain, rate);
            // The first frame's resampled length fixes Taps and the size of Data; every later
            // frame must match it.
            if (f == 0)
            {
                newTaps = buffer.GetLength();
                if (std::int64_t(frames) * newTaps > MaxValues)
                    throw YException("The impulse response resource is too large.", YErrorStreamData);
                SizeLargeArray(Data, int(std::int64_t(frames) * newTaps), false);
            }
            else if (buffer.GetLength() != newTaps)
            {
                throw YException("The impulse response frames resample to different lengths.", YErrorStreamData);
            }
            std::memcpy(Data.GetItems() + std::int64_t(f) * newTaps, buffer.GetChannel(0),
                        sizeof(float) * size_t(newTaps));
        }
        FrameCount = frames;
        Taps = newTaps;
        // The frames were read without a nonFinite message, so the whole resampled set is checked
        // here instead.
        if (!AllFinite(Data.GetItems(), Data.GetCount()))
            throw YException(NonFiniteResponses, YErrorStreamData);
    }
    RequireMagnitude(Data.GetItems(), Data.GetCount(), ResponsesOutOfRange);
    // Gains are reset to 1 for each frame; ReadGains, which requires FrameCount to be set,
    // replaces them afterwards.
    SetAll(Gains, FrameCount, 1.0f);
}

void YKestraneIRSet::ReadGains(YStream& stream)
{
    YArray<float> gains;
    // The gain count must equal FrameCount, so this runs only after ReadStream.
    ReadFloatArray(stream, gains, FrameCount, "The gain resource holds gains that are not finite numbers.");
    if (gains.GetCount() > 0)
    {
        float minimum = gains[0], maximum = gains[0];
        YVectorOps::MinMax(gains.GetItems(), gains.GetCount(), minimum, maximum);
        // Scaling by 2 / (minimum + maximum) centres the range on 1: gains 2 .. 4 give a middle of
        // 6 and become 0.667 .. 1.333, while 0.5 .. 1.5 stay unchanged; a middle of 0, or one so
        // small that the factor overflows, throws.
        const float middle = minimum + maximum;
        if (middle == 0.0f || !std::isfinite(2.0f / middle))
            throw YException("The gain resource holds gains whose range cannot be centred on 1.", YErrorStreamData);
        YVectorOps::MulConst(2.0f / middle, gains.GetItems(), gains.GetCount());
        RequireMagnitude(gains.GetItems(), gains.GetCount(),
                         "The gain resource holds gains beyond the range of a gain.");
    }
    // Gains is replaced only after every check has passed, so a throw leaves the previous gains in
    // place.
    Gains = std::move(gains);
}
