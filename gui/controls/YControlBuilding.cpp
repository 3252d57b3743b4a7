// The building operations that fill a control with the common patterns: a label beside a control
// in a two-column grid, a value control chosen by a kind number and an OK/Cancel row.
#include "gui/controls/YControl.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YStatic.h"

#include <algorithm>

// The last layout, or a new two-column grid.
YLayout* YControl::GetBuildingLayout()
{
    // Callers add to whichever layout was added last, so a control that already has layouts keeps
    // filling its latest one; with none yet, a two-column grid is made for label and control
    // pairs.
    return Layouts.empty() ? new YLayoutGrid(this, 2, 0) : Layouts.back();
}

// The label is added before the control. Its placement 1 and ratio {0, 0} keep it at its own size,
// aligned low on the horizontal axis. The control's horizontal ratio of 100 stretches it across
// its cell. The control keeps a link to the label, so enabling or showing the control carries over
// to the label.
YLabel* YControl::AddLabeledControl(const YContent& label, YControl* control)
{
    YTreeLockGuard hold(this, true);
    YLayout* layout = GetBuildingLayout();
    auto* made = new YLabel(this, control->GetName() + "Label", label);
    made->SetLayoutPlacement(1);
    made->SetLayoutRatio({0, 0});
    layout->AddControl(made);
    control->LayoutRatio.x = 100;
    control->LinkedLabel = made;
    layout->AddControl(control);
    return made;
}

YControl* YControl::CreateValueControl(int kind, const YContent& label, const YString& name, YValue* value,
                                       bool ownValue)
{
    YTreeLockGuard hold(this, true);
    // Kinds outside the three handled here create nothing and return null; the value and its
    // ownership flag go to the new control unchanged.
    switch (kind)
    {
        case YValueControlTracker:
        {
            auto* tracker = new YTracker(this, name, value, ownValue);
            AddLabeledControl(label, tracker);
            return tracker;
        }
        case YValueControlKnob:
        {
            // A knob shows its label itself and fills a whole row of a grid.
            auto* knob = new YKnob(this, name, value, ownValue);
            knob->SetLabel(label);
            YLayout* layout = GetBuildingLayout();
            layout->AddControl(knob);
            // A span of 2 covers both columns of the building grid.
            layout->SetSpan(knob, 2, true);
            return knob;
        }
        case YValueControlValueButton:
        {
            auto* button = new YValueButton(this, name, value, ownValue);
            AddLabeledControl(label, button);
            return button;
        }
        default: return nullptr;
    }
}

YControl* YControl::NewValueControl(int kind, const YString& name, YValue* value, bool ownValue)
{
    YTreeLockGuard hold(this, true);
    switch (kind)
    {
        case YValueControlTracker: return new YTracker(this, name, value, ownValue);
        case YValueControlKnob:
        // The knob kind shares the value-button case here, so this method never builds a YKnob.
        case YValueControlValueButton: return new YValueButton(this, name, value, ownValue);
        default: return nullptr;
    }
}

YControl* YControl::CreateValueEditor(int kind, const YContent& label, const YString& name, YValue* value,
                                      bool ownValue)
{
    YTreeLockGuard hold(this, true);
    // A null control from an unknown kind is returned as is, and no label is added.
    YControl* control = NewValueControl(kind, name, value, ownValue);
    if (control)
        AddLabeledControl(label, control);
    return control;
}

void YControl::AddOkCancelButtons(bool noDefault)
{
    YTreeLockGuard hold(this, true);
    // The row becomes the outermost band: first in the layout list.
    auto* row = new YLayoutBottom(this);
    // Construction of the row already put it in Layouts; it is taken out and reinserted at the
    // front, so it is arranged before any other layout and claims its band first.
    Layouts.erase(std::find(Layouts.begin(), Layouts.end(), row));
    Layouts.insert(Layouts.begin(), row);

    struct Kind
    {
        const char* Name;
        YStdIcon Icon;
        YModalValue Modal;
    };
    // Each entry gives the button's name, its standard icon and the modal value it reports. OK
    // comes before Cancel, so it is added to the row first.
    static const Kind kinds[] = {{"buttonok", YStdIcon::Ok, YModalValue::Ok},
                                 {"buttoncancel", YStdIcon::Cancel, YModalValue::Cancel}};
    for (const Kind& kind : kinds)
    {
        YContent content("", 24);
        content.Edit().SetStdIcon(kind.Icon);
        auto* button = new YButton(this, kind.Name, content);
        YSize minimal = button->GetMinimalClientSize();
        // The measured width is kept and the client height is fixed at 24.
        button->SetMinimalClientSize({minimal.x, 24});
        button->SetModalValue(static_cast<int32_t>(kind.Modal));
        // Unless noDefault is set, both buttons are marked as default.
        if (!noDefault)
            button->SetDefault();
        row->AddControl(button);
    }
}
