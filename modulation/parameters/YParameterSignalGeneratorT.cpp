/*
 * Exposes a YSignalGenerator's settings to the host as 0..1 sub-parameters. Six adapter templates
 * cover shape values, transformations, step types, step values, harmonics generator settings with
 * harmonic levels and phases, and shape harmonics. Setters scale the value, store it under the
 * family lock and flag the generator for recomputation. They then call AfterSet after the lock's
 * block ends. Getters invert the scaling; defaults come from one shared default-constructed
 * generator. With an editor open, ConnectEvents binds editor events to handlers that send the
 * changed sub-parameters to the host, and NotifyChange refreshes the editor part an adapter shows.
 */
#include "modulation/parameters/YParameterSignalGeneratorT.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YLockGuard.h"
#include "plugin/interface/YPluginParameter.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <cmath>

// The generator's step shape names, except that the second "Wobble" four and their mirrors (the
// same names over the softer curves) carry a "b": a host that types or restores a shown text
// gets the same shape back.
const char* const SignalGeneratorStepTypeNames[37] = {
    "Default",           "Linear up",
    "Linear down",       "Sqr up",
    "Sqr down",          "4th up",
    "4th down",          "SqrRoot up",
    "SqrRoot down",      "1/4th up",
    "1/4th down",        "Sine up",
    "Sine down",         "Step left smooth",
    "Step right smooth", "Step left",
    "Step right",        "Saw",
    "Saw down",          "Sine saw",
    "Sine saw down",     "Wobble 1",
    "Wobble 2",          "Wobble 3",
    "Wobble 4",          "Wobble 1 b",
    "Wobble 2 b",        "Wobble 3 b",
    "Wobble 4 b",        "Wobble 1 mirror",
    "Wobble 2 mirror",   "Wobble 3 mirror",
    "Wobble 4 mirror",   "Wobble 1 b mirror",
    "Wobble 2 b mirror", "Wobble 3 b mirror",
    "Wobble 4 b mirror",
};

// A function-local static, built on the first call and shared by every adapter's
// GetParameterDefaultValue.
const YSignalGenerator& DefaultSignalGenerator()
{
    static const YSignalGenerator generator;
    return generator;
}

