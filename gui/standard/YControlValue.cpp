/*
 * Shows and edits one YValue, or a range made of a value and a maximum, and keeps the shown text
 * in step with it. Every change runs under the tree lock and a Busy count, fires ExecuteOnChange
 * and then calls Actualise to rebuild the text and keep the value at or below the maximum. A value
 * with steps can be picked from a list: the shared prompt if one is set, otherwise a plain YMenu
 * or, for long lists with runs of a shared first word, a window of grouped buttons. Both report
 * the choice through their close handlers into ChooseStep. The vertical-dragging subclass turns
 * presses, drags, the wheel and keys into StepValue, SetPosition and RestorePosition calls.
 */
#include "gui/standard/YControlValue.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YEditGesture.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValue.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{

// One prompt for every value control, set through SetPrompt. While it is null, text entry does
// nothing and value lists are built here.
YValuePrompt* Prompt = nullptr;

// Null when no YWindows instance exists, so callers check the result.
YWindowSystem* System()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

} // namespace

void YControlValue::SetPrompt(YValuePrompt* prompt)
{
    Prompt = prompt;
}
YValuePrompt* YControlValue::GetPrompt()
{
    return Prompt;
}

// Menus and text entry are allowed by default. Actualise runs only when a value is given, so a
// control made without one keeps the empty content.
YControlValue::YControlValue(YControl* parent, const YString& name, YValue* value, bool ownValue, YValue* maximum,
                             bool ownMaximum)
    : YControlContent(parent, name, YContent("", 24)), Value(value), Maximum(maximum)
{
    SetFlag(YFlagValueOwnValue, ownValue);
    SetFlag(YFlagValueOwnMaximum, ownMaximum);
    SetFlag(YFlagValueMenuAllowed);
    SetFlag(YFlagValueEditAsText);
    if (Value)
        Actualise();
}

// Any open gesture is ended and the menu released before the owned values are deleted.
YControlValue::~YControlValue()
{
    YEditGesture::End(this);
    ValueMenu.reset();
    if (GetFlag(YFlagValueOwnValue))
        delete Value;
    if (GetFlag(YFlagValueOwnMaximum))
        delete Maximum;
}

// Passing the pointer already held is not deleted, only its ownership flag is updated. Actualise
// runs after the lock scope and takes the lock itself.
void YControlValue::SetValue(YValue* value, bool own)
{
    {
        YTreeLockGuard hold(this, true);
        if (GetFlag(YFlagValueOwnValue) && Value != value)
            delete Value;
        Value = value;
        SetFlag(YFlagValueOwnValue, own);
    }
    Actualise();
}

void YControlValue::SetMaximum(YValue* maximum, bool own)
{
    {
        YTreeLockGuard hold(this, true);
        if (GetFlag(YFlagValueOwnMaximum) && Maximum != maximum)
            delete Maximum;
        Maximum = maximum;
        SetFlag(YFlagValueOwnMaximum, own);
    }
    Actualise();
}

// A missing child binds null, so a value set before loading is dropped, and deleted if it was
// owned. The first letter tells "maxvalue" apart from "value".
void YControlValue::LoadXML(YXmlItem& element)
{
    YControlContent::LoadXML(element);
    for (const char* name : {"value", "maxvalue"})
    {
        bool maximum = name[0] == 'm';
        YXmlItem* child = element.FindSubItem(name);
        YValue* created = child ? YXmlLoader::Get().CreateValue(*child) : nullptr;
        if (maximum)
            SetMaximum(created, true);
        else
            SetValue(created, true);
    }
    Actualise();
}

