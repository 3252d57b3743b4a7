/*
 * Provides a text edit control, single-line or multi-line, with caret, selection, clipboard
 * commands, a context menu and an optional on-screen keyboard. Its state is Text, Cursor and a
 * selection kept as an anchor (SelectionStart) and an end (SelectionEnd, -1 when nothing is
 * selected). In multi-line mode LayoutLines splits the text into Line spans; the scroll bars,
 * painting, hit testing and line keys all read those spans. An edit goes through a fixed sequence:
 * change Text, rebuild the lines, scroll the caret into view, invalidate, then post the change
 * event. The keyboard window holds a second YEdit, and CopySettings carries settings and text into
 * it when it opens and back when it closes.
 */
#include "gui/standard/YEdit.h"

#include "foundation/core/YCharFilter.h"
#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/drawing/YPen.h"
#include "graphics/fonts/YFont.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YClipboard.h"
#include "gui/standard/YKeyboardControl.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YXmlNumbers.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{

// ASCII digits and letters count as word characters, and so does every code from 0xc0 up. Spaces
// and punctuation end a word when a double click selects one.
bool IsWordCharacter(unsigned short c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xc0;
}

} // namespace

namespace
{

// The picture of the keyboard button: a keyboard of three rows of keys and a space bar.
YAlphaMask& KeyboardPicture()
{
    // The picture is drawn only once, on first use. An x size of 0 means it has not been drawn
    // yet.
    static YAlphaMask picture;
    if (picture.GetSize().x == 0)
    {
        picture.SetSize({16, 11});
        picture.Fill(0);
        // The top and bottom rows (0 and 10) and the left and right columns (0 and 15) form the
        // frame.
        for (int x = 0; x < 16; x++)
            picture.GetRow(0)[x] = picture.GetRow(10)[x] = 255;
        for (int y = 0; y < 11; y++)
            picture.GetRow(y)[0] = picture.GetRow(y)[15] = 255;
        // There are three rows of five keys, on rows 2, 4 and 6. Each key is two pixels wide, and
        // keys start every third column, from column 2.
        for (int row = 0; row < 3; row++)
            for (int key = 0; key < 5; key++)
                picture.GetRow(2 + row * 2)[2 + key * 3] = picture.GetRow(2 + row * 2)[3 + key * 3] = 255;
        // The space bar is row 8, columns 4 to 11.
        for (int x = 4; x < 12; x++)
            picture.GetRow(8)[x] = 255;
    }
    return picture;
}

} // namespace

YEdit::YEdit(YControl* parent, const YString& name, const YString& text, bool withKeyboardButton)
    : YControl(parent, name), Text(text), Filter(&YCharFilter::AllFilter)
{
    SetControlType(static_cast<int>(YControlType::Edit));
    SetFlag(YFlagHighlightOnHover);
    // The style's capitals never change what the user typed.
    SetFlag(YFlagNoUpperCase);
    // A multi-line edit sets this ratio to 100 instead.
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
    VerticalBar = new YScrollBar(this, "VScrollBar", 0, 0, 100, 0, 10, 1);
    (new YLayoutRight(this))->AddControl(VerticalBar);
    HorizontalBar = new YScrollBar(this, "HScrollBar", 1, 0, 100, 0, 10, 1);
    (new YLayoutBottom(this))->AddControl(HorizontalBar);
    // Both bars start hidden, and only UpdateScrollBars shows them, in multi-line mode. Both
    // report moves to OnScroll.
    for (YScrollBar* bar : {VerticalBar, HorizontalBar})
    {
        bar->SetVisible(false);
        bar->OnChange.AddHandler(this, &YEdit::OnScroll);
    }
    // The button has no background and is not a tab stop, so Tab skips it. SetReadOnly hides it,
    // because OpenKeyboard does nothing on a read-only edit.
    if (withKeyboardButton)
    {
        YContent picture;
        picture.Edit().SetAlphaMask(&KeyboardPicture());
        KeyboardButton = new YButton(this, "Key", picture);
        KeyboardButton->SetControlType(static_cast<int>(YControlType::NoBackground));
        KeyboardButton->SetFlag(YFlagTabStop, false);
        KeyboardButton->ClickEvent.AddHandler(this, &YEdit::OpenKeyboard);
        (new YLayoutRight(this))->AddControl(KeyboardButton);
    }
}

YEdit::~YEdit()
{
    // The caret timer stops first, and then the keyboard window and the context menu the edit owns
    // are destroyed.
    StopTimer();
    Keyboard.reset();
    ContextMenu.reset();
}

YMultiLineEdit::YMultiLineEdit(YControl* parent, const YString& name, const YString& text, bool withKeyboardButton)
    : YEdit(parent, name, text, withKeyboardButton)
{
    SetMultiLine(true);
    LayoutRatio.y = 100;
}

// --- Properties ---

YString YEdit::GetText() const
{
    YTreeLockGuard hold(this, false);
    return Text;
}

// Setting text from code posts no change event; OnMenuCommand posts one itself after a clear. The
// cursor is re-clamped to the new length and the lines are rebuilt before the selection is
// dropped.
void YEdit::SetText(const YString& text)
{
    YTreeLockGuard hold(this, true);
    // Exactly: a change of letter case or accents is a change.
    if (text == Text)
        return;
    Text = text;
    SetCursorPos(Cursor);
    LayoutLines();
    ClearSelection();
    InvalidateVisibleArea();
}

// The index is clamped to 0..length. For example, with 5 characters an index of 9 becomes 5. The
// selection is left as it is.
void YEdit::SetCursorPos(int index)
{
    YTreeLockGuard hold(this, true);
    index = std::clamp(index, 0, Text.GetLength());
    if (index == Cursor)
        return;
    Cursor = index;
    InvalidateVisibleArea();
}