namespace
{
double ShapeValue(const YSignalGenerator& g, int i)
{
    switch (i)
    {
        // ShapePosition is stored as 15 * x, so a stored 7.5 reads 0.5.
        case 0: return YLoadValue(g.ShapePosition) / 15;
        case 1: return YLoadValue(g.CustomSampleDepth);
        case 2: return YLoadValue(g.StepDepth);
        case 3: return YLoadValue(g.Smoothness);
        default: return 0;
    }
}

// Rounds halves upward: 2.5 gives 3, and -2.5 gives -2 (floor -3, remainder 0.5).
double Nearest(double v)
{
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

double Uniform()
{
    // Keeps 15 bits of the state (0 to 32767) and divides by their maximum, so both 0 and 1 can
    // come out.
    return double((YAudioPlugin::NextRandomState() >> 16) & 0x7fff) / 32767.0;
}

// The generator is recomputed later by its owner; the flags say what changed.
void MarkChanged(YSignalGenerator& generator)
{
    // Clears the harmonics-regeneration flag and asks only for a recompute; the harmonics setter
    // sets both flags itself instead.
    generator.RegenerateHarmonicsPending = 0;
    generator.RecomputePending = 1;
}

YString Numbered(const char* text, int number)
{
    // Appends the number straight after the text: ("Shape ", 3) gives "Shape 3".
    return (YStringFormatter("{0}{1}") << text << number).GetResult();
}

const char* const ShapeNames[4] = {"Shape", "Custom morph", "Step sequencer", "Smoothness"};
const char* const TransformationNames[4] = {"Phase", "Skew", "Full skew", "Halve"};

// Reads the fields plainly, without YLoadValue; i must be 0 to 3, which the callers check first.
double TransformationValue(const YSignalGenerator& generator, int i)
{
    const double values[4] = {generator.Ops.Phase, generator.Ops.Skew, generator.Ops.FullSkew, generator.Ops.Halve};
    return values[i];
}

double& Transformation(YSignalGenerator& generator, int i)
{
    // Any i above 2 lands on Halve, so callers check the range before calling.
    switch (i)
    {
        case 0: return generator.Ops.Phase;
        case 1: return generator.Ops.Skew;
        case 2: return generator.Ops.FullSkew;
        default: return generator.Ops.Halve;
    }
}
}

// ---- Shape values ----

template <class B>
void YParameterSignalGeneratorT<B>::SetParameter(int i, bool, double x)
{
    {
        // Held across the store and MarkChanged; AfterSet runs after the block ends.
        typename B::FamilyLock guard(*this);
        YSignalGenerator& g = *this->Object;
        switch (i)
        {
            // Example: x = 0.4 stores a shape position of 6.
            case 0: YStoreValue(g.ShapePosition, 15 * x); break;
            case 1: YStoreValue(g.CustomSampleDepth, x); break;
            case 2: YStoreValue(g.StepDepth, x); break;
            case 3: YStoreValue(g.Smoothness, x); break;
            // An index outside 0 to 3 returns from the whole method, skipping MarkChanged and
            // AfterSet.
            default: return;
        }
        MarkChanged(g);
    }
    this->AfterSet(false);
}

template <class B>
double YParameterSignalGeneratorT<B>::GetParameter(int i)
{
    // Indices outside 0 to 3 read 0, through ShapeValue's default case.
    return ShapeValue(*this->Object, i);
}

template <class B>
double YParameterSignalGeneratorT<B>::GetParameterDefaultValue(int i)
{
    return ShapeValue(DefaultSignalGenerator(), i);
}

template <class B>
YString YParameterSignalGeneratorT<B>::GetParameterName(int i)
{
    return i >= 0 && i < SubCount ? YString(ShapeNames[i]) : YString();
}

template <class B>
YString YParameterSignalGeneratorT<B>::GetParameterValueName(int i)
{
    // The shape shows its own name from the stored position; the other three show 0 to 100
    // percent.
    if (i == 0)
        return YSignalGenerator::FormatShape(YLoadValue(this->Object->ShapePosition));
    return i > 0 && i < SubCount ? FormatPercents(GetParameter(i)) : YString();
}

template <class B>
YString YParameterSignalGeneratorT<B>::GetParameterValueNameFrom01(int i, double x)
{
    // Scales x back to a position the same way SetParameter does, so a previewed text matches what
    // a set would show.
    if (i == 0)
        return YSignalGenerator::FormatShape(15 * x);
    return i > 0 && i < SubCount ? FormatPercents(x) : YString();
}

template <class B>
double YParameterSignalGeneratorT<B>::ParseParameterValueName(int i, const YString& text)
{
    // Every index except the shape reads a percentage: "40%" gives 0.4.
    if (i != 0)
        return ReadTypedNumberInUnit(text, "%") / 100;
    double position = 0.0;
    // Text that names no shape throws instead of returning a value.
    if (!YSignalGenerator::ParseShape(text, position))
        throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a shape.")) << text);
    return position / YSignalGenerator::MaxShapePosition;
}

template <class B>
void YParameterSignalGeneratorT<B>::Randomize(double amount)
{
    {
        typename B::FamilyLock guard(*this);
        YSignalGenerator& g = *this->Object;
        // Doubling the amount makes the random offset (Uniform() - 0.5) * a span -amount to
        // +amount.
        const double a = 2 * amount;
        // Example: amount 0.25, a stored position of 6 (0.4) and Uniform 0.9 give 0.4 + 0.2 = 0.6,
        // stored as 9. The result is capped at 1 here and floored at 0 on the next line.
        const double p = std::min((Uniform() - 0.5) * a + g.ShapePosition / 15, 1.0);
        YStoreValue(g.ShapePosition, p < 0 ? 0 : 15 * p);
        // Custom morph depth is drawn fresh whatever the amount.
        YStoreValue(g.CustomSampleDepth, Uniform());
        // The moved amount stays an amount: 0 to 1.
        if (a < 2)
            YStoreValue(g.StepDepth, std::clamp(g.StepDepth + (Uniform() - 0.5) * a * 0.25, 0.0, 1.0));
        else
            YStoreValue(g.StepDepth, std::pow(Uniform(), 20));
        // All three shape values change before one MarkChanged and one AfterSet.
        MarkChanged(g);
    }
    this->AfterSet(false);
}

// ---- Transformations ----

template <class B>
void YParameterSignalGeneratorTransformationsT<B>::Randomize(double)
{
    {
        typename B::FamilyLock guard(*this);
        // No transformation value changes; only the recompute is requested.
        MarkChanged(*this->Object);
    }
    this->AfterSet(false);
}

template <class B>
YString YParameterSignalGeneratorTransformationsT<B>::GetParameterFullName(int)
{
    // Joins the full name, the adapter's name and "Transformations" through JoinParameterNames.
    return YAudioPlugin::JoinParameterNames(this->FullName, this->Name, "Transformations");
}

template <class B>
void YParameterSignalGeneratorTransformationsT<B>::SetParameter(int i, bool, double x)
{
    // The range check comes first because Transformation would map any larger index to Halve.
    if (i < 0 || i >= SubCount)
        return;
    {
        typename B::FamilyLock guard(*this);
        // Transformations run -1 to 1: x = 0.75 stores 0.5, and GetParameter maps it back.
        YStoreValue(Transformation(*this->Object, i), 2 * x - 1);
        MarkChanged(*this->Object);
    }
    this->AfterSet(false);
}

template <class B>
double YParameterSignalGeneratorTransformationsT<B>::GetParameter(int i)
{
    return i >= 0 && i < SubCount ? (YLoadValue(Transformation(*this->Object, i)) + 1) / 2 : 0;
}

template <class B>
double YParameterSignalGeneratorTransformationsT<B>::GetParameterDefaultValue(int i)
{
    return i >= 0 && i < SubCount ? (TransformationValue(DefaultSignalGenerator(), i) + 1) / 2 : 0;
}

template <class B>
YString YParameterSignalGeneratorTransformationsT<B>::GetParameterName(int i)
{
    return i >= 0 && i < SubCount ? YString(TransformationNames[i]) : YString();
}

template <class B>
YString YParameterSignalGeneratorTransformationsT<B>::GetParameterValueName(int i)
{
    // Shows the stored -1..1 value, matching GetParameterValueNameFrom01's 2 * x - 1.
    return i >= 0 && i < SubCount ? FormatPercents(YLoadValue(Transformation(*this->Object, i))) : YString();
}

template <class B>
YString YParameterSignalGeneratorTransformationsT<B>::GetParameterValueNameFrom01(int, double x)
{
    return FormatPercents(2 * x - 1);
}

template <class B>
double YParameterSignalGeneratorTransformationsT<B>::ParseParameterValueName(int, const YString& text)
{
    // Inverse of the display: "-50%" gives -0.5, then 0.25.
    return (ReadTypedNumberInUnit(text, "%") / 100 + 1) / 2;
}

// ---- Step types ----

template <class B>
YString YParameterSignalGeneratorStepSequencerTypesT<B>::GetParameterFullName(int)
{
    return YAudioPlugin::JoinParameterNames(this->FullName, this->Name, "Step sequencer");
}

template <class B>
void YParameterSignalGeneratorStepSequencerTypesT<B>::SetParameter(int i, bool, double x)
{
    if (i < 0 || i >= SubCount)
        return;
    {
        typename B::FamilyLock guard(*this);
        // Snaps to one of the 37 named types: x = 0.5 gives Nearest(18) = 18, "Saw down". The
        // clamp keeps out-of-range x inside the name table.
        YStoreValue(this->Object->StepTypes[i], uint8_t(std::clamp(Nearest(36 * x), 0.0, 36.0)));
        MarkChanged(*this->Object);
    }
    this->AfterSet(false);
}

template <class B>
double YParameterSignalGeneratorStepSequencerTypesT<B>::GetParameter(int i)
{
    // A stored type of 18 reads 0.5; types are spaced 1/36 apart.
    return i >= 0 && i < SubCount ? YLoadValue(this->Object->StepTypes[i]) / 36.0 : 0;
}

template <class B>
double YParameterSignalGeneratorStepSequencerTypesT<B>::GetParameterDefaultValue(int i)
{
    return i >= 0 && i < SubCount ? DefaultSignalGenerator().StepTypes[i] / 36.0 : 0;
}

template <class B>
YString YParameterSignalGeneratorStepSequencerTypesT<B>::GetParameterName(int i)
{
    return i >= 0 && i < SubCount ? Numbered("Shape ", i + 1) : YString();
}

template <class B>
YString YParameterSignalGeneratorStepSequencerTypesT<B>::GetParameterValueName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    // The min guards the name lookup against a stored type above 36.
    return SignalGeneratorStepTypeNames[std::min(int(YLoadValue(this->Object->StepTypes[i])), 36)];
}