// A wheel event that is not done opens a gesture. Once it is done, with no mouse button held, the
// gesture closes after WheelBurstMilliseconds, so quick wheel turns stay one gesture.
void YControlValue::OnOwnMouse(const YWindowMessage& message, bool done)
{
    YEditGesture::FollowButtons(this, message, done);
    // A wheel burst is one gesture.
    if (message.type != YMsgWheel)
        return;
    const bool held = GetFlag(YFlagLeftHeld) || GetFlag(YFlagRightHeld) || GetFlag(YFlagMiddleHeld);
    if (!done)
        YEditGesture::Begin(this);
    else if (!held)
        YEditGesture::EndAfter(this, YEditGesture::WheelBurstMilliseconds);
}

void YControlValue::OnHidden()
{
    YEditGesture::End(this);
    YControlContent::OnHidden();
}

// Rebuilds the text whenever the layout is recomputed.
void YControlValue::ComputeRects()
{
    YControlContent::ComputeRects();
    Actualise();
}

void YControlValue::Actualise()
{
    YTreeLockGuard hold(this, true);
    if (Value && Maximum)
    {
        if (Value->Get01() > Maximum->Get01())
        {
            double bottom = Value->Get01();
            double top = Maximum->Get01();
            {
                Busy busy(BusyCounter);
                Value->Set01(top);
                Maximum->Set01(bottom);
                ExecuteOnChange();
            }
        }
        Content = YContent("", 25);
        Content.Edit().SetText(Value->GetText() + " .. " + Maximum->GetText());
    }
    else if (Value)
    {
        Content = YContent("", 25);
        Content.Edit().SetText(Value->GetText());
    }
    else
    {
        Content = YContent("", 24);
    }
    InvalidateVisibleArea();
}

void YControlValue::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    // The bar is painted first so the text lies over it.
    PaintValueBar(drawer);
    // Value texts are never shown in capitals.
    YNoUpperCaseScope lower(this);
    PaintContent(drawer, GetContent());
}

// Centres the content in area, clipped to it, on a rounded translucent plate 2 px wider on each
// side. With area x 0..99 and a text 40 wide, x1 = (0 + 99 + 1 - 40) / 2 = 30 and x2 = 69.
void YControlValue::PaintOnPlate(YDrawer& drawer, const YContent& content, YRect area)
{
    if (content.IsEmpty())
        return;
    const YVector2DT<int> size = content.GetSize(drawer);
    const int x1 = std::max(area.x1, (area.x1 + area.x2 + 1 - size.x) / 2);
    const int y1 = std::max(area.y1, (area.y1 + area.y2 + 1 - size.y) / 2);
    area = {x1, y1, std::min(area.x2, x1 + size.x - 1), std::min(area.y2, y1 + size.y - 1)};
    const YColor text = drawer.GetStdColor(YStdColor::Text);
    // Weighted brightness of the text colour. White text gives 255 and a dark plate under it;
    // black text gives 0 and a light plate.
    const int brightness = (text.R * 299 + text.G * 587 + text.B * 114) / 1000;
    const YColor under = brightness >= 128 ? YColor(0, 0, 0, 170) : YColor(255, 255, 255, 190);
    drawer.FillRoundRectangle({area.x1 - 2, area.y1, area.x2 + 2, area.y2}, 3, under, YColorOp::Alphablend);
    content.Paint(drawer, area);
}

void YControlValue::PaintValueBar(YDrawer& drawer)
{
    if (ValueBarAlpha != 0 && Value)
    {
        YRect rect = GetClientRect();
        // The bar runs from the left edge to the value's fraction of the width, rounded: a width
        // of 100 at 0.25 ends 25 px in.
        int end = std::min(rect.x2, rect.x1 + static_cast<int>(std::floor((rect.x2 - rect.x1) * Value->Get01() + 0.5)));
        YColor color = drawer.GetStdColor(YStdColor::Shape);
        // Scales the colour's alpha by ValueBarAlpha / 256: alpha 255 with ValueBarAlpha 128 gives
        // (256 * 128) >> 8 = 128.
        color.A = static_cast<uint8_t>(((color.A + 1) * ValueBarAlpha) >> 8);
        drawer.FillRectangle({rect.x1, rect.y1, std::max(end, rect.x1), rect.y2}, color, YColorOp::Alphablend);
    }
}

