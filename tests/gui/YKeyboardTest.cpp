/*
 * Tests YKeyboardControl, the on-screen keyboard. It checks which key groups the keyboard builds
 * for a character filter and how letter keys choose their case from the text before the cursor and
 * the caps modes. It also checks how YEdit opens the keyboard in a popup that types into a copy of
 * the edit's text and copies it back on Close. FindKey walks the control tree for a key by its
 * code. Press calls the keyboard's click handlers directly, so the first two tests need no shown
 * window, while the popup tests inject mouse events and pump.
 */
#include "YStandardTestSupport.h"

#include "foundation/core/YCharFilter.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKeyboardControl.h"

namespace
{

// The key of a keyboard that sends the code, or null.
YControl* FindKey(YControl* root, int code)
{
    // Depth-first: a child's own code is checked before its subtree, so the first match in child
    // order wins; null when no key sends the code.
    for (YControl* child : root->GetChildren())
    {
        if (YKeyboardControl::GetKeyCode(child) == code)
            return child;
        if (YControl* found = FindKey(child, code))
            return found;
    }
    return nullptr;
}

void Press(YKeyboardControl& keyboard, int code)
{
    YControl* key = FindKey(&keyboard, code);
    // ASSERT_NE inside a void helper returns from Press only; the calling test carries on with the
    // failure recorded.
    ASSERT_NE(key, nullptr) << code;
    YOnClickParams params;
    params.sender = key;
    // Codes 8, 127, 9 and 13 (ASCII backspace, delete, tab and carriage return) go to
    // OnSpecialKey; every other code goes to OnCharacterKey, with the key as sender as if it had
    // been clicked.
    if (code == 8 || code == 127 || code == 9 || code == 13)
        keyboard.OnSpecialKey(&params);
    else
        keyboard.OnCharacterKey(&params);
}

} // namespace

