/*
 * Implements the four value controls declared with YKnob. A knob asks the style for its body
 * rectangle and fits the label and value text around it: PlaceTexts picks the spots, Paint draws
 * there, and GetContentSize reserves matching room when the texts are stacked. YTracker handles
 * mouse and keys as a small state machine over two flags. YFlagValueDragging marks a vertical step
 * drag anchored at a point, and YFlagValueClickShowsMenu marks a drag where the value follows the
 * pointer's x. SavedPosition is kept from the press so Esc or Backspace can put the value back,
 * and each control's help is filled by AddItems after the base class's help.
 */
#include "gui/standard/YKnob.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/values/YValue.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Sets the control's translated name and description as attributes and appends one "controlitem"
// sub-item per text, in the order given; an empty list adds only the two attributes.
void AddItems(YXmlItem& item, const char* name, const char* description, const std::vector<const char*>& items)
{
    item.SetAttribute("controlname", YTranslateMessage(name));
    item.SetAttribute("control", YTranslateMessage(description));
    for (const char* text : items)
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

// Shared by the plain and the interval tracker in YTracker::GenerateHelp, and translated only when
// AddItems stores it.
const char* const TrackerDescription =
    "Tracker (also known an slider) is an alternative to common knob control. However the tracker is typically "
    "quite small, easy to use and capable of quite high precision and in most cases provides immediate text or "
    "similar representation of value you are editing.";

// Uses the bold font while the control's font is the normal one.
struct BoldLabelFont
{
    // Only the normal font is swapped for bold, so a control set to any other font keeps it. The
    // destructor restores the saved font, so bold lasts exactly as long as the object's scope.
    explicit BoldLabelFont(YControl* control) : Control(control), Saved(control->GetFont())
    {
        if (Saved == static_cast<int>(YStdFont::Normal))
            Control->SetFont(static_cast<int>(YStdFont::Bold));
    }
    ~BoldLabelFont() { Control->SetFont(Saved); }
    YControl* Control;
    int Saved;
};

} // namespace

YKnob::YKnob(YControl* parent, const YString& name, YValue* value, bool own)
    : YControlValueVerticalDragging(parent, name, value, own)
{
    SetControlType(static_cast<int>(YControlType::Knob));
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio = {100, 0};
    // Runs last, once the type, flag and layout ratio are in place, as in the value button and
    // tracker constructors.
    ActualiseStyleMetrics();
}

void YKnob::LoadXML(YXmlItem& element)
{
    YControlValueVerticalDragging::LoadXML(element);
    // Only an element with a "label" attribute replaces the label; without one the label set
    // earlier stays. The attribute's text goes in as the plain text of a new content.
    if (element.FindAttribute("label"))
    {
        YContent label("", 24);
        label.Edit().SetText(element.GetAttributeWithDefault("label", ""));
        SetLabel(label);
    }
}

void YKnob::SetLabel(const YContent& label)
{
    // Takes the tree lock with true, as the setters here do (the paint methods pass false), then
    // invalidates so the next paint places the texts again with the new label size.
    YTreeLockGuard hold(this, true);
    Label = label;
    InvalidateVisibleArea();
}

void YKnob::SetTextsAboveAndBelow(bool stacked)
{
    // Only stores the flag and repaints; GetContentSize reads Stacked, so the knob's requested
    // size changes at the next layout.
    YTreeLockGuard hold(this, true);
    Stacked = stacked;
    InvalidateVisibleArea();
}

