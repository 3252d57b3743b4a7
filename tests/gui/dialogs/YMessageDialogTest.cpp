/*
 * Exercises the framework's message boxes (question, information, error and yes/no) in two forms:
 * blocking, driven by a modal script, and Ask, answered through a callback. Blocking calls run a
 * modal loop that calls the script with a rising iteration number. Each script therefore acts on
 * iteration 1 and lets the loop deliver what it injected. The information and error boxes and the
 * Ask calls show without a loop and answer only when ProcessEvents delivers their close. LookAtBox
 * records what a box shows so the tests can compare it after the call returns.
 */
#include "YDialogTestSupport.h"

#include "foundation/events/YEventProcessor.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"

namespace
{

// What a modal script saw of the box it ran over.
struct YSeenBox
{
    YString Title;
    YString Focused;
    std::vector<YString> Defaults;
    std::vector<YString> Texts;
    std::vector<int> Results;
    // Stays -1 when no snapshot was taken, for instance when the script never ran.
    int CaptionFlags = -1;
};

YSeenBox LookAtBox(YControl* window)
{
    YSeenBox seen;
    seen.Title = window->GetCaption();
    if (YControl* focused = window->GetFocusedControl())
        seen.Focused = focused->GetName();
    for (YControl* button : window->GetDefaultButtons())
        seen.Defaults.push_back(button->GetName());
    // Buttons are looked up by name, Button0 to Button7, so Texts and Results list them in index
    // order and stay parallel. A missing index is skipped in both.
    for (int i = 0; i < 8; i++)
        if (auto* button = dynamic_cast<YButton*>(window->FindControl("Button" + YString::FromInteger(i))))
        {
            seen.Texts.push_back(button->GetContent().GetText());
            seen.Results.push_back(button->GetModalValue());
        }
    seen.CaptionFlags = window->GetCaptionFlags();
    return seen;
}

} // namespace

TEST_F(YDialogTest, TheQuestionBoxFocusesTheButtonOfTheDefaultAnswerAndReturnTakesIt)
{
    struct Case
    {
        unsigned answer;
        const char* focused;
        unsigned result;
    };
    // The buttons are Yes (3), No (4) and Cancel (2), and the default answer picks among them as
    // No, Yes, Cancel. Answer 0 focuses Button1 and Return yields 4; answer 1 focuses Button0 and
    // yields 3.
    for (const Case& c : {Case{0, "Button1", 4}, Case{1, "Button0", 3}, Case{2, "Button2", 2}})
    {
        YSeenBox seen;
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                // Only the first iteration acts. Later ones let the loop deliver the injected
                // Return, which ends it with the focused default's result.
                if (iteration != 1)
                    return;
                seen = LookAtBox(window);
                // 13 is the carriage-return character code passed with the key; Escape below is
                // passed 27.
                System->InjectKey(window, YKeyReturn, 13);
            });
        EXPECT_EQ(ShowQuestionDialog(YMessageContent("Overwrite the preset?"), nullptr, c.answer, YString()), c.result)
            << c.answer;
        EXPECT_EQ(seen.Focused, YString(c.focused)) << c.answer;
        EXPECT_EQ(seen.Defaults, std::vector<YString>{c.focused}) << c.answer;
        EXPECT_EQ(seen.Title, YString("Question"));
        EXPECT_EQ(seen.Texts, (std::vector<YString>{"Yes", "No", "Cancel"}));
        EXPECT_EQ(seen.Results, (std::vector<int>{3, 4, 2}));
        EXPECT_EQ(seen.CaptionFlags, 0);
    }
}

TEST_F(YDialogTest, ADefaultIndexPastTheButtonsLeavesNoDefaultButton)
{
    YSeenBox seen;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
            {
                seen = LookAtBox(window);
                System->InjectKey(window, YKeyEscape, 27);
            }
        });
    // Index 3 lies past the three buttons, so none becomes the default. Escape ends the box with
    // 2, Cancel's result, and the given title replaces "Question".
    EXPECT_EQ(ShowQuestionDialog(YMessageContent("Go on?"), nullptr, 3, "Own title"), 2u);
    EXPECT_TRUE(seen.Defaults.empty());
    EXPECT_EQ(seen.Title, YString("Own title"));
}

TEST_F(YDialogTest, TheInformationBoxShowsOnlyTheOkIconAndEscapeClosesIt)
{
    // Shown without a loop: the call returns with the box open.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    ShowInformationDialog(YMessageContent("The preset was saved."), nullptr, YString());
    YControl* window = YShownDialogs::GetOpenDialog();
    ASSERT_NE(window, nullptr);
    System->Pump();
    const YSeenBox seen = LookAtBox(window);
    // The single button has no text; it is recognised by its standard Ok picture, checked by both
    // kind and index.
    auto* button = dynamic_cast<YButton*>(window->FindControl("Button0"));
    const bool hasIcon = button->GetContent().GetData().PictureKind == YContentData::PictureStdIcon &&
                         button->GetContent().GetData().PictureIndex == static_cast<int32_t>(YStdIcon::Ok);
    EXPECT_EQ(seen.Title, YString("Information"));
    EXPECT_EQ(seen.Texts, std::vector<YString>{YString()});
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(seen.Focused, YString("Button0"));
    EXPECT_EQ(seen.Defaults, std::vector<YString>{"Button0"});
    // Escape closes the box once ProcessEvents delivers it, leaving no dialog open.
    System->InjectKey(window, YKeyEscape, 27);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
}

