/*
 * Turns delay, attack, hold, decay, sustain and release settings, or a pair of drawn attack and
 * release curves, into one envelope curve measured in samples, and plays that curve per note with
 * an optional subtracted tremolo. Compute builds the curve under Lock into Working, compiles it
 * into Computer and bumps ComputerVersion. StartNote copies Computer into a NoteState only when
 * that version has changed, so each note plays its own copy while settings change. Render asks
 * RenderRun for runs of frames and falls back to Advance one frame at a time where a run cannot be
 * taken. Store writes the settings as attributes and sub-items, and calls Compute after loading
 * them.
 */
#include "dsp/envelopes/YADSR.h"

#include "dsp/generators/YSignalGenerator.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/containers/YIdentifierTable.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YLockGuard.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// Index 0 turns sync off. Each odd index is a plain value and the even index after it is the same
// value as a triplet; UpdateTremolo reads them through (index - 1) / 2 and the index's parity.
const char* const YADSR::TempoSyncNames[TempoSyncCount] = {
    "Off", "32",    "32 T", "16",    "16 T", "8",     "8 T",  "4",      "4 T",  "2",      "2 T",  "1",     "1 T",
    "1/2", "1/2 T", "1/4",  "1/4 T", "1/8",  "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

namespace
{
// The free tremolo rate is kept as log10 of cycles per second. UpdateTremolo raises 10 to this
// power, so the default is 6 per second, and the load range of -2 .. 2 spans 0.01 to 100.
const double DefaultTremoloRate = std::log10(6.0);
// Whole notes per cycle of the tempo-sync values, by (value - 1) / 2.
const double NoteValues[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16, 32, 64};
// Upper bound in seconds for every stage time and for the tremolo fade-in read by Store.
constexpr double MaxSeconds = 3600;

// Every point of a standard curve shares this mode. c is the curvature of the segment that starts
// at the point, and smoothing is set on both of its sides.
YEnvelopePoint StagePoint(double x, double y, double c, double smoothing)
{
    YEnvelopePoint point(x, y, 0, YPointMode2, c);
    point.SmoothX1 = point.SmoothX2 = smoothing;
    return point;
}

void StoreNumber(YXmlItem& element, const char* name, double value)
{
    StoreDouble(element, name, value);
}

// Values within 1e-20 of the default are removed, so a load through ReadOr brings back the same
// default.
void StoreUnlessDefault(YXmlItem& element, const char* name, double value, double defaultValue)
{
    if (std::fabs(value - defaultValue) >= 1e-20)
        StoreDouble(element, name, value);
    else
        element.RemoveAttribute(name);
}

// The same scheme for 0/1 flags, paired with ReadFlag's fallback.
void StoreFlag(YXmlItem& element, const char* name, uint8_t value, uint8_t defaultValue)
{
    if (value != defaultValue)
        element.SetAttributeInt(name, value);
    else
        element.RemoveAttribute(name);
}

// A missing attribute returns false and leaves value as it was. A non-finite number also leaves it
// unchanged but still returns true. Finite numbers are clamped, so a Sustain of 1.5 loads as 1.
bool Read(const YXmlItem& element, const char* name, double& value, double low, double high)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return false;
    const double read = attribute->Value.ToDouble();
    // Written whole: the host's threads read the times and levels without the lock.
    if (std::isfinite(read))
        std::atomic_ref<double>(value).store(std::clamp(read, low, high), std::memory_order_relaxed);
    return true;
}

// The fallback is kept when the attribute is missing or not finite, so a missing attribute resets
// the value instead of keeping the old one.
double ReadOr(const YXmlItem& element, const char* name, double fallback, double low, double high)
{
    double value = fallback;
    Read(element, name, value, low, high);
    return value;
}

// Any nonzero base-10 integer reads as 1.
uint8_t ReadFlag(const YXmlItem& element, const char* name, uint8_t fallback)
{
    const YAttribute* attribute = element.FindAttribute(name);
    return attribute != nullptr ? uint8_t(attribute->Value.ToInteger(10) != 0) : fallback;
}

int ParseTempoSync(const YString& text)
{
    // Built once from TempoSyncNames, so parsed indices match the indices Store writes.
    static YIdentifierTable<YADSR::TempoSyncCount> table(YADSR::TempoSyncNames);
    return table.Parse(text);
}
} // namespace

