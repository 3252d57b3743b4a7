// The multiparameters in XML: their attributes, their target links with the bank tables, the
// list of the plug-in's multiparameters, and the load aside that a reorder uses.
#include "foundation/math/YNumberLimits.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/store/YModulationAttributes.h"
#include "modulation/targets/YModulationNames.h"
#include "modulation/targets/YModulationStore.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// A float definition with a default.
void StoreDefinition(YXMLStoreContext& context, const char* name, YPluginParameter& definition, double defaultValue,
                     bool clamp01)
{
    // The current value is read first so that a store writes it. On a load the same StoreDouble
    // call replaces it before it is clamped and written back.
    double value = YLoadValue(definition.AsFloat.Value);
    YModulationAttributes::StoreDouble(context, name, value, defaultValue);
    if (context.Storing)
        return;
    // Both callers in this file pass false, so SwitchTime and Speed are written here as read and
    // limited later in Store.
    if (clamp01)
        value = YClamp01(value, defaultValue);
    YStoreValue(definition.AsFloat.Value, value);
    // A load sets both the value and the applied value to the same number.
    YStoreValue(definition.AppliedValue, value);
}

// Keeps an enumerated field as its name from the table in the XML and parses the name back on
// load.
void StoreName(YXMLStoreContext& context, const char* name, int32_t& value, const YModulationNameTable& table,
               int32_t (*parse)(const YString&))
{
    if (context.Storing)
    {
        context.Element->SetAttribute(name, table.GetName(YLoadValue(value)));
        return;
    }
    // Stored whole: the value texts read it from other threads.
    const YAttribute* attribute = context.Element->FindAttribute(name);
    // A missing attribute gives 0 instead of leaving the old value in place.
    YStoreValue(value, attribute ? parse(attribute->Value) : int32_t(0));
}
}

// Writes or reads one target link: the shared link settings, then, only in bank mode, Interpolate
// and one value per bank.
void YMultiParameter::StoreLink(YMultiParameterParameter& link, YXMLStoreContext& context)
{
    ::StoreLinkSettings(link, context, Owner);
    if (Mode != MultiParameterBanks)
        return;
    YModulationAttributes::StoreSwitch(context, "Interpolate", link.Interpolate, true);
    // The used banks as little-endian 32-bit floats in uncompressed hexadecimal text.
    float banks[YMultiParameterParameter::BankCapacity];
    // The count never exceeds the buffer's capacity. With BankCount 4 the exchange moves 4 floats,
    // which is 16 bytes.
    const int count = std::min(BankCount, int(YMultiParameterParameter::BankCapacity));
    if (context.Storing)
    {
        for (int i = 0; i < count; ++i)
            banks[i] = float(link.Banks[i]);
        context.ExchangeBinary(banks, count * int(sizeof(float)), false, YXmlItem::BinaryZeroFill);
        return;
    }
    context.ExchangeBinary(banks, count * int(sizeof(float)), false, YXmlItem::BinaryZeroFill);
    for (int i = 0; i < count; ++i)
        link.Banks[i] = YClamp01(double(banks[i]));
}

