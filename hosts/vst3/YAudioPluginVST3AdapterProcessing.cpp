// The audio road of the VST 3 adapter (process) and the plug-in's call-backs to the host.
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "dsp/midi/YBarGrid.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YForcedUnwind.h"
#include "foundation/threads/YMainThread.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{

// Runs one stretch of a host call; false when it ended in an exception (a foreign one is
// reported).
template <class F>
YK_CATCHES_FORCED_UNWIND bool Stretch(const char* name, F operation)
{
    try
    {
        operation();
        return true;
    }
    catch (const YException&)
    {
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText(name));
    }
    return false;
}

uint8_t SevenBits(double value, double scale)
{
    const double scaled = std::floor(std::clamp(value, 0.0, 1.0) * scale + 0.5);
    return static_cast<uint8_t>(static_cast<int>(scaled) & 0x7F);
}

uint8_t VelocityByte(float velocity)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(velocity * 127.0f), 0, 127));
}

// Below the resolution of 24-bit audio: an output channel that stays under it is silence.
constexpr float SilenceLevel = 1.0f / 16777216.0f;

// The silence flags of a bus: bit c is set when channel c is silent, and its residue (the decay
// of filters) is cleared to zeros so that the flag tells the truth.
vst3::uint64 SilentChannels(const vst3::AudioBusBuffers& bus, int frames)
{
    vst3::uint64 flags = 0;
    const int channels = std::min(static_cast<int>(bus.numChannels), 64);
    for (int c = 0; bus.channelBuffers32 != nullptr && c < channels; ++c)
    {
        float* samples = bus.channelBuffers32[c];
        if (samples == nullptr ||
            !std::all_of(samples, samples + frames, [](float x) { return std::fabs(x) <= SilenceLevel; }))
            continue;
        std::fill(samples, samples + frames, 0.0f);
        flags |= vst3::uint64{1} << c;
    }
    return flags;
}

// The adapter whose process runs on this thread, null outside process.
thread_local const YAudioPluginVST3Adapter* RunningBlock = nullptr;

} // namespace

bool YAudioPluginVST3Adapter::IsInBlock() const
{
    return RunningBlock == this;
}

vst3::tresult YAudioPluginVST3Adapter::process(vst3::ProcessData& data)
{
    if (data.numSamples <= 0)
    {
        // A call without samples only hands over parameter changes (a host's flush).
        if (data.numSamples == 0 && data.inputParameterChanges != nullptr)
            Stretch("YAudioPluginVST3Adapter::process", [&] { ApplyParameterChanges(*data.inputParameterChanges, 0); });
        return vst3::kResultOk;
    }
    const YAudioPluginVST3Adapter* outer = std::exchange(RunningBlock, this);
    ProcessSteps(data);
    RunningBlock = outer;
    // Events for a host that takes none are dropped, so the queue never outlives the block.
    if (data.outputEvents == nullptr)
        HandOverOutgoingEvents(nullptr);
    return vst3::kResultOk;
}

void YAudioPluginVST3Adapter::ProcessSteps(vst3::ProcessData& data)
{
    constexpr const char* name = "YAudioPluginVST3Adapter::process";
    if (!Stretch(name,
                 [&]
                 {
                     SchedulePendingValues();
                     if (data.inputParameterChanges != nullptr)
                         ApplyParameterChanges(*data.inputParameterChanges, data.numSamples);
                 }))
        return;
    if (data.processContext != nullptr)
        FillTimeInfo(*data.processContext, data.numSamples);
    if (!Stretch(name,
                 [&]
                 {
                     if (data.inputEvents != nullptr)
                         ScheduleEvents(*data.inputEvents, data.numSamples);
                 }))
        return;
    Stretch(name,
            [&]
            {
                if (data.symbolicSampleSize == vst3::kSample32 && (data.numInputs > 0 || data.numOutputs > 0))
                    ProcessAudioBuses(data);
                if (data.outputEvents != nullptr)
                    HandOverOutgoingEvents(data.outputEvents);
                ReportBlockChanges(data.outputParameterChanges, data.numSamples);
            });
}

