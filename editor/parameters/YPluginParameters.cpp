/*
 * Builds the editor panel for an effect's parameter definitions and keeps the panel and those
 * definitions in step in both directions. Build walks the definitions in the order GetLayoutOrder
 * gives and makes groups, tab pages and one control for each shown value definition. Each control
 * belongs to an Entry that holds a copy of the value the control edits. Edits run from
 * OnControlChange, which stores the copy into the definition, to Changed, which tells the host
 * through an automation adapter (or the effect alone) and then FireParameterChange. Refresh and
 * ReportLoadedValues go the other way: TakeValue reads the definitions back and ShowValue redraws.
 * A main panel can own a secondary panel for the advanced definitions; the secondary's OwnerPanel
 * points back to the main one, and lookups fall through to the secondary.
 */
#include "editor/parameters/YPluginParameters.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "foundation/core/YGuarded.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControlFlags.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueScale.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "presets/managers/YPluginGroupPresets.h"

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

// A knob with its name above its body and its value below, as narrow as the widest of them.
class YParameterKnob : public YKnob
{
public:
    YParameterKnob(YControl* parent, const YString& name, YValue* value) : YKnob(parent, name, value, true)
    {
        SetTextsAboveAndBelow(true);
    }
};

} // namespace

// The text of a control's value through the definition's own value text or format, made on a
// copy; a typed text is read by the definition or refused with a YException that names it.
class YPluginParameters::ValueText : public YObject
{
public:
    // Keeps a reference to the entry. Entries live in unique_ptrs inside Entries, so the entry's
    // address stays the same while that vector grows.
    explicit ValueText(Entry& entry) : Owner(entry) {}

    // Serves as a value's text callback in both directions. With an empty text it writes the shown
    // text into output. With a non-empty text it reads the typed text into the entry's Number or
    // Integer and leaves output as it was passed in. Other definition types leave output
    // untouched. In every case the reference it returns is output.
    static YString& Call(YString& output, const YValue& value, const YString& text)
    {
        // The attached object is the ValueText that CreateParameterControl passed to
        // SetTextCallback together with this function, and the cast relies on that pairing.
        auto* self = static_cast<ValueText*>(value.GetAttached());
        Entry& entry = self->Owner;
        const YPluginParameter& definition = *entry.Definition;
        switch (definition.Type)
        {
            case YPluginParameter::TypeFloat:
                // An empty text is a request for the shown text; any other text is something typed
                // to be read.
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
    // Without a value-text callback, an index inside [0, Count) gives the enum name and any other
    // index gives an empty text; for example, with Count 3 the index 3 gives "". With a callback,
    // the text comes from a copy that holds the index as its value.
    static YString ListText(const YPluginParameter& definition, int index)
    {
        if (definition.ValueText == nullptr)
            return index >= 0 && index < definition.AsEnum.Count ? definition.GetEnumName(index) : YString();
        // The copy carries the index, so formatting never writes into the shared definition's live
        // value.
        YPluginParameter copy;
        CopyRecordWithValue(copy, definition, index);
        YString text;
        return copy.ValueText(text, copy, YString());
    }

    Entry& Owner;
};

// The editor mode is clamped to 0..2 because it indexes arrays of three entries per definition
// (Order, Layout, Span) and mainGroupBits. For example, a mode of 5 becomes 2, which is the
// value-button layout.
YPluginParameters::YPluginParameters(YControl* parent, const YString& name,
                                     YAudioEffectPluginToAudioPluginAdapter& plugin, int editorMode,
                                     const Options& options)
    : YPanel(parent, name, options.Secondary), Plugin(plugin), EditorMode(std::clamp(editorMode, 0, 2)),
      Settings(options)
{
    SetFlag(YFlagSaveSubControlState, false);
    if (Settings.Secondary)
    {
        // A secondary panel is created with no parent, so it makes its own window.
        CreateWindow(nullptr, YTranslateMessage("Advanced settings"), 1, {0, 0}, {1, 1}, false);
        SetFlag(YFlagMoveToScreenCenter);
        SetHelp(YTranslateMessage("<name>Advanced settings window</name> contains more advanced settings, which are "
                                  "intentionally hidden from the main plugin editor."));
    }
    // Build runs last because it reads Plugin, EditorMode and Settings, which the initialisers
    // have set by then.
    Build();
}

// The secondary panel is destroyed in the body, while this panel, which that panel reaches through
// OwnerPanel, is still whole.
YPluginParameters::~YPluginParameters()
{
    AdvancedWindow.reset();
}

// Chooses the text by precedence. A value-text callback runs on a copy holding the value. Failing
// that, a Format string is applied, to the double for floats and to the value truncated to int64
// for the other types. Failing that, floats print with six decimals (0.5 gives "0.500000") and the
// other types print as integers (3.9 gives "3").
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

// Types other than float and int keep their help as it is. A number definition with an empty help
// gets no help at all, not even a range. Otherwise the range is appended in the definition's own
// format; for example, an int with Min 0, Max 10 and Default 5 and no format adds "Range: 0 to 10,
// default 5".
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

// A group of the panel: tells the panel when it folds or unfolds.
class YPluginParameters::Group : public YPanel
{
public:
    // The framed flag is the caption-holder flag that Build passes in.
    Group(YControl* parent, const YString& name, bool framed, YPluginParameters& panel)
        : YPanel(parent, name, framed), Panel(panel)
    {
    }
    // Each fold or unfold goes to the panel, which writes the new state into the definitions.
    void OnCollapsedChange() override { Panel.OnGroupCollapse(this); }

private:
    YPluginParameters& Panel;
};

// Works out which panel shows a definition. FlagHidden puts it in neither panel. Advanced alone
// puts it in the secondary panel only, and MainEditorOnly alone puts it in the main panel only.
// Both flags, or neither, put it in both panels.
bool YPluginParameters::IsShownIn(const YPluginParameter& definition, bool secondary)
{
    if (definition.Flags & YPluginParameter::FlagHidden)
        return false;
    const bool mainOnly = definition.Flags & YPluginParameter::FlagMainEditorOnly;
    const bool advanced = definition.Flags & YPluginParameter::FlagAdvanced;
    return secondary ? (!mainOnly || advanced) : (mainOnly || !advanced);
}

// Starts from the identity order. Each definition with a nonzero Order[editorMode] is then moved
// once by that offset from its current position, and the target is clamped to [0, count-1]. For
// example, with count 4 and definition 0 at offset +2: erasing at 0 gives [1,2,3], and inserting
// at 2 gives [1,2,0,3]. Since k stays at 0, definition 1 is the next one examined.
std::vector<int> YPluginParameters::GetLayoutOrder(const YPluginParameter* definitions, int count, int editorMode)
{
    // A negative count gives an empty order instead of a huge size_t.
    std::vector<int> order(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // The moved flags are indexed by definition, not by position, so a definition pushed forward
    // is not moved again when k reaches it.
    std::vector<char> moved(order.size(), 0);
    int k = 0;
    while (k < count)
    {
        const int index = order[size_t(k)];
        const int offset = definitions[index].Order[editorMode];
        if (moved[size_t(index)] || offset == 0)
        {
            ++k;
            continue;
        }
        moved[size_t(index)] = 1;
        const int to = std::clamp(k + offset, 0, count - 1);
        order.erase(order.begin() + k);
        order.insert(order.begin() + to, index);
        // Moved back, the record after it comes next; moved on, the one that took its place.
        if (offset < 0)
            ++k;
    }
    return order;
}

// Copies the definition's live value into the entry and reports whether it differed, so that
// callers redraw only the controls that changed. Switches keep both copies, the byte for
// checkboxes and the bool for buttons, in step. Types without a value return false.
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
            entry.Button = value != 0;
            return changed;
        }
        case YPluginParameter::TypeText:
        {
            const bool changed = !(definition.Text == entry.Text);
            entry.Text = definition.Text;
            return changed;
        }
        default: return false;
    }
}