// Holds MultiParameterLock for the whole exchange. A store writes one Parameter child per link. A
// load trims the list to the permanent first link, appends one link per Parameter child behind it,
// then moves the first appended link into slot 0.
void YMultiParameter::StoreTargets(YXMLStoreContext& context)
{
    YLockGuard guard(MultiParameterLock);
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        for (YMultiParameterParameter* link : Parameters)
        {
            YXMLStoreContext inner{true, element.AddSubItem("Parameter")};
            StoreLink(*link, inner);
        }
        return;
    }
    // Link 0 is kept as an object rather than deleted, and one is made if the list is empty, so
    // Parameters[0] always exists below.
    if (GetCount() > 1)
        Truncate(1);
    if (GetCount() == 0)
        AddParameter();
    bool any = false;
    for (int i = 0; i < element.GetSubItemCount(); ++i)
    {
        YXmlItem* child = element.GetSubItemAt(i);
        if (!child->GetName().EqualsNoCase("Parameter"))
            continue;
        // The first link is removed again below.
        if (GetCount() > MaxLinks)
            break;
        YMultiParameterParameter& link = AddParameter();
        // Interpolate is set on before loading, so a link that is not in bank mode, where
        // StoreLink does not read the switch, ends with it on.
        link.Interpolate = true;
        YXMLStoreContext inner{false, child};
        StoreLink(link, inner);
        any = true;
    }
    if (any)
    {
        // The first stored target lands in the permanent first link.
        Parameters[0]->CopyFrom(*Parameters[1]);
        DeleteParameter(1, false, true);
    }
    else
        StoreLink(*Parameters[0], context);
    InstallMissingValueTexts();
    // Links 2 to 4 are mirrored into the spare host definitions. StoreMissingLinkDefinitions runs
    // after this in Store, so saved values for absent links override the defaults written here.
    SyncLinkDefinitions();
}

void YMultiParameter::StoreMissingLinkDefinitions(YXMLStoreContext& context)
{
    // The host parameters of links 2 to 4 that do not exist keep what they were set to.
    static const char* const names[3] = {"Value", "MaxValue", "Range"};
    static const double defaults[3] = {0.5, 0.5, 1.0};
    // For n from 1 to 3 the keys name links 2 to 4: n = 1 with column 2 gives "Parameter2Range".
    for (int n = 1; n < 4; ++n)
    {
        YPluginParameter* columns[3] = {&ParameterValues[n - 1], &ParameterMaxValues[n - 1], &ParameterRanges[n - 1]};
        double* last[3] = {&LastValues[n - 1], &LastMaxValues[n - 1], &LastRanges[n - 1]};
        for (int c = 0; c < 3; ++c)
        {
            const YString key = YString("Parameter") + YString::FromInteger(n + 1) + names[c];
            // An existing link keeps these values in its own Parameter child, so a store drops the
            // flat attribute and a load leaves the definition to SyncLinkDefinitions.
            if (n < GetCount())
            {
                if (context.Storing)
                    context.Element->RemoveAttribute(key);
                continue;
            }
            double value = YLoadValue(columns[c]->AsFloat.Value);
            YModulationAttributes::StoreDouble(context, key, value, defaults[c]);
            if (context.Storing)
                continue;
            // A loaded value goes to both the definition and the matching Last field, which keep
            // the same number.
            value = YClamp01(value, defaults[c]);
            YStoreValue(columns[c]->AsFloat.Value, value);
            *last[c] = value;
        }
    }
}

// True only for one untouched link, spare definitions at 0.5/0.5/1.0, and every field at the
// default Store uses. The comparisons are exact, so a value stored as 0.5000001 counts as changed.
bool YMultiParameter::IsAtDefaults() const
{
    const YMultiParameterParameter& first = *Parameters[0];
    auto at = [](const YPluginParameter& definition, double value)
    { return YLoadValue(definition.AsFloat.Value) == value; };
    bool links = GetCount() == 1 && !first.ParameterEnabled && first.ParameterName.IsEmpty() && at(first.Value, 0.5) &&
                 at(first.MaxValue, 0.5) && at(first.Range, 1.0) && first.FullRange == RangeInterval && !first.Invert &&
                 !first.UseFirstRange && !first.ShapeEnabled;
    for (int n = 0; n < 3 && links; ++n)
        links = at(ParameterValues[n], 0.5) && at(ParameterMaxValues[n], 0.5) && at(ParameterRanges[n], 1.0);
    return links && Name.IsEmpty() && Group.IsEmpty() && GUISize && !GUISameRow && Mode == MultiParameterNormal &&
           ValueMode == MultiParameterPercents && !YLoadValue(Enabled.AsSwitch.Value) && at(Value, 0.5) &&
           Value.AsFloat.Default == 0.5 && at(Speed, 0.2) && at(SwitchTime, 1.0) && BankCount == 4 &&
           CurrentPreset.ID.IsEmpty();
}

