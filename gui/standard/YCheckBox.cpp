/*
 * Implements check boxes with two or three states, bound through a linked byte that is always kept
 * within 0..2, plus radio groups and a check box with a title and information. A YRadioGroup keeps
 * its members and the chosen one. A member turned on, or rebound with a change, makes the group
 * turn every other member off.
 */
#include "gui/standard/YCheckBox.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/standard/YXmlNumbers.h"

namespace
{

uint8_t Clamp(int state)
{
    // Out-of-range states are pinned to the nearest end: -3 gives 0 and 7 gives 2.
    return static_cast<uint8_t>(state < 0 ? 0 : state > 2 ? 2 : state);
}

} // namespace

YCheckBox::YCheckBox(YControl* parent, const YString& name, const YContent& caption, const YLinkedValue<uint8_t>& check)
    : YControlContent(parent, name, caption)
{
    // During construction nothing is repainted, and no group is notified.
    BindCheck(check, false);
    // A caller's byte is unsigned, but a byte read as signed below zero counts as off.
    int stored = static_cast<int8_t>(Check.Get());
    Check.Set(Clamp(stored));
    // The clamped initial state becomes the state that SetDefaultValue and a missing stored
    // "check" restore.
    DefaultState = Check.Get();
    SetControlType(static_cast<int>(YControlType::CheckBox));
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
}

void YCheckBox::StoreClamped(int state)
{
    // Every state write goes through here, so the stored byte never leaves 0..2.
    Check.Set(Clamp(state));
    Check.MarkSet();
}

void YCheckBox::BindCheck(const YLinkedValue<uint8_t>& check)
{
    BindCheck(check, true);
}

void YCheckBox::BindCheck(const YLinkedValue<uint8_t>& check, bool repaint)
{
    YTreeLockGuard hold(this, true);
    const uint8_t* before = &Check.Get();
    uint8_t value = Check.Get();
    bool changed;
    // For a linked binding a change means a different storage address, so rebinding to other
    // storage repaints even when the value is the same.
    if (!check.IsOwn())
    {
        Check.Bind(check);
        Check.MarkSet();
        changed = &Check.Get() != before;
    }
    else if (check.IsSet())
    {
        StoreClamped(check.GetOwn());
        changed = Check.Get() != value;
    }
    else
    {
        Check.BindOwn();
        changed = &Check.Get() != before;
    }
    if (changed && repaint)
    {
        InvalidateVisibleArea();
        // A changed box in a group becomes the group's chosen member.
        if (Group)
            Group->Select(this);
    }
}

void YCheckBox::Toggle()
{
    {
        YTreeLockGuard hold(this, true);
        uint8_t state = Check.Get();
        // Three states cycle 0, 1, 2, 0; two states turn off into on and anything else, including
        // 2, into off.
        uint8_t next = GetFlag(YFlagCheckThreeState) ? static_cast<uint8_t>((state + 1) % 3)
                                                     : static_cast<uint8_t>(state == YCheckOff ? YCheckOn : YCheckOff);
        BindCheck(YLinkedValue<uint8_t>(next), true);
        // A group member stays on when clicked again.
        if (Group && Group->GetChosen() != this)
            Group->Select(this);
    }
    // The change handlers run after the block released the tree lock.
    ExecuteOnChange();
}

bool YCheckBox::OnMessage(YWindowMessage& message)
{
    switch (message.type)
    {
        case YMsgLeftDown:
            // The press is consumed even outside the box; only a press inside toggles.
            if (GetRectInWindow().Contains({message.x, message.y}))
                Toggle();
            return true;
        case YMsgKeyDown:
            // Return and Space toggle a focused box.
            if (message.key == YKeyReturn || message.key == YKeySpace)
            {
                Toggle();
                return true;
            }
            break;
        case YMsgKeyUp:
            // The release of the keys that toggled is swallowed, so the base does not act on it.
            if (message.key == YKeyReturn || message.key == YKeySpace)
                return true;
            break;
        default: break;
    }
    return YControlContent::OnMessage(message);
}

YStdCursor YCheckBox::GetCursor(const YSize&)
{
    return YStdCursor::Link;
}

void YCheckBox::LoadXML(YXmlItem& element)
{
    YControlContent::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "threestate", value))
        SetFlag(YFlagCheckThreeState, value != 0);
    if (ReadXmlInt(element, "default", value))
        DefaultState = Clamp(value);
    if (ReadXmlInt(element, "check", value))
        BindCheck(YLinkedValue<uint8_t>(Clamp(value)));
    if (ReadXmlInt(element, "radiobutton", value))
        SetFlag(YFlagCheckRadioButton, value != 0);
}

bool YCheckBox::StoreState(YXmlItem& element)
{
    YControlContent::StoreState(element);
    YTreeLockGuard hold(this, false);
    // The state is stored always, and the method reports true.
    element.SetAttributeInt("check", Check.Get());
    return true;
}

void YCheckBox::LoadState(YXmlItem& element)
{
    YControlContent::LoadState(element);
    YTreeLockGuard hold(this, true);
    // A missing "check" attribute restores DefaultState.
    int value = DefaultState;
    ReadXmlInt(element, "check", value);
    StoreClamped(value);
}

void YCheckBox::SetDefaultValue()
{
    YTreeLockGuard hold(this, true);
    StoreClamped(DefaultState);
}

YContent* YCheckBox::GetStateImage(int state)
{
    if (state < 0 || state > 2)
        throw YException(YTranslateMessage("Invalid checkbox state to get image to."));
    // Null when no image was set for that state.
    return HasImage[state] ? &Images[state] : nullptr;
}

void YCheckBox::SetStateImage(int state, const YContent& image)
{
    if (state < 0 || state > 2)
        throw YException(YTranslateMessage("Invalid checkbox state to get image to."));
    Images[state] = image;
    HasImage[state] = true;
    InvalidateVisibleArea();
}

void YRadioGroup::Add(YCheckBox* box)
{
    Members.push_back(box);
    box->Group = this;
    // Once a member is chosen, later members are forced off without a repaint. Before that, the
    // first member added while on becomes chosen.
    if (Chosen)
    {
        box->StoreClamped(YCheckOff);
    }
    else if (box->GetState() == YCheckOn)
    {
        Chosen = box;
    }
}

void YRadioGroup::Select(YCheckBox* box)
{
    Chosen = box;
    for (YCheckBox* member : Members)
    {
        // A null box turns every member off.
        uint8_t state = member == box ? YCheckOn : YCheckOff;
        if (member->Check.Get() != state)
        {
            member->StoreClamped(state);
            member->InvalidateVisibleArea();
        }
    }
}

void YRadioGroup::Clear()
{
    Members.clear();
    Chosen = nullptr;
}

YCheckBoxWithInfo::YCheckBoxWithInfo(YControl* parent, const YString& name, const YString& title,
                                     const YString& information, const YLinkedValue<uint8_t>& check)
    : YCheckBox(parent, name, YContent("", 24), check)
{
    YContent caption;
    YContentData& data = caption.Edit();
    // The caption is replaced after construction without a repaint. Title and information are
    // inserted as markup.
    data.SetSTMLText(YString("<b>") + title + "</b><p>" + information);
    data.Alignment = YAlignment::LeftCenter;
    SetContentNoRepaint(caption);
    SetFlag(YFlagNoUpperCase);
}
