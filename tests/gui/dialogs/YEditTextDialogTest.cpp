/*
 * Tests the text entry dialog and the functions built on it. EnterText and EnterMultiLineText are
 * driven by modal scripts that type and press keys on chosen loop iterations. Other tests build
 * dialogs directly in each mode and check layout, names and which controls exist. Some cover the
 * entry a knob opens and the preset name prompt, both of which must run without a modal loop, as
 * well as modeless entries that call a handler. The on-screen keyboard and placement on a small
 * screen are checked too. Where a script is set only to fail, it marks paths that must return with
 * the dialog shown instead of looping.
 */
#include "YDialogTestSupport.h"

#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKeyboardControl.h"
#include "gui/controls/YRenderer.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueNumber.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXmlItem.h"

TEST_F(YDialogTest, TypingReplacesTheSelectedTextAndOnlyOkCopiesItBack)
{
    struct Case
    {
        int key;
        bool ok;
        const char* text;
    };
    // Return commits the typed name. Escape leaves the text at its old value.
    for (const Case& c : {Case{YKeyReturn, true, "Tonewheel"}, Case{YKeyEscape, false, "Old name"}})
    {
        YString text = "Old name";
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                // Iteration 1 types and iteration 2 sends the case's key, so the typing is handled
                // before the key arrives.
                if (iteration == 1)
                    TypeText(System, window, "Tonewheel");
                else if (iteration == 2)
                    System->InjectKey(window, c.key, c.key);
            });
        // The result tells whether Ok was chosen, and the text is overwritten only then.
        EXPECT_EQ(EnterText(YMessageContent("Name"), text, true, nullptr, "Rename"), c.ok);
        EXPECT_EQ(text, YString(c.text));
    }
}

TEST_F(YDialogTest, APlainPromptIsTheEditorsCaptionAndARichPromptStandsAbove)
{
    // A plain message prompt gets no control of its own and becomes the edit's small caption
    // instead.
    YEditTextDialog plain(nullptr, YMessageContent("Enter new value"), "10", true, YString(), nullptr, false,
                          YEditTextDialog::OneLine);
    EXPECT_EQ(plain.GetPromptControl(), nullptr);
    EXPECT_EQ(plain.GetEditor()->GetCaption(), YString("Enter new value"));
    EXPECT_EQ(plain.GetEditor()->GetCaptionType(), static_cast<int>(YCaptionType::Small));
    // Without a title there is no caption bar; the text is selected, so typing replaces it.
    EXPECT_EQ(plain.GetCaptionType(), static_cast<int>(YCaptionType::None));
    int first = -1, last = -1;
    plain.GetEditor()->GetSelectionRange(first, last);
    EXPECT_EQ(first, 0);
    // For the two-character "10" the range is 0 to 1, so the last index counts the final selected
    // character.
    EXPECT_EQ(last, 1);

    YContent rich;
    rich.Edit().SetSTMLText("<b>Name</b> of the preset");
    // A rich STML prompt gets its own control and leaves the editor caption empty. The fourth
    // argument false means there is no Cancel button.
    YEditTextDialog withPicture(nullptr, rich, "x", false, "Title", nullptr, false, YEditTextDialog::OneLine);
    ASSERT_NE(withPicture.GetPromptControl(), nullptr);
    EXPECT_EQ(withPicture.GetEditor()->GetCaption(), YString());
    EXPECT_EQ(withPicture.GetCancelButton(), nullptr);
    // One-line mode names the window "EditDialog"; the name-with-information mode below uses
    // another name.
    EXPECT_EQ(withPicture.GetName(), YString("EditDialog"));
}

TEST_F(YDialogTest, APasswordShowsCirclesAndReturnsTheTypedText)
{
    YString text;
    unsigned short shown = 0;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
            {
                // Read before typing. 0x25CF is the circle the edit shows in place of each
                // character.
                shown = dynamic_cast<YEdit*>(window->FindControl("Editor"))->GetShownCharacter();
                TypeText(System, window, "s3cret");
                // Return, with character code 13, commits in the same iteration.
                System->InjectKey(window, YKeyReturn, 13);
            }
        });
    // The final true asks for the password form of the entry.
    EXPECT_TRUE(EnterText(YMessageContent("Password"), text, true, nullptr, "Log in", nullptr, true));
    EXPECT_EQ(shown, 0x25CF);
    EXPECT_EQ(text, YString("s3cret"));
}

