// YPlugin: storing, loading and randomising the parameters and sub-objects of the effect.
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "plugin/interface/YPlugin.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Codes 32 and below (space and control characters) and ASCII digits count as trimmable.
bool IsTrimmedFromKey(unsigned short c)
{
    return c <= 32 || (c >= '0' && c <= '9');
}

// "parameter" + the identifier; group storage of a record with FlagTrimGroupKey drops blanks,
// control characters and digits at both ends.
YString ParameterKey(const YPluginParameter& parameter, bool inGroup)
{
    YString key = YString("parameter") + parameter.Id;
    if (!inGroup || (parameter.Flags & YPluginParameter::FlagTrimGroupKey) == 0)
        return key;
    // Every key begins with "parameter", so this loop stops at once and only the tail is trimmed:
    // identifier "Gain 2" gives "parameterGain", and "12" gives "parameter". Records whose
    // identifiers differ only in trailing digits or blanks share one key inside a group.
    int first = 0;
    while (first < key.GetLength() && IsTrimmedFromKey(key[first]))
        first++;
    int end = key.GetLength();
    while (end > first && IsTrimmedFromKey(key[end - 1]))
        end--;
    return key.Mid(first, end - first);
}

YXmlItem& RequireElement(YXmlItem* element)
{
    // Callers take a reference afterwards, so a null element ends the store or load with a
    // YException before anything is written.
    if (element == nullptr)
        throw YException("No element was given for the plug-in state.");
    return *element;
}

const YString* FindValue(const YXmlItem& element, const YString& name)
{
    const YAttribute* attribute = element.FindAttribute(name);
    return attribute != nullptr ? &attribute->Value : nullptr;
}

int64_t ReadInteger(const YXmlItem& element, const YString& name, int64_t defaultValue)
{
    const YString* text = FindValue(element, name);
    // A missing attribute gives the default; present text is parsed in base 10.
    return text != nullptr ? text->ToInteger(10) : defaultValue;
}

void StoreValue(YPluginParameter& p, YXmlItem& element, const YString& key)
{
    switch (p.Type)
    {
        case YPluginParameter::TypeFloat: StoreDouble(element, key, YLoadValue(p.AsFloat.Value)); break;
        case YPluginParameter::TypeInt: element.SetAttributeInt(key, YLoadValue(p.AsInt.Value)); break;
        case YPluginParameter::TypeEnum:
            // By name, the value goes under key + "Enum" and key itself is not written;
            // LoadEnumIndex reads the same pair.
            if (p.AsEnum.StoreByName)
                element.SetAttribute(key + "Enum", p.GetEnumName(YLoadValue(p.AsEnum.Value)));
            else
                element.SetAttributeInt(key, YLoadValue(p.AsEnum.Value));
            break;
        case YPluginParameter::TypeSwitch: element.SetAttributeInt(key, YLoadValue(p.AsSwitch.Value) ? 1 : 0); break;
        case YPluginParameter::TypeText: element.SetAttribute(key, p.Text); break;
        // A group stores its enable switch as 0 or 1 under the key, its collapsed state only with
        // FlagStoresCollapsed, and its owner's preset information in the sub-item key +
        // "PresetManager".
        case YPluginParameter::TypeGroup:
            if (p.AsGroup.Enable != nullptr)
                element.SetAttributeInt(key, YLoadValue(*p.AsGroup.Enable) ? 1 : 0);
            if (p.Flags & YPluginParameter::FlagStoresCollapsed)
                element.SetAttributeInt(key + "Collapsed", p.Collapsed ? 1 : 0);
            if (p.Owner != nullptr)
            {
                // The true flag makes the owner write; LoadValue calls the same method with false
                // on the same sub-item.
                YXMLStoreContext context{true, element.GetOrAddSubItem(key + "PresetManager")};
                p.Owner->StoreCurrentPresetInfo(context);
            }
            break;
        default: break;
    }
}

