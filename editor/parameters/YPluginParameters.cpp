#include "editor/parameters/YPluginParameters.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControlFlags.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{

using YParameterNumber = YValueNumber<double, double, 0, 0>;
using YParameterInteger = YValueNumber<int, int, 1, 0>;
using YParameterNames = YValueList<const char*, const char* const*, int>;
using YParameterNameList = YValueList<YString, const YStringList&, int>;

// Controls per row of a group (knobs are narrower than a label with its control).
int ParameterColumns(int editorMode)
{
    return editorMode == 1 ? 3 : 2;
}

// A knob with its name and value beside its body, never over it.
class YParameterKnob : public YKnob
{
public:
    YParameterKnob(YControl* parent, const YString& name, YValue* value) : YKnob(parent, name, value, true) {}
    void GetContentSize(int& w, int& h) override
    {
        // The body and the texts beside it; where they do not fit, the knob shows them on a plate.
        YKnob::GetContentSize(w, h);
        h = std::max(h, 40);
        w += h + 8;
    }
};

} // namespace

// The text of a control's value through the definition's own value text or format, made on a
// copy; a typed text is read by the definition or refused with a YException that names it.
class YPluginParameters::ValueText : public YObject
{
public:
    explicit ValueText(Entry& entry) : Owner(entry) {}

    static YString& Call(YString& output, const YValue& value, const YString& text)
    {
        auto* self = static_cast<ValueText*>(value.GetAttached());
        Entry& entry = self->Owner;
        const YPluginParameter& definition = *entry.Definition;
        switch (definition.Type)
        {
            case YPluginParameter::TypeFloat:
                if (text.IsEmpty())
                    output = FormatValue(definition, entry.Number);
                else
                    entry.Number = ReadTypedNumber(definition, entry.Number, text);
                break;
            case YPluginParameter::TypeInt:
                if (text.IsEmpty())
                    output = FormatValue(definition, entry.Integer);
                else
                    entry.Integer = int32_t(ReadTypedNumber(definition, entry.Integer, text));
                break;
            case YPluginParameter::TypeEnum:
                if (text.IsEmpty())
                    output = ListText(definition, entry.Integer);
                else
                    entry.Integer = ReadTypedListIndex(definition, text);
                break;
            default: break;
        }
        return output;
    }

private:
    static YString ListText(const YPluginParameter& definition, int index)
    {
        if (definition.ValueText == nullptr)
            return index >= 0 && index < definition.AsEnum.Count ? definition.GetEnumName(index) : YString();
        YPluginParameter copy;
        CopyRecordWithValue(copy, definition, index);
        YString text;
        return copy.ValueText(text, copy, YString());
    }

    Entry& Owner;
};

YPluginParameters::YPluginParameters(YControl* parent, const YString& name,
                                     YAudioEffectPluginToAudioPluginAdapter& plugin, int editorMode)
    : YPanel(parent, name, false), Plugin(plugin)
{
    Build(editorMode);
}

YPluginParameters::~YPluginParameters() = default;

YString YPluginParameters::FormatValue(const YPluginParameter& definition, double value)
{
    YPluginParameter copy;
    CopyRecordWithValue(copy, definition, value);
    if (copy.ValueText != nullptr)
    {
        YString text;
        return copy.ValueText(text, copy, YString());
    }
    if (!copy.Format.IsEmpty())
    {
        if (copy.Type == YPluginParameter::TypeFloat)
            return YStringFormatter(copy.Format) << value;
        return YStringFormatter(copy.Format) << int64_t(value);
    }
    if (copy.Type == YPluginParameter::TypeFloat)
        return YString::Printf("%.06f", value);
    return YString::FromInteger(int64_t(value));
}

YString YPluginParameters::MakeHelp(const YPluginParameter& definition)
{
    const bool isFloat = definition.Type == YPluginParameter::TypeFloat;
    if (!isFloat && definition.Type != YPluginParameter::TypeInt)
        return definition.Help;
    if (definition.Help.IsEmpty())
        return YString();
    const double minimum = isFloat ? definition.AsFloat.Min : definition.AsInt.Min;
    const double maximum = isFloat ? definition.AsFloat.Max : definition.AsInt.Max;
    const double fallback = isFloat ? definition.AsFloat.Default : definition.AsInt.Default;
    return definition.Help + (YStringFormatter("<p><range>Range: {0} to {1}, default {2}</range>")
                              << FormatValue(definition, minimum) << FormatValue(definition, maximum)
                              << FormatValue(definition, fallback));
}