TEST_F(YGuiTest, TheKeysFollowTheFilter)
{
    struct Case
    {
        const YCharFilter::Interface* Filter;
        bool Letters, Numbers, Modes, Signs;
    };
    // A null filter accepts every character, so all four key groups are expected.
    const Case cases[] = {
        {&YCharFilter::IntegerFilter, false, true, false, false},
        {&YCharFilter::IntegerHexaFilter, true, true, true, false},
        {nullptr, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        // The last constructor argument false leaves out Tab and Enter; the integer keyboard below
        // passes true and has both.
        YKeyboardControl keyboard(nullptr, "Keyboard", c.Filter, false);
        EXPECT_EQ(keyboard.FindControl("Letters") != nullptr, c.Letters);
        EXPECT_EQ(keyboard.FindControl("Numbers") != nullptr, c.Numbers);
        EXPECT_EQ(keyboard.FindControl("AutoCapsLock") != nullptr, c.Modes);
        EXPECT_EQ(keyboard.FindControl("SpecChar") != nullptr, c.Signs);
        EXPECT_NE(keyboard.FindControl("BackSpace"), nullptr);
        EXPECT_NE(keyboard.FindControl("Delete"), nullptr);
        EXPECT_EQ(keyboard.FindControl("Tab"), nullptr);
        EXPECT_EQ(keyboard.FindControl("Enter"), nullptr);
    }
    // Integers: "." is there but disabled, "-" and "0" work.
    YKeyboardControl integers(nullptr, "Keyboard", &YCharFilter::IntegerFilter, true);
    // Keys the filter rejects still exist but are disabled.
    EXPECT_FALSE(FindKey(&integers, '.')->IsEnabled());
    EXPECT_TRUE(FindKey(&integers, '-')->IsEnabled());
    EXPECT_TRUE(FindKey(&integers, '0')->IsEnabled());
    EXPECT_NE(integers.FindControl("Tab"), nullptr);
    EXPECT_NE(integers.FindControl("Enter"), nullptr);
    // Hexadecimal: only "A"-"F" of the letters work.
    YKeyboardControl hex(nullptr, "Keyboard", &YCharFilter::IntegerHexaFilter, false);
    // Hexadecimal letters: "A" to "F" are enabled, "G" to "Z" disabled.
    for (char letter = 'A'; letter <= 'Z'; letter++)
        EXPECT_EQ(FindKey(&hex, letter)->IsEnabled(), letter <= 'F') << letter;
}

TEST_F(YGuiTest, LetterKeysGiveCapitalsAtASentenceStartOrByTheMode)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* edit = new YEdit(&window, "edit");
    // The keyboard is not a child of the window; SetEdit alone decides where its characters go.
    YKeyboardControl keyboard(nullptr, "Keyboard", nullptr, true);
    keyboard.SetEdit(edit);
    struct Case
    {
        const char* Before;
        const char* After;
    };
    // Automatic capitals: an empty text or one ending in ". " gives "A", and a word gives "a". In
    // "Is it? 7" the digit after the sentence end takes the capital's place, so the letter is "a".
    for (const Case& c :
         {Case{"", "A"}, Case{"Word", "Worda"}, Case{"Word. ", "Word. A"}, Case{"Is it? 7", "Is it? 7a"}})
    {
        edit->SetText(c.Before);
        edit->SetCursorPos(edit->GetText().GetLength());
        Press(keyboard, 'A');
        EXPECT_EQ(edit->GetText(), YString(c.After)) << c.Before;
    }
    // The text before the cursor decides, not the character after it.
    struct Inside
    {
        const char* Before;
        int Cursor;
        const char* After;
    };
    // "word" at 0 and "One. " at 5 give capitals. In "ab. cd", cursor 2 follows "ab" and gives
    // "a", while cursor 3 follows "ab." and already gives "A" without a space.
    for (const Inside& c : {Inside{"word", 0, "Aword"}, Inside{"One. two", 5, "One. Atwo"},
                            Inside{"ab. cd", 2, "aba. cd"}, Inside{"ab. cd", 3, "ab.A cd"}})
    {
        edit->SetText(c.Before);
        edit->SetCursorPos(c.Cursor);
        Press(keyboard, 'A');
        EXPECT_EQ(edit->GetText(), YString(c.After)) << c.Before << " at " << c.Cursor;
    }
    // Never capitals, then always.
    auto* never = static_cast<YCheckBox*>(keyboard.FindControl("NoCapsLock"));
    // A Return key-down message switches the check box like a click, without needing coordinates.
    YWindowMessage press;
    press.type = YMsgKeyDown;
    press.key = YKeyReturn;
    never->OnMessage(press);
    EXPECT_FALSE(keyboard.IsAutomaticCapitals());
    edit->SetText("");
    Press(keyboard, 'B');
    EXPECT_EQ(edit->GetText(), YString("b"));
    static_cast<YCheckBox*>(keyboard.FindControl("CapsLock"))->OnMessage(press);
    EXPECT_TRUE(keyboard.IsCapsLock());
    Press(keyboard, 'C');
    // Caps lock wins over the automatic rule: after "b" the letter comes out as "C".
    EXPECT_EQ(edit->GetText(), YString("bC"));
    // The special keys act as their keys.
    Press(keyboard, 8);
    // Code 8 deleted the character before the cursor, turning "bC" back into "b".
    EXPECT_EQ(edit->GetText(), YString("b"));
    Press(keyboard, ' ');
    Press(keyboard, '7');
    EXPECT_EQ(edit->GetText(), YString("b 7"));
    // Without an edit nothing is sent.
    keyboard.SetEdit(nullptr);
    Press(keyboard, 'D');
    EXPECT_EQ(edit->GetText(), YString("b 7"));
}

