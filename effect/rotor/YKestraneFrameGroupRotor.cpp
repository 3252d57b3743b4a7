#include "effect/rotor/YKestraneFrameGroupRotor.h"

#include "dsp/kernels/YFFT.h"
#include "effect/rotor/YRotorKernels.h"
#include "foundation/native/YPrefault.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

// The terms of a block's samples (YKestraneRotorState's weights) are made together, in vector
// lanes. Every term adds into its frame's weighted input of the block. At the end of a block
// every active frame's input is transformed once and multiplied with the frame's partition
// spectra into the spectra of the blocks that the partitions reach. A block's spectrum is
// complete when the block starts, and one inverse transform gives its part of the output and the
// start of the next block's. The first partition:
// - a block rendered by one call includes it in the products; it lands in the block's own
//   spectrum, transformed back once the inputs are in;
// - a block rendered by several calls keeps its terms so far: a call that ends inside the block
//   adds the first taps of all of them over its own outputs (copies of the first taps with
//   zeros on either side, so that every term adds over whole vectors), and the call that
//   completes the block includes the first partition in the products, their own inverse giving
//   the rest of the block and the start of the next block's;
// - calls too short for that (single samples) scatter every term's first BlockSize taps from the
//   sample's place in HeadOut on, over this and the next block (the head rows carry zeros on
//   either side, so a group of samples adds all its terms over one span); the block's earlier
//   samples are scattered at once when it changes to that way.

namespace
{
// Samples per group for each interpolation mode (one, two, four or three terms per sample).
constexpr int GroupSamples[4] = {8, 4, 2, 2};
static_assert(GroupSamples[0] * 1 <= YRotorKernels::MaxTerms && GroupSamples[1] * 2 <= YRotorKernels::MaxTerms &&
              GroupSamples[2] * 4 <= YRotorKernels::MaxTerms && GroupSamples[3] * 3 <= YRotorKernels::MaxTerms);
// The terms of a sample in each interpolation mode.
constexpr int TermsPerSample[4] = {1, 2, 4, 3};
static_assert(GroupSamples[0] - 1 <= YKestraneIRSet::HeadPad);
static_assert(YKestraneIRSet::BlockSize % GroupSamples[0] == 0);

// Whether a block whose outputs up to from are out keeps the way through its spectrum for a call
// of count samples, with as many calls of that size after it: those calls add the first taps of
// all the block's samples so far over their own outputs (in vectors of 16), where the scattered
// way adds every sample's first taps once over 80 values.
bool KeepsSpectrumWay(int from, int count)
{
    constexpr int block = YKestraneIRSet::BlockSize;
    const int width = (count + 15) & ~15;
    return (block - from) * (block + from) * width <= 2 * block * 80 * count;
}

void ZeroAll(YArray<float>& values)
{
    if (values.GetCount() > 0)
        std::memset(values.GetItems(), 0, sizeof(float) * size_t(values.GetCount()));
}

}

// The terms of a sample: the frames and coefficients of YKestraneRotorState::AddSampleTerms, in
// its order and with its arithmetic, so that both render the same weights. The frame index
// follows the position from sample to sample instead of dividing.
struct YKestraneFrameGroupRotor::TermMaker
{
    const float* Gains;
    float E; // 1 - dynamics
    int Frames;
    std::int64_t Whole = -1; // the last whole position and its frame
    int Frame = 0;

    float Weight(int f) const { return 1.0f - (1.0f - Gains[f]) * E; }

    // The frame of a position and the fraction above it.
    int Split(double position, double& t)
    {
        const double whole = position >= 0 && position < 9e15 ? double(std::int64_t(position)) : std::floor(position);
        t = position - whole;
        const std::int64_t w = std::int64_t(whole);
        const std::int64_t delta = w - Whole;
        if (Whole >= 0 && delta >= 0 && delta < Frames)
        {
            Frame += int(delta);
            if (Frame >= Frames)
                Frame -= Frames;
        }
        else
        {
            Frame = int(w % Frames);
            if (Frame < 0)
                Frame += Frames;
        }
        Whole = w;
        return Frame;
    }

    inline __attribute__((always_inline)) int Make(int mode, double position, float u, int* frame, float* coefs)
    {
        double t;
        // The spline's three frames change halfway between frames.
        const int k = Split(mode == YKestraneIRSet::Spline ? position + 0.5 : position, t);
        // A sample that is not a finite number would stay in the spectra for a whole response.
        if (!std::isfinite(u))
            u = 0;
        switch (mode)
        {
            case YKestraneIRSet::Linear:
            {
                const int k1 = k + 1 == Frames ? 0 : k + 1;
                frame[0] = k;
                coefs[0] = float((1.0 - t) * Weight(k) * u);
                frame[1] = k1;
                coefs[1] = float(t * Weight(k1) * u);
                return 2;
            }
            case YKestraneIRSet::Nearest:
                frame[0] = k;
                coefs[0] = Weight(k) * u;
                return 1;
            case YKestraneIRSet::Spline:
            {
                const int km = k == 0 ? Frames - 1 : k - 1;
                const int k1 = k + 1 == Frames ? 0 : k + 1;
                const double t2 = t * t;
                frame[0] = km;
                coefs[0] = float(0.5 * (1 - 2 * t + t2) * Weight(km) * u);
                frame[1] = k;
                coefs[1] = float(0.5 * (1 + 2 * t - 2 * t2) * Weight(k) * u);
                frame[2] = k1;
                coefs[2] = float(0.5 * t2 * Weight(k1) * u);
                return 3;
            }
            default:
            {
                // Catmull-Rom: tangents of half the difference of the two neighbouring frames.
                const int km = k == 0 ? Frames - 1 : k - 1;
                const int k1 = k + 1 == Frames ? 0 : k + 1;
                const int k2 = k1 + 1 == Frames ? 0 : k1 + 1;
                const double t2 = t * t;
                const double t3 = t2 * t;
                frame[0] = km;
                coefs[0] = float(0.5 * (2 * t2 - t3 - t) * Weight(km) * u);
                frame[1] = k;
                coefs[1] = float(0.5 * (3 * t3 - 5 * t2 + 2) * Weight(k) * u);
                frame[2] = k1;
                coefs[2] = float(0.5 * (4 * t2 - 3 * t3 + t) * Weight(k1) * u);
                frame[3] = k2;
                coefs[3] = float(0.5 * (t3 - t2) * Weight(k2) * u);
                return 4;
            }
        }
    }