// Both ends are stored as given. GetSelectionRange clamps them when they are read.
void YEdit::SetSelection(int start, int end)
{
    YTreeLockGuard hold(this, false);
    if (start == SelectionStart && end == SelectionEnd)
        return;
    SelectionStart = start;
    SelectionEnd = end;
    InvalidateVisibleArea();
}

// SelectionEnd -1 marks "no selection". The anchor moves to the cursor, so the next shift move
// selects from here.
void YEdit::ClearSelection()
{
    YTreeLockGuard hold(this, true);
    if (SelectionEnd >= 0)
        InvalidateVisibleArea();
    SelectionEnd = -1;
    SelectionStart = Cursor;
}

// Only the end follows the cursor; the anchor stays put.
void YEdit::ExtendSelection()
{
    YTreeLockGuard hold(this, true);
    if (SelectionEnd == Cursor)
        return;
    SelectionEnd = Cursor;
    InvalidateVisibleArea();
}

// The result is an inclusive range first..last, with both ends clamped to the last index. For
// example, anchor 5 and end 2 on 10 characters give 2..4. Equal ends give last = first - 1, an
// empty range, so callers test last >= first. Empty text gives first -1, which callers treat as no
// selection.
void YEdit::GetSelectionRange(int& first, int& last) const
{
    if (SelectionEnd < 0)
    {
        first = -1;
        last = -1;
        return;
    }
    int limit = Text.GetLength() - 1;
    first = std::min(std::min(SelectionStart, SelectionEnd), limit);
    last = std::min(std::max(SelectionStart, SelectionEnd) - 1, limit);
}

void YEdit::SetWrapLines(bool on)
{
    if (WrapLines == on)
        return;
    WrapLines = on;
    // Before the control is prepared, the flag is only stored; the layout comes later.
    if (GetFlag(YFlagPrepared))
    {
        LayoutLines();
        InvalidateVisibleArea();
    }
}

void YEdit::SetMultiLine(bool on)
{
    if (MultiLine == on)
        return;
    MultiLine = on;
    if (GetFlag(YFlagPrepared))
    {
        LayoutLines();
        InvalidateVisibleArea();
    }
    // This runs even outside multi-line mode, so leaving that mode hides the bars.
    UpdateScrollBars();
}

void YEdit::SetCenterText(bool on)
{
    if (CenterText == on)
        return;
    CenterText = on;
    InvalidateVisibleArea();
}

void YEdit::SetMaxLength(int length)
{
    if (length == MaxLength)
        return;
    MaxLength = length;
    // Longer text is cut to the new length, and a negative length leaves it empty. No change event
    // is posted.
    if (Text.GetLength() > length)
    {
        Text = Text.Left(std::max(0, length));
        Cursor = std::min(Cursor, Text.GetLength());
        LayoutLines();
        InvalidateVisibleArea();
    }
}

void YEdit::SetFilter(const YCharFilter::Interface* filter)
{
    // Text already typed is not re-filtered; only later input and pastes use the new filter.
    if (filter == Filter)
        return;
    Filter = filter;
    Relayout();
}

// --- Editing ---

void YEdit::DeleteSelection()
{
    YTreeLockGuard hold(this, true);
    int first = 0;
    int last = 0;
    GetSelectionRange(first, last);
    if (first < 0)
        return;
    if (last >= first)
        Text.Delete(first, last - first + 1);
    // Setting Cursor to -1 makes SetCursorPos see a change, so it always invalidates, even when
    // first equals the old cursor. ClearSelection then anchors at first.
    Cursor = -1;
    SetCursorPos(first);
    ClearSelection();
    LayoutLines();
}

// The typed character replaces any selection. This method checks neither MaxLength nor the filter;
// the character message checks both before calling it.
void YEdit::InsertChar(unsigned short character)
{
    YTreeLockGuard hold(this, true);
    DeleteSelection();
    Text.InsertCharacter(Cursor, character);
    Cursor++;
    SelectionStart = Cursor;
    LayoutLines();
    EnsureCursorVisible();
    InvalidateVisibleArea();
    PostOnChange();
}

