// The plug-in core's part of the block road: sub-block limits, the once-per-block checks, the
// effect per sub-block, the processing set-up and the output gain correction.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/core/YException.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/base/YChannelModes.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YAudioEffectPluginHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// The channels of a bus as the meters read them: SlotsPerBus entries, null where one is missing.
void GatherInputs(const YAudioBlockView& block, int bus, const float** channels)
{
    for (int c = 0; c < YAudioPlugin::SlotsPerBus; ++c)
        channels[c] = block.GetInput(bus, c).data();
}

void GatherOutputs(const YAudioBlockView& block, int bus, const float** channels)
{
    for (int c = 0; c < YAudioPlugin::SlotsPerBus; ++c)
        channels[c] = block.GetOutput(bus, c).data();
}
} // namespace

int YAudioEffectPluginToAudioPluginAdapter::GetEffectInputChannels()
{
    return std::max(YAudioPlugin::GetEffectInputChannels(), MinChannelCount);
}

int YAudioEffectPluginToAudioPluginAdapter::GetEffectOutputChannels()
{
    return std::max(YAudioPlugin::GetEffectOutputChannels(), MinChannelCount);
}

int YAudioEffectPluginToAudioPluginAdapter::GetInputChannels()
{
    return std::max(YAudioPlugin::GetInputChannels(), MinChannelCount);
}

int YAudioEffectPluginToAudioPluginAdapter::GetOutputChannels()
{
    return std::max(YAudioPlugin::GetOutputChannels(), MinChannelCount);
}

int YAudioEffectPluginToAudioPluginAdapter::GetProcessingLatency()
{
    return Effect ? Effect->GetLatency() : 0;
}

int YAudioEffectPluginToAudioPluginAdapter::GetProcessingTail()
{
    return Effect ? Effect->GetTail() : -1;
}

// ---- Set-up ----

void YAudioEffectPluginToAudioPluginAdapter::InitProcessing()
{
    try
    {
        SetupGuard setup(*this);
        InitProcessing_LockedPart();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::InitProcessing"));
    }
    UpdateLatency();
}

void YAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart()
{
    // 1. Channels, processing rate, delay lines and output stage of the base.
    const int seen = std::max(0, GetProcessingLatency());
    YAudioPlugin::InitProcessing();
    Context.MidSideMode.store(YChannelModes::IsMidSideMode(GetProcessingChannels().ChannelMode));

    Context.Offline.store(IsOfflineRendering());
    Context.ProvisionalSetup.store(IsProvisionalSetup());

    // 2. The effect for the processed channels and rate; it updates and applies its values.
    Latency = 0;
    if (Effect && EffectHost)
    {
        double rate = SampleRate;
        YPluginMessage message;
        const ProcessingChannels& channels = GetProcessingChannels();
        message.SetPlain(0, std::max(channels.EffectInputChannels, channels.EffectOutputChannels));
        message.SetPointer(1, &rate);
        EffectHost->CallInterface(YPluginCode::SetupProcessing, &message);
        // The base sized its delay lines for the latency it saw; a latency that depends on the new
        // set-up needs them again.
        const int latency = std::max(0, GetProcessingLatency());
        if (latency != seen)
            YAudioPlugin::InitProcessing();
        Latency = latency;
    }
    Context.MidSideMode.store(YChannelModes::IsMidSideMode(GetProcessingChannels().ChannelMode));

    // 3. The meters for the processed channels; they delay their inputs by the latency themselves.
    const int maxFrames = GetMaxBlockLength() * std::max(1, GetOversamplingFactor());
    const ProcessingChannels& channels = GetProcessingChannels();
    Meters.SetupProcessing(std::max(channels.InputChannels, channels.OutputChannels), SampleRate, maxFrames, Latency);

    // 4. The modulators at the processing rate (the processing lock is held here), and room for
    // the values of a block's sub-blocks at the shortest sub-block length.
    if (Modulators)
        Modulators->InitProcessing(SampleRate, maxFrames);
    SegmentParameterCount = 0;
    SegmentParameters = nullptr;
    if (Effect)
        SegmentParameterCount =
            std::clamp(Effect->GetSegmentParameters(&SegmentParameters), 0, int(MaxSegmentParameters));
    const int segments = maxFrames / std::max(1, int(ModulationBlockSize)) + 1;
    SegmentStarts.SetCount(segments);
    SegmentValues.SetCount(segments * std::max(1, SegmentParameterCount));
    Deferring = false;
    // 4. The multiparameters, the arpeggiator and the note controllers start clean.
    InitMultiParameterProcessing();
    LastSetUp = GetSetUpBasis();
}

