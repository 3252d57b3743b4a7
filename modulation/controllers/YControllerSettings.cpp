// The MIDI controller and note-controller records at run time and in the settings: their
// attributes, the lists of 32 records, the binding by parameter identifier, the controller
// mapping and the key tracking.
#include "foundation/math/YNumberLimits.h"
#include "foundation/text/YStringFormatter.h"
#include "modulation/store/YModulationAttributes.h"
#include "modulation/targets/YController.h"
#include "modulation/targets/YLFOParameter.h"
#include "modulation/targets/YModulationRange.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A switch definition with a default.
void StoreSwitchDefinition(YXMLStoreContext& context, const char* name, YPluginParameter& definition)
{
    // The definition's current value goes in so that storing writes it; on load the same local
    // comes back filled, and only then is it written to the definition.
    bool value = YLoadValue(definition.AsSwitch.Value);
    YModulationAttributes::StoreSwitch(context, name, value, false);
    if (!context.Storing)
        YStoreValue(definition.AsSwitch.Value, value);
}

// A value 0..1 with a default; loaded values are clamped.
void StoreUnitDefinition(YXMLStoreContext& context, const char* name, YPluginParameter& definition, double defaultValue)
{
    // Like the switch case, the value read here is what storing writes; loading overwrites it
    // before it is clamped and written back.
    double value = YLoadValue(definition.AsFloat.Value);
    YModulationAttributes::StoreDouble(context, name, value, defaultValue);
    if (context.Storing)
        return;
    value = YClamp01(value, defaultValue);
    YStoreValue(definition.AsFloat.Value, value);
    // The applied value is set together with the stored value, so a loaded record takes effect
    // without waiting for another change.
    definition.AppliedValue = value;
}

// "ParameterName" is always written; loading binds the record to the identifier.
void StoreTarget(YXMLStoreContext& context, YString& name, int32_t& index, YAudioPlugin* plugin)
{
    // The name is written even when it is empty, so loading can tell an unbound record from a
    // bound one.
    if (context.Storing)
    {
        context.Element->SetAttribute("ParameterName", name);
        return;
    }
    name = context.Element->GetAttributeWithDefault("ParameterName", YString());
    // Without a plug-in or with an empty name the record gets index -1 and is bound to nothing;
    // otherwise the name is resolved to a parameter index.
    index = plugin && !name.IsEmpty() ? YLFOParameter::FindTarget(*plugin, name) : -1;
}

// Whether a record's element holds a number that is none (NaN, an infinity): the record's
// mapping would be made of it.
bool HoldsNonFiniteValue(const YXmlItem& element)
{
    // Attributes that are absent are skipped, and note controllers never write "Range", so for
    // them only Value and MaxValue are tested.
    for (const char* name : {"Value", "MaxValue", "Range"})
        if (const YAttribute* attribute = element.FindAttribute(name))
            if (!std::isfinite(attribute->Value.ToDouble()))
                return true;
    return false;
}

// Each record maps to a child element named by the prefix and its number; for example, with first
// 1 the third record (i = 2) is named prefix + "3".
template <class Record>
void StoreRecords(YXMLStoreContext& context, Record* const* records, int count, const char* prefix, int first)
{
    YXmlItem& element = *context.Element;
    for (int i = 0; i < count; ++i)
    {
        Record& record = *records[i];
        const YString name = YString(prefix) + YString::FromInteger(first + i);
        if (context.Storing)
        {
            // The old child is removed first, so repeated stores leave no duplicates, and a record
            // skipped below leaves no child behind.
            element.RemoveSubItems(name);
            // A disabled record that a host or the editor changed keeps its values too.
            if (!YLoadValue(record.Enabled.AsSwitch.Value) && record.IsAtDefaults())
                continue;
            YXMLStoreContext inner{true, element.AddSubItem(name)};
            record.Store(inner);
            continue;
        }
        YXmlItem* child = element.FindSubItem(name);
        // Left out when stored: the record was a new record then, disabled. One holding a value
        // that is no number is reset too, so that it moves nothing.
        if (child == nullptr || HoldsNonFiniteValue(*child))
        {
            // A default-constructed record is copied in, then rebound, so the index matches the
            // copied name rather than a stale one.
            const Record fresh;
            record.CopySettings(fresh);
            record.RebindParameter();
            continue;
        }
        YXMLStoreContext inner{false, child};
        record.Store(inner);
    }
}

