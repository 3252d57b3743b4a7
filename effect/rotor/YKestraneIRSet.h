// One impulse-response set of the rotary effect: the responses of a rotor (horn or bass rotor)
// at one microphone, measured at F evenly spaced rotor angles, with a gain per angle. The effect
// owns four sets; they are read by the rotor states on the audio thread and replaced only under
// the effect's lock. Loading reads resources of the product's data file (main thread only).
//
// Impulse-response resource (little-endian): int32 stored rate (Hz), int32 taps per frame,
// int32 frame count, a reserved int32, then int32 count = frames x taps and that many float32
// values, frame after frame. Gain resource: int32 count = frames and one float32 gain per frame.
#pragma once

#include "effect/rotor/YKestraneAlignedValues.h"
#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class YLargeResourceLibrary;
class YStream;
template <typename T>
class YRealFFT;

class YKestraneIRSet
{
public:
    // Interpolation between neighbouring frames.
    enum Interpolation : std::int32_t
    {
        Nearest = 0,
        Linear = 1,
        Cubic = 2,
        // The quadratic B-spline (three frames a sample) over frames prefiltered so that it passes
        // through the responses: what linear interpolation plays of a set with spline frames.
        Spline = 3,
        // Of the spline frames, linear interpolation of the responses they pass through mixed with
        // the spline, the spline's share moving sample by sample (Playing::FadeAt, FadeStep): how
        // a rotor hands over between the two. Four frames a sample, k - 1 .. k + 2 for the frame
        // k at or below the position.
        SplineFade = 4,
    };
    // How a rotor plays a set: its interpolation (an Interpolation value; others count as cubic)
    // and dynamics. The set's own Mode and Dynamics unless a caller gives others, as instances
    // that share one set do.
    struct Playing
    {
        std::int32_t Mode = Cubic;
        double Dynamics = 1.0;
        // SplineFade: the hand-over's place at the first sample (0 linear, FadeSamples the
        // spline) and its move per sample (1 towards the spline, -1 back).
        std::int32_t FadeAt = 0;
        std::int32_t FadeStep = 0;
    };
    Playing GetPlaying() const { return {Mode, Dynamics}; }
    // Samples a hand-over between linear interpolation and the spline frames takes.
    static constexpr int FadeSamples = 1024;
    // The spline's share at a place of the hand-over (clamped to 0 .. FadeSamples): 0 and 1 at
    // the ends, its first and second derivatives 0 there, so that the images the rotor leaves
    // change without a step.
    static double GetFadeShare(std::int64_t at)
    {
        const double x = double(std::clamp<std::int64_t>(at, 0, FadeSamples)) / FadeSamples;
        return x * x * x * (x * (6 * x - 15) + 10);
    }
    // The four coefficients of a sample in the hand-over, for the frames k - 1 .. k + 2 of the
    // spline frames: ts is the fraction of the position + 1/2 above its frame s (the spline's
    // split; k is s - 1 when ts < 1/2, else s), w the weights of the four frames, u the input,
    // share the spline's. Linear interpolation between responses v_k and v_k+1 is written on the
    // spline frames c through v_j = (c_j-1 + 6 c_j + c_j+1) / 8; the spline's terms are computed
    // as the Spline mode computes them, so that a share of 1 gives its coefficients exactly.
    static void MakeFadeCoefficients(double ts, double share, float u, const float (&w)[4], float (&coefs)[4])
    {
        const bool upper = ts >= 0.5; // s = k
        const double t = upper ? ts - 0.5 : ts + 0.5;
        const double a0 = (1.0 - t) * w[1] * u;
        const double a1 = t * w[2] * u;
        const double linear[4] = {a0 / 8, (6 * a0 + a1) / 8, (a0 + 6 * a1) / 8, a1 / 8};
        double spline[4] = {0, 0, 0, 0};
        const int s = upper ? 1 : 2; // the place of s among k - 1 .. k + 2
        const double t2 = ts * ts;
        spline[s - 1] = 0.5 * (1 - 2 * ts + t2) * w[s - 1] * u;
        spline[s] = 0.5 * (1 + 2 * ts - 2 * t2) * w[s] * u;
        spline[s + 1] = 0.5 * t2 * w[s + 1] * u;
        for (int j = 0; j < 4; ++j)
            coefs[j] = float((1 - share) * linear[j] + share * spline[j]);
    }
    // Whether a rotor turning at speed (turns per sample) plays the spline frames, given whether
    // it did so far: from SplineFrameRate frames a second on, and on down to SplineFrameRateOff.
    // Slower, linear interpolation plays the frames themselves, at two frames a sample instead of
    // three: the images of the frame rate it leaves lie at whole multiples of that rate, those
    // above 6 kHz of a 1 kHz tone from the 17th on, and so faint.
    bool PlaysSpline(double speed, bool did) const
    {
        const double rate = std::fabs(speed) * FrameCount * (SampleRate > 0 ? SampleRate : 44100.0);
        return rate >= (did ? SplineFrameRateOff : SplineFrameRate);
    }
    static constexpr double SplineFrameRate = 300;
    static constexpr double SplineFrameRateOff = 270;
    // What a rotor plays with linear interpolation of a set with spline frames, and the hand-over
    // between the frames and the spline frames. The choice is made where a block begins: the
    // spline frames while PlaysSpline, and while the speed changes (until SteadySamples after its
    // last change), so that a rotor that speeds up or slows down plays them all the way and hands
    // over at its steady speeds only. A hand-over mixes the two over FadeSamples (SplineFade).
    struct SplineChoice
    {
        static constexpr int SteadySamples = 2048;
        bool Spline = false;                      // plays the spline frames, or moves towards them
        std::int32_t FadeAt = 0;                  // 0 the frames, FadeSamples the spline frames
        std::int32_t SinceChange = SteadySamples; // samples since the speed last changed
        double LastSpeed = 0;
        bool Started = false; // a choice has been made since the rotor was reset