// Copies the values of links 2 to 4 into the spare definitions and their Last fields. Absent links
// get 0.5, 0.5 and 1.0, the same defaults StoreMissingLinkDefinitions uses.
void YMultiParameter::SyncLinkDefinitions()
{
    for (int n = 1; n < 4; ++n)
    {
        const YMultiParameterParameter* link = n < GetCount() ? Parameters[n] : nullptr;
        const double value = link ? YLoadValue(link->Value.AsFloat.Value) : 0.5;
        const double maxValue = link ? YLoadValue(link->MaxValue.AsFloat.Value) : 0.5;
        const double range = link ? YLoadValue(link->Range.AsFloat.Value) : 1.0;
        YStoreValue(ParameterValues[n - 1].AsFloat.Value, value);
        YStoreValue(ParameterMaxValues[n - 1].AsFloat.Value, maxValue);
        YStoreValue(ParameterRanges[n - 1].AsFloat.Value, range);
        LastValues[n - 1] = value;
        LastMaxValues[n - 1] = maxValue;
        LastRanges[n - 1] = range;
    }
}

void YMultiParameter::InstallMissingValueTexts()
{
    auto install = [this](YPluginParameter& definition)
    {
        // A definition that already shows this multiparameter's LinkValueText is skipped, so
        // repeated calls do not install it again. Range is not given one here.
        if (definition.ValueText != LinkValueText || definition.ValueTextData != this)
            InstallValueText(definition);
    };
    for (YMultiParameterParameter* link : Parameters)
    {
        install(link->Value);
        install(link->MaxValue);
    }
}

void YMultiParameter::Store(YXMLStoreContext& context)
{
    YModulationAttributes::StoreStringAttribute(context, "Name", Name, YString());
    // The switch is read into a local for the exchange and written back only on load.
    bool enabled = YLoadValue(Enabled.AsSwitch.Value);
    YModulationAttributes::StoreSwitch(context, "Enabled", enabled, false);
    YModulationAttributes::StoreStringAttribute(context, "Group", Group, YString());
    YModulationAttributes::StoreSwitch(context, "GUISize", GUISize, true);
    YModulationAttributes::StoreSwitch(context, "GUISameRow", GUISameRow, false);
    StoreName(context, "Mode", Mode, MultiParameterModeNames, ParseMultiParameterMode);
    StoreName(context, "ValueMode", ValueMode, MultiParameterValueModeNames, ParseMultiParameterValueMode);
    StoreDefinition(context, "SwitchTime", SwitchTime, 1.0, false);
    StoreDefinition(context, "Speed", Speed, 0.2, false);
    double value = YLoadValue(Value.AsFloat.Value);
    // The value is written even when it equals any default.
    YModulationAttributes::StoreDoubleAlways(context, "Value", value);
    double defaultValue = YLoadValue(Value.AsFloat.Default);
    YModulationAttributes::StoreDouble(context, "DefaultValue", defaultValue, 0.5);
    YModulationAttributes::StoreCurrentPresetInfo(CurrentPreset, context);
    if (!context.Storing)
    {
        // The host's threads read these values meanwhile: each is stored whole.
        YStoreValue(Enabled.AsSwitch.Value, enabled);
        // Out-of-range values are held within 0..60 for SwitchTime and 0..10 for Speed, and 1.0
        // and 0.2 are passed as their fallbacks.
        YStoreValue(SwitchTime.AsFloat.Value, YClampNumber(YLoadValue(SwitchTime.AsFloat.Value), 0.0, 60.0, 1.0));
        YStoreValue(Speed.AsFloat.Value, YClampNumber(YLoadValue(Speed.AsFloat.Value), 0.0, 10.0, 0.2));
        YStoreValue(Value.AsFloat.Value, YClamp01(value, 0.5));
        YStoreValue(Value.AsFloat.Default, YClamp01(defaultValue, 0.5));
    }
    // Mode is read after StoreName has loaded it, so on a load the bank count follows the loaded
    // mode.
    if (YLoadValue(Mode) == MultiParameterBanks)
    {
        // The count is kept within 2..32 before any bank text is read: the tables hold 33 entries.
        int32_t count = BankCount;
        YModulationAttributes::StoreInt(context, "BankCount", count, 4);
        if (!context.Storing)
            SetBankCount(count);
    }
    else if (context.Storing)
        context.Element->RemoveAttribute("BankCount");
    // Targets come after Mode and BankCount because StoreLink decides on bank data and its length
    // from them.
    StoreTargets(context);
    StoreMissingLinkDefinitions(context);
    if (context.Storing)
        return;
    // A load ends any motion; the switch stands where the value puts it.
    Learning = false;
    Moving = false;
    // A value of 0.5 puts the switch at 1.0, and 0.49 puts it at 0.0.
    Position = YLoadValue(Value.AsFloat.Value) >= 0.5 ? 1.0 : 0.0;
}