int32_t LoadEnumIndex(const YPluginParameter& p, const YXmlItem& element, const YString& key)
{
    // Starts from the default, which stays when a stored name matches no entry.
    int64_t index = p.AsEnum.Default;
    // Without an "Enum" attribute, the integer under key is read instead, so an element holding
    // only an index still loads.
    const YString* name = p.AsEnum.StoreByName ? FindValue(element, key + "Enum") : nullptr;
    if (name != nullptr)
    {
        for (int i = 0; i < p.AsEnum.Count; i++)
        {
            // Names compare without case: a stored "LOW" matches the entry "Low".
            if (p.GetEnumName(i).EqualsNoCase(*name))
            {
                index = i;
                break;
            }
        }
    }
    else
    {
        index = ReadInteger(element, key, p.AsEnum.Default);
    }
    // Stored 7 with Count 5 gives 4; with Count 0 the upper bound is -1 and the lower clamp makes
    // it 0.
    index = std::min<int64_t>(index, p.AsEnum.Count - 1);
    return static_cast<int32_t>(std::max<int64_t>(index, 0));
}

bool IsPlainValue(const YPluginParameter& p)
{
    switch (p.Type)
    {
        case YPluginParameter::TypeFloat:
        case YPluginParameter::TypeInt:
        case YPluginParameter::TypeEnum:
        case YPluginParameter::TypeSwitch: return true;
        default: return false;
    }
}

// The value a load gives a number, list or switch, read without changing the record.
double ReadPlainValue(const YPluginParameter& p, const YXmlItem& element, const YString& key)
{
    switch (p.Type)
    {
        case YPluginParameter::TypeFloat:
        {
            const YString* text = FindValue(element, key);
            // Missing text and non-finite results fall back to Default. The value is then held in
            // [Min, Max]: stored 2.5 with range 0..1 gives 1.
            double x = text != nullptr ? text->ToDouble() : p.AsFloat.Default;
            if (!std::isfinite(x))
                x = p.AsFloat.Default;
            return std::max(p.AsFloat.Min, std::min(p.AsFloat.Max, x));
        }
        case YPluginParameter::TypeInt:
        {
            const int64_t x = ReadInteger(element, key, p.AsInt.Default);
            // Integers clamp the same way; the value passes through double and WritePlainValue
            // casts it back, which is exact for 32-bit values.
            return double(std::max<int64_t>(p.AsInt.Min, std::min<int64_t>(p.AsInt.Max, x)));
        }
        case YPluginParameter::TypeEnum: return LoadEnumIndex(p, element, key);
        case YPluginParameter::TypeSwitch:
            // Only the low byte decides: stored 256 loads as off, and 1 or 257 as on.
            return (ReadInteger(element, key, p.AsSwitch.Default) & 0xff) != 0 ? 1.0 : 0.0;
        default: return 0.0;
    }
}

// Each value is stored whole: the audio thread reads them meanwhile.
void WritePlainValue(YPluginParameter& p, double value)
{
    switch (p.Type)
    {
        case YPluginParameter::TypeFloat: YStoreValue(p.AsFloat.Value, value); break;
        case YPluginParameter::TypeInt: YStoreValue(p.AsInt.Value, static_cast<int32_t>(value)); break;
        case YPluginParameter::TypeEnum: YStoreValue(p.AsEnum.Value, static_cast<int32_t>(value)); break;
        case YPluginParameter::TypeSwitch: YStoreValue(p.AsSwitch.Value, value != 0.0); break;
        default: break;
    }
}

void LoadValue(YPluginParameter& p, YXmlItem& element, const YString& key)
{
    if (IsPlainValue(p))
    {
        // Uses the same read and write pair as PrepareLoad and ApplyLoad, so a group load and a
        // whole load give the same value.
        WritePlainValue(p, ReadPlainValue(p, element, key));
        return;
    }
    switch (p.Type)
    {
        case YPluginParameter::TypeText:
        {
            const YString* text = FindValue(element, key);
            // A missing attribute empties the text rather than keeping the old one.
            p.Text = text != nullptr ? *text : YString();
            break;
        }
        case YPluginParameter::TypeGroup:
        {
            if (p.AsGroup.Enable != nullptr)
                YStoreValue(*p.AsGroup.Enable, (ReadInteger(element, key, p.AsGroup.Default) & 0xff) != 0);
            const YString* collapsed = FindValue(element, key + "Collapsed");
            // Collapsed changes only with FlagStoresCollapsed and a stored attribute, and its
            // lowest bit decides.
            if ((p.Flags & YPluginParameter::FlagStoresCollapsed) && collapsed != nullptr)
                p.Collapsed = (collapsed->ToInteger(10) & 1) != 0;
            if (p.Owner != nullptr)
            {
                // GetOrAddSubItem adds a missing sub-item, so the owner always gets an element and
                // the source can gain an empty child while loading.
                YXMLStoreContext context{false, element.GetOrAddSubItem(key + "PresetManager")};
                p.Owner->StoreCurrentPresetInfo(context);
            }
            break;
        }
        default: break;
    }
}

} // namespace