// The custom attack curve defaults to rising from 0 to 1 at its middle and ending at 0.5; the
// custom release falls from 1 to 0. Both are drawn on 0 .. 1 and scaled by BuildCustom. Compute
// runs last so Computer is ready before any note starts.
YADSR::YADSR()
    : EnvelopeAttack(0, 1, 0, 1), EnvelopeRelease(0, 1, 0, 1), TremoloShape(std::make_unique<YSignalGenerator>())
{
    Values[IndexAttack] = 0.01;
    Values[IndexDecay] = 0.01;
    Values[IndexRelease] = 0.05;
    Values[IndexSustain] = 0.5;
    Values[IndexHoldLevel] = 1;
    Values[IndexTremoloRate] = DefaultTremoloRate;
    const uint8_t ends = YEnvelopePoint::FixedX | YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
    EnvelopeAttack.AppendPoint(YEnvelopePoint(0, 0, ends));
    EnvelopeAttack.AppendPoint(YEnvelopePoint(0.5, 1));
    EnvelopeAttack.AppendPoint(YEnvelopePoint(1, 0.5, ends));
    EnvelopeRelease.AppendPoint(YEnvelopePoint(0, 1, ends));
    EnvelopeRelease.AppendPoint(YEnvelopePoint(1, 0, ends));
    Presets.Bind("YADSR");
    Compute();
}

YADSR::~YADSR() = default;

void YADSR::Compute()
{
    YLockGuard guard(Lock);
    if (CustomShape)
        BuildCustom();
    else
        BuildStandard();
    Computer.Compute(Working);
    ComputerVersion++;
    // The version skips 0 when it wraps, so a note holding version 0 always copies the curve on
    // its next StartNote.
    if (ComputerVersion == 0)
        ComputerVersion = 1;
    TremoloActive = Values[IndexTremolo] > 1e-5;
    UpdateTremolo(Tempo);
    // This is set after UpdateTremolo, which writes 1 when the tremolo is off, so the fade-out
    // always follows the release length. A release of 0.05 s at 44100 Hz is 2205 samples, a step
    // of 1/2205; a release under one sample gives a step of 1.
    const double release = Values[IndexRelease] * Rate;
    FadeOutStep = release < 1 ? 1 : 1 / release;
}