// Each entry uses a child named prefix plus its number counted from first: with first 1, entry 0
// uses prefix followed by "1".
void YMultiParameter::StoreList(YXMLStoreContext& context, YMultiParameter* const* list, int count, const char* prefix,
                                int first)
{
    YXmlItem& element = *context.Element;
    for (int i = 0; i < count; ++i)
    {
        YMultiParameter& multi = *list[i];
        const YString name = YString(prefix) + YString::FromInteger(first + i);
        if (context.Storing)
        {
            // The old children are removed before the defaults check, so a multiparameter back at
            // its defaults leaves no stale child behind.
            element.RemoveSubItems(name);
            // Without targets only a multiparameter that a host or the editor changed is kept.
            if (!multi.HasTargets() && multi.IsAtDefaults())
                continue;
            YXMLStoreContext inner{true, element.AddSubItem(name)};
            multi.Store(inner);
            continue;
        }
        if (YXmlItem* child = element.FindSubItem(name))
        {
            YXMLStoreContext inner{false, child};
            multi.Store(inner);
        }
        else
        {
            // A multiparameter with no child is reset under the lock, so a load never keeps its
            // earlier settings.
            YLockGuard guard(MultiParameterLock);
            multi.Reset();
        }
    }
}

void YMultiParameter::SwapSettings(YMultiParameter& other)
{
    // The first links stay where they are (the host's adapters edit their definitions): the
    // lists swap behind them and the first link takes the other's settings.
    YMultiParameterParameter* first = Parameters[0];
    YMultiParameterParameter* otherFirst = other.Parameters[0];
    // Slot 0 is exchanged before the lists swap. After the swap this list holds first in front of
    // other's further links, and other's list holds otherFirst in front of this object's further
    // links.
    Parameters[0] = otherFirst;
    other.Parameters[0] = first;
    std::swap(Parameters, other.Parameters);
    first->CopyFrom(*otherFirst);
    FillFirstEditRow();
    other.FillFirstEditRow();
    InstallMissingValueTexts();
    other.InstallMissingValueTexts();
    std::swap(Name, other.Name);
    std::swap(Group, other.Group);
    std::swap(HelpText, other.HelpText);
    std::swap(GUISize, other.GUISize);
    std::swap(GUISameRow, other.GUISameRow);
    // Stored whole: the value texts read them from other threads.
    for (auto pair : {std::pair{&Mode, &other.Mode}, std::pair{&ValueMode, &other.ValueMode},
                      std::pair{&BankCount, &other.BankCount}})
    {
        // Mode, ValueMode and BankCount are swapped through a local, with each load and store done
        // whole.
        const int32_t a = YLoadValue(*pair.first);
        YStoreValue(*pair.first, YLoadValue(*pair.second));
        YStoreValue(*pair.second, a);
    }
    std::swap(Moving, other.Moving);
    std::swap(Position, other.Position);
    std::swap(Direction, other.Direction);
    std::swap(CurrentPreset, other.CurrentPreset);
    const bool enabled = YLoadValue(Enabled.AsSwitch.Value);
    YStoreValue(Enabled.AsSwitch.Value, YLoadValue(other.Enabled.AsSwitch.Value));
    YStoreValue(other.Enabled.AsSwitch.Value, enabled);
    for (auto pair :
         {std::pair{&Value, &other.Value}, std::pair{&Speed, &other.Speed}, std::pair{&SwitchTime, &other.SwitchTime}})
    {
        const double a = YLoadValue(pair.first->AsFloat.Value);
        YStoreValue(pair.first->AsFloat.Value, YLoadValue(pair.second->AsFloat.Value));
        YStoreValue(pair.second->AsFloat.Value, a);
        const double d = YLoadValue(pair.first->AsFloat.Default);
        YStoreValue(pair.first->AsFloat.Default, YLoadValue(pair.second->AsFloat.Default));
        YStoreValue(pair.second->AsFloat.Default, d);
    }
    // The link lists changed, so both objects copy their new links 2 to 4 into their spare
    // definitions.
    SyncLinkDefinitions();
    other.SyncLinkDefinitions();
}