void YPlugin::StoreParameter(YPluginParameter& parameter, YXmlItem& element, bool storing, bool inGroup)
{
    // The same key is used both ways, so a record stored with a trimmed group key loads back
    // through a group load.
    const YString key = ParameterKey(parameter, inGroup);
    if (storing)
        StoreValue(parameter, element, key);
    else
        LoadValue(parameter, element, key);
}

int8_t YPlugin::SaveToXML(YXmlItem* element)
{
    YXmlItem& target = RequireElement(element);
    // Records go first, in order, then the sub-objects, each into its named child of the same
    // element.
    for (int i = 0; i < Information.ParameterCount; i++)
        StoreParameter(Information.Parameters[i], target, true, false);
    YXMLStoreContext context{true, &target};
    StoreSubObjects(context);
    // 0 is the only answer; a null element ends in a YException instead.
    return 0;
}

int8_t YPlugin::LoadFromXML(YXmlItem* element)
{
    YXmlItem& source = RequireElement(element);
    std::vector<double> values;
    // Reading and clamping every plain value happens before the lock, so the audio thread is held
    // off only while values are written.
    PrepareLoad(source, values);
    {
        // Values and sub-objects change together, while the audio thread keeps out.
        Guard guard;
        Lock(guard, YWaitForever);
        ApplyLoad(source, values);
    }
    // Update runs only after the lock is released.
    FinishLoad();
    return 0;
}

void YPlugin::PrepareLoad(const YXmlItem& element, std::vector<double>& values) const
{
    // One slot per record and none for a negative count; the slots of text and group records stay
    // 0 and are never used.
    values.assign(size_t(std::max(0, Information.ParameterCount)), 0.0);
    for (int i = 0; i < Information.ParameterCount; i++)
    {
        const YPluginParameter& parameter = Information.Parameters[i];
        if (IsPlainValue(parameter))
            values[size_t(i)] = ReadPlainValue(parameter, element, ParameterKey(parameter, false));
    }
}

void YPlugin::ApplyLoad(YXmlItem& element, const std::vector<double>& values)
{
    for (int i = 0; i < Information.ParameterCount; i++)
    {
        YPluginParameter& parameter = Information.Parameters[i];
        // Text and group records load straight from the element here, under the lock. Plain ones
        // take the prepared value; a record past the end of values keeps its value.
        if (!IsPlainValue(parameter))
            StoreParameter(parameter, element, false, false);
        else if (size_t(i) < values.size())
            WritePlainValue(parameter, values[size_t(i)]);
    }
    // Sub-objects load after all records, then AfterLoad and ApplyParameterValues run, all inside
    // the lock LoadFromXML holds.
    YXMLStoreContext context{false, &element};
    StoreSubObjects(context);
    AfterLoad();
    ApplyParameterValues();
}

void YPlugin::FinishLoad()
{
    Update();
}

void YPlugin::StoreSubObjects(YXMLStoreContext& context)
{
    YXmlItem& element = RequireElement(context.Element);
    for (int i = 0; i < Information.SubObjectCount; i++)
    {
        YPluginSubObjectEntry& entry = Information.SubObjects[i];
        // Entries with an empty name or a kind outside SignalGenerator..EnvelopeHolder are
        // skipped; for the others the named child is created even when Object is null.
        if (entry.Name.IsEmpty() || entry.Kind < 0 || entry.Kind > YPluginSubObjectEntry::EnvelopeHolder)
            continue;
        YXMLStoreContext child{context.Storing, element.GetOrAddSubItem(entry.Name)};
        if (entry.Object != nullptr)
            entry.Object->Store(child);
    }
}