// Returns nullptr, and makes nothing, for an enum with neither a names array nor a name list, and
// for types without a value such as groups and sections. needsLabel starts from FlagShowLabel;
// switches and knobs clear it because they carry the name themselves.
YControl* YPluginParameters::CreateParameterControl(Entry& entry, YControl* parent, bool& needsLabel)
{
    YPluginParameter& definition = *entry.Definition;
    needsLabel = (definition.Flags & YPluginParameter::FlagShowLabel) != 0;
    YControl* control = nullptr;
    YValue* value = nullptr;
    switch (definition.Type)
    {
        case YPluginParameter::TypeFloat:
        {
            // The number edits the entry's copy, not the definition. OnControlChange stores the
            // copy into the definition afterwards.
            auto* number = new YParameterNumber(YLinkedValue<double>(&entry.Number), definition.AsFloat.Min,
                                                definition.AsFloat.Max);
            number->SetDefaultValue(definition.AsFloat.Default);
            // The ValueText is attached to the value, and Call finds it there through GetAttached.
            number->SetTextCallback(&ValueText::Call, new ValueText(entry), true);
            // The control spreads the range by the display scale; the number keeps the value.
            switch (definition.AsFloat.DisplayScale)
            {
                // Only the fourth-power and squared curves wrap the number; any other display
                // scale leaves it linear.
                case YPluginParameter::CurveFourthPower: value = new YValueScalePower<4>(number, true); break;
                case YPluginParameter::CurveSquared: value = new YValueScaleSqr(number, true); break;
                default: value = number; break;
            }
            break;
        }
        case YPluginParameter::TypeInt:
        {
            auto* number =
                new YParameterInteger(YLinkedValue<int>(&entry.Integer), definition.AsInt.Min, definition.AsInt.Max);
            number->SetDefaultValue(definition.AsInt.Default);
            number->SetTextCallback(&ValueText::Call, new ValueText(entry), true);
            // A switcher-style integer gets its control right here, so value stays null and the
            // editor-mode choice below is skipped.
            if (definition.AsInt.Switcher)
                control = new YSwitcher(parent, definition.Id, number, true);
            else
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
            // With no names to show, the definition gets no control, and AddControl then drops its
            // entry.
            if (list == nullptr)
                return nullptr;
            list->SetTextCallback(&ValueText::Call, new ValueText(entry), true);
            if (definition.AsEnum.Selector)
            {
                control = new YSelector(parent, definition.Id, list, true);
                // The selector keeps its own minimal width and takes a fixed height of 24.
                control->SetMinimalClientSize({control->GetMinimalClientSize().x, 24});
            }
            else
                control = new YSwitcher(parent, definition.Id, list, true);
            break;
        }
        case YPluginParameter::TypeSwitch:
            // A switch shows its name on its button or checkbox, so it never takes a separate
            // label.
            needsLabel = false;
            if (definition.AsSwitch.AsButton)
            {
                // The button is bound to entry.Button and the checkbox to entry.Switch;
                // OnControlChange reads whichever copy matches AsButton.
                auto* button = new YButton(parent, definition.Id, YContent(YStringFormatter(definition.Name), 24));
                button->SetSwitchable(true);
                button->BindSwitched(YLinkedValue<bool>(&entry.Button));
                control = button;
            }
            else
                control = new YCheckBox(parent, definition.Id, YContent(YStringFormatter(definition.Name), 24),
                                        YLinkedValue<uint8_t>(&entry.Switch));
            break;
        case YPluginParameter::TypeText:
            if (definition.AsText.Folder)
            {
                // The path relative to the root folder; a change joins it to the root again.
                auto* folder = new YDirectoryEdit(parent, definition.Id, "/");
                folder->SetPath(entry.Text);
                control = folder;
            }
            else
                control = new YEdit(parent, definition.Id, entry.Text);
            break;
        default: return nullptr;
    }
    if (value != nullptr)
    {
        // Mode 0 gives a tracker, mode 1 a knob that carries its own name, and mode 2 a value
        // button.
        switch (EditorMode)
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
    // The definition counts the edits its number controls are making.
    if (auto* valueControl = dynamic_cast<YControlValue*>(control);
        valueControl != nullptr && definition.Type != YPluginParameter::TypeEnum)
        valueControl->SetBusyCounter(&definition.EditCounter);
    // Every branch that gets here has set control, either directly or through value and the mode
    // switch, so control is never null at this point.
    control->SetHelp(MakeHelp(definition));
    return control;
}

// Takes ownership of the entry. When no control can be made, the entry is destroyed on return, so
// Entries holds only entries that have a control. Each parameter spans two grid columns per unit
// of span. With a label, the label takes one column and the control takes 2*span-1 (span 2 gives
// 3). Without a label, the control takes 2*max(span,1), so span 0 gives 2.
void YPluginParameters::AddControl(std::unique_ptr<Entry> owned, YControl* parent, YLayoutGrid* grid, int span)
{
    Entry& entry = *owned;
    bool needsLabel = false;
    YControl* control = CreateParameterControl(entry, parent, needsLabel);
    if (control == nullptr)
        return;
    // Control is set before the entry joins Entries, so FindEntry can match the control as soon as
    // it sends a change.
    entry.Control = control;
    Entries.push_back(std::move(owned));
    const YPluginParameter& definition = *entry.Definition;
    if (needsLabel)
    {
        auto* label = new YLabel(parent, definition.Id + "Label", YContent(YStringFormatter(definition.Name), 24));
        label->SetLayoutRatio({0, 0});
        if (definition.Flags & YPluginParameter::FlagBoldLabel)
            label->SetFont(int(YStdFont::Bold));
        control->SetLinkedLabel(label);
        grid->AddControl(label);
        grid->AddControl(control);
        if (span > 1)
            grid->SetSpan(control, 2 * span - 1, true);
    }
    else
    {
        grid->AddControl(control);
        grid->SetSpan(control, 2 * std::max(span, 1), true);
    }
    control->OnChange.AddHandler(this, &YPluginParameters::OnControlChange);
    // The starting enabled state comes from FlagEnabled; Refresh keeps it in step afterwards.
    control->SetEnabled((definition.Flags & YPluginParameter::FlagEnabled) != 0);
}

// Draws the switch as a caption button on the holder group. The entry's Control is the holder, so
// FindEntry and GetOwnControl skip this entry; OnCaptionSwitch instead matches it by the holder
// being the click's sender.
void YPluginParameters::AddCaptionSwitch(std::unique_ptr<Entry> owned, YControl* holder)
{
    Entry& entry = *owned;
    const YPluginParameter& definition = *entry.Definition;
    auto* button = new YCaptionButton(definition.Id, YContent(YStringFormatter(definition.Name), 24), definition.Help);
    button->BindSwitched(YLinkedValue<bool>(&entry.Button));
    button->SetSeparate(true);
    button->OnClick.AddHandler(this, &YPluginParameters::OnCaptionSwitch);
    holder->AddCaptionButton(button);
    entry.CaptionButton = button;
    entry.Control = holder;
    Entries.push_back(std::move(owned));
}

// Makes two passes over the layout order. The first pass finds the first shown group: if that
// group is a main group for this mode, a MainContainer is made at the top to hold the main groups.
// The second pass makes every shown definition in order. Value definitions go into the current
// grid; groups and sections change current and groupParent for the definitions that follow them.
void YPluginParameters::Build()
{
    YPlugin* effect = Plugin.GetEffect();
    if (effect == nullptr)
        return;
    YPluginParameter* definitions = effect->GetParameters();
    const int count = effect->GetParameterCount();
    if (count <= 0)
        return;
    const int mode = EditorMode;
    const bool secondary = Settings.Secondary;
    // The array is indexed by the clamped editor mode, so it picks the main-group flag for
    // sliders, knobs or buttons.
    static constexpr uint32_t mainGroupBits[3] = {YPluginParameter::FlagMainGroupSliders,
                                                  YPluginParameter::FlagMainGroupKnobs,
                                                  YPluginParameter::FlagMainGroupButtons};
    const auto isMainGroup = [&](const YPluginParameter& definition)
    { return (definition.Flags & mainGroupBits[mode]) != 0; };
    const std::vector<int> order = GetLayoutOrder(definitions, count, mode);

    // The main groups share a container at the top.
    YControl* top = this;
    YControl* current = top;
    YLayout* groupLayout = nullptr;
    // Only the first shown group is looked at; the loop breaks there whether or not that group is
    // a main one.
    for (int index : order)
    {
        const YPluginParameter& definition = definitions[index];
        if (!IsShownIn(definition, secondary) || definition.Type != YPluginParameter::TypeGroup)
            continue;
        if (isMainGroup(definition))
        {
            auto* main = new YContainer(top, "MainContainer");
            groupLayout = new YLayoutTop(top);
            groupLayout->AddControl(main);
            current = main;
        }
        break;
    }
    // Two grid columns per parameter: its label and its control.
    const int firstColumns = std::max(definitions[order.front()].Layout[mode], 1);
    auto* grid = new YLayoutGrid(current, 2 * firstColumns, 0);
    YControl* groupParent = top;
    YControl* captionHolder = nullptr;
    // This is set before the visibility test, so even a hidden advanced definition makes the main
    // panel build the secondary window.
    bool advanced = false;
    for (size_t pos = 0; pos < order.size(); ++pos)
    {
        const int index = order[pos];
        YPluginParameter& definition = definitions[index];
        if (definition.Flags & YPluginParameter::FlagAdvanced)
            advanced = true;
        if (!IsShownIn(definition, secondary))
            continue;
        const int columns = definition.Layout[mode];
        const bool container =
            definition.Type == YPluginParameter::TypeGroup || definition.Type == YPluginParameter::TypeSection;
        // A value definition with a positive Layout starts a new grid with that many parameter
        // columns. The first position is left out because its grid was made above, and groups and
        // sections make their own grids.
        if (pos >= 1 && columns > 0 && !container)
            grid = new YLayoutGrid(current, 2 * columns, 0);
        switch (definition.Type)
        {
            case YPluginParameter::TypeFloat:
            case YPluginParameter::TypeInt:
            case YPluginParameter::TypeEnum:
            case YPluginParameter::TypeSwitch:
            case YPluginParameter::TypeText:
            {
                auto entry = std::make_unique<Entry>();
                entry->Index = index;
                entry->Definition = &definition;
                TakeValue(*entry);
                // A switch goes into a caption only once some earlier group has been a caption
                // holder; the latest holder keeps that role across later groups. Without a holder,
                // the switch becomes an ordinary control.
                if (definition.Type == YPluginParameter::TypeSwitch && definition.AsSwitch.InCaption &&
                    captionHolder != nullptr)
                    AddCaptionSwitch(std::move(entry), captionHolder);
                else
                    AddControl(std::move(entry), current, grid, definition.Span[mode]);
                break;
            }
            case YPluginParameter::TypeGroup:
            {
                // A top-level group goes straight under the panel. Any other group goes under
                // groupParent, which a beside group or a section page replaces.
                YControl* parent = definition.AsGroup.TopLevel ? top : groupParent;
                const bool main = isMainGroup(definition);
                const bool beside = definition.Flags & YPluginParameter::FlagBeside;
                YLayout* layout = groupLayout;
                // The shared layout is reused only for a main group whose parent is not current,
                // as with the first main group and the MainContainer layout. Otherwise a new
                // horizontal (beside) or top layout is made in the parent, and it becomes the
                // shared layout for the groups that follow.
                if (!(parent != current && main && groupLayout != nullptr))
                {
                    layout = beside ? static_cast<YLayout*>(new YLayoutHorizontal(parent))
                                    : static_cast<YLayout*>(new YLayoutTop(parent));
                    groupLayout = layout;
                }
                const bool holder = definition.Flags & YPluginParameter::FlagCaptionHolder;
                // The position in the layout order makes each group's name unique within the
                // panel.
                auto* group = new Group(parent, "Group" + YString::FromInteger(int64_t(pos)), holder, *this);
                layout->AddControl(group);
                if (holder)
                    captionHolder = group;
                // The main groups fold together with the container that holds them.
                if (main && current != top && current->GetName() == YString("MainContainer"))
                    current->AddToCollapseGroup(group);
                group->SetMinimalClientSize({195, 0});
                // Only the horizontal ratio comes from the definition's stretch for this mode; the
                // vertical ratio is kept.
                group->SetLayoutRatio({definition.AsGroup.Stretch[mode], group->GetLayoutRatio().y});
                // A beside group becomes the parent of the groups after it. Otherwise the
                // following groups stay siblings under the same parent.
                groupParent = beside ? group : parent;
                group->SetText(definition.Name, 1);
                // The starting fold state is read from Collapsed, which OnGroupCollapse writes
                // back, so a rebuilt panel opens groups folded as they were left.
                if (Settings.AllGroupsCollapsable || (definition.Flags & YPluginParameter::FlagCollapsable))
                {
                    group->SetFlag(YFlagCollapsable);
                    group->SetCollapsed(definition.Collapsed);
                }
                if (!holder && main)
                    new YLayoutOccupyBorder(group, 8, 0, 0, 0);
                AddGroupIcon(group, definition);
                // The group's grid uses the group definition's own Layout when that is at least 1,
                // and otherwise the first definition's column count.
                grid = new YLayoutGrid(group, columns >= 1 ? 2 * columns : 2 * firstColumns, 0);
                // A group with an owner gets a Random caption button and preset buttons.
                // RandomButtons pairs the button with this definition's index so that
                // RandomizeGroup can find the group from the click's sender.
                if (definition.Owner != nullptr)
                {
                    YContent content("", 24);
                    content.Edit().SetStdIcon(YStdIcon::Randomize);
                    auto* random = new YCaptionButton(
                        "Random", content,
                        YTranslateMessage("<name><img icon=randomize> Randomize button</name> generates random "
                                          "settings for the group."));
                    random->OnClick.AddHandler(this, &YPluginParameters::OnRandomizeGroup);
                    group->AddCaptionButton(random);
                    RandomButtons.emplace_back(group, index);
                    AddGroupPresetButtons(group, definition);
                }
                if (definition.AsGroup.Enable != nullptr)
                    AddGroupSwitch(group, index, definition);
                if (!definition.Help.IsEmpty())
                    group->SetHelp(definition.Help);
                group->SetEnabled((definition.Flags & YPluginParameter::FlagEnabled) != 0);
                // Groups maps a definition index to the control made for it; OnGroupCollapse,
                // GetGroup and OnTabSelected read this map.
                Groups.emplace_back(index, group);
                // Value definitions that follow go into this group until the next group or
                // section.
                current = group;
                break;
            }
            case YPluginParameter::TypeSection:
            {
                // A panel has a single tab set. It is made at the first section, inside whatever
                // groupParent is at that moment, and each later section only adds a page to it.
                if (TabSet == nullptr)
                {
                    TabSet = new YContainerWithTabSet(groupParent, "TabSet");
                    TabSet->GetTabSet()->SetMinimalClientSize({TabSet->GetTabSet()->GetMinimalClientSize().x, 24});
                    if (!definition.Help.IsEmpty())
                        TabSet->GetTabSet()->SetHelp(definition.Help);
                    TabSet->OnChange.AddHandler(this, &YPluginParameters::OnTabSelected);
                    new YLayoutOccupyBorder(groupParent, 0, 8, 0, 0);
                    if (definition.Flags & YPluginParameter::FlagBeside)
                        groupParent->SetClientControl(TabSet);
                    else
                        (new YLayoutTop(groupParent))->AddControl(TabSet);
                }
                auto* page = new YContainer(TabSet->GetPageContainer(), definition.Name);
                TabSet->AddPage(YContent(YStringFormatter(definition.Name), 24), page);
                // This is the index of the page just added, which the tab buttons below attach to.
                const int tab = TabSet->GetTabSet()->GetTabCount() - 1;
                groupParent = page;
                current = page;
                grid = new YLayoutGrid(page, 2 * (columns >= 1 ? columns : firstColumns), 0);
                // Sections are recorded in Groups too. OnTabSelected counts them there to match a
                // tab index to its section.
                Groups.emplace_back(index, page);
                // A tab whose group keeps presets gets that group's two Random buttons.
                if (pos + 1 < order.size())
                {
                    const YPluginParameter& next = definitions[order[pos + 1]];
                    if (next.Type == YPluginParameter::TypeGroup && next.Owner != nullptr)
                    {
                        YTabSet* tabs = TabSet->GetTabSet();
                        YButton* randomizer = tabs->AddTabButton(
                            tab, "Randomizer", YMakeButtonContent(YString(), YStdIcon::Randomize), false);
                        randomizer->SetHelp(YTranslateMessage("<name><img icon=randomize> Randomize button</name> "
                                                              "generates random settings for the tab."));
                        randomizer->ClickEvent.AddHandler(this, &YPluginParameters::OnRandomizeGroup);
                        YButton* preset = tabs->AddTabButton(tab, "RandomPreset",
                                                             YMakeButtonContent(YString(), YStdIcon::Presets), false);
                        preset->SetHelp(YTranslateMessage("<name><img icon=presets> Presets button</name> chooses a "
                                                          "random preset for the tab."));
                        preset->ClickEvent.AddHandler(this, &YPluginParameters::OnRandomPresetGroup);
                        RandomButtons.emplace_back(randomizer, order[pos + 1]);
                        RandomButtons.emplace_back(preset, order[pos + 1]);
                    }
                }
                break;
            }
            default: break;
        }
    }
    // Only the main panel builds a secondary window. That window is built with Secondary set, so
    // it never builds another one.
    if (advanced && !secondary)
        BuildAdvancedWindow();
}

// Builds the secondary panel over the same plugin and editor mode, named after the plugin with
// "Advanced" appended. Its constructor runs its Build. OwnerPanel then links it back, so its
// parameter events, preset loads and shared-value updates reach this panel.
void YPluginParameters::BuildAdvancedWindow()
{
    Options options;
    options.Secondary = true;
    options.AllGroupsCollapsable = Settings.AllGroupsCollapsable;
    AdvancedWindow =
        std::make_unique<YPluginParameters>(nullptr, Plugin.GetName() + "Advanced", Plugin, EditorMode, options);
    AdvancedWindow->OwnerPanel = this;

    AdvancedButton =
        new YButton(this, "AdvancedButton", YContent(YStringFormatter(YTranslateMessage("Advanced settings")), 24),
                    this, &YPluginParameters::OnAdvancedButton);
    AdvancedButton->SetFont(int(YStdFont::Large3));
    AdvancedButton->SetHelp(YTranslateMessage("<name>Advanced settings button</name> displays additional settings."));
    auto* bottom = new YLayoutBottom(this);
    bottom->AddControl(AdvancedButton);
    // Arranged before every other layout: the button keeps the bottom band.
    std::rotate(Layouts.begin(), std::prev(Layouts.end()), Layouts.end());
}

// Toggles the secondary window: an open window is closed, and a closed one is shown and brought to
// the front.
void YPluginParameters::OnAdvancedButton(YOnClickParams*)
{
    YGuarded("YPluginParameters::OnAdvancedButton",
             [&]
             {
                 if (!AdvancedWindow)
                     return;
                 // Shown beside the editor, which keeps taking input.
                 AdvancedWindow->SetOwner(GetWindow());
                 if (AdvancedWindow->GetFlag(YFlagOpen))
                     AdvancedWindow->CloseWindow();
                 else
                 {
                     // First shown as wide as the parameters, so that its controls get their room.
                     if (!AdvancedShown)
                     {
                         AdvancedWindow->ComputeMinimalSizes();
                         const YSize minimal = AdvancedWindow->GetMinimalSize();
                         // The width is the larger of the window's minimal width and this panel's
                         // width; for example, a minimal width of 300 beside a panel 420 wide
                         // gives 420.
                         AdvancedWindow->SetSize({std::max(minimal.x, GetSize().x), minimal.y});
                         AdvancedShown = true;
                     }
                     AdvancedWindow->ShowWindow();
                     AdvancedWindow->BringToFront();
                 }
             });
}

// A bitmap takes precedence over a standard icon name; a group with neither gets no icon. The icon
// sits in a right-hand layout of the group at its natural size.
void YPluginParameters::AddGroupIcon(YControl* group, const YPluginParameter& definition)
{
    YContent content("", 24);
    if (definition.AsGroup.Icon != nullptr)
        content.Edit().SetBitmap(definition.AsGroup.Icon);
    else if (!definition.AsGroup.IconName.IsEmpty())
        content.Edit().SetStdIcon(ParseStdIcon(definition.AsGroup.IconName));
    else
        return;
    auto* icon = new YStatic(group, "icon", content);
    icon->SetLayoutRatio({0, 0});
    (new YLayoutRight(group))->AddControl(icon);
}

// Does nothing for a definition that has no group presets. Otherwise it adds the presets bar, and
// clipboard buttons where the presets have a clipboard.
void YPluginParameters::AddGroupPresetButtons(YControl* group, const YPluginParameter& definition)
{
    YPluginGroupPresets* presets = YPluginGroupPresets::Of(definition);
    if (presets == nullptr)
        return;
    YPresetManagerBase& manager = presets->GetManager();
    YPresetButtons::AddPresetsBar(manager, group, 1, false);
    if (presets->HasClipboard())
        YPresetButtons::AddClipboardButtons(manager, group);
    // A group shown in both panels reports its loads through the main one only.
    if (OwnerPanel == nullptr || !IsShownIn(definition, false))
        manager.OnPresetChanged.AddHandler(this, &YPluginParameters::OnGroupPresetChanged);
    manager.ActualisePresetsButton();
}

// Re-reads every value in the main panel and then in its secondary panel. The two panels share one
// reported list, so an index shown in both panels reaches the host once.
void YPluginParameters::OnGroupPresetChanged(YPresetNotifyParams*)
{
    YGuarded("YPluginParameters::OnGroupPresetChanged",
             [&]
             {
                 // The values a load, a paste or a random preset changed reach the host as one edit.
                 const YAudioPlugin::EditGestureScope gesture(Plugin);
                 YPluginParameters* main = OwnerPanel != nullptr ? OwnerPanel : this;
                 std::vector<int> reported;
                 main->ReportLoadedValues(reported);
                 if (main->AdvancedWindow)
                     main->AdvancedWindow->ReportLoadedValues(reported);
             });
}

// Redraws and reports each entry whose definition value differs from its copy, and each group
// switch whose enable flag differs from what it shows. The report step skips indices already in
// the reported list. A single Relayout follows, and only if something changed.
void YPluginParameters::ReportLoadedValues(std::vector<int>& reported)
{
    const auto report = [&](int index, YControl* control)
    {
        if (std::find(reported.begin(), reported.end(), index) != reported.end())
            return;
        reported.push_back(index);
        // The definition holds the loaded value already: the adapter reads it back for the host.
        if (YAudioPlugin::AutomationAdapter* adapter = Plugin.FindEffectParameterAdapter(index))
        {
            const double normalised = adapter->GetParameter(0);
            Plugin.SetParameter(adapter->FirstIndex, false, normalised);
            Plugin.SendAutomation(adapter->FirstIndex, normalised);
        }
        FireParameterChange(control, index);
    };
    bool changed = false;
    for (const auto& entry : Entries)
    {
        if (!TakeValue(*entry))
            continue;
        ShowValue(*entry);
        report(entry->Index, entry->Control);
        changed = true;
    }
    for (const auto& groupSwitch : GroupSwitches)
    {
        const bool on = YLoadValue(*groupSwitch->Definition->AsGroup.Enable);
        if (on == groupSwitch->Shown)
            continue;
        groupSwitch->Shown = on;
        groupSwitch->Button->SetSwitched(on);
        ApplyGroupLook(*groupSwitch);
        report(groupSwitch->Index, nullptr);
        changed = true;
    }
    if (changed)
        Relayout();
}

// Caption switches are tested first because their Control is the holder group, not an edit. Text
// and folder edits take the text directly; any other control re-reads its linked copy through
// Actualise.
void YPluginParameters::ShowValue(Entry& entry)
{
    if (entry.CaptionButton != nullptr)
        entry.CaptionButton->SetSwitched(entry.Button);
    else if (auto* edit = dynamic_cast<YEdit*>(entry.Control))
        edit->SetText(entry.Text);
    else if (auto* folder = dynamic_cast<YDirectoryEdit*>(entry.Control))
        folder->SetPath(entry.Text);
    else
        entry.Control->Actualise();
}

// The caption button is bound to Shown, which starts from the enable flag. ApplyGroupLook then
// sets the group's children to match before the switch is recorded.
void YPluginParameters::AddGroupSwitch(YControl* group, int index, YPluginParameter& definition)
{
    auto groupSwitch = std::make_unique<GroupSwitch>();
    groupSwitch->Index = index;
    groupSwitch->Definition = &definition;
    groupSwitch->Group = group;
    groupSwitch->Shown = YLoadValue(*definition.AsGroup.Enable);
    // The tick shows only while the group is on; off, an empty box.
    YContent content("", 24);
    content.Edit().SetText(YTranslateMessage("Enable"));
    content.Edit().SetStdIcon(YStdIcon::CheckBoxOff);
    // The switched content differs from the plain content only in its icon.
    YContent switched = content;
    switched.Edit().SetStdIcon(YStdIcon::Enable);
    auto* button = new YCaptionButton("enable", content,
                                      YStringFormatter(YTranslateMessage("<name>Enable</name> switches the {0} on "
                                                                         "or off."))
                                          << definition.Name);
    button->BindSwitched(YLinkedValue<bool>(&groupSwitch->Shown));
    button->SetSwitchedContent(switched);
    button->SetSeparate(true);
    button->OnClick.AddHandler(this, &YPluginParameters::OnGroupEnableClick);
    group->AddCaptionButton(button);
    groupSwitch->Button = button;
    ApplyGroupLook(*groupSwitch);
    GroupSwitches.push_back(std::move(groupSwitch));
}

// Sets whether the group's children are enabled, then invalidates the group and every descendant,
// using an explicit stack instead of recursion.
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

// Searches this panel first and then the secondary panel, so a switch in either one is found.
const YPluginParameters::GroupSwitch* YPluginParameters::GetGroupSwitch(int index) const
{
    for (const auto& groupSwitch : GroupSwitches)
        if (groupSwitch->Index == index)
            return groupSwitch.get();
    return AdvancedWindow ? AdvancedWindow->GetGroupSwitch(index) : nullptr;
}

// Looks in this panel only; unlike the other lookups, it never falls through to the secondary
// panel.
YControl* YPluginParameters::GetGroup(int index) const
{
    for (const auto& [at, group] : Groups)
        if (at == index)
            return group;
    return nullptr;
}

// The sender is the group that holds the button. Shown, which the button is bound to, is read as
// the state to apply, to the group's look and then to the stored enable flag.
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
                 }
                 else
                 {
                     // The click is one edit of the host's parameter; the adapter tells the effect.
                     const YAudioPlugin::EditGestureScope gesture(Plugin);
                     const int host = adapter->FirstIndex;
                     Plugin.SetParameter(host, false, groupSwitch.Shown ? 1.0 : 0.0);
                     // The value sent to the host is the one read back after SetParameter, not the
                     // 1.0 or 0.0 passed in.
                     Plugin.SendAutomation(host, Plugin.GetParameter(host));
                 }
                 FireParameterChange(nullptr, groupSwitch.Index);
             });
}