void YAudioPluginVST3Adapter::ApplyParameterChanges(vst3::IParameterChanges& changes, int frames)
{
    const vst3::int32 count = changes.getParameterCount();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::IParamValueQueue* queue = changes.getParameterData(i);
        if (queue == nullptr)
            continue;
        // Every point reaches the plug-in at its offset, through the in-block events; a point that
        // finds their queue full applies at once with what is queued.
        const vst3::ParamID id = queue->getParameterId();
        const vst3::int32 points = queue->getPointCount();
        for (vst3::int32 p = 0; p < points; ++p)
        {
            vst3::int32 offset = 0;
            vst3::ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == vst3::kResultOk)
                ApplyParameterChange(id, std::clamp(offset, 0, std::max(frames - 1, 0)), value);
        }
    }
}

void YAudioPluginVST3Adapter::ApplyParameterChange(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value)
{
    // The plug-in only tries its locks: a change that arrives while it is busy (state loading,
    // processing set-up) applies at the start of its next processed block.
    Stretch(
        "YAudioPluginVST3Adapter::ApplyParameterChange",
        [&]
        {
            value = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
            if (id == BypassParameterID)
            {
                Face->SetBypass(value > 0.5);
            }
            else if (id >= FirstControllerParameterID &&
                     id < FirstControllerParameterID + static_cast<vst3::ParamID>(vst3::kCountCtrlNumber))
            {
                const vst3::ParamID controller = id - FirstControllerParameterID;
                YMIDIMessage message{0xB0, static_cast<uint8_t>(controller), SevenBits(value, 127.0), 1};
                if (controller == vst3::kAfterTouch)
                {
                    message = {0xD0, SevenBits(value, 127.0), 0, 1};
                }
                else if (controller == vst3::kPitchBend)
                {
                    const int bend = static_cast<int>(std::floor(value * 16383.0 + 0.5));
                    message = {0xE0, static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>((bend >> 7) & 0x7F), 1};
                }
                Face->ScheduleHostMIDIEvent(offset, message);
            }
            else if (IsPluginParameter(id) && !Face->IsAutomationSuppressed())
            {
                Face->ScheduleHostParameterChange(offset, id, value);
                if (id < static_cast<vst3::ParamID>(PendingValueCount))
                {
                    // Not the echo of what the plug-in told the host: the host's own value.
                    if (std::fabs(KnownValues[id].load() - value) > 1e-9)
                        HostBlockValues[id].store(value);
                    HostChangedInBlock[id] = true;
                    MarkChanged(static_cast<int>(id));
                }
            }
            // The plug-in now follows the host's newest value.
            ForgetPendingValue(id);
        });
}

void YAudioPluginVST3Adapter::ApplyPendingValues()
{
    // The plug-in does not report these values back: they came from the host.
    YAudioPluginFace::SuppressedAutomation suppress(*Face);
    for (int i = 0; i < PendingValueCount; ++i)
    {
        const double value = PendingValues[i].exchange(NoPendingValue);
        if (std::isnan(value))
            continue;
        Face->SetParameter(i, value);
        KnownValues[i].store(Face->GetParameter(i));
    }
    const double bypass = PendingBypass.exchange(NoPendingValue);
    if (!std::isnan(bypass))
        Face->SetBypass(bypass > 0.5);
}

void YAudioPluginVST3Adapter::TakeHostValue(vst3::ParamID id, double value)
{
    std::atomic<double>* pending = FindPendingValue(id);
    if (pending == nullptr)
        return;
    // A value kept before is older than this one.
    pending->store(NoPendingValue);
    // The plug-in does not report the host's own value back.
    YAudioPluginFace::SuppressedAutomation suppress(*Face);
    if (id == BypassParameterID)
    {
        Face->SetBypass(value > 0.5);
        return;
    }
    // A value that a state may leave out (a modulator's without a target) reaches the plug-in
    // with the host's block or the state only, as a loaded state could not replace it.
    if (!Face->IsParameterInEveryState(static_cast<int>(id)))
    {
        pending->store(value);
        return;
    }
    if (Face->TrySetParameter(static_cast<int>(id), value))
    {
        KnownValues[id].store(Face->GetParameter(static_cast<int>(id)));
        return;
    }
    KnownValues[id].store(value);
    pending->store(value);
    AnyPendingValue.store(true);
}

void YAudioPluginVST3Adapter::SchedulePendingValues()
{
    if (!AnyPendingValue.exchange(false))
        return;
    for (int i = 0; i < PendingValueCount; ++i)
    {
        if (std::isnan(PendingValues[i].load(std::memory_order_relaxed)) || !Face->IsParameterInEveryState(i))
            continue;
        const double value = PendingValues[i].exchange(NoPendingValue);
        if (std::isnan(value))
            continue;
        Face->ScheduleHostParameterChange(0, i, value);
        HostChangedInBlock[i] = true;
        MarkChanged(i);
    }
}

