// The audio path of YKestraneAudioEffectPlugin: equalizer, amplifier, economy down-sampling,
// the rotors with speed control, up-sampling, stereo widening and the output gain.
#include "effect/YKestraneAudioEffectPlugin.h"

#include "dsp/kernels/YDenormalGuard.h"
#include "dsp/midi/YMIDIState.h"
#include "plugin/base/road/YAudioBlockView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Renders one host block: checks the buses, takes the lock without waiting, picks up pending
// updates and bank changes, renders in chunks of at most ChunkFrames, then scales the whole block
// by the output gain. Any block it cannot render is copied through unchanged.
void YKestraneAudioEffectPlugin::Process(const YHostTimeInfo* timeInfo, const YAudioBlockView& block)
{
    const int channels = ChannelCount;
    const int frames = block.GetFrameCount();
    // Nothing is written for an empty block or one with no input or output buses.
    if (frames <= 0 || block.GetInputBusCount() == 0 || block.GetOutputBusCount() == 0)
        return;
    // The first two channels of the main bus; every channel must be there.
    const float* inputs[2] = {};
    float* outputs[2] = {};
    bool complete = true;
    // Every channel is checked for non-null buffers, but only the first two are kept, which is all
    // the stereo path uses.
    for (int c = 0; c < channels; ++c)
    {
        const float* input = block.GetInput(0, c).data();
        float* output = block.GetOutput(0, c).data();
        complete = complete && input != nullptr && output != nullptr;
        if (c < 2)
        {
            inputs[c] = input;
            outputs[c] = output;
        }
    }
    // Three or more channels fall outside the stereo path, so such blocks pass dry even when every
    // buffer exists.
    if (channels >= 3 || !complete)
    {
        CopyThrough(block);
        return;
    }
    // The audio thread never waits: while set-up or a reload holds the lock the block passes dry.
    Guard guard;
    Lock(guard, 0);
    // The negated comparison also sends a NaN sample rate to CopyThrough.
    if (!guard.IsLocked() || !(SampleRate > 0) || channels <= 0)
    {
        CopyThrough(block);
        return;
    }
    // Pending updates and a bank switch are taken before any chunk renders, so every chunk of this
    // block sees them.
    TakeUpdate();
    TakeBank();
    Rendered = true;
    // Denormal handling stays in force for the rest of this call, including the gain stage.
    YDenormalGuard denormals;
    const float* in[2];
    float* out[2];
    for (int done = 0; done < frames; done += ChunkFrames)
    {
        // The last chunk takes what is left when fewer than ChunkFrames frames remain; done is
        // passed on as the chunk's offset for segment lookup.
        const int n = std::min(ChunkFrames, frames - done);
        for (int c = 0; c < channels; ++c)
        {
            in[c] = inputs[c] + done;
            out[c] = outputs[c] + done;
        }
        RenderChunk(timeInfo, in, out, n, done);
    }
    // Gain runs once over the whole block after all chunks. It follows per-segment values only
    // when the host sent Gain segments; otherwise it is a single ramp.
    const int gainSlot = GetSegmentSlot(Gain);
    if (gainSlot < 0)
    {
        ApplyGainRamp(Parameters[Gain], outputs, frames, OutputScale);
        return;
    }
    ApplyGainSegments(Parameters[Gain], *Segments, gainSlot, outputs, frames, OutputScale);
}

// Lists the three parameters the host may send as segments; Process, MakePieceRuns and Widen ask
// for Gain, Width and Balance among them.
int YKestraneAudioEffectPlugin::GetSegmentParameters(const int32_t** indices)
{
    *indices = SegmentParameters;
    return 3;
}

void YKestraneAudioEffectPlugin::ProcessSegments(const YHostTimeInfo* timeInfo, const YAudioBlockView& block,
                                                 const YParameterSegments& segments)
{
    if (segments.Count < 1)
        return;
    // Maps each of the three parameters to its column in the host's list: -1 when absent, and the
    // last matching column when it appears more than once.
    for (int m = 0; m < 3; ++m)
    {
        SegmentSlots[m] = -1;
        for (int p = 0; p < segments.ParameterCount; ++p)
            if (segments.Parameters[p] == SegmentParameters[m])
                SegmentSlots[m] = p;
    }
    // The segments are the caller's: they never outlive the call.
    struct Release
    {
        // Holds a reference to the member so the destructor clears it on every return path of
        // Process, leaving GetSegmentSlot at -1 for later unsegmented calls.
        const YParameterSegments*& Segments;
        ~Release() { Segments = nullptr; }
    } release{Segments};
    Segments = &segments;
    Process(timeInfo, block);
}