    // The terms of a sample in the hand-over (SplineFade), frames first .. first + 3, with the
    // spline's share.
    int MakeFade(double position, float u, double share, int* frame, float* coefs)
    {
        double ts;
        const int s = Split(position + 0.5, ts);
        if (!std::isfinite(u))
            u = 0;
        int f = ts < 0.5 ? s - 2 : s - 1;
        if (f < 0)
            f += Frames;
        if (f < 0)
            f += Frames;
        float w[4], c[4];
        for (int j = 0; j < 4; ++j)
        {
            frame[j] = f;
            w[j] = Weight(f);
            if (++f == Frames)
                f = 0;
        }
        YKestraneIRSet::MakeFadeCoefficients(ts, share, u, w, c);
        for (int j = 0; j < 4; ++j)
            coefs[j] = c[j];
        return 4;
    }
};

namespace
{
template <typename T>
void Fit(YArray<T>& values, int count, bool& grown)
{
    if (values.GetCount() < count)
    {
        values.SetCount(count);
        grown = true;
    }
}
}

YKestraneFrameGroupRotor::YKestraneFrameGroupRotor() = default;
YKestraneFrameGroupRotor::~YKestraneFrameGroupRotor() = default;

void YKestraneFrameGroupRotor::Reset(bool keepStorage)
{
    WritePosition = 0;
    Angle = 0;
    Speed = 0;
    LengthLimit = 0x7fffffff;
    Direct.Reset(keepStorage);
    UsingDirect = false;
    Choice = {};
    PreparedTaps = PreparedFrames = RingSize = 0;
    Filled = 0;
    BlockIndex = 0;
    Pending = true;
    HeadBlocks = 0;
    SlotCount = SlotCapacity = ZeroTails = 0;
    // Emptied arrays fill with zeros again on Prepare, as new ones would. The rooms are written
    // before they are read, and Prepare clears the ring.
    for (YArray<float>* values : {&HeadOut, &NearOut, &Carry, &Scratch, &BlockTwiddles})
        values->Clear(!keepStorage);
    if (!keepStorage)
        for (Room* room : {&Ring, &SlotInputs, &Transform, &SlotSpectra, &EdgeSpectra, &CacheSpectra, &FarInputSpectra,
                           &FarBatch, &FarEdge})
            room->Clear();
    CachePartitions = 0;
    CacheLayout = 0;
    FarEdgeLayout = 0;
    FarEdgeLength = 0;
    SlotFrames.Clear(!keepStorage);
    SlotOfFrame.Clear(!keepStorage);
    EdgeReady.Clear(!keepStorage);
    Scattering = false;
    BlockFrames = 0;
    Pointers.Clear(!keepStorage);
    Targets.Clear(!keepStorage);
    EdgeLayout = 0;
    EdgeLength = 0;
    FrameWeights.Clear(!keepStorage);
    WeightsLayout = 0;
    WeightsGains = nullptr;
}

void YKestraneFrameGroupRotor::Prepare(int taps, int frames)
{
    Direct.Prepare(taps);
    if (!FFT)
        FFT = std::make_unique<YRealFFT<float>>(YKestraneIRSet::BlockOrder, false);
    if (!HalfFFT)
        HalfFFT = std::make_unique<YComplexFFT<float>>(YKestraneIRSet::BlockOrder - 1, false);
    if (BlockTwiddles.GetCount() < YRotorKernels::BlockTwiddleCount)
    {
        BlockTwiddles.SetCount(YRotorKernels::BlockTwiddleCount);
        YRotorKernels::MakeBlockTwiddles(BlockTwiddles.GetItems());
    }
    if (Cosines.GetCount() < Block)
    {
        Cosines.SetCount(Block);
        Sines.SetCount(Block);
        for (int k = 0; k < Block; ++k)
        {
            Cosines[k] = float(std::cos(std::numbers::pi * k / Block));
            Sines[k] = float(std::sin(std::numbers::pi * k / Block));
        }
    }
    PreparedTaps = std::max(PreparedTaps, taps);
    PreparedFrames = std::max(PreparedFrames, frames);
    const int partitions = std::max(0, (PreparedTaps - 1) / Block);
    const int slots = std::min(PreparedFrames, 4 * Block);
    bool grown = false;
    Fit(HeadOut, 2 * Block + 16, grown);
    Fit(FrameWeights, PreparedFrames, grown);
    Fit(NearOut, Block, grown);
    FitRoom(FarInputSpectra, YKestraneIRSet::MaxRank * SpectrumSize, grown, true);
    FitRoom(FarBatch, FarBatchSize * YKestraneIRSet::MaxRank * SpectrumSize, grown, true);
    CachePartitions = std::max(CachePartitions, partitions - YKestraneIRSet::FarFirst + 1);
    FitRoom(CacheSpectra, CacheEntries * std::max(1, CachePartitions) * SpectrumSize, grown, true);
    FitRoom(FarEdge, YKestraneIRSet::MaxRank * SpectrumSize, grown, true);
    Fit(Carry, Block, grown);
    FitRoom(Ring, (partitions + 1) * SpectrumSize, grown, true);
    Fit(Targets, std::max(partitions + 1, int(FarBatchSize)), grown);
    bool inputsGrown = false;
    FitRoom(SlotInputs, slots * 2 * Block, inputsGrown);
    if (inputsGrown)
    {
        ZeroTails = 0;
        grown = true;
    }
    FitRoom(Transform, 2 * SpectrumSize, grown);
    FitRoom(SlotSpectra, slots * SpectrumSize, grown);
    Fit(SlotFrames, slots, grown);
    Fit(SlotOfFrame, PreparedFrames, grown);
    FitRoom(EdgeSpectra, PreparedFrames * SpectrumSize, grown);
    Fit(EdgeReady, PreparedFrames, grown);
    Fit(Scratch, 4 * Block, grown);
    Fit(Pointers, 2 * slots, grown);
    RingSize = partitions + 1;
    SlotCapacity = slots;
    if (grown)
        ClearBlocks();
}