void YAudioPluginVST3Adapter::FillTimeInfo(const vst3::ProcessContext& context, int frames)
{
    Face->ReadTransport([&](YHostTimeInfo& time) { ReadHostTransport(context, frames, time); });
}

void YAudioPluginVST3Adapter::ReadHostTransport(const vst3::ProcessContext& context, int frames, YHostTimeInfo& time)
{
    const auto has = [&](vst3::uint32 flag) { return (context.state & flag) != 0; };
    time.PositionJumped = false;
    const bool previous = time.Playing;
    time.SamplePosition = static_cast<double>(context.projectTimeSamples);
    time.Tempo = has(vst3::ProcessContext::kTempoValid) && context.tempo > 0.0 ? context.tempo : 120.0;
    if (has(vst3::ProcessContext::kProjectTimeMusicValid))
    {
        time.PositionPPQ = context.projectTimeMusic;
    }
    else
    {
        time.PositionPPQ = RunningPosition;
        if (Face->GetSampleRate() > 0.0)
            RunningPosition += frames * time.Tempo / (Face->GetSampleRate() * 60.0);
    }
    const bool signature =
        has(vst3::ProcessContext::kTimeSigValid) && context.timeSigNumerator > 0 && context.timeSigDenominator > 0;
    time.Numerator = signature ? context.timeSigNumerator : 4;
    time.Denominator = signature ? context.timeSigDenominator : 4;
    if (has(vst3::ProcessContext::kBarPositionValid))
        time.BarStartPPQ = YBarGrid::RoundBarStart(context.barPositionMusic, time.Denominator);
    else
        time.BarStartPPQ = YBarGrid::ComputeBarStart(time.PositionPPQ, time.Numerator, time.Denominator);
    if (has(vst3::ProcessContext::kCycleActive) && context.cycleStartMusic < context.cycleEndMusic - 1e-20)
    {
        time.LoopStart = context.cycleStartMusic;
        time.LoopEnd = context.cycleEndMusic;
    }
    else
    {
        time.LoopStart = -1.0;
        time.LoopEnd = -1.0;
    }
    if (has(vst3::ProcessContext::kPlaying))
    {
        time.Playing = true;
        time.PositionJumped = std::fabs(LastPosition - time.PositionPPQ) > 2.0;
    }
    else
    {
        time.Playing = false;
    }
    LastPosition = time.PositionPPQ;
    time.TransportChanged = time.Playing != previous;
}

void YAudioPluginVST3Adapter::ScheduleEvents(vst3::IEventList& events, int frames)
{
    const vst3::int32 count = events.getEventCount();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::Event event{};
        if (events.getEvent(i, event) != vst3::kResultOk)
            continue;
        const int offset = std::clamp(event.sampleOffset, 0, frames - 1);
        YMIDIMessage message{0, 0, 0, 1};
        switch (event.type)
        {
            case vst3::Event::kDataEvent:
                if (event.data.bytes == nullptr || event.data.size == 0)
                    continue;
                std::memcpy(message.data(), event.data.bytes, std::min<size_t>(event.data.size, 3));
                break;
            case vst3::Event::kNoteOffEvent:
                message = {static_cast<uint8_t>(0x80 | (event.noteOff.channel & 0x0F)),
                           static_cast<uint8_t>(event.noteOff.pitch & 0x7F), VelocityByte(event.noteOff.velocity), 1};
                break;
            case vst3::Event::kNoteOnEvent:
            {
                const uint8_t status = event.noteOn.velocity != 0.0f ? 0x90 : 0x80;
                message = {static_cast<uint8_t>(status | (event.noteOn.channel & 0x0F)),
                           static_cast<uint8_t>(event.noteOn.pitch & 0x7F), VelocityByte(event.noteOn.velocity), 1};
                break;
            }
            case vst3::Event::kPolyPressureEvent:
                message = {static_cast<uint8_t>(0xA0 | (event.polyPressure.channel & 0x0F)),
                           static_cast<uint8_t>(event.polyPressure.pitch & 0x7F),
                           VelocityByte(event.polyPressure.pressure), 1};
                break;
            default: continue;
        }
        Face->ScheduleMIDIEvent(offset, message);
    }
}

