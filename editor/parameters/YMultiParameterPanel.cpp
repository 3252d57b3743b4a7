/*
 * Builds and updates the controls for the named multiparameters. Rebuild resets the three
 * per-index vectors and removes the old controls. It orders the named indices by folded group and
 * walks them, opening a captioned group panel and a fresh row when the group changes, and a new
 * row when a multiparameter does not ask for the same row or the row is full. Each knob's value
 * object points into its slot of Values, so that vector is sized only in Rebuild and must keep its
 * size while those knobs exist. Refresh and the two handlers find a multiparameter through the
 * index at which its control was stored.
 */
#include "editor/parameters/YMultiParameterPanel.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/parameters/YMultiParameterValue.h"
#include "foundation/core/YException.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YStatic.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <algorithm>

namespace
{

// Strips the accents from a copy; together with CompareNoCase this makes "Délai" and "delai" one
// group.
YString MultiPanelFoldedGroup(const YString& group)
{
    YString folded = group;
    folded.FoldAccents();
    return folded;
}

} // namespace

YMultiParameterPanel::YMultiParameterPanel(YControl* parent, const YString& name,
                                           YAudioEffectPluginToAudioPluginAdapter& plugin)
    : YContainer(parent, name), Plugin(plugin)
{
}

YMultiParameterPanel::~YMultiParameterPanel()
{
    RemoveAllHandlers();
}

// An empty name, or one that begins with '*', gets no control.
bool YMultiParameterPanel::IsNamed(const YString& name)
{
    return !name.IsEmpty() && name[0] != '*';
}

YKnob* YMultiParameterPanel::GetKnob(int index) const
{
    // Answers null for an index out of range, and also for a multiparameter that got a button or
    // no control at all.
    return index >= 0 && index < int(Knobs.size()) ? Knobs[size_t(index)] : nullptr;
}

YButton* YMultiParameterPanel::GetButton(int index) const
{
    return index >= 0 && index < int(Buttons.size()) ? Buttons[size_t(index)] : nullptr;
}