// Stage ends add up in samples. At 44100 Hz with no delay, attack 0.01, no hold, decay 0.01,
// release 0.05 and sustain 0.5, the points are (0, 0), (441, 1), (882, 0.5), (3087 - 1e-10, 0.5)
// and (5292, 0). The attack segment bends with the negated attack shape, and the segments after it
// bend with the decay shape.
void YADSR::BuildStandard()
{
    const double R = Rate;
    DelayEnd = Values[IndexDelay] * R;
    AttackEnd = DelayEnd + Values[IndexAttack] * R;
    HoldEnd = AttackEnd + Values[IndexHold] * R;
    DecayEnd = HoldEnd + Values[IndexDecay] * R;
    SustainEnd = DecayEnd + 0.05 * R;
    ReleaseEnd = SustainEnd + Values[IndexRelease] * R;

    const double smoothing = Values[IndexSmoothing], sustain = Values[IndexSustain];
    const double holdLevel = Values[IndexHoldLevel];
    const double attackShape = Values[IndexAttackShape], decayShape = Values[IndexDecayShape];
    const double releaseShape = Values[IndexReleaseShape];
    Working.Clear(false, false);
    Working.AppendPoint(StagePoint(0, 0, -attackShape, 0));
    if (DelayEnd > 0)
        Working.AppendPoint(StagePoint(DelayEnd, 0, -attackShape, smoothing));
    Working.AppendPoint(StagePoint(AttackEnd, 1, decayShape, smoothing));
    // A hold point, which moves from 1 to the hold level, is added only when the hold lasts longer
    // than zero; otherwise the peak leads straight into the decay.
    if (AttackEnd < HoldEnd - 1e-20)
        Working.AppendPoint(StagePoint(HoldEnd, holdLevel, decayShape, smoothing));
    // With sustain and hold level both at 1 the curve stays at 1 after the peak, so no decay point
    // is needed. The decay point carries smoothing on its left side only.
    if (std::fabs(sustain - 1) >= 1e-20 || std::fabs(holdLevel - 1) >= 1e-20)
    {
        YEnvelopePoint& point = Working.AppendPoint(StagePoint(DecayEnd, sustain, 0, 0));
        point.SmoothX1 = smoothing;
    }
    // The sustain is 50 ms of flat curve; below a sustain of 0 a release from 0.5 still exists,
    // onto which an early release is scaled.
    Working.AppendPoint(StagePoint(SustainEnd - 1e-10, sustain, releaseShape, 0));
    if (sustain < 1e-5)
        Working.AppendPoint(StagePoint(SustainEnd, 0.5, releaseShape, 0));
    Working.AppendPoint(StagePoint(ReleaseEnd, 0, 0, 0));
    Working.MinX = 0;
    Working.MaxX = ReleaseEnd;
    Working.MinY = 0;
    Working.MaxY = 1;
}

// There is no delay, hold or decay here. The attack curve's x range of 0 .. 1 is stretched over
// the attack time, and the release curve's over the release time after the 50 ms sustain.
void YADSR::BuildCustom()
{
    const double R = Rate;
    DelayEnd = 0;
    AttackEnd = HoldEnd = DecayEnd = Values[IndexAttack] * R;
    SustainEnd = AttackEnd + 0.05 * R;
    const double release = Values[IndexRelease] * R;
    ReleaseEnd = SustainEnd + release;

    Working.Clear(false, false);
    Working.Assign(EnvelopeAttack);
    Working.MinY = EnvelopeAttack.MinY;
    Working.MaxY = EnvelopeAttack.MaxY;
    for (YEnvelopePoint* point : Working.Points)
        point->x *= AttackEnd;

    YEnvelope tail(EnvelopeRelease.MinX * release + SustainEnd, EnvelopeRelease.MaxX * release + SustainEnd,
                   EnvelopeRelease.MinY, EnvelopeRelease.MaxY);
    tail.Assign(EnvelopeRelease);
    for (YEnvelopePoint* point : tail.Points)
        point->x = point->x * release + SustainEnd;
    // The release starts from the level where the attack ends.
    if (Working.GetCount() > 0 && tail.GetCount() > 0)
    {
        const double attackLast = Working[Working.GetCount() - 1].y, releaseFirst = tail[0].y;
        if (releaseFirst >= 1e-5 && attackLast >= 1e-5)
        {
            // For an attack ending at 0.5 and a release drawn from 1, scale is 0.5 and every
            // release level is halved. If either level is under 1e-5, the release stays as drawn.
            const double scale = attackLast / releaseFirst;
            for (YEnvelopePoint* point : tail.Points)
                point->y *= scale;
            tail.MinY *= scale;
            tail.MaxY *= scale;
        }
        tail.NormalizeY();
    }
    for (const YEnvelopePoint* point : tail.Points)
        Working.AppendPoint(*point);
    Working.MinX = 0;
    Working.MaxX = ReleaseEnd;
    Working.Validate();
}