template <class B>
YString YParameterSignalGeneratorStepSequencerTypesT<B>::GetParameterValueNameFrom01(int, double x)
{
    // Uses SetParameter's snapping, so the previewed name is the one a set would store.
    return SignalGeneratorStepTypeNames[int(std::clamp(Nearest(36 * x), 0.0, 36.0))];
}

template <class B>
double YParameterSignalGeneratorStepSequencerTypesT<B>::ParseParameterValueName(int, const YString& text)
{
    // The type's name (any letter case), else its number.
    YString typed = text;
    typed.Trim();
    // A name wins over a number: "saw down" gives 18 / 36. Otherwise typed "18" rounds to 18 and
    // gives 0.5, clamped to 0..1.
    for (int k = 0; k < 37; ++k)
        if (YString(SignalGeneratorStepTypeNames[k]).EqualsNoCase(typed))
            return k / 36.0;
    return std::clamp(std::round(ReadTypedPlainNumber(text)) / 36, 0.0, 1.0);
}

// ---- Step values ----

template <class B>
YString YParameterSignalGeneratorStepSequencerT<B>::GetParameterFullName(int)
{
    return YAudioPlugin::JoinParameterNames(this->FullName, this->Name, "Step sequencer");
}

template <class B>
void YParameterSignalGeneratorStepSequencerT<B>::SetParameter(int i, bool, double x)
{
    if (i < 0 || i >= SubCount)
        return;
    {
        typename B::FamilyLock guard(*this);
        // Step values run -1 to 1 as floats: x = 0.25 stores -0.5.
        YStoreValue(this->Object->StepValues[i], float(2 * x - 1));
        MarkChanged(*this->Object);
    }
    this->AfterSet(false);
}