// Needs Segments set. For starts 0, 64, 200, frame 100 gives 1, any frame from 200 on gives 2, and
// a frame before 64 gives 0.
int YKestraneAudioEffectPlugin::FindSegment(int frame) const
{
    // The segments are few (a block's sub-blocks): the last one starting at or before frame.
    int s = 0;
    while (s + 1 < Segments->Count && Segments->Starts[s + 1] <= frame)
        ++s;
    return s;
}

int YKestraneAudioEffectPlugin::GetSegmentSlot(int index) const
{
    // A null Segments, as outside ProcessSegments, ends the loop at once, so every slot reads -1.
    for (int m = 0; Segments && m < 3; ++m)
        if (SegmentParameters[m] == index)
            return SegmentSlots[m];
    return -1;
}

// Runs one chunk at host rate through the equalizer, amp, optional down-sampling, the rotors,
// up-sampling and widening. Each stage leaves its result in scratch and points in[c] at it.
void YKestraneAudioEffectPlugin::RenderChunk(const YHostTimeInfo* timeInfo, const float* const* inputs,
                                             float* const* outputs, int frames, int offset)
{
    const int channels = ChannelCount;
    const float* in[2] = {inputs[0], channels > 1 ? inputs[1] : nullptr};
    float* scratch[2] = {ScratchB[0].GetItems(), ScratchB[1].GetItems()};

    // The three sections run in series: the first reads the input into scratch, and the next two
    // filter scratch in place.
    if (EqualizerActive)
        for (int c = 0; c < channels; ++c)
        {
            YAudioFilters::FilterBlock(EqSections[0], EqStates[0][c], in[c], scratch[c], frames);
            YAudioFilters::FilterBlock(EqSections[1], EqStates[1][c], scratch[c], scratch[c], frames);
            YAudioFilters::FilterBlock(EqSections[2], EqStates[2][c], scratch[c], scratch[c], frames);
            in[c] = scratch[c];
        }

    if (YLoadValue(AmpSwitch))
    {
        // The amp's settings are refreshed in every chunk, which is why its parameters need no
        // Update.
        Amp.SetParameters(Enum(AmpType), Switch(Oversampling), Float(AmpDrive), Float(AmpCharacter));
        for (int c = 0; c < channels; ++c)
        {
            Amp.Process(AmpStates[c], in[c], scratch[c], frames);
            in[c] = scratch[c];
        }
    }

    // Stays equal to frames unless down-sampling shortens it; then it holds the rotor-rate count
    // that Downsample returns.
    int reduced = frames;
    for (int c = 0; c < channels; ++c)
    {
        // The aliasing copy is needed only without down-sampling. Downsample already writes
        // scratch, and after the equalizer or amp in[c] is scratch rather than an output.
        if (Resampler.GetFactor() > 1)
        {
            reduced = Resampler.Downsample(ResamplerStates[c], in[c], scratch[c], frames);
            in[c] = scratch[c];
        }
        else if (in[c] == outputs[0] || (channels > 1 && in[c] == outputs[1]))
        {
            // The rotors write the outputs while the horn still reads the input: keep a copy.
            std::memcpy(scratch[c], in[c], sizeof(float) * size_t(frames));
            in[c] = scratch[c];
        }
    }

    // The chunk's host-rate offset is divided by the factor so it matches rotor-rate frames; for
    // example, offset 512 with factor 2 becomes 256.
    const int factor = std::max(1, Resampler.GetFactor());
    RenderRotors(timeInfo, in, outputs, channels, reduced, offset / factor, factor);

    // Expands the reduced frames in each output back to the chunk's frames, in place.
    if (Resampler.GetFactor() > 1)
        for (int c = 0; c < channels; ++c)
            Resampler.Upsample(ResamplerStates[c], outputs[c], frames, reduced);
    // Widening runs after up-sampling, at host rate, where offset lines up with the host's segment
    // starts.
    if (channels == 2)
        Widen(outputs, frames, offset);
}

// Rotor settings taken from the current parameter values. MakePieceRuns copies them into a single
// run when neither Width nor Balance has segments.
struct YKestraneAudioEffectPlugin::RotorSettings
{
    int Channels = 1;
    double Keep = 1;   // the share of the responses used
    double Offset = 0; // turns between the microphones
    // True only for a balance of magnitude at least 1e-20; false lets RenderBank skip its per-run
    // gain loops.
    bool Balanced = false;
    float BassGain = 1;
    float HornGain = 1;
    bool SingleChannelBass = false;
    bool SingleChannelHorn = false;
};