void YKestraneFrameGroupRotor::FitRoom(Room& room, int count, bool& grown, bool map)
{
    if (room.Count < count)
    {
        constexpr int Extra = 64 / sizeof(float);
        room.Items.reset(new float[size_t(count) + Extra]);
        if (map && sizeof(float) * (size_t(count) + Extra) >= YPrefaultWorthwhileBytes)
            YPrefaultPages(room.Items.get(), sizeof(float) * (size_t(count) + Extra));
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(room.Items.get());
        room.Start = room.Items.get() + (64 - address % 64) % 64 / sizeof(float);
        room.Count = count;
        grown = true;
    }
}

void YKestraneFrameGroupRotor::ClearBlocks()
{
    for (YArray<float>* values : {&HeadOut, &NearOut, &Carry})
        ZeroAll(*values);
    if (Ring.Count > 0)
        std::memset(Ring.GetItems(), 0, sizeof(float) * size_t(Ring.Count));
    CacheLayout = 0;
    FarEdgeLayout = 0;
    for (std::int32_t& slot : SlotOfFrame)
        slot = -1;
    SlotCount = 0;
    Filled = 0;
    BlockIndex = 0;
    Pending = true;
    HeadBlocks = 0;
    Scattering = false;
    EdgeLayout = 0;
    WeightsLayout = 0;
    WeightsGains = nullptr;
}

bool YKestraneFrameGroupRotor::CanRender(const YKestraneIRSet& set, int length) const
{
    return FFT && HalfFFT && length > Block && set.HasSpectra() && set.FrameCount <= PreparedFrames &&
           set.Partitions < RingSize && set.FarPartitions < RingSize;
}

void YKestraneFrameGroupRotor::Process(const YKestraneIRSet& played, YKestraneIRSet::Playing playing,
                                       const float* input, float* output, int count, const AngleJump* jumps,
                                       int jumpCount)
{
    // A block's terms all have the interpolation of its first sample.
    if (count > 0)
        Choice.NoteSpeed(Speed);
    if (Filled == 0)
        Choice.Choose(played, playing.Mode, Speed);
    Play = playing;
    const YKestraneIRSet& set = Choice.GetPlayed(played, Play);
    // Jumps at the first sample move the angle before the samples, those at or past the end after
    // them.
    if (count <= 0)
        jumpCount = 0;
    while (jumpCount > 0 && jumps[0].At <= 0)
    {
        Angle += jumps[0].Turns;
        ++jumps;
        --jumpCount;
    }
    double after = 0;
    while (jumpCount > 0 && jumps[jumpCount - 1].At >= count)
        after += jumps[--jumpCount].Turns;
    if (jumpCount > 0)
        ProcessSplit(set, input, output, count, jumps, jumpCount);
    else
        Render(set, input, output, count, 0);
    Angle += after;
    if (count > 0)
        Choice.Advance(count);
}

void YKestraneFrameGroupRotor::ProcessSplit(const YKestraneIRSet& set, const float* input, float* output, int count,
                                            const AngleJump* jumps, int jumpCount)
{
    const int frames = set.FrameCount;
    const int length = std::min(LengthLimit, set.Taps);
    if (set.IsConsistent() && length > 0 && CanRender(set, length))
    {
        // The frame groups take the jumps in their terms.
        double sum = 0;
        double low = 0;
        double high = 0;
        for (int j = 0; j < jumpCount; ++j)
        {
            sum += jumps[j].Turns;
            low = std::min(low, sum);
            high = std::max(high, sum);
        }
        if (std::isfinite(sum) && high - low < 1e6)
        {
            Jumps = jumps;
            JumpCount = jumpCount;
            NextJump = 0;
            JumpLow = low * frames;
            JumpHigh = high * frames;
            // Whole turns added to the start keep the positions non-negative.
            Render(set, input, output, count, std::ceil(-low));
            Jumps = nullptr;
            JumpCount = 0;
            JumpLow = JumpHigh = 0;
            return;
        }
    }
    int done = 0;
    for (int j = 0; j <= jumpCount; ++j)
    {
        const int end = j < jumpCount ? jumps[j].At : count;
        if (end > done)
        {
            Render(set, input + done, output + done, end - done, 0);
            done = end;
        }
        if (j < jumpCount)
            Angle += jumps[j].Turns;
    }
}