template <class B>
double YParameterSignalGeneratorStepSequencerT<B>::GetParameter(int i)
{
    return i >= 0 && i < SubCount ? (YLoadValue(this->Object->StepValues[i]) + 1.0) / 2 : 0;
}

template <class B>
double YParameterSignalGeneratorStepSequencerT<B>::GetParameterDefaultValue(int i)
{
    return i >= 0 && i < SubCount ? (DefaultSignalGenerator().StepValues[i] + 1.0) / 2 : 0;
}

template <class B>
YString YParameterSignalGeneratorStepSequencerT<B>::GetParameterName(int i)
{
    return i >= 0 && i < SubCount ? Numbered("Value ", i + 1) : YString();
}

template <class B>
YString YParameterSignalGeneratorStepSequencerT<B>::GetParameterValueName(int i)
{
    // Shows the stored -1..1 value, matching GetParameterValueNameFrom01's 2 * x - 1.
    return i >= 0 && i < SubCount ? FormatPercents(YLoadValue(this->Object->StepValues[i])) : YString();
}

template <class B>
YString YParameterSignalGeneratorStepSequencerT<B>::GetParameterValueNameFrom01(int, double x)
{
    return FormatPercents(2 * x - 1);
}

template <class B>
double YParameterSignalGeneratorStepSequencerT<B>::ParseParameterValueName(int, const YString& text)
{
    return (ReadTypedNumberInUnit(text, "%") / 100 + 1) / 2;
}

// ---- Harmonics ----