YAudioEffectPluginToAudioPluginAdapter::SetUpBasis YAudioEffectPluginToAudioPluginAdapter::GetSetUpBasis()
{
    SetUpBasis basis;
    basis.ChannelMode = GetRequestedChannelMode();
    for (int c = 0; c < 8; ++c)
        basis.SurroundChannels[c] = IsSurroundChannelRequested(c);
    basis.AutomaticGain = IsAutomaticGainEnabled();
    basis.AutomaticGainWindow = GetAutomaticGainWindow();
    basis.Limiter = IsLimiterEnabled();
    basis.DifferenceOutput = IsDifferenceOutputEnabled();
    basis.OversamplingQuality = GetOversamplingQuality();
    basis.OversamplingFactor = GetOversamplingFactor();
    basis.ModulationBlockSize = ModulationBlockSize;
    basis.Latency = std::max(0, GetProcessingLatency());
    basis.HostSampleRate = GetHostSampleRate();
    return basis;
}

// ---- The block road ----

void YAudioEffectPluginToAudioPluginAdapter::PrepareSubBlockLimits(const YAudioBlockView&, bool)
{
    // Modulators and multiparameter transitions shorten the sub-blocks while they run.
    ModulationActive = Modulators && Modulators->IsActive();
    const bool multiParameterMotion = CheckMultiParameterTransitions();
    if (multiParameterMotion)
        ModulationActive = true;
    const int32_t limit = ModulationActive ? ModulationBlockSize : INT32_MAX;
    SetSubBlockLimits(std::min(limit, EffectBlockLimit), ModulationBlockSize);
    Deferring = false;
    SegmentsPossible = ModulationActive && !multiParameterMotion && CanRenderInSegments();
}

bool YAudioEffectPluginToAudioPluginAdapter::CanRenderInSegments()
{
    if (!EffectInSegments || Effect == nullptr || !Modulators)
        return false;
    // The arpeggiator's notes and a multiparameter's glide reach the effect at their sub-blocks.
    if (Arp && YLoadValue(Arp->Enabled.AsSwitch.Value))
        return false;
    for (auto& multi : MultiParameters)
        if (!multi->IsAtRest())
            return false;
    int32_t indices[MaxSegmentParameters];
    int count = 0;
    for (int p = 0; p < SegmentParameterCount; ++p)
        if (AutomationAdapter* adapter = FindEffectParameterAdapter(SegmentParameters[p]))
            indices[count++] = adapter->FirstIndex;
    return Modulators->TargetsWithin(indices, count);
}

void YAudioEffectPluginToAudioPluginAdapter::BeginPieces(const YAudioBlockView& block, bool plain)
{
    const int64_t piece = std::max<int64_t>(1, GetMaxSubBlockLength());
    const int64_t pieces = (block.GetFrameCount() + piece - 1) / piece;
    Deferring = SegmentsPossible && plain && Effect != nullptr && pieces <= SegmentStarts.GetCount();
    SegmentCount = 0;
    SegmentFrames = 0;
    // No in-block event reaches a deferred block: the modulators' modes and the effect's
    // parameter array stay as they are until its end.
    DeferredListening = Deferring && Modulators->ListensToInput();
    if (Deferring)
    {
        const YPluginParameter* parameters = Effect->GetParameters();
        for (int p = 0; p < SegmentParameterCount; ++p)
            DeferredValues[p] = &parameters[SegmentParameters[p]].AsFloat.Value;
    }
}

void YAudioEffectPluginToAudioPluginAdapter::KeepSegment(const YAudioBlockView& block)
{
    if (SegmentCount == 0)
        SegmentTime = CoreTimeInfo;
    SegmentFrames += block.GetFrameCount();
    // BeginPieces made sure of the room; more pieces would extend the last segment.
    if (SegmentCount >= SegmentStarts.GetCount())
        return;
    SegmentStarts[SegmentCount] = SegmentFrames - block.GetFrameCount();
    double* values = SegmentValues.GetItems() + SegmentCount * SegmentParameterCount;
    for (int p = 0; p < SegmentParameterCount; ++p)
        values[p] = YLoadValue(*DeferredValues[p]);
    ++SegmentCount;
}

