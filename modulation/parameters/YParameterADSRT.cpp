/*
 * Maps eleven normalised host values onto ten slots of an envelope's value array through Slots.
 * The eleventh, a reserved value, stays in the adapter's Reserved and never reaches the envelope.
 * The same index tests (IsTime, IsShape and index 10) drive conversion, text and parsing, so they
 * must agree on the ranges. A write from a thread that already holds the processing lock sets
 * ComputePending instead of recomputing. YRandomizeADSR, which the 21-value adapter shares, draws
 * random envelopes from the plug-in's shared generator.
 */
#include "modulation/parameters/YParameterADSRT.h"

#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YLockGuard.h"
#include "plugin/interface/YPluginParameter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by sub-parameter; the order must match Slots and the IsTime and IsShape ranges.
const char* const Names[11] = {"Delay",     "Attack",       "Hold",        "Decay",         "Release", "Sustain",
                               "Smoothing", "Attack shape", "Decay shape", "Release shape", "Reserved"};
// Sub-parameter i writes envelope slot Slots[i]; index 10 has no slot.
const int Slots[10] = {YADSR::IndexDelay,      YADSR::IndexAttack,      YADSR::IndexHold,      YADSR::IndexDecay,
                       YADSR::IndexRelease,    YADSR::IndexSustain,     YADSR::IndexSmoothing, YADSR::IndexAttackShape,
                       YADSR::IndexDecayShape, YADSR::IndexReleaseShape};

bool IsTime(int i)
{
    return i >= 0 && i <= 4;
}
bool IsShape(int i)
{
    return i >= 7 && i <= 9;
}

// A draw of the shared generator, 0 .. 32767.
int Draw()
{
    // Takes 15 bits from the upper half of the state, so the result runs 0 .. 32767; each call
    // advances the shared generator once.
    return int((YAudioPlugin::NextRandomState() >> 16) & 0x7fff);
}

double Uniform()
{
    // Dividing by 32767 makes both 0 and 1 reachable.
    return Draw() / 32767.0;
}
}

void YRandomizeADSR(YADSR& adsr, bool tremolo)
{
    double* v = adsr.Values;
    // Squaring a uniform draw favours small values: half of all draws land below a quarter of the
    // range.
    const auto square = [](double u) { return u * u; };
    YStoreValue(v[YADSR::IndexAttack], square(Uniform()) * 0.1);
    YStoreValue(v[YADSR::IndexHold], square(Uniform()) * 0.01);
    YStoreValue(v[YADSR::IndexDecay], square(Uniform()) * 0.1);
    // Release reaches up to 10, attack and decay up to 0.1 and hold up to 0.01, in the time
    // sub-parameters' stored units.
    YStoreValue(v[YADSR::IndexRelease], square(Uniform()) * 10);
    YStoreValue(v[YADSR::IndexSustain], Uniform());
    YStoreValue(v[YADSR::IndexSmoothing], square(Uniform()));
    for (int index : {YADSR::IndexAttackShape, YADSR::IndexDecayShape, YADSR::IndexReleaseShape})
    {
        // Each shape takes two draws, size and then sign parity, so the draw sequence stays fixed
        // for a given generator state.
        const double size = square(Uniform());
        YStoreValue(v[index], Draw() % 2 != 0 ? -size : size);
    }
    if (!tremolo)
        return;
    YStoreValue(v[YADSR::IndexHoldLevel], 1.0);
    // The depth is drawn even when the parity draw then leaves the tremolo at 0, so the number of
    // draws never depends on the outcome.
    const double depth = square(Uniform());
    YStoreValue(v[YADSR::IndexTremolo], Draw() % 2 != 0 ? depth : 0.0);
    YStoreValue(v[YADSR::IndexTremoloRate], Uniform());
}

template <class B>
double YParameterADSRT<B>::ValueOf(int i, double x)
{
    if (IsTime(i))
        return 10 * x * x * x * x;
    if (IsShape(i))
        return 2 * x - 1;
    return x;
}

template <class B>
double YParameterADSRT<B>::Normalise(int i, double v)
{
    if (IsTime(i))
        return std::pow(std::max(v, 0.0) / 10, 0.25);
    if (IsShape(i))
        return (v + 1) / 2;
    return v;
}