bool YPluginParameters::TakeValue(Entry& entry)
{
    const YPluginParameter& definition = *entry.Definition;
    switch (definition.Type)
    {
        case YPluginParameter::TypeFloat:
        {
            const double value = YLoadValue(definition.AsFloat.Value);
            const bool changed = value != entry.Number;
            entry.Number = value;
            return changed;
        }
        case YPluginParameter::TypeInt:
        case YPluginParameter::TypeEnum:
        {
            const int32_t value = definition.Type == YPluginParameter::TypeInt ? YLoadValue(definition.AsInt.Value)
                                                                               : YLoadValue(definition.AsEnum.Value);
            const bool changed = value != entry.Integer;
            entry.Integer = value;
            return changed;
        }
        case YPluginParameter::TypeSwitch:
        {
            const uint8_t value = YLoadValue(definition.AsSwitch.Value) ? 1 : 0;
            const bool changed = value != entry.Switch;
            entry.Switch = value;
            return changed;
        }
        default: return false;
    }
}

YControl* YPluginParameters::CreateParameterControl(Entry& entry, YControl* parent, int editorMode, bool& needsLabel)
{
    YPluginParameter& definition = *entry.Definition;
    needsLabel = true;
    YControl* control = nullptr;
    YValue* value = nullptr;
    switch (definition.Type)
    {
        case YPluginParameter::TypeFloat:
        {
            auto* number = new YParameterNumber(YLinkedValue<double>(&entry.Number), definition.AsFloat.Min,
                                                definition.AsFloat.Max);
            number->SetDefaultValue(definition.AsFloat.Default);
            value = number;
            break;
        }
        case YPluginParameter::TypeInt:
        {
            auto* number =
                new YParameterInteger(YLinkedValue<int>(&entry.Integer), definition.AsInt.Min, definition.AsInt.Max);
            number->SetDefaultValue(definition.AsInt.Default);
            value = number;
            break;
        }
        case YPluginParameter::TypeEnum:
        {
            YValue* list = nullptr;
            if (definition.AsEnum.Names != nullptr)
                list = new YParameterNames(YLinkedValue<int>(&entry.Integer), definition.AsEnum.Names,
                                           definition.AsEnum.Count);
            else if (definition.AsEnum.NameList != nullptr)
                list = new YParameterNameList(YLinkedValue<int>(&entry.Integer), *definition.AsEnum.NameList,
                                              definition.AsEnum.Count);
            if (list == nullptr)
                return nullptr;
            list->SetTextCallback(&ValueText::Call, new ValueText(entry), true);
            control = new YSwitcher(parent, definition.Id, list, true);
            break;
        }
        case YPluginParameter::TypeSwitch:
            needsLabel = false;
            control = new YCheckBox(parent, definition.Id, YContent(YStringFormatter(definition.Name), 24),
                                    YLinkedValue<uint8_t>(&entry.Switch));
            break;
        default: return nullptr;
    }
    if (value != nullptr)
    {
        value->SetTextCallback(&ValueText::Call, new ValueText(entry), true);
        switch (editorMode)
        {
            case 0: control = new YTracker(parent, definition.Id, value, true); break;
            case 1:
            {
                auto* knob = new YParameterKnob(parent, definition.Id, value);
                knob->SetLabel(YContent(YStringFormatter(definition.Name), 24));
                needsLabel = false;
                control = knob;
                break;
            }
            default: control = new YValueButton(parent, definition.Id, value, true); break;
        }
    }
    control->SetHelp(MakeHelp(definition));
    return control;
}

void YPluginParameters::AddControl(Entry& entry, YControl* parent, YLayoutGrid* grid, int editorMode)
{
    bool needsLabel = false;
    YControl* control = CreateParameterControl(entry, parent, editorMode, needsLabel);
    if (control == nullptr)
        return;
    entry.Control = control;
    control->OnChange.AddHandler(this, &YPluginParameters::OnControlChange);
    if (needsLabel)
    {
        auto* label =
            new YLabel(parent, entry.Definition->Id + "Label", YContent(YStringFormatter(entry.Definition->Name), 24));
        control->SetLinkedLabel(label);
        grid->AddControl(label);
        grid->AddControl(control);
    }
    else
    {
        grid->AddControl(control);
        grid->SetSpan(control, 2, true);
    }
}