void YPlugin::InitProcessingGUI()
{
    for (int i = 0; i < Information.ParameterCount; i++)
        if (Information.Parameters[i].Owner != nullptr)
            Information.Parameters[i].Owner->RefreshPresetCaption();
}

void YPlugin::StoreGroup(int first, YXmlItem& element, bool storing)
{
    // Handles records from first up to, but not including, the next top-level group or section;
    // first may itself be one. Example: first 3 is a top-level group, 4 and 5 are values, and 6 is
    // a top-level section, so records 3 to 5 are handled.
    for (int j = first; j < Information.ParameterCount; j++)
    {
        YPluginParameter& parameter = Information.Parameters[j];
        const bool startsGroup =
            (parameter.Flags & YPluginParameter::FlagTopLevelGroup) != 0 &&
            (parameter.Type == YPluginParameter::TypeGroup || parameter.Type == YPluginParameter::TypeSection);
        if (j > first && startsGroup)
            break;
        // Group keys are used here, so FlagTrimGroupKey applies.
        StoreParameter(parameter, element, storing, true);
    }
}

void YPlugin::SaveGroup(int first, YXmlItem* element)
{
    YXmlItem& target = RequireElement(element);
    // Storing takes no lock; the group hook then writes into the same element after the records.
    StoreGroup(first, target, true);
    YXMLStoreContext context{true, &target};
    GroupHook(first, context);
}

void YPlugin::LoadGroup(int first, YXmlItem* element)
{
    YXmlItem& source = RequireElement(element);
    {
        Guard guard;
        // Only record loading is locked. The hook, AfterLoad, Update, ApplyParameterValues and the
        // host's GroupLoaded notice follow outside it, in that order.
        Lock(guard, YWaitForever);
        StoreGroup(first, source, false);
    }
    YXMLStoreContext context{false, &source};
    GroupHook(first, context);
    AfterLoad();
    Update();
    ApplyParameterValues();
    YPluginMessage empty;
    CallHost(YHostCode::GroupLoaded, &empty);
}

// Randomisation ------------------------------------------------------------------------------------

int32_t YPlugin::Randomize(double amount)
{
    {
        Guard guard;
        Lock(guard, YWaitForever);
        // All records are randomised under one lock with the same amount.
        for (int i = 0; i < Information.ParameterCount; i++)
            Information.Parameters[i].Randomize(false, amount);
    }
    // Sub-objects change only on a full randomisation, amount 1 within 1e-20.
    if (std::fabs(amount - 1) < 1e-20)
        RandomizeSubObjects();
    Update();
    return 0;
}

void YPlugin::RandomizeSubObjects()
{
    for (int i = 0; i < Information.SubObjectCount; i++)
    {
        YPluginSubObjectEntry& entry = Information.SubObjects[i];
        // One draw per entry, whether it is randomised or not.
        const uint32_t draw = (YRandomState::Next() >> 16) & 0xffff;
        // A divisor of 0 counts as 1. The draw is 16 bits (0..65535); with divisor 4, only draws
        // divisible by 4 apply, about one in four.
        const uint32_t divisor = std::max<uint32_t>(entry.RandomDivisor, 1);
        if (draw % divisor != 0)
            continue;
        // Only the signal generator and ADSR kinds take random presets; envelopes and envelope
        // holders keep theirs.
        if (entry.Object != nullptr && entry.Kind >= YPluginSubObjectEntry::SignalGenerator &&
            entry.Kind <= YPluginSubObjectEntry::OtherADSR)
            entry.Object->LoadRandomPreset(entry.RandomFromAllPresets);
    }
}

void YPlugin::RandomizeParameterObjects()
{
    // Each owner picks through its randomizer, while RandomizeSubObjects may choose from all
    // presets.
    for (int i = 0; i < Information.ParameterCount; i++)
        if (Information.Parameters[i].Owner != nullptr)
            Information.Parameters[i].Owner->LoadRandomPresetWithRandomizer();
}
