/*
 * Turns a control's caption buttons into child controls that sit outside its list of children.
 * YCaptionBar::Update asks the style for the slots of the caption band. On first use it creates a
 * control for each standard slot (negative numbers) or a mirror for each caption button index
 * (non-negative), then positions, names, fonts and shows them, and hides anything the layout
 * leaves out. Each YCaptionButtonControl works out its slot afresh on every query, paints through
 * the style, and sends clicks to the owner's handler for standard slots or to its YCaptionButton
 * for mirrors. Bar and controls unlink from each other whichever of them ends first.
 */
#include "gui/controls/YCaptionBar.h"

#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"

#include <algorithm>

namespace
{

// Indexed by -slot - 1, the same order as the bar's Standard array, so slot -1 names "Close" and
// slot -3 names "Minimize".
const char* const CaptionStandardNames[5] = {"Close", "Maximize", "Minimize", "Collapse", "Help"};

YString CaptionMirrorName(int index)
{
    // Mirror names follow the caption button's current index, for example index 2 gives "Button2";
    // Update renames a mirror whenever its index moves.
    return YString("Button") + YString::FromInteger(index);
}

} // namespace

// The YButton base registers the control among the owner's children; MakeControl then moves it to
// the owner's caption parts.
YCaptionButtonControl::YCaptionButtonControl(YCaptionBar* bar, YControl* owner, const YString& name, int slot,
                                             YCaptionButton* source)
    : YButton(owner, name), Bar(bar), CaptionOwner(owner), StandardSlot(slot), Source(source)
{
    // Marks it as a caption part overlaying the band, and keeps it out of tab order, autosizing
    // and saved state.
    SetControlType(static_cast<int>(YControlType::CaptionButton));
    SetFlag(YFlagOverlay);
    SetFlag(YFlagCaptionPart);
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagAutoSize, false);
    SetFlag(YFlagEnableSaveState, false);
}

YCaptionButtonControl::~YCaptionButtonControl()
{
    // Bar is null when the bar itself is deleting this control, so the bar's loop is not disturbed
    // by Forget.
    if (Bar)
        Bar->Forget(this);
}

int YCaptionButtonControl::GetSlot() const
{
    // A standard button keeps its fixed slot; a mirror looks its source up on each call, so
    // inserting or removing caption buttons shifts its slot.
    if (!Source)
        return StandardSlot;
    for (int i = 0; i < CaptionOwner->GetCaptionButtonCount(); i++)
        if (CaptionOwner->GetCaptionButton(i) == Source)
            return i;
    return YCaptionSlotNone;
}

void YCaptionButtonControl::SetCaptionName(const YString& name)
{
    Name = name;
}

uint8_t YCaptionButtonControl::GetVisualState()
{
    uint8_t state = YButton::GetVisualState();
    const int slot = GetSlot();
    // Adds bit 8 to the button's own state while the style reports the slot as switched.
    if (slot != YCaptionSlotNone && GetStyle()->IsCaptionSlotSwitched(CaptionOwner, slot))
        state |= 8;
    return state;
}

bool YCaptionButtonControl::PaintBackground(YDrawer& drawer)
{
    const int slot = GetSlot();
    // A mirror whose source is gone paints nothing, yet the background still counts as handled.
    if (slot == YCaptionSlotNone)
        return true;
    const YSize size = GetEffectiveSize();
    GetStyle()->PaintCaptionButton(CaptionOwner, drawer, {0, 0, size.x - 1, size.y - 1}, slot, GetVisualState());
    return true;
}

bool YCaptionButtonControl::OnMessage(YWindowMessage& message)
{
    // A right click on the help button runs the developer's screenshot tool.
    if (message.type == YMsgRightUp && GetSlot() == YCaptionSlotHelp)
    {
        YOnClickParams params;
        params.sender = CaptionOwner;
        params.x = message.x;
        params.y = message.y;
        CaptionOwner->OnHelpButtonRightClick(&params);
        return true;
    }
    return YButton::OnMessage(message);
}

void YCaptionButtonControl::Click(int x, int y)
{
    YOnClickParams params;
    params.sender = CaptionOwner;
    params.x = x;
    params.y = y;
    const int slot = GetSlot();
    // Negative slots reach the owner's handlers; any other slot is a mirror's index and clicks its
    // source button.
    switch (slot)
    {
        case YCaptionSlotNone: break;
        case YCaptionSlotClose: CaptionOwner->OnCloseButton(&params); break;
        case YCaptionSlotMaximize: CaptionOwner->OnMaximizeButton(&params); break;
        case YCaptionSlotMinimize: CaptionOwner->OnMinimizeButton(&params); break;
        case YCaptionSlotCollapse: CaptionOwner->OnCollapseButton(&params); break;
        case YCaptionSlotHelp: CaptionOwner->OnHelpButtonClick(&params); break;
        default: Source->Click(); break;
    }
}

