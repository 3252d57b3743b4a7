/*
 * Exercises the text edit control through the offscreen window system: most tests build an
 * EditPanel holding one focused single- or multi-line edit, inject keys or mouse messages, and
 * compare the resulting text, cursor and selection. Type sends a string as character keys, while
 * Line builds a YString byte by byte so tabs and line breaks survive as characters. Clipboard text
 * set by one step is what the paste that follows reads, so the order of the clipboard call and the
 * paste keystroke matters.
 */
#include "YStandardTestSupport.h"

#include "foundation/core/YCharFilter.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YClipboard.h"
#include "gui/standard/YEdit.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// Edit is declared before Panel so its nullptr initializer runs first; the panel's build callback
// runs while Panel is constructed and stores the new edit, which the constructor body then relies
// on. Declared after Panel, the initializer would wipe the stored pointer.
struct EditPanel
{
    YEdit* Edit = nullptr;
    YTestPanel Panel;

    EditPanel(bool multiLine, const char* text)
        : Panel(
              [&](YControl* w, YLayout* l)
              {
                  Edit = multiLine ? new YMultiLineEdit(w, "edit", text) : new YEdit(w, "edit", text);
                  // The multi-line edit gets 80 pixels of height so several lines are visible.
                  Edit->SetMinimalClientSize({160, multiLine ? 80 : 20});
                  l->AddControl(Edit);
              })
    {
        // Focus is needed so that keys injected into the window reach the edit.
        Edit->SetFocus();
    }
    YControl* Window() const { return Panel.Window.get(); }
};

// Passes 0 as the key code and each byte as the character, stopping at the terminator.
void Type(YWindowSystemOffscreen* system, YControl* window, const char* text)
{
    for (const char* c = text; *c; c++)
        system->InjectKey(window, 0, *c);
}

YString Line(const char* text)
{
    YString result;
    // The cast keeps bytes above 127 from becoming negative codes when widened.
    for (const char* c = text; *c; c++)
        result.InsertCharacter(result.GetLength(), static_cast<unsigned char>(*c));
    return result;
}

} // namespace

TEST_F(YGuiTest, AnEditTakesATextThatDiffersOnlyInCaseOrAccents)
{
    YWindow window(nullptr, "w", "W");
    auto* edit = new YEdit(&window, "e", "gain");
    // The cursor is set before the text is replaced twice, to show whether replacement resets it.
    edit->SetCursorPos(2);
    edit->SetText("GAIN");
    EXPECT_EQ(edit->GetText(), YString("GAIN"));
    YString accented = "gain";
    accented.Delete(1, 1);
    // Swaps the second letter for character 0xE1, so the text differs from "gain" only at index 1.
    accented.InsertCharacter(1, 0xE1);
    edit->SetText(accented);
    EXPECT_EQ(edit->GetText(), accented);
    EXPECT_EQ(edit->GetCursorPos(), 2);
}

TEST_F(YGuiTest, TheMaximumLengthLimitsTypingAndPasting)
{
    EditPanel panel(false, "abcde");
    panel.Edit->SetMaxLength(5);
    panel.Edit->SetCursorPos(5);
    // The edit already holds five characters, so the typed "x" is refused.
    Type(System, panel.Window(), "x");
    EXPECT_EQ(panel.Edit->GetText(), YString("abcde"));
    System->InjectKey(panel.Window(), YKeyBackspace);
    YClipboard::SetText("123");
    // After the backspace "abcd" leaves room for one character, so only "1" of the pasted "123" is
    // inserted.
    System->InjectKey(panel.Window(), 'V', 0, YModCommand);
    EXPECT_EQ(panel.Edit->GetText(), YString("abcd1"));
    // Lowering the limit below the current length cuts the text to "abc".
    panel.Edit->SetMaxLength(3);
    EXPECT_EQ(panel.Edit->GetText(), YString("abc"));
}

