// The last stage of the block road: the cut of a block into sub-blocks at queued events and
// sub-block limits, the in-block event queue, the song position per piece and the smoothing of
// continuous parameters across a block.
#include "plugin/base/YAudioPlugin.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/base/road/YAudioPluginTransport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int frames)
{
    if (frames <= 0)
        return;
    const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
    PrepareForProcessingOnce(inputs, outputs, frames);
    if (inBuses == 0)
        inputs = nullptr;

    // The difference output subtracts the inputs as they arrive, before any rearrangement.
    const int differenceBuses = Difference.GetBusCount(inputs != nullptr, inBuses, outBuses);
    Difference.PushInputs(inputs, frames, differenceBuses, OutputChannels);
    try
    {
        float** in = inputs;
        float** out = outputs;
        const bool restore = ChannelModes.Prepare(*this, InputsShared, in, out, frames, inBuses, outBuses);

        // Piece length: the core's limit, shorter while parameters are smoothed.
        int piece = MaxSubBlockLength;
        bool smoothing = false;
        if (InterpolationBlockLength < frames)
        {
            smoothing = InterpolationPrepare(frames) != 0;
            if (smoothing)
                piece = std::min(MaxSubBlockLength, InterpolationBlockLength);
        }
        if (piece <= 0)
            piece = 256;
        const bool events = SampleAccurateEvents.load() && !OfflineProcessing;
        if (!events && !OfflineProcessing)
            ApplyQueuedEventsNow();

        if (piece >= frames && (!events || EventQueue.IsEmpty()))
            Process(in, out, frames);
        else
            ProcessPieces(in, out, frames, piece, events, smoothing);

        if (smoothing)
            InterpolationFinish();
        if (restore)
            ChannelModes.Finish(*this, in, out, frames, inBuses, outBuses);
        FinishBlock(in, out, frames);
    }
    catch (...)
    {
        // The difference lines drop this block's input again, so that they stay aligned.
        Difference.DropBlock(differenceBuses, OutputChannels);
        throw;
    }
    Difference.Subtract(outputs, frames, differenceBuses, OutputChannels);
}

void YAudioPlugin::ProcessPieces(float** inputs, float** outputs, int frames, int piece, bool events, bool smoothing)
{
    if (events)
    {
        EventQueue.ScaleOffsets(EventScale);
        EventQueue.SortByOffset();
    }
    YAudioPluginTransport transport(TimeInfo, UsesHostTime.load(), SampleRate);
    float* workInputs[MaxSlots] = {};
    float* workOutputs[MaxSlots];
    if (inputs)
        std::memcpy(workInputs, inputs, sizeof(workInputs));
    std::memcpy(workOutputs, outputs, sizeof(workOutputs));

    int remaining = frames;
    while (remaining > 0)
    {
        transport.BeginPiece();
        int length = std::min(remaining, piece);
        if (events)
        {
            // Records due now apply in queue order; the first later one ends the piece.
            int applied = 0;
            for (; applied < EventQueue.GetCount(); ++applied)
            {
                const YInBlockEvent record = EventQueue[applied];
                if (record.Offset > 0)
                {
                    length = std::min(length, int(record.Offset));
                    break;
                }
                ApplyEvent(record);
            }
            EventQueue.RemoveFront(applied);
            EventQueue.ShiftOffsets(length);
        }
        Process(inputs ? workInputs : nullptr, workOutputs, length);
        remaining -= length;
        if (remaining <= 0)
            break;
        if (smoothing)
            InterpolationProcess(length);
        for (int i = 0; i < MaxSlots; ++i)
        {
            if (workInputs[i])
                workInputs[i] += length;
            if (workOutputs[i])
                workOutputs[i] += length;
        }
        transport.Advance(length);
    }
    if (events)
        EventQueue.UnscaleOffsets(EventScale);
}

// ---- In-block events ----

void YAudioPlugin::ScheduleMIDIEvent(int offset, const YMIDIMessage& message)
{
    if (offset > 0 && SampleAccurateEvents.load())
    {
        QueueEvent(YInBlockEvent::MakeMIDI(offset, message));
        return;
    }
    try
    {
        ProcessMIDIEvent(std::max(0, offset), message.data());
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("ScheduleMIDIEvent"));
    }
}