void YADSR::UpdateTremolo(double tempo)
{
    Tempo = tempo;
    if (!TremoloActive)
    {
        TremoloIncrement = 0;
        TremoloDepth = 0;
        FadeInStep = FadeOutStep = 1;
        return;
    }
    // Tempo sync needs an index in range and a tempo of at least 0; otherwise the free rate is
    // used.
    if (TempoSync >= 1 && TempoSync < TempoSyncCount && tempo >= 0)
    {
        const double d = NoteValues[(TempoSync - 1) / 2] * (TempoSync % 2 == 0 ? 1.5 : 1);
        // Cycles per sample come from d cycles per whole note, at 240 / tempo seconds per whole
        // note. Index 7, named 4, gives d = NoteValues[3] = 1/4, so at 120 BPM and 44100 Hz one
        // cycle takes 352800 samples, which is 8 s or four whole notes. Index 8, its triplet, runs
        // 1.5 times faster.
        TremoloIncrement = d * tempo / (240 * Rate);
    }
    else
        TremoloIncrement = std::pow(10.0, Values[IndexTremoloRate]) / Rate;
    TremoloDepth = Values[IndexTremolo];
    double fade = Values[IndexTremoloFadeIn];
    // A random start phase forces a fade-in of at least 0.02 s, which is 882 samples at 44100 Hz.
    // The step is per sample, and a fade shorter than one sample starts fully faded in.
    if (TremoloRandomPhase)
        fade = std::max(fade, 0.02);
    FadeInStep = fade * Rate < 1 ? 1 : 1 / (fade * Rate);
}

// Returns the tremolo fade the note starts with. A negative Position makes Advance and RenderRun
// wait offset frames before the curve starts.
double YADSR::StartNote(NoteState& note, int offset)
{
    // 1. Where the note starts: at the beginning, or on the new attack at the level it has now.
    double p = -offset;
    // A retrigger reuses the old position only when there is no delay and the note is not
    // finished. A position at or below -1e20 is treated like one past the release end.
    if (DelayEnd < 1 && !note.Finished)
    {
        const double q = note.Position;
        if (q >= note.ReleaseEnd || q <= -1e20)
            p = -offset;
        else if (q < note.HoldEnd)
            p = std::max(q, double(-offset));
        else
        {
            // Past the hold, the note restarts on the attack at the position whose level equals
            // its last output.
            const double level = note.LastValue;
            // For a straight attack the position is linear: level 0.3 with no delay and AttackEnd
            // 441 gives 132.3. Otherwise 20 halvings of the attack interval search for the level,
            // which relies on the attack rising; the result lies within (AttackEnd - DelayEnd) /
            // 2^20 samples of it.
            if (!CustomShape && std::fabs(Values[IndexAttackShape]) < 1e-20)
                p = DelayEnd + level * (AttackEnd - DelayEnd);
            else
            {
                double low = DelayEnd, high = AttackEnd;
                for (int i = 0; i < 20; i++)
                {
                    const double m = (low + high) / 2;
                    Computer.Rewind(m);
                    if (Computer.GetValue(m) < level)
                        low = m;
                    else
                        high = m;
                }
                p = (low + high) / 2;
            }
        }
    }
    // 2. The stage ends and the curve of now; the curve is copied only when it changed.
    note.DelayEnd = DelayEnd;
    note.AttackEnd = AttackEnd;
    note.HoldEnd = HoldEnd;
    note.DecayEnd = DecayEnd;
    note.SustainEnd = SustainEnd;
    note.ReleaseEnd = ReleaseEnd;
    note.FadeInStep = FadeInStep;
    note.FadeOutStep = FadeOutStep;
    // Only a changed curve is copied, so repeated notes under fixed settings skip the Assign.
    if (note.ComputerVersion != ComputerVersion)
    {
        note.Computer.Assign(Computer);
        note.ComputerVersion = ComputerVersion;
    }
    // The rewind position is never below 0, because a waiting note's curve starts at 0.
    note.Computer.Rewind(std::max(p, 0.0));
    note.Released = note.ReleaseRequested = note.Finished = 0;
    // A countdown of 1e50 never runs out, so nothing is released until Release sets it.
    note.ReleaseCountdown = 1e50;
    note.ReleaseScale = 1;
    note.Position = p;
    // 3. The tremolo's start phase.
    if (TremoloRandomPhase)
        note.TremoloPhase = YRandomState::DrawFraction();
    else
        note.TremoloPhase = note.DecayEnd < 1e-5 ? 0.5 : 0;
    // 4. The tremolo starts faded in unless it has a fade-in.
    note.TremoloFade = FadeInStep > 0.5 ? 1 : 0;
    return note.TremoloFade;
}