namespace
{
// The generator and post-processor settings 0 to 9; 0, 1 and 5 run from -1 to 1.
double* HarmonicsSetting(YSignalGenerator& g, int i)
{
    // Fixes the order of sub-parameters 0 to 9; i must be below 10.
    YSignalGenerator::HarmonicsGenerator& h = g.Generator;
    double* settings[10] = {&h.Harmonicity, &h.Slope, &h.Fullness, &h.FundamentalMinimum, &h.SampleRatio,
                            &h.Sharpen,     &h.Noise, &h.Clean,    &h.Compress,           &h.Harmonize};
    return settings[i];
}

bool IsSigned(int i)
{
    // Settings 0, 1 and 5 (harmonicity, slope, sharpen) are stored from -1 to 1 and exposed as (v
    // + 1) / 2.
    return i == 0 || i == 1 || i == 5;
}

const char* const HarmonicsNames[10] = {"Generator - Harmonicity",   "Generator - Slope",
                                        "Generator - Fullness",      "Generator - Fundamental minimum",
                                        "Generator - Sample ratio",  "Post-processor - Sharpen",
                                        "Post-processor - Noise",    "Post-processor - Clean",
                                        "Post-processor - Compress", "Post-processor - Harmonize"};

double HarmonicsValue(const YSignalGenerator& generator, int i)
{
    // The const_cast only lets HarmonicsSetting be reused; HarmonicsValue only reads.
    YSignalGenerator& g = const_cast<YSignalGenerator&>(generator);
    if (i < 10)
    {
        const double v = YLoadValue(*HarmonicsSetting(g, i));
        return IsSigned(i) ? (v + 1) / 2 : v;
    }
    // Above 10 magnitudes and phases alternate: i = 10 is Magnitudes[0], i = 11 Phases[0], i = 15
    // Phases[2].
    const int k = (i - 10) / 2;
    return YLoadValue((i - 10) % 2 == 0 ? g.Magnitudes[k] : g.Phases[k]);
}
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::SetParameter(int i, bool, double x)
{
    if (i < 0 || i >= SubCount)
        return;
    {
        typename B::FamilyLock guard(*this);
        YSignalGenerator& g = *this->Object;
        // Settings take the signed mapping where IsSigned says so. Magnitudes and phases store x
        // unchanged as floats.
        if (i < 10)
            YStoreValue(*HarmonicsSetting(g, i), IsSigned(i) ? 2 * x - 1 : x);
        else if ((i - 10) % 2 == 0)
            YStoreValue(g.Magnitudes[(i - 10) / 2], float(x));
        else
            YStoreValue(g.Phases[(i - 10) / 2], float(x));
        // A setting change asks for harmonics to be regenerated; a magnitude or phase change
        // clears that request. Both ask for a recompute.
        g.RegenerateHarmonicsPending = i < 10 ? 1 : 0;
        g.RecomputePending = 1;
    }
    this->AfterSet(false);
}

template <class B>
double YParameterSignalGeneratorHarmonicsT<B>::GetParameter(int i)
{
    return i >= 0 && i < SubCount ? HarmonicsValue(*this->Object, i) : 0;
}

template <class B>
double YParameterSignalGeneratorHarmonicsT<B>::GetParameterDefaultValue(int i)
{
    return i >= 0 && i < SubCount ? HarmonicsValue(DefaultSignalGenerator(), i) : 0;
}

template <class B>
YString YParameterSignalGeneratorHarmonicsT<B>::GetParameterName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    if (i < 10)
        return HarmonicsNames[i];
    // Levels and phases share a 1-based harmonic number: i = 15 gives "Harmonics - Phase 3".
    return Numbered((i - 10) % 2 == 0 ? "Harmonics - Level " : "Harmonics - Phase ", (i - 10) / 2 + 1);
}

template <class B>
YString YParameterSignalGeneratorHarmonicsT<B>::GetParameterValueName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    const double v = GetParameter(i);
    // Signed settings show -100 to 100 percent, everything else 0 to 100.
    return FormatPercents(i < 10 && IsSigned(i) ? 2 * v - 1 : v);
}

template <class B>
YString YParameterSignalGeneratorHarmonicsT<B>::GetParameterValueNameFrom01(int i, double x)
{
    return FormatPercents(i < 10 && IsSigned(i) ? 2 * x - 1 : x);
}