void YKnob::GetContentSize(int& w, int& h)
{
    Actualise();
    YControlValueVerticalDragging::GetContentSize(w, h);
    YVector2DT<int> label{0, 0};
    {
        // The label is measured in the same bold font Paint uses, so the reserved width fits the
        // painted label.
        BoldLabelFont bold(this);
        YRenderer::Measure(this, [&](YDrawer& drawer) { label = Label.GetSize(drawer); });
    }
    if (Stacked)
    {
        // A body of the style's own size between two bands as high as the higher text.
        const YRect body = GetStyle()->GetKnobBodyRect(this);
        // The body's height serves as its side, and an empty body rect gives 0.
        const int side = body.IsEmpty() ? 0 : body.y2 - body.y1 + 1;
        // Each band holds the higher of the label and the base content height, plus a gap of at
        // least 2 px. For example, label 12, base 14 and ScaleY(2) of 2 give a band of 16, so a 40
        // px body makes h = 40 + 2 * 16 = 72.
        const int band = std::max(label.y, h) + std::max(2, GetStyle()->ScaleY(2));
        w = std::max({w, label.x, side});
        h = side + 2 * band;
        return;
    }
    // Side by side, each axis is simply the larger of the base and label sizes.
    w = std::max(w, label.x);
    h = std::max(h, label.y);
}

YKnob::TextPlaces YKnob::PlaceTexts(YDrawer& drawer)
{
    // The fallback places split the client rect at mid, with the label in the top half and the
    // value in the bottom. They come back unchanged, with OnPlate false, when the style draws no
    // body or the body lies outside the client area.
    TextPlaces places;
    const YRect client = GetClientRect();
    const int mid = (client.y1 + client.y2) / 2;
    places.Label = {client.x1, client.y1, client.x2, mid};
    places.Value = {client.x1, mid, client.x2, client.y2};
    const YRect body = GetStyle()->GetKnobBodyRect(this);
    if (body.IsEmpty() || body.Intersect(client).IsEmpty())
        return places;
    // The texts go beside the body where they fit: both on one side, else one on each side,
    // else over the body on a plate of their own.
    YVector2DT<int> label{0, 0};
    // The label is measured in bold and the value inside the no-upper-case scope, the states Paint
    // draws them in, so measured and painted sizes match. An empty label keeps width 0, which the
    // tests below treat as no label.
    if (!Label.IsEmpty())
    {
        BoldLabelFont bold(this);
        label = Label.GetSize(drawer);
    }
    YVector2DT<int> value;
    {
        YNoUpperCaseScope lower(this);
        value = GetContent().GetSize(drawer);
    }
    if (Stacked && label.x > 0)
    {
        // Against the body, above and below it, each across the whole knob.
        const YSize size = GetEffectiveSize();
        const int spacing = std::max(2, GetStyle()->ScaleY(2));
        // above and below are the free heights between the knob's edges and the body, less the
        // spacing; they use the whole effective size, not the client rect.
        const int above = body.y1 - spacing, below = size.y - 1 - body.y2 - spacing;
        if (label.y <= above && value.y <= below && std::max(label.x, value.x) <= size.x)
        {
            // Each as wide as its text, centred on the body, inside the knob.
            const auto centred = [&](int width, int y1, int y2) -> YRect
            {
                // Centred on the body and clamped inside the knob: body x 10..49 and width 20 give
                // x1 = (10 + 49 + 1 - 20) / 2 = 20, so the text spans 20..39.
                const int x1 = std::clamp((body.x1 + body.x2 + 1 - width) / 2, 0, size.x - width);
                return {x1, y1, x1 + width - 1, y2};
            };
            // The label ends spacing pixels above the body and the value starts spacing pixels
            // below it.
            places.Label = centred(label.x, above - label.y, above - 1);
            places.Value = centred(value.x, body.y2 + spacing + 1, body.y2 + spacing + value.y);
            return places;
        }
    }
    // Also reached when stacked texts do not fit. left and right are the free widths between the
    // client edges and the body, less a gap of at least 2 px.
    const int gap = std::max(2, GetStyle()->ScaleX(4));
    const int left = body.x1 - gap - client.x1;
    const int right = client.x2 - body.x2 - gap;
    // A block as wide as the text, against the body.
    auto beside = [&](bool onLeft, int width, int y1, int y2) -> YRect
    {
        return onLeft ? YRect{body.x1 - gap - width, y1, body.x1 - gap - 1, y2}
                      : YRect{body.x2 + gap + 1, y1, body.x2 + gap + width, y2};
    };
    const int both = std::max(label.x, value.x);
    // When the roomier side fits the wider text, both go there in the two halves, each block as
    // wide as the wider text so they line up; ties go left. Without a label the value takes the
    // whole height, and the label gets an empty rect that Paint skips.
    if (std::max(left, right) >= both)
    {
        const bool onLeft = left >= right;
        if (label.x == 0)
        {
            places.Label = {0, 0, -1, -1};
            places.Value = beside(onLeft, value.x, client.y1, client.y2);
            return places;
        }
        places.Label = beside(onLeft, both, client.y1, mid);
        places.Value = beside(onLeft, both, mid, client.y2);
        return places;
    }
    // Otherwise they are split, the label on one side and the value on the other. This needs the
    // narrower side to fit the narrower text and both sides together to fit both texts. The label
    // goes left only when left fits it and right fits the value, and goes right otherwise. For
    // example, left 30, right 30, label 40, value 20 passes the test but puts the 40-wide label on
    // the 30-wide right, which leaves the client area, so the check below resets the halves.
    if (label.x > 0 && std::min(left, right) >= std::min(label.x, value.x) && left + right >= label.x + value.x)
    {
        const bool labelLeft = left >= label.x && right >= value.x;
        places.Label = beside(labelLeft, label.x, client.y1, client.y2);
        places.Value = beside(!labelLeft, value.x, client.y1, client.y2);
        if (places.Label.x1 >= client.x1 && places.Value.x1 >= client.x1 && places.Label.x2 <= client.x2 &&
            places.Value.x2 <= client.x2)
            return places;
        places.Label = {client.x1, client.y1, client.x2, mid};
        places.Value = {client.x1, mid, client.x2, client.y2};
    }
    // Every case that gets here paints over the body in the two halves, on plates.
    places.OnPlate = true;
    return places;
}