// Only the first call counts, and a note at or past its release end is finished at once. Otherwise
// the release waits: offset frames when honourImmediate and ImmediateRelease both hold, or else
// until the decay ends. For example, position 300, DecayEnd 882 and offset 10 give 592 frames. The
// release begins once the countdown falls below 0.
void YADSR::Release(NoteState& note, bool honourImmediate, int offset)
{
    if (note.Released || note.ReleaseRequested || note.Finished)
        return;
    if (note.Position >= note.ReleaseEnd || note.Position <= -1e20)
    {
        note.Finished = 1;
        return;
    }
    note.ReleaseRequested = 1;
    if (honourImmediate && ImmediateRelease)
        note.ReleaseCountdown = offset;
    else
        note.ReleaseCountdown = std::max(note.DecayEnd - note.Position, 0.0) + offset;
}

double YADSR::TremoloValue(double phase) const
{
    return TremoloShape->GetValue(phase);
}

// The amount uses the phase and fade from before this frame's step. fadeStep is negative to fade
// out during the release, and the fade stays within 0 .. 1.
double YADSR::TremoloStep(NoteState& note, double fadeStep) const
{
    const double amount = TremoloValue(note.TremoloPhase) * TremoloDepth * note.TremoloFade;
    note.TremoloPhase += TremoloIncrement;
    if (note.TremoloPhase >= 1)
        note.TremoloPhase -= std::floor(note.TremoloPhase);
    note.TremoloFade = std::clamp(note.TremoloFade + fadeStep, 0.0, 1.0);
    return amount;
}

// Reads the note's own copy of the curve at its current position.
double YADSR::LevelAt(NoteState& note)
{
    note.Computer.Rewind(note.Position);
    return note.Computer.GetValue(note.Position);
}

// Steps n frames and returns the level at the position before the step, minus any tremolo.
double YADSR::Advance(NoteState& note, int n)
{
    // 1. Waiting for the start inside the block.
    if (note.Position < 0)
    {
        note.Position += n;
        return note.LastValue = 0;
    }
    // 2. The curve at the note's position.
    double b = LevelAt(note);
    // 3. The release stage, scaled from the level the release started at.
    if (note.Released)
    {
        note.Position += n;
        // The release curve is scaled so it starts from the level reached when the release began.
        // The note finishes once the position reaches ReleaseEnd.
        double value = b * note.ReleaseScale;
        if (TremoloActive && TremoloInReleaseStage)
        {
            const double t = TremoloValue(note.TremoloPhase);
            note.TremoloPhase += TremoloIncrement * n;
            note.TremoloPhase -= std::floor(note.TremoloPhase);
            value = std::max(value - t * TremoloDepth * note.TremoloFade, 0.0);
            note.TremoloFade = std::max(note.TremoloFade - n * note.FadeOutStep, 0.0);
        }
        if (note.Position >= note.ReleaseEnd)
            note.Finished = 1;
        return note.LastValue = value;
    }
    // 4. Attack to decay run forward; the sustain holds its position.
    bool tremolo;
    // Positions stop at SustainEnd. Once the position is at or past DecayEnd it no longer moves,
    // so the sustain level is read until the release starts. In the sustain the tremolo runs
    // whenever it is active; before that, only with TremoloInDecayStage and once the stepped
    // position reaches HoldEnd.
    if (note.Position < note.DecayEnd)
    {
        note.Position = std::min(note.Position + n, note.SustainEnd);
        tremolo = TremoloActive && TremoloInDecayStage && note.Position >= note.HoldEnd;
    }
    else
        tremolo = TremoloActive != 0;
    double subtracted = 0;
    if (tremolo)
    {
        subtracted = TremoloValue(note.TremoloPhase) * TremoloDepth * note.TremoloFade;
        b -= subtracted;
        note.TremoloPhase += TremoloIncrement * n;
        note.TremoloPhase -= std::floor(note.TremoloPhase);
        note.TremoloFade = std::min(note.TremoloFade + n * note.FadeInStep, 1.0);
    }
    // 5. A requested release starts when its countdown runs out.
    if (note.ReleaseRequested)
    {
        note.ReleaseCountdown -= n;
        if (note.ReleaseCountdown < 0)
        {
            note.Released = 1;
            // The release jumps to the sustain end, and its scale is the level reached divided by
            // the curve's level there: reaching 0.3 during the attack against a curve level of 0.5
            // gives 0.6. With TremoloInReleaseStage the subtracted tremolo is added back, since
            // the release subtracts its own.
            note.Position = note.SustainEnd;
            const double level = LevelAt(note);
            const double reached = b + (TremoloInReleaseStage ? subtracted : 0);
            note.ReleaseScale = level > 1e-5 ? reached / level : 1;
        }
    }
    // 6. Not below 0 under the tremolo.
    if (tremolo)
        b = std::max(b, 0.0);
    return note.LastValue = b;
}