void YAudioPluginVST3Adapter::ProcessAudioBuses(vst3::ProcessData& data)
{
    YAudioBlockView block(data.numSamples);
    const int inputBuses =
        std::min({Face->GetInputBusCount(), static_cast<int>(data.numInputs), YAudioBlockView::MaxBuses});
    // The buffers of a bus the host keeps inactive may be anything: the plug-in does without it.
    const vst3::uint32 active = ActiveInputBuses.load();
    for (int b = 0; data.inputs != nullptr && b < inputBuses; ++b)
        if (data.inputs[b].channelBuffers32 != nullptr && (active & (vst3::uint32{1} << b)) != 0)
            block.SetInputBus(b, data.inputs[b].channelBuffers32, data.inputs[b].numChannels);
    const int outputBuses =
        std::min({Face->GetOutputBusCount(), static_cast<int>(data.numOutputs), YAudioBlockView::MaxBuses});
    for (int b = 0; data.outputs != nullptr && b < outputBuses; ++b)
        if (data.outputs[b].channelBuffers32 != nullptr)
            block.SetOutputBus(b, data.outputs[b].channelBuffers32, data.outputs[b].numChannels);
    Face->ProcessBlock(block, true);
    for (vst3::int32 b = 0; data.outputs != nullptr && b < data.numOutputs; ++b)
        data.outputs[b].silenceFlags = SilentChannels(data.outputs[b], data.numSamples);
}

void YAudioPluginVST3Adapter::HandOverOutgoingEvents(vst3::IEventList* events)
{
    // Tried only: events of a busy list wait for the next block.
    if (MIDIOutLock.Lock(0) != 0)
        return;
    for (vst3::Event& event : OutgoingEvents)
        if (events != nullptr)
            events->addEvent(event);
    OutgoingEvents.clear();
    MIDIOutLock.Unlock();
}

void YAudioPluginVST3Adapter::ReportBlockChanges(vst3::IParameterChanges* changes, int frames)
{
    const int count = PendingValueCount;
    if (count <= 0)
        return;
    // A few parameters in turn, for a change that nothing marked.
    for (int k = std::min(RoundLength, count); k > 0; --k)
    {
        RoundStart = RoundStart < count ? RoundStart : 0;
        MarkChanged(RoundStart++);
    }
    // The marks are taken before the values are read: a mark that comes later stays for the next
    // block.
    const int words = (count + 63) / 64;
    if (AllParametersChanged.exchange(false))
    {
        for (int w = 0; w < words; ++w)
            ChangedParameters[static_cast<size_t>(w)].exchange(0);
        Face->GetParameters(BlockValues.get(), count);
        for (int i = 0; i < count; ++i)
            ReportParameter(i, BlockValues[i], changes, frames);
        return;
    }
    for (int w = 0; w < words; ++w)
    {
        std::atomic<uint64_t>& word = ChangedParameters[static_cast<size_t>(w)];
        if (word.load(std::memory_order_relaxed) == 0)
            continue;
        for (uint64_t bits = word.exchange(0); bits != 0; bits &= bits - 1)
        {
            const int i = w * 64 + std::countr_zero(bits);
            if (i < count)
                ReportParameter(i, Face->GetParameter(i), changes, frames);
        }
    }
}

void YAudioPluginVST3Adapter::ReportParameter(int index, double value, vst3::IParameterChanges* changes, int frames)
{
    // What the host set in the block it knows, as the plug-in took it.
    if (std::exchange(HostChangedInBlock[index], false) || changes == nullptr)
    {
        KnownValues[index].store(value);
        return;
    }
    if (value == KnownValues[index].load())
        return;
    // A full list leaves the change to the next block.
    vst3::int32 queueIndex = 0;
    vst3::IParamValueQueue* queue = changes->addParameterData(static_cast<vst3::ParamID>(index), queueIndex);
    vst3::int32 pointIndex = 0;
    if (queue != nullptr && queue->addPoint(std::max(frames - 1, 0), value, pointIndex) == vst3::kResultOk)
        KnownValues[index].store(value);
    else
        MarkChanged(index);
}

void YAudioPluginVST3Adapter::MarkChanged(int index)
{
    if (index >= 0 && index < ChangeWordCount * 64)
        ChangedParameters[static_cast<size_t>(index / 64)].fetch_or(uint64_t{1} << (index % 64));
}

// ---- Call-backs of the plug-in ----