void YPluginParameters::Build(int editorMode)
{
    YPlugin* effect = Plugin.GetEffect();
    if (effect == nullptr)
        return;
    Sections = new YLayoutGrid(this, GroupColumns, 0);
    YPanel* section = nullptr;
    YLayoutGrid* grid = nullptr;
    auto open = [&](const YString& name, const YString& caption, const YString& help)
    {
        section = new YPanel(this, name, true);
        if (!caption.IsEmpty())
            section->SetText(caption, 1);
        section->SetHelp(help);
        grid = new YLayoutGrid(section, 2 * ParameterColumns(editorMode), 0);
        Sections->AddControl(section);
    };
    open("Main", YString(), YString());
    YPluginParameter* definitions = effect->GetParameters();
    for (int i = 0; i < effect->GetParameterCount(); ++i)
    {
        YPluginParameter& definition = definitions[i];
        if (definition.Type == YPluginParameter::TypeGroup || definition.Type == YPluginParameter::TypeSection)
        {
            open(definition.Id.IsEmpty() ? definition.Name : definition.Id, definition.Name, definition.Help);
            if (definition.Type == YPluginParameter::TypeGroup && definition.AsGroup.Enable != nullptr)
                AddGroupSwitch(section, i, definition);
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->Index = i;
        entry->Definition = &definition;
        TakeValue(*entry);
        Entry& kept = *entry;
        Entries.push_back(std::move(entry));
        AddControl(kept, section, grid, editorMode);
        if (kept.Control == nullptr)
            Entries.pop_back();
    }
}

void YPluginParameters::SetGroupColumns(int columns)
{
    if (columns < 1 || columns > YLayoutGrid::MaximalColumns)
        throw YException("A parameter panel has 1 to 32 groups in a row.", YErrorBadArgument);
    if (columns == GroupColumns)
        return;
    GroupColumns = columns;
    if (Sections == nullptr)
        return;
    // The groups in reading order, placed again by a grid of the new row length.
    std::vector<YControl*> groups;
    for (int row = 0; row < Sections->GetRowCount(); ++row)
        for (int column = 0; column < Sections->GetColumns(); ++column)
            if (YControl* group = Sections->GetControlAt(column, row))
                groups.push_back(group);
    YTreeLockGuard hold(this, true);
    RemoveLayout(Sections);
    delete Sections;
    Sections = new YLayoutGrid(this, GroupColumns, 0);
    for (YControl* group : groups)
        Sections->AddControl(group);
    SetFlag(YFlagMinimalSizesComputed, false);
}

void YPluginParameters::AddGroupSwitch(YControl* group, int index, YPluginParameter& definition)
{
    auto groupSwitch = std::make_unique<GroupSwitch>();
    groupSwitch->Index = index;
    groupSwitch->Definition = &definition;
    groupSwitch->Group = group;
    groupSwitch->Shown = YLoadValue(*definition.AsGroup.Enable);
    YContent content("", 24);
    content.Edit().SetText(YTranslateMessage("Enable"));
    content.Edit().SetStdIcon(YStdIcon::Enable);
    auto* button = new YCaptionButton("enable", content,
                                      YStringFormatter(YTranslateMessage("<name>Enable</name> switches the {0} on "
                                                                         "or off."))
                                          << definition.Name);
    button->BindSwitched(YLinkedValue<bool>(&groupSwitch->Shown));
    button->SetSeparate(true);
    button->OnClick.AddHandler(this, &YPluginParameters::OnGroupEnableClick);
    group->AddCaptionButton(button);
    groupSwitch->Button = button;
    ApplyGroupLook(*groupSwitch);
    GroupSwitches.push_back(std::move(groupSwitch));
}

void YPluginParameters::ApplyGroupLook(GroupSwitch& groupSwitch)
{
    groupSwitch.Group->SetFlag(YFlagChildrenEnabled, groupSwitch.Shown);
    // Every control inside shows its new state.
    std::vector<YControl*> pending{groupSwitch.Group};
    while (!pending.empty())
    {
        YControl* control = pending.back();
        pending.pop_back();
        control->Invalidate();
        pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
    }
}

const YPluginParameters::GroupSwitch* YPluginParameters::GetGroupSwitch(int index) const
{
    for (const auto& groupSwitch : GroupSwitches)
        if (groupSwitch->Index == index)
            return groupSwitch.get();
    return nullptr;
}

void YPluginParameters::OnGroupEnableClick(YOnClickParams* params)
{
    YGuarded("YPluginParameters::OnGroupEnableClick",
             [&]
             {
                 auto found = std::find_if(GroupSwitches.begin(), GroupSwitches.end(),
                                           [&](const std::unique_ptr<GroupSwitch>& groupSwitch)
                                           { return groupSwitch->Group == params->sender; });
                 if (found == GroupSwitches.end())
                     return;
                 GroupSwitch& groupSwitch = **found;
                 ApplyGroupLook(groupSwitch);
                 Relayout();
                 YAudioPlugin::AutomationAdapter* adapter = Plugin.FindEffectParameterAdapter(groupSwitch.Index);
                 if (adapter == nullptr)
                 {
                     // A flag without a host parameter goes to the effect alone.
                     YStoreValue(*groupSwitch.Definition->AsGroup.Enable, groupSwitch.Shown);
                     if (YPlugin* effect = Plugin.GetEffect())
                     {
                         effect->ParameterChanged(groupSwitch.Index);
                         if (groupSwitch.Definition->Flags & YPluginParameter::FlagNeedsUpdate)
                             effect->GetInformation().SetFlag(YPluginInformation::FlagUpdatePending);
                     }
                     return;
                 }
                 // The click is one edit of the host's parameter; the adapter tells the effect.
                 const YAudioPlugin::EditGestureScope gesture(Plugin);
                 const int host = adapter->FirstIndex;
                 Plugin.SetParameter(host, false, groupSwitch.Shown ? 1.0 : 0.0);
                 Plugin.SendAutomation(host, Plugin.GetParameter(host));
             });
}

YControl* YPluginParameters::GetControl(int index) const
{
    for (const auto& entry : Entries)
        if (entry->Index == index)
            return entry->Control;
    return nullptr;
}

int YPluginParameters::GetHostIndex(const YControl* control) const
{
    for (const auto& entry : Entries)
        if (entry->Control == control && control != nullptr)
        {
            const YAudioPlugin::AutomationAdapter* adapter = Plugin.FindEffectParameterAdapter(entry->Index);
            return adapter != nullptr ? adapter->FirstIndex : -1;
        }
    return -1;
}

int YPluginParameters::Refresh()
{
    int changed = 0;
    for (const auto& entry : Entries)
        if (TakeValue(*entry))
        {
            entry->Control->Actualise();
            ++changed;
        }
    for (const auto& groupSwitch : GroupSwitches)
    {
        const bool on = YLoadValue(*groupSwitch->Definition->AsGroup.Enable);
        if (on == groupSwitch->Shown)
            continue;
        groupSwitch->Button->SetSwitched(on);
        ApplyGroupLook(*groupSwitch);
        ++changed;
    }
    return changed;
}

void YPluginParameters::OnControlChange(YOnNotifyParams* params)
{
    YGuarded("YPluginParameters::OnControlChange",
             [&]
             {
                 auto* control = static_cast<YControl*>(params->sender);
                 auto found =
                     std::find_if(Entries.begin(), Entries.end(),
                                  [&](const std::unique_ptr<Entry>& entry) { return entry->Control == control; });
                 if (found == Entries.end())
                     return;
                 Entry& entry = **found;
                 YPluginParameter& definition = *entry.Definition;
                 switch (definition.Type)
                 {
                     case YPluginParameter::TypeFloat: YStoreValue(definition.AsFloat.Value, entry.Number); break;
                     case YPluginParameter::TypeInt: YStoreValue(definition.AsInt.Value, entry.Integer); break;
                     case YPluginParameter::TypeEnum: YStoreValue(definition.AsEnum.Value, entry.Integer); break;
                     case YPluginParameter::TypeSwitch:
                         YStoreValue(definition.AsSwitch.Value, entry.Switch != 0);
                         break;
                     default: return;
                 }
                 // The adapter sets the value it reads back, so the effect hears of it, and tells the host.
                 YAudioPlugin::AutomationAdapter* adapter = Plugin.FindEffectParameterAdapter(entry.Index);
                 if (adapter == nullptr)
                     return;
                 const double normalised = adapter->GetParameter(0);
                 Plugin.SetParameter(adapter->FirstIndex, false, normalised);
                 Plugin.SendAutomation(adapter->FirstIndex, normalised);
             });
}