void YEdit::Copy()
{
    YTreeLockGuard hold(this, false);
    int first = 0;
    int last = 0;
    GetSelectionRange(first, last);
    // The range is empty when last < first (equal anchor and end), so nothing is copied.
    if (first < 0 || last < first)
        return;
    try
    {
        YClipboard::SetText(Text.Mid(first, last - first + 1));
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YEdit::Paste()
{
    YTreeLockGuard hold(this, true);
    YString pasted;
    try
    {
        // The clipboard is read before anything changes, so a failure leaves the text and the
        // selection as they were.
        pasted = YClipboard::GetText();
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
        return;
    }
    // The selection is removed even when the remaining room turns out to be zero and nothing is
    // inserted.
    DeleteSelection();
    if (Text.GetLength() >= MaxLength)
        return;
    // A single line can hold no line breaks, so every character up to 32 becomes a space. For
    // example, "a\r\nb" becomes "a  b".
    if (!MultiLine)
    {
        YString spaced;
        for (int i = 0; i < pasted.GetLength(); i++)
            spaced.InsertCharacter(spaced.GetLength(), pasted[i] <= 32 ? ' ' : pasted[i]);
        pasted = spaced;
    }
    pasted.Filter(*Filter);
    // After filtering, the paste is cut to the room left. For example, MaxLength 10 and 7
    // characters keep at most 3.
    pasted = pasted.Left(MaxLength - Text.GetLength());
    Text.Insert(Cursor, pasted);
    Cursor = std::min(Cursor + pasted.GetLength(), Text.GetLength());
    SelectionStart = Cursor;
    LayoutLines();
    InvalidateVisibleArea();
    PostOnChange();
}

std::vector<bool> YEdit::GetMenuItemStates() const
{
    int first = 0;
    int last = 0;
    GetSelectionRange(first, last);
    bool selection = first >= 0;
    // The order is Copy, Paste, Cut, Clear, the same order as the menu items. Cut needs a writable
    // edit and a selection, but not ClipboardCommands.
    return {selection && ClipboardCommands, !ReadOnly && ClipboardCommands, !ReadOnly && selection,
            !ReadOnly && !Text.IsEmpty()};
}

void YEdit::OnMenuCommand(int id)
{
    switch (id)
    {
        // Copy changes nothing, and Paste posts its own change, so both return early. Cut and
        // Clear fall through to the shared invalidate and change event.
        case MenuCopy: Copy(); return;
        case MenuPaste: Paste(); return;
        case MenuCut:
            // Cut keeps what it removes: onto the clipboard first.
            Copy();
            DeleteSelection();
            ClearSelection();
            break;
        case MenuClear: SetText(YString()); break;
        default: return;
    }
    InvalidateVisibleArea();
    PostOnChange();
}

void YEdit::ShowContextMenu()
{
    auto menu = std::make_unique<YMenu>(nullptr, YString());
    static const char* const texts[] = {"Copy", "Paste", "Cut", "Clear"};
    static const YStdIcon icons[] = {YStdIcon::ClipboardCopy, YStdIcon::ClipboardPaste, YStdIcon::Delete,
                                     YStdIcon::Eraser};
    std::vector<bool> enabled = GetMenuItemStates();
    for (int i = 0; i < 4; i++)
    {
        // Each item's id is its index 0 to 3. OnMenuCommand receives that id as the menu's result.
        auto item = std::make_unique<YMenuItem>(YTranslateMessage(texts[i]), static_cast<int>(icons[i]), i);
        item->Enabled = enabled[i];
        menu->AddItem(std::move(item));
    }
    menu->OnClose.AddHandler(this, &YEdit::OnContextMenuClose);
    // The menu stays in ContextMenu until the next one replaces it or the edit is destroyed, so
    // its result can still be read when it closes.
    ContextMenu = std::move(menu);
    ContextMenu->Show(this);
}

void YEdit::OnContextMenuClose(YOnNotifyParams*)
{
    // A negative result means the menu closed without a choice.
    if (ContextMenu && ContextMenu->GetResult() >= 0)
        OnMenuCommand(static_cast<int>(ContextMenu->GetResult()));
}

// Backspace and Delete share these steps. They run even when nothing was removed, so a change is
// posted then too.
void YEdit::AfterDeletion()
{
    ClearSelection();
    LayoutLines();
    EnsureCursorVisible();
    InvalidateVisibleArea();
    PostOnChange();
}

// --- Layout ---

YFont* YEdit::GetTextFont()
{
    return GetStyle()->GetFont(this, static_cast<YStdFont>(GetFont()));
}

int YEdit::CharWidth(YFont* font, unsigned short character)
{
    // Control characters other than tab take no width, so a newline adds nothing to a line's
    // width. Without a font, each character counts as 7 pixels.
    if (character < 32 && character != 9)
        return 0;
    if (!font)
        return 7;
    // Each character is measured on its own, so a text's width is the sum of its single-character
    // widths.
    YString one;
    one.InsertCharacter(0, character);
    return font->GetTextWidth(one);
}

int YEdit::TextWidth(YFont* font, const YString& text, int start, int count)
{
    int width = 0;
    // The count stops at the end of the text, so a range past the end is shortened.
    for (int i = start; i < start + count && i < text.GetLength(); i++)
        width += CharWidth(font, text[i]);
    return width;
}

int YEdit::LineHeight(YFont* font)
{
    // The font height is rounded up and is at least 1. For example, 13.2 gives 14. Without a font,
    // a line is 14 pixels.
    return font ? std::max(1, static_cast<int>(std::ceil(font->GetHeight()))) : 14;
}

// This counts the characters from start that fit wholly within width, stopping at a newline or at
// end. For example, with widths of 7 and a width of 15 it returns 2, since a third character would
// need 21. A click on the right half of a character therefore places the cursor before that
// character.
int YEdit::CountFitting(YFont* font, const YString& text, int start, int end, int width)
{
    int used = 0;
    int i = start;
    while (i < end && text[i] != 10)
    {
        int w = CharWidth(font, text[i]);
        if (used + w > width)
            break;
        used += w;
        i++;
    }
    return i - start;
}

void YEdit::GetContentSize(int& w, int& h)
{
    w = 0;
    // The text adds no minimum width; the height is room for LinesToShow lines.
    h = LineHeight(GetTextFont()) * LinesToShow;
}

void YEdit::ComputeRects()
{
    YControl::ComputeRects();
    // Wrapping depends on the width, so the lines are rebuilt after every size change.
    LayoutLines();
}

void YEdit::LayoutLines()
{
    // In single-line mode Lines is never built; only the scroll bars are updated, which hides
    // them.
    if (MultiLine)
    {
        Lines.clear();
        YRect r = GetTextRect(GetClientRectangle());
        int w = r.x2 - r.x1 + 1;
        // With no width, Lines stays empty and the scroll bars are left untouched, so line code
        // checks Lines.empty().
        if (w <= 0)
            return;
        YFont* font = GetTextFont();
        int n = Text.GetLength();
        if (n > 0 && !WrapLines)
        {
            WidestLine = 0;
            int start = 0;
            // Without wrapping there is one Line per newline, and its length excludes the newline.
            // For example, "ab\ncd" gives {0,2} and {3,2}. The last piece is added only when it is
            // not empty.
            for (int i = 0; i <= n; i++)
                if (i == n || Text[i] == 10)
                {
                    if (i < n || start < n)
                        Lines.push_back({start, i - start});
                    WidestLine = std::max(WidestLine, TextWidth(font, Text, start, i - start));
                    start = i + 1;
                }
            // Text ending in a newline gets an empty last line at n, so the caret has a line to
            // stand on after that newline.
            if (Text[n - 1] == 10)
                Lines.push_back({n, 0});
        }
        else if (n > 0)
        {
            // With wrapping, each pass takes characters from d until the next one would pass limit
            // or a newline is consumed. lastBreak records the index just after the last character
            // up to 32.
            int limit = w - 1;
            int d = 0;
            while (d < n)
            {
                int used = 0;
                int i = d;
                int lastBreak = -1;
                bool ended = false;
                while (i < n)
                {
                    unsigned short c = Text[i];
                    if (c == 10)
                    {
                        i++;
                        ended = true;
                        break;
                    }
                    int cw = CharWidth(font, c);
                    if (used + cw > limit)
                        break;
                    used += cw;
                    i++;
                    if (c <= 32)
                        lastBreak = i;
                }
                int e = i - d;
                // A line that overflowed is cut just after its last space, when there is one. For
                // example, "one two three" with room for 10 characters breaks after "one two ".
                if (!ended && i < n && lastBreak > d)
                    e = lastBreak - d;
                // A character wider than the line still takes a line of its own, so d always
                // advances.
                if (e == 0)
                    e = 1;
                // When the last piece ends in a newline, its line is stored without the newline
                // and an empty line follows, as in the unwrapped case.
                if (d + e == n && Text[n - 1] == 10)
                {
                    Lines.push_back({d, e - 1});
                    Lines.push_back({n, 0});
                    break;
                }
                // The stored length is one less than the characters taken, unless the line reaches
                // the end of the text. For a line ended by a newline or cut after a space, that
                // leaves the newline or space out.
                Lines.push_back({d, d + e < n ? e - 1 : e});
                d += e;
            }
        }
        // Empty text still gets one empty line, {0,0}.
        if (Lines.empty())
            Lines.push_back({0, 0});
        TopLine = std::clamp(TopLine, 0, static_cast<int>(Lines.size()) - 1);
        // Only whole lines count as visible. For example, a height of 100 with 14-pixel lines
        // gives 7.
        VisibleLines = (r.y2 - r.y1 + 1) / LineHeight(font);
    }
    UpdateScrollBars();
}

void YEdit::UpdateScrollBars()
{
    if (!MultiLine)
    {
        VerticalBar->SetVisible(false);
        HorizontalBar->SetVisible(false);
        return;
    }
    YRect r = GetTextRect(GetClientRectangle());
    HorizontalBar->SetVisible(!WrapLines);
    if (!WrapLines)
    {
        HorizontalBar->SetParameters(0, WidestLine, HorizontalScroll, r.x2 - r.x1, false);
        // The position is read back after setting it, so the bar's clamping decides
        // HorizontalScroll and, below, TopLine.
        HorizontalScroll = HorizontalBar->GetPosition();
    }
    VerticalBar->SetVisible(true);
    VerticalBar->SetParameters(0, static_cast<int>(Lines.size()) - 1, TopLine, VisibleLines, false);
    TopLine = VerticalBar->GetPosition();
}

int YEdit::GetCursorLine() const
{
    YTreeLockGuard hold(this, false);
    for (size_t i = 0; i < Lines.size(); i++)
        if (Lines[i].Start <= Cursor && Cursor <= Lines[i].Start + Lines[i].Length)
            return static_cast<int>(i);
    return std::max(0, static_cast<int>(Lines.size()) - 1);
}

void YEdit::EnsureCursorVisible()
{
    if (!MultiLine)
        return;
    YTreeLockGuard hold(this, true);
    int line = GetCursorLine();
    if (line < TopLine || line >= TopLine + VisibleLines)
    {
        TopLine = line < TopLine ? line : line - VisibleLines + 1;
        UpdateScrollBars();
        InvalidateVisibleArea();
    }
    if (!WrapLines && !Lines.empty())
    {
        YRect r = GetTextRect(GetClientRectangle());
        int x = TextWidth(GetTextFont(), Text, Lines[line].Start, Cursor - Lines[line].Start);
        // Without wrapping, the view also shifts sideways to the caret's pixel x. For example, a
        // width of 100, scroll 0 and x 130 give a scroll of 31.
        if (x < HorizontalScroll)
            SetHorizontalScroll(x);
        else if (x >= HorizontalScroll + r.x2 - r.x1 + 1)
            SetHorizontalScroll(x - (r.x2 - r.x1));
    }
}

void YEdit::SetHorizontalScroll(int scroll)
{
    // Only a negative scroll is corrected here. The upper limit comes from the bar's clamping in
    // multi-line mode.
    scroll = std::max(0, scroll);
    if (scroll == HorizontalScroll)
        return;
    HorizontalScroll = scroll;
    UpdateScrollBars();
}

void YEdit::OnScroll(YOnNotifyParams*)
{
    // This is the handler of both bars. It adopts whichever position the user moved.
    TopLine = VerticalBar->GetPosition();
    HorizontalScroll = HorizontalBar->GetPosition();
    InvalidateVisibleArea();
}

YString YEdit::GetDisplayedText() const
{
    // Only a single-line edit masks its text. Each character is replaced by ShownCharacter, so
    // indices still match Text.
    if (MultiLine || ShownCharacter == 0)
        return Text;
    YString shown;
    for (int i = 0; i < Text.GetLength(); i++)
        shown.InsertCharacter(i, ShownCharacter);
    return shown;
}

int YEdit::CharIndexAt(int x, int y)
{
    YTreeLockGuard hold(this, false);
    // On centred text a click keeps the current cursor.
    if (CenterText)
        return Cursor;
    YString text = GetDisplayedText();
    YFont* font = GetTextFont();
    YRect r = GetTextRect(GetClientRectangle());
    int bx = x - r.x1;
    if (MultiLine)
    {
        if (Lines.empty())
            return 0;
        int lh = LineHeight(font);
        // y is measured from the text rectangle, plus the lines scrolled away. For example, line
        // height 14, TopLine 2, r.y1 3 and y 31 give (31 + 28 - 3) / 14 = 4.
        int line = std::clamp((y + lh * TopLine - r.y1) / lh, 0, static_cast<int>(Lines.size()) - 1);
        const Line& l = Lines[line];
        return std::max(0, l.Start + CountFitting(font, text, l.Start, l.Start + l.Length, bx + HorizontalScroll));
    }
    if (bx >= 0)
        return HorizontalScroll + CountFitting(font, text, HorizontalScroll, text.GetLength(), bx);
    // Left of the text area, the walk steps back over the scrolled-off characters until their
    // widths cover the distance. For example, scroll 5, bx -10 and widths of 7 return 3. The loop
    // stops before index 0.
    int n = HorizontalScroll - 1;
    while (n > 0)
    {
        bx += CharWidth(font, text[n]);
        n--;
        if (bx >= 0)
        {
            n++;
            break;
        }
    }
    return std::max(n, 0);
}

// --- Caret ---

void YEdit::StartCaret()
{
    CaretVisible = true;
    InvalidateVisibleArea();
    // The caret shows at once, and then the 200 ms timer makes it blink.
    StartTimer(200);
}

void YEdit::StopCaret()
{
    CaretVisible = false;
    InvalidateVisibleArea();
    StopTimer();
}

void YEdit::OnTimer()
{
    YTreeLockGuard hold(this, true);
    // Each tick of the timer flips the caret.
    CaretVisible = !CaretVisible;
    InvalidateVisibleArea();
}

// --- Messages ---

void YEdit::ApplyShift(uint8_t modifiers)
{
    // This runs after the cursor has moved. With Shift the selection runs from the anchor to the
    // new cursor; otherwise it collapses onto the cursor.
    if (modifiers & YModShift)
        ExtendSelection();
    else
        ClearSelection();
}

bool YEdit::HandleKeyDown(YWindowMessage& message)
{
    bool command = message.modifiers & YModCommand;
    bool shift = message.modifiers & YModShift;
    // The line is taken once, from the cursor at the moment of the key press.
    int line = MultiLine ? GetCursorLine() : 0;
    // This keeps the caret's pixel x when changing lines: it measures x on the current line and
    // places the cursor at the number of characters that fit in x on the target line.
    auto moveToLine = [&](int target)
    {
        YFont* font = GetTextFont();
        int x = TextWidth(font, Text, Lines[line].Start, Cursor - Lines[line].Start);
        const Line& l = Lines[target];
        SetCursorPos(l.Start + CountFitting(font, Text, l.Start, l.Start + l.Length, x));
        ApplyShift(message.modifiers);
        EnsureCursorVisible();
    };
    switch (message.key)
    {
        case YKeyHome:
            SetCursorPos(MultiLine && !Lines.empty() ? Lines[line].Start : 0);
            ApplyShift(message.modifiers);
            EnsureCursorVisible();
            return true;
        case YKeyEnd:
            SetCursorPos(MultiLine && !Lines.empty() ? Lines[line].Start + Lines[line].Length : Text.GetLength());
            ApplyShift(message.modifiers);
            EnsureCursorVisible();
            return true;
        case YKeyLeft:
        case YKeyRight:
        {
            bool left = message.key == YKeyLeft;
            int target = Cursor + (left ? -1 : 1);
            // Command moves by words, past every character from 33 up. For example, from the end
            // of "ab cd", Left stops at 3, before "cd".
            if (command)
            {
                if (left)
                    while (target > 0 && Text[target - 1] >= 33)
                        target--;
                else
                    while (target < Text.GetLength() && Text[target] >= 33)
                        target++;
            }
            int first = 0;
            int last = 0;
            GetSelectionRange(first, last);
            // Without Shift, an existing selection collapses to its left or right edge instead of
            // moving the cursor one step. SetCursorPos clamps that edge.
            if (!shift && first >= 0)
                target = left ? std::min(SelectionStart, SelectionEnd) : std::max(SelectionStart, SelectionEnd);
            SetCursorPos(target);
            ApplyShift(message.modifiers);
            EnsureCursorVisible();
            return true;
        }
        case YKeyUp:
        case YKeyDown:
        case YKeyPageUp:
        case YKeyPageDown:
        {
            // A single-line edit does not take these keys, so they go on to the base control.
            if (!MultiLine || Lines.empty())
                return false;
            int count = static_cast<int>(Lines.size());
            int target = line;
            if (message.key == YKeyUp)
                target = line - 1;
            else if (message.key == YKeyDown)
                target = line + 1;
            else if (message.key == YKeyPageUp)
                target = line > 0 ? std::max(0, line - VisibleLines) : -1;
            else
                target = line < count - 1 ? std::min(count - 1, line + VisibleLines) : count;
            if (target >= 0 && target < count)
                moveToLine(target);
            return true;
        }
        case YKeyBackspace:
        case YKeyDelete:
        {
            if (ReadOnly)
                return false;
            int first = 0;
            int last = 0;
            GetSelectionRange(first, last);
            if (first >= 0)
            {
                DeleteSelection();
            }
            else if (message.key == YKeyBackspace && Cursor > 0)
            {
                Cursor--;
                Text.Delete(Cursor, 1);
            }
            else if (message.key == YKeyDelete && Cursor < Text.GetLength())
            {
                Text.Delete(Cursor, 1);
            }
            AfterDeletion();
            return true;
        }
        case YKeyTab:
            // Plain Tab is left for focus movement; only Command+Tab inserts a tab.
            if (ReadOnly || !command)
                return false;
            InsertChar(9);
            return true;
        case YKeyReturn:
            if (ReadOnly)
                return false;
            if (MultiLine)
            {
                InsertChar(10);
                return true;
            }
            // A single-line Return is taken only when an EnterEvent handler exists. The event is
            // posted to the global processor, not called here.
            if (EnterEvent.GetHandlerCount() == 0)
                return false;
            {
                YOnNotifyParams params;
                params.sender = this;
                EnterEvent.Post(&YEventProcessor::GetGlobal(), params);
            }
            return true;
        // Space is claimed while the edit is writable; the character message inserts the space
        // itself.
        case YKeySpace: return !ReadOnly;
        case 'A':
            if (!command)
                return false;
            // Select All anchors at 0 and puts the cursor and the end at the length.
            SelectionStart = 0;
            Cursor = Text.GetLength();
            SelectionEnd = Cursor;
            InvalidateVisibleArea();
            return true;
        case 'C':
            if (!command || !ClipboardCommands)
                return false;
            Copy();
            return true;
        case 'V':
            if (ReadOnly || !command || !ClipboardCommands)
                return false;
            Paste();
            return true;
        default: return false;
    }
}

bool YEdit::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    // Pointer coordinates are made relative to the control's rectangle in its window, as
    // CharIndexAt expects.
    int x = message.x - rect.x1;
    int y = message.y - rect.y1;
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            YTreeLockGuard hold(this, true);
            SetCursorPos(CharIndexAt(x, y));
            // ApplyShift makes a shift-click extend the selection from the anchor.
            ApplyShift(message.modifiers);
            EnsureCursorVisible();
            return true;
        }
        case YMsgLeftDoubleClick:
        {
            YTreeLockGuard hold(this, true);
            Cursor = std::clamp(CharIndexAt(x, y), 0, Text.GetLength());
            int start = Cursor;
            int end = Cursor;
            // The double click selects the run of word characters around the click; for example, a
            // click at 5 in "foo bar" selects 4..7. The cursor stays where the click landed, not
            // at an end of the word.
            while (start > 0 && IsWordCharacter(Text[start - 1]))
                start--;
            while (end < Text.GetLength() && IsWordCharacter(Text[end]))
                end++;
            SelectionStart = start;
            SelectionEnd = end;
            EnsureCursorVisible();
            InvalidateVisibleArea();
            return true;
        }
        case YMsgMouseMove:
            // While the left button is held, moves drag the selection end, and the anchor stays
            // where the press left it.
            if (GetFlag(YFlagLeftHeld))
            {
                YTreeLockGuard hold(this, true);
                SetCursorPos(CharIndexAt(x, y));
                ExtendSelection();
                EnsureCursorVisible();
                return true;
            }
            break;
        case YMsgRightUp: ShowContextMenu(); return true;
        case YMsgWheel:
            // In multi-line mode, the vertical bar scrolls by the wheel.
            if (MultiLine)
                return VerticalBar->ProcessMessage(message) != 0;
            break;
        case YMsgCharacter:
        {
            YTreeLockGuard hold(this, false);
            unsigned short c = static_cast<unsigned short>(message.character);
            // Control characters come back as their key presses (Return, Tab, Backspace).
            if (c < 32)
                return false;
            // The filter gets the character's address and decides whether to accept it. Nothing is
            // inserted once MaxLength is reached.
            if (!ReadOnly && Text.GetLength() < MaxLength && c >= 32 && Filter->Accept(&c))
                InsertChar(c);
            return true;
        }
        case YMsgFocusGained: StartCaret(); break;
        case YMsgFocusLost: StopCaret(); break;
        case YMsgKeyDown:
        {
            YTreeLockGuard hold(this, false);
            if (HandleKeyDown(message))
                return true;
            break;
        }
        case YMsgKeyUp:
        {
            if (ReadOnly)
                break;
            int k = message.key;
            // Releases of the keys that key-down handles are reported as taken, so the base
            // control does not get them. A read-only edit passes all releases on.
            bool taken = k == YKeyHome || k == YKeyEnd || k == YKeyBackspace || k == YKeyLeft || k == YKeyRight ||
                         k == YKeySpace || k == YKeyDelete || (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') ||
                         (MultiLine && (k == YKeyUp || k == YKeyDown)) ||
                         (k == YKeyReturn && (MultiLine || EnterEvent.GetHandlerCount() > 0));
            if (taken)
                return true;
            break;
        }
        default: break;
    }
    return YControl::OnMessage(message);
}