void YKestraneFrameGroupRotor::Render(const YKestraneIRSet& set, const float* input, float* output, int count,
                                      double lift)
{
    const int frames = set.FrameCount;
    const int length = std::min(LengthLimit, set.Taps);
    if (count <= 0)
        return;
    if (!set.IsConsistent() || length <= 0 || !CanRender(set, length))
    {
        // The direct state renders; its accumulator starts empty when it takes over.
        if (!UsingDirect)
        {
            ZeroAll(Direct.Accumulator);
            Direct.WritePosition = 0;
            UsingDirect = true;
        }
        Direct.Angle = Angle;
        Direct.Speed = Speed;
        Direct.LengthLimit = LengthLimit;
        Direct.ProcessPlayed(set, Play, input, output, count);
        Play.FadeAt = int(std::clamp<std::int64_t>(Play.FadeAt + std::int64_t(Play.FadeStep) * count, 0,
                                                   YKestraneIRSet::FadeSamples));
        Angle = Direct.Angle;
        WritePosition = Direct.WritePosition;
        return;
    }
    if (UsingDirect)
    {
        ClearBlocks();
        UsingDirect = false;
    }
    if (set.LayoutId != EdgeLayout || length != EdgeLength)
    {
        std::memset(EdgeReady.GetItems(), 0, size_t(EdgeReady.GetCount()));
        EdgeLayout = set.LayoutId;
        EdgeLength = length;
    }
    if (set.FrameCount != BlockFrames)
    {
        // The current block's samples so far name frames of a set with another frame count:
        // they leave the block (the direct part they gave stays in HeadOut).
        if (Filled > 0)
        {
            for (int s = 0; s < SlotCount; ++s)
                SlotOfFrame[SlotFrames[s]] = -1;
            SlotCount = 0;
            Scattering = true;
        }
        BlockFrames = set.FrameCount;
    }

    // As YKestraneRotorState::Process: the position in frames, kept non-negative by the block
    // length in whole turns.
    double position = (count + lift + Angle) * frames;
    const double step = Speed * frames;
    const float scale = set.SampleRate > 0 ? float(44100.0 / set.SampleRate) : 1.0f;
    const int mode = Play.Mode >= YKestraneIRSet::Nearest && Play.Mode <= YKestraneIRSet::SplineFade
                         ? Play.Mode
                         : YKestraneIRSet::Cubic;
    TermMaker terms{set.Gains.GetItems(), float(1.0 - Play.Dynamics), frames};
    // Calls of several blocks take the far partitions of up to FarBatchSize blocks together
    // (their output is due FarFirst blocks later at the earliest).
    Batching = count >= 2 * Block;
    FarBatchCount = 0;
    switch (mode)
    {
        case YKestraneIRSet::Nearest:
            position =
                RenderGroups<YKestraneIRSet::Nearest>(set, terms, input, output, count, position, step, scale, length);
            break;
        case YKestraneIRSet::Linear:
            position =
                RenderGroups<YKestraneIRSet::Linear>(set, terms, input, output, count, position, step, scale, length);
            break;
        case YKestraneIRSet::Spline:
            position =
                RenderGroups<YKestraneIRSet::Spline>(set, terms, input, output, count, position, step, scale, length);
            break;
        case YKestraneIRSet::SplineFade:
            // Four frames a sample from the one before the frame at or below the position, as cubic
            // interpolation has them; MakeChunkTerms makes their coefficients.
            position =
                RenderGroups<YKestraneIRSet::Cubic>(set, terms, input, output, count, position, step, scale, length);
            break;
        default:
            position =
                RenderGroups<YKestraneIRSet::Cubic>(set, terms, input, output, count, position, step, scale, length);
            break;
    }
    if (FarBatchCount > 0)
        FlushFarBatch(set, length);
    Batching = false;
    // (position % length + count - 1) % length + 1, dividing only where a value leaves the range.
    std::int64_t written = WritePosition >= 0 && WritePosition < length ? WritePosition : WritePosition % length;
    written += count - 1;
    WritePosition = int((written >= 0 && written < length ? written : written % length) + 1);

    double angle = position / frames;
    if (angle > 1 || angle < 0)
        angle -= std::floor(angle);
    Angle = angle;
}

template <int Mode>
double YKestraneFrameGroupRotor::RenderGroups(const YKestraneIRSet& set, TermMaker& terms, const float* input,
                                              float* output, int count, double position, double step, float scale,
                                              int length)
{
    constexpr int perSample = TermsPerSample[Mode];
    const int frames = set.FrameCount;
    float* head = HeadOut.GetItems();
    const float* far = NearOut.GetItems();
    // The vector terms take positions from 0 up to 2^30; others (a rotor driven far beyond its
    // usual speeds) go through the scalar terms.
    const double last = position + double(count) * step;
    const double low = std::min(position, last) + JumpLow;
    const double high = std::max(position, last) + JumpHigh;
    const bool vectorTerms = low >= 0 && high < 1073741824.0 && frames <= PreparedFrames;
    if (vectorTerms)
        UpdateFrameWeights(set);
    alignas(64) std::int32_t first[Block];
    alignas(64) float planes[perSample * Block];
    int runStarts[Block + 1];
    // Whole blocks gather each frame's input in one vector pass where the level has the one-pass
    // transforms; elsewhere the runs add up.
    const bool gather = YRotorKernels::HasBlockTransforms();
    for (int start = 0; start < count; start += Block)
    {
        const int chunk = std::min(int(Block), count - start);
        position =
            MakeChunkTerms<Mode>(terms, vectorTerms, input, start, chunk, position, step, scale, frames, first, planes);
        const std::int32_t* slotOf = SlotOfFrame.GetItems();
        for (int i = 0; i < chunk;)
        {
            const int span = std::min(chunk - i, Block - Filled);
            // A whole block at once: its first partition joins the spectra of the later ones, and
            // the block's own spectrum is complete when its samples are out.
            const bool whole = span == Block && Pending;
            if (!whole && Pending)
                InverseCurrent();
            const int runs = YRotorKernels::FindRuns(first + i, span, runStarts);
            runStarts[runs] = span;
            if (whole && gather)
            {
                // Each frame of the block takes its whole input in one pass over the terms.
                for (int run = 0; run < runs; ++run)
                {
                    int f = first[i + runStarts[run]];
                    for (int j = 0; j < perSample; ++j)
                    {
                        if (slotOf[f] < 0)
                        {
                            const int slot = AddSlot(f, false);
                            std::int32_t keys[4];
                            for (int t = 0; t < perSample; ++t)
                                keys[t] = ((f - t) % frames + frames) % frames;
                            YRotorKernels::GatherFrame(Mode, SlotInputs.GetItems() + slot * 2 * Block, first + i,
                                                       planes + i, chunk, keys, Block);
                        }
                        if (++f == frames)
                            f = 0;
                    }
                }
            }
            else
                // The frames' inputs, by runs of samples whose terms have the same frames.
                for (int run = 0; run < runs; ++run)
                {
                    const int r0 = i + runStarts[run];
                    const int r1 = i + runStarts[run + 1];
                    int f = first[r0];
                    for (int j = 0; j < perSample; ++j)
                    {
                        int slot = slotOf[f];
                        if (slot < 0)
                            slot = AddSlot(f, true);
                        YRotorKernels::AddValues(SlotInputs.GetItems() + slot * 2 * Block + Filled + (r0 - i),
                                                 planes + j * chunk + r0, r1 - r0);
                        if (++f == frames)
                            f = 0;
                    }
                }
            if (whole)
            {
                AddBlockSpectra(set, length, 0);
                InverseCurrent();
                YRotorKernels::SumValues(output + start + i, head, far, Block);
                AdvanceBlock();
                i += span;
                continue;
            }
            const int from = Filled;
            const int to = Filled + span;
            if (!Scattering && to < Block && !KeepsSpectrumWay(from, span))
            {
                // The samples so far take the scattered way from here on.
                ScatterHead<Mode>(set, BlockFirst, BlockPlanes, Block, from, head);
                Scattering = true;
            }
            if (Scattering)
            {
                ScatterHead<Mode>(set, first + i, planes + i, chunk, span, head + from);
                YRotorKernels::SumValues(output + start + i, head + from, far + from, span);
            }
            else if (to < Block)
            {
                std::memcpy(BlockFirst + from, first + i, sizeof(std::int32_t) * size_t(span));
                for (int j = 0; j < perSample; ++j)
                    std::memcpy(BlockPlanes + j * Block + from, planes + j * chunk + i, sizeof(float) * size_t(span));
                RenderHeadPart<Mode>(set, from, to, output + start + i);
            }
            else
            {
                // The block's inputs are complete: its first partition through its spectrum.
                AddBlockSpectra(set, length, 0);
                InverseOwnPartition(from);
                YRotorKernels::SumValues(output + start + i, head + from, far + from, span);
            }
            Filled += span;
            i += span;
            if (Filled == Block)
            {
                if (Scattering)
                    AddBlockSpectra(set, length, 1);
                AdvanceBlock();
            }
        }
    }
    return position;
}