// Splits a piece of count rotor-rate frames, starting at rotor frame from, into runs of constant
// offset and gains. Starts gets a closing entry at Count so RenderBank can loop each run from
// Starts[r] up to Starts[r + 1]. Each offset change between runs is also listed as a jump with its
// delta for channel 1's rotors.
void YKestraneAudioEffectPlugin::MakePieceRuns(const RotorSettings& settings, int from, int count, int factor)
{
    PieceRuns& runs = Runs;
    runs.JumpCount = 0;
    const int widthSlot = GetSegmentSlot(Width);
    const int balanceSlot = GetSegmentSlot(Balance);
    if (widthSlot < 0 && balanceSlot < 0)
    {
        runs.Count = 1;
        runs.Starts[0] = 0;
        runs.Starts[1] = count;
        runs.Offsets[0] = settings.Offset;
        runs.BassGains[0] = settings.BassGain;
        runs.HornGains[0] = settings.HornGain;
        runs.Balanced = settings.Balanced;
        return;
    }
    // The segments that start inside the piece, their starts at the rotors' rate.
    runs.Count = 0;
    runs.Balanced = false;
    // Begins at the segment covering the piece's first frame, found in host frames by multiplying
    // back by factor.
    for (int s = FindSegment(from * factor); s < Segments->Count; ++s)
    {
        // The first run begins at 0 whatever its segment's start; later starts are rounded down to
        // the rotor rate. For example, factor 2, from 100 and host starts 201 and 202 give 0 and
        // 1, and the run from 201 replaces the one at 0.
        const int start = runs.Count == 0 ? 0 : int(Segments->Starts[s]) / factor - from;
        if (start >= count)
            break;
        if (runs.Count > 0 && start <= runs.Starts[runs.Count - 1])
            --runs.Count; // a segment shorter than a frame at the rotors' rate
        const int r = runs.Count++;
        const double balance = SlotValue(s, balanceSlot, Balance);
        runs.Starts[r] = start;
        runs.Offsets[r] = std::min(SlotValue(s, widthSlot, Width) * 0.5, 0.5);
        runs.BassGains[r] = float(1 - balance);
        runs.HornGains[r] = float(1 + balance);
        // Becomes true if any run's balance is away from 0, and then gains are applied to every
        // run.
        runs.Balanced = runs.Balanced || std::fabs(balance) >= 1e-20;
    }
    // The closing boundary of the last run.
    runs.Starts[runs.Count] = count;
    for (int r = 1; r < runs.Count; ++r)
        if (runs.Offsets[r] != runs.Offsets[r - 1])
            runs.Jumps[runs.JumpCount++] = {runs.Starts[r], runs.Offsets[r] - runs.Offsets[r - 1]};
}