// Walks the ring of containers that fold together, starting at the clicked group and stopping on
// returning to it or on reaching null. Each member that is a recorded group writes its fold state
// into its definition.
void YPluginParameters::OnGroupCollapse(YControl* group)
{
    // The clicked group and every container folding with it.
    YControl* walk = group;
    do
    {
        for (const auto& [index, control] : Groups)
            if (control == walk)
            {
                Plugin.GetEffect()->GetParameters()[index].Collapsed = walk->IsCollapsed();
            }
        walk = walk->GetNextInCollapseGroup();
    } while (walk != nullptr && walk != group);
}

// Recomputes the layout order and counts the sections this panel built, matching the selected tab
// index to its section. For example, tab 1 is the second such section. A group with an enable flag
// that directly follows that section gets a parameter-change event.
void YPluginParameters::OnTabSelected(YOnNotifyParams*)
{
    YGuarded("YPluginParameters::OnTabSelected",
             [&]
             {
                 if (TabSet == nullptr)
                     return;
                 const int tab = TabSet->GetTabSet()->GetSelected();
                 int seen = -1;
                 YPlugin* effect = Plugin.GetEffect();
                 const std::vector<int> order =
                     GetLayoutOrder(effect->GetParameters(), effect->GetParameterCount(), EditorMode);
                 // The group right after the selected tab's section says whether it is on.
                 for (size_t pos = 0; pos < order.size(); ++pos)
                 {
                     const YPluginParameter& definition = effect->GetParameters()[order[pos]];
                     if (definition.Type != YPluginParameter::TypeSection || GetGroup(order[pos]) == nullptr)
                         continue;
                     if (++seen != tab || pos + 1 >= order.size())
                         continue;
                     const YPluginParameter& next = effect->GetParameters()[order[pos + 1]];
                     if (next.Type == YPluginParameter::TypeGroup && next.AsGroup.Enable != nullptr)
                         FireParameterChange(nullptr, order[pos + 1]);
                 }
             });
}