template <class B>
double YParameterSignalGeneratorHarmonicsT<B>::ParseParameterValueName(int i, const YString& text)
{
    const double n = ReadTypedNumberInUnit(text, "%") / 100;
    // Inverse of the display: for a signed setting "-50%" gives 0.25.
    return i < 10 && IsSigned(i) ? (n + 1) / 2 : n;
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::Randomize(double amount)
{
    {
        typename B::FamilyLock guard(*this);
        YSignalGenerator& g = *this->Object;
        // Unlike the other adapters, this one regenerates and recomputes at once under the lock
        // instead of setting the pending flags.
        g.RandomizeHarmonicsGenerator(amount);
        g.GenerateHarmonics();
        g.Compute();
    }
    this->AfterSet(false);
}

// ---- Shape harmonics ----

template <class B>
YString YParameterSignalGeneratorShapeHarmonicsT<B>::GetParameterFullName(int)
{
    return YAudioPlugin::JoinParameterNames(this->FullName, this->Name, "Shape harmonics");
}

template <class B>
void YParameterSignalGeneratorShapeHarmonicsT<B>::SetParameter(int i, bool, double x)
{
    if (i < 0 || i >= SubCount)
        return;
    {
        typename B::FamilyLock guard(*this);
        YSignalGenerator& g = *this->Object;
        // Even indices are levels, odd ones phases, of harmonic i / 2. Levels store 2 * x - 1,
        // first rounded to float precision.
        if (i % 2 == 0)
            YStoreValue(g.Ops.HarmonicLevels[i / 2], double(float(2 * x - 1)));
        else
            YStoreValue(g.Ops.HarmonicPhases[i / 2], double(float(x)));
        MarkChanged(g);
    }
    this->AfterSet(false);
}

template <class B>
double YParameterSignalGeneratorShapeHarmonicsT<B>::GetParameter(int i)
{
    if (i < 0 || i >= SubCount)
        return 0;
    const YSignalGenerator& g = *this->Object;
    // i = 5 reads the phase of the third harmonic; levels map back from -1..1 to 0..1.
    return i % 2 == 0 ? (YLoadValue(g.Ops.HarmonicLevels[i / 2]) + 1) / 2 : YLoadValue(g.Ops.HarmonicPhases[i / 2]);
}

template <class B>
double YParameterSignalGeneratorShapeHarmonicsT<B>::GetParameterDefaultValue(int i)
{
    if (i < 0 || i >= SubCount)
        return 0;
    const YSignalGenerator& g = DefaultSignalGenerator();
    return i % 2 == 0 ? (g.Ops.HarmonicLevels[i / 2] + 1) / 2 : g.Ops.HarmonicPhases[i / 2];
}

template <class B>
YString YParameterSignalGeneratorShapeHarmonicsT<B>::GetParameterName(int i)
{
    // i = 5 gives "Phase 3".
    return i >= 0 && i < SubCount ? Numbered(i % 2 == 0 ? "Level " : "Phase ", i / 2 + 1) : YString();
}

template <class B>
YString YParameterSignalGeneratorShapeHarmonicsT<B>::GetParameterValueName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    const YSignalGenerator& g = *this->Object;
    // Levels show -100 to 100 percent, phases 0 to 100.
    return FormatPercents(YLoadValue(i % 2 == 0 ? g.Ops.HarmonicLevels[i / 2] : g.Ops.HarmonicPhases[i / 2]));
}

template <class B>
YString YParameterSignalGeneratorShapeHarmonicsT<B>::GetParameterValueNameFrom01(int i, double x)
{
    return FormatPercents(i % 2 == 0 ? 2 * x - 1 : x);
}

template <class B>
double YParameterSignalGeneratorShapeHarmonicsT<B>::ParseParameterValueName(int i, const YString& text)
{
    const double n = ReadTypedNumberInUnit(text, "%") / 100;
    // Inverse of the display: level "50%" gives 0.75, phase "50%" gives 0.5.
    return i % 2 == 0 ? (n + 1) / 2 : n;
}

// ---- The open editor ----