        // Notes the speed of a call before it renders.
        void NoteSpeed(double speed)
        {
            if (Started && speed != LastSpeed)
                SinceChange = 0;
            LastSpeed = speed;
        }
        // Chooses where a block begins; the first choice plays its frames at once.
        void Choose(const YKestraneIRSet& set, std::int32_t mode, double speed)
        {
            Spline = mode == Linear && set.SplineFrames &&
                     (set.PlaysSpline(speed, Spline) || (Started && SinceChange < SteadySamples));
            if (!Started)
                FadeAt = Spline ? FadeSamples : 0;
            Started = true;
        }
        // The set a call plays with playing (its mode and fade set): the set itself unless the
        // mode is linear and the set has spline frames.
        const YKestraneIRSet& GetPlayed(const YKestraneIRSet& set, Playing& playing) const
        {
            if (playing.Mode != Linear || !set.SplineFrames || (!Spline && FadeAt == 0))
                return set;
            if (Spline && FadeAt == FadeSamples)
                playing.Mode = YKestraneIRSet::Spline;
            else
            {
                playing.Mode = SplineFade;
                playing.FadeAt = FadeAt;
                playing.FadeStep = Spline ? 1 : -1;
            }
            return *set.SplineFrames;
        }
        // After a call of count samples.
        void Advance(int count)
        {
            SinceChange = int(std::min<std::int64_t>(SteadySamples, std::int64_t(SinceChange) + count));
            FadeAt = int(std::clamp<std::int64_t>(std::int64_t(FadeAt) + (Spline ? count : -count), 0, FadeSamples));
        }
    };

    // The values of the frame f of the data (only while the set holds its responses).
    const float* GetFrame(int f) const { return Data.GetItems() + std::int64_t(f) * Taps; }
    // Whether the data holds what frame count and taps promise.
    bool HasResponses() const
    {
        return FrameCount > 0 && Taps >= 0 && Data.GetCount() >= std::int64_t(FrameCount) * Taps;
    }
    // The first GetRowTaps() taps of frame f: the data while the set holds its responses, else
    // the frame's head row.
    const float* GetRow(int f) const { return HasResponses() ? GetFrame(f) : GetHeadRow(f); }
    int GetRowTaps() const { return HasResponses() ? Taps : std::min<int>(Taps, BlockSize); }
    // Whether data (or, once the responses are freed, the layout) and gains hold what frame count
    // and taps promise; a set that does not is treated as a set without frames.
    bool IsConsistent() const;
    // Exchanges the responses (data, frames, taps, gains, rate, layout) with another set;
    // interpolation mode and dynamics stay. Allocates nothing.
    void SwapResponses(YKestraneIRSet& other);