void YPluginParameters::OnRandomizeGroup(YOnClickParams* params)
{
    RandomizeGroup(params->sender, true);
}

void YPluginParameters::OnRandomPresetGroup(YOnClickParams* params)
{
    RandomizeGroup(params->sender, false);
}

// Acts only on the first RandomButtons pair whose control is the sender, then returns.
// withRandomizer picks a randomized load over a random preset. The group is switched on if it was
// off; then its caption is refreshed, the panel's values are re-read, and the panel is laid out
// again.
void YPluginParameters::RandomizeGroup(const void* sender, bool withRandomizer)
{
    YGuarded("YPluginParameters::RandomizeGroup",
             [&]
             {
                 for (const auto& [control, index] : RandomButtons)
                 {
                     if (control != sender)
                         continue;
                     YPluginParameter& definition = Plugin.GetEffect()->GetParameters()[index];
                     if (definition.Owner == nullptr)
                         return;
                     if (withRandomizer)
                         definition.Owner->LoadRandomPresetWithRandomizer();
                     else
                         definition.Owner->LoadRandomPreset();
                     if (definition.AsGroup.Enable != nullptr && !YLoadValue(*definition.AsGroup.Enable))
                         YStoreValue(*definition.AsGroup.Enable, true);
                     definition.Owner->RefreshPresetCaption();
                     Refresh();
                     Relayout();
                     return;
                 }
             });
}