// RenderRun fills runs of frames. Where it returns 0, one frame goes through Advance, so waiting
// frames and the frame where a release begins are handled one at a time. Returns the last level.
double YADSR::Render(NoteState& note, float* out, int count)
{
    for (int i = 0; i < count;)
    {
        int done = RenderRun(note, out + i, count - i);
        if (done == 0)
        {
            out[i] = float(Advance(note, 1));
            done = 1;
        }
        i += done;
    }
    return note.LastValue;
}

int YADSR::RenderRun(NoteState& note, float* out, int count)
{
    // Frames before the start, under the tremolo of the decay and at the start of a release go
    // one by one.
    if (note.Position < 0)
        return 0;
    int run = count;
    const bool waiting = note.ReleaseRequested && !note.Released;
    // The run stops before the frame where the countdown would fall below 0. A countdown of 100.4
    // limits the run to 100 frames, and one under 1 gives 0, so that Advance starts the release.
    if (waiting && note.ReleaseCountdown < run)
        run = note.ReleaseCountdown < 1 ? 0 : int(note.ReleaseCountdown);
    if (run == 0)
        return 0;
    note.Computer.Rewind(note.Position);
    double last = note.LastValue;
    if (note.Released)
    {
        // The release fills the curve at consecutive positions and scales it. With tremolo, each
        // frame subtracts its tremolo step and fades it out, clipped at 0.
        note.Computer.FillFloat(out, run, note.Position, 1);
        if (TremoloActive && TremoloInReleaseStage)
            for (int i = 0; i < run; i++)
                out[i] = float(last = std::max(out[i] * note.ReleaseScale - TremoloStep(note, -note.FadeOutStep), 0.0));
        else
        {
            if (note.ReleaseScale != 1)
                YVectorOps::MulConst(float(note.ReleaseScale), out, run);
            last = out[run - 1];
        }
        note.Position += run;
        if (note.Position >= note.ReleaseEnd)
            note.Finished = 1;
    }
    else if (note.Position < note.DecayEnd)
    {
        // Attack, hold and decay: the curve at every frame below the end of the decay, with the
        // tremolo from the frame whose next position reaches the end of the hold.
        run = std::min(run, int(std::ceil(note.DecayEnd - note.Position)));
        // The run ends before the first frame at or past DecayEnd, where the sustain branch takes
        // over. For example, position 880.5 with DecayEnd 882 gives 2 frames.
        note.Computer.FillFloat(out, run, note.Position, 1);
        last = out[run - 1];
        if (TremoloActive && TremoloInDecayStage)
            for (int i = 0; i < run; i++)
            {
                // The skipped frames match Advance, which applies the tremolo only once the
                // stepped position reaches HoldEnd.
                if (std::min(note.Position + i + 1, note.SustainEnd) < note.HoldEnd)
                    continue;
                out[i] = float(last = std::max(out[i] - TremoloStep(note, note.FadeInStep), 0.0));
            }
        // Clamped to SustainEnd, as in Advance.
        note.Position = std::min(note.Position + run, note.SustainEnd);
    }
    else
    {
        // The sustain holds its level; the tremolo moves around it.
        const double level = note.Computer.GetValue(note.Position);
        last = level;
        if (TremoloActive)
            for (int i = 0; i < run; i++)
                out[i] = float(last = std::max(level - TremoloStep(note, note.FadeInStep), 0.0));
        else
            YVectorOps::Set(float(level), out, run);
    }
    if (waiting)
        note.ReleaseCountdown -= run;
    note.LastValue = last;
    return run;
}