    // What making layouts works in; sets laid out one after the other reuse one.
    struct Scratch
    {
        // Values written before they are read: growing leaves them as they are.
        struct Values
        {
            std::unique_ptr<double[]> Items;
            std::size_t Count = 0;
            // Room for count values (their earlier values kept only while it does not grow).
            double* Fit(std::size_t count);
        };
        Values Gram, Directions, Next;
        std::vector<double> Components;
    };
    // The far components (Rank, FarWeights, FarTaps, FarPartitions) when the frames' far taps
    // have them; false otherwise.
    bool FindFarComponents(Scratch* scratch = nullptr);
    // Frees the responses, gains and layout (their pages go back to the system unless returnPages
    // is off, for a caller that frees several sets): a set without frames. Not on the audio thread.
    void Release(bool returnPages = true);
    // Frees the responses of a set that holds a complete layout (their pages go back to the
    // system), and those of its spline frames; the layout renders as before, and the direct
    // state renders from the head rows, so up to BlockSize taps. A set without a layout keeps
    // them. With spare the responses' storage moves there instead, for the next set to read
    // into. Not on the audio thread.
    void ReleaseResponses(YArray<float>* spare = nullptr);
    // Loads the resource named name + the rounded rate (for example "1HL48000"), else name +
    // "44100" resampled to the rate, and the gains of name + "Gain" (all 1.0 when that resource
    // is missing or unusable). Throws the YException of the fallback when neither can be read;
    // the set is then incomplete and must not be used. Ends with PrepareSpectra.
    void Load(YLargeResourceLibrary& dataFile, const YString& name, double rate);
    // Load without PrepareSpectra: the set holds its responses and gains but no layout yet. With
    // storage, the responses are read into its storage (which the set takes), so that sets read
    // one after the other reuse one block. With separateStreams, each resource is read through a
    // stream of its own (YLargeResourceLibrary::OpenSeparateResource), so that sets can be read on
    // several threads at once.
    void Read(YLargeResourceLibrary& dataFile, const YString& name, double rate, YArray<float>* storage = nullptr,
              bool separateStreams = false);
    // The number of values the resource name + the rounded rate holds by its header, 0 when it is
    // missing or its header cannot be read.
    static std::int64_t GetStoredValueCount(YLargeResourceLibrary& dataFile, const YString& name, double rate);
    // Reads an impulse-response resource for the processing rate, resampling every frame (the
    // level kept when keepGain is set) when it was stored at another rate; gains become 1.0.
    // Throws YException for a short or inconsistent resource or values that are not finite or
    // beyond MaxMagnitude.
    void ReadStream(YStream& stream, bool keepGain, double rate);
    // Reads a gain resource: one gain per frame, scaled so that the middle of their range is 1.
    // Throws YException for another count, gains that are not finite, a range whose middle is 0
    // or centred gains beyond MaxMagnitude.
    void ReadGains(YStream& stream);
    // Computes the frame-group layout of the responses (HeadRows, Spectra, Partitions) for the
    // frame-group rotor; a set that is inconsistent or not longer than one block gets none.
    // Loading does it; a set filled by hand needs the call before the frame-group rotor uses it.
    // A set whose responses were released keeps the layout it has. Main thread only: plans an
    // FFT and allocates.
    void PrepareSpectra(Scratch* work = nullptr);
    // Makes SplineFrames from the responses of a set that holds them and its layout (at least
    // three frames): the frames prefiltered across the turn (every tap, and so the far weights;
    // the far components stay) so that the quadratic B-spline through them passes through the
    // responses; the gains stay. Between frames whose arrivals lie a fraction of a sample apart,
    // linear interpolation leaves images of the rate frames pass by that fall with the square
    // of their order; the spline's fall with its cube. Main thread only: allocates.
    void PrepareSplineFrames();
    // Whether the set holds a complete layout (data changed by hand afterwards needs
    // PrepareSpectra again).
    bool HasSpectra() const;
    // Whether the set holds just what loading and PrepareSpectra make of responses and gains
    // that loading accepts (and PrepareSplineFrames, for a set of spline frames): the sizes that
    // frames, taps and rank give, head rows padded with zeros, gains centred on 1 and every value
    // a finite number within the bound that such responses set it. The responses themselves may
    // be released.
    bool IsLayoutWithinLimits(bool splineFrames) const;
    // The spectrum (BlockSize real parts, then BlockSize imaginary parts) of the taps
    // partition x BlockSize .. + BlockSize - 1 of frame f, for partition 0 .. Partitions.
    const float* GetSpectrum(int f, int partition) const
    {
        return Spectra.GetItems() + (std::int64_t(f) * (Partitions + 1) + partition) * SpectrumSize;
    }
    // The first BlockSize taps of frame f with HeadPad zeros on either side, at the first tap.
    const float* GetHeadRow(int f) const { return HeadRows.GetItems() + std::int64_t(f) * HeadStride + HeadPad; }
    // The spectra (FarBlock real parts, then FarBlock imaginary parts) of the components' taps
    // partition x FarBlock .. + FarBlock - 1, component after component, for partition
    // FarFirst .. FarPartitions.
    const float* GetFarSpectra(int partition) const
    {
        return FarSpectra.GetItems() + std::int64_t(partition - FarFirst) * Rank * FarSpectrumSize;
    }
    // The split spectrum of count values (at most half, zeros after them up to 2 x half) times
    // scale, half bins: half real parts (0 Hz first), then half imaginary parts (the Nyquist value
    // first); fft transforms 2 x half values, scratch holds 4 x half floats.
    // Sizes a large array of the set that is written whole at once, its new pages mapped in one
    // call rather than one fault each. New elements are cleared when asked, else left as the
    // storage holds them.
    template <typename Values>
    static void SizeLargeArray(Values& array, int count, bool clear);