void YMultiParameterPanel::Rebuild()
{
    // Every slot is set back to null or 0 before the old children go, so no slot keeps a control
    // from the previous build.
    const int count = YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount;
    Knobs.assign(size_t(count), nullptr);
    Buttons.assign(size_t(count), nullptr);
    Values.assign(size_t(count), 0.0);
    DeleteLayouts();
    DeleteChildren(0);

    // The named multiparameters by group (ignoring case and accents), in index order within one.
    std::vector<int> named;
    for (int i = 0; i < count; ++i)
        if (IsNamed(Plugin.GetMultiParameter(i).Name))
            named.push_back(i);
    // A stable sort keeps the index order inside a group: indices 1 ("delai"), 2 ("") and 3
    // ("Délai") come out as 2, 1, 3.
    std::stable_sort(named.begin(), named.end(),
                     [&](int a, int b)
                     {
                         return YString::CompareNoCase(MultiPanelFoldedGroup(Plugin.GetMultiParameter(a).Group),
                                                       MultiPanelFoldedGroup(Plugin.GetMultiParameter(b).Group)) < 0;
                     });
    // With nothing named, the panel holds only the message and every slot stays null, so Refresh
    // and the handlers find nothing.
    if (named.empty())
    {
        auto* none = new YStatic(this, "NoEditor");
        YContent text;
        text.Edit().SetSTMLText("<l1>No editor available</l1><p><p>There are no named multiparameters, therefore there "
                                "are no controls here.<p><p>Select an active preset, or switch to the edit mode and "
                                "define some multiparameters.");
        none->SetContent(text);
        none->SetMinimalClientSize({150, 0});
        SetClientControl(none);
        return;
    }

    auto* column = new YLayoutVertical(this);
    YString group;
    YControl* groupPanel = nullptr;
    YLayoutVertical* groupColumn = nullptr;
    YContainer* row = nullptr;
    YLayoutHorizontal* rowLayout = nullptr;
    int rowLength = 0;
    bool first = true;
    for (int index : named)
    {
        YMultiParameter& multi = Plugin.GetMultiParameter(index);
        // The first entry always opens the block below; after it, a group counts as new only when
        // it differs from the previous one once case and accents are ignored.
        const bool newGroup =
            first ? !multi.Group.IsEmpty()
                  : YString::CompareNoCase(MultiPanelFoldedGroup(multi.Group), MultiPanelFoldedGroup(group)) != 0;
        if (first || newGroup)
        {
            // Between two groups there is a spacer of 8 by 8 with a layout ratio of 0.
            if (!first)
            {
                auto* spacer = new YControl(this, "spacer");
                spacer->SetMinimalClientSize({8, 8});
                spacer->SetLayoutRatio({0, 0});
                column->AddControl(spacer);
            }
            group = multi.Group;
            YControl* holder = this;
            YLayoutVertical* holderColumn = column;
            // With an empty group name the rows go straight into the panel's column, without a
            // captioned group panel.
            if (!group.IsEmpty())
            {
                groupPanel = new YPanel(this, group);
                groupPanel->SetText(group, int(YCaptionType::Small));
                groupPanel->SetLayoutRatio({groupPanel->GetLayoutRatio().x, 0});
                column->AddControl(groupPanel);
                groupColumn = new YLayoutVertical(groupPanel);
                holder = groupPanel;
                holderColumn = groupColumn;
            }
            row = new YContainer(holder, "row");
            row->SetLayoutRatio({row->GetLayoutRatio().x, 0});
            holderColumn->AddControl(row);
            rowLayout = new YLayoutHorizontal(row);
            rowLength = 0;
            first = false;
        }
        else if (!multi.GUISameRow || rowLength >= MaxRowLength)
        {
            // The row's parent, the group panel or the panel itself, decides which column the new
            // row joins. Five multiparameters of one group that all ask for the same row give rows
            // of 4 and 1.
            YControl* holder = row->GetParent();
            row = new YContainer(holder, "row");
            row->SetLayoutRatio({row->GetLayoutRatio().x, 0});
            if (holder == this)
                column->AddControl(row);
            else
                groupColumn->AddControl(row);
            rowLayout = new YLayoutHorizontal(row);
            rowLength = 0;
        }

        // Each cell is named after its multiparameter and holds its single control.
        auto* cell = new YContainer(row, multi.Name);
        rowLayout->AddControl(cell);
        ++rowLength;
        // Switch and Trigger get buttons; every other mode gets a knob.
        if (multi.Mode == MultiParameterSwitch || multi.Mode == MultiParameterTrigger)
        {
            YContent caption;
            caption.Edit().SetText(multi.Name);
            caption.Edit().TextFlags = 0x10 | 0x08 | 0x01;
            auto* button = new YButton(cell, multi.Name, caption);
            if (multi.GUISize)
            {
                button->SetMinimalClientSize({120, 80});
                button->SetFont(int(YStdFont::Large1));
            }
            else
                button->SetMinimalClientSize({80, 40});
            if (multi.Mode == MultiParameterSwitch)
            {
                button->SetSwitchable(true);
                // While the switch is moving, the button follows the direction of the movement; at
                // rest it is on from position 0.5 upwards.
                button->SetSwitched(multi.Moving ? multi.Direction > 0 : multi.Position >= 0.5);
            }
            button->SetHelp(multi.HelpText);
            button->ClickEvent.AddHandler(this, &YMultiParameterPanel::OnButtonClick);
            cell->SetClientControl(button);
            // The button is stored under the multiparameter's index, where FindMultiParameter and
            // Refresh look for it.
            Buttons[size_t(index)] = button;
        }
        else
        {
            // The slot is seeded with the current value before the value object is made to read
            // and write through a pointer to it.
            Values[size_t(index)] = multi.Value.AsFloat.Value;
            auto* value = new YMultiParameterValue(&Values[size_t(index)], multi);
            value->SetDefaultValue(multi.Value.AsFloat.Default);
            YKnob* knob =
                multi.GUISize ? new YRotator(cell, multi.Name, value, true) : new YKnob(cell, multi.Name, value, true);
            YContent label;
            label.Edit().SetText(multi.Name);
            knob->SetLabel(label);
            // The name above the body and the value below it: texts over the body would hide it.
            knob->SetTextsAboveAndBelow(true);
            knob->SetHelp(multi.HelpText);
            knob->OnChange.AddHandler(this, &YMultiParameterPanel::OnKnobChange);
            cell->SetClientControl(knob);
            Knobs[size_t(index)] = knob;
        }
    }
}