TEST_F(YDialogTest, WithoutCancelEscapeStillCancels)
{
    YString text = "kept";
    bool onlyOk = false;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
            {
                // Checked once the dialog exists: with the Cancel flag false, only Ok is present.
                onlyOk = window->FindControl("Cancel") == nullptr && window->FindControl("Ok") != nullptr;
                TypeText(System, window, "gone");
                // Escape, code 27, still cancels, and the typed "gone" is thrown away.
                System->InjectKey(window, YKeyEscape, 27);
            }
        });
    EXPECT_FALSE(EnterMultiLineText(YMessageContent("Text"), text, false, nullptr, "Notes"));
    EXPECT_TRUE(onlyOk);
    EXPECT_EQ(text, YString("kept"));
}

TEST_F(YDialogTest, TheNameAndInformationModeKeepsTheNameOnOneLineAboveALargeInformationEditor)
{
    YEditTextDialog dialog(nullptr, YMessageContent("Name"), "Leslie", true, "Save", nullptr, false,
                           YEditTextDialog::NameWithInformation);
    dialog.GetInformationEditor()->SetText("Slow horn");
    dialog.ShowWindow();
    EXPECT_FALSE(dialog.GetEditor()->IsMultiLine());
    EXPECT_TRUE(dialog.GetInformationEditor()->IsMultiLine());
    // The name editor must be under 40 high, the information editor at least 200, and the name
    // editor's bottom must lie above the information editor's top.
    EXPECT_LT(dialog.GetEditor()->GetSize().y, 40);
    EXPECT_GE(dialog.GetInformationEditor()->GetSize().y, 200);
    EXPECT_LT(dialog.GetEditor()->GetRectInWindow().y2, dialog.GetInformationEditor()->GetRectInWindow().y1);
    EXPECT_EQ(dialog.GetName(), YString("EditDialogMultiLine"));
}

TEST_F(YDialogTest, AValueControlsTextEntryOpensTheDialogAndTakesTheTypedValue)
{
    int number = 10;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            // The knob is bound to number, which starts at 10, over a range of 0 to 200.
            knob = new YKnob(w, "k", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 200), true);
            knob->SetMinimalClientSize({120, 30});
            l->AddControl(knob);
        });
    YString caption, initial;
    // The entry shows without a modal loop: the click returns with it open.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YSize center = CenterOf(knob);
    // A click with Shift held at the knob's centre is what opens the entry in this test.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, center.x, center.y, YModShift);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, center.x, center.y, YModShift);
    YControl* window = nullptr;
    // No call returns the entry, so it is found by its name and open flag among all windows.
    for (YControl* shown : Windows->GetWindowList())
        if (shown->GetName() == YString("EditDialog") && shown->GetFlag(YFlagOpen))
            window = shown;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetOwner(), panel.Window.get());
    auto* editor = dynamic_cast<YEdit*>(window->FindControl("Editor"));
    caption = editor->GetCaption();
    initial = editor->GetText();
    // Typing "7" replaces the selected "10", as the later check for "7" shows.
    TypeText(System, window, "7");
    // Asked again while it shows (a double click's second press), the entry stays with its text.
    knob->EditValueAsText(false);
    int open = 0;
    for (YControl* shown : Windows->GetWindowList())
        if (shown->GetName() == YString("EditDialog") && shown->GetFlag(YFlagOpen))
        {
            window = shown;
            ++open;
        }
    // Exactly one entry is open, so the second request reused the one already shown.
    EXPECT_EQ(open, 1);
    editor = dynamic_cast<YEdit*>(window->FindControl("Editor"));
    EXPECT_EQ(editor->GetText(), YString("7"));
    // A second "7" makes "77", and Return commits it.
    TypeText(System, window, "7");
    System->InjectKey(window, YKeyReturn, 13);
    // "Ok" hands the text over as its click is delivered.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_FALSE(window->GetFlag(YFlagOpen));
    EXPECT_EQ(caption, YString("Enter new value"));
    EXPECT_EQ(initial, YString("10"));
    // The knob's bound value takes the typed 77 once the Ok click is delivered.
    EXPECT_EQ(number, 77);
}