template <int Mode>
inline __attribute__((always_inline)) double
YKestraneFrameGroupRotor::MakeChunkTerms(TermMaker& terms, bool vectorTerms, const float* input, int start, int chunk,
                                         double position, double step, float scale, int frames, std::int32_t* first,
                                         float* planes)
{
    constexpr int perSample = TermsPerSample[Mode];
    const float* weights = UniformWeights ? nullptr : FrameWeights.GetItems();
    for (int at = 0; at < chunk;)
    {
        while (NextJump < JumpCount && Jumps[NextJump].At <= start + at)
            position += Jumps[NextJump++].Turns * frames;
        int end = chunk;
        if (NextJump < JumpCount && Jumps[NextJump].At < start + chunk)
            end = Jumps[NextJump].At - start;
        const int n = end - at;
        if (Mode == YKestraneIRSet::Cubic && Play.Mode == YKestraneIRSet::SplineFade)
        {
            // The hand-over's terms, one sample after the other.
            for (int r = at; r < end; ++r)
            {
                int frame[4];
                float coefs[4];
                terms.MakeFade(position, input[start + r] * scale, YKestraneIRSet::GetFadeShare(Play.FadeAt), frame,
                               coefs);
                Play.FadeAt = std::clamp(Play.FadeAt + Play.FadeStep, 0, YKestraneIRSet::FadeSamples);
                first[r] = frame[0];
                for (int j = 0; j < 4; ++j)
                    planes[j * chunk + r] = coefs[j];
                position += step;
            }
            at = end;
            continue;
        }
        if (vectorTerms && n == chunk)
            return YRotorKernels::MakeTerms(Mode, position, step, input + start, scale, weights, frames, chunk, first,
                                            planes);
        if (vectorTerms)
        {
            // A run between jumps: its coefficients n apart, then in their places.
            alignas(64) float run[perSample * Block];
            position = YRotorKernels::MakeTerms(Mode, position, step, input + start + at, scale, weights, frames, n,
                                                first + at, run);
            for (int j = 0; j < perSample; ++j)
                std::memcpy(planes + j * chunk + at, run + j * n, sizeof(float) * size_t(n));
        }
        else
            for (int r = at; r < end; ++r)
            {
                int frame[4];
                float coefs[4];
                terms.Make(Mode, position, input[start + r] * scale, frame, coefs);
                first[r] = frame[0];
                for (int j = 0; j < perSample; ++j)
                    planes[j * chunk + r] = coefs[j];
                position += step;
            }
        at = end;
    }
    return position;
}

template <int Mode>
inline __attribute__((always_inline)) void
YKestraneFrameGroupRotor::ScatterHead(const YKestraneIRSet& set, const std::int32_t* first, const float* planes,
                                      int stride, int count, float* head)
{
    constexpr int groupSamples = GroupSamples[Mode];
    constexpr int perSample = TermsPerSample[Mode];
    const int frames = set.FrameCount;
    if (count <= 0)
        return;
    HeadBlocks = 2;
    // In groups of samples whose terms fit one call.
    for (int g = 0; g < count; g += groupSamples)
    {
        const int samples = std::min(groupSamples, count - g);
        const float* rows[YRotorKernels::MaxTerms];
        float coefs[YRotorKernels::MaxTerms];
        for (int r = 0; r < samples; ++r)
        {
            int f = first[g + r];
            for (int j = 0; j < perSample; ++j)
            {
                const int t = r * perSample + j;
                coefs[t] = planes[j * stride + g + r];
                rows[t] = set.GetHeadRow(f) - r;
                if (++f == frames)
                    f = 0;
            }
        }
        // Whole vectors: the rows and HeadOut carry zeros beyond the span.
        const int width = (Block + samples - 1 + 15) & ~15;
        YRotorKernels::AddTerms(head + g, rows, coefs, samples * perSample, width);
    }
}