// Caption entries give nullptr because their Control is the holder group, not a control of their
// own.
YControl* YPluginParameters::GetOwnControl(int index) const
{
    Entry* entry = FindEntryByIndex(index);
    return entry != nullptr && entry->CaptionButton == nullptr ? entry->Control : nullptr;
}

YControl* YPluginParameters::GetControl(int index) const
{
    if (YControl* control = GetOwnControl(index))
        return control;
    return AdvancedWindow ? AdvancedWindow->GetOwnControl(index) : nullptr;
}

YCaptionButton* YPluginParameters::GetCaptionItem(int index) const
{
    Entry* entry = FindEntryByIndex(index);
    if (entry != nullptr && entry->CaptionButton != nullptr)
        return entry->CaptionButton;
    return AdvancedWindow ? AdvancedWindow->GetCaptionItem(index) : nullptr;
}

// A null control never matches, and caption entries are skipped because they share their holder as
// Control.
YPluginParameters::Entry* YPluginParameters::FindEntry(const YControl* control) const
{
    for (const auto& entry : Entries)
        if (entry->Control == control && control != nullptr && entry->CaptionButton == nullptr)
            return entry.get();
    return nullptr;
}

// Unlike FindEntry, this also finds caption entries.
YPluginParameters::Entry* YPluginParameters::FindEntryByIndex(int index) const
{
    for (const auto& entry : Entries)
        if (entry->Index == index)
            return entry.get();
    return nullptr;
}

