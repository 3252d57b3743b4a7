// The last stage of the block road: the cut of a block into sub-blocks at queued events and
// sub-block limits, the in-block event queue, the song position per piece and the smoothing of
// continuous parameters across a block.
#include "plugin/base/YAudioPlugin.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/base/road/YAudioPluginTransport.h"
#include "plugin/base/road/YChannelArrays.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

// Read by ProcessSubBlocks at each block: maxLength caps a piece, and interpolationLength shortens
// pieces while parameters are smoothed.
void YAudioPlugin::SetSubBlockLimits(int maxLength, int interpolationLength)
{
    assert(Locks.IsHeld(YAudioPluginLocks::Processing));
    MaxSubBlockLength = maxLength;
    InterpolationBlockLength = interpolationLength;
}

// Runs the core on a block at the processing rate, frames * factor when oversampled. The block
// first goes to the difference lines and the channel modes. It then runs whole or in pieces, and
// the modes put their arrays back. FinishBlock sees the arrays the core wrote. The difference is
// subtracted only when no exception left the road.
void YAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int frames)
{
    if (frames <= 0)
        return;
    const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
    // Without input buses the core sees no inputs, even when the host passed arrays.
    if (inBuses == 0)
        inputs = nullptr;
    // A view sees the arrays' entries as they are when it is read, so one view serves while the
    // channel modes keep the arrays.
    const YAudioBlockView given = YChannelArrays::MakeView(inputs, outputs, inBuses, outBuses, frames);
    PrepareForProcessingOnce(given);

    // The difference output subtracts the inputs as they arrive, before any rearrangement.
    const int differenceBuses = Difference.GetBusCount(inputs != nullptr, inBuses, outBuses);
    // Pushed before the try, so that the catch can drop exactly this block again.
    Difference.PushInputs(inputs, frames, differenceBuses, InForce.OutputChannels);
    try
    {
        float** in = inputs;
        float** out = outputs;
        // The modes may repoint in and out to their own arrays; restore tells whether Finish must
        // undo that.
        const bool restore = ChannelModes.Prepare(*this, InputsShared, in, out, frames, inBuses, outBuses);

        // Piece length: the core's limit, shorter while parameters are smoothed.
        int piece = MaxSubBlockLength;
        bool smoothing = false;
        // E.g. a 512-frame block with an interpolation length of 64 and a limit of 1024 runs in
        // pieces of 64 while smoothing is prepared.
        if (InterpolationBlockLength < frames)
        {
            smoothing = InterpolationPrepare(frames) != 0;
            if (smoothing)
                piece = std::min(MaxSubBlockLength, InterpolationBlockLength);
        }
        // A limit of 0 or below falls back to pieces of 256 frames.
        if (piece <= 0)
            piece = 256;
        // Offline, events are not split on, and this function does not apply them either.
        const bool events = SampleAccurateEvents.load() && !OfflineProcessing;
        if (!events && !OfflineProcessing)
            Events.ApplyAllNow();

        // The channels as the modes arranged them, seen as buses.
        const bool arranged = in != inputs || out != outputs;
        const YAudioBlockView arrangedView =
            arranged ? YChannelArrays::MakeView(in, out, inBuses, outBuses, frames) : YAudioBlockView(0);
        const YAudioBlockView& block = arranged ? arrangedView : given;
        // One Process call suffices when the block fits a piece and no queued event has to cut it.
        if (piece >= frames && (!events || Events.IsEmpty()))
            Process(block);
        else
        {
            BeginPieces(block, !smoothing && (!events || Events.IsEmpty()));
            ProcessPieces(block, piece, events, smoothing);
            EndPieces(block);
        }

        if (smoothing)
            InterpolationFinish();
        if (restore)
            ChannelModes.Finish(*this, in, out, frames, inBuses, outBuses);
        if (in == inputs && out == outputs)
            FinishBlock(given);
        else
            FinishBlock(YChannelArrays::MakeView(in, out, inBuses, outBuses, frames));
    }
    catch (...)
    {
        // The difference lines drop this block's input again, so that they stay aligned.
        Difference.DropBlock(differenceBuses, InForce.OutputChannels);
        // RunGuardedBlock catches a YException and passes the block dry; the subtraction below is
        // skipped.
        throw;
    }
    // Uses the caller's output arrays, after the modes have restored them.
    Difference.Subtract(outputs, frames, differenceBuses, InForce.OutputChannels);
}