template <class B>
YString YParameterADSRT<B>::Text(int i, double v) const
{
    if (IsTime(i))
        return FormatMilliseconds(v);
    // The reserved value is shown as a plain number with 6 digits; shapes, sustain and smoothing
    // all fall through to percent.
    if (i == 10)
        return YString::FromDouble(v, 6);
    return FormatPercents(v);
}

template <class B>
void YParameterADSRT<B>::SetParameter(int i, bool fromProcessing, double x)
{
    if (i < 0 || i >= SubCount)
        return;
    if (i == 10)
    {
        // Stored in the adapter only, with no lock, no recomputation and no AfterSet, so neither
        // the envelope nor the editor hears of it.
        YStoreValue(Reserved, x);
        return;
    }
    {
        // Checked before the guard exists, because afterwards this thread would hold the lock in
        // every case; true only when a pending flag is set and the caller already held the
        // processing lock.
        const bool deferred = ComputePending && this->OwnsFamilyLock();
        typename B::FamilyLock guard(*this);
        YStoreValue(this->Object->Values[Slots[i]], ValueOf(i, x));
        if (deferred)
            ComputePending->store(true);
        else
            this->Object->Compute();
    }
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterADSRT<B>::GetParameter(int i)
{
    if (i < 0 || i >= SubCount)
        return 0;
    if (i == 10)
        return YLoadValue(Reserved);
    return Normalise(i, YLoadValue(this->Object->Values[Slots[i]]));
}

template <class B>
double YParameterADSRT<B>::GetParameterDefaultValue(int i)
{
    static const YADSR defaults;
    if (i < 0 || i >= SubCount)
        return 0;
    // Matches the initial value of Reserved.
    if (i == 10)
        return 0.5;
    return Normalise(i, defaults.Values[Slots[i]]);
}

template <class B>
YString YParameterADSRT<B>::GetParameterName(int i)
{
    return i >= 0 && i < SubCount ? YString(Names[i]) : YString();
}

template <class B>
YString YParameterADSRT<B>::GetParameterValueName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    return Text(i, YLoadValue(i == 10 ? Reserved : this->Object->Values[Slots[i]]));
}

template <class B>
YString YParameterADSRT<B>::GetParameterValueNameFrom01(int i, double x)
{
    if (i < 0 || i >= SubCount)
        return YString();
    return Text(i, ValueOf(i, x));
}

template <class B>
double YParameterADSRT<B>::ParseParameterValueName(int i, const YString& text)
{
    // For example, "250 ms" gives 0.25, then about 0.398; a shape of "50%" gives 0.75; a sustain
    // of "50%" gives 0.5; index 10 returns the typed number unconverted.
    const double n = IsTime(i) ? ReadTypedNumberInUnit(text, "ms")
                     : i == 10 ? ReadTypedPlainNumber(text)
                               : ReadTypedNumberInUnit(text, "%");
    if (IsTime(i))
        return std::pow(std::max(n * 0.001, 0.0) / 10, 0.25);
    if (IsShape(i))
        return (n / 100 + 1) / 2;
    if (i == 10)
        return n;
    return n / 100;
}

template <class B>
void YParameterADSRT<B>::Randomize(double)
{
    {
        typename B::FamilyLock guard(*this);
        // false leaves the hold level and tremolo values untouched, and Reserved is never
        // randomised.
        YRandomizeADSR(*this->Object, false);
        this->Object->Compute();
    }
    this->AfterSet(false);
}

template <class B>
void YParameterADSRT<B>::ConnectEvents()
{
    this->SetEditorBound(
        ConnectSpecialEditor(this->GetOpenEditor(), YSpecialEditorEvent::ADSRChange,
                             YSpecialEditorSeam::NotifyHandler::Make(this, &YParameterADSRT::OnEditorChange)));
}

template <class B>
void YParameterADSRT<B>::NotifyChange()
{
    YControl* editor = this->GetOpenEditor();
    if (editor == nullptr)
        this->SetEditorBound(false);
    RefreshSpecialEditor(this->Plugin, editor, YSpecialEditorPart::Whole);
}

// Instantiated over the modulator-held base, which provides the lock ownership test for deferred
// recomputing, and over the plain special base.
template class YParameterADSRT<YParameterSpecialBaseCustom<YADSR>>;
template class YParameterADSRT<YParameterSpecialBase<YADSR>>;