void YKnob::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    // The texts are placed again at every paint from the current sizes; no placement is kept
    // between layouts and paints.
    const TextPlaces places = PlaceTexts(drawer);
    // Texts over the body lie on plates that set them off from it.
    if (!places.Label.IsEmpty())
    {
        BoldLabelFont bold(this);
        if (places.OnPlate)
            PaintOnPlate(drawer, Label, places.Label);
        else
            Label.Paint(drawer, places.Label);
    }
    // The value is painted in the same no-upper-case scope it was measured in.
    YNoUpperCaseScope lower(this);
    if (places.OnPlate)
        PaintOnPlate(drawer, GetContent(), places.Value);
    else
        GetContent().Paint(drawer, places.Value);
}

bool YKnob::IsTextEditPoint(const YSize& point)
{
    // A point inside the inner area but off the body counts as text, which covers the text blocks
    // and any empty margin alike.
    return InnerRect.Contains(point) && !GetStyle()->GetKnobBodyRect(this).Contains(point);
}

void YKnob::GenerateHelp(YXmlItem& item)
{
    YControlValueVerticalDragging::GenerateHelp(item);
    // The knob adds no items, only its name and description after the base help.
    AddItems(item, "Knob", "Knob is an alternative to trackers, which simulates physical knobs.", {});
}

YRotator::YRotator(YControl* parent, const YString& name, YValue* value, bool own) : YKnob(parent, name, value, own)
{
    SetControlType(static_cast<int>(YControlType::Rotator));
    // The rotator differs only in type and the Large2 font, which are set after the knob
    // constructor has already run ActualiseStyleMetrics.
    SetFont(static_cast<int>(YStdFont::Large2));
}

YValueButton::YValueButton(YControl* parent, const YString& name, YValue* value, bool own, bool button)
    : YControlValueVerticalDragging(parent, name, value, own)
{
    // The button flag only picks the control type, Button or Edit; the rest of the setup is the
    // same for both.
    SetControlType(static_cast<int>(button ? YControlType::Button : YControlType::Edit));
    ValueBarAlpha = 50;
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
}

void YValueButton::GenerateHelp(YXmlItem& item)
{
    YControlValueVerticalDragging::GenerateHelp(item);
    AddItems(item, "Value button",
             "Value button is an alternative to the tracker and its main advantage is that it is very small. In some "
             "cases the button simply serves as a clickable item and a menu is shown when clicked. However mouse "
             "wheel and other controls still do work.",
             {});
}

