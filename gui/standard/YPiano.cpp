/*
 * Draws and drives a horizontal piano keyboard control, plus a frequency editor built around it.
 * The keyboard lays out octaves from a fixed 110-pixel template scaled by the style and maps
 * pointer positions to key numbers, twelve per octave. It scrolls either through a child scroll
 * bar or through its own offset, which two repeating buttons move. Painting, hit testing and
 * scrolling all read that offset through GetScrollPosition. A key is either the single current
 * value or, once a selection-mark array is attached, a toggled byte per key. The frequency editor
 * turns an edit's text into the nearest key against a tuning in hertz, and writes the piano's key
 * frequency back into the edit on the piano's click event.
 */
#include "gui/standard/YPiano.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/content/YContentData.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YScrollBar.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueTextReader.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// One key of the octave template, in unscaled pixels. Each key's parts begin one pixel after the
// previous key's parts end. A black key's lower part is narrow: key 1 spans 14 .. 15 below white
// keys 0 and 2, so it draws the dark line between them.
struct YPianoNote
{
    int Upper;
    int Lower;
    bool Black;
};

// The right edges of each note's upper and lower part in a 110-pixel octave.
const YPianoNote PianoNotes[12] = {{9, 13, false},  {19, 15, true},  {28, 29, false}, {38, 31, true},
                                   {46, 46, false}, {55, 61, false}, {65, 63, true},  {73, 77, false},
                                   {83, 79, true},  {91, 92, false}, {101, 94, true}, {109, 109, false}};

// The largest channel moves by delta (within 0 .. 255); the others keep their ratio to it.
YColor PianoShade(YColor color, int delta, bool alphaToo)
{
    // Example: (100, 50, 0) with delta 20 gives largest 100 and target 120, so the result is (120,
    // 60, 0). A pure black colour becomes the grey (target, target, target).
    const int largest = std::max({color.R, color.G, color.B});
    const int target = std::clamp(largest + delta, 0, 255);
    auto scale = [&](uint8_t channel)
    {
        if (largest == 0)
            return static_cast<uint8_t>(target);
        return static_cast<uint8_t>(std::min(255, channel * target / largest));
    };
    YColor result{scale(color.R), scale(color.G), scale(color.B), color.A};
    if (alphaToo)
        result.A = static_cast<uint8_t>(std::min(255, color.A + delta));
    return result;
}

// Scales every colour channel to 80 % and keeps alpha, so 200 becomes 160. Paint uses it for black
// keys that are current or highlighted.
YColor PianoDarker(YColor color)
{
    auto scale = [](uint8_t channel) { return static_cast<uint8_t>(std::min(255.0f, float(channel) * 0.8f)); };
    return {scale(color.R), scale(color.G), scale(color.B), color.A};
}

// Content holding only a standard icon, used for the scroll buttons' faces.
YContent PianoIcon(YStdIcon icon)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    return content;
}

constexpr uint32_t PianoStepTag = 0x53424950;

} // namespace

// --- Piano ---

YPiano::YPiano(YControl* parent, const YString& name, int scrollKind) : YControl(parent, name)
{
    SetControlType(static_cast<int>(YControlType::NoBackground));
    SetFlag(YFlagTabStop);
    // With ScrollButtons the piano scrolls itself through OwnScrollPosition. Otherwise a
    // horizontal scroll bar below it holds the position. Only one of the two is created.
    if (scrollKind == ScrollButtons)
    {
        LeftButton = new YRepeaterButton(this, "Left", PianoIcon(YStdIcon::LeftTriangle));
        // Both buttons share one handler, which tells them apart by sender.
        LeftButton->ClickEvent.AddHandler(this, &YPiano::OnScrollButton);
        LeftButton->SetFlag(YFlagUseParentHelp);
        LeftButton->SetFlag(YFlagTabStop, false);
        (new YLayoutLeft(this))->AddControl(LeftButton);
        RightButton = new YRepeaterButton(this, "Right", PianoIcon(YStdIcon::RightTriangle));
        RightButton->ClickEvent.AddHandler(this, &YPiano::OnScrollButton);
        RightButton->SetFlag(YFlagUseParentHelp);
        RightButton->SetFlag(YFlagTabStop, false);
        (new YLayoutRight(this))->AddControl(RightButton);
        // At least a small square where the style's icon gives them no size.
        for (YRepeaterButton* button : {LeftButton, RightButton})
        {
            const YSize minimal = button->GetMinimalClientSize();
            button->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
            button->SetLayoutRatio({0, 100});
            button->SetShowBackground(false);
        }
    }
    else
    {
        // Orientation 1 makes the bar horizontal. SetParameters later replaces this range with the
        // keyboard's pixel width.
        ScrollBar = new YScrollBar(this, "ScrollBar", 1, 0, 100, 0, 10, 1);
        // Sixteen pixels per wheel notch when the wheel reaches the scroll bar itself.
        ScrollBar->SetStep(16);
        ScrollBar->OnChange.AddHandler(this, &YPiano::OnScrollBarChange);
        (new YLayoutBottom(this))->AddControl(ScrollBar);
    }
}