namespace
{
// Binds an adapter's handlers to the editor's events; the adapter remembers whether an editor was
// there.
template <class A>
void BindNotify(A& adapter, std::initializer_list<std::pair<YSpecialEditorEvent, void (A::*)(YOnNotifyParams*)>> events)
{
    // Each connection is tried before bound is read in the ||, so one success does not skip later
    // events. The adapter counts as bound when any succeeds.
    bool bound = false;
    for (const auto& [event, function] : events)
        bound = ConnectSpecialEditor(adapter.GetOpenEditor(), event,
                                     YSpecialEditorSeam::NotifyHandler::Make(&adapter, function)) ||
                bound;
    adapter.SetEditorBound(bound);
}

template <class A>
void BindItems(A& adapter,
               std::initializer_list<std::pair<YSpecialEditorEvent, void (A::*)(YOnBarChangedParams*)>> events,
               bool alreadyBound = false)
{
    // alreadyBound lets a second call keep a success from an earlier BindNotify instead of
    // overwriting it.
    bool bound = alreadyBound;
    for (const auto& [event, function] : events)
        bound = ConnectSpecialEditor(adapter.GetOpenEditor(), event,
                                     YSpecialEditorSeam::ItemHandler::Make(&adapter, function)) ||
                bound;
    adapter.SetEditorBound(bound);
}

template <class A>
void RefreshPart(A& adapter, YSpecialEditorPart part)
{
    // With no open editor the adapter is marked unbound, but the refresh is still passed on with
    // the null editor.
    YControl* editor = adapter.GetOpenEditor();
    if (editor == nullptr)
        adapter.SetEditorBound(false);
    RefreshSpecialEditor(adapter.Plugin, editor, part);
}

// The item of an event when it names a sub-parameter below count, else -1.
int ItemBelow(const YOnBarChangedParams* params, int count)
{
    // Null params, negative items and items at or above count all give -1.
    return params != nullptr && params->item >= 0 && params->item < count ? params->item : -1;
}
} // namespace

template <class B>
void YParameterSignalGeneratorT<B>::ConnectEvents()
{
    // Editor shape changes run OnEditorChange.
    BindNotify(*this, {{YSpecialEditorEvent::GeneratorChange, &YParameterSignalGeneratorT::OnEditorChange}});
}

template <class B>
void YParameterSignalGeneratorT<B>::NotifyChange()
{
    // Shares the Shape part with the transformations and shape harmonics adapters.
    RefreshPart(*this, YSpecialEditorPart::Shape);
}

template <class B>
void YParameterSignalGeneratorTransformationsT<B>::ConnectEvents()
{
    // Whole-transformation changes and phase changes each have their own handler; the adapter is
    // bound when either connects.
    BindNotify(*this,
               {{YSpecialEditorEvent::Transformations, &YParameterSignalGeneratorTransformationsT::OnEditorChange},
                {YSpecialEditorEvent::Phase, &YParameterSignalGeneratorTransformationsT::OnPhaseChange}});
}

template <class B>
void YParameterSignalGeneratorTransformationsT<B>::NotifyChange()
{
    RefreshPart(*this, YSpecialEditorPart::Shape);
}

template <class B>
void YParameterSignalGeneratorStepSequencerTypesT<B>::ConnectEvents()
{
    // A step-type change reports only the step named by the event's item.
    BindItems(*this, {{YSpecialEditorEvent::StepType, &YParameterSignalGeneratorStepSequencerTypesT::OnEditorItem}});
}

template <class B>
void YParameterSignalGeneratorStepSequencerTypesT<B>::NotifyChange()
{
    // Step types and step values both refresh the StepSequencer part.
    RefreshPart(*this, YSpecialEditorPart::StepSequencer);
}

template <class B>
void YParameterSignalGeneratorStepSequencerTypesT<B>::OnEditorItem(YOnBarChangedParams* params)
{
    const int step = ItemBelow(params, SubCount);
    if (step >= 0)
        this->SendAutomationValueWithChange(step, GetParameter(step));
}

template <class B>
void YParameterSignalGeneratorStepSequencerT<B>::ConnectEvents()
{
    // A step-value change reports only the step named by the event's item.
    BindItems(*this, {{YSpecialEditorEvent::StepValue, &YParameterSignalGeneratorStepSequencerT::OnEditorItem}});
}

template <class B>
void YParameterSignalGeneratorStepSequencerT<B>::NotifyChange()
{
    RefreshPart(*this, YSpecialEditorPart::StepSequencer);
}

