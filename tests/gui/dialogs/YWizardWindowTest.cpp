/*
 * Tests the wizard window: walking its pages, the Next/Finish text, the button order, shared font
 * and default button, a page refusing to advance, modal results and rendering in each style.
 * YTestWizard adds its pages, calls CreatePages, and only then gives each page a static of a
 * chosen minimal size, because GetPage is used only after that call. Its Locked field drives the
 * CanGoNext override, so a test can make one page refuse. Modal runs are driven by SetModalScript
 * callbacks that act on chosen iterations of the modal loop.
 */
#include "YDialogTestSupport.h"

#include "gui/dialogs/YWizardWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckGrid.h"
#include "gui/standard/YStatic.h"

namespace
{

// A wizard of the named pages, each holding a static of the given minimal size; a page may be
// closed to leaving forward.
class YTestWizard : public YWizardWindow
{
public:
    // The titles give both the page names and the static texts. The sizes are optional per page,
    // and withCancel decides whether CreatePages makes a Cancel button.
    YTestWizard(std::vector<const char*> titles, bool withCancel, std::vector<YSize> sizes = {})
        : YWizardWindow(nullptr, "TestWizard", "Wizard")
    {
        SetFlag(YFlagAutoSaveState, false);
        for (const char* title : titles)
            AddPage(YMessageContent(title));
        CreatePages(withCancel);
        for (int i = 0; i < GetPageCount(); i++)
        {
            // titles[i] is indexed by page number, which holds because exactly one page is added
            // per title.
            auto* text = new YStatic(GetPage(i), "Text", YMessageContent(titles[i]));
            // Pages past the end of the size list get 100x40.
            text->SetMinimalClientSize(i < static_cast<int>(sizes.size()) ? sizes[i] : YSize{100, 40});
            GetPage(i)->SetClientControl(text);
        }
    }
    // This returns false only for the page equal to Locked; the default -1 matches no page, so
    // every page can advance.
    bool CanGoNext(int page) override { return page != Locked; }

    int Locked = -1;
};

// The press and release hit the button's centre. The pump then runs what the click queued, so the
// caller's checks see the new page.
void ClickWizardButton(YWindowSystemOffscreen* system, YButton* button)
{
    YSize at = CenterOf(button);
    system->InjectMouse(button->GetWindow(), YMsgLeftDown, at.x, at.y);
    system->InjectMouse(button->GetWindow(), YMsgLeftUp, at.x, at.y);
    system->Pump();
}

} // namespace

TEST_F(YDialogTest, TheWizardWalksItsPagesAndFinishesOnTheLast)
{
    // The page sizes differ and page 1 is the largest. Keeping the same window size after moving
    // to it shows the window is sized for its largest page from the start.
    YTestWizard wizard({"Introduction", "Style", "Tips"}, true, {{100, 40}, {300, 200}, {150, 60}});
    wizard.ShowWindow();
    const YSize size = wizard.GetSize();
    EXPECT_FALSE(wizard.GetPreviousButton()->IsEnabled());
    EXPECT_EQ(wizard.GetNextButton()->GetContent().GetText(), YString("Next"));
    EXPECT_TRUE(wizard.GetPage(0)->IsVisible());
    EXPECT_FALSE(wizard.GetPage(1)->IsVisible());

    ClickWizardButton(System, wizard.GetNextButton());
    EXPECT_EQ(wizard.GetCurrentPage(), 1);
    EXPECT_TRUE(wizard.GetPreviousButton()->IsEnabled());
    EXPECT_TRUE(wizard.GetPage(1)->IsVisible());
    EXPECT_FALSE(wizard.GetPage(0)->IsVisible());
    // The time line's index follows the current page.
    EXPECT_EQ(wizard.GetTimeLine()->CurrentIndex, 1);
    // The window keeps the size of its largest page.
    EXPECT_EQ(wizard.GetSize(), size);

    ClickWizardButton(System, wizard.GetPreviousButton());
    EXPECT_EQ(wizard.GetCurrentPage(), 0);

    // "Finish" on the last page ends the run with ok; the buttons stand Previous, Next, Cancel.
    int finishedWith = -1;
    YString lastText;
    // Starting from page 0, the script clicks Next three times: to page 1, to page 2, then on the
    // last page, where the button reads Finish and ends the run. lastText holds the text seen just
    // before that final click.
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration >= 1 && iteration <= 3)
            {
                lastText = wizard.GetNextButton()->GetContent().GetText();
                ClickWizardButton(System, wizard.GetNextButton());
            }
            (void)window;
        });
    finishedWith = wizard.ShowModal(nullptr);
    EXPECT_EQ(finishedWith, static_cast<int>(YModalValue::Ok));
    EXPECT_EQ(lastText, YString("Finish"));
    // Left to right, the buttons stand Previous, Next, Cancel.
    EXPECT_LT(wizard.GetPreviousButton()->GetRectInWindow().x1, wizard.GetNextButton()->GetRectInWindow().x1);
    EXPECT_LT(wizard.GetNextButton()->GetRectInWindow().x1, wizard.GetCancelButton()->GetRectInWindow().x1);
}