YPiano::~YPiano() = default;

// Notes outside 0 .. 11 are clamped, so -1 reads note 0 and 12 reads note 11. No octave arithmetic
// is done here.
int YPiano::GetUpperEdge(int note)
{
    return PianoNotes[std::clamp(note, 0, 11)].Upper;
}

int YPiano::GetLowerEdge(int note)
{
    return PianoNotes[std::clamp(note, 0, 11)].Lower;
}

bool YPiano::IsBlackKey(int note)
{
    return PianoNotes[std::clamp(note, 0, 11)].Black;
}

// Without a style the template's pixels are used unscaled.
int YPiano::ScaleX(int size) const
{
    YStyle* style = GetStyle();
    return style ? style->ScaleX(size) : size;
}

int YPiano::ScaleY(int size) const
{
    YStyle* style = GetStyle();
    return style ? style->ScaleY(size) : size;
}

void YPiano::SetValue(const YLinkedValue<int>& key)
{
    YTreeLockGuard hold(this, true);
    // The address tells a rebinding to another variable apart from a plain value change. Either
    // one repaints and scrolls.
    const int* before = &Current.Get();
    const int old = Current.Get();
    // A binding to a caller's variable: from now on the piano reads and writes that variable.
    if (!key.IsOwn())
    {
        Current.MarkSet();
        Current.Bind(key);
    }
    else if (key.IsSet())
    {
        Current.MarkSet();
        if (Current.Get() != key.Get())
            Current.Set(key.Get());
    }
    else
    {
        // An unset own value sends the piano back to its own storage.
        Current.BindOwn();
    }
    if (&Current.Get() != before || Current.Get() != old)
    {
        Invalidate();
        EnsureKeyVisible(Current.Get());
    }
}

void YPiano::EnsureKeyVisible(int key)
{
    YTreeLockGuard hold(this, false);
    // Before layout the width is zero or less and nothing is scrolled. ComputeRects calls this
    // again once the rects exist.
    const int width = GetVisibleWidth();
    if (width <= 0)
        return;
    // The key's left edge at the average key width of 110/12 pixels: key 60 at scale 1 gives 550.
    // If that lies outside the visible span, the key is centred; with width 400 from position 0,
    // the new position is 350.
    const int x = static_cast<int>(double(ScaleX(110)) * key / 12.0);
    const int position = GetScrollPosition();
    if (x < position || x >= position + width)
        SetScrollPosition(x - width / 2);
}

void YPiano::SetScrollPosition(int x)
{
    YTreeLockGuard hold(this, true);
    const int total = GetTotalWidth();
    const int visible = GetVisibleWidth();
    // The scroll bar clamps the position itself; without it, the same clamp is done here.
    if (ScrollBar)
        ScrollBar->SetParameters(0, total, x, visible, false);
    else
        OwnScrollPosition = std::max(0, total - x < visible ? total - visible : x);
    Invalidate();
}

int YPiano::GetScrollPosition() const
{
    YTreeLockGuard hold(this, false);
    return ScrollBar ? ScrollBar->GetPosition() : OwnScrollPosition;
}

void YPiano::UpdateScrollBar()
{
    YTreeLockGuard hold(this, false);
    // Refreshes the bar's range to the current octave count and view width, keeping its position,
    // which the bar reclamps.
    if (ScrollBar)
        ScrollBar->SetParameters(0, GetTotalWidth(), ScrollBar->GetPosition(), GetVisibleWidth(), false);
}