// The value of a definition, stored whole; floats also take the applied value.
void CopyValue(YPluginParameter& target, const YPluginParameter& source)
{
    // The source's type picks which union member is read and written.
    if (source.Type == YPluginParameter::TypeSwitch)
        YStoreValue(target.AsSwitch.Value, YLoadValue(source.AsSwitch.Value));
    else
    {
        YStoreValue(target.AsFloat.Value, YLoadValue(source.AsFloat.Value));
        target.AppliedValue = source.AppliedValue;
    }
}

void SwapValue(YPluginParameter& a, YPluginParameter& b)
{
    // Only a's type is tested; the visitors pair each definition with the same field of the other
    // record, so b has the same type.
    if (a.Type == YPluginParameter::TypeSwitch)
    {
        const bool value = YLoadValue(a.AsSwitch.Value);
        YStoreValue(a.AsSwitch.Value, YLoadValue(b.AsSwitch.Value));
        YStoreValue(b.AsSwitch.Value, value);
        return;
    }
    const double value = YLoadValue(a.AsFloat.Value);
    YStoreValue(a.AsFloat.Value, YLoadValue(b.AsFloat.Value));
    YStoreValue(b.AsFloat.Value, value);
    std::swap(a.AppliedValue, b.AppliedValue);
}
}

// ---- MIDI controllers ----

namespace
{
// Both records' settings, field by field: definitions through onValue, plain fields through onField.
template <class Self, class Other, class ValueOp, class FieldOp>
void VisitControllerSettings(Self& a, Other& b, ValueOp onValue, FieldOp onField)
{
    // Each pair holds pointers to the same definition in both records, so one loop serves copy and
    // swap alike; for a copy b is const and only read.
    for (auto [x, y] :
         {std::pair{&a.Enabled, &b.Enabled}, std::pair{&a.Value, &b.Value}, std::pair{&a.MaxValue, &b.MaxValue},
          std::pair{&a.Range, &b.Range}, std::pair{&a.Invert, &b.Invert}})
        onValue(*x, *y);
    // The bound index is carried over with the name, so a copied or swapped record needs no
    // rebinding.
    onField(a.index, b.index);
    onField(a.ParameterName, b.ParameterName);
    onField(a.FullRange, b.FullRange);
    onField(a.Channel, b.Channel);
    onField(a.Controller, b.Controller);
}

template <class Self, class Other, class ValueOp, class FieldOp>
void VisitNoteControllerSettings(Self& a, Other& b, ValueOp onValue, FieldOp onField)
{
    for (auto [x, y] :
         {std::pair{&a.Enabled, &b.Enabled}, std::pair{&a.Value, &b.Value}, std::pair{&a.MaxValue, &b.MaxValue}})
        onValue(*x, *y);
    onField(a.index, b.index);
    onField(a.ParameterName, b.ParameterName);
    onField(a.Mode, b.Mode);
    onField(a.Channel, b.Channel);
    onField(a.Note, b.Note);
}

// Generic lambdas, so one operation fits every plain field type (index, name, enums, integers).
constexpr auto AssignField = [](auto& target, const auto& source) { target = source; };
constexpr auto SwapField = [](auto& a, auto& b) { std::swap(a, b); };
}

void YController::CopySettings(const YController& other)
{
    // Copying uses CopyValue for the definitions and plain assignment for the other fields.
    VisitControllerSettings(*this, other, CopyValue, AssignField);
}

void YController::SwapSettings(YController& other)
{
    VisitControllerSettings(*this, other, SwapValue, SwapField);
}

void YController::Store(YXMLStoreContext& context)
{
    StoreSwitchDefinition(context, "Enabled", Enabled);
    StoreTarget(context, ParameterName, index, Owner);
    StoreUnitDefinition(context, "Value", Value, 0.0);
    StoreUnitDefinition(context, "MaxValue", MaxValue, 0.0);
    StoreUnitDefinition(context, "Range", Range, 1.0);
    YModulationAttributes::StoreInt(context, "Channel", Channel, 0);
    YModulationAttributes::StoreInt(context, "Controller", Controller, 1);
    YModulationAttributes::StoreIntAlways(context, "FullRange", FullRange, RangeUpOnly);
    StoreSwitchDefinition(context, "Invert", Invert);
}

