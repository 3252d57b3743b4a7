#include "YDialogTestSupport.h"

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
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                if (window->GetName() != YString("GPU"))
                {
                    if (iteration == 1)
                    {
                        messages.push_back(dynamic_cast<YStatic*>(window->FindControl("Info"))->GetContent().GetText());
                        window->EndModal(1);
                    }
                    return;
                }
                if (iteration == 1)
                {
                    for (YCheckBox* box : GPUBoxes(window))
                        shownStates.push_back(box->GetState());
                    if (c.clicked >= 0)
                    {
                        YRect rect = GPUBoxes(window)[static_cast<size_t>(c.clicked)]->GetRectInWindow();
                        System->InjectMouse(window, YMsgLeftDown, rect.x1 + 8, (rect.y1 + rect.y2) / 2);
                        System->InjectMouse(window, YMsgLeftUp, rect.x1 + 8, (rect.y1 + rect.y2) / 2);
                    }
                }
                else if (iteration == 2)
                    window->FindControl("buttonclose")->GetWindow()->EndModal(2);
            });
        EXPECT_EQ(Windows->ShowGPUSettings(nullptr), c.changed) << c.before;
        // The message after the panel shows without a loop.
        if (YControl* box = YShownDialogs::GetOpenDialog())
        {
            messages.push_back(dynamic_cast<YStatic*>(box->FindControl("Info"))->GetContent().GetText());
            YCloseShownDialogs();
        }
        EXPECT_EQ(YWindows::GPUMode, c.after);
        std::vector<uint8_t> expected{0, 0, 0};
        if (c.before == 1 || c.before == 2 || c.before == 0)
            expected[c.before == 1 ? 0 : c.before == 2 ? 1 : 2] = 1;
        EXPECT_EQ(shownStates, expected) << c.before;
        EXPECT_EQ(messages, *c.message ? std::vector<YString>{c.message} : std::vector<YString>{}) << c.before;
        if (c.changed)
        {
            YXmlItem stored("GPU");
            stored.LoadFromFile(Windows->GetGPUSettingsPath());
            EXPECT_EQ(stored.GetAttributeWithDefault("Enable", YString()), YString::FromInteger(c.after));
        }
    }
}

TEST_P(YStyledDialogTest, TheGPUPanelRendersInTheStyle)
{
    YGPUModeScope keep;
    YWindows::GPUMode = 1;
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration == 1)
            {
                SaveDialogPicture(window, "gpu");
                window->EndModal(2);
            }
        });
    Windows->ShowGPUSettings(nullptr);
    EXPECT_EQ(Pictures, 1);
}