// Does nothing for zero steps or a null target. OnChange fires even when Step reports no change;
// only Actualise depends on it.
void YControlValue::StepValue(int steps, bool maximum)
{
    YValue* target = Target(maximum);
    if (steps == 0 || !target)
        return;
    YTreeLockGuard hold(this, true);
    Busy busy(BusyCounter);
    if (target->Step(steps))
        Actualise();
    ExecuteOnChange();
}

void YControlValue::SetPosition(bool maximum, double position)
{
    YValue* target = Target(maximum);
    if (!target)
        return;
    YTreeLockGuard hold(this, true);
    Busy busy(BusyCounter);
    // Clamped, so callers may pass positions past either end.
    if (target->Set01(std::clamp(position, 0.0, 1.0)))
        Actualise();
    ExecuteOnChange();
}

// OnChange fires once inside the Busy scope, but the text is rebuilt only if either value really
// changed.
void YControlValue::ResetToDefault()
{
    if (!Value && !Maximum)
        return;
    YTreeLockGuard hold(this, true);
    bool changed = false;
    {
        Busy busy(BusyCounter);
        if (Value)
            changed |= Value->SetDefault();
        if (Maximum)
            changed |= Maximum->SetDefault();
        ExecuteOnChange();
    }
    if (changed)
        Actualise();
}

// Unlike SetPosition the position is not clamped, and Actualise always runs. It is used to put
// back a drag's starting position.
void YControlValue::RestorePosition(bool maximum, double position)
{
    YValue* target = Target(maximum);
    if (!target)
        return;
    YTreeLockGuard hold(this, true);
    {
        Busy busy(BusyCounter);
        target->Set01(position);
        ExecuteOnChange();
    }
    Actualise();
}

bool YControlValue::IsDiscrete() const
{
    // A range is never discrete, whatever its step count.
    return Value && !Maximum && Value->GetStepCount() > 0;
}

// Rounds the position onto n steps: with n = 5 and 0.6, floor(4 * 0.6 + 0.5) = 2. Fewer than two
// steps always give 0.
int YControlValue::GetCurrentStep(const YValue& value)
{
    int n = value.GetStepCount();
    if (n < 2)
        return 0;
    return static_cast<int>(std::floor((n - 1) * value.Get01() + 0.5));
}

void YControlValue::StepChoice(int delta)
{
    if (!IsDiscrete())
        return;
    int n = Value->GetStepCount();
    // Wraps in both directions; adding 100 * n keeps the sum positive for deltas down to -100 * n.
    // With 4 steps at 0, a delta of -1 gives (0 - 1 + 400) % 4 = 3.
    int index = (GetCurrentStep(*Value) + delta + 100 * n) % n;
    ChooseStep(index);
}

// Negative indices are ignored. The layout is redone before the new text is built.
void YControlValue::ChooseStep(int index)
{
    if (!Value || index < 0)
        return;
    {
        YTreeLockGuard hold(this, true);
        Busy busy(BusyCounter);
        Value->SetStep(index);
        ExecuteOnChange();
    }
    Relayout();
    Actualise();
}

