/*
 * Exposes each equalizer band as SubValueCount host parameters, with parameter p naming band p /
 * SubValueCount and sub-value p % SubValueCount. SetParameter and GetParameter map between the
 * normalised 0..1 host value and the band's fields. The value texts format, or parse back, the
 * same mappings. The adapter registers itself as the equalizer's observer for its lifetime.
 * SendBandChanges sends only values that differ from LastSent, which EqualizerPrepared refills
 * from the current bands.
 */
#include "modulation/parameters/YEqualizerAutomationAdapter.h"

#include "foundation/text/YFilterTypeNames.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"

#include <cmath>

namespace
{
constexpr double Lo = YEqualizerBase::MinimumX;
constexpr double Hi = YEqualizerBase::MaximumX;

const char* const SubValueNames[YEqualizerAutomationAdapter::SubValueCount] = {
    "Enable ", "Frequency ", "Gain ", "Q ", "Type ", "Harmonics ", "Harmonics semitones "};

double Clamp01(double value)
{
    // A NaN fails value >= 0, so it gives 0 rather than passing through.
    if (!(value >= 0))
        return 0;
    return value > 1 ? 1 : value;
}

int TypeFromNormalised(double value)
{
    // Rounds 8 * value and clamps it to the type range: 0.3 gives floor(2.9) = 2, which
    // GetParameter turns back into 2 / 8 = 0.25.
    const int type = int(std::floor(8 * value + 0.5));
    return type < 0 ? 0 : (type > YBandFilterTypeCount - 1 ? YBandFilterTypeCount - 1 : type);
}

YString TypeText(int type)
{
    return YAudioFilters::GetFilterTypeName(YAudioFilters::FilterType(type), 1, " ");
}

// The band type of a text: the texts shown (with or without the slope), then the identifiers;
// -1 when none matches.
int ParseTypeText(const YString& text)
{
    YString trimmed = text;
    trimmed.Trim();
    for (int type = 0; type < YBandFilterTypeCount; ++type)
        if (trimmed.EqualsNoCase(TypeText(type)))
            return type;
    for (int type = 0; type < YBandFilterTypeCount; ++type)
        if (trimmed.EqualsNoCase(YAudioFilters::GetFilterTypeDisplayName(YAudioFilters::FilterType(type))) ||
            trimmed.EqualsNoCase(YAudioFilters::GetFilterTypeIdentifier(YAudioFilters::FilterType(type))))
            return type;
    return -1;
}

// The value text of a sub-value from its field value.
YString ValueText(int sub, double field)
{
    switch (sub)
    {
        case YEqualizerAutomationAdapter::Enable: return field >= 0.5 ? "On" : "Off";
        // The frequency field holds log10 of the hertz value, so a field of 3 shows as 1000 Hz.
        case YEqualizerAutomationAdapter::Frequency: return FormatFrequency(std::pow(10.0, field));
        case YEqualizerAutomationAdapter::Gain: return YStringFormatter("{+0.2} dB") << field;
        case YEqualizerAutomationAdapter::Q: return YString::Printf("%.06f", field);
        case YEqualizerAutomationAdapter::Type: return TypeText(int(field));
        case YEqualizerAutomationAdapter::Harmonics: return FormatPercents(field);
        default: return YStringFormatter("{0.02}") << field;
    }
}
}

YEqualizerAutomationAdapter::YEqualizerAutomationAdapter(YEqualizerBase& equalizer) : Equalizer(equalizer)
{
    // The -1 lies outside 0..1, so the first send of a normalised value does not match it.
    Count = ParameterCount;
    for (double& value : LastSent)
        value = -1;
    Equalizer.SetObserver(this);
}

YEqualizerAutomationAdapter::~YEqualizerAutomationAdapter()
{
    // The observer registration made in the constructor is undone here, so the equalizer keeps no
    // pointer to a destroyed adapter.
    Equalizer.SetObserver(nullptr);
}

void YEqualizerAutomationAdapter::SetParameter(int p, bool noUpdate, double v)
{
    if (p < 0 || p >= ParameterCount)
        return;
    const int index = p / SubValueCount;
    // The band is read, one field is changed and the band is written back, so the other sub-values
    // keep their values.
    YEqualizerBase::BandPoint band = Equalizer.GetBand(index);
    switch (p % SubValueCount)
    {
        case Enable: band.Enabled = v >= 0.5; break;
        case Frequency: band.X = Lo + (Hi - Lo) * v; break;
        // Gain maps 0 to -24 dB, 0.5 to 0 dB and 1 to +24 dB. Harmonics depth covers -1..1, and
        // semitones cover 1..48.
        case Gain: band.Y = 48 * v - 24; break;
        // The normalised value is stored as q as it stands. Texts use GetQ, which From01 models as
        // 20 - 19.95 * v^0.25, so 0 shows 20 and 1 shows 0.05.
        case Q: band.q = v; break;
        case Type: band.type = TypeFromNormalised(v); break;
        case Harmonics: band.HarmonicsDepth = 2 * v - 1; break;
        case HarmonicsSemitones: band.HarmonicsSemitones = 47 * v + 1; break;
    }
    Equalizer.SetBand(index, band);
    // With noUpdate the band changes but the coefficients and the editor are not refreshed.
    if (noUpdate)
        return;
    Equalizer.UpdateCoefficients();
    if (Plugin != nullptr)
        Plugin->NeedUpdateEditor(this);
}