void YMultiParameter::TakeLoadedSettings(YMultiParameter& loaded)
{
    // The loaded object's spare definitions are read before the swap, because SwapSettings ends
    // with SyncLinkDefinitions, which resets the absent links to their defaults.
    double values[3], maxValues[3], ranges[3];
    for (int n = 0; n < 3; ++n)
    {
        values[n] = YLoadValue(loaded.ParameterValues[n].AsFloat.Value);
        maxValues[n] = YLoadValue(loaded.ParameterMaxValues[n].AsFloat.Value);
        ranges[n] = YLoadValue(loaded.ParameterRanges[n].AsFloat.Value);
    }
    SwapSettings(loaded);
    // Index n belongs to link n + 1, so only absent links are restored. Count 2 restores n = 1 and
    // 2 (links 3 and 4), count 1 restores all three, and 4 or more restores none.
    for (int n = GetCount() - 1; n < 3; ++n)
    {
        YStoreValue(ParameterValues[n].AsFloat.Value, values[n]);
        YStoreValue(ParameterMaxValues[n].AsFloat.Value, maxValues[n]);
        YStoreValue(ParameterRanges[n].AsFloat.Value, ranges[n]);
        LastValues[n] = values[n];
        LastMaxValues[n] = maxValues[n];
        LastRanges[n] = ranges[n];
    }
}

void YMultiParameter::LoadAside(const YXmlItem& element)
{
    // The load itself touches only the separate object; blocks meanwhile run on.
    YMultiParameter loaded;
    // StoreLinkSettings receives Owner, so the temporary takes this object's owner and index
    // before it loads.
    loaded.Owner = Owner;
    loaded.Index = Index;
    // The context needs a non-const element, so a copy is loaded instead of the const original.
    YXmlItem copy;
    copy.Assign(element);
    YXMLStoreContext context{false, &copy};
    loaded.Store(context);
    // SwapSettings reads Parameters[0] of both objects, so this one must have a first link.
    if (GetCount() == 0)
        AddParameter();
    // Blocks pass through dry while the set-up lock is held, so the audio thread never waits.
    auto swap = [&]
    {
        YLockGuard guard(MultiParameterLock);
        SwapSettings(loaded);
        // CurrentValue jumps to the loaded value at once. The temporary, now holding the old
        // settings, is destroyed on return.
        CurrentValue = YLoadValue(Value.AsFloat.Value);
    };
    // Without an owner there is no plug-in to guard, and the swap runs under the lock alone.
    if (Owner == nullptr)
    {
        swap();
        return;
    }
    YAudioPlugin::SetupGuard setup(*Owner);
    swap();
}
