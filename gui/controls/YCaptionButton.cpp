/*
 * Stores a caption button's look, layout options and switch state, and tells the owner control to
 * repaint or lay out again when a setting changes. The switched flag lives in a YLinkedValue,
 * bound either to its own storage or to a caller's variable. Click toggles a switchable button,
 * sets Changed and posts OnClick to the global event processor. StoreState and LoadState keep that
 * flag as an attribute named after the button. YCaptionButtonEnable binds the switch to a caller's
 * value and applies it to a target control: once when constructed, and again from its own OnClick
 * handler after each click has toggled the flag.
 */
#include "gui/controls/YCaptionButton.h"

#include "foundation/events/YEventProcessor.h"
#include "streams/xml/YXmlItem.h"

#include <vector>

YCaptionButton::YCaptionButton(const YString& name, const YContent& content, const YString& help)
    : Name(name), Content(content), HelpText(help)
{
}

void YCaptionButton::SetContent(const YContent& content)
{
    Content = content;
    // Content only changes the painting, so the owner is invalidated but not laid out again.
    if (Owner)
        Owner->Invalidate();
}

void YCaptionButton::SetSwitchedContent(const YContent& content)
{
    SwitchedContent = content;
    HasSwitchedContent = true;
    if (Owner)
        Owner->Invalidate();
}

void YCaptionButton::SetShown(bool shown)
{
    // An unchanged value returns early and spares the owner a relayout.
    if (Shown == shown)
        return;
    Shown = shown;
    if (Owner)
        Owner->Relayout();
}

void YCaptionButton::SetSwitchable(bool switchable, bool* variable)
{
    Switchable = switchable;
    // Without a variable the flag falls back to the button's own storage.
    if (variable)
        Switched.Bind(YLinkedValue<bool>(variable));
    else
        Switched.BindOwn();
}

void YCaptionButton::BindSwitched(const YLinkedValue<bool>& binding)
{
    Switchable = true;
    Switched.Bind(binding);
}

void YCaptionButton::SetSeparate(bool separate)
{
    Separate = separate;
    if (Owner)
        Owner->Relayout();
}

void YCaptionButton::SetSizeFromContent(bool on)
{
    SizeFromContent = on;
    if (Owner)
        Owner->Relayout();
}

void YCaptionButton::SetMinimalSize(const YSize& size)
{
    MinimalSize = size;
    if (Owner)
        Owner->Relayout();
}

void YCaptionButton::SetSwitched(bool on)
{
    // No change means no write to the bound variable and no repaint.
    if (Switched.Get() == on)
        return;
    Switched.Set(on);
    if (Owner)
        Owner->Invalidate();
}

void YCaptionButton::Click()
{
    // The toggle happens before the event is posted, so handlers see the new state.
    if (Switchable)
        SetSwitched(!IsSwitched());
    Changed = true;
    YOnClickParams params;
    params.sender = Owner;
    OnClick.Post(&YEventProcessor::GetGlobal(), params);
}

bool YCaptionButton::StoreState(YXmlItem& element) const
{
    // Buttons that cannot switch, or have no name to use as the attribute, write nothing.
    if (!Switchable || Name.IsEmpty())
        return false;
    element.SetAttributeInt(Name, IsSwitched() ? 1 : 0);
    return true;
}

void YCaptionButton::LoadState(YXmlItem& element)
{
    // A missing attribute leaves the flag as it is; a present one counts as on for any non-zero
    // base-10 integer.
    if (Switchable && !Name.IsEmpty() && element.FindAttribute(Name))
        SetSwitched(element.GetAttributeWithDefault(Name, "0").ToInteger(10) != 0);
    Changed = true;
}

YCaptionButtonEnable::YCaptionButtonEnable(const YLinkedValue<bool>& switched, YControl* target, int mode,
                                           const YContent& content)
    : YCaptionButton("Enable", content), Target(target), Mode(mode)
{
    BindSwitched(switched);
    // Brings the target in line with the bound value without laying it out during construction.
    Apply(false);
    OnClick.AddHandler(this, &YCaptionButtonEnable::OnEnableClick);
}

void YCaptionButtonEnable::Apply(bool relayout)
{
    // Without a target the switch changes only its own flag.
    if (!Target)
        return;
    if (Mode == 0)
        Target->SetEnabled(IsSwitched());
    else
    {
        // Only the children-enabled flag changes here, so the target and its caption stay usable.
        Target->SetFlag(YFlagChildrenEnabled, IsSwitched());
        // Every control inside shows its new state.
        std::vector<YControl*> pending{Target};
        // Iterative walk over the whole subtree, which needs no recursion depth for deep trees.
        while (!pending.empty())
        {
            YControl* control = pending.back();
            pending.pop_back();
            control->Invalidate();
            pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
        }
    }
    if (relayout)
        Target->Relayout();
}

// Runs when the posted click event is handled, after Click has already toggled the flag.
void YCaptionButtonEnable::OnEnableClick(YOnClickParams*)
{
    Apply(true);
}