bool YAudioPluginVST3Adapter::IsGestureOpen(vst3::ParamID id) const
{
    return std::find(OpenGestures.begin(), OpenGestures.end(), id) != OpenGestures.end();
}

void YAudioPluginVST3Adapter::SendEdit(vst3::ParamID id, vst3::ParamValue value)
{
    YAudioPluginFace::SuppressedAutomation suppress(*Face);
    if (IsGestureOpen(id))
    {
        PerformEdit(id, value);
        return;
    }
    BeginEdit(id);
    PerformEdit(id, value);
    EndEdit(id);
}

void YAudioPluginVST3Adapter::BeginAutomationGesture(int index)
{
    Stretch("YAudioPluginVST3Adapter::BeginAutomationGesture",
            [&]
            {
                const auto id = static_cast<vst3::ParamID>(index);
                if (index < 0 || index >= Face->GetParameterCount() || IsGestureOpen(id) ||
                    GetComponentHandler() == nullptr)
                    return;
                OpenGestures.push_back(id);
                YAudioPluginFace::SuppressedAutomation suppress(*Face);
                BeginEdit(id);
            });
}

void YAudioPluginVST3Adapter::EndAutomationGesture(int index)
{
    Stretch("YAudioPluginVST3Adapter::EndAutomationGesture",
            [&]
            {
                const auto id = static_cast<vst3::ParamID>(index);
                const auto found = std::find(OpenGestures.begin(), OpenGestures.end(), id);
                if (index < 0 || found == OpenGestures.end())
                    return;
                OpenGestures.erase(found);
                YAudioPluginFace::SuppressedAutomation suppress(*Face);
                EndEdit(id);
            });
}

void YAudioPluginVST3Adapter::SendAutomation(int index, double value)
{
    Stretch("YAudioPluginVST3Adapter::SendAutomation",
            [&]
            {
                if (index < 0 || index >= Face->GetParameterCount())
                    return;
                const auto id = static_cast<vst3::ParamID>(index);
                // A change made in the plug-in is newer than what the host set before.
                ForgetPendingValue(id);
                // A change made in processing reaches the host with the block that made it.
                if (IsInBlock() || Face->IsReportingProcessingChanges())
                {
                    MarkChanged(index);
                    return;
                }
                // An edit through the plug-in's parameter interface.
                if (index < PendingValueCount)
                    KnownValues[index].store(value);
                if (GetComponentHandler() == nullptr)
                    return;
                if (YVST3Parameter* parameter = GetParameters().GetParameter(id))
                    parameter->SetNormalized(value);
                SendEdit(id, value);
            });
}

void YAudioPluginVST3Adapter::SendAllAutomation()
{
    Stretch("YAudioPluginVST3Adapter::SendAllAutomation",
            [&]
            {
                // The values the host set that the plug-in had not taken are what the host knows:
                // the new ones are told where they differ from those.
                for (int i = 0; i < PendingValueCount; ++i)
                {
                    const double pending = PendingValues[i].exchange(NoPendingValue);
                    if (!std::isnan(pending))
                        KnownValues[i].store(pending);
                }
                PendingBypass.store(NoPendingValue);
                // A block that runs first reports them as its output changes.
                AllParametersChanged.store(true);
                if (IsInBlock() || GetComponentHandler() == nullptr)
                    return;
                if (LoadingHostState)
                {
                    LearnKnownValues();
                    return;
                }
                // Loaded outside the host's edit: the host hears it on its UI thread, at once when
                // this is the one, else with its next call there.
                HostCatchUpDue.store(true);
                CatchUpHost();
            });
}

bool YAudioPluginVST3Adapter::IsHostThread() const
{
    return HostThread.load() == std::this_thread::get_id();
}