template <int Mode>
void YKestraneFrameGroupRotor::RenderHeadPart(const YKestraneIRSet& set, int from, int to, float* output)
{
    constexpr int perSample = TermsPerSample[Mode];
    const int frames = set.FrameCount;
    // Whole vectors over the outputs from .. to: the copies' zeros stand for the taps before the
    // first and after the last; the values past to are dropped. A vector takes the samples up to
    // its last output.
    const int vectors = (to - from + 15) / 16;
    const int width = 16 * vectors;
    int counts[Block / 16];
    for (int v = 0; v < vectors; ++v)
        counts[v] = perSample * std::min(to, from + 16 * (v + 1));
    float* sums = Scratch.GetItems();
    if (HeadBlocks > 0)
        std::memcpy(sums, HeadOut.GetItems() + from, sizeof(float) * size_t(width));
    else
        std::memset(sums, 0, sizeof(float) * size_t(width));
    const float* rows[perSample * Block];
    float coefs[perSample * Block];
    const float* copies[perSample] = {};
    int last = -1;
    int terms = 0;
    for (int m = 0; m < to; ++m)
    {
        if (BlockFirst[m] != last)
        {
            last = BlockFirst[m];
            for (int j = 0, f = last; j < perSample; ++j, f = f + 1 == frames ? 0 : f + 1)
                copies[j] = GetHeadCopy(set, f);
        }
        for (int j = 0; j < perSample; ++j, ++terms)
        {
            coefs[terms] = BlockPlanes[j * Block + m];
            rows[terms] = copies[j] + (from - m);
        }
    }
    YRotorKernels::AddRowSums(sums, rows, coefs, counts, vectors);
    YRotorKernels::SumValues(output, sums, NearOut.GetItems() + from, to - from);
}

void YKestraneFrameGroupRotor::UpdateFrameWeights(const YKestraneIRSet& set)
{
    const float e = float(1.0 - Play.Dynamics);
    std::uint32_t bits;
    std::memcpy(&bits, &e, sizeof(bits));
    if (set.LayoutId == WeightsLayout && set.Gains.GetItems() == WeightsGains && bits == WeightsDynamics)
        return;
    const float* gains = set.Gains.GetItems();
    float* weights = FrameWeights.GetItems();
    bool uniform = true;
    for (int f = 0; f < set.FrameCount; ++f)
    {
        weights[f] = 1.0f - (1.0f - gains[f]) * e;
        uniform = uniform && weights[f] == 1.0f;
    }
    UniformWeights = uniform;
    WeightsLayout = set.LayoutId;
    WeightsGains = gains;
    WeightsDynamics = bits;
}

int YKestraneFrameGroupRotor::AddSlot(int f, bool clear)
{
    const int slot = SlotCount++;
    SlotOfFrame[f] = slot;
    SlotFrames[slot] = f;
    // The second half stays zero once written (the transforms leave their input as it is).
    float* inputs = SlotInputs.GetItems() + slot * 2 * Block;
    if (clear)
        std::memset(inputs, 0, sizeof(float) * Block);
    if (slot >= ZeroTails)
    {
        std::memset(inputs + Block, 0, sizeof(float) * Block);
        ZeroTails = slot + 1;
    }
    return slot;
}

const float* YKestraneFrameGroupRotor::GetEdgeSpectrum(const YKestraneIRSet& set, int f, int partition, int length)
{
    float* spectrum = EdgeSpectra.GetItems() + std::int64_t(f) * SpectrumSize;
    if (!EdgeReady[f])
    {
        const int count = length - partition * Block;
        const float* taps = set.HasResponses() ? set.GetFrame(f) + partition * Block : nullptr;
        if (!taps)
        {
            // Without the responses the partition's taps come back from its spectrum (of the taps
            // and as many zeros, scaled for the inverse transform that does not divide).
            const float* stored = set.GetSpectrum(f, partition);
            float* perm = Scratch.GetItems();
            perm[0] = stored[0];
            perm[1] = stored[Block];
            for (int k = 1; k < Block; ++k)
            {
                perm[2 * k] = stored[k];
                perm[2 * k + 1] = stored[Block + k];
            }
            FFT->Inverse(perm, perm);
            std::memcpy(spectrum, perm, sizeof(float) * size_t(count));
            taps = spectrum;
        }
        YKestraneIRSet::MakeSpectrum(taps, count, Block, spectrum, *FFT, Scratch.GetItems(), 1.0f / (2 * Block));
        EdgeReady[f] = 1;
    }
    return spectrum;
}

// The far partitions through the set's components: each component's input spectrum weighs
// the frames' spectra, and the components' partition spectra take it to the later blocks.
void YKestraneFrameGroupRotor::AddFarPartitions(const YKestraneIRSet& set, int length, const float* const* frameSpectra,
                                                int slots)
{
    const int rank = set.Rank;
    const int reached = (length - 1) / Block;
    const int partitions = std::min(reached, int(set.FarPartitions));
    const bool cut = partitions == reached && length < std::min((partitions + 1) * Block, set.Taps);
    if (cut && (set.LayoutId != FarEdgeLayout || length != FarEdgeLength))
    {
        const int farTaps = set.Taps - FarStart;
        for (int r = 0; r < rank; ++r)
            YKestraneIRSet::MakeSpectrum(set.FarTaps.GetItems() + r * farTaps + (partitions * Block - FarStart),
                                         length - partitions * Block, Block, FarEdge.GetItems() + r * SpectrumSize,
                                         *FFT, Scratch.GetItems(), 1.0f / (2 * Block));
        FarEdgeLayout = set.LayoutId;
        FarEdgeLength = length;
    }
    if (set.LayoutId != CacheLayout || length != CacheLength)
    {
        for (int e = 0; e < CacheEntries; ++e)
            CacheFrames[e] = -1;
        CacheLayout = set.LayoutId;
        CacheLength = length;
    }
    const int count = partitions - YKestraneIRSet::FarFirst + 1;
    if (count <= 0)
        return;

    // A slow rotor with fewer frames than components: the frames' own far spectra, made from the
    // components once a frame first needs them and kept while it stays (for several blocks at
    // less than half a frame per block).
    const bool slow = std::fabs(Speed) * set.FrameCount * Block < 0.5;
    if (slow && slots < rank && slots <= CacheEntries && count <= CachePartitions)
    {
        int entries[CacheEntries];
        int misses = 0;
        for (int s = 0; s < slots; ++s)
        {
            // A select rather than a branch: which entry holds the frame changes from block to block.
            const int frame = SlotFrames[s];
            int entry = -1;
            for (int e = 0; e < CacheEntries; ++e)
                entry = CacheFrames[e] == frame ? e : entry;
            entries[s] = entry;
            misses += entry < 0 ? 1 : 0;
        }
        ++CacheClock;
        for (int s = 0; s < slots; ++s)
            if (entries[s] >= 0)
                CacheStamps[entries[s]] = CacheClock;
        // One frame's spectra per block at most; a block with more new frames takes the
        // components and leaves the rest to the next blocks.
        for (int s = 0; s < slots; ++s)
            if (entries[s] < 0)
            {
                int victim = 0; // the least recently used entry
                for (int e = 1; e < CacheEntries; ++e)
                    if (CacheStamps[e] < CacheStamps[victim])
                        victim = e;
                entries[s] = victim;
                CacheFrames[victim] = SlotFrames[s];
                CacheStamps[victim] = CacheClock;
                MakeFrameFarSpectra(set, SlotFrames[s], partitions, cut,
                                    CacheSpectra.GetItems() + std::int64_t(victim) * CachePartitions * SpectrumSize);
                break;
            }
        if (misses <= 1)
        {
            const float* b[CacheEntries];
            for (int s = 0; s < slots; ++s)
                b[s] = CacheSpectra.GetItems() + std::int64_t(entries[s]) * CachePartitions * SpectrumSize;
            AddSeries(BlockIndex, YKestraneIRSet::FarFirst, partitions, frameSpectra, b, SpectrumSize, slots);
            return;
        }
    }

    const float* weights = set.FarWeights.GetItems();
    float* spectra =
        Batching ? FarBatch.GetItems() + std::int64_t(FarBatchCount) * rank * SpectrumSize : FarInputSpectra.GetItems();
    float* outputs[YKestraneIRSet::MaxRank];
    for (int r = 0; r < rank; ++r)
        outputs[r] = spectra + r * SpectrumSize;
    for (int done = 0; done < slots; done += YRotorKernels::MaxTerms)
    {
        const int terms = std::min(int(YRotorKernels::MaxTerms), slots - done);
        float u[YRotorKernels::MaxTerms * YKestraneIRSet::MaxRank];
        for (int t = 0; t < terms; ++t)
            std::memcpy(u + t * rank, weights + SlotFrames[done + t] * rank, sizeof(float) * size_t(rank));
        YRotorKernels::MixRows(outputs, rank, frameSpectra + done, terms, u, done > 0, SpectrumSize);
    }
    if (Batching)
    {
        FarBatchBlocks[FarBatchCount++] = BlockIndex;
        return;
    }
    AddComponentPartitions(set, BlockIndex, spectra, partitions, cut);
}

