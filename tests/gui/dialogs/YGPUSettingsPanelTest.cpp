/*
 * Drives the GPU settings panel the way a user would and checks when the chosen mode takes effect.
 * ShowGPUSettings opens the panel without a modal loop, and clicks on its check boxes change
 * nothing until the close button's click is delivered. At that point the global YWindows::GPUMode
 * is set, the answer callback runs, a restart message may appear and the new mode is written to
 * the settings file. YGPUModeScope puts the global mode back after each test.
 */
#include "YDialogTestSupport.h"

#include "foundation/events/YEventProcessor.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The panel's boxes in the order shown: full, basic, disabled.
std::vector<YCheckBox*> GPUBoxes(YControl* window)
{
    std::vector<YCheckBox*> boxes;
    for (YControl* child : window->GetChildren())
        if (auto* box = dynamic_cast<YCheckBoxWithInfo*>(child))
            boxes.push_back(box);
    return boxes;
}

struct YGPUModeScope
{
    // Saved on construction and written back by the destructor, so an ASSERT that leaves the test
    // early still restores the global mode for the tests that follow.
    int Saved = YWindows::GPUMode;
    ~YGPUModeScope() { YWindows::GPUMode = Saved; }
};

} // namespace

TEST_F(YDialogTest, TheGPUPanelAppliesTheChosenModeWhenItCloses)
{
    YGPUModeScope keep;
    struct Case
    {
        int before;
        int clicked; // box index, -1 for none
        bool changed;
        int after;
        const char* message;
    };
    // Box 0 stands for mode 1, box 1 for mode 2 and box 2 for mode 0. The second case clicks box 2
    // from mode 1 and expects mode 0. The last case starts from 7, which matches no box, and
    // without any click still expects a reported change to -1.
    for (const Case& c :
         {Case{1, -1, false, 1, ""},
          Case{1, 2, true, 0,
               "GPU acceleration has been disabled. Please restart your host. Note that non-accelerated graphics will "
               "require much more CPU power and will probably look slightly different."},
          Case{0, 1, true, 2, "Basic GPU acceleration has been enabled. Please restart your host."},
          Case{7, -1, true, -1, "GPU acceleration has been enabled. Please restart your host."}})
    {
        YWindows::GPUMode = c.before;
        std::vector<uint8_t> shownStates;
        std::vector<YString> messages;
        // Any modal loop would run this script and fail the test, so the panel has to open without
        // one.
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        int changed = -1;
        // The call returns at once with the panel open; the choice applies when it closes.
        Windows->ShowGPUSettings(nullptr, [&](bool answer) { changed = answer ? 1 : 0; });
        YControl* window = YShownDialogs::GetOpenDialog();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetName(), YString("GPU"));
        System->Pump();
        for (YCheckBox* box : GPUBoxes(window))
            shownStates.push_back(box->GetState());
        if (c.clicked >= 0)
        {
            YRect rect = GPUBoxes(window)[static_cast<size_t>(c.clicked)]->GetRectInWindow();
            System->InjectMouse(window, YMsgLeftDown, rect.x1 + 8, (rect.y1 + rect.y2) / 2);
            System->InjectMouse(window, YMsgLeftUp, rect.x1 + 8, (rect.y1 + rect.y2) / 2);
        }
        YEventProcessor::GetGlobal().ProcessEvents();
        // The click has been delivered, yet neither the mode nor the callback has moved: both wait
        // for the close.
        EXPECT_EQ(YWindows::GPUMode, c.before);
        EXPECT_EQ(changed, -1);
        dynamic_cast<YButton*>(window->FindControl("buttonclose"))->Click(1, 1);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(changed, c.changed ? 1 : 0) << c.before;
        // The message after the panel shows without a loop.
        if (YControl* box = YShownDialogs::GetOpenDialog())
        {
            messages.push_back(dynamic_cast<YStatic*>(box->FindControl("Info"))->GetContent().GetText());
            YCloseShownDialogs();
        }
        System->SetModalScript(nullptr);
        EXPECT_EQ(YWindows::GPUMode, c.after);
        // Only the box of the starting mode should show as checked. Before 0 maps to index 2,
        // giving {0, 0, 1}, and before 7 leaves all three at 0.
        std::vector<uint8_t> expected{0, 0, 0};
        if (c.before == 1 || c.before == 2 || c.before == 0)
            expected[c.before == 1 ? 0 : c.before == 2 ? 1 : 2] = 1;
        EXPECT_EQ(shownStates, expected) << c.before;
        EXPECT_EQ(messages, *c.message ? std::vector<YString>{c.message} : std::vector<YString>{}) << c.before;
        // The file is read only when the mode changed. Its Enable attribute has to hold the new
        // mode as decimal text, such as "2" after the third case.
        if (c.changed)
        {
            YXmlItem stored("GPU");
            stored.LoadFromFile(Windows->GetGPUSettingsPath());
            EXPECT_EQ(stored.GetAttributeWithDefault("Enable", YString()), YString::FromInteger(c.after));
        }
    }
}

// The owner is destroyed at the end of the inner block while the click on the disabled box is
// still undelivered. The panel has to close with it, never call back, and leave mode 1 in place.
TEST_F(YDialogTest, TheGPUPanelWhoseOwnerWentChangesNothing)
{
    YGPUModeScope keep;
    YWindows::GPUMode = 1;
    int answers = 0;
    {
        YWindow owner(nullptr, "Owner", YString());
        owner.ShowWindow();
        Windows->ShowGPUSettings(&owner, [&](bool) { ++answers; });
        YControl* window = YShownDialogs::GetOpenDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetOwner(), &owner);
        YRect rect = GPUBoxes(window)[2]->GetRectInWindow();
        System->InjectMouse(window, YMsgLeftDown, rect.x1 + 8, (rect.y1 + rect.y2) / 2);
        System->InjectMouse(window, YMsgLeftUp, rect.x1 + 8, (rect.y1 + rect.y2) / 2);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(YWindows::GPUMode, 1);
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
}

TEST_P(YStyledDialogTest, TheGPUPanelRendersInTheStyle)
{
    YGPUModeScope keep;
    YWindows::GPUMode = 1;
    Windows->ShowGPUSettings(nullptr);
    YControl* window = YShownDialogs::GetOpenDialog();
    ASSERT_NE(window, nullptr);
    SaveDialogPicture(window, "gpu");
    window->EndModal(2);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(Pictures, 1);
}