YTracker::YTracker(YControl* parent, const YString& name, YValue* value, bool ownValue, YValue* maximum,
                   bool ownMaximum)
    : YControlValue(parent, name, value, ownValue, maximum, ownMaximum)
{
    SetControlType(static_cast<int>(YControlType::Tracker));
    // Both drag flags start cleared. OnMessage sets one of them on each press and clears it on
    // release, and GetCursor, IsDragging and IsValueDragging read them.
    SetFlag(YFlagValueDragging, false);
    SetFlag(YFlagValueClickShowsMenu, false);
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
}

void YTracker::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    // The value bar is painted first so the text lies over it. The style reports through over
    // whether the text rect overlaps something, and the text then goes on a plate.
    PaintValueBar(drawer);
    YNoUpperCaseScope lower(this);
    bool over = false;
    const YRect rect = GetStyle()->GetTrackerTextRect(this, drawer, over);
    if (over)
        PaintOnPlate(drawer, GetContent(), rect);
    else
        GetContent().Paint(drawer, rect);
}

bool YTracker::OverValueButton(const YSize& point)
{
    // A hit test against the style's value-button rect, in the control coordinates that OnMessage
    // and GetCursor pass.
    return GetStyle()->GetTrackerValueButtonRect(this).Contains(point);
}