void YAudioPluginVST3Adapter::CatchUpHost()
{
    if (!HostCatchUpDue.load() || !IsHostThread() || IsInBlock())
        return;
    Stretch("YAudioPluginVST3Adapter::CatchUpHost",
            [&]
            {
                if (!HostCatchUpDue.exchange(false))
                    return;
                vst3::IComponentHandler* handler = GetComponentHandler();
                const int count = PendingValueCount;
                if (handler == nullptr || count <= 0)
                    return;
                std::vector<double> values(static_cast<size_t>(count));
                Face->GetParameters(values.data(), count);
                YAudioPluginFace::SuppressedAutomation suppress(*Face);
                // The editor's gestures are the main thread's, which this one may not be.
                const bool editingThread = YMainThread::IsCurrent();
                for (int i = 0; i < count; ++i)
                {
                    const double value = values[static_cast<size_t>(i)];
                    if (KnownValues[i].exchange(value) == value)
                        continue;
                    const auto id = static_cast<vst3::ParamID>(i);
                    if (YVST3Parameter* parameter = GetParameters().GetParameter(id))
                        parameter->SetNormalized(value);
                    const bool open = editingThread && IsGestureOpen(id);
                    if (!open)
                        BeginEdit(id);
                    PerformEdit(id, value);
                    if (!open)
                        EndEdit(id);
                }
                handler->restartComponent(vst3::kParamValuesChanged);
            });
}

void YAudioPluginVST3Adapter::RunQueuedChanges()
{
    Face->RunQueuedChanges();
}

void YAudioPluginVST3Adapter::NoteParameterChange(int index)
{
    if (index == AllParameters)
        AllParametersChanged.store(true);
    else
        MarkChanged(index);
}

void YAudioPluginVST3Adapter::SendBypassAutomation()
{
    Stretch("YAudioPluginVST3Adapter::SendBypassAutomation",
            [&]
            {
                ForgetPendingValue(BypassParameterID);
                if (IsInBlock() || GetComponentHandler() == nullptr)
                    return;
                SendEdit(BypassParameterID, Face->IsBypassed() ? 1.0 : 0.0);
            });
}

void YAudioPluginVST3Adapter::ReportLatency()
{
    Stretch("YAudioPluginVST3Adapter::ReportLatency",
            [&]
            {
                if (ActivationInProgress || GetComponentHandler() == nullptr)
                    return;
                GetComponentHandler()->restartComponent(vst3::kLatencyChanged);
            });
}

void YAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message)
{
    const uint8_t status = message[0];
    if (status < 0x80 || status >= 0xF0)
        return;
    const auto channel = static_cast<vst3::int16>(status & 0x0F);
    const auto data1 = static_cast<uint8_t>(message[1] & 0x7F);
    const auto data2 = static_cast<uint8_t>(message[2] & 0x7F);
    vst3::Event event{};
    event.busIndex = 0;
    event.sampleOffset = std::max(sampleOffset, 0);
    switch (status & 0xF0)
    {
        case 0x90:
            if (data2 != 0)
            {
                event.type = vst3::Event::kNoteOnEvent;
                event.noteOn = {channel, data1, 0.0f, data2 * (1.0f / 127.0f), 0, -1};
                break;
            }
            [[fallthrough]];
        case 0x80:
            event.type = vst3::Event::kNoteOffEvent;
            event.noteOff = {channel, data1, data2 * (1.0f / 127.0f), -1, 0.0f};
            break;
        case 0xA0:
            event.type = vst3::Event::kPolyPressureEvent;
            event.polyPressure = {channel, data1, data2 * (1.0f / 127.0f), -1};
            break;
        case 0xB0:
            event.type = vst3::Event::kLegacyMIDICCOutEvent;
            event.midiCCOut = {data1, static_cast<vst3::int8>(channel), static_cast<vst3::int8>(data2), 0};
            break;
        case 0xC0:
            event.type = vst3::Event::kLegacyMIDICCOutEvent;
            event.midiCCOut = {vst3::kCtrlProgramChange, static_cast<vst3::int8>(channel),
                               static_cast<vst3::int8>(data1), 0};
            break;
        case 0xD0:
            event.type = vst3::Event::kLegacyMIDICCOutEvent;
            event.midiCCOut = {vst3::kAfterTouch, static_cast<vst3::int8>(channel), static_cast<vst3::int8>(data1), 0};
            break;
        default: // 0xE0
            event.type = vst3::Event::kLegacyMIDICCOutEvent;
            event.midiCCOut = {vst3::kPitchBend, static_cast<vst3::int8>(channel), static_cast<vst3::int8>(data1),
                               static_cast<vst3::int8>(data2)};
            break;
    }
    // Tried only, as the plug-in generates on the audio thread: an event that meets the list
    // being handed over on another thread is dropped like one beyond the cap.
    if (MIDIOutLock.Lock(0) != 0)
        return;
    if (OutgoingEvents.size() < static_cast<size_t>(MaxOutgoingEvents))
        OutgoingEvents.push_back(event);
    MIDIOutLock.Unlock();
}
