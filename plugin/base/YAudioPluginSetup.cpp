// The processing set-up of YAudioPlugin: rate, channel layout of the mode, oversampler, the delay
// lines that keep dry and difference signals aligned with the latency, automatic gain, limiter.
#include "plugin/base/YAudioPlugin.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YChannelModes.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

// Rebuilds the processing set-up while the set-up guard is held, in the order the steps depend on.
// The rate and the channel counts come first. The oversampler is designed before the delay lines
// because their lengths use its latency. Buffers are sized last, from the factor and counts now in
// force. A YException leaves the set-up as far as it got and skips the latency report. Any other
// exception is reported. Only a run that reaches the end calls UpdateLatency.
void YAudioPlugin::InitProcessing()
{
    bool done = false;
    try
    {
        SetupGuard setup(*this);

        // 1. The processing rate.
        OversamplingFactor = std::max(1, OversamplingFactor);
        // The processing rate in samples per second, e.g. a factor of 2 at a host rate of 48000
        // gives 96000; the line above raises a factor of 0 or below to 1.
        SampleRate = OversamplingFactor * HostSampleRate;

        // 2. The channel mode and its channel counts.
        InForce.ChannelMode = std::clamp(RequestedChannelMode, 0, YChannelModes::Count - 1);
        const YChannelModes::Info& mode = YChannelModes::GetInfo(InForce.ChannelMode);
        InForce.ModeEffectChannels = mode.EffectChannels;
        InForce.ModeChannels = mode.BufferChannels;
        // In surround mode the effect channels are the requested surround channels that are
        // switched on, e.g. channels 0, 1 and 4 on give 3.
        if (InForce.ChannelMode == YChannelModes::Surround)
        {
            InForce.SurroundChannelCount = 0;
            for (int c = 0; c < 8; ++c)
            {
                InForce.SurroundChannels[c] = RequestedSurroundChannels[c];
                InForce.SurroundChannelCount += InForce.SurroundChannels[c] ? 1 : 0;
            }
            InForce.ModeEffectChannels = std::min(InForce.SurroundChannelCount, 8);
        }

        // 3. The channel counts in force.
        InForce.InputChannels = std::clamp(GetInputChannels(), 0, SlotsPerBus);
        // Clamped to SlotsPerBus so that every index b * SlotsPerBus + c stays inside its own bus.
        InForce.OutputChannels = std::clamp(GetOutputChannels(), 0, SlotsPerBus);
        InForce.EffectInputChannels = GetEffectInputChannels();
        InForce.EffectOutputChannels = GetEffectOutputChannels();
        const int maxChannels = std::max(InForce.InputChannels, InForce.OutputChannels);
        const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
        const int maxBuses = std::max(inBuses, outBuses), minBuses = std::min(inBuses, outBuses);

        // 4. Oversampling.
        SetUpOversampling(true);
        Oversampling.SetActiveFactor(OversamplingFactor);
        // In processing-rate samples; a negative latency from the core counts as 0.
        const int latency = std::max(0, GetProcessingLatency());

        // 5. Dry channels of the channel modes, one set of lines per bus.
        ChannelModes.SetUp(*this, latency, maxBuses, maxChannels);

        // 6. Difference output.
        Difference.SetUp(DifferenceOutput, latency, minBuses, maxChannels);

        // 7. The dry path: its lines keep their content when the length stays.
        BypassPath.SetUp(latency / OversamplingFactor + GetOversamplingLatency(), minBuses, maxChannels, Bypass.load(),
                         InForce.InputChannels, InForce.OutputChannels, GetInputBusCount(), GetOutputBusCount());

        // 8. The output stage: automatic gain aligned with the latency the host is told, limiter.
        OutputStage.SetUp(AutomaticGainEnabled, AutomaticGainWindow, LimiterEnabled, maxChannels,
                          BypassPath.GetLatency(), HostSampleRate);

        // Sized for MaxBlockLength host frames, so blocks up to that length find the buffers
        // already large enough.
        ReserveBlockBuffers();

        // 10. MIDI state.
        Reset();

        // 11. The editor's follow-up on the main thread.
        if (EditorCreated.load())
            InitProcessingGUIEvent.PostIfIdle(&YEventProcessor::GetGlobal(), YOnNotifyParams());
        // Set only here, so a YException from any step above leaves the latency unreported.
        done = true;
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::InitProcessing"));
    }
    // Runs after the set-up guard of the try block has been left.
    if (done)
        UpdateLatency();
}

// ---- The settings the set-up takes over ----

void YAudioPlugin::SetRequestedChannelMode(int mode)
{
    // The requested values are taken over by the next InitProcessing; changing them here leaves
    // the running set-up as it is.
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    RequestedChannelMode = mode;
}

bool YAudioPlugin::IsSurroundChannelRequested(int channel) const
{
    if (channel < 0 || channel >= 8)
        throw YException("A surround channel is numbered from 0 to 7.");
    return RequestedSurroundChannels[channel];
}

void YAudioPlugin::SetSurroundChannelRequested(int channel, bool on)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    if (channel < 0 || channel >= 8)
        throw YException("A surround channel is numbered from 0 to 7.");
    RequestedSurroundChannels[channel] = on;
}

// Stored as given; InitProcessing raises a factor below 1 to 1.
void YAudioPlugin::SetOversamplingFactor(int factor)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    OversamplingFactor = factor;
}

void YAudioPlugin::SetOversamplingQuality(bool linearPhase)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    OversamplingQuality = linearPhase;
}

void YAudioPlugin::SetAutomaticGainEnabled(bool enabled)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    AutomaticGainEnabled = enabled;
}