TEST_F(YGuiTest, PastedTabsAndLineBreaksBecomeSpacesOnlyInSingleLineEdits)
{
    YString pasted = Line("a\tb\nc");
    for (bool multi : {false, true})
    {
        EditPanel panel(multi, "");
        YClipboard::SetText(pasted);
        panel.Edit->Paste();
        // The single-line edit turns the tab and the line break into spaces, giving "a b c"; the
        // multi-line one keeps the text as pasted.
        EXPECT_EQ(panel.Edit->GetText(), multi ? pasted : YString("a b c")) << multi;
    }
}

TEST_F(YGuiTest, AnIntegerFilterAdmitsDigitsAndTheMinusSign)
{
    EditPanel panel(false, "");
    YXmlItem element("edit");
    // The filter is set through the XML attribute that LoadXML reads.
    element.SetAttribute("filter", "int");
    panel.Edit->LoadXML(element);
    Type(System, panel.Window(), "-1a2");
    // The letter in "-1a2" is dropped as it is typed.
    EXPECT_EQ(panel.Edit->GetText(), YString("-12"));
    YClipboard::SetText("3x4y");
    panel.Edit->Paste();
    // Paste applies the same filter, so "3x4y" adds only "34" at the cursor after "-12".
    EXPECT_EQ(panel.Edit->GetText(), YString("-1234"));
}

TEST_F(YGuiTest, CommandArrowsJumpByWordsAndShiftArrowsSelect)
{
    EditPanel panel(false, "hello world");
    panel.Edit->SetCursorPos(11);
    // From the end of "hello world", one word jump lands at 6, the start of "world", and a second
    // at 0.
    System->InjectKey(panel.Window(), YKeyLeft, 0, YModCommand);
    EXPECT_EQ(panel.Edit->GetCursorPos(), 6);
    System->InjectKey(panel.Window(), YKeyLeft, 0, YModCommand);
    EXPECT_EQ(panel.Edit->GetCursorPos(), 0);
    System->InjectKey(panel.Window(), YKeyRight, 0, YModShift);
    System->InjectKey(panel.Window(), YKeyRight, 0, YModShift);
    int first = 0;
    int last = 0;
    panel.Edit->GetSelectionRange(first, last);
    EXPECT_EQ(first, 0);
    // Two Shift+Right presses select indices 0 and 1, and the range reports the last selected
    // index, 1.
    EXPECT_EQ(last, 1);
    System->InjectKey(panel.Window(), YKeyLeft);
    EXPECT_EQ(panel.Edit->GetCursorPos(), 0);
    panel.Edit->GetSelectionRange(first, last);
    // A plain Left collapses the selection, which is then reported with a negative first index.
    EXPECT_LT(first, 0);
}

TEST_F(YGuiTest, BackspaceAtTheStartChangesNothingButPostsOnChange)
{
    EditPanel panel(false, "abc");
    panel.Edit->SetCursorPos(0);
    YEventLog log;
    panel.Edit->OnChange.AddHandler(&log, &YEventLog::OnChange);
    System->InjectKey(panel.Window(), YKeyBackspace);
    // OnChange is delivered only when the system pumps events, so the log is read after Pump.
    System->Pump();
    EXPECT_EQ(panel.Edit->GetText(), YString("abc"));
    EXPECT_EQ(log.Entries.size(), 1u);
}