void YKestraneFrameGroupRotor::AddComponentPartitions(const YKestraneIRSet& set, std::int64_t block,
                                                      const float* spectra, int partitions, bool cut)
{
    const int rank = set.Rank;
    const float* a[YKestraneIRSet::MaxRank];
    const float* b[YKestraneIRSet::MaxRank];
    for (int r = 0; r < rank; ++r)
    {
        a[r] = spectra + r * SpectrumSize;
        b[r] = set.GetFarSpectra(YKestraneIRSet::FarFirst) + r * SpectrumSize;
    }
    AddSeries(block, YKestraneIRSet::FarFirst, cut ? partitions - 1 : partitions, a, b, long(rank) * SpectrumSize,
              rank);
    if (cut)
    {
        float* target = Ring.GetItems() + int((block + partitions) % RingSize) * SpectrumSize;
        YRotorKernels::AddSpectraRun(target, spectra, FarEdge.GetItems(), rank, Block);
    }
}

void YKestraneFrameGroupRotor::AddSeries(std::int64_t block, int from, int to, const float* const* a,
                                         const float* const* b, long stride, int terms)
{
    if (to < from || terms <= 0)
        return;
    float** targets = Targets.GetItems();
    int place = int((block + from) % RingSize);
    for (int k = from; k <= to; ++k)
    {
        targets[k - from] = Ring.GetItems() + place * SpectrumSize;
        if (++place == RingSize)
            place = 0;
    }
    for (int done = 0; done < terms; done += YRotorKernels::MaxTerms)
        YRotorKernels::AddSpectraSeries(targets, to - from + 1, a + done, b + done, stride,
                                        std::min(int(YRotorKernels::MaxTerms), terms - done), Block);
}

// The batch's blocks through the components' partitions: each partition's spectra stay in
// registers while every block of the batch takes its products.
void YKestraneFrameGroupRotor::FlushFarBatch(const YKestraneIRSet& set, int length)
{
    const int rank = set.Rank;
    const int reached = (length - 1) / Block;
    const int partitions = std::min(reached, int(set.FarPartitions));
    const bool cut = partitions == reached && length < std::min((partitions + 1) * Block, set.Taps);
    const float* inputs[YKestraneIRSet::MaxRank];
    const float* components[YKestraneIRSet::MaxRank];
    for (int r = 0; r < rank; ++r)
        inputs[r] = FarBatch.GetItems() + r * SpectrumSize;
    float** targets = Targets.GetItems();
    int places[FarBatchSize];
    for (int i = 0; i < FarBatchCount; ++i)
        places[i] = int((FarBatchBlocks[i] + YKestraneIRSet::FarFirst) % RingSize);
    for (int k = YKestraneIRSet::FarFirst; k <= partitions; ++k)
    {
        const float* spectra = cut && k == partitions ? FarEdge.GetItems() : set.GetFarSpectra(k);
        for (int r = 0; r < rank; ++r)
            components[r] = spectra + r * SpectrumSize;
        for (int i = 0; i < FarBatchCount; ++i)
        {
            targets[i] = Ring.GetItems() + places[i] * SpectrumSize;
            if (++places[i] == RingSize)
                places[i] = 0;
        }
        for (int done = 0; done < rank; done += YRotorKernels::MaxTerms)
            YRotorKernels::AddSpectraSeries(targets, FarBatchCount, components + done, inputs + done,
                                            long(rank) * SpectrumSize,
                                            std::min(int(YRotorKernels::MaxTerms), rank - done), Block);
    }
    FarBatchCount = 0;
}