void YAudioPlugin::SetAutomaticGainWindow(double seconds)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    // Written as a negated range so that a value that is not a number fails as well.
    if (!(seconds >= YAutoGainAnalyser::MinWindowLength && seconds <= YAutoGainAnalyser::MaxWindowLength))
        throw YException("The automatic gain's window lasts 0.01 to 10 seconds.");
    AutomaticGainWindow = seconds;
}

void YAudioPlugin::SetLimiterEnabled(bool enabled)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    LimiterEnabled = enabled;
}

void YAudioPlugin::SetDifferenceOutputEnabled(bool enabled)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Setup));
    DifferenceOutput = enabled;
}

void YAudioPlugin::ReserveBlockBuffers()
{
    const int n = MaxBlockLength;
    // Buffers used inside the sub-blocks run at the processing rate, e.g. 1024 frames at factor 4
    // need 4096.
    const int processed = n * std::max(1, Oversampling.GetActiveFactor());
    const int slots = std::max(InForce.InputChannels, InForce.OutputChannels);
    const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
    const int maxBuses = std::max(inBuses, outBuses);

    // These stand in for input and output channels the host leaves out.
    GrowBuffer(SilentInputBuffer, n);
    GrowBuffer(DiscardOutputBuffer, n);
    for (int b = 0; b < maxBuses; ++b)
        for (int c = 0; c < slots; ++c)
        {
            const int i = b * SlotsPerBus + c;
            GrowBuffer(ScratchBuffers[i], n);
            GrowBuffer(GuardedInputs[i], n);
            GrowBuffer(AccumulateBuffers[i], n);
        }
    Oversampling.Reserve(n, maxBuses, slots);
    // The channel modes and the difference lines work inside ProcessSubBlocks, so they get the
    // oversampled length; the oversampler and the dry path get host-rate lengths.
    ChannelModes.Reserve(processed, maxBuses, slots);
    OutputStage.Reserve(n);
    Difference.Reserve(processed, maxBuses, slots);

    BypassPath.Reserve(n, maxBuses, slots);
}

void YAudioPlugin::SetUpOversampling(bool full)
{
    if (!full)
        return;
    // The oversampler is redesigned only while the processing lock is held, so no block runs
    // through it meanwhile.
    ProcessingGuard processing(*this);
    Oversampling.Design(OversamplingFactor, OversamplingQuality, HostSampleRate,
                        std::max(GetInputBusCount(), GetOutputBusCount()),
                        std::max(InForce.InputChannels, InForce.OutputChannels));
}

int YAudioPlugin::GetOversamplingLatency()
{
    if (OversamplingFactor < 2)
        return 0;
    return Oversampling.GetLatency();
}

int YAudioPlugin::GetLatency()
{
    // In host-rate samples: processing latency 101 at factor 2 plus an oversampler latency of 10
    // gives 50 + 10 = 60, since the division truncates.
    return std::max(0, GetProcessingLatency()) / std::max(1, OversamplingFactor) + GetOversamplingLatency();
}

int YAudioPlugin::GetTailLength()
{
    const int tail = GetProcessingTail();
    // A negative tail from the core passes on as -1.
    if (tail < 0)
        return -1;
    const int factor = std::max(1, OversamplingFactor);
    // E.g. a tail of 300 at factor 4 gives 75, plus the oversampler's own tail.
    int result = tail / factor;
    if (factor >= 2)
        result += Oversampling.GetTail();
    return result;
}

void YAudioPlugin::UpdateLatency()
{
    const int latency = GetLatency();
    if (latency == ReportedLatency)
        return;
    // Stored even without a host adapter, so a later call with the same latency reports nothing.
    ReportedLatency = latency;
    if (HostAdapter)
        HostAdapter->ReportLatency();
}

void YAudioPlugin::Reinitialize()
{
    SetupGuard setup(*this);
    InitProcessing();
    // InterpolationPrepare reads this flag and clears it in the same step, passing it to the
    // smoothing once.
    Reinitialized.store(true);
}

void YAudioPlugin::ResetDelayLine(YArrayQueue<float>& line, int length)
{
    line.Clear();
    // The line holds exactly length zeros afterwards; a negative length leaves it empty.
    line.PushRepeated(0.0f, std::max(0, length));
}

YAudioPlugin::Exchange::Exchange(YAudioPlugin& plugin) : Plugin(plugin)
{
    // The count is raised only while the locks are tried or held, never while another thread
    // holds them, so that a block waits only for the exchange itself.
    assert(Plugin.Locks.KeepsOrder(YAudioPluginLocks::All));
    // Each failed try lowers the count again through Leave, which also raises ExchangeEnds. A
    // block whose try in TryProcessingLocks failed during this attempt therefore tries again
    // rather than passing dry. After 64 tries that only yield, the loop sleeps 200 microseconds
    // per try.
    for (int attempt = 0;; ++attempt)
    {
        Plugin.Exchanges.fetch_add(1);
        if (Plugin.Locks.Acquire(YAudioPluginLocks::All, 0))
            return;
        Leave();
        // A block ends soon; another set-up may take longer.
        if (attempt < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

YAudioPlugin::Exchange::~Exchange()
{
    // The locks are free before the count can fall, so a block that sees no exchange finds the
    // locks released.
    Plugin.Locks.Release(YAudioPluginLocks::All);
    if (Waited)
        Leave();
}

void YAudioPlugin::Exchange::AsSetUp()
{
    // Lowers the count at most once; after this, the destructor only releases the locks.
    if (!Waited)
        return;
    Waited = false;
    Leave();
}

void YAudioPlugin::Exchange::Leave()
{
    // Raised before the count falls: a block that sees the count at zero sees this too.
    Plugin.ExchangeEnds.fetch_add(1);
    Plugin.Exchanges.fetch_sub(1);
}
