// One rotor heard at one microphone, rendered by frame groups: the output is the sum over the
// response frames of (frame response) convolved with (that frame's interpolation weight x
// input), and in a short block only a few frames carry weight. The first BlockSize taps run as
// a direct filter on the current samples, or through the block's own spectrum when one call
// brings the whole block, so there is no latency; the later taps run as
// uniformly partitioned convolutions of the block's active frames, summed in the frequency
// domain with one inverse transform per block. From tap 448 on, a set whose far taps are of low
// rank across the frames (YKestraneIRSet::Rank) takes its components instead of its frames: the
// cost no longer follows the rotor's speed; a slow rotor with fewer frames than components keeps
// the far spectra of its current frames. The weights are those of YKestraneRotorState,
// which stays the reference: the output equals its output up to the rounding of the sums (and
// the components' residue, below -140 dB of the set).
// Sets without a frame-group layout (YKestraneIRSet::PrepareSpectra), with more frames than
// prepared for, or whose used length fits one block, are rendered by that direct state.
// Owned by the effect; used on the audio thread under the effect's lock.
#pragma once

#include "effect/rotor/YKestraneIRSet.h"
#include "effect/rotor/YKestraneRotorState.h"
#include "foundation/containers/YArray.h"

#include <cstdint>
#include <memory>

template <typename T>
class YRealFFT;
template <typename T>
class YComplexFFT;

class YKestraneFrameGroupRotor
{
public:
    YKestraneFrameGroupRotor();
    ~YKestraneFrameGroupRotor();
    YKestraneFrameGroupRotor(const YKestraneFrameGroupRotor&) = delete;
    YKestraneFrameGroupRotor& operator=(const YKestraneFrameGroupRotor&) = delete;

    // Position 0, angle 0, speed 0, no length limit, buffers freed. Keeping the storage, the next
    // Prepare for the same sets reuses it: the state is the same as after a freeing reset.
    void Reset(bool keepStorage = false);
    // Makes room for sets of up to taps samples and frames frames, so that rendering them
    // allocates nothing. Set-up only (plans a transform).
    void Prepare(int taps, int frames);
    // A move of the angle inside a call: from sample At on, the angle is Turns further.
    struct AngleJump
    {
        std::int32_t At;
        double Turns;
    };

    // Renders count samples of input through the set into output (the two may be the same
    // buffer). A set without frames, or a usable length of 0, passes the input through. The
    // angle moves by the jumps (sorted by At) at their samples; jumps at or past count move it
    // after the call. The output equals that of calls split at the jumps.
    void Process(const YKestraneIRSet& set, const float* input, float* output, int count,
                 const AngleJump* jumps = nullptr, int jumpCount = 0)
    {
        Process(set, set.GetPlaying(), input, output, count, jumps, jumpCount);
    }
    // The same with another interpolation and dynamics than the set's. Linear interpolation plays
    // the set's spline frames where it has them while the rotor turns fast enough or changes its
    // speed, and hands over between them smoothly (YKestraneIRSet::SplineChoice); the choice
    // changes between blocks only.
    void Process(const YKestraneIRSet& set, YKestraneIRSet::Playing playing, const float* input, float* output,
                 int count, const AngleJump* jumps = nullptr, int jumpCount = 0);

    std::int32_t WritePosition = 0;        // samples rendered, modulo the used length
    double Angle = 0;                      // in turns, at the start of the next block
    double Speed = 0;                      // turns per sample; negative turns backwards
    std::int32_t LengthLimit = 0x7fffffff; // the most taps of the set that are used

private:
    static constexpr int Block = YKestraneIRSet::BlockSize;
    static constexpr int SpectrumSize = YKestraneIRSet::SpectrumSize;
    static constexpr int FarStart = YKestraneIRSet::FarFirst * Block;

