// The evaluation of a modulator for one sub-block (audio thread, processing lock held).
#include "modulation/lfo/YLFO.h"

#include "dsp/midi/YMIDIState.h"
#include "foundation/math/YNumberLimits.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YPluginContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
double Fraction(double phase)
{
    return phase - std::floor(phase);
}

// The hash of a random-clock position, 0..1.
double Hash(uint64_t m)
{
    const uint64_t d = m * 0x7F902C850237D73DULL;
    return double(((d >> 19) ^ d ^ (d >> 37)) & 0xFFFF) / 65535.0;
}

double NearestHalfUp(double v)
{
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

// The wave table at a phase in cycles: the fraction is read between the table's points.
inline double ReadTable(const float* table, double phase)
{
    // The fraction: a whole part that an int32 holds is cut off without floor (the same value); a
    // phase that is no finite number reads the table's start.
    const double fraction = phase >= 0 && phase < 0x1p31 ? phase - double(int32_t(phase)) : Fraction(phase);
    const double x =
        YClampNumber(fraction * YSignalGenerator::TableSize, 0.0, double(YSignalGenerator::TableSize), 0.0);
    const int i = std::min(int(x), YSignalGenerator::TableSize - 1);
    return table[i] + (x - i) * (table[i + 1] - table[i]);
}

// Takes the lock once without waiting; the audio thread skips what needs it rather than wait.
class YTryLock
{
public:
    // Null: the lock is left alone (the caller holds it or goes without).
    explicit YTryLock(YLock* lock) : Lock(lock), Held(lock != nullptr && lock->Lock(0) == 0) {}
    ~YTryLock()
    {
        if (Held)
            Lock->Unlock();
    }
    YTryLock(const YTryLock&) = delete;
    YTryLock& operator=(const YTryLock&) = delete;
    bool IsHeld() const { return Held; }

private:
    YLock* Lock;
    bool Held;
};
}

double YLFO::ReadWave(double phase) const
{
    return ReadTable(Signal.GetTable(), phase);
}

double YLFO::Project(double u, bool project, double phaseShift, double intervalSize) const
{
    if (project)
        return ReadWave(u * intervalSize + phaseShift);
    return YClampNumber(2 * u - 1, -1.0, 1.0, 0.0);
}

double YLFO::RandomValue(double position) const
{
    // The clock stops where its whole part still fits the hash's counter.
    const double n = YClampNumber(position, 0.0, 0x1p62, 0.0);
    const uint64_t k = uint64_t(n);
    const double f = n - double(k);
    const double smoothness = YLoadValue(RandomSmoothness.AsFloat.Value);
    if (RandomMode == RandomSteps)
    {
        double u = Hash(k);
        if (std::fabs(smoothness - 1) >= 1e-20)
        {
            const double q = std::max(NearestHalfUp(smoothness * 100) - 1, 1.0);
            u = NearestHalfUp(u * q) / q;
        }
        return u;
    }
    const double a = Hash(k), b = Hash(k + 1), c = Hash(k + 2), d = Hash(k + 3);
    const double cubic = b + f * ((c - a) / 2 + f * (a - 2.5 * b + 2 * c - 0.5 * d + f * (3 * b - 3 * c + d - a) / 2));
    const double linear = b + f * (c - b);
    return std::max(smoothness * cubic + (1 - smoothness) * linear, 0.0);
}

void YLFO::AdvancePhaseSyncGroups(YPluginContext& context)
{
    for (YPluginContext::PhaseSyncGroup& group : context.PhaseSyncGroups)
    {
        // The changer was not evaluated again: its hand-over ends.
        if (group.Calls < group.Snapshot)
            group.Active = false;
        group.PhaseAtStart = group.NextPhase;
        group.Calls = 0;
    }
}

