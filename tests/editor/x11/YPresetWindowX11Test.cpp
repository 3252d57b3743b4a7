// The presets window on the X window system, operated by xdotool as a user would: a folder and a
// preset are clicked, a preset is loaded by a double click and dragged into another folder, and
// the test waits for each result.
#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindow.h"

#include "../../x11/YX11TestSupport.h"
#include "../YPresetWindowTestSupport.h"

#include <fstream>
#include <string>

namespace
{

class YPresetWindowX11Test : public YPresetWindowFixture<YX11Test>
{
protected:
    void SetUp() override
    {
        YPresetWindowFixture::SetUp();
        std::ofstream(Folder / "Quorvane" / "YTestSynthpresets.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<YTestSynthpresets><preset name=\"Top\" Level=\"1\"/>"
               "<Directory Name=\"Organs\"><preset name=\"Gospel\" Level=\"2\"/><preset name=\"Jazz\" Level=\"3\"/>"
               "</Directory><Directory Name=\"Pads\"/></YTestSynthpresets>";
        Window = dynamic_cast<YPresetWindow*>(Manager.ShowPresetWindow(nullptr, false));
        ASSERT_NE(Window, nullptr);
        Window->SetFlag(YFlagAutoSaveState, false);
        Window->MoveWindow(40, 30);
        Window->SetSize({560, 460});
        Wait([&] { return System->IsVisible(Window); });
    }

    // Pumps the main loop until the condition holds (a wait's bound stops a broken run).
    void Wait(const std::function<bool()>& condition, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        YRunUntil(
            condition,
            [&]
            {
                YMainLoop::Pump(10);
                Windows->OnTimer();
                System->DispatchEvents();
            },
            {}, file, line);
    }
    std::string MoveTo(YControl* control, YSize local)
    {
        const YRectT<int> rect = control->GetRectInWindow();
        return "mousemove --window " + Hex(System->GetXWindow(Window)) + " " + std::to_string(rect.x1 + local.x) + " " +
               std::to_string(rect.y1 + local.y);
    }
    YSize RowPoint(int row)
    {
        const YRectT<int> rect = Window->GetList()->GetItemRect(row);
        return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
    }
    YSize FolderPoint(YPresetFolder* folder)
    {
        YRectT<int> rect;
        EXPECT_GE(Window->GetTree()->GetItemRect(folder, rect), 0);
        return {rect.x1 + 30, (rect.y1 + rect.y2) / 2};
    }
    YPresetFolder* FindFolder(const char* name)
    {
        YPresetFolder* root = Window->GetRootFolder();
        for (int i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->Name == YString(name))
                return root->GetChild(i);
        return nullptr;
    }
    void Xdotool(const std::string& actions) { RunServed("xdotool " + actions); }

    YPresetWindow* Window = nullptr;
};

} // namespace

TEST_F(YPresetWindowX11Test, APresetIsSelectedLoadedByADoubleClickAndDraggedIntoAFolder)
{
    // The folder "Organs" lists its two presets.
    YPresetFolder* organs = FindFolder("Organs");
    ASSERT_NE(organs, nullptr);
    Xdotool(MoveTo(Window->GetTree(), FolderPoint(organs)) + " click 1");
    Wait([&] { return Window->GetSelectedFolder() == organs && Window->GetList()->GetItemCount() == 2; });

    // A click selects the second preset; its information would show below.
    Xdotool(MoveTo(Window->GetList(), RowPoint(1)) + " click 1");
    Wait([&] { return Window->GetList()->GetCurrentIndex() == 1; });
    EXPECT_EQ(Synth.LoadCount, 0);

    // A double click on the first loads it and makes it the current preset.
    const YRectT<int> list = Window->GetList()->GetRectInWindow();
    DoubleClick(Window, list.x1 + RowPoint(0).x, list.y1 + RowPoint(0).y);
    Wait([&] { return Synth.LoadCount == 1; });
    EXPECT_EQ(Synth.Level, 2);
    EXPECT_EQ(Manager.GetCurrentPreset().ID, YString("Organs~Gospel"));

    // The first row dragged onto the folder "Pads" moves there.
    YPresetFolder* pads = FindFolder("Pads");
    ASSERT_NE(pads, nullptr);
    const YSize row = RowPoint(0);
    Xdotool(MoveTo(Window->GetList(), row) + " mousedown 1 " + MoveTo(Window->GetList(), {row.x, row.y + 6}) + " " +
            MoveTo(Window->GetTree(), FolderPoint(pads)) + " mouseup 1");
    Wait([&] { return pads->Element->CountSubItemsRecursive("preset") == 1; });
    Wait([&] { return Window->GetList()->GetItemCount() == 1; });
    EXPECT_EQ(Window->GetSelectedFolder(), organs);
    EXPECT_EQ(organs->Element->FindSubItemByAttribute("preset", "name", "Gospel"), nullptr);
}