    struct TermMaker;
    // The samples of a call; the positions start lift whole turns further.
    void Render(const YKestraneIRSet& set, const float* input, float* output, int count, double lift);
    // A call with jumps inside it.
    void ProcessSplit(const YKestraneIRSet& set, const float* input, float* output, int count, const AngleJump* jumps,
                      int jumpCount);
    // The terms of samples start .. start + chunk of the call (coefficients chunk apart), the
    // angle moved by the jumps among them; answers the position after them.
    template <int Mode>
    double MakeChunkTerms(TermMaker& terms, bool vectorTerms, const float* input, int start, int chunk, double position,
                          double step, float scale, int frames, std::int32_t* first, float* planes);
    bool CanRender(const YKestraneIRSet& set, int length) const;
    // The samples in groups of the mode's size: terms, direct part, frame inputs, output; ends
    // the blocks they fill. Answers the position after them.
    template <int Mode>
    double RenderGroups(const YKestraneIRSet& set, TermMaker& terms, const float* input, float* output, int count,
                        double position, double step, float scale, int length);
    // The direct part of count samples (their terms: first frames, coefficients stride apart),
    // every sample's first BlockSize taps added into head from its place on.
    template <int Mode>
    void ScatterHead(const YKestraneIRSet& set, const std::int32_t* first, const float* planes, int stride, int count,
                     float* head);
    // The direct part of the current block's outputs from .. to from the block's samples so far
    // (the terms kept in BlockFirst and BlockPlanes), with HeadOut and NearOut, to output.
    template <int Mode>
    void RenderHeadPart(const YKestraneIRSet& set, int from, int to, float* output);
    // The first BlockSize taps of frame f with zeros before (HeadCopyPad) and after
    // (HeadCopyTail) them, at the first tap: the set's head row.
    static const float* GetHeadCopy(const YKestraneIRSet& set, int f) { return set.GetHeadRow(f); }
    void ClearBlocks();
    // The frames' weights 1 - (1 - gain) x (1 - dynamics), made again when the set or its
    // dynamics change.
    void UpdateFrameWeights(const YKestraneIRSet& set);
    // A slot for frame f in the current block, when the frame first carries weight; its input
    // starts at zero when clear is set (else the caller writes all of it).
    int AddSlot(int f, bool clear);
    // The current block's active frames through the partitions from from on into the spectra
    // of this (partition 0) and the later blocks.
    void AddBlockSpectra(const YKestraneIRSet& set, int length, int from);
    // The current block's spectrum, complete, to its part of the output (NearOut).
    void InverseCurrent();
    // The current block's spectrum, which holds the block's own first partition only (its
    // spectrum from earlier blocks went out at its first call), added into NearOut from from on
    // and into Carry.
    void InverseOwnPartition(int from);
    // The spectrum to the 2 x Block values of its inverse transform.
    void TransformBack(const float* spectrum, float* time);
    // Moves on to the next block.
    void AdvanceBlock();
    // The far partitions through the set's components, from the spectra of the block's frames.
    void AddFarPartitions(const YKestraneIRSet& set, int length, const float* const* frameSpectra, int slots);
    // The components' partitions FarFirst .. partitions (the last one cut when cut is set) for
    // the block's component input spectra (Rank spectra one after the other).
    void AddComponentPartitions(const YKestraneIRSet& set, std::int64_t block, const float* spectra, int partitions,
                                bool cut);
    // Partitions from .. to of a block: the spectra of block + k take the sum of a[t] times
    // (b[t] + (k - from) x stride) over the terms.
    void AddSeries(std::int64_t block, int from, int to, const float* const* a, const float* const* b, long stride,
                   int terms);
    // The far partitions of the blocks batched so far.
    void FlushFarBatch(const YKestraneIRSet& set, int length);
    // The far spectra of frame f (partitions FarFirst .. partitions, the last one cut when cut is
    // set) from the set's components.
    void MakeFrameFarSpectra(const YKestraneIRSet& set, int f, int partitions, bool cut, float* spectra);
    // The spectrum of the cut partition of frame f when the length ends inside a partition, from
    // the frame's taps, or from the partition's spectrum when the set released its responses.
    const float* GetEdgeSpectrum(const YKestraneIRSet& set, int f, int partition, int length);

    // The interpolation and dynamics of the current call.
    YKestraneIRSet::Playing Play;
    // The jumps of the current call, the next one not yet taken, and the lowest and highest sum
    // of them over the call (in frames).
    const AngleJump* Jumps = nullptr;
    int JumpCount = 0;
    int NextJump = 0;
    double JumpLow = 0;
    double JumpHigh = 0;

    YKestraneRotorState Direct; // sets without a layout
    bool UsingDirect = false;
    YKestraneIRSet::SplineChoice Choice; // what linear interpolation plays