TEST_F(YDialogTest, APresetsNamePromptIsTheDialogAndHandsOverNameAndInformation)
{
    struct Case
    {
        const char* existing;
        const char* typed;
        int key;
        bool answer;
        const char* offered;
        const char* name;
    };
    // The asker must return with its prompt shown, not enter a modal loop.
    System->SetModalScript([](YControl*, int) { FAIL() << "A modal loop ran."; });
    for (const Case& c :
         {Case{"", "Chorale", YKeyReturn, true, "Preset 4", "Chorale"},
          Case{"Mine", "", YKeyReturn, true, "Mine", "Mine"}, Case{"", "Chorale", YKeyEscape, false, "Preset 4", ""}})
    {
        YXmlItem preset("Preset");
        if (*c.existing)
            preset.SetAttribute("name", c.existing);
        bool answered = false;
        YString name, information;
        auto asker = YPresetNamePrompt::GetAsker();
        ASSERT_NE(asker, nullptr);
        // The handler receives the new name and information only when the prompt is accepted.
        asker(preset, 3, nullptr,
              [&](const YString& newName, const YString& newInformation)
              {
                  answered = true;
                  name = newName;
                  information = newInformation;
              });
        // The call came back with the prompt shown.
        YControl* window = YShownDialogs::GetOpenDialog();
        ASSERT_NE(window, nullptr) << c.typed;
        EXPECT_EQ(window->GetCaption(), YString("Enter name of the new preset"));
        EXPECT_EQ(dynamic_cast<YEdit*>(window->FindControl("Editor"))->GetText(), YString(c.offered));
        // Not answered yet: the handler waits for the prompt to be closed.
        EXPECT_FALSE(answered);
        // The open prompt is served with this script, which acts only on iteration 0.
        YServeShownDialog(
            System,
            [&](YControl* shown, int iteration)
            {
                if (iteration != 0)
                    return;
                TypeText(System, shown, c.typed);
                // The information editor is the second "Editor"; Tab moves there.
                System->InjectKey(shown, YKeyTab, 9);
                TypeText(System, shown, "Drawbars 88");
                // Clicks Ok or Cancel directly, choosing by the case's key, instead of sending the
                // key itself.
                dynamic_cast<YButton*>(shown->FindControl(c.key == YKeyReturn ? "Ok" : "Cancel"))->Click(1, 1);
            });
        EXPECT_EQ(answered, c.answer) << c.typed;
        EXPECT_EQ(name, YString(c.name));
        // The information is handed over only on Ok.
        EXPECT_EQ(information, YString(c.answer ? "Drawbars 88" : ""));
    }
    System->SetModalScript(nullptr);
}

TEST_P(YStyledDialogTest, TheTextEntryDialogsRenderInTheStyle)
{
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
            {
                SaveDialogPicture(window, window->GetName().ToStdString());
                // EndModal(2) closes each modal entry right after its picture is taken.
                window->EndModal(2);
            }
        });
    YString value = "0.75";
    EnterText(YMessageContent("Enter new value"), value, true, nullptr, YString());
    YString notes = "Recorded with the horn at slow speed.\nSecond line.";
    EnterMultiLineText(YMessageContent("Description"), notes, true, nullptr, "Edit the information");
    YXmlItem preset("Preset");
    // The prompt opens without a modal loop, so it is pictured and deleted outside the script.
    YPresetNamePrompt::GetAsker()(preset, 0, nullptr, [](const YString&, const YString&) {});
    YControl* prompt = YShownDialogs::GetOpenDialog();
    ASSERT_NE(prompt, nullptr);
    SaveDialogPicture(prompt, prompt->GetName().ToStdString());
    YShownDialogs::DeleteAll();
    // Two modal entries plus the prompt make 3 pictures.
    EXPECT_EQ(Pictures, 3);
}