YCaptionBar::YCaptionBar(YControl* owner) : Owner(owner) {}

YCaptionBar::~YCaptionBar()
{
    // Each control is detached before deletion so its destructor does not call back into Forget
    // during this loop.
    for (YCaptionButtonControl*& control : Standard)
        if (control)
        {
            control->DetachBar();
            delete control;
            control = nullptr;
        }
    for (YCaptionButtonControl* mirror : Mirrors)
    {
        mirror->DetachBar();
        delete mirror;
    }
    Mirrors.clear();
}

YCaptionButtonControl* YCaptionBar::MakeControl(const YString& name, int slot, YCaptionButton* source)
{
    auto* control = new YCaptionButtonControl(this, Owner, name, slot, source);
    // Moves the new control from the owner's children to its caption parts.
    Owner->AdoptCaptionPart(control);
    if (source)
        Mirrors.push_back(control);
    else
        Standard[-slot - 1] = control;
    return control;
}

void YCaptionBar::Update()
{
    // Mirrors of caption buttons that are gone go with them.
    for (size_t i = Mirrors.size(); i-- > 0;)
        if (Mirrors[i]->GetSlot() == YCaptionSlotNone)
            delete Mirrors[i];
    std::vector<YCaptionButtonControl*> placed;
    for (const auto& [slot, rect] : Owner->GetStyle()->LayOutCaptionSlots(Owner))
    {
        YCaptionButtonControl* control = GetSlotControl(slot);
        if (!control)
            control = slot < 0 ? MakeControl(CaptionStandardNames[-slot - 1], slot, nullptr)
                               : MakeControl(CaptionMirrorName(slot), slot, Owner->GetCaptionButton(slot));
        if (slot >= 0)
        {
            control->SetCaptionName(CaptionMirrorName(slot));
            control->SetHelp(control->GetSource()->GetHelp());
        }
        control->SetFont(Owner->GetStyle()->GetCaptionFont(Owner));
        // Standard buttons always follow the style's upper casing; a mirror is exempt only when
        // its source turns upper case off.
        control->SetFlag(YFlagNoUpperCase, slot >= 0 && !control->GetSource()->IsUpperCase());
        // A button that does not fit in the band stays hidden.
        control->SetFlag(YFlagVisible, !rect.IsEmpty());
        if (!rect.IsEmpty())
        {
            control->SetPosition(rect.GetTopLeft());
            control->SetSizeField({rect.GetWidth(), rect.GetHeight()});
        }
        placed.push_back(control);
    }
    // Anything existing but absent from this layout pass is hidden rather than deleted.
    auto hide = [&](YCaptionButtonControl* control)
    {
        if (control && std::find(placed.begin(), placed.end(), control) == placed.end())
            control->SetFlag(YFlagVisible, false);
    };
    for (YCaptionButtonControl* control : Standard)
        hide(control);
    for (YCaptionButtonControl* mirror : Mirrors)
        hide(mirror);
}

YCaptionButtonControl* YCaptionBar::GetSlotControl(int slot) const
{
    if (slot < 0)
        return slot >= -5 ? Standard[-slot - 1] : nullptr;
    return GetMirror(Owner->GetCaptionButton(slot));
}

YCaptionButtonControl* YCaptionBar::GetMirror(const YCaptionButton* button) const
{
    if (!button)
        return nullptr;
    for (YCaptionButtonControl* mirror : Mirrors)
        if (mirror->GetSource() == button)
            return mirror;
    return nullptr;
}

std::vector<YCaptionButtonControl*> YCaptionBar::GetShownControls() const
{
    std::vector<YCaptionButtonControl*> shown;
    // Follows the order in which the style lays out the slots, skipping slots without a control or
    // hidden ones.
    for (const auto& [slot, rect] : Owner->GetStyle()->LayOutCaptionSlots(Owner))
        if (YCaptionButtonControl* control = GetSlotControl(slot); control && control->GetFlag(YFlagVisible))
            shown.push_back(control);
    return shown;
}

void YCaptionBar::Forget(YCaptionButtonControl* control)
{
    // Called from a control's destructor; clears a standard entry or drops the mirror, whichever
    // holds the pointer.
    for (YCaptionButtonControl*& standard : Standard)
        if (standard == control)
            standard = nullptr;
    Mirrors.erase(std::remove(Mirrors.begin(), Mirrors.end(), control), Mirrors.end());
}