// Cuts the block into pieces of at most piece frames. ApplyDue may shorten a piece, returning the
// length it allows. Smoothing and transport advance only between pieces, e.g. 300 frames at 128
// run as 128, 128 and 44, with two advances.
void YAudioPlugin::ProcessPieces(const YAudioBlockView& block, int piece, bool events, bool smoothing)
{
    // EventScale is the oversampling factor while RunBlock's oversampled path runs, so event
    // offsets match processing frames.
    if (events)
        Events.BeginPieces(EventScale);
    YAudioPluginTransport transport(TimeInfo, FollowsHostTime.load(), SampleRate);
    const int frames = block.GetFrameCount();
    // One copy of the channels serves every piece.
    YAudioBlockView pieceView = block;
    int remaining = frames;
    while (remaining > 0)
    {
        transport.BeginPiece();
        int length = std::min(remaining, piece);
        if (events && !Events.IsEmpty())
            length = Events.ApplyDue(length);
        pieceView.SelectFrames(block, frames - remaining, length);
        Process(pieceView);
        remaining -= length;
        // The last piece does not advance; InterpolationFinish completes the smoothing afterwards.
        if (remaining <= 0)
            break;
        if (smoothing)
            InterpolationProcess(length);
        transport.Advance(length);
    }
    if (events)
        Events.EndPieces(EventScale);
}

// ---- In-block events ----

void YAudioPlugin::ScheduleMIDIEvent(int offset, const YMIDIMessage& message)
{
    // Only a later offset is queued; offset 0, or events that are not sample-accurate, apply now,
    // after the waiting ones so the order is kept.
    if (offset > 0 && SampleAccurateEvents.load())
    {
        Events.Queue(YInBlockEvent::MakeMIDI(offset, message));
        return;
    }
    ApplyWaitingEvents();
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
        YInBlockEvent record = YInBlockEvent::MakeParameter(offset, index, value);
        // Stamped with the load count, so that DropParametersBefore discards it once LoadState has
        // loaded a state after it.
        record.StateLoads = StateLoads.load();
        Events.Queue(record);
        return;
    }
    ApplyWaitingEvents();
    SetParameterIfChanged(int(index), false, value);
}

void YAudioPlugin::DropValuesBeforeState()
{
    // Only while events wait, so a block without waiting events skips the queue.
    if (EventsWaiting.load(std::memory_order_relaxed))
        Events.DropParametersBefore(StateLoads.load());
}

void YAudioPlugin::ApplyWaitingEvents()
{
    if (!EventsWaiting.load(std::memory_order_relaxed))
        return;
    DropValuesBeforeState();
    Events.ApplyWaiting();
    if (Events.IsEmpty())
        EventsWaiting.store(false);
}

void YAudioPlugin::ScheduleHostParameterChange(int offset, uint32_t index, double value)
{
    // When the locks cannot be had, the event is kept with its offset raised to at least 0 and
    // marked as waiting. The later calls that look at EventsWaiting then handle it.
    if (!TryProcessingLocks())
    {
        YInBlockEvent record = YInBlockEvent::MakeParameter(std::max(0, offset), index, value);
        record.StateLoads = StateLoads.load();
        Events.Keep(record);
        EventsWaiting.store(true);
        return;
    }
    ScheduleParameterChange(offset, index, value);
    // Reached only after TryProcessingLocks succeeded, so both locks are held here.
    ReleaseProcessingLocks();
}

void YAudioPlugin::ScheduleHostMIDIEvent(int offset, const YMIDIMessage& message)
{
    if (!TryProcessingLocks())
    {
        Events.Keep(YInBlockEvent::MakeMIDI(std::max(0, offset), message));
        EventsWaiting.store(true);
        return;
    }
    ScheduleMIDIEvent(offset, message);
    ReleaseProcessingLocks();
}

void YAudioPlugin::ApplyEvent(const YInBlockEvent& record)
{
    try
    {
        // Offset 0, since the event applies at the start of the piece that ApplyDue begins.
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
    // A null record is left without a report.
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
        // A failed step returns 0, so a failed InterpolationPrepare leaves the block unsmoothed.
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
    return AutomationAdapters.At(index);
}

int YAudioPlugin::InterpolationPrepare(int frames)
{
    return SmoothingStep("YAudioPlugin::InterpolationPrepare",
                         [&]
                         {
                             // Returns 1 only when the smoothing has something to do, and only
                             // then notifies the core.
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
                      // Advances by the length of the piece just processed.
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