TEST_F(YDialogTest, TheKeyboardStandsBelowTheEditorAndTypesIntoIt)
{
    // Checked in all three modes, because each lays out its editors differently.
    for (int mode : {YEditTextDialog::OneLine, YEditTextDialog::MultiLine, YEditTextDialog::NameWithInformation})
    {
        YEditTextDialog dialog(nullptr, YMessageContent("Name"), "", true, "Name", nullptr, false, mode);
        // Each mode at its own first size, not one another mode left in the window-state store.
        dialog.SetFlag(YFlagAutoSaveState, false);
        dialog.ShowWindow();
        auto* keyboard = dynamic_cast<YKeyboardControl*>(dialog.FindControl("Keyboard"));
        ASSERT_NE(keyboard, nullptr) << mode;
        EXPECT_EQ(keyboard->GetEdit(), dialog.GetEditor()) << mode;
        EXPECT_TRUE(keyboard->IsVisible()) << mode;
        YEdit* lowest =
            mode == YEditTextDialog::NameWithInformation ? dialog.GetInformationEditor() : dialog.GetEditor();
        // The keyboard must lie below the lowest editor and above the Ok button.
        EXPECT_GT(keyboard->GetRectInWindow().y1, lowest->GetRectInWindow().y2) << mode;
        EXPECT_LT(keyboard->GetRectInWindow().y2, dialog.GetOkButton()->GetRectInWindow().y1) << mode;
    }
    // A click on the "Q" key types into the editor.
    YString text;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration != 1)
                return;
            YControl* letters = window->FindControl("Letters");
            ASSERT_NE(letters, nullptr);
            // The first key of the first row of "Letters"; the checks below expect it to type Q.
            YControl* key = letters->GetChild(0)->GetChild(0);
            YSize at = CenterOf(key);
            System->InjectMouse(window, YMsgLeftDown, at.x, at.y);
            System->InjectMouse(window, YMsgLeftUp, at.x, at.y);
            // Pump delivers the click before Return commits the text.
            System->Pump();
            System->InjectKey(window, YKeyReturn, 13);
        });
    EXPECT_TRUE(EnterText(YMessageContent("Name"), text, true, nullptr, "Name"));
    EXPECT_EQ(text.ToStdString().size(), 1u);
    EXPECT_EQ(text.ToStdString().front(), 'Q') << text.ToStdString();
}

TEST_F(YDialogTest, AModelessTextEntryCallsItsHandlerOnlyOnOk)
{
    YTestPanel panel([](YControl*, YLayout*) {});
    struct Case
    {
        const char* button;
        std::vector<std::string> handed;
    };
    for (const Case& c : {Case{"Cancel", {}}, Case{"Ok", {"Leslie"}}})
    {
        std::vector<std::string> handed;
        // Returns at once with the dialog visible, and the handler is called only on Ok.
        auto dialog = EnterTextModeless(YMessageContent("Name"), "Old", true, panel.Window.get(), "Rename", nullptr,
                                        [&](const YString& text) { handed.push_back(text.ToStdString()); });
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(System->IsVisible(dialog.get()));
        TypeText(System, dialog.get(), "Leslie");
        YSize at = CenterOf(dialog->FindControl(c.button));
        System->InjectMouse(dialog.get(), YMsgLeftDown, at.x, at.y);
        System->InjectMouse(dialog.get(), YMsgLeftUp, at.x, at.y);
        System->Pump();
        // Either button hides the dialog. Only Ok hands over the typed "Leslie", which replaced
        // the selected "Old".
        EXPECT_FALSE(System->IsVisible(dialog.get())) << c.button;
        EXPECT_EQ(handed, c.handed) << c.button;
    }
    std::vector<std::string> notes;
    auto multi = EnterMultiLineTextModeless(YMessageContent("Notes"), "", true, panel.Window.get(), "Notes", nullptr,
                                            [&](const YString& text) { notes.push_back(text.ToStdString()); });
    // The multi-line modeless variant must give a multi-line editor.
    EXPECT_TRUE(multi->GetEditor()->IsMultiLine());
}