// StoreRecords relies on this to leave out disabled records nobody has touched; any bound name
// counts as a change.
bool YController::IsAtDefaults() const
{
    return YLoadValue(Value.AsFloat.Value) == 0.0 && YLoadValue(MaxValue.AsFloat.Value) == 1.0 &&
           YLoadValue(Range.AsFloat.Value) == 1.0 && !YLoadValue(Invert.AsSwitch.Value) && FullRange == RangeInterval &&
           Channel == 0 && Controller == 1 && ParameterName.IsEmpty();
}

// A record without a target name is bound to nothing (not to the first parameter).
void YController::RebindParameter()
{
    index = Owner && !ParameterName.IsEmpty() ? YLFOParameter::FindTarget(*Owner, ParameterName) : -1;
}

bool YController::Matches(int channel, int controller) const
{
    // A record with channel 0 matches every channel; any other channel must match exactly, and the
    // controller number must always match.
    return YLoadValue(Enabled.AsSwitch.Value) && (Channel == 0 || Channel == channel) && Controller == controller;
}

double YController::MapValue(double v) const
{
    // The incoming 0..1 value is moved to -1..1 first: v = 0.75 gives 0.5, v = 0 gives -1.
    return ApplyModulationRange(YLoadValue(Value.AsFloat.Value), YLoadValue(MaxValue.AsFloat.Value),
                                YLoadValue(Range.AsFloat.Value), FullRange, YLoadValue(Invert.AsSwitch.Value),
                                2.0 * v - 1.0);
}

void YController::StoreList(YXMLStoreContext& context, YController* const* records, int count, const char* prefix,
                            int first)
{
    // Controllers and note controllers share the same list logic through the template.
    StoreRecords(context, records, count, prefix, first);
}

// ---- Note controllers ----

void YNoteController::Store(YXMLStoreContext& context)
{
    StoreSwitchDefinition(context, "Enabled", Enabled);
    StoreTarget(context, ParameterName, index, Owner);
    YXmlItem& element = *context.Element;
    if (context.Storing)
        element.SetAttribute("Mode", NoteControllerModeNames.GetName(Mode));
    else
    {
        const YAttribute* mode = element.FindAttribute("Mode");
        // An absent Mode reads as logarithmic; a "Logarithmic" attribute, when present, decides
        // the mode instead of either.
        Mode = mode ? ParseNoteControllerMode(mode->Value) : NoteControllerLogarithmic;
        // The older form of the mode: key tracking, logarithmic or not.
        if (const YAttribute* logarithmic = element.FindAttribute("Logarithmic"))
            Mode = logarithmic->Value.ToInteger() != 0 ? NoteControllerLogarithmic : NoteControllerLinear;
    }
    YModulationAttributes::StoreInt(context, "Channel", Channel, 0);
    // Note 48 is the default key, the same value IsAtDefaults checks.
    YModulationAttributes::StoreInt(context, "Note", Note, 48);
    StoreUnitDefinition(context, "Value", Value, 0.0);
    StoreUnitDefinition(context, "MaxValue", MaxValue, 1.0);
}

void YNoteController::CopySettings(const YNoteController& other)
{
    VisitNoteControllerSettings(*this, other, CopyValue, AssignField);
}

void YNoteController::SwapSettings(YNoteController& other)
{
    VisitNoteControllerSettings(*this, other, SwapValue, SwapField);
}

bool YNoteController::IsAtDefaults() const
{
    return YLoadValue(Value.AsFloat.Value) == 0.0 && YLoadValue(MaxValue.AsFloat.Value) == 1.0 &&
           Mode == NoteControllerLogarithmic && Channel == 0 && Note == 48 && ParameterName.IsEmpty();
}

void YNoteController::RebindParameter()
{
    // As for controllers, an empty name leaves the record bound to nothing.
    index = Owner && !ParameterName.IsEmpty() ? YLFOParameter::FindTarget(*Owner, ParameterName) : -1;
}

double YNoteController::KeyTrackingValue(int key, double bendSemitones) const
{
    // Key and bend are turned into a frequency for the one-argument overload: key 60 without bend
    // gives 523.2511306011972, key 48 gives half of it, and a bend of +12 semitones doubles it.
    return KeyTrackingValue(std::pow(2.0, (key + bendSemitones - 60.0) / 12.0) * 523.2511306011972);
}

void YNoteController::StoreList(YXMLStoreContext& context, YNoteController* const* records, int count,
                                const char* prefix, int first)
{
    // Note controllers share the same list logic as controllers through the template.
    StoreRecords(context, records, count, prefix, first);
}