bool YTracker::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    // p is the pointer in control coordinates. topSelected sends steps, keys and presses to the
    // top limit (Maximum) while Option is held. textPoint is true when text entry is allowed and
    // either Shift is held or the pointer is on the value button.
    YSize p{message.x - rect.x1, message.y - rect.y1};
    bool command = message.modifiers & YModCommand;
    bool shift = message.modifiers & YModShift;
    bool topSelected = Maximum && (message.modifiers & YModOption);
    bool text = GetFlag(YFlagValueEditAsText);
    bool textPoint = text && (shift || OverValueButton(p));
    int type = message.type;
    // Without text entry, or after a press that dragged, the second press of a pair is a press.
    if ((!text || Dragged) && type == YMsgLeftDoubleClick)
        type = YMsgLeftDown;
    if (!text && type == YMsgRightDoubleClick)
        type = YMsgRightDown;
    switch (type)
    {
        case YMsgLeftDown:
        {
            // SavedPosition keeps the position of the value being edited, so Esc or Backspace
            // during the drag can restore it.
            if (YValue* target = topSelected ? Maximum : Value)
                SavedPosition = target->Get01();
            Dragged = false;
            TextPress = false;
            PressPoint = p;
            // Command starts a step drag anchored at p. A press on the track jumps the value there
            // and starts a value drag. A press on the text waits to see whether it moves
            // (TextPress).
            if (command)
            {
                SetFlag(YFlagValueDragging);
                Anchor = p;
            }
            else if (!textPoint)
            {
                SetFlag(YFlagValueClickShowsMenu);
                SetPosition(false, GetStyle()->GetTrackerValueAt(this, p.x));
            }
            else
            {
                // A click on the value's text until the pointer moves off it.
                TextPress = true;
            }
            return true;
        }
        // Reached only with text entry on and no drag in the press before; it edits the bottom
        // value.
        case YMsgLeftDoubleClick: EditValueAsText(false); return true;
        case YMsgRightDown:
            if (command)
            {
                SetFlag(YFlagValueDragging);
                Anchor = p;
            }
            else if (!textPoint)
            {
                // A right press without Command and off the text resets a plain tracker to its
                // default. An interval tracker instead saves its top limit, moves it to the
                // pointer and starts a value drag.
                if (!Maximum)
                {
                    ResetToDefault();
                }
                else
                {
                    SavedPosition = Maximum->Get01();
                    SetFlag(YFlagValueClickShowsMenu);
                    SetPosition(true, GetStyle()->GetTrackerValueAt(this, p.x));
                }
            }
            return true;
        case YMsgRightDoubleClick: EditValueAsText(true); return true;
        case YMsgMiddleDown:
            // A middle press always starts a step drag, whatever the modifiers.
            SetFlag(YFlagValueDragging);
            Anchor = p;
            return true;
        case YMsgMouseMove:
            // Any movement from the press point during either kind of drag marks the press as
            // dragged, which turns the next double click into a plain press.
            if (p != PressPoint && (GetFlag(YFlagValueDragging) || GetFlag(YFlagValueClickShowsMenu)))
                Dragged = true;
            // A press on the text that moves off it drags the value from where it was.
            if (TextPress && GetFlag(YFlagLeftHeld) &&
                std::max(std::abs(p.x - PressPoint.x), std::abs(p.y - PressPoint.y)) >
                    YControlValueVerticalDragging::ClickSlack)
            {
                TextPress = false;
                FromText = true;
                Dragged = true;
                SetFlag(YFlagValueClickShowsMenu);
            }
            if (GetFlag(YFlagValueDragging))
            {
                // Steps by how far the pointer rose since the anchor: anchor y 50 and pointer y 47
                // step by +3.
                StepValue(Anchor.y - p.y, topSelected);
                // The pointer goes back to the anchor; where it stays, the drag goes on from it.
                if (p != Anchor && !SetCursorPosition({Anchor.x + rect.x1, Anchor.y + rect.y1}))
                    Anchor = p;
                return true;
            }
            if (GetFlag(YFlagValueClickShowsMenu))
            {
                if (GetFlag(YFlagLeftHeld))
                {
                    // From the text the value moves as far as the pointer does; from the track
                    // it goes where the pointer is.
                    YStyle* style = GetStyle();
                    const double at = style->GetTrackerValueAt(this, p.x);
                    // For example, SavedPosition 0.4, a press at 0.5 and the pointer now at 0.6
                    // set 0.4 + 0.6 - 0.5 = 0.5.
                    SetPosition(false,
                                FromText ? SavedPosition + at - style->GetTrackerValueAt(this, PressPoint.x) : at);
                    return true;
                }
                // A right-button value drag exists only with Maximum, and it moves the top limit
                // to the pointer.
                if (GetFlag(YFlagRightHeld) && Maximum)
                {
                    SetPosition(true, GetStyle()->GetTrackerValueAt(this, p.x));
                    return true;
                }
            }
            // Moves not consumed above go to the base class.
            break;
        case YMsgLeftUp:
            // A release without a recorded left press is swallowed.
            if (!GetFlag(YFlagLeftHeld))
                return true;
            // Releasing ends whichever drag was running. Only a press that stayed on the text,
            // with no drag, opens text entry for the bottom value.
            if (GetFlag(YFlagValueClickShowsMenu))
            {
                SetFlag(YFlagValueClickShowsMenu, false);
                SetFlag(YFlagValueDragging, false);
            }
            else if (GetFlag(YFlagValueDragging))
            {
                SetFlag(YFlagValueDragging, false);
            }
            else if (TextPress)
            {
                EditValueAsText(false);
            }
            TextPress = false;
            FromText = false;
            return true;
        case YMsgRightUp:
            // A stray right release goes to the base class, and so does any right release of a
            // plain tracker once the step drag is cleared.
            if (!GetFlag(YFlagRightHeld))
                break;
            SetFlag(YFlagValueDragging, false);
            if (!Maximum)
                break;
            // With Maximum, a release ends the top value drag, or opens text entry for the top
            // value when it lands on the text.
            if (GetFlag(YFlagValueClickShowsMenu))
                SetFlag(YFlagValueClickShowsMenu, false);
            else if (textPoint)
                EditValueAsText(true);
            return true;
        case YMsgMiddleUp: SetFlag(YFlagValueDragging, false); return true;
        case YMsgWheel:
        {
            int d = message.wheel;
            // Each 120 units is one step, and smaller deltas still step by their sign: 240 steps
            // 2, -30 steps -1, and 0 steps 0.
            StepValue(std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0), topSelected);
            return true;
        }
        case YMsgKeyDown:
            switch (message.key)
            {
                // Home and End go to the ends of the range. Arrows step by 10, or by 1 with
                // Command; Left and Down step downward.
                case YKeyHome: SetPosition(topSelected, 0); return true;
                case YKeyEnd: SetPosition(topSelected, 1); return true;
                case YKeyLeft:
                case YKeyDown: StepValue(command ? -1 : -10, topSelected); return true;
                case YKeyRight:
                case YKeyUp: StepValue(command ? 1 : 10, topSelected); return true;
                case YKeyEscape:
                case YKeyBackspace:
                    // Esc and Backspace restore only during a drag; otherwise they go to the base
                    // class.
                    if (GetFlag(YFlagValueDragging) || GetFlag(YFlagValueClickShowsMenu))
                    {
                        // A value drag of the right button edits the top.
                        bool top =
                            topSelected || (GetFlag(YFlagValueClickShowsMenu) && GetFlag(YFlagRightHeld) && Maximum);
                        RestorePosition(top, SavedPosition);
                        return true;
                    }
                    break;
                default: break;
            }
            break;
        case YMsgKeyUp:
            switch (message.key)
            {
                // Releases of the keys handled on key-down are swallowed, but Esc and Backspace
                // releases only during a step drag.
                case YKeyHome:
                case YKeyEnd:
                case YKeyLeft:
                case YKeyRight:
                case YKeyUp:
                case YKeyDown: return true;
                case YKeyEscape:
                case YKeyBackspace:
                    if (GetFlag(YFlagValueDragging))
                        return true;
                    break;
                default: break;
            }
            break;
        default: break;
    }
    return YControlValue::OnMessage(message);
}