TEST_P(YStyledDialogTest, TheFrequencyEntryStaysOnASmallScreenWithItsTuningKnobBesideThePiano)
{
    // An inclusive rectangle of 0..1365 by 0..767 is a 1366×768 screen, which is why the checks
    // below compare against 1366 and 768.
    System->SetDesktopRect({0, 0, 1365, 767});
    YEditTextDialog dialog(nullptr, YMessageContent("Enter new value"), "440 Hz", true, YString(), nullptr, false,
                           YEditTextDialog::OneLine);
    dialog.SetFlag(YFlagAutoSaveState, false);
    // Adds the frequency piano with a range of 20 to 20000 before the dialog is shown, so it
    // counts in the size being checked.
    YAddFrequencyPiano(dialog, 20, 20000);
    dialog.Show(nullptr);
    System->Pump();
    SaveDialogPicture(&dialog, "FrequencyEntry");
    const YSize at = dialog.GetPosition();
    const YSize size = dialog.GetEffectiveSize();
    // The whole entry, its keyboard included, lies on the screen.
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + size.x, 1366) << size.x;
    EXPECT_LE(at.y + size.y, 768) << size.y;
    YControl* keyboard = dialog.FindControl("Keyboard");
    ASSERT_NE(keyboard, nullptr);
    // Keyboard edges must fall at or before size minus one, the last pixel index inside the
    // dialog.
    EXPECT_LE(keyboard->GetRectInWindow().x2, size.x - 1);
    EXPECT_LE(keyboard->GetRectInWindow().y2, size.y - 1);
    // The tuning knob stands beside the piano, its label and value clear of its body.
    auto* tuning = dynamic_cast<YKnob*>(dialog.FindControl("Tuning"));
    YControl* piano = dialog.FindControl("Piano");
    ASSERT_NE(tuning, nullptr);
    ASSERT_NE(piano, nullptr);
    EXPECT_LT(tuning->GetRectInWindow().x2, piano->GetRectInWindow().x1);
    YKnob::TextPlaces places;
    // PlaceTexts needs a drawer, and Measure supplies one to the callback.
    YRenderer::Measure(tuning, [&](YDrawer& drawer) { places = tuning->PlaceTexts(drawer); });
    const YRect body = tuning->GetStyle()->GetKnobBodyRect(tuning);
    // Only styles that draw a knob body are checked; an empty body rectangle skips the text
    // checks.
    if (!body.IsEmpty())
    {
        EXPECT_FALSE(places.OnPlate);
        EXPECT_TRUE(places.Label.Intersect(body).IsEmpty());
        EXPECT_TRUE(places.Value.Intersect(body).IsEmpty());
    }
    dialog.CloseWindow();
}

TEST_F(YDialogTest, ATextEntryLastMovedOnALargerScreenOpensOnTheScreen)
{
    // A 1920×1200 screen, larger than the one the second dialog opens on.
    System->SetDesktopRect({0, 0, 1919, 1199});
    {
        YEditTextDialog dialog(nullptr, YMessageContent("Enter new value"), "1", true, YString(), nullptr, false,
                               YEditTextDialog::OneLine);
        dialog.Show(nullptr);
        System->Pump();
        const YSize size = dialog.GetEffectiveSize();
        // Moved to the bottom-right corner, a place that lies off the smaller screen set later.
        dialog.MoveWindow(1919 - size.x, 1199 - size.y);
        System->Pump();
        // Auto-saved state is left on here, so this position is the one the next dialog must not
        // reuse off screen.
        dialog.CloseWindow();
        System->Pump();
    }
    // The same kind of dialog on a 1366×768 screen must be brought fully inside it.
    System->SetDesktopRect({0, 0, 1365, 767});
    YEditTextDialog dialog(nullptr, YMessageContent("Enter new value"), "1", true, YString(), nullptr, false,
                           YEditTextDialog::OneLine);
    dialog.Show(nullptr);
    System->Pump();
    const YSize at = dialog.GetPosition();
    const YSize size = dialog.GetEffectiveSize();
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + size.x, 1366) << at.x << " " << size.x;
    EXPECT_LE(at.y + size.y, 768) << at.y << " " << size.y;
    // The frame the system reports must also end at or within 1365 and 767, not only the dialog's
    // own position and size.
    const YRect frame = System->GetFrame(&dialog);
    EXPECT_LE(frame.x2, 1365);
    EXPECT_LE(frame.y2, 767);
    dialog.CloseWindow();
}