    static void MakeSpectrum(const float* values, int count, int half, float* spectrum, YRealFFT<float>& fft,
                             float* scratch, float scale);
    // A rate rounded to whole hertz as the resource names carry it (halves up).
    static std::int64_t RoundRate(double rate);

    YArray<float> Data;          // FrameCount x Taps values, frame after frame; empty once released
    std::int32_t FrameCount = 0; // rotor angles; frame f belongs to angle f / F of a turn
    std::int32_t Taps = 1024;    // samples per frame
    YArray<float> Gains;         // one gain per frame
    double SampleRate = 0;       // the processing rate the responses were loaded for
    std::int32_t Mode = Cubic;   // an Interpolation value; others count as cubic
    double Dynamics = 1.0;       // 0: gains count fully, 1: not at all, 2: inverted

    // The frame-group layout (PrepareSpectra): taps are cut into partitions of BlockSize; the
    // first is rendered directly from HeadRows (or through its spectrum when a call brings a whole
    // block), the others through their spectra, one transform of 2 x BlockSize values per block.
    static constexpr int BlockSize = 64;
    static constexpr int BlockOrder = 7; // log2 of 2 x BlockSize
    static constexpr int SpectrumSize = 2 * BlockSize;
    static constexpr int HeadPad = 16;
    static constexpr int HeadStride = BlockSize + 2 * HeadPad;
    // Zeros after the last row: spans of up to HeadStride values from any row's first pad on
    // stay inside HeadRows.
    static constexpr int HeadTail = HeadPad;
    YKestraneAlignedValues HeadRows; // FrameCount rows of HeadStride values, then HeadTail zeros
    // FrameCount x (Partitions + 1) spectra of SpectrumSize values, each on a 64-byte boundary
    YKestraneAlignedValues Spectra;
    std::int32_t Partitions = 0; // partitions after the first; 0 without a layout
    std::uint64_t LayoutId = 0;  // unique for each layout made
    // A LayoutId no layout had before.
    static std::uint64_t MakeLayoutId();
    // The far taps (from FarFirst x FarBlock on) are nearly of low rank across the frames: frame f
    // is the sum over r of FarWeights[f x Rank + r] x component r, so that a block needs the
    // spectra of Rank components instead of those of its frames. PrepareSpectra keeps the
    // fewest components whose sum differs from the frames by less than FarTolerance of the set's
    // energy, and none when that takes more than MaxRank; the frames' own spectra then end at
    // the far taps.
    static constexpr int FarBlock = BlockSize;
    static constexpr int FarOrder = BlockOrder;
    static constexpr int FarSpectrumSize = SpectrumSize;
    static constexpr int FarFirst = 7;
    static constexpr int MaxRank = 12;
    static constexpr double FarTolerance = 1e-14; // -140 dB
    static constexpr int MaxLowRankFrames = 2048;
    std::int32_t Rank = 0;
    std::int32_t FarPartitions = 0;    // the last far partition
    YArray<float> FarWeights;          // FrameCount x Rank
    YArray<float> FarTaps;             // Rank components of Taps - FarFirst x FarBlock taps
    YKestraneAlignedValues FarSpectra; // far partitions x Rank spectra of FarSpectrumSize values
    // The set linear interpolation plays (PrepareSplineFrames), null without: its responses and
    // layout, the responses freed with the set's own. Shared by copies of the set.
    std::shared_ptr<YKestraneIRSet> SplineFrames;

    // Limits a resource must keep to: frame count, taps per frame, values of the whole set.
    static constexpr std::int32_t MaxFrames = 65536;
    static constexpr std::int32_t MaxTaps = 1 << 20;
    static constexpr std::int64_t MaxValues = std::int64_t(1) << 26;
    // The largest magnitude of a response value (once at the processing rate) and of a gain
    // (once centred on 1): 60 dB above full scale.
    static constexpr float MaxMagnitude = 1024.0f;

private:
    // HeadRows and Spectra for Partitions from the responses; a new LayoutId.
    void LayOutFrames();
    // Whether the layout's arrays hold what frame count, partitions and rank promise.
    bool HoldsLayout() const;
};

// Reads an int32 count and that many float32 values into values; the count must equal expected
// and fit the bytes left in the stream, else nothing is allocated and YException is thrown. A
// short read throws "Could not read required data from stream.", a value that is no finite number
// a YException with the message nonFinite.
void ReadFloatArray(YStream& stream, YArray<float>& values, std::int64_t expected, const char* nonFinite);