int YPiano::KeyFromPoint(int x, int y)
{
    YTreeLockGuard hold(this, true);
    const int bottom = GetKeysBottom();
    // Points above the client area, or below the keys in the octave-number strip, hit no key.
    if (y < ClientRect.y1 || y > bottom)
        return -1;
    // Below two thirds of the keys' height only the lower parts exist (wide for white keys, narrow
    // for black), so lower edges apply there; above it, upper edges apply.
    const bool lower = y > 2 * bottom / 3;
    int x0 = ClientRect.x1 - GetScrollPosition();
    // The first note whose right edge lies past x is hit, scanning octaves from the scrolled left
    // edge. A point left of the first key returns key 0; a point right of the last octave returns
    // -1.
    for (int octave = 0; octave < OctaveCount; octave++, x0 += ScaleX(110))
        for (int note = 0; note < 12; note++)
            if (x0 + ScaleX(lower ? PianoNotes[note].Lower : PianoNotes[note].Upper) > x)
                return 12 * octave + note;
    return -1;
}

void YPiano::ClickKey(int x, int y)
{
    YTreeLockGuard hold(this, true);
    const int key = KeyFromPoint(x, y);
    if (key != -1)
    {
        // In marking mode the click toggles the key's byte. SelectionMarks must hold at least 12 *
        // OctaveCount bytes.
        if (SelectionMarks)
        {
            SelectionMarks[key] = SelectionMarks[key] ? 0 : 1;
            PostOnChange();
            Invalidate();
        }
        else
        {
            // Single-key mode marks the value as set even when the same key is clicked again, but
            // posts a change only for a different key.
            Current.MarkSet();
            if (Current.Get() != key)
            {
                Current.Set(key);
                PostOnChange();
                Invalidate();
            }
        }
    }
    // OnKeyPress goes out for every press, including presses that miss the keys.
    YOnNotifyParams params;
    params.sender = this;
    OnKeyPress.Post(&YEventProcessor::GetGlobal(), params);
}

void YPiano::ShowScrollControls(bool shown)
{
    ScrollControlsShown = shown;
    for (YControl* control :
         {static_cast<YControl*>(ScrollBar), static_cast<YControl*>(LeftButton), static_cast<YControl*>(RightButton)})
        if (control)
            control->SetVisible(shown);
}

void YPiano::GetContentSize(int& w, int& h)
{
    // With scroll controls the piano asks for only one pixel of width and relies on scrolling.
    // Without them it asks for every octave: 10 octaves at scale 1 need 1100 pixels. The 56-pixel
    // height is not scaled.
    w = ScrollControlsShown ? 1 : OctaveCount * ScaleX(110);
    h = 56;
}

void YPiano::ComputeRects()
{
    // The scroll range and the visible key depend on the new client width, so both are updated
    // after the base layout.
    YControl::ComputeRects();
    UpdateScrollBar();
    EnsureKeyVisible(Current.Get());
}