void YControlValue::ShowValueMenu()
{
    if (!IsDiscrete() || !GetFlag(YFlagValueMenuAllowed))
        return;
    int count = Value->GetStepCount();
    int current = GetCurrentStep(*Value);
    // A set prompt takes over the whole choice.
    if (Prompt)
    {
        Prompt->ChoosePosition(this, count, current);
        return;
    }
    // The positions' contents, the current one bold and red.
    std::vector<YContent> contents;
    std::vector<YString> prefixes;
    for (int i = 0; i < count; i++)
    {
        YContent content("", 24);
        YContentData& data = content.Edit();
        data.SetText(Value->FormatStepText(i));
        if (i == current)
        {
            data.Font = static_cast<int32_t>(YStdFont::Bold);
            data.ColorIndex = static_cast<int32_t>(YStdColor::Red);
        }
        contents.push_back(content);
        prefixes.push_back(GroupPrefix(content.GetText()));
    }
    if (IsGroupedMenu(prefixes))
    {
        ShowGroupedValueMenu(contents, prefixes);
        return;
    }
    // Item ids are the step indices that OnValueMenuClose hands to ChooseStep.
    auto menu = std::make_unique<YMenu>(nullptr, YString());
    for (int i = 0; i < count; i++)
        menu->AddItem(std::make_unique<YMenuItem>(contents[i], i));
    // Columns of about 32 entries: 70 steps give 70 / 32 = 2 columns.
    if (count > 32)
        menu->SetColumnCount(count / 32);
    menu->OnClose.AddHandler(this, &YControlValue::OnValueMenuClose);
    // Kept in a member so the close handler can read the result.
    ValueMenu = std::move(menu);
    ValueMenu->Show(this);
}