// Saving writes the times and flags, then either the two custom curves as sub-items or the
// standard stage attributes, never both. The tremolo settings, the tempo sync name and the tremolo
// shape always follow. Loading reads the rest under Lock and calls Compute after the lock is
// released.
void YADSR::Store(YXMLStoreContext& context)
{
    YXmlItem* element = context.Element;
    if (element == nullptr)
        return;
    if (context.Storing)
    {
        StoreNumber(*element, "Attack", Values[IndexAttack]);
        StoreNumber(*element, "Release", Values[IndexRelease]);
        StoreFlag(*element, "CustomShape", CustomShape, 0);
        StoreFlag(*element, "ImmediateRelease", ImmediateRelease, 1);
        if (CustomShape)
        {
            element->RemoveSubItems("EnvelopeAttack");
            element->RemoveSubItems("EnvelopeRelease");
            YXMLStoreContext attack{true, element->AddSubItem("EnvelopeAttack")};
            EnvelopeAttack.Store(attack);
            YXMLStoreContext release{true, element->AddSubItem("EnvelopeRelease")};
            EnvelopeRelease.Store(release);
        }
        else
        {
            StoreNumber(*element, "Delay", Values[IndexDelay]);
            StoreNumber(*element, "Hold", Values[IndexHold]);
            StoreNumber(*element, "Decay", Values[IndexDecay]);
            StoreNumber(*element, "AttackShape", Values[IndexAttackShape]);
            StoreNumber(*element, "DecayShape", Values[IndexDecayShape]);
            StoreNumber(*element, "ReleaseShape", Values[IndexReleaseShape]);
            StoreNumber(*element, "Sustain", Values[IndexSustain]);
            StoreNumber(*element, "Smoothing", Values[IndexSmoothing]);
            StoreUnlessDefault(*element, "HoldLevel", Values[IndexHoldLevel], 1);
        }
        StoreUnlessDefault(*element, "Tremolo", Values[IndexTremolo], 0);
        StoreUnlessDefault(*element, "TremoloRate", Values[IndexTremoloRate], DefaultTremoloRate);
        StoreUnlessDefault(*element, "TremoloFadeIn", Values[IndexTremoloFadeIn], 0);
        StoreFlag(*element, "TremoloInDecayStage", TremoloInDecayStage, 0);
        StoreFlag(*element, "TremoloInReleaseStage", TremoloInReleaseStage, 0);
        StoreFlag(*element, "TremoloRandomPhase", TremoloRandomPhase, 0);
        // An out-of-range index is clamped to a valid name before writing.
        element->SetAttribute("TempoSync", TempoSyncNames[std::clamp(int(TempoSync), 0, TempoSyncCount - 1)]);
        element->RemoveSubItems("TremoloShape");
        YXMLStoreContext shape{true, element->AddSubItem("TremoloShape")};
        TremoloShape->Store(shape);
        Presets.StoreCurrentPresetInfo(context);
        return;
    }

    // The tremolo shape first: when it cannot be read, nothing has changed yet.
    if (YXmlItem* shape = element->FindSubItem("TremoloShape"))
    {
        YXMLStoreContext shapeContext{false, shape};
        TremoloShape->Store(shapeContext);
    }
    {
        YLockGuard guard(Lock);
        // Read keeps the current value when an attribute is missing, so a custom-shape preset
        // leaves the standard stage values untouched.
        Read(*element, "Attack", Values[IndexAttack], 0, MaxSeconds);
        Read(*element, "Release", Values[IndexRelease], 0, MaxSeconds);
        CustomShape = ReadFlag(*element, "CustomShape", 0);
        ImmediateRelease = ReadFlag(*element, "ImmediateRelease", 1);
        if (YXmlItem* attack = element->FindSubItem("EnvelopeAttack"))
        {
            YXMLStoreContext attackContext{false, attack};
            EnvelopeAttack.Store(attackContext);
        }
        if (YXmlItem* release = element->FindSubItem("EnvelopeRelease"))
        {
            YXMLStoreContext releaseContext{false, release};
            EnvelopeRelease.Store(releaseContext);
        }
        Read(*element, "Delay", Values[IndexDelay], 0, MaxSeconds);
        Read(*element, "Hold", Values[IndexHold], 0, MaxSeconds);
        Read(*element, "Decay", Values[IndexDecay], 0, MaxSeconds);
        Read(*element, "AttackShape", Values[IndexAttackShape], -1, 1);
        Read(*element, "DecayShape", Values[IndexDecayShape], -1, 1);
        Read(*element, "ReleaseShape", Values[IndexReleaseShape], -1, 1);
        Read(*element, "Sustain", Values[IndexSustain], 0, 1);
        Read(*element, "Smoothing", Values[IndexSmoothing], 0, 1);
        // ReadOr returns these to their defaults when missing, matching StoreUnlessDefault, which
        // omits default values.
        Values[IndexHoldLevel] = ReadOr(*element, "HoldLevel", 1, 0, 1);
        Values[IndexTremolo] = ReadOr(*element, "Tremolo", 0, 0, 1);
        Values[IndexTremoloRate] = ReadOr(*element, "TremoloRate", DefaultTremoloRate, -2, 2);
        Values[IndexTremoloFadeIn] = ReadOr(*element, "TremoloFadeIn", 0, 0, MaxSeconds);
        TremoloInDecayStage = ReadFlag(*element, "TremoloInDecayStage", 0);
        TremoloInReleaseStage = ReadFlag(*element, "TremoloInReleaseStage", 0);
        TremoloRandomPhase = ReadFlag(*element, "TremoloRandomPhase", 0);
        // A missing TempoSync reads as Off.
        TempoSync = ParseTempoSync(element->GetAttributeWithDefault("TempoSync", "Off"));
        Presets.StoreCurrentPresetInfo(context);
    }
    Compute();
}

void YADSR::SetLock(YSynchronizer* lock)
{
    // The tremolo shape shares the same lock.
    Lock = lock;
    TremoloShape->SetLock(lock);
}

// The extra arguments are ignored, and saving always reports success.
bool YADSR::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    YXMLStoreContext context{true, &preset};
    Store(context);
    return true;
}

// A YException thrown while loading is reported as failure instead of propagating.
bool YADSR::LoadPreset(YXmlItem& preset, YControl*)
{
    try
    {
        YXMLStoreContext context{false, &preset};
        Store(context);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}

void YADSR::PostProcessRandomPreset()
{
    // Two of the three remainders from the random value's bits 16 and up switch the tremolo off.
    // The tremolo fields are set directly, without Compute.
    if ((YRandomState::Next() >> 16) % 3 != 0)
    {
        Values[IndexTremolo] = 0;
        TremoloActive = 0;
        TremoloDepth = 0;
    }
}