TEST_F(YDialogTest, TheFrameworksErrorAndYesNoBoxesAreTheInstalledDialogs)
{
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    ShowErrorDialog("The file could not be written.", nullptr, YString());
    YControl* box = YShownDialogs::GetOpenDialog();
    ASSERT_NE(box, nullptr);
    YSeenBox seen = LookAtBox(box);
    EXPECT_EQ(seen.Title, YString("Error"));
    EXPECT_EQ(seen.Texts, std::vector<YString>{"Close"});
    // The error box has one Close button, and its click closes the box on delivery.
    dynamic_cast<YButton*>(box->FindControl("Button0"))->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);

    // The yes/no box ignores Escape; "Yes" answers true, "No" false.
    for (int pressed : {0, 1})
    {
        int escapes = 0;
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                // Escape is injected on iteration 1. On iteration 3, a zero modal result shows the
                // box is still running, and only then is the chosen button clicked.
                if (iteration == 1)
                {
                    seen = LookAtBox(window);
                    System->InjectKey(window, YKeyEscape, 27);
                }
                else if (iteration == 3)
                {
                    escapes = window->GetModalResult() == 0 ? 1 : 0;
                    dynamic_cast<YButton*>(window->FindControl("Button" + YString::FromInteger(pressed)))->Click(1, 1);
                }
            });
        // The default follows the answer asked for. Pressing Button0 with a yes default returns
        // true, and pressing Button1 with a no default returns false.
        EXPECT_EQ(ShowYesNoDialog("Delete the folder?", nullptr, pressed == 0, YString()), pressed == 0);
        EXPECT_EQ(escapes, 1);
        EXPECT_EQ(seen.Texts, (std::vector<YString>{"Yes", "No"}));
        EXPECT_EQ(seen.Focused, YString(pressed == 0 ? "Button0" : "Button1"));
    }
}

TEST_F(YDialogTest, TheAskedQuestionsReturnAtOnceAndAnswerWhenTheBoxCloses)
{
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YWindow owner(nullptr, "Owner", YString());
    owner.ShowWindow();
    struct Case
    {
        const char* button;
        int yesNo;      // the yes/no answer, -1 for none
        unsigned three; // the three-way answer
    };
    // Button0 answers yes (1) and three-way 3; Button1 answers no (0) and 4. These match the Yes
    // and No results seen in the blocking box.
    for (const Case& c : {Case{"Button0", 1, 3}, Case{"Button1", 0, 4}})
    {
        int yesNo = -1;
        AskYesNoDialog("Delete the folder?", &owner, true, YString(), [&](bool yes) { yesNo = yes ? 1 : 0; });
        YControl* box = YShownDialogs::GetOpenDialog();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetOwner(), &owner);
        EXPECT_EQ(LookAtBox(box).Texts, (std::vector<YString>{"Yes", "No"}));
        // Escape does not close the yes/no box.
        System->InjectKey(box, YKeyEscape, 27);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(yesNo, -1);
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 1);
        // Click only posts the close. The callback runs on the next ProcessEvents, as the check
        // before it shows.
        dynamic_cast<YButton*>(box->FindControl(c.button))->Click(1, 1);
        EXPECT_EQ(yesNo, -1) << "answered once the close is delivered";
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(yesNo, c.yesNo);

        unsigned three = 0;
        AskQuestionDialog(YMessageContent("Replace it?"), &owner, 1, YString(),
                          [&](unsigned answer) { three = answer; });
        box = YShownDialogs::GetOpenDialog();
        ASSERT_NE(box, nullptr);
        dynamic_cast<YButton*>(box->FindControl(c.button))->Click(1, 1);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(three, c.three);
    }
    // Escape closes the three-way box as Cancel.
    unsigned three = 0;
    AskQuestionDialog(YMessageContent("Replace it?"), &owner, 1, YString(), [&](unsigned answer) { three = answer; });
    System->InjectKey(YShownDialogs::GetOpenDialog(), YKeyEscape, 27);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(three, 2u);
}

