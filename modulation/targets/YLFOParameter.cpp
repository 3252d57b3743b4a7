/*
 * Holds one modulation target link: the plug-in parameter it drives, its range settings, its
 * transfer shape and its learned bounds. A target is chosen by index and remembered by identifier.
 * FindTarget resolves a stored identifier, first by exact match and then by a checked tolerant
 * look-up, and Validate falls back to parameter 0 when nothing matches. Map passes a modulator
 * output through ApplyModulationRange with the link's current values.
 */
#include "modulation/targets/YLFOParameter.h"

#include "foundation/text/YStringList.h"
#include "modulation/targets/YModulationRange.h"
#include "plugin/base/YAudioPlugin.h"

#include <algorithm>

namespace
{
void InitRangeValue(YPluginParameter& definition, const char* name, double defaultValue)
{
    definition.InitFloat(name, name, YString(), YString(), ValueTextPercent, 0.0, 1.0, defaultValue);
}

void CopyValue(YPluginParameter& to, const YPluginParameter& from)
{
    // Only the source's stored value is read; the target's stored and applied values both take it.
    const double v = YLoadValue(from.AsFloat.Value);
    YStoreValue(to.AsFloat.Value, v);
    to.AppliedValue = v;
}
}

YLFOParameter::YLFOParameter()
{
    InitRangeValue(Value, "Value", 0.5);
    InitRangeValue(MaxValue, "MaxValue", 0.5);
    InitRangeValue(Range, "Range", 1.0);
    // The shape is computed right after its first points are added, so ShapeComputer has a result
    // before any UpdateShape.
    Shape.AddPoints(0.0, 1.0);
    ShapeComputer.Compute(Shape);
}

void YLFOParameter::SetParameter(int target, YAudioPlugin& plugin)
{
    index = target;
    ParameterName = plugin.GetParameterID(target);
    // ValueBackup takes the parameter's value at the moment of binding.
    ValueBackup = plugin.GetParameter(target);
}

void YLFOParameter::SetRandomParameter(YAudioPlugin& plugin)
{
    YStringList excluded;
    for (const char* word :
         {"LFO", "MultiParameter", "Shape", "Synchronization", "MIDI controllers", "MIDI note controllers"})
        excluded.Add(word);
    const int target = plugin.PickRandomParameter(excluded);
    // When no parameter is picked, the previous target stays, but ParameterEnabled is still set.
    if (target >= 0)
        SetParameter(target, plugin);
    ParameterEnabled = true;
}

int YLFOParameter::FindTarget(YAudioPlugin& plugin, YString& identifier)
{
    // A stored name of megabytes would be compared with every identifier in turn.
    if (identifier.GetLength() > MaximumTargetNameLength)
    {
        // Clearing the identifier also makes a later Validate bind the link to parameter 0.
        identifier.Clear();
        return -1;
    }
    const int exact = plugin.FindParameterIndexByExactID(identifier);
    // An empty identifier returns the exact look-up's result without trying the tolerant pass.
    if (exact >= 0 || identifier.IsEmpty())
        return exact;
    // The tolerant look-up rewrites older forms ("Gain (Low)") and never fails; only a real match
    // of the rewritten text counts, not a part of an identifier nor its closest guess.
    YString rewritten = identifier, matched;
    const int found = plugin.FindParameterIndexByID(rewritten, &matched);
    if (found < 0 || matched.IsEmpty())
        return -1;
    // Both sides are normalised before comparing. A match "Band 1 Gain - Low" becomes "Band 1 Gain
    // Low", and a stored "Gain - Low" becomes "Gain Low", which passes through the "Band 1 " form.
    YString compact = matched;
    compact.ReplaceNoCase("- Shape - Shape", "Shape");
    compact.ReplaceNoCase(" - ", " ");
    rewritten.ReplaceNoCase(" - ", " ");
    if (!compact.EqualsNoCase(rewritten) && !compact.EqualsNoCase(YString("Band 1 ") + rewritten))
        return -1;
    // On success the stored identifier becomes the matched one, so later look-ups succeed exactly.
    identifier = matched;
    return found;
}

bool YLFOParameter::Validate(YAudioPlugin& plugin)
{
    const int found = FindTarget(plugin, ParameterName);
    if (found >= 0)
    {
        index = found;
        return true;
    }
    // An unresolved link is pointed at parameter 0 and takes that parameter's identifier; false
    // tells the caller the stored target was lost.
    index = 0;
    ParameterName = plugin.GetParameterID(0);
    return false;
}

void YLFOParameter::CopyFrom(const YLFOParameter& other)
{
    index = other.index;
    ParameterName = other.ParameterName;
    CopyValue(Value, other.Value);
    CopyValue(MaxValue, other.MaxValue);
    CopyValue(Range, other.Range);
    FullRange = other.FullRange;
    Invert = other.Invert;
    UseFirstRange = other.UseFirstRange;
    ParameterEnabled = other.ParameterEnabled;
    ShapeEnabled = other.ShapeEnabled;
    Shape.CopyFrom(other.Shape);
    // The computed shape is assigned as it is rather than recomputed from the copied points.
    ShapeComputer.Assign(other.ShapeComputer);
    ValueBackup = other.ValueBackup;
    Learned = other.Learned;
    LearnedMin = other.LearnedMin;
    LearnedMax = other.LearnedMax;
    Placeholder = other.Placeholder;
}

void YLFOParameter::Learn(double value)
{
    Learned = true;
    // A LearnedMin below -0.5 means there is no sample yet; the first value sets both bounds and
    // leaves the range parameters alone.
    if (LearnedMin < -0.5)
    {
        LearnedMin = LearnedMax = value;
        return;
    }
    // A repeat of the single sample so far changes nothing.
    if (value == LearnedMin && value == LearnedMax)
        return;
    // Samples 0.3 and then 0.7 give Value 0.3, MaxValue 0.7, Range 0.4, and interval mode.
    LearnedMin = std::min(LearnedMin, value);
    LearnedMax = std::max(LearnedMax, value);
    YStoreValue(Value.AsFloat.Value, LearnedMin);
    Value.AppliedValue = LearnedMin;
    YStoreValue(MaxValue.AsFloat.Value, LearnedMax);
    MaxValue.AppliedValue = LearnedMax;
    YStoreValue(Range.AsFloat.Value, LearnedMax - LearnedMin);
    Range.AppliedValue = LearnedMax - LearnedMin;
    FullRange = RangeInterval;
}

void YLFOParameter::UpdateShape()
{
    ShapeComputer.Compute(Shape);
}

double YLFOParameter::ApplyCurve(double x)
{
    // x in -1..1 maps to a shape position in 0..1 and the result maps back, so x = 0 reads the
    // shape at 0.5; the computer is rewound to that position before each read.
    const double position = (x + 1.0) * 0.5;
    ShapeComputer.Rewind(position);
    return 2.0 * ShapeComputer.GetValue(position) - 1.0;
}

double YLFOParameter::Map(double x) const
{
    // Map keeps no state of its own; its result depends only on x and the link's current settings.
    return ApplyModulationRange(YLoadValue(Value.AsFloat.Value), YLoadValue(MaxValue.AsFloat.Value),
                                YLoadValue(Range.AsFloat.Value), FullRange, Invert, x);
}