// The first word, up to the first space, of a text that begins with an ASCII letter; anything else
// gives an empty prefix. "Hall 2" gives "Hall", "2 Hall" gives nothing.
YString YControlValue::GroupPrefix(const YString& text)
{
    if (text.IsEmpty())
        return YString();
    unsigned short first = text[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return YString();
    int space = text.FindCharacter(' ');
    return space < 0 ? text : text.Left(space);
}

// Grouping needs at least 20 entries and five neighbours in a row whose prefixes match without
// regard to case. An empty prefix breaks a run.
bool YControlValue::IsGroupedMenu(const std::vector<YString>& prefixes)
{
    const int count = static_cast<int>(prefixes.size());
    if (count < 20)
        return false;
    int run = 0;
    for (int i = 0; i < count; i++)
    {
        if (prefixes[i].IsEmpty())
            run = 0;
        else if (run > 0 && prefixes[i].EqualsNoCase(prefixes[i - 1]))
            run++;
        else
            run = 1;
        if (run >= 5)
            return true;
    }
    return false;
}

// The prefixes are taken by value because they are cleared for entries that stay whole.
void YControlValue::ShowGroupedValueMenu(const std::vector<YContent>& contents, std::vector<YString> prefixes)
{
    const int count = static_cast<int>(contents.size());
    auto same = [&](int a, int b)
    { return !prefixes[a].IsEmpty() && !prefixes[b].IsEmpty() && prefixes[a].EqualsNoCase(prefixes[b]); };
    auto window = std::make_unique<YWindow>(nullptr, GetName() + "Menu", YString());
    window->SetFlag(YFlagAutoSaveState, false);
    window->TakeStyleOf(this);
    // One column of buttons under its label per group, the columns side by side.
    YLayout* groups = new YLayoutTop(window.get());
    YLayout* row = nullptr;
    YControl* group = nullptr;
    int joined = 0;
    for (int i = 0; i < count; i++)
    {
        // Whether entry i starts a group is decided on the prefixes as given.
        bool starts = i == 0 || prefixes[i].IsEmpty() || !same(i, i - 1);
        // Alone means no following neighbour shares this entry's prefix.
        bool alone = i == count - 1 || prefixes[i].IsEmpty() || !same(i, i + 1);
        if (!starts)
        {
            // Counts the entries after a group's first one; zero means the current group holds one
            // entry so far.
            joined++;
        }
        else if (row && joined == 0 && alone)
        {
            // A single entry after a group of one: it joins that group with its full text.
            prefixes[i] = YString();
        }
        else
        {
            group = new YContainer(window.get(), YString());
            group->SetLayoutRatio({100, 100});
            groups->AddControl(group);
            row = new YLayoutLeft(group);
            YContent caption("", 24);
            YContentData& data = caption.Edit();
            // A lone entry heads its own column with a blank caption and shows its full text.
            if (alone)
            {
                data.SetText(" ");
                prefixes[i] = YString();
            }
            else
            {
                data.SetText(prefixes[i]);
            }
            data.Font = static_cast<int32_t>(YStdFont::Large1);
            auto* label = new YStatic(group, YString(), caption);
            label->SetLayoutPlacement(static_cast<int>(YAlignment::CenterCenter));
            label->SetLayoutBorder({4, 0});
            label->SetLayoutRatio({0, 0});
            row->AddControl(label);
            joined = 0;
        }
        YContent content = contents[i];
        const YString& prefix = prefixes[i];
        if (!prefix.IsEmpty() && content.IsPlainText())
        {
            // "Word 2" and "Word Fast" show as "2" and "Fast" in the row of "Word".
            YString text = content.GetText();
            int k = prefix.GetLength();
            // The prefix is cut off only when an uppercase letter or digit follows the space:
            // "Hall 2" shows "2", but "Hall room" stays whole.
            if (text.GetLength() > k + 1 && text[k] == ' ')
            {
                unsigned short next = text[k + 1];
                if ((next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9'))
                    content.Edit().SetText(text.Mid(k + 1));
            }
        }
        auto* button = new YButton(group, YString::FromInteger(i), content);
        button->SetFlag(YFlagNoUpperCase);
        // Offset by 100; the close handler accepts only results from 100 up, so a result of 0
        // chooses nothing.
        button->SetModalValue(i + 100);
        button->SetLayoutRatio({100, 0});
        row->AddControl(button);
    }
    window->PrepareWindow();
    if (YWindowSystem* system = System())
        window->MoveInsideScreen(system->GetMousePosition());
    // Shown without a modal loop (a host's loop goes on): the chosen step comes with its close.
    window->OnClose.AddHandler(this, &YControlValue::OnGroupedValueMenuClose);
    // Kept so the close handler can reject results past the last step.
    GroupedStepCount = count;
    GroupedValueMenu = std::move(window);
    GroupedValueMenu->Show(this);
}

void YControlValue::OnGroupedValueMenuClose(YOnNotifyParams*)
{
    const int result = GroupedValueMenu ? GroupedValueMenu->GetModalResult() : 0;
    if (result >= 100 && result - 100 < GroupedStepCount && Value)
        ChooseStep(result - 100);
}

void YControlValue::OnValueMenuClose(YOnNotifyParams*)
{
    if (ValueMenu && ValueMenu->GetResult() >= 0 && Value)
        ChooseStep(static_cast<int>(ValueMenu->GetResult()));
}

// Nothing happens without a target or a prompt; the prompt is handed the current text and which of
// the two values is edited.
void YControlValue::EditValueAsText(bool maximum)
{
    YValue* target = Target(maximum);
    if (!target || !Prompt)
        return;
    Prompt->EnterText(this, maximum, YTranslateMessage(maximum ? "Enter new maximum value" : "Enter new value"),
                      target->GetText());
}

void YControlValue::OnValueText(const YString& text)
{
    TakeText(false, text);
}

void YControlValue::OnMaximumText(const YString& text)
{
    TakeText(true, text);
}

// A refused text leaves the value as it was and fires no OnChange. Actualise still runs, so the
// shown text matches the value. The error dialog opens only after the lock has been released.
void YControlValue::TakeText(bool maximum, const YString& text)
{
    YValue* target = Target(maximum);
    if (!target)
        return;
    YString refusal;
    {
        YTreeLockGuard hold(this, true);
        Busy busy(BusyCounter);
        try
        {
            target->SetFromUserText(text);
        }
        catch (const YException& error)
        {
            // A text the value refuses changes nothing; the user is told why.
            refusal = error.GetMessage();
        }
        if (refusal.IsEmpty())
            ExecuteOnChange();
    }
    Actualise();
    if (!refusal.IsEmpty())
        ShowErrorDialog(refusal, this, YString());
}

bool YControlValue::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    bool stored = YControlContent::StoreState(element);
    if (Value)
        stored = Value->Store(element);
    if (Maximum)
    {
        // The MaxValue child is made when missing, so the maximum always has a place to store
        // into.
        YXmlItem* child = element.FindSubItem("MaxValue");
        if (!child)
            child = element.AddSubItem("MaxValue");
        stored |= Maximum->Store(*child);
    }
    return stored;
}

void YControlValue::LoadState(YXmlItem& element)
{
    {
        YTreeLockGuard hold(this, true);
        YControlContent::LoadState(element);
        // A "selected" attribute takes priority and sets a step index directly, and then the
        // maximum is not loaded.
        if (element.FindAttribute("selected"))
        {
            if (Value)
                Value->SetStep(static_cast<int>(element.GetAttributeWithDefault("selected", "0").ToInteger()));
        }
        else
        {
            if (Value)
                Value->Load(element);
            if (Maximum)
            {
                YXmlItem* child = element.FindSubItem("MaxValue");
                if (!child)
                    child = element.AddSubItem("MaxValue");
                Maximum->Load(*child);
            }
        }
    }
    // OnStateLoaded fires after the text is rebuilt, so its handlers see the new state.
    Actualise();
    YOnNotifyParams params;
    params.sender = this;
    OnStateLoaded.Execute(params);
}

// Unlike ResetToDefault, this fires OnStateLoaded instead of OnChange, and the text is rebuilt
// whether or not anything changed.
void YControlValue::SetDefaultValue()
{
    {
        YTreeLockGuard hold(this, true);
        if (Value)
            Value->SetDefault();
        if (Maximum)
            Maximum->SetDefault();
    }
    Actualise();
    YOnNotifyParams params;
    params.sender = this;
    OnStateLoaded.Execute(params);
}

// --- Vertical dragging ---

int YControlValueVerticalDragging::PixelsPerStepFor(int positions)
{
    // Fewer positions give more pixels per step. One gives 10; out of range gives 1; otherwise
    // floor(sqrt(101 - n)): 2 gives 9, 50 gives 7 and 99 gives 1.
    if (positions == 1)
        return 10;
    if (positions < 1 || positions > 99)
        return 1;
    return std::max(1, static_cast<int>(std::sqrt(static_cast<double>(101 - positions))));
}

YControlValueVerticalDragging::YControlValueVerticalDragging(YControl* parent, const YString& name, YValue* value,
                                                             bool own)
    : YControlValue(parent, name, value, own)
{
    // The step size is fixed once, here or in SetValue, and never recomputed for later values.
    if (value)
    {
        PixelsPerStep = PixelsPerStepFor(value->GetStepCount());
        PixelsPerStepSet = true;
    }
}

void YControlValueVerticalDragging::SetValue(YValue* value, bool own)
{
    // Controls made without a value (from XML) take the steps of the first value bound.
    if (value && !PixelsPerStepSet)
    {
        PixelsPerStep = PixelsPerStepFor(value->GetStepCount());
        PixelsPerStepSet = true;
    }
    YControlValue::SetValue(value, own);
}

// The list is offered only for discrete values with at least 2 px per step, which means at most 97
// positions; otherwise text entry is used.
void YControlValueVerticalDragging::EditByTextOrMenu()
{
    if (PixelsPerStep >= 2 && IsDiscrete() && GetFlag(YFlagValueMenuAllowed))
        ShowValueMenu();
    else
        EditValueAsText(false);
}

// Clears the carried remainders and records the starting position, which Esc or Backspace restore.
void YControlValueVerticalDragging::StartDrag(const YSize& point)
{
    SetFlag(YFlagValueDragging);
    Anchor = point;
    Remainder = 0;
    Sideways = 0;
    StartPosition = Value ? Value->Get01() : 0;
}

void YControlValueVerticalDragging::PressAt(const YSize& point, bool editPoint)
{
    Dragged = false;
    TextPress = editPoint;
    PressPoint = point;
    // A press on the value's text is a click until the pointer moves off it.
    if (!editPoint)
        StartDrag(point);
}

// Moving up raises the value. The leftover pixels are carried: with 7 px per step, d = 16 gives 2
// steps and a remainder of 2 for the next move. When the step size is under 2 and no fine modifier
// is held, steps are multiplied by 4.
void YControlValueVerticalDragging::DragTo(const YSize& point, const YRect& rect, uint8_t modifiers)
{
    const bool fine = (modifiers & YModCommand) || (modifiers & YModMiddleButton);
    if (point != Anchor)
        Dragged = true;
    int d = Anchor.y + Remainder - point.y;
    Remainder = d % PixelsPerStep;
    int steps = d / PixelsPerStep;
    if (!fine && PixelsPerStep < 2)
        steps *= 4;
    StepValue(steps);
    // A bar moves with the pointer across it as well: its end goes as far as the pointer does.
    if (ValueBarAlpha != 0 && Value && point.x != Anchor.x)
    {
        const int width = std::max(1, GetClientRect().GetWidth());
        // A full control width moves the bar end by the whole range, or a quarter of it with a
        // fine modifier.
        const double moved = double(point.x - Anchor.x) / width * (fine ? 0.25 : 1.0);
        const double wanted = std::clamp(Value->Get01() + Sideways + moved, 0.0, 1.0);
        SetPosition(false, wanted);
        // Sideways keeps the part of the move the value could not take, so it is not lost on the
        // next move.
        Sideways = wanted - Value->Get01();
        Anchor.x = point.x;
    }
    // The pointer goes back to where the drag started, so it never runs out of room; where it
    // stays (tablet mode), the drag goes on from where it is.
    if (point != Anchor && !SetCursorPosition({Anchor.x + rect.x1, Anchor.y + rect.y1}))
        Anchor = point;
}

bool YControlValueVerticalDragging::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    // Message coordinates are turned into control-relative ones.
    YSize point{message.x - rect.x1, message.y - rect.y1};
    bool command = message.modifiers & YModCommand;
    bool shift = message.modifiers & YModShift;
    // Shift makes the whole control a text point.
    bool editPoint = GetFlag(YFlagValueEditAsText) && (shift || IsTextEditPoint(point));
    int type = message.type;
    // The second press of a pair whose first press dragged the value is a press of its own.
    if (type == YMsgLeftDoubleClick && Dragged)
        type = YMsgLeftDown;
    switch (type)
    {
        case YMsgLeftDown:
            // With click-to-menu or click-to-step the press itself does nothing; the action
            // happens on release.
            if (GetFlag(YFlagValueClickShowsMenu) || GetFlag(YFlagValueClickSteps))
                return true;
            PressAt(point, editPoint);
            return true;
        case YMsgMiddleDown:
            Dragged = false;
            TextPress = false;
            StartDrag(point);
            return true;
        case YMsgLeftUp:
            if (GetFlag(YFlagValueDragging))
            {
                EndDrag();
                TextPress = false;
                return true;
            }
            // A release without a matching held press is swallowed.
            if (!GetFlag(YFlagLeftHeld))
                return true;
            if (GetFlag(YFlagValueClickSteps) && !command)
            {
                StepChoice(1);
            }
            else if (GetFlag(YFlagValueClickShowsMenu))
            {
                ShowValueMenu();
            }
            else if (TextPress)
            {
                TextPress = false;
                EditByTextOrMenu();
            }
            return true;
        case YMsgMiddleUp: EndDrag(); return true;
        // Steps back in click-to-step mode unless Ctrl is held; otherwise it resets to the
        // default.
        case YMsgRightDown:
            if (GetFlag(YFlagValueClickSteps) && !command)
                StepChoice(-1);
            else
                ResetToDefault();
            return true;
        case YMsgLeftDoubleClick:
            if (!GetFlag(YFlagValueEditAsText))
                break;
            EndDrag();
            TextPress = false;
            EditByTextOrMenu();
            return true;
        case YMsgMouseMove:
            // A press on the text that moves off it drags from where it was pressed.
            if (TextPress && GetFlag(YFlagLeftHeld) && !GetFlag(YFlagValueDragging) &&
                std::max(std::abs(point.x - PressPoint.x), std::abs(point.y - PressPoint.y)) > ClickSlack)
            {
                TextPress = false;
                StartDrag(PressPoint);
            }
            if (GetFlag(YFlagValueDragging))
            {
                DragTo(point, rect, message.modifiers);
                return true;
            }
            break;
        case YMsgWheel:
        {
            int d = message.wheel;
            // 120 units make one step per notch; smaller deltas still step once in their
            // direction: 240 gives 2, 60 gives 1, -30 gives -1.
            int steps = std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0);
            StepValue(steps);
            return true;
        }
        case YMsgKeyDown:
            switch (message.key)
            {
                case YKeyHome: SetPosition(false, 0); return true;
                case YKeyEnd: SetPosition(false, 1); return true;
                case YKeyBackspace:
                case YKeyEscape:
                    if (GetFlag(YFlagValueDragging))
                    {
                        RestorePosition(false, StartPosition);
                        return true;
                    }
                    break;
                case YKeyLeft:
                // Ten steps per key, or one with Ctrl.
                case YKeyDown: StepValue(command ? -1 : -10); return true;
                case YKeyRight:
                case YKeyUp: StepValue(command ? 1 : 10); return true;
                default: break;
            }
            break;
        // Key releases matching the handled presses are swallowed here too; Escape and Backspace
        // only during a drag.
        case YMsgKeyUp:
            switch (message.key)
            {
                case YKeyHome:
                case YKeyEnd:
                case YKeyLeft:
                case YKeyRight:
                case YKeyUp:
                case YKeyDown: return true;
                case YKeyBackspace:
                case YKeyEscape:
                    if (GetFlag(YFlagValueDragging))
                        return true;
                    break;
                default: break;
            }
            break;
        // Ends the drag and still passes the message on.
        case YMsgFocusLost: EndDrag(); break;
        default: break;
    }
    return YControlValue::OnMessage(message);
}