bool YLFO::JoinPhaseSyncGroup(YPluginContext::PhaseSyncGroup& group, double& phase, double& rate, int frames)
{
    // The changer's position in the pass is reached again: its hand-over is complete.
    if (group.Calls == group.Snapshot)
    {
        group.Snapshot = 0;
        group.Active = false;
    }
    const bool differs = std::fabs(group.Rate - rate) >= 1e-20;
    // Only a rate that moved is handed over, so members of different rates do not take turns;
    // the first member of a group without a rate gives it its rate.
    const bool changed = GroupOwnRate >= 0 && std::fabs(rate - GroupOwnRate) >= 1e-20;
    if (differs && !group.Active && (changed || group.Rate <= 0))
    {
        group.Active = true;
        group.Snapshot = group.Calls;
        group.Rate = rate;
        group.PhaseAtStart = phase;
        group.NextPhase = Fraction(phase + frames * rate);
        GroupOwnRate = rate;
        ++group.Calls;
        return false;
    }
    // A change met while another is handed over is offered again at the next pass.
    if (!(changed && group.Active))
        GroupOwnRate = rate;
    rate = group.Rate;
    if (group.Calls != 0)
        phase = group.PhaseAtStart;
    else
    {
        group.PhaseAtStart = phase;
        group.NextPhase = Fraction(phase + frames * rate);
    }
    ++group.Calls;
    return differs;
}

const float* const* YLFO::ListenedChannels(const Block& block, int& count) const
{
    count = block.MainChannels;
    if (block.Inputs == nullptr || count <= 0)
        return nullptr;
    if (YLoadValue(SideChain.AsSwitch.Value) && block.HasSideChain)
        return block.Inputs + 8;
    return block.Inputs;
}

inline void YLFO::WriteTargets(double output)
{
    if (!Owner)
        return;
    for (int i = 0; i < GetCount(); ++i)
    {
        YLFOParameter& link = (*this)[i];
        if (!link.ParameterEnabled || link.index < 0)
            continue;
        Owner->SetParameter(link.index, false, MapLink(i, output));
    }
}

inline bool YLFO::HasActiveTarget()
{
    for (int i = 0; i < GetCount(); ++i)
        if ((*this)[i].ParameterEnabled && (*this)[i].index >= 0)
            return true;
    return false;
}