    int PreparedTaps = 0;
    int PreparedFrames = 0;
    int RingSize = 0;        // blocks of pending far output spectra
    int Filled = 0;          // samples of the current block rendered
    bool Pending = true;     // the current block's spectrum is not yet transformed back
    int HeadBlocks = 0;      // blocks of HeadOut from the current one on that may hold values
    bool Scattering = false; // the current block's direct part goes through HeadOut
    int BlockFrames = 0;     // the frame count of the set that the current block's terms name
    std::int64_t BlockIndex = 0;
    YArray<float> HeadOut;           // the direct part of this block's and the next block's samples,
                                     // then room for whole vectors
    YArray<float> FrameWeights;      // per frame, for the vector terms
    bool UniformWeights = false;     // every frame weight is 1
    std::uint64_t WeightsLayout = 0; // the layout, gains and dynamics they belong to
    const float* WeightsGains = nullptr;
    std::uint32_t WeightsDynamics = 0;
    YArray<float> NearOut; // the part of the frames' partitions in this block's samples
    // The terms of the current block's samples rendered so far, while it is not Scattering.
    alignas(64) std::int32_t BlockFirst[Block] = {};
    alignas(64) float BlockPlanes[4 * Block] = {};
    // The frames' first taps need a vector of zeros on either side: RenderHeadPart's vectors of
    // 16 outputs take only the samples up to their last output, so that their spans start at
    // most 15 taps before the first tap and end at most 14 after the last one. The set's head
    // rows carry them.
    static constexpr int HeadCopyPad = 16;
    static constexpr int HeadCopyTail = 16;
    static_assert(YKestraneIRSet::HeadPad >= HeadCopyPad && YKestraneIRSet::HeadTail >= HeadCopyTail);
    YArray<float> Carry; // the second half of the last inverse transform
    // Room for the worst case, written before it is read and not cleared: the pages that blocks
    // never reach take no memory. Starts on a 64-byte boundary (the transforms then run without
    // copies).
    struct Room
    {
        std::unique_ptr<float[]> Items;
        float* Start = nullptr;
        int Count = 0;
        float* GetItems() const { return Start; }
        void Clear()
        {
            Items.reset();
            Start = nullptr;
            Count = 0;
        }
    };
    // A room that the set-up clears whole is mapped in one call (map) rather than page by page;
    // the others take pages as the blocks write them.
    static void FitRoom(Room& room, int count, bool& grown, bool map = false);

    Room Ring; // RingSize spectra summed for the coming blocks

    Room SlotInputs;  // per slot: the block's weighted input of its frame, then Block zeros
    Room Transform;   // the transforms' input and output
    Room SlotSpectra; // per slot: its spectrum
    YArray<std::int32_t> SlotFrames;
    YArray<std::int32_t> SlotOfFrame; // -1 for frames without weight in this block
    int SlotCount = 0;
    int SlotCapacity = 0;
    int ZeroTails = 0; // slot inputs whose zero half has been written
    Room EdgeSpectra;  // per frame: the cut partition's spectrum
    YArray<std::uint8_t> EdgeReady;
    std::uint64_t EdgeLayout = 0; // the set layout and length the edge spectra belong to
    int EdgeLength = 0;
    YArray<float> Scratch;
    YArray<const float*> Pointers; // spectra pairs for the kernel
    YArray<float*> Targets;        // the ring's spectra for a series of partitions
    std::unique_ptr<YRealFFT<float>> FFT;
    // The blocks' transforms: a complex transform of Block values and the twiddles that take it
    // to the real transform of SpectrumSize values.
    std::unique_ptr<YComplexFFT<float>> HalfFFT;
    YArray<float> Cosines;
    YArray<float> Sines;
    YArray<float> BlockTwiddles; // for the one-pass block transforms where the level has them

    // The far partitions through the set's components, in rooms for MaxRank components of which
    // a set's rank touches its own.
    Room FarInputSpectra; // per component: its input's spectrum in this block
    static constexpr int FarBatchSize = 4;
    static_assert(FarBatchSize < YKestraneIRSet::FarFirst);
    bool Batching = false;
    Room FarBatch; // per block of the batch, per component: its input's spectrum
    std::int64_t FarBatchBlocks[FarBatchSize] = {};
    int FarBatchCount = 0;
    Room FarEdge; // per component: the cut partition's spectrum
    std::uint64_t FarEdgeLayout = 0;
    int FarEdgeLength = 0;
    // The far spectra of the frames used lately, for blocks with fewer frames than components.
    static constexpr int CacheEntries = YKestraneIRSet::MaxRank;
    Room CacheSpectra; // CacheEntries x CachePartitions spectra
    int CachePartitions = 0;
    int CacheFrames[CacheEntries] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::uint64_t CacheStamps[CacheEntries] = {};
    std::uint64_t CacheClock = 0;
    std::uint64_t CacheLayout = 0;
    int CacheLength = 0;
};