double YEqualizerAutomationAdapter::GetParameter(int p)
{
    if (p < 0 || p >= ParameterCount)
        return 0;
    const YEqualizerBase::BandPoint band = Equalizer.GetBand(p / SubValueCount);
    switch (p % SubValueCount)
    {
        case Enable: return band.Enabled ? 1 : 0;
        case Frequency: return (band.X - Lo) / (Hi - Lo);
        case Gain: return (band.Y + 24) / 48;
        case Q: return band.q;
        case Type: return band.type / 8.0;
        case Harmonics: return (band.HarmonicsDepth + 1) / 2;
        default: return (band.HarmonicsSemitones - 1) / 47;
    }
}

YString YEqualizerAutomationAdapter::GetParameterName(int p)
{
    if (p < 0 || p >= ParameterCount)
        return YString();
    // Band numbers start at 1 in names: with 7 sub-values, p = 9 names band 2 and "Gain 2".
    const YString number = YString::FromInteger(p / SubValueCount + 1);
    return YAudioPlugin::JoinParameterNames(YString("Equalizer band ") + number,
                                            YString(SubValueNames[p % SubValueCount]) + number);
}

YString YEqualizerAutomationAdapter::GetParameterValueName(int p)
{
    if (p < 0 || p >= ParameterCount)
        return YString();
    const YEqualizerBase::BandPoint band = Equalizer.GetBand(p / SubValueCount);
    const int sub = p % SubValueCount;
    switch (sub)
    {
        case Enable: return ValueText(sub, band.Enabled ? 1 : 0);
        case Frequency: return ValueText(sub, band.X);
        case Gain: return ValueText(sub, band.Y);
        case Q: return ValueText(sub, band.GetQ());
        case Type: return ValueText(sub, band.type);
        case Harmonics: return ValueText(sub, band.HarmonicsDepth);
        default: return ValueText(sub, band.HarmonicsSemitones);
    }
}

// Uses the same mappings as SetParameter on a value v without touching the equalizer, so a host
// can show the text of a value before setting it.
YString YEqualizerAutomationAdapter::GetParameterValueNameFrom01(int p, double v)
{
    if (p < 0 || p >= ParameterCount)
        return YString();
    const int sub = p % SubValueCount;
    switch (sub)
    {
        case Enable: return ValueText(sub, v >= 0.5 ? 1 : 0);
        case Frequency: return ValueText(sub, Lo + (Hi - Lo) * v);
        case Gain: return ValueText(sub, 48 * v - 24);
        case Q: return ValueText(sub, 20 - 19.95 * std::pow(Clamp01(v), 0.25));
        case Type: return ValueText(sub, TypeFromNormalised(v));
        case Harmonics: return ValueText(sub, 2 * v - 1);
        default: return ValueText(sub, 47 * v + 1);
    }
}

double YEqualizerAutomationAdapter::ParseParameterValueName(int p, const YString& text)
{
    if (p < 0 || p >= ParameterCount)
        return 0;
    const double number = text.ToDouble();
    switch (p % SubValueCount)
    {
        case Enable:
        {
            YString trimmed = text;
            trimmed.Trim();
            if (trimmed.EqualsNoCase("On"))
                return 1;
            if (trimmed.EqualsNoCase("Off"))
                return 0;
            // Text that is neither On nor Off counts as on when it reads as a non-zero integer.
            return text.ToInteger() != 0 ? 1 : 0;
        }
        case Frequency:
        {
            // The texts shown in kHz ("1.04 kHz") scale by 1000.
            const double hertz = text.FindNoCase("khz") >= 0 ? number * 1000 : number;
            // "1.04 kHz" gives 1040 Hz, whose log10 is then placed between the frequency limits.
            // Zero or a negative number gives 0.
            return hertz > 0 ? Clamp01((std::log10(hertz) - Lo) / (Hi - Lo)) : 0;
        }
        case Gain: return Clamp01((number + 24) / 48);
        // Reverses the Q mapping: 0.05 gives ((0.05 - 20) / 19.95)^4 = 1, and 20 gives 0.
        case Q: return Clamp01(std::pow((number - 20) / 19.95, 4));
        case Type:
        {
            const int type = ParseTypeText(text);
            // An unknown text falls back to a rounded number, so "3" gives 3 / 8.
            return type < 0 ? Clamp01(std::floor(number + 0.5) / 8) : type / 8.0;
        }
        // Harmonics texts are percents: "50" gives (0.5 + 1) / 2 = 0.75.
        case Harmonics: return Clamp01((number / 100 + 1) / 2);
        default: return Clamp01((number - 1) / 47);
    }
}

bool YEqualizerAutomationAdapter::IsParameterContinuous(int p)
{
    const int sub = p % SubValueCount;
    return sub != Enable && sub != Type;
}

bool YEqualizerAutomationAdapter::IsParameterRandomizable(int p)
{
    const int sub = p % SubValueCount;
    return sub == Frequency || sub == Gain || sub == Q;
}

void YEqualizerAutomationAdapter::SendBandChanges(int band, int first, int last)
{
    if (Plugin == nullptr || band < 0 || band >= YEqualizerBase::BandCount)
        return;
    // The range is limited to the band's sub-values. A value within 1e-20 of the last one sent is
    // skipped, so unchanged fields send nothing.
    for (int sub = first < 0 ? 0 : first; sub <= last && sub < SubValueCount; ++sub)
    {
        const int p = band * SubValueCount + sub;
        const double value = GetParameter(p);
        if (std::fabs(value - LastSent[p]) < 1e-20)
            continue;
        LastSent[p] = value;
        SendAutomationValue(p, value);
    }
}

// Records the current values as already sent, so the next SendBandChanges sends only later
// changes.
void YEqualizerAutomationAdapter::EqualizerPrepared()
{
    for (int p = 0; p < ParameterCount; ++p)
        LastSent[p] = GetParameter(p);
}