void YPiano::Paint(YDrawer& drawer)
{
    YDrawerClipScope clip(drawer);
    // All drawing stays inside the client rect; an empty clip means nothing is visible.
    clip.Set(ClientRect, true);
    if (clip.IsEmpty())
        return;
    // The shape colour's alpha is applied to every fill of the keyboard.
    const int a = drawer.GetStdColor(YStdColor::Shape).A;
    // Explicit colours win only when they have nonzero alpha. The defaults have none, so the
    // standard colours are used.
    const YColor current = CurrentColor.A ? CurrentColor : drawer.GetStdColor(CurrentColorIndex);
    const YColor marked = MarkedColor.A ? MarkedColor : drawer.GetStdColor(MarkedColorIndex);
    const YColor light{240, 240, 240, static_cast<uint8_t>(a)};
    const YColor dark{20, 20, 20, static_cast<uint8_t>(a)};
    const int top = ClientRect.y1;
    const int bottom = GetKeysBottom();
    // Upper parts fill top .. split and lower parts split + 1 .. bottom, the same two-thirds
    // boundary that KeyFromPoint uses.
    const int split = 2 * bottom / 3;
    const int octaveWidth = ScaleX(110);
    YFont* font = drawer.GetStdFont(static_cast<YStdFont>(GetFont()));
    int x0 = ClientRect.x1 - GetScrollPosition();
    for (int octave = 0; octave < OctaveCount; octave++, x0 += octaveWidth)
    {
        int upperStart = x0, lowerStart = x0;
        for (int note = 0; note < 12; note++)
        {
            const int key = 12 * octave + note;
            // Marking mode shows the marked bytes as selected and ignores Current.
            const bool selected = SelectionMarks ? SelectionMarks[key] != 0 : key == Current.Get();
            const bool highlighted = HighlightMarks && HighlightMarks[key] != 0;
            // White keys use one colour for both parts. A selected black key shows the current
            // colour only in its upper part, and its lower seam stays dark.
            YColor main, second;
            if (!PianoNotes[note].Black)
                main = second = selected ? current : highlighted ? marked : light;
            else if (selected)
                main = PianoDarker(current), second = dark;
            else if (highlighted)
                main = second = PianoDarker(marked);
            else
                main = second = dark;
            // Hovering lightens by 20; a black key's lower seam keeps its colour.
            if (key == HoveredKey)
            {
                main = PianoShade(main, 20, true);
                if (!PianoNotes[note].Black)
                    second = PianoShade(second, 20, true);
            }
            // Notes 4 and 11 are followed by a white key with no black key between. Ending them
            // one pixel early leaves a gap before the next key, which is the role the narrow lower
            // part of a black key plays elsewhere.
            const int narrower = note == 4 || note == 11 ? 1 : 0;
            const int upperEdge = x0 + ScaleX(PianoNotes[note].Upper) - narrower;
            const int lowerEdge = x0 + ScaleX(PianoNotes[note].Lower) - narrower;
            YColor from = PianoShade(main, 20, false);
            YColor to = main;
            // The key's alpha is scaled by the style alpha: 255 with 255 gives (256 * 255) / 256 =
            // 255, and 0 gives 0.
            from.A = to.A = static_cast<uint8_t>(((main.A + 1) * a) / 256);
            drawer.FillRectangleGradient({upperStart, top, upperEdge, split}, from, to, 2, YColorOp::Alphablend);
            // The lower part fades 40 darker toward the bottom, starting from the upper part's end
            // colour.
            YColor end = PianoShade(second, -40, false);
            end.A = static_cast<uint8_t>(((second.A + 1) * a) / 256);
            drawer.FillRectangleGradient({lowerStart, split + 1, lowerEdge, bottom}, to, end, 2, YColorOp::Alphablend);
            // The next key starts one pixel after this key's unnarrowed edge.
            upperStart = x0 + ScaleX(PianoNotes[note].Upper) + 1;
            lowerStart = x0 + ScaleX(PianoNotes[note].Lower) + 1;
        }
        // A dark strip ScaleY(14) high, two pixels shorter than the octave, runs along the bottom
        // of each octave. It carries the octave number FirstOctaveNumber + octave, so octave 0
        // reads -2 by default.
        const YRectT<int> strip{x0, ClientRect.y2 + 1 - ScaleY(14), x0 + octaveWidth - 2, ClientRect.y2};
        drawer.FillRectangle(strip, dark, YColorOp::Alphablend);
        if (font)
            drawer.AlignedTextOut(font, strip, YString::FromInteger(FirstOctaveNumber + octave), 9, light,
                                  YColorOp::Alphablend);
    }
}