void YAudioPlugin::ScheduleParameterChange(int offset, uint32_t index, double value)
{
    if (offset > 0 && SampleAccurateEvents.load())
    {
        QueueEvent(YInBlockEvent::MakeParameter(offset, index, value));
        return;
    }
    SetParameterIfChanged(int(index), false, value);
}

void YAudioPlugin::ScheduleHostParameterChange(int offset, uint32_t index, double value)
{
    if (!TryProcessingLocks())
    {
        KeepEvent(YInBlockEvent::MakeParameter(std::max(0, offset), index, value));
        return;
    }
    ScheduleParameterChange(offset, index, value);
    ReleaseProcessingLocks();
}

void YAudioPlugin::ScheduleHostMIDIEvent(int offset, const YMIDIMessage& message)
{
    if (!TryProcessingLocks())
    {
        KeepEvent(YInBlockEvent::MakeMIDI(std::max(0, offset), message));
        return;
    }
    ScheduleMIDIEvent(offset, message);
    ReleaseProcessingLocks();
}

void YAudioPlugin::KeepEvent(const YInBlockEvent& record)
{
    // Offsets of kept records run on into the next blocks, so they apply at the start of the first
    // processed one, in their order.
    if (!EventQueue.IsFull() ||
        (record.Kind == YInBlockEvent::ParameterChange && EventQueue.RemoveParameter(record.ParameterIndex)))
        EventQueue.Append(record);
}

void YAudioPlugin::QueueEvent(const YInBlockEvent& record)
{
    // A full queue is worked off at once instead of being emptied: every record still applies, so
    // no note-off and no parameter change is lost (none of this allocates).
    if (EventQueue.IsFull())
        ApplyQueuedEventsNow();
    EventQueue.Append(record);
}

void YAudioPlugin::ApplyQueuedEventsNow()
{
    if (EventQueue.IsEmpty())
        return;
    EventQueue.SortByOffset();
    for (int i = 0; i < EventQueue.GetCount(); ++i)
        ApplyEvent(EventQueue[i]);
    EventQueue.Clear();
}

void YAudioPlugin::ApplyEvent(const YInBlockEvent& record)
{
    try
    {
        if (record.Kind == YInBlockEvent::MIDIEvent)
            ProcessMIDIEvent(0, record.MIDI);
        else
            SetParameterIfChanged(int(record.ParameterIndex), false, record.Value);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("ScheduleMIDIEvent"));
    }
}

void YAudioPlugin::GetTimeInfo(YHostTimeInfo* record) const
{
    if (record)
        YAudioPluginTransport::Report(TimeInfo, *record);
}

// ---- Parameter smoothing ----

namespace
{
// Runs one smoothing step; failures end the step (a foreign exception is reported).
template <class F>
int SmoothingStep(const char* name, F step)
{
    try
    {
        return step();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText(name));
    }
    return 0;
}
}

YParameterSmoothing::Parameters* YAudioPlugin::GetSmoothedAdapter(int index) const
{
    return index >= 0 && index < AutomationAdapters.GetCount() ? AutomationAdapters[index] : nullptr;
}

int YAudioPlugin::InterpolationPrepare(int frames)
{
    return SmoothingStep("YAudioPlugin::InterpolationPrepare",
                         [&]
                         {
                             if (!Smoothing.Prepare(frames, Reinitialized.exchange(false)))
                                 return 0;
                             OnParametersInterpolated();
                             return 1;
                         });
}

void YAudioPlugin::InterpolationProcess(int frames)
{
    SmoothingStep("YAudioPlugin::InterpolationProcess",
                  [&]
                  {
                      Smoothing.Advance(frames);
                      OnParametersInterpolated();
                      return 0;
                  });
}

void YAudioPlugin::InterpolationFinish()
{
    SmoothingStep("YAudioPlugin::InterpolationFinish",
                  [&]
                  {
                      Smoothing.Finish();
                      OnParametersInterpolated();
                      return 0;
                  });
}