template <class B>
void YParameterSignalGeneratorStepSequencerT<B>::OnEditorItem(YOnBarChangedParams* params)
{
    const int step = ItemBelow(params, SubCount);
    // Items outside 0 to 15 send nothing.
    if (step >= 0)
        this->SendAutomation(step);
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::ConnectEvents()
{
    BindNotify(*this,
               {{YSpecialEditorEvent::HarmonicsGenerator, &YParameterSignalGeneratorHarmonicsT::OnGeneratorChange}});
    // Carries BindNotify's result into BindItems, so the generator event alone can mark the
    // adapter bound.
    const bool bound = this->EditorBound.load();
    BindItems(*this,
              {{YSpecialEditorEvent::HarmonicLevel, &YParameterSignalGeneratorHarmonicsT::OnLevel},
               {YSpecialEditorEvent::HarmonicPhase, &YParameterSignalGeneratorHarmonicsT::OnPhase}},
              bound);
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::NotifyChange()
{
    // Refreshes the Harmonics part after any change.
    RefreshPart(*this, YSpecialEditorPart::Harmonics);
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::OnGeneratorChange(YOnNotifyParams*)
{
    // A generator change can touch any of settings 0 to 9, so all ten are sent.
    for (int sub = 0; sub < 10; ++sub)
        this->SendAutomation(sub);
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::OnLevel(YOnBarChangedParams* params)
{
    // Level k (0 to 63) is sub-parameter 10 + 2k; phase k, in OnPhase, is 11 + 2k.
    const int k = ItemBelow(params, 64);
    if (k >= 0)
        this->SendAutomation(10 + 2 * k);
}

template <class B>
void YParameterSignalGeneratorHarmonicsT<B>::OnPhase(YOnBarChangedParams* params)
{
    const int k = ItemBelow(params, 64);
    if (k >= 0)
        this->SendAutomation(11 + 2 * k);
}

template <class B>
void YParameterSignalGeneratorShapeHarmonicsT<B>::ConnectEvents()
{
    BindItems(*this, {{YSpecialEditorEvent::ShapeHarmonicLevel, &YParameterSignalGeneratorShapeHarmonicsT::OnLevel},
                      {YSpecialEditorEvent::ShapeHarmonicPhase, &YParameterSignalGeneratorShapeHarmonicsT::OnPhase}});
}

template <class B>
void YParameterSignalGeneratorShapeHarmonicsT<B>::NotifyChange()
{
    // Shape harmonics redraw with the shape.
    RefreshPart(*this, YSpecialEditorPart::Shape);
}

template <class B>
void YParameterSignalGeneratorShapeHarmonicsT<B>::OnLevel(YOnBarChangedParams* params)
{
    // Accepts items 0 to 6; level k is sub-parameter 2k, and phase k, in OnPhase, is 2k + 1.
    const int k = ItemBelow(params, 7);
    if (k >= 0)
        this->SendAutomation(2 * k);
}

template <class B>
void YParameterSignalGeneratorShapeHarmonicsT<B>::OnPhase(YOnBarChangedParams* params)
{
    const int k = ItemBelow(params, 7);
    if (k >= 0)
        this->SendAutomation(2 * k + 1);
}

// The custom base gets four adapter kinds; the plain base also gets harmonics and shape harmonics.
template class YParameterSignalGeneratorT<YSignalGeneratorCustomBase>;
template class YParameterSignalGeneratorTransformationsT<YSignalGeneratorCustomBase>;
template class YParameterSignalGeneratorStepSequencerTypesT<YSignalGeneratorCustomBase>;
template class YParameterSignalGeneratorStepSequencerT<YSignalGeneratorCustomBase>;
template class YParameterSignalGeneratorT<YSignalGeneratorPlainBase>;
template class YParameterSignalGeneratorTransformationsT<YSignalGeneratorPlainBase>;
template class YParameterSignalGeneratorStepSequencerTypesT<YSignalGeneratorPlainBase>;
template class YParameterSignalGeneratorStepSequencerT<YSignalGeneratorPlainBase>;
template class YParameterSignalGeneratorHarmonicsT<YSignalGeneratorPlainBase>;
template class YParameterSignalGeneratorShapeHarmonicsT<YSignalGeneratorPlainBase>;