void YKestraneFrameGroupRotor::MakeFrameFarSpectra(const YKestraneIRSet& set, int f, int partitions, bool cut,
                                                   float* spectra)
{
    const int rank = set.Rank;
    const float* u = set.FarWeights.GetItems() + std::int64_t(f) * rank;
    // The whole partitions in one pass (a partition's components lie rank spectra after the
    // last one's), then the cut one from its own spectra.
    const int whole = (cut ? partitions - 1 : partitions) - YKestraneIRSet::FarFirst + 1;
    for (int done = 0; done < rank; done += YRotorKernels::MaxTerms)
    {
        const int terms = std::min(int(YRotorKernels::MaxTerms), rank - done);
        const float* rows[YRotorKernels::MaxTerms];
        for (int t = 0; t < terms; ++t)
            rows[t] = set.GetFarSpectra(YKestraneIRSet::FarFirst) + (done + t) * SpectrumSize;
        if (whole > 0)
            YRotorKernels::MixSeries(spectra, whole, rows, long(rank) * SpectrumSize, terms, u + done, done > 0,
                                     SpectrumSize);
        if (cut)
        {
            float* target = spectra + (partitions - YKestraneIRSet::FarFirst) * SpectrumSize;
            for (int t = 0; t < terms; ++t)
                rows[t] = FarEdge.GetItems() + (done + t) * SpectrumSize;
            YRotorKernels::MixRows(&target, 1, rows, terms, u + done, done > 0, SpectrumSize);
        }
    }
}

void YKestraneFrameGroupRotor::AddBlockSpectra(const YKestraneIRSet& set, int length, int from)
{
    // The partitions that the length reaches, up to the far ones; the last one may be cut.
    const int reached = (length - 1) / Block;
    const int partitions = std::min(reached, int(set.Partitions));
    const bool cut = partitions == reached && length < std::min((partitions + 1) * Block, set.Taps);
    const bool farPart = set.Rank > 0 && length > FarStart;
    const int slots = SlotCount;
    const float** a = Pointers.GetItems();
    const float** b = a + slots;
    // The slots' spectra through the complex transform of half the size: the inputs' values in
    // pairs, then zeros.
    if (YRotorKernels::HasBlockTransforms())
        for (int s = 0; s < slots; ++s)
        {
            a[s] = SlotSpectra.GetItems() + s * SpectrumSize;
            YRotorKernels::ForwardBlock(SlotInputs.GetItems() + s * 2 * Block, BlockTwiddles.GetItems(),
                                        Cosines.GetItems(), Sines.GetItems(),
                                        SlotSpectra.GetItems() + s * SpectrumSize);
        }
    else
    {
        // All transforms first, then the split passes in place: a split then reads values that
        // the transform stored a while before.
        for (int s = 0; s < slots; ++s)
            HalfFFT->Forward(SlotInputs.GetItems() + s * 2 * Block, SlotSpectra.GetItems() + s * SpectrumSize);
        for (int s = 0; s < slots; ++s)
        {
            float* spectrum = SlotSpectra.GetItems() + s * SpectrumSize;
            YRotorKernels::SplitFromHalf(spectrum, Cosines.GetItems(), Sines.GetItems(), spectrum, Block);
            a[s] = spectrum;
        }
    }
    const int whole = cut ? partitions - 1 : partitions;
    for (int s = 0; s < slots; ++s)
        b[s] = set.GetSpectrum(SlotFrames[s], from);
    AddSeries(BlockIndex, from, whole, a, b, SpectrumSize, slots);
    if (cut)
    {
        for (int s = 0; s < slots; ++s)
            b[s] = GetEdgeSpectrum(set, SlotFrames[s], partitions, length);
        float* target = Ring.GetItems() + int((BlockIndex + partitions) % RingSize) * SpectrumSize;
        YRotorKernels::AddSpectra(target, a, b, slots, Block);
    }
    if (farPart)
        AddFarPartitions(set, length, a, slots);
    // The batch's oldest block is due FarFirst blocks after it: the batch ends in time.
    if (FarBatchCount > 0 && BlockIndex - FarBatchBlocks[0] >= FarBatchSize - 1)
        FlushFarBatch(set, length);
    for (int s = 0; s < slots; ++s)
        SlotOfFrame[SlotFrames[s]] = -1;
    SlotCount = 0;
}

void YKestraneFrameGroupRotor::TransformBack(const float* spectrum, float* time)
{
    if (YRotorKernels::HasBlockTransforms())
        YRotorKernels::InverseBlock(spectrum, BlockTwiddles.GetItems(), Cosines.GetItems(), Sines.GetItems(), time);
    else
    {
        float* half = Transform.GetItems();
        YRotorKernels::HalfFromSplit(spectrum, Cosines.GetItems(), Sines.GetItems(), half, Block);
        HalfFFT->Inverse(half, time);
    }
}

void YKestraneFrameGroupRotor::InverseCurrent()
{
    float* current = Ring.GetItems() + int(BlockIndex % RingSize) * SpectrumSize;
    float* time = Transform.GetItems() + SpectrumSize;
    TransformBack(current, time);
    std::memset(current, 0, sizeof(float) * SpectrumSize);
    YRotorKernels::OverlapAdd(NearOut.GetItems(), Carry.GetItems(), time, Block);
    Pending = false;
}

void YKestraneFrameGroupRotor::InverseOwnPartition(int from)
{
    float* current = Ring.GetItems() + int(BlockIndex % RingSize) * SpectrumSize;
    float* time = Transform.GetItems() + SpectrumSize;
    TransformBack(current, time);
    std::memset(current, 0, sizeof(float) * SpectrumSize);
    YRotorKernels::AddValues(NearOut.GetItems() + from, time + from, Block - from);
    YRotorKernels::AddValues(Carry.GetItems(), time + Block, Block);
}

void YKestraneFrameGroupRotor::AdvanceBlock()
{
    ++BlockIndex;
    Pending = true;
    Scattering = false;
    // The direct part moves on by one block (nothing to move while it holds only zeros).
    if (HeadBlocks > 0)
    {
        float* head = HeadOut.GetItems();
        const int kept = HeadOut.GetCount() - Block;
        std::memmove(head, head + Block, sizeof(float) * size_t(kept));
        std::memset(head + kept, 0, sizeof(float) * Block);
        --HeadBlocks;
    }
    Filled = 0;
}