YStdCursor YControlValueVerticalDragging::GetCursor(const YSize& point)
{
    // The cursor is chosen in order: clickable modes, text points or Shift, an active drag, then
    // bar or plain dragging.
    if (GetFlag(YFlagValueClickShowsMenu) || GetFlag(YFlagValueClickSteps))
        return YStdCursor::Link;
    if (GetFlag(YFlagValueEditAsText))
    {
        YWindowSystem* system = System();
        if ((system && (system->GetModifiers() & YModShift)) || IsTextEditPoint(point))
            return YStdCursor::Link;
    }
    if (GetFlag(YFlagValueDragging))
        return YStdCursor::Hollow;
    return ValueBarAlpha != 0 ? YStdCursor::Move : YStdCursor::ArrowUD;
}

void YControlValueVerticalDragging::GenerateHelp(YXmlItem& item)
{
    YTreeLockGuard hold(this, false);
    YControlValue::GenerateHelp(item);
    std::vector<const char*> items = {
        "<control>Click/drag using left mouse button</control> to change the value.",
        "<control>Right mouse button</control> selects default value.",
        "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
        "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
        "accurately.",
        "<control>Home key</control> configures minimal possible value, conversely <control>end key</control> setups "
        "a maximal one.",
        "<control>Esc or Backspace keys</control> restore the original value when hit during dragging."};
    // The text-editing line is added only when editing as text is enabled.
    if (GetFlag(YFlagValueEditAsText))
        items.push_back("<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                        "button</control> lets you edit the value as text. In some cases this shows a menu with all "
                        "possible values instead.");
    for (const char* text : items)
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}