YStdCursor YTracker::GetCursor(const YSize& point)
{
    // Checked in order: a text point shows the link cursor even mid-drag, then a step drag, then a
    // value drag, and otherwise the base cursor.
    if (GetFlag(YFlagValueEditAsText) && ((GetKeyboardModifiers() & YModShift) || OverValueButton(point)))
        return YStdCursor::Link;
    if (GetFlag(YFlagValueDragging))
        return YStdCursor::Hollow;
    if (GetFlag(YFlagValueClickShowsMenu))
        return YStdCursor::Arrow;
    return YControlValue::GetCursor(point);
}

void YTracker::GenerateHelp(YXmlItem& item)
{
    YControlValue::GenerateHelp(item);
    bool text = GetFlag(YFlagValueEditAsText);
    std::vector<const char*> items;
    // The items follow the tracker's mode: interval help covers both limits and the Alt modifier,
    // and plain help covers the default on right click. Text-entry items appear only when
    // YFlagValueEditAsText is set.
    if (Maximum)
    {
        items.push_back("<control>Click/drag using left mouse button</control> to change the bottom limit.");
        if (text)
            items.push_back("<control>Shift + left mouse button or double-click</control> lets you edit the bottom "
                            "value as text.");
        items.push_back("<control>Click/drag using right mouse button</control> to change the top limit.");
        if (text)
            items.push_back("<control>Shift + right mouse button or double-click</control> lets you edit the top "
                            "value as text.");
        items.push_back("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                        "<control>middle mouse button</control> or using <control>left mouse button while holding "
                        "Ctrl</control> modifies the bottom limit more accurately.");
        items.push_back(
            "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
        items.push_back("<control>Home key</control> configures minimal possible value, conversely <control>End "
                        "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to "
                        "apply remarked tasks to the top limit.");
    }
    else
    {
        items.push_back("<control>Click/drag using left mouse button</control> to change the value.");
        items.push_back("<control>Right mouse button</control> selects default value.");
        items.push_back("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                        "<control>middle mouse button</control> or using <control>left mouse button while holding "
                        "Ctrl</control> modifies the value more accurately.");
        items.push_back("<control>Home key</control> configures minimal possible value, conversely <control>end "
                        "key</control> setups a maximal one.");
        items.push_back(
            "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
        if (text)
            items.push_back("<control>Shift + left mouse button or double-click</control> lets you edit the value as "
                            "text.");
    }
    AddItems(item, Maximum ? "Interval tracker" : "Tracker", TrackerDescription, items);
}
