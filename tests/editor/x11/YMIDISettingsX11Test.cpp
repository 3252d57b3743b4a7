// The MIDI settings window of the product's editor on a real X server (Xvfb when no display is
// set), opened from the editor in this process and operated with xdotool as a user would: a row is chosen, its
// switch turned on, its channel stepped, and MIDI learn takes a controller the blocks receive.
// Every wait follows the window's progress; its bound stops a broken run.
#include "YEditorX11TestSupport.h"

#include "editor/midi/YControllerEditor.h"
#include "editor/midi/YMIDISettings.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/standard/YSelector.h"

#include <vector>

namespace
{

using YX11MIDISettingsTest = YEditorX11Test;

} // namespace

TEST_F(YX11MIDISettingsTest, TheWindowOpensFromTheEditorAndIsOperatedWithTheMouse)
{
    Plugin->ControllersEnabled = true;
    YControllerEditor& window = *ShowMIDISettings(Editor());
    PumpUntil([&] { return System->IsVisible(&window) && window.GetControllerList()->GetVisibleItems() > 4; });
    YControllerListBox* list = window.GetControllerList();

    // A click on row 4 makes it current; one on its check box switches the record on.
    const YRectT<int> row = list->GetItemRect(4);
    Xdotool(ClickAt(&window, list, row.x2 - 20, (row.y1 + row.y2) / 2));
    PumpUntil([&] { return window.GetControllerRow() == 4; });
    const YRectT<int> box = list->GetCheckBoxRect(4);
    Xdotool(ClickAt(&window, list, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2));
    PumpUntil([&] { return YLoadValue(Plugin->GetController(4).Enabled.AsSwitch.Value); });
    EXPECT_FALSE(YLoadValue(Plugin->GetController(3).Enabled.AsSwitch.Value));

    // The channel's right arrow steps the row's channel from "All" to 1.
    YControl* midi = list->GetParent()->FindControl("MIDI");
    auto* channel = dynamic_cast<YSwitcher*>(midi->FindControl("Channel"));
    ASSERT_NE(channel, nullptr);
    const YSize size = channel->GetSize();
    Xdotool(ClickAt(&window, channel, size.x - 8, size.y / 2));
    PumpUntil([&] { return Plugin->GetController(4).Channel != 0; });
    EXPECT_EQ(Plugin->GetController(4).Channel, 1);
    EXPECT_EQ(Plugin->GetController(3).Channel, 0);

    // Learn on, then CC 7 on channel 2 reaches the row through the blocks.
    midi->GetCaptionButton(0)->Click();
    PumpUntil([&] { return window.IsLearningControllers(); });
    std::vector<float> silence(512, 0.0f);
    RenderStereo(*Plugin, silence, silence, 256, {{10, {0xB1, 7, 100}}});
    Plugin->OnTimer();
    PumpUntil([&] { return Plugin->GetController(4).Controller == 7; });
    EXPECT_EQ(Plugin->GetController(4).Channel, 2);
    EXPECT_EQ(dynamic_cast<YSwitcher*>(midi->FindControl("Controller"))->GetValue()->GetText(),
              YString("Global 007 Volume"));
}