// --- Painting ---

void YEdit::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    YString text = GetDisplayedText();
    // Empty displayed text drops any selection.
    if (text.IsEmpty())
        SelectionEnd = -1;
    YFont* font = drawer.GetStdFont(static_cast<YStdFont>(GetFont()));
    int first = 0;
    int last = 0;
    GetSelectionRange(first, last);
    YRect r = GetTextRect(GetClientRectangle());
    YDrawerClipScope clip(drawer);
    clip.Set(r, true);
    if (clip.IsEmpty())
        return;
    uint8_t center = CenterText ? 1 : 0;
    YColor color = GetColor(YStdColor::Text);
    // An empty, unfocused edit shows only the hint in italics, with no caret.
    if (text.IsEmpty() && !IsFocused())
    {
        if (!HintText.IsEmpty())
            if (YFont* italic = drawer.GetStdFont(YStdFont::Italic))
                drawer.AlignedTextOut(italic, r, HintText, 0x18 | center, color, YColorOp::Alphablend);
        return;
    }
    if (!font)
        return;
    YColor white(255, 255, 255, 255);
    if (MultiLine)
    {
        int lh = LineHeight(font);
        // Without wrapping, the lines shift left by the horizontal scroll; wrapped lines always
        // fit.
        int left = r.x1 - (WrapLines ? 0 : HorizontalScroll);
        int y = r.y1;
        for (int i = TopLine; i < static_cast<int>(Lines.size()) && y <= r.y2; i++, y += lh)
        {
            const Line& l = Lines[i];
            drawer.AlignedTextOut(font, {left, y, r.x2, r.y2}, text.Mid(l.Start, l.Length), 0x10 | center, color,
                                  YColorOp::Alphablend);
            if (first >= 0)
            {
                // The selection is cut to this line's span, relative to its start, and shown as an
                // inverted rectangle. Lines outside the selection get t < s and are skipped.
                int s = std::max(first - l.Start, 0);
                int t = std::min(last - l.Start, l.Length - 1);
                if (t >= s)
                {
                    int x1 = TextWidth(font, text, l.Start, s);
                    int sw = TextWidth(font, text, l.Start + s, t - s + 1);
                    drawer.FillRectangle({left + x1, y, left + x1 + sw - 1, y + lh - 1}, white, YColorOp::Invert);
                }
            }
            int h = Cursor - l.Start;
            // The caret is drawn on the first line whose span holds the cursor, or on the last
            // line, and only while the cursor lies before the next line's start, so it is drawn
            // once.
            if (h >= 0 && (i == static_cast<int>(Lines.size()) - 1 || h <= l.Length) && CaretVisible && !ReadOnly &&
                (i + 1 >= static_cast<int>(Lines.size()) || Cursor < Lines[i + 1].Start))
            {
                int x = left + TextWidth(font, text, l.Start, h);
                drawer.Line(YPoint(x, y), YPoint(x, y + lh - 1), YPen{white, YColorOp::Invert, 1});
            }
        }
        return;
    }
    // A single-line edit scrolls while painting. It scrolls back to a cursor before the view, or
    // advances one character at a time until the text up to the cursor fits. For example, width
    // 99, 7-pixel characters and cursor 20 give a scroll of 6, since 14 × 7 = 98.
    if (Cursor < HorizontalScroll)
        SetHorizontalScroll(Cursor);
    else
        while (TextWidth(font, text, HorizontalScroll, Cursor - HorizontalScroll) > r.x2 - r.x1 &&
               HorizontalScroll < text.GetLength())
            HorizontalScroll++;
    YString shown = text.Mid(HorizontalScroll);
    drawer.AlignedTextOut(font, r, shown, 0x18 | center, color, YColorOp::Alphablend);
    if (first >= 0)
    {
        int s = std::max(first - HorizontalScroll, 0);
        int t = std::max(last - HorizontalScroll, 0);
        int x1 = TextWidth(font, shown, 0, s);
        int sw = TextWidth(font, shown, s, t - s + 1);
        drawer.FillRectangle({r.x1 + x1, r.y1, r.x1 + x1 + sw - 1, r.y2}, white, YColorOp::Invert);
    }
    if (CaretVisible && !ReadOnly)
    {
        int x = r.x1 + TextWidth(font, shown, 0, Cursor - HorizontalScroll);
        drawer.Line(YPoint(x, r.y1), YPoint(x, r.y2), YPen{white, YColorOp::Invert, 1});
    }
}