void YAudioEffectPluginToAudioPluginAdapter::EndPieces(const YAudioBlockView& block)
{
    if (Modulators)
        Modulators->ReleaseLinks();
    if (!Deferring)
        return;
    Deferring = false;
    try
    {
        if (SegmentCount == 0 || Effect == nullptr)
            return;
        YParameterSegments segments;
        segments.Count = SegmentCount;
        segments.Starts = SegmentStarts.GetItems();
        segments.ParameterCount = SegmentParameterCount;
        segments.Parameters = SegmentParameters;
        segments.Values = SegmentValues.GetItems();
        Effect->ProcessSegments(&SegmentTime, block, segments);
        FinishBlockProcessing(block);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::EndPieces"));
    }
}

void YAudioEffectPluginToAudioPluginAdapter::RunPendingWork()
{
    Context.Offline.store(true);
    RunEffectUpdate();
    // Offline the modulators' waves and detectors are rebuilt before the block, as the timer would.
    if (Modulators)
        Modulators->ApplyPendingChanges();
}

void YAudioEffectPluginToAudioPluginAdapter::RunEffectUpdate()
{
    try
    {
        if (Effect)
            Effect->UpdateIfPending();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::RunEffectUpdate"));
    }
}

void YAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(const YAudioBlockView&)
{
    // The meters measure while an editor or a reader looks at them.
    Meters.SetDisplayed(IsEditorCreated() || MeterReaders.load() > 0);
    try
    {
        // Modulators switched off since the last block give their targets back when they ask for it.
        if (Modulators)
            Modulators->PrepareOnce();
        if (PresetTriggerAvailable)
        {
            CheckPresetTrigger(PresetTriggers[0], PresetTriggerPrevious[0], -1);
            CheckPresetTrigger(PresetTriggers[1], PresetTriggerPrevious[1], +1);
        }
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(
            MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce"));
    }
}

void YAudioEffectPluginToAudioPluginAdapter::CheckPresetTrigger(YPluginParameter& trigger, double& previous, int step)
{
    const double value = YLoadValue(trigger.AsFloat.Value);
    if (previous < PresetTriggerThreshold && value >= PresetTriggerThreshold)
        PostPresetChange(step);
    previous = value;
}

void YAudioEffectPluginToAudioPluginAdapter::Process(const YAudioBlockView& block)
{
    try
    {
        if (Effect == nullptr)
        {
            for (int c = 0; c < GetProcessingChannels().OutputChannels; ++c)
            {
                const std::span<const float> input = block.GetInput(0, c);
                const std::span<float> output = block.GetOutput(0, c);
                if (!input.empty() && !output.empty() && input.data() != output.data())
                    std::memcpy(output.data(), input.data(), sizeof(float) * input.size());
            }
            return;
        }
        PrepareForProcessing(block);
        if (Deferring)
        {
            // The effect takes the block's sub-blocks together at their end.
            KeepSegment(block);
            return;
        }
        Effect->Process(&CoreTimeInfo, block);
        FinishBlockProcessing(block);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::Process"));
    }
}

void YAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(const YAudioBlockView& block)
{
    if (NeedsTime)
        GetTimeInfo(&CoreTimeInfo);
    // The meters read the channels only while they measure.
    if (block.GetInputBusCount() > 0 && Meters.IsDisplayed())
    {
        const bool sideChain = GetInputBusCount() > 1 && Meters.GetOptions().SideChain;
        const float* inputs[SlotsPerBus];
        const float* sideInputs[SlotsPerBus];
        GatherInputs(block, 0, inputs);
        if (sideChain)
            GatherInputs(block, 1, sideInputs);
        Meters.FeedInput(inputs, sideChain ? sideInputs : nullptr, block.GetFrameCount());
    }
    // The modulators for this sub-block, before the effect.
    if (Modulators && ModulationActive)
    {
        // The main input and the side chain as the modulators read them: eight pointers per bus,
        // of which they read the main input's channel count; gathered only for a modulator that
        // listens.
        const int mainChannels = std::clamp(GetMainInputChannels(), 0, int(SlotsPerBus));
        const float* listened[2 * SlotsPerBus];
        const bool listening =
            block.GetInputBusCount() > 0 && (Deferring ? DeferredListening : Modulators->ListensToInput());
        if (listening)
        {
            std::fill(std::begin(listened), std::end(listened), nullptr);
            for (int c = 0; c < mainChannels; ++c)
            {
                listened[c] = block.GetInput(0, c).data();
                listened[SlotsPerBus + c] = block.GetInput(1, c).data();
            }
        }
        YLFO::Block modulation;
        modulation.Time = &CoreTimeInfo;
        modulation.Inputs = listening ? listened : nullptr;
        modulation.Frames = block.GetFrameCount();
        modulation.MainChannels = mainChannels;
        modulation.HasSideChain = GetProcessingChannels().InputChannels > GetMainInputChannels();
        modulation.Context = &Context;
        // The sub-blocks of a deferred block follow each other without the effect between
        // them: the link lock taken for the first stays until the last.
        Modulators->Evaluate(modulation, Deferring);
    }
    // A deferred block began with every multiparameter at rest and the arpeggiator off, and no
    // in-block event moves them: their steps would change nothing.
    if (!Deferring)
        StepMultiParametersAndArp(block.GetFrameCount());
}

void YAudioEffectPluginToAudioPluginAdapter::FinishBlockProcessing(const YAudioBlockView& block)
{
    // Without measuring the meters only forget the gain reports of the sub-block.
    const float* outputs[SlotsPerBus];
    const bool measuring = block.GetOutputBusCount() > 0 && Meters.IsDisplayed();
    if (measuring)
        GatherOutputs(block, 0, outputs);
    Meters.FeedOutput(measuring ? outputs : nullptr, block.GetFrameCount());
}

void YAudioEffectPluginToAudioPluginAdapter::FinishBlock(const YAudioBlockView& block)
{
    YAudioPlugin::FinishBlock(block);
    if (block.GetOutputBusCount() == 0 || !Meters.IsDisplayed())
        return;
    const float* outputs[SlotsPerBus];
    GatherOutputs(block, 0, outputs);
    Meters.FeedEndOfBlock(outputs, block.GetFrameCount(), GetProcessingChannels().OutputChannels);
}

bool YAudioEffectPluginToAudioPluginAdapter::GetMeterHistory(YPluginMeters::Role role, YArray<float>& history,
                                                             int& start)
{
    ProcessingGuard processing(*this);
    YMeters::YSource* source = Meters.GetSource(role);
    if (source == nullptr)
        return false;
    source->GetHistory(history, start);
    return true;
}

// ---- Reports ----

void YAudioEffectPluginToAudioPluginAdapter::CopyReportChannel(int, int channel, const float* samples, int frames)
{
    Meters.ReportGainChannel(channel, samples, frames);
    CopyReportBuffer(channel, samples, frames);
}

void YAudioEffectPluginToAudioPluginAdapter::CopyReportChannels(int, float* const* channels, int frames, int count)
{
    if (channels == nullptr)
        return;
    Meters.ReportGainChannels(channels, frames, count);
    for (int c = 0; c < std::min(count, int(ReportChannelCount)); ++c)
        CopyReportBuffer(c, channels[c], frames);
}

void YAudioEffectPluginToAudioPluginAdapter::CopyReportBuffer(int channel, const float* samples, int frames)
{
    if (channel < 0 || channel >= ReportChannelCount || ReportPointers[channel] == nullptr || samples == nullptr)
        return;
    const int n = std::min(frames, ReportBuffers[channel].GetCount());
    if (n > 0)
        std::memcpy(ReportPointers[channel], samples, sizeof(float) * size_t(n));
}

// ---- Output gain ----

YPluginParameter* YAudioEffectPluginToAudioPluginAdapter::FindOutputGainParameter(int* index)
{
    if (Effect == nullptr)
        return nullptr;
    for (int i = 0; i < Effect->GetParameterCount(); ++i)
    {
        YPluginParameter& parameter = Effect->GetParameters()[i];
        if (parameter.Type == YPluginParameter::TypeFloat && (parameter.Flags & YPluginParameter::FlagOutputGain))
        {
            *index = i;
            return &parameter;
        }
    }
    return nullptr;
}

int YAudioEffectPluginToAudioPluginAdapter::CorrectOutputGain(double* factor)
{
    int index = 0;
    YPluginParameter* gain = factor && *factor > 0 ? FindOutputGainParameter(&index) : nullptr;
    if (gain == nullptr)
        return 0;
    gain->AsFloat.Value += 20.0 * std::log10(*factor);
    gain->Clamp();
    Effect->ParameterChanged(index);
    Effect->Update();
    return 1;
}