// Renders the rotors at the processing rate in pieces of PieceFrames, continuing a piece across
// calls through PieceOffset. Speeds are fixed at each piece's start. While an outgoing bank
// exists, it is rendered alongside the current one and crossfaded until FadeGains runs out.
void YKestraneAudioEffectPlugin::RenderRotors(const YHostTimeInfo* timeInfo, const float* const* inputs,
                                              float* const* outputs, int channels, int frames, int offset, int factor)
{
    if (frames < 1)
        return;
    const double rate = Resampler.GetProcessingRate();
    const double width = Float(Width);
    const double balance = Float(Balance);
    RotorSettings settings;
    settings.Channels = channels;
    settings.Keep = 1 - Float(Absorption);
    // Turns between the microphones: 0.5, opposite sides, from a width of 100 %.
    settings.Offset = std::min(width * 0.5, 0.5);
    settings.Balanced = std::fabs(balance) >= 1e-20;
    settings.BassGain = float(1 - balance);
    settings.HornGain = float(1 + balance);
    settings.SingleChannelBass = Switch(SingleChannelBass);
    settings.SingleChannelHorn = Switch(SingleChannelHorn);

    // The current bank plus, while a switch fades, the outgoing one; both get the same quality and
    // dynamics.
    Bank& current = Banks[CurrentBank.load(std::memory_order_relaxed)];
    const int outgoingIndex = OutgoingBank.load(std::memory_order_relaxed);
    Bank* outgoing = outgoingIndex >= 0 ? &Banks[outgoingIndex] : nullptr;
    for (Bank* bank : {&current, outgoing})
        if (bank)
            bank->Playing = {Enum(Quality) + 1, Float(Dynamics)};

    // Rates in log2 of turns per second; tempo sync replaces them by one turn per period.
    double slow = Float(RateSlow);
    double fast = Float(RateFast);
    double acceleration = Float(Acceleration);
    const double tempo = timeInfo && timeInfo->TempoValid ? timeInfo->Tempo : -1;
    double period = 0;
    // A synced entry sets the rate to one turn per period, log2(rate / period); for example, a
    // rate of 48000 and a period of 24000 give log2 2 = 1, two turns per second.
    if (YKestraneSpeedControl::GetSyncedPeriod(rate, Enum(SyncSlow), tempo, period))
        slow = std::log2(rate / period);
    if (YKestraneSpeedControl::GetSyncedPeriod(rate, Enum(SyncFast), tempo, period))
        fast = std::log2(rate / period);
    if (YKestraneSpeedControl::GetSyncedPeriod(rate, Enum(SyncAcceleration), tempo, period))
        acceleration = period / rate;
    const double bassDirection = Switch(ReverseBass) ? -1 : 1;
    const double hornDirection = Switch(ReverseHorn) ? -1 : 1;
    // The bass adds its multiplier in log2, and the direction switches flip the sign. With the
    // defaults, the horn turns at 2^-0.515, about 0.70, and the bass at 2^-0.784, about 0.58 turns
    // per second.
    const double bassSlow = bassDirection * std::exp2(Float(RateSlowBass) + slow);
    const double bassFast = bassDirection * std::exp2(Float(RateFastBass) + fast);
    const double hornSlow = hornDirection * std::exp2(slow);
    const double hornFast = hornDirection * std::exp2(fast);

    const bool separation = Switch(IncreaseSeparation);
    const bool fastMode = Switch(Fast);
    const float* in[2] = {inputs[0], channels > 1 ? inputs[1] : nullptr};
    float* out[2] = {outputs[0], channels > 1 ? outputs[1] : nullptr};
    // A piece's bands, the horns' output and the outgoing rotors' output, side by side.
    static_assert(ChunkFrames >= 4 * PieceFrames, "The scratch holds four pieces.");
    float* bassBand[2];
    float* hornBand[2];
    float* hornOut[2];
    float* fadeOut[2];
    for (int c = 0; c < 2; ++c)
    {
        float* scratch = ScratchA[c].GetItems();
        bassBand[c] = scratch;
        hornBand[c] = scratch + PieceFrames;
        hornOut[c] = scratch + 2 * PieceFrames;
        fadeOut[c] = scratch + 3 * PieceFrames;
    }
    const int fadeFrames = FadeGains.GetCount();

    for (int done = 0; done < frames;)
    {
        // A piece that a block boundary cut goes on at the speeds it started with.
        const int k = std::min(PieceFrames - PieceOffset, frames - done);
        // New speeds are set only at a piece's first frame: interpolated by the ramps from slow at
        // 0 to fast at 1, then divided by rate into turns per frame. With PieceFrames 64 and
        // PieceOffset 24, k is at most 40, so the piece ends on its boundary.
        if (PieceOffset == 0)
        {
            const double bassSpeed = (bassSlow + (bassFast - bassSlow) * Speed.BassRamp) / rate;
            const double hornSpeed = (hornSlow + (hornFast - hornSlow) * Speed.HornRamp) / rate;
            for (Bank* bank : {&current, outgoing})
                if (bank)
                    for (int c = 0; c < 2; ++c)
                    {
                        bank->BassStates[c].Speed = bassSpeed;
                        bank->HornStates[c].Speed = hornSpeed;
                    }
        }
        // The ramps advance by k frames after this piece's speeds are taken, so a change shows
        // from the next piece on.
        Speed.Step(fastMode, k, acceleration, Float(AccelerationBass), rate);
        // Wraps to 0 when the piece is done; a remainder carries the piece into the next call.
        PieceOffset = (PieceOffset + k) % PieceFrames;

        const float* bassInput[2] = {in[0], in[1]};
        const float* hornInput[2] = {in[0], in[1]};
        // One crossover state per channel serves both bands, bass first and then horn; without
        // separation, both rotors read the full signal.
        if (separation)
        {
            for (int c = 0; c < channels; ++c)
                BandSplitter.ProcessBand(CrossoverStates[c], 0, in[c], bassBand[c], k);
            for (int c = 0; c < channels; ++c)
                BandSplitter.ProcessBand(CrossoverStates[c], 1, in[c], hornBand[c], k);
            for (int c = 0; c < channels; ++c)
            {
                bassInput[c] = bassBand[c];
                hornInput[c] = hornBand[c];
            }
        }
        // Runs are rebuilt for each piece from its absolute rotor-rate frame, offset + done.
        MakePieceRuns(settings, offset + done, k, factor);
        RenderBank(current, settings, Runs, bassInput, hornInput, out, hornOut, k);
        if (outgoing)
        {
            // The outgoing rotors fade out while the new ones fade in.
            RenderBank(*outgoing, settings, Runs, bassInput, hornInput, fadeOut, hornOut, k);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < k; ++i)
                {
                    const int position = FadePosition + i;
                    // Positions before 0 keep only the outgoing output, and positions past the
                    // table keep only the new one.
                    const float share = position < 0 ? 0.0f : position >= fadeFrames ? 1.0f : FadeGains[position];
                    out[c][i] = fadeOut[c][i] + share * (out[c][i] - fadeOut[c][i]);
                }
            FadePosition += k;
            // Once the fade ends, the outgoing index is released as -1, and later pieces of this
            // call skip it.
            if (FadePosition >= fadeFrames)
            {
                OutgoingBank.store(-1, std::memory_order_release);
                outgoing = nullptr;
            }
        }

        for (int c = 0; c < channels; ++c)
        {
            in[c] += k;
            out[c] += k;
        }
        done += k;
    }
}