// --- XML, state and help ---

void YEdit::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    int value = 0;
    // Each attribute applies only when present. The cursor is read after the text, so it is
    // clamped to the new length.
    if (ReadXmlInt(element, "wraplines", value))
        SetWrapLines(value != 0);
    if (ReadXmlInt(element, "readonly", value))
        SetReadOnly(value != 0);
    if (ReadXmlInt(element, "multiline", value))
        SetMultiLine(value != 0);
    if (ReadXmlInt(element, "centertext", value))
        SetCenterText(value != 0);
    if (ReadXmlInt(element, "maxlength", value))
        SetMaxLength(value);
    if (element.FindAttribute("text"))
        SetText(element.GetAttributeWithDefault("text", ""));
    if (ReadXmlInt(element, "cursorpos", value))
        SetCursorPos(value);
    if (element.FindAttribute("showchar"))
    {
        YString shown = element.GetAttributeWithDefault("showchar", "");
        // Only the first character of showchar is used.
        if (!shown.IsEmpty())
            ShownCharacter = shown[0];
    }
    if (element.FindAttribute("selectionstart") || element.FindAttribute("selectionend"))
    {
        // When only one end is given, the other keeps its value from the current range, or -1 when
        // nothing is selected.
        int first = 0;
        int last = 0;
        GetSelectionRange(first, last);
        ReadXmlInt(element, "selectionstart", first);
        ReadXmlInt(element, "selectionend", last);
        SetSelection(first, last);
    }
    if (element.FindAttribute("filter"))
    {
        YString filter = element.GetAttributeWithDefault("filter", "");
        // "int" and "float" are matched without regard to case; any other name allows all
        // characters.
        if (filter.EqualsNoCase("int"))
            SetFilter(&YCharFilter::IntegerFilter);
        else if (filter.EqualsNoCase("float"))
            SetFilter(&YCharFilter::FloatFilter);
        else
            SetFilter(&YCharFilter::AllFilter);
    }
}