double YLFO::Run(const Block& block, bool answer, bool linksHeld)
{
    // The set holds the link lock for the whole sub-block; alone the modulator tries it itself.
    YTryLock links(linksHeld ? nullptr : &LFOLock());
    const bool held = linksHeld || links.IsHeld();
    if (held)
        MirrorLinkDefinitions();
    // Without a taker of the output only the states move: the wave and the projections wait.
    const bool wanted = answer || AutomationW || (held && Owner && HasActiveTarget());

    const int n = block.Frames;
    double v;
    if (AutomationR && !AutomationW)
        v = 2 * YLoadValue(AutomatedValue.AsFloat.Value) - 1;
    else
    {
        const double frequency = YLoadValue(Frequency.AsFloat.Value);
        if (frequency != RateFrequency || SampleRate != RateSampleRate)
        {
            RateFrequency = frequency;
            RateSampleRate = SampleRate;
            Rate = frequency / SampleRate;
        }
        double rate = Rate;
        // A phase-sync group: its first member leads the phase, the rate is the last one handed over.
        if (PhaseSyncGroup > 0 && PhaseSyncGroup <= YPluginContext::PhaseSyncGroupCount && block.Context)
        {
            JoinPhaseSyncGroup(block.Context->PhaseSyncGroups[PhaseSyncGroup - 1], Phase, rate, n);
            block.Context->PhaseSyncAdvances = 2;
        }
        else
            GroupOwnRate = -1;
        if (Sync.Enabled)
        {
            Sync.ComputeLength();
            const double tempo = block.Time ? block.Time->Tempo : 120.0;
            const double position = block.Time && block.Time->PositionValid ? block.Time->PositionPPQ : -1.0;
            if (YMIDIResetProcessor::Enabled.load())
            {
                double copy = Phase;
                Sync.ComputePhase(tempo, position, copy, rate, SampleRate);
            }
            else
                Sync.ComputePhase(tempo, position, Phase, rate, SampleRate);
        }
        const double w = wanted ? ReadTable(Signal.GetTable(), Phase) : 0.0;
        v = w;
        // The inputs only for the modes that listen.
        const int32_t mode = YLoadValue(Mode);
        int channelCount = 0;
        const float* const* channels = mode == LFOModeEnvelope || mode == LFOModeMIDIEnvelope || mode == LFOModePitch
                                           ? ListenedChannels(block, channelCount)
                                           : nullptr;
        switch (mode)
        {
            case LFOModeEnvelope:
            {
                const double s =
                    wanted ? Project(FollowerLevel, Follower.Project, YLoadValue(Follower.PhaseShift.AsFloat.Value),
                                     YLoadValue(Follower.IntervalSize.AsFloat.Value))
                           : 0.0;
                FollowerLevel = Follower.Process(channels, channels ? channelCount : 0, n);
                const double l = YLoadValue(Follower.LFOAmount.AsFloat.Value);
                v = l * w + (1 - l) * s;
                break;
            }
            case LFOModeMIDIEnvelope:
            {
                if (Envelope.Source == EnvelopeSourceAudio && channels)
                    Envelope.RunAudioTrigger(channels, channelCount, n, SampleRate);
                if (block.Time)
                    Envelope.ADSR.UpdateTremolo(block.Time->Tempo);
                EnvelopeLevel = Envelope.Advance(n);
                const double s =
                    wanted ? Project(EnvelopeLevel, Envelope.Project, YLoadValue(Envelope.PhaseShift.AsFloat.Value),
                                     YLoadValue(Envelope.IntervalSize.AsFloat.Value))
                           : 0.0;
                const double l = YLoadValue(Envelope.LFOAmount.AsFloat.Value);
                v = l * w + (1 - l) * s;
                break;
            }
            case LFOModeRandom:
            {
                const double speed = YLoadValue(RandomSpeed.AsFloat.Value);
                double position;
                if (SyncToLFO)
                    position = Phase * std::exp2(speed + 1);
                else
                {
                    double t = block.Time && block.Time->PositionValid ? block.Time->PositionPPQ : -1.0;
                    if (!(t >= 0))
                    {
                        t = RandomClock;
                        RandomClock += n / (SampleRate * 0.5);
                    }
                    position = std::exp2(speed) * t;
                }
                if (!wanted)
                    break;
                const double u = RandomValue(position);
                const double s = RandomProject ? ReadWave(u * YLoadValue(RandomIntervalSize.AsFloat.Value) +
                                                          YLoadValue(RandomPhaseShift.AsFloat.Value))
                                               : std::min(2 * u - 1, 1.0);
                const double l = YLoadValue(RandomLFOAmount.AsFloat.Value);
                v = l * w + (1 - l) * s;
                break;
            }
            case LFOModePitch:
            {
                PitchOutput = Pitch.Process(channels ? channels[0] : nullptr, n, PitchOutput);
                const double l = YLoadValue(Pitch.LFOAmount.AsFloat.Value);
                v = l * w + (1 - l) * PitchOutput;
                break;
            }
            default: break;
        }
        Phase += n * rate;
        // Only the fraction counts; folding keeps the precision of a long run. A phase that is
        // no finite number any more starts again.
        if (!std::isfinite(Phase))
            Phase = 0;
        else if (Phase >= 1024.0)
            Phase -= std::floor(Phase);
        v = YClampNumber(v, -1.0, 1.0, 0.0);
        if (AutomationW)
        {
            const double automated = (1 + v) * 0.5;
            YStoreValue(AutomatedValue.AsFloat.Value, automated);
            AutomatedValue.AppliedValue = automated;
            AutomatedValuePending.store(true, std::memory_order_relaxed);
            if (Owner && AutomatedValueAdapter)
                Owner->NoteParameterChange(AutomatedValueAdapter->FirstIndex);
        }
    }
    if (held)
        WriteTargets(v);
    return v;
}