TEST_F(YGuiTest, AReadOnlyEditOnlyCopiesAndSelects)
{
    EditPanel panel(false, "fixed");
    panel.Edit->SetReadOnly(true);
    panel.Edit->SetCursorPos(5);
    Type(System, panel.Window(), "x");
    System->InjectKey(panel.Window(), YKeyBackspace);
    System->InjectKey(panel.Window(), YKeyDelete);
    YClipboard::SetText("pasted");
    System->InjectKey(panel.Window(), 'V', 0, YModCommand);
    EXPECT_EQ(panel.Edit->GetText(), YString("fixed"));
    System->InjectKey(panel.Window(), 'A', 0, YModCommand);
    System->InjectKey(panel.Window(), 'C', 0, YModCommand);
    EXPECT_EQ(YClipboard::GetText(), YString("fixed"));
    // GetMenuItemStates answers four flags, and only the first is set for a read-only edit.
    EXPECT_EQ(panel.Edit->GetMenuItemStates(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(YGuiTest, CutPutsTheSelectionOnTheClipboardBeforeDeletingIt)
{
    EditPanel panel(false, "keep cut");
    YClipboard::SetText("old");
    panel.Edit->SetCursorPos(4);
    panel.Edit->SetSelection(4, 8);
    panel.Edit->OnMenuCommand(YEdit::MenuCut);
    EXPECT_EQ(panel.Edit->GetText(), YString("keep"));
    // Cut replaces the previous clipboard text "old" with the selected " cut" and leaves "keep".
    EXPECT_EQ(YClipboard::GetText(), YString(" cut"));
    panel.Edit->OnMenuCommand(YEdit::MenuClear);
    // With no selection left, Clear empties the whole text.
    EXPECT_TRUE(panel.Edit->GetText().IsEmpty());
}

TEST_F(YGuiTest, ReturnPostsTheEnterEventOrReachesTheDefaultButton)
{
    YEdit* edit = nullptr;
    YButton* button = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            edit = new YEdit(w, "edit", "x");
            edit->SetMinimalClientSize({100, 20});
            l->AddControl(edit);
            button = new YButton(w, "ok", YContent("Ok", 25));
            l->AddControl(button);
        });
    button->SetDefault();
    YEventLog log;
    button->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    edit->SetFocus();
    // 13 is the carriage-return character sent along with the Return key.
    System->InjectKey(panel.Window.get(), YKeyReturn, 13);
    System->Pump();
    // With no EnterEvent handler on the edit, Return reaches the default button and is logged as a
    // click.
    EXPECT_EQ(log.Entries, std::vector<std::string>{"click"});
    edit->EnterEvent.AddHandler(&log, &YEventLog::OnChange);
    System->InjectKey(panel.Window.get(), YKeyReturn, 13);
    System->Pump();
    // Once a handler is attached, Return posts EnterEvent instead, logged as "change", and the
    // button receives no second click.
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"click", "change"}));
}

TEST_F(YGuiTest, ADoubleClickSelectsTheWordPartUnderThePointer)
{
    EditPanel panel(false, "left-right");
    YRectT<int> rect = panel.Edit->GetRectInWindow();
    YRectT<int> client = panel.Edit->GetClientRectangle();
    // A point well inside "right".
    int x = rect.x1 + client.x1 + 8 * 7;
    int y = (rect.y1 + rect.y2) / 2;
    // CharIndexAt takes coordinates relative to the edit, so the window offsets are subtracted.
    int index = panel.Edit->CharIndexAt(x - rect.x1, y - rect.y1);
    // Index 4 is the hyphen, so an index above 5 puts the pointer inside "right".
    ASSERT_GT(index, 5);
    System->InjectMouse(panel.Window(), YMsgLeftDoubleClick, x, y);
    int first = 0;
    int last = 0;
    panel.Edit->GetSelectionRange(first, last);
    EXPECT_EQ(first, 5);
    // The hyphen splits the word, so the double-click selects indices 5 through 9, "right" alone.
    EXPECT_EQ(last, 9);
}

TEST_F(YGuiTest, MultiLineTextWrapsAtBlanksAndBreaks)
{
    EditPanel panel(true, "");
    panel.Edit->SetText(Line("aaa bbb ccc\nd\n"));
    panel.Edit->SetMinimalClientSize({10, 80});
    const auto& lines = panel.Edit->GetLines();
    // Every piece fits the width, so the breaks alone cut the text.
    ASSERT_GE(lines.size(), 3u);
    // "aaa bbb ccc\nd\n" has 14 characters; the last break leaves an empty final line that starts
    // at 14.
    EXPECT_EQ(lines.back().Start, 14);
    EXPECT_EQ(lines.back().Length, 0);
    // Without wrapping the lines are the pieces between breaks.
    panel.Edit->SetWrapLines(false);
    // The lines are laid out again after wrapping is switched off, before they are read.
    panel.Edit->LayoutLines();
    ASSERT_EQ(panel.Edit->GetLines().size(), 3u);
    EXPECT_EQ(panel.Edit->GetLines()[0].Length, 11);
    EXPECT_EQ(panel.Edit->GetLines()[1].Start, 12);
    EXPECT_EQ(panel.Edit->GetLines()[1].Length, 1);
}