// Sums the bass and horn rotor outputs into out for one piece. Channel 1's rotors start at channel
// 0's angle plus the first run's offset and take later offset changes as jumps. Both channels
// share a length limit taken from the left set's taps and the kept share.
void YKestraneAudioEffectPlugin::RenderBank(Bank& bank, const RotorSettings& settings, const PieceRuns& runs,
                                            const float* const* bassBand, const float* const* hornBand,
                                            float* const* out, float* const* hornOut, int k)
{
    const int channels = settings.Channels;
    const IRSet& bassLeft = bank.GetSet(BassLeft);
    const IRSet& hornLeft = bank.GetSet(HornLeft);
    // Single-channel mode gives the right rotor the left set, so the two channels differ only by
    // angle.
    const IRSet& bassRight = settings.SingleChannelBass ? bassLeft : bank.GetSet(BassRight);
    const IRSet& hornRight = settings.SingleChannelHorn ? hornLeft : bank.GetSet(HornRight);
    const IRSet::Playing playing = bank.Playing;
    RotorState* bass = bank.BassStates;
    RotorState* horn = bank.HornStates;

    bass[1].Angle = bass[0].Angle + runs.Offsets[0];
    bass[0].LengthLimit = bass[1].LengthLimit = YKestraneSpeedControl::GetBassLength(bassLeft.Taps, settings.Keep);
    bass[0].Process(bassLeft, playing, bassBand[0], out[0], k);
    if (channels > 1)
        bass[1].Process(bassRight, playing, bassBand[1], out[1], k, runs.Jumps, runs.JumpCount);
    // Bass gains are applied while out still holds only the bass, before the horn is added.
    if (runs.Balanced)
        for (int r = 0; r < runs.Count; ++r)
            for (int c = 0; c < channels; ++c)
                for (int i = runs.Starts[r]; i < runs.Starts[r + 1]; ++i)
                    out[c][i] *= runs.BassGains[r];

    horn[1].Angle = horn[0].Angle + runs.Offsets[0];
    horn[0].LengthLimit = horn[1].LengthLimit = YKestraneSpeedControl::GetHornLength(hornLeft.Taps, settings.Keep);
    horn[0].Process(hornLeft, playing, hornBand[0], hornOut[0], k);
    if (channels > 1)
        horn[1].Process(hornRight, playing, hornBand[1], hornOut[1], k, runs.Jumps, runs.JumpCount);
    for (int c = 0; c < channels; ++c)
    {
        // Unbalanced runs have gains of 1, so the horn is added unscaled.
        if (runs.Balanced)
            for (int r = 0; r < runs.Count; ++r)
                for (int i = runs.Starts[r]; i < runs.Starts[r + 1]; ++i)
                    out[c][i] += hornOut[c][i] * runs.HornGains[r];
        else
            for (int i = 0; i < k; ++i)
                out[c][i] += hornOut[c][i];
    }
}