void YMultiParameterPanel::Refresh()
{
    // After the "no editor" build every slot is null, so the loop changes nothing.
    for (size_t i = 0; i < Buttons.size() && i < Knobs.size(); ++i)
    {
        YMultiParameter& multi = Plugin.GetMultiParameter(int(i));
        // Only buttons in Switch mode are synchronised, and a button's state is set only when it
        // differs from what IsSwitchShownOn answers.
        if (YButton* button = Buttons[i]; button != nullptr && YLoadValue(multi.Mode) == MultiParameterSwitch &&
                                          button->IsSwitched() != multi.IsSwitchShownOn())
            button->SetSwitched(multi.IsSwitchShownOn());
        if (YKnob* knob = Knobs[i]; knob != nullptr)
        {
            const double value = YLoadValue(multi.Value.AsFloat.Value);
            // The comparison is exact, so any change of the stored value updates the slot and
            // remakes the knob's text.
            if (Values[i] != value)
            {
                Values[i] = value;
                // The text too: it is kept beside the value, not formatted at each paint.
                knob->Actualise();
            }
        }
    }
}

YMultiParameter* YMultiParameterPanel::FindMultiParameter(YControl* control) const
{
    // A linear search over the index slots; a null control matches nothing.
    for (size_t i = 0; i < Knobs.size() && control != nullptr; ++i)
        if (static_cast<YControl*>(Knobs[i]) == control || static_cast<YControl*>(Buttons[i]) == control)
            return &Plugin.GetMultiParameter(int(i));
    return nullptr;
}

void YMultiParameterPanel::OnKnobChange(YOnNotifyParams* params)
{
    auto* knob = params != nullptr ? static_cast<YControl*>(params->sender) : nullptr;
    YMultiParameter* multi = FindMultiParameter(knob);
    if (multi == nullptr)
        return;
    const size_t index = size_t(std::find(Knobs.begin(), Knobs.end(), knob) - Knobs.begin());
    const double value = Values[index];
    // Through the parameter interface, so that the host hears of it.
    if (YAudioPlugin::AutomationAdapter* adapter = multi->ValueAdapter)
    {
        Plugin.SetParameter(adapter->FirstIndex, false, value);
        Plugin.SendAutomation(adapter->FirstIndex, Plugin.GetParameter(adapter->FirstIndex));
    }
    else
    {
        YAudioPlugin::ProcessingGuard hold(Plugin);
        multi->Value.AsFloat.Value = value;
        multi->ApplyValue(true);
    }
    // The text was made before the value reached the multiparameter: it shows what it holds now.
    Values[index] = YLoadValue(multi->Value.AsFloat.Value);
    Knobs[index]->Actualise();
}

void YMultiParameterPanel::OnButtonClick(YOnClickParams* params)
{
    auto* button = params != nullptr ? static_cast<YControl*>(params->sender) : nullptr;
    YMultiParameter* multi = FindMultiParameter(button);
    if (multi == nullptr)
        return;
    // The multiparameter is pressed first, then OnPressed fires, so its listeners see the new
    // state.
    multi->PressFromControl();
    OnPressed.Execute(YOnNotifyParams());
}
