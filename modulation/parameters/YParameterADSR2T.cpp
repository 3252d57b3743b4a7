/*
 * Maps the 21 normalised host values of a full envelope one to one onto the envelope's value
 * array, so sub-parameter i is array slot i. KindOf sorts each index into a kind, and ValueOf,
 * Normalise, Text and ParseParameterValueName each switch on that kind, so a new index needs only
 * its kind set right. Writes take the family lock, store the value, recompute and then announce
 * through AfterSet. ConnectEvents binds the open editor and NotifyChange refreshes it.
 */
#include "modulation/parameters/YParameterADSR2T.h"

#include "modulation/parameters/YParameterADSRT.h"

#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"

#include <algorithm>
#include <cmath>

namespace
{
enum Kind
{
    Time,
    Gain,
    Percent,
    Shape,
    Rate
};

Kind KindOf(int i)
{
    if (i <= 6)
        return Time;
    if (i == 7 || i == 9)
        return Gain;
    if (i <= 12)
        return Percent;
    if (i <= 17)
        return Shape;
    return Rate;
}

// A null entry is an unused slot, which GetParameterName names "Reserved N".
const char* const Names[21] = {
    "Delay",       "Attack",        "Hold",       "Decay",   "Release",      "Tremolo fade-in", nullptr,
    "Sustain",     "Smoothing",     "Hold level", "Tremolo", nullptr,        nullptr,           "Attack shape",
    "Decay shape", "Release shape", nullptr,      nullptr,   "Tremolo rate", nullptr,           nullptr};
}

template <class B>
double YParameterADSR2T<B>::ValueOf(int i, double x)
{
    switch (KindOf(i))
    {
        // The quartic curve gives fine steps at short times: x = 0.5 gives 10 x 0.0625 = 0.625,
        // and Normalise takes 0.0625 back to 0.5 by the fourth root.
        case Time: return 10 * x * x * x * x;
        case Shape: return 2 * x - 1;
        // Rates are stored as log10 of hertz: x = 0.75 gives 1, which Text shows as 10 Hz.
        case Rate: return -2 + 4 * x;
        default: return x;
    }
}

template <class B>
double YParameterADSR2T<B>::Normalise(int i, double v)
{
    switch (KindOf(i))
    {
        // Negative times are clamped to 0 before the fourth root.
        case Time: return std::pow(std::max(v, 0.0) / 10, 0.25);
        case Shape: return (v + 1) / 2;
        case Rate: return (v + 2) / 4;
        default: return v;
    }
}

template <class B>
YString YParameterADSR2T<B>::Text(int i, double v)
{
    switch (KindOf(i))
    {
        case Time: return FormatMilliseconds(v);
        case Gain: return FormatDecibels(v);
        case Rate: return FormatFrequency(std::pow(10.0, v));
        default: return FormatPercents(v);
    }
}

template <class B>
void YParameterADSR2T<B>::SetParameter(int i, bool fromProcessing, double x)
{
    if (i < 0 || i >= SubCount)
        return;
    {
        typename B::FamilyLock guard(*this);
        // Slot i is written directly, and Compute runs before the guard ends, so the derived state
        // is recomputed before the lock is released.
        this->Object->Values[i] = ValueOf(i, x);
        this->Object->Compute();
    }
    // Called after the guard's scope, so the effect and editor notifications run outside the lock.
    this->AfterSet(fromProcessing);
}

template <class B>
void YParameterADSR2T<B>::Randomize(double)
{
    {
        typename B::FamilyLock guard(*this);
        // true also draws the hold level and tremolo values; the delay and the unlisted values
        // stay as they are.
        YRandomizeADSR(*this->Object, true);
        this->Object->Compute();
    }
    this->AfterSet(false);
}

template <class B>
double YParameterADSR2T<B>::GetParameter(int i)
{
    return i >= 0 && i < SubCount ? Normalise(i, this->Object->Values[i]) : 0;
}

template <class B>
double YParameterADSR2T<B>::GetParameterDefaultValue(int i)
{
    // A default-constructed envelope, made once, supplies every default.
    static const YADSR defaults;
    return i >= 0 && i < SubCount ? Normalise(i, defaults.Values[i]) : 0;
}

template <class B>
YString YParameterADSR2T<B>::GetParameterName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    if (Names[i])
        return Names[i];
    return (YStringFormatter("Reserved {0}") << i).GetResult();
}

template <class B>
YString YParameterADSR2T<B>::GetParameterValueName(int i)
{
    return i >= 0 && i < SubCount ? Text(i, this->Object->Values[i]) : YString();
}

template <class B>
YString YParameterADSR2T<B>::GetParameterValueNameFrom01(int i, double x)
{
    return i >= 0 && i < SubCount ? Text(i, ValueOf(i, x)) : YString();
}

template <class B>
double YParameterADSR2T<B>::ParseParameterValueName(int i, const YString& text)
{
    const Kind kind = KindOf(i);
    // The unit each kind's text shows its number in.
    const char* unit = kind == Time ? "ms" : kind == Gain ? "dB" : kind == Rate ? "Hz" : "%";
    // For example, "625 ms" gives 0.625 and then 0.5; "-6 dB" gives 10^-0.3 ≈ 0.501 as a linear
    // gain; "10 Hz" gives 0.75; a shape of "-50%" gives 0.25; a rate of 0 or below gives 0.
    const double n = ReadTypedNumberInUnit(text, unit);
    switch (kind)
    {
        case Time: return std::pow(std::max(n * 0.001, 0.0) / 10, 0.25);
        case Gain: return std::pow(10.0, n * 0.05);
        case Shape: return (n / 100 + 1) / 2;
        case Rate: return n > 0 ? (std::log10(n) + 2) / 4 : 0.0;
        default: return n / 100;
    }
}

template <class B>
void YParameterADSR2T<B>::ConnectEvents()
{
    this->SetEditorBound(
        ConnectSpecialEditor(this->GetOpenEditor(), YSpecialEditorEvent::ADSRChange,
                             YSpecialEditorSeam::NotifyHandler::Make(this, &YParameterADSR2T::OnEditorChange)));
}

template <class B>
void YParameterADSR2T<B>::NotifyChange()
{
    YControl* editor = this->GetOpenEditor();
    // With no editor open, the bound flag is cleared so that later writes stop asking for a
    // refresh; the whole-editor refresh is still requested.
    if (editor == nullptr)
        this->SetEditorBound(false);
    RefreshSpecialEditor(this->Plugin, editor, YSpecialEditorPart::Whole);
}

template class YParameterADSR2T<YParameterSpecialBase<YADSR>>;