TEST_F(YDialogTest, AQuestionWhoseOwnerWentIsNeverAnswered)
{
    int answers = 0;
    {
        YWindow owner(nullptr, "Owner", YString());
        owner.ShowWindow();
        // The owner goes at the end of the block with the box still open, and its removal closes
        // the box without calling back.
        AskYesNoDialog("Delete the folder?", &owner, true, YString(), [&](bool) { ++answers; });
        ASSERT_EQ(YShownDialogs::GetOpenCount(), 1);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
    EXPECT_EQ(answers, 0);
    // A box left open goes with the dialogs' removal, unanswered.
    YWindow owner(nullptr, "Owner", YString());
    owner.ShowWindow();
    AskYesNoDialog("Delete the folder?", &owner, true, YString(), [&](bool) { ++answers; });
    // DeleteAll removes the box while the owner still lives; the callback must still never run.
    YShownDialogs::DeleteAll();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(answers, 0);
}

// A rich question shows its markup as text styles; a plain one shows its text as it stands.
TEST_F(YDialogTest, ARichQuestionShowsItsMarkupAndAPlainOneItsText)
{
    YWindow owner(nullptr, "Owner", YString());
    owner.ShowWindow();
    struct Case
    {
        bool rich;
        bool document;
    };
    // A document in the shown content marks parsed markup, and the plain box must have none.
    // Button0 answers yes in both cases.
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        const YString question = "Preset A is selected.<p><p><b>Select preset E?";
        bool yes = false;
        if (c.rich)
            AskRichYesNoDialog(question, &owner, true, YString(), [&](bool answer) { yes = answer; });
        else
            AskYesNoDialog(question, &owner, true, YString(), [&](bool answer) { yes = answer; });
        auto* box = dynamic_cast<YMessageDialogWindow*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCaption(), YString("Question"));
        const YContentData& shown = box->GetMessageControl()->GetContent().GetData();
        EXPECT_EQ(shown.Document != nullptr, c.document) << c.rich;
        dynamic_cast<YButton*>(box->FindControl("Button0"))->Click(1, 1);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_TRUE(yes) << c.rich;
    }
}

TEST_F(YDialogTest, ASingleLineMessageWrapsAndOtherFlagsStay)
{
    struct Case
    {
        int given;
        int shown;
    };
    // Given 24 the box shows 8, while 16 and 9 pass unchanged. Each case also expects centred
    // alignment.
    for (const Case& c : {Case{24, 8}, Case{16, 16}, Case{9, 9}})
    {
        YContent message("A message", c.given);
        YContent image;
        YMessageDialogWindow box(nullptr, "T", message, image, 1, 0);
        EXPECT_EQ(box.GetMessageControl()->GetContent().GetData().TextFlags, c.shown) << c.given;
        EXPECT_EQ(box.GetMessageControl()->GetContent().GetData().Alignment, YAlignment::CenterCenter);
        // The caller's content is not changed.
        EXPECT_EQ(message.GetData().TextFlags, c.given);
    }
}

TEST_F(YDialogTest, TheBoxStartsAQuarterOfTheWorkAreaWideAndALongMessageGrowsItsHeight)
{
    // The desktop spans 1600 by 900 pixels, counting both end coordinates, so a quarter of its
    // width is 400.
    System->SetDesktopRect({0, 0, 1599, 899});
    YMessageDialogWindow shortBox(nullptr, "T", YMessageContent("Short."), YContent(), 1, 0);
    YString text;
    for (int i = 0; i < 60; i++)
        text += "A long message that has to wrap over many lines. ";
    YMessageDialogWindow longBox(nullptr, "T", YMessageContent(text), YContent(), 1, 0);
    EXPECT_EQ(shortBox.GetSize().x, 400);
    shortBox.ShowWindow();
    longBox.ShowWindow();
    EXPECT_GE(shortBox.GetSize().x, 400);
    // Showing lets a box grow from its starting size. The long message must add more than 40
    // pixels of height while its width stays within the 1600-pixel desktop.
    EXPECT_GT(longBox.GetSize().y, shortBox.GetSize().y + 40);
    // The wrapped message stays on the screen.
    EXPECT_LE(longBox.GetSize().x, 1600);
}

TEST_P(YStyledDialogTest, TheMessageBoxesRenderInTheStyle)
{
    // The question and yes/no boxes run a loop, so the script saves their picture on iteration 1
    // and ends them. The loopless information and error boxes go through saveShown instead, and
    // together they make four pictures.
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
            {
                SaveDialogPicture(window, window->GetCaption().ToStdString());
                window->EndModal(2);
            }
        });
    const auto saveShown = [&]
    {
        YControl* box = YShownDialogs::GetOpenDialog();
        ASSERT_NE(box, nullptr);
        SaveDialogPicture(box, box->GetCaption().ToStdString());
        // EndModal(2) followed by ProcessEvents closes the loopless box before the next one opens.
        box->EndModal(2);
        YEventProcessor::GetGlobal().ProcessEvents();
    };
    ShowInformationDialog(YMessageContent("The preset \"Leslie slow\" has been saved in the folder \"Organs\"."),
                          nullptr, YString());
    saveShown();
    ShowQuestionDialog(YMessageContent("The preset already exists. Do you want to replace it?"), nullptr, 0, YString());
    ShowErrorDialog("The file \"/home/user/Presets/Organ.ypresets\" could not be written.", nullptr, YString());
    saveShown();
    ShowYesNoDialog("Are you sure you want to cancel the operation?", nullptr, false, "Confirm");
    EXPECT_EQ(Pictures, 4);
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
}

// Each styled test runs once for every listed style name.
INSTANTIATE_TEST_SUITE_P(Styles, YStyledDialogTest, ::testing::Values("Base", "Walnut"));