bool YEdit::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YControl::StoreState(element);
    // The stored state is the text alone.
    element.SetAttribute("text", Text);
    return true;
}

void YEdit::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YControl::LoadState(element);
    // Missing state keeps the current text. The cursor is clamped to the loaded length.
    Text = element.GetAttributeWithDefault("text", Text);
    Cursor = std::min(Cursor, Text.GetLength());
}

void YEdit::GenerateHelp(YXmlItem& item)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Edit"));
    item.SetAttribute("control", YTranslateMessage("Edit control provides standard way to specify any kind of text "
                                                   "string. It can have limited length or limited set of allowed "
                                                   "characters. "));
    for (const char* text :
         {"<control>Shift+arrows/home/end</control> modifies selection.",
          "<control>Ctrl+C</control> copies selected text to clipboard.",
          "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it into current "
          "cursor position.",
          "<control>Ctrl+A</control> selects the whole text.",
          "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided because tab key "
          "alone moves keyboard focus to the next control."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

void YEdit::SetReadOnly(bool on)
{
    ReadOnly = on;
    // The keyboard button is useless on a read-only edit, since OpenKeyboard returns at once
    // there.
    if (KeyboardButton)
        KeyboardButton->SetVisible(!on);
}

void YEdit::CopySettings(const YEdit& from, YEdit& to)
{
    to.SetFont(from.GetFont());
    to.MaxLength = from.MaxLength;
    to.Filter = from.Filter;
    to.ShownCharacter = from.ShownCharacter;
    to.HintText = from.HintText;
    to.LinesToShow = from.LinesToShow;
    to.SetMultiLine(from.MultiLine);
    to.SetWrapLines(from.WrapLines);
    to.SetCenterText(from.CenterText);
    to.ClipboardCommands = from.ClipboardCommands;
    to.SetMinimalClientSize(from.GetMinimalClientSize());
    // The text is set before the cursor and the selection, because SetText clears the selection;
    // the copied selection would otherwise be lost.
    to.SetText(from.Text);
    to.Cursor = std::min(from.Cursor, to.Text.GetLength());
    to.SelectionStart = from.SelectionStart;
    to.SelectionEnd = from.SelectionEnd;
}

void YEdit::OpenKeyboard(YOnClickParams*)
{
    if (ReadOnly)
        return;
    // Any earlier keyboard goes first, together with the edit inside it, which is its child, so
    // PopupEdit is cleared beforehand.
    PopupEdit = nullptr;
    Keyboard.reset();
    Keyboard = std::make_unique<YKeyboardControl>(nullptr, "Keyboard", Filter, MultiLine);
    YKeyboardControl* keyboard = Keyboard.get();
    keyboard->SetControlType(static_cast<int>(YControlType::Window));
    PopupEdit = new YEdit(keyboard, "Edit", Text);
    // The popup edit copies this edit's settings and text, then uses the large font.
    CopySettings(*this, *PopupEdit);
    PopupEdit->SetFont(static_cast<int>(YStdFont::Large1));
    keyboard->GetTopLayout()->AddControl(PopupEdit);
    keyboard->SetEdit(PopupEdit);
    auto* close = new YButton(keyboard, "Close", 2);
    close->SetFlag(YFlagTabStop, false);
    keyboard->GetBottomLayout()->AddControl(close);
    keyboard->CreateWindow(this, YTranslateMessage("Keyboard"), 0, {0, 0}, {1, 1}, false);
    // The window does not save its state, has no caption, is a popup and takes its minimal size.
    keyboard->SetFlag(YFlagAutoSaveState, false);
    keyboard->SetCaptionType(static_cast<int>(YCaptionType::None));
    keyboard->SetFlag(YFlagPopup);
    keyboard->ComputeMinimalSizes();
    keyboard->Resize(keyboard->GetMinimalSize());
    // Centred over the edit, its top on the edit's top, then kept on the screen.
    YSize size = keyboard->GetEffectiveSize();
    YSize origin = GetWindow()->GetPosition();
    YRect rect = GetRectInWindow();
    YSize at{origin.x + rect.x1 + (rect.x2 - rect.x1 + 1) / 2 - size.x / 2, origin.y + rect.y1};
    YRect work = GetWorkArea();
    // The right edge is kept on the work area first and the left edge second, so the left edge
    // wins when the window is wider than the work area. For example, work x2 1919, width 300 and x
    // 1800 give 1620.
    if (at.x + size.x - 1 > work.x2)
        at.x = work.x2 - size.x + 1;
    at.x = std::max(at.x, work.x1);
    if (at.y + size.y - 1 > work.y2)
        at.y = work.y2 - size.y + 1;
    at.y = std::max(at.y, work.y1);
    keyboard->MoveWindow(at.x, at.y);
    keyboard->OnClose.AddHandler(this, &YEdit::OnKeyboardClose);
    PopupEdit->SetFocus();
    keyboard->Show(this);
}

void YEdit::OnKeyboardClose(YOnNotifyParams*)
{
    // With no popup edit there is nothing to take back.
    if (!PopupEdit)
        return;
    // The edit keeps its own font rather than the keyboard's large one.
    int font = GetFont();
    // The text, cursor, selection and settings come back from the popup, and a change is posted.
    CopySettings(*PopupEdit, *this);
    SetFont(font);
    InvalidateVisibleArea();
    PostOnChange();
}