// Gives -1 when the control belongs to neither panel, or when its parameter has no adapter to the
// host.
int YPluginParameters::GetHostIndex(const YControl* control) const
{
    if (Entry* entry = FindEntry(control))
    {
        const YAudioPlugin::AutomationAdapter* adapter = Plugin.FindEffectParameterAdapter(entry->Index);
        return adapter != nullptr ? adapter->FirstIndex : -1;
    }
    return AdvancedWindow ? AdvancedWindow->GetHostIndex(control) : -1;
}

// Counts the entries and group switches whose values changed, plus the secondary panel's count.
// Unlike ReportLoadedValues, it tells neither the host nor the listeners and does not lay the
// panel out again. It also brings each control's enabled state in line with its definition.
int YPluginParameters::Refresh()
{
    int changed = 0;
    for (const auto& entry : Entries)
    {
        if (TakeValue(*entry))
        {
            ShowValue(*entry);
            ++changed;
        }
        // The definition's enabled bit.
        const bool enabled = entry->Definition->Flags & YPluginParameter::FlagEnabled;
        if (entry->CaptionButton == nullptr && entry->Control->GetFlag(YFlagEnabled) != enabled)
            entry->Control->SetEnabled(enabled);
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
    if (AdvancedWindow)
        changed += AdvancedWindow->Refresh();
    return changed;
}

// Runs this panel's event and then each owner's event up the chain. Listeners on the main panel
// therefore also hear about changes made in the secondary panel, with params.panel naming the
// secondary one.
void YPluginParameters::FireParameterChange(YControl* control, int index)
{
    YOnPluginParameterChangeParams params;
    params.panel = this;
    params.control = control;
    params.index = index;
    OnParameterChange.Execute(params);
    for (YPluginParameters* owner = OwnerPanel; owner != nullptr; owner = owner->OwnerPanel)
        owner->OnParameterChange.Execute(params);
}

// Runs after the definition holds the new value. The host hears of it through an adapter when one
// exists; otherwise the effect alone is told, and it is marked for update where the definition
// asks for that.
void YPluginParameters::Changed(Entry& entry)
{
    const YPluginParameter& definition = *entry.Definition;
    YAudioPlugin::AutomationAdapter* adapter = Plugin.FindEffectParameterAdapter(entry.Index);
    if (adapter != nullptr)
    {
        // The adapter sets the value it reads back, so the effect hears of it, and tells the host.
        const double normalised = adapter->GetParameter(0);
        Plugin.SetParameter(adapter->FirstIndex, false, normalised);
        Plugin.SendAutomation(adapter->FirstIndex, normalised);
    }
    else if (YPlugin* effect = Plugin.GetEffect())
    {
        // A value without a host parameter goes to the effect alone.
        effect->ParameterChanged(entry.Index);
        if (definition.Flags & YPluginParameter::FlagNeedsUpdate)
            effect->GetInformation().SetFlag(YPluginInformation::FlagUpdatePending);
    }
    FireParameterChange(entry.Control, entry.Index);
    // A definition shown in both panels: the other one shows the new value.
    const uint32_t both = YPluginParameter::FlagMainEditorOnly | YPluginParameter::FlagAdvanced;
    // For example, a definition with both MainEditorOnly and Advanced has an entry in both panels.
    // The other panel re-reads its copy and redraws only when the copy differed.
    if ((definition.Flags & both) == both)
    {
        YPluginParameters* other = OwnerPanel != nullptr ? OwnerPanel : AdvancedWindow.get();
        if (other != nullptr)
            if (Entry* shown = other->FindEntryByIndex(entry.Index); shown != nullptr && other->TakeValue(*shown))
                shown->Control->Actualise();
    }
}

// By now the control has written the entry's copy. This stores that copy into the definition by
// type and then reports it through Changed. Types without a value return before Changed.
void YPluginParameters::OnControlChange(YOnNotifyParams* params)
{
    YGuarded("YPluginParameters::OnControlChange",
             [&]
             {
                 Entry* found = FindEntry(static_cast<YControl*>(params->sender));
                 if (found == nullptr)
                     return;
                 Entry& entry = *found;
                 YPluginParameter& definition = *entry.Definition;
                 switch (definition.Type)
                 {
                     case YPluginParameter::TypeFloat: YStoreValue(definition.AsFloat.Value, entry.Number); break;
                     case YPluginParameter::TypeInt: YStoreValue(definition.AsInt.Value, entry.Integer); break;
                     case YPluginParameter::TypeEnum: YStoreValue(definition.AsEnum.Value, entry.Integer); break;
                     case YPluginParameter::TypeSwitch:
                     {
                         // A button edits Button and a checkbox edits Switch; both copies are set
                         // to the new state so that later reads agree.
                         const bool on = definition.AsSwitch.AsButton ? entry.Button : entry.Switch != 0;
                         entry.Switch = on ? 1 : 0;
                         entry.Button = on;
                         YStoreValue(definition.AsSwitch.Value, on);
                         break;
                     }
                     case YPluginParameter::TypeText:
                     {
                         // The definition's text is the main thread's alone.
                         if (auto* folder = dynamic_cast<YDirectoryEdit*>(entry.Control))
                             entry.Text = folder->GetPath();
                         else
                             entry.Text = static_cast<YEdit*>(entry.Control)->GetText();
                         definition.Text = entry.Text;
                         break;
                     }
                     default: return;
                 }
                 Changed(entry);
             });
}

// Several caption switches can share one holder and therefore one sender. Comparing each bound
// Button with the stored value picks out the switch whose state the click changed, and only that
// switch is stored and reported.
void YPluginParameters::OnCaptionSwitch(YOnClickParams* params)
{
    YGuarded("YPluginParameters::OnCaptionSwitch",
             [&]
             {
                 // The sender is the group; the clicked button's state differs from its switch's.
                 for (const auto& entry : Entries)
                 {
                     if (entry->CaptionButton == nullptr || entry->Control != params->sender ||
                         entry->Button == YLoadValue(entry->Definition->AsSwitch.Value))
                         continue;
                     entry->Switch = entry->Button ? 1 : 0;
                     YStoreValue(entry->Definition->AsSwitch.Value, entry->Button);
                     Changed(*entry);
                 }
             });
}