namespace
{
// Widths above 100 % push the two channels apart: left' = c1 L + c2 R, right' = c1 R + c2 L.
// False when the width leaves the channels as they are.
bool WidenFactors(double width, float& c1, float& c2)
{
    const float excess = std::max(0.0f, float(width) - 1.0f);
    // The second test drops an excess too small to change 1 + excess in float; at or below 100 %
    // width, excess is 0 and nothing changes.
    if (!(excess > 1e-20f) || std::fabs((excess + 1) - 1) < 1e-20f)
        return false;
    // With c1 + c2 = 1 and c1 - c2 = g, the mid (L+R)/2 is kept and the side (L-R)/2 is scaled by
    // the width; for example, 1.5 gives c1 1.25 and c2 -0.25.
    const float g = excess + 1;
    c1 = (g + 1) / 2;
    c2 = (1 - g) / 2;
    return true;
}

// Width frames a step from frame i on; returns the first frame left.
using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

template <typename Vector>
__attribute__((always_inline)) inline int WidenSteps(float* left, float* right, int i, int frames, float c1, float c2)
{
    // Lanes per vector: 4 for Float4 and 8 for Float8.
    constexpr int Width = int(sizeof(Vector) / sizeof(float));
    for (; i + Width <= frames; i += Width)
    {
        Vector l, r;
        // memcpy loads and stores need no alignment of the channel buffers.
        std::memcpy(&l, left + i, sizeof(Vector));
        std::memcpy(&r, right + i, sizeof(Vector));
        // The scalar factors broadcast across all lanes.
        const Vector wideLeft = c1 * l + c2 * r;
        const Vector wideRight = c1 * r + c2 * l;
        std::memcpy(left + i, &wideLeft, sizeof(Vector));
        std::memcpy(right + i, &wideRight, sizeof(Vector));
    }
    return i;
}

// The frames from i on, four a step in vectors and the rest one by one.
void WidenFrom(float* left, float* right, int i, int frames, float c1, float c2)
{
    for (i = WidenSteps<Float4>(left, right, i, frames, c1, c2); i < frames; ++i)
    {
        const float l = left[i];
        const float r = right[i];
        left[i] = c1 * l + c2 * r;
        right[i] = c1 * r + c2 * l;
    }
}

void WidenFrames(float* left, float* right, int frames, float c1, float c2)
{
    WidenFrom(left, right, 0, frames, c1, c2);
}

// Eight frames a step with AVX before the narrower steps. Without fused multiply-adds each
// frame's sum is the same as theirs.
__attribute__((target("avx"))) void WidenFramesWide(float* left, float* right, int frames, float c1, float c2)
{
    // The four-lane and single-frame steps pick up where the eight-lane steps end.
    WidenFrom(left, right, WidenSteps<Float8>(left, right, 0, frames, c1, c2), frames, c1, c2);
}

bool HasAVX()
{
    // Initialises the CPU feature data, which is needed when this runs during static
    // initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

// False until the library's initialisation has looked: the narrower steps give the same samples.
const bool WideWidening = HasAVX();

void WidenChannels(float* left, float* right, int frames, float c1, float c2)
{
    if (WideWidening)
        WidenFramesWide(left, right, frames, c1, c2);
    else
        WidenFrames(left, right, frames, c1, c2);
}
}

// Without Width segments, the whole chunk uses one pair of factors. Otherwise each segment
// overlapping the chunk from offset to offset + frames is widened with its own value, clipped to
// the chunk. For example, offset 256, frames 256 and starts 0 and 300 give frames 0 to 44 and 44
// to 256.
void YKestraneAudioEffectPlugin::Widen(float* const* outputs, int frames, int offset)
{
    float c1 = 0, c2 = 0;
    const int slot = GetSegmentSlot(Width);
    if (slot < 0)
    {
        if (WidenFactors(Float(Width), c1, c2))
            WidenChannels(outputs[0], outputs[1], frames, c1, c2);
        return;
    }
    for (int s = FindSegment(offset); s < Segments->Count; ++s)
    {
        const int start = std::max(int(Segments->Starts[s]), offset) - offset;
        const int end = s + 1 < Segments->Count ? std::min(int(Segments->Starts[s + 1]) - offset, frames) : frames;
        if (start >= frames)
            break;
        // Segments at or below 100 % width are left as they are.
        if (end > start && WidenFactors(Segments->GetValue(s, slot), c1, c2))
            WidenChannels(outputs[0] + start, outputs[1] + start, end - start, c1, c2);
    }
}