TEST_F(YDialogTest, TheWizardsButtonsShareTheirLargeFontAndNextIsTheDefault)
{
    YTestWizard wizard({"Introduction", "Tips"}, true);
    wizard.ShowWindow();
    // Cancel is looked up by its name "Cancel"; it must also be a YButton, or the null check below
    // fails.
    for (YButton* button :
         {wizard.GetPreviousButton(), wizard.GetNextButton(), dynamic_cast<YButton*>(wizard.FindControl("Cancel"))})
    {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetFont(), static_cast<int>(YStdFont::Large2)) << button->GetName().ToStdString();
    }
    EXPECT_TRUE(wizard.GetNextButton()->GetFlag(YFlagButtonDefault));
}

TEST_F(YDialogTest, AOnePageWizardShowsFinishAndARefusingPageKeepsTheUser)
{
    // A single page with no cancel button: Next reads Finish at once, and no control named Cancel
    // exists.
    YTestWizard one({"Only"}, false);
    one.ShowWindow();
    EXPECT_EQ(one.GetNextButton()->GetContent().GetText(), YString("Finish"));
    EXPECT_EQ(one.GetCancelButton(), nullptr);
    EXPECT_EQ(one.FindControl("Cancel"), nullptr);

    YTestWizard locked({"First", "Second"}, true);
    // Page 0 refuses, so the click leaves the wizard on it; after unlocking, the same click moves
    // on.
    locked.Locked = 0;
    locked.ShowWindow();
    ClickWizardButton(System, locked.GetNextButton());
    EXPECT_EQ(locked.GetCurrentPage(), 0);
    locked.Locked = -1;
    ClickWizardButton(System, locked.GetNextButton());
    EXPECT_EQ(locked.GetCurrentPage(), 1);

    // Escape ends a run without cancel button with cancel.
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
                System->InjectKey(window, YKeyEscape, 27);
        });
    EXPECT_EQ(one.ShowModal(nullptr), static_cast<int>(YModalValue::Cancel));
}

TEST_P(YStyledDialogTest, TheWizardRendersInTheStyle)
{
    YTestWizard wizard({"Introduction", "Style", "Size", "Tips"}, true, {{300, 160}});
    // GoNext before the run means the picture shows page 1. Only page 0 gets 300x160; the other
    // pages use the 100x40 default.
    wizard.GoNext();
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration != 1)
                return;
            SaveDialogPicture(window, "Wizard");
            // EndModal(2) ends the run after the single picture that Pictures counts.
            window->EndModal(2);
        });
    wizard.ShowModal(nullptr);
    EXPECT_EQ(Pictures, 1);
}