TEST_F(YGuiTest, TheKeyboardWindowTypesIntoACopyThatClosingCopiesBack)
{
    YEdit* edit = nullptr;
    // The fourth YEdit argument asks for the keyboard button clicked below.
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            edit = new YEdit(w, "edit", "Horn", true);
            edit->SetMinimalClientSize({160, 18});
            l->AddControl(edit);
        });
    // Cursor 4 is the end of "Horn", so typed keys append; "Horn slow" is 9 characters, within the
    // maximum of 12.
    edit->SetMaxLength(12);
    edit->SetCursorPos(4);
    System->Pump();
    YEventLog log;
    edit->OnChange.AddHandler(&log, &YEventLog::OnChange);
    ASSERT_NE(edit->GetKeyboardButton(), nullptr);
    YSize center = CenterOf(edit->GetKeyboardButton());
    // A press and release at the same point make a click.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, center.x, center.y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, center.x, center.y);
    System->Pump();
    YKeyboardControl* keyboard = edit->GetKeyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(System->IsVisible(keyboard));
    // The popup holds a separate edit with a copy of the text, and the keyboard is bound to that
    // copy, not to the original.
    YEdit* copy = edit->GetPopupEdit();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), YString("Horn"));
    EXPECT_EQ(keyboard->GetEdit(), copy);
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(keyboard);
    ASSERT_NE(picture, nullptr);
    // Writes the rendered keyboard to a PNG in the build tree; the test compares nothing against
    // it.
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_keyboard.png").c_str());
    // The panel of modes and signs starts collapsed; its expander opens it and the window grows.
    EXPECT_FALSE(keyboard->IsRightPanelOpen());
    int narrow = keyboard->GetEffectiveSize().x;
    YSize expander = CenterOf(keyboard->GetRightPanel()->GetButton());
    System->InjectMouse(keyboard, YMsgLeftDown, expander.x, expander.y);
    System->InjectMouse(keyboard, YMsgLeftUp, expander.x, expander.y);
    System->Pump();
    EXPECT_TRUE(keyboard->IsRightPanelOpen());
    EXPECT_GT(keyboard->GetEffectiveSize().x, narrow);
    System->Pump();
    System->GetWindowBitmap(keyboard)->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_keyboard_open.png").c_str());
    // Keys clicked in the keyboard's window type into the copy only.
    for (int code : {' ', 'S', 'L', 'O', 'W'})
    {
        YSize key = CenterOf(FindKey(keyboard, code));
        System->InjectMouse(keyboard, YMsgLeftDown, key.x, key.y);
        System->InjectMouse(keyboard, YMsgLeftUp, key.x, key.y);
        System->Pump();
    }
    // Space, S, L, O, W were typed after "Horn", which ends no sentence, so automatic capitals
    // gave lower case.
    EXPECT_EQ(copy->GetText(), YString("Horn slow"));
    EXPECT_EQ(edit->GetText(), YString("Horn"));
    EXPECT_TRUE(log.Entries.empty());
    // "Close" copies the text back and the edit reports one change.
    YSize close = CenterOf(keyboard->FindControl("Close"));
    System->InjectMouse(keyboard, YMsgLeftDown, close.x, close.y);
    System->InjectMouse(keyboard, YMsgLeftUp, close.x, close.y);
    System->Pump();
    EXPECT_FALSE(System->IsVisible(keyboard));
    EXPECT_EQ(edit->GetText(), YString("Horn slow"));
    EXPECT_EQ(log.Entries, std::vector<std::string>{"change"});
    // A read-only edit neither shows the button nor opens a keyboard.
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->GetKeyboardButton()->IsVisible());
    edit->OpenKeyboard();
    // OpenKeyboard on a read-only edit keeps the earlier keyboard object but does not show it.
    EXPECT_EQ(edit->GetKeyboard(), keyboard);
    EXPECT_FALSE(System->IsVisible(keyboard));
    edit->SetReadOnly(false);
    EXPECT_TRUE(edit->GetKeyboardButton()->IsVisible());
}

TEST_F(YGuiTest, AKeyboardOpenedNearTheScreenEdgeStaysOnTheScreen)
{
    YEdit* edit = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            edit = new YEdit(w, "edit", "", true);
            l->AddControl(edit);
        });
    // The panel at x 760 stands 40 pixels from the right edge of the inclusive 0-799 desktop; the
    // keyboard's last column, at.x + size.x - 1, must not pass 799.
    YRect desktop{0, 0, 799, 599};
    System->SetDesktopRect(desktop);
    panel->MoveWindow(760, 300);
    System->Pump();
    edit->OpenKeyboard();
    YKeyboardControl* keyboard = edit->GetKeyboard();
    ASSERT_NE(keyboard, nullptr);
    YSize at = keyboard->GetPosition();
    YSize size = keyboard->GetEffectiveSize();
    EXPECT_LE(at.x + size.x - 1, desktop.x2);
    EXPECT_GE(at.x, desktop.x1);
    // Closes the popup and pumps before the panel goes out of scope.
    keyboard->CloseWindow();
    System->Pump();
}