void YPiano::GenerateHelp(YXmlItem& item)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Piano"));
    item.SetAttribute("control", YTranslateMessage("Piano provides easy way to mark a set of keys for some purpose."));
    for (const char* text : {"<control>Left mouse button</control> marks or unmarks particular key.",
                             "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if "
                             "it cannot fit."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

bool YPiano::OnMessage(YWindowMessage& message)
{
    // Messages arrive in window coordinates; the key geometry uses control coordinates.
    const int x = message.x - WindowOffset.x;
    const int y = message.y - WindowOffset.y;
    switch (message.type)
    {
        case YMsgLeftDown: ClickKey(x, y); return true;
        case YMsgMouseMove:
        {
            YTreeLockGuard hold(this, true);
            const int key = KeyFromPoint(x, y);
            // Repaints only when the hovered key changes, including moving off the keys to -1.
            if (key != HoveredKey)
            {
                HoveredKey = key;
                Invalidate();
            }
            return true;
        }
        case YMsgWheel:
        {
            YTreeLockGuard hold(this, true);
            const int delta = message.wheel;
            // One step per 120 units of wheel, and one step for any smaller nonzero delta; each
            // step scrolls 20 pixels. So 240 gives +40 and -30 gives -20. Integer division drops
            // remainders, so 200 counts as one step.
            const int steps = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
            SetScrollPosition(GetScrollPosition() + steps * 20);
            return true;
        }
        case YMsgMouseLeave:
        {
            YTreeLockGuard hold(this, true);
            if (HoveredKey != -1)
            {
                HoveredKey = -1;
                Invalidate();
            }
            // Hover is cleared before the base class handles the leave.
            YControl::OnMessage(message);
            return true;
        }
        default: return YControl::OnMessage(message);
    }
}

void YPiano::OnScrollButton(YOnClickParams* params)
{
    YTreeLockGuard hold(this, false);
    // Each click or repeat moves half an octave.
    const int step = params->sender == LeftButton ? -ScaleX(55) : ScaleX(55);
    SetScrollPosition(GetScrollPosition() + step);
}

void YPiano::OnScrollBarChange(YOnNotifyParams*)
{
    // The bar keeps the position, so a repaint is all that is needed.
    Invalidate();
}

// --- Frequency editor ---

YValueFrequencyTextEditorPiano::YValueFrequencyTextEditorPiano(YControl* parent, YEdit* edit, double minimum,
                                                               double maximum)
    : YContainer(parent, "NoteToFrequency"), Minimum(minimum), Maximum(maximum), Edit(edit)
{
    // The piano scrolls with a bar below it and fills the container's client area.
    Piano = new YPiano(this, "Piano", YPiano::ScrollBarBelow);
    SetClientControl(Piano);
    Piano->OnClick.AddHandler(this, &YValueFrequencyTextEditorPiano::OnPianoClick);
    // Runs before the tuning knob exists, so it uses the default tuning of 440.
    UpdatePianoFromText();
    // The knob edits Tuning in place through a linked value limited to 400 .. 480.
    TuningValue = std::make_unique<YValueFrequency>(YLinkedValue<double>(&Tuning), 400, 480);
    auto* knob = new YKnob(this, "Tuning", TuningValue.get(), false);
    YContent label("", 24);
    label.Edit().SetText(YTranslateMessage("Tuning"));
    knob->SetLabel(label);
    // Label above, value below: beside a body as high as the strip they would cover it.
    knob->SetTextsAboveAndBelow(true);
    (new YLayoutLeft(this))->AddControl(knob);
    // The strip joins the top of the parent. A window that is already prepared needs a new layout
    // to show it.
    if (parent)
    {
        (new YLayoutTop(parent))->AddControl(this);
        if (parent->GetWindow() && parent->GetWindow()->GetFlag(YFlagPrepared))
            parent->GetWindow()->Relayout();
    }
}

// Members such as TuningValue are destroyed only after this body, so deleting the children here
// removes the knob first.
YValueFrequencyTextEditorPiano::~YValueFrequencyTextEditorPiano()
{
    // The knob refers to the tuning value.
    DeleteChildren(0);
}

YString YValueFrequencyTextEditorPiano::FormatKeyFrequency(int key, double tuning)
{
    char text[64];
    // Equal temperament from A4: with tuning 440, key 69 gives 440.0000, key 81 gives 880.0000 and
    // key 57 gives 220.0000.
    std::snprintf(text, sizeof text, "%.04f", tuning * std::pow(2.0, (key - 69) / 12.0));
    return YString::InitCopy(text);
}

int YValueFrequencyTextEditorPiano::KeyOfFrequency(double frequency, double tuning)
{
    // Clamping first keeps the logarithm finite for zero or negative input.
    frequency = std::clamp(frequency, 20.0, 20000.0);
    // Example: 261.63 Hz against 440 gives n of about 60.00, so key 60. Half a semitone or more
    // above a key rounds up.
    const double n = std::log2(frequency / tuning) * 12 + 69;
    int key = static_cast<int>(std::floor(n));
    if (n - std::floor(n) >= 0.5)
        key++;
    return std::clamp(key, 0, 127);
}

double YValueFrequencyTextEditorPiano::ReadTextFrequency(const YString& text)
{
    const YLeadingNumber number = ReadLeadingNumber(text);
    // "12.0 kHz" reads 12, then finds k, giving 12000; "440 Hz" stays 440.
    if (number.Found && StartsWithNoCase(TrimmedFrom(text, number.End), "k"))
        return number.Value * 1000;
    return number.Value;
}

void YValueFrequencyTextEditorPiano::OnPianoClick(YOnClickParams*)
{
    // Without an edit, a click changes only the piano.
    if (Edit)
        Edit->SetText(FormatKeyFrequency(Piano->GetValue(), Tuning));
}

void YValueFrequencyTextEditorPiano::UpdatePianoFromText()
{
    if (!Edit)
        return;
    const int key = KeyOfFrequency(ReadTextFrequency(Edit->GetText()), Tuning);
    // An own linked value holding the key, so the piano stores it itself.
    Piano->SetValue(YLinkedValue<int>(key));
    Piano->EnsureKeyVisible(key);
    // The key is derived from the text each time, so the piano's own saved state is turned off.
    Piano->SetFlag(YFlagEnableSaveState, false);
}

void YValueFrequencyTextEditorPiano::LoadState(YXmlItem& element)
{
    YContainer::LoadState(element);
    // Loading may change the edit's text, so the key is recomputed after the base state.
    UpdatePianoFromText();
}
