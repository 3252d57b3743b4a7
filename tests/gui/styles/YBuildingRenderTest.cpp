// A dialog made with the building operations in the product's styles: a panel with a caption
// content and caption buttons holding labelled value controls and a knob, and the OK/Cancel row.
// The pictures are written next to the style sheets.
#include "../YGuiTestSupport.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YStandardControls.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "streams/xml/YXmlItem.h"

namespace
{

class YBuildingRenderTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

const char* const Speeds[] = {"Slow", "Fast", "Brake"};

YContent Icon(YStdIcon icon)
{
    YContent content("", 24);
    content.Edit().SetStdIcon(icon);
    return content;
}

YContent Text(const char* text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

// The share of pixels in a rectangle that differ from the colour at its top-left corner.
int DifferentPixels(YBitmap& picture, const YRectT<int>& rect)
{
    YColor corner = picture.GetPixel(rect.x1, rect.y1);
    int count = 0;
    for (int y = rect.y1; y <= rect.y2; y++)
        for (int x = rect.x1; x <= rect.x2; x++)
            count += picture.GetPixel(x, y) != corner;
    return count;
}

} // namespace

TEST_P(YBuildingRenderTest, ABuiltDialogWithCaptionButtonsRenders)
{
    YRegisterStandardControls();
    auto owned = std::make_unique<YTexturedStyle>();
    YTexturedStyle* style = owned.get();
    style->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem settings("StyleConfiguration");
    settings.SetAttribute("Style", GetParam());
    style->LoadSettings(settings);
    style->LoadStyleDefinition(Windows.get());
    Windows->SetDefaultStyle(std::move(owned));

    YWindow window(nullptr, "Rotor", "Rotor");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    window.SetText("Rotor settings");
    auto* top = new YLayoutTop(&window);
    auto* panel = new YPanel(&window, "speed");
    panel->SetCaptionType(static_cast<int>(YCaptionType::Normal));
    YContent caption("", 24);
    caption.Edit().SetText("Speed (rich caption)");
    caption.Edit().SetStdIcon(YStdIcon::Process);
    panel->SetCaptionContent(caption);
    auto* pin = new YCaptionButton("pin", Icon(YStdIcon::Ok), "<name>Pin</name> keeps the panel open.");
    pin->SetSwitchable(true);
    pin->SetSwitched(true);
    panel->AddCaptionButton(pin);
    panel->AddCaptionButton(new YCaptionButton("close", Icon(YStdIcon::Cancel)));
    top->AddControl(panel);

    double horn = 0.4;
    double drive = 0.7;
    int speed = 1;
    panel->CreateValueControl(YValueControlTracker, Text("Horn"), "horn",
                              new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&horn), 0.0, 1.0), true);
    panel->CreateValueControl(YValueControlValueButton, Text("Speed"), "speedvalue",
                              new YValueTextList(YLinkedValue<int>(&speed), Speeds, 3), true);
    panel->CreateValueControl(YValueControlKnob, Text("Drive"), "drive",
                              new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&drive), 0.0, 1.0), true);
    window.AddOkCancelButtons(false);
    window.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_building_" + GetParam() + ".png").c_str());

    // The caption buttons sit in the panel's caption band, left to right as added, and show their
    // icons.
    YRectT<int> first = style->GetCaptionButtonRect(panel, 0);
    YRectT<int> second = style->GetCaptionButtonRect(panel, 1);
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_EQ(first.x2, second.x1 - 1);
    EXPECT_LT(first.y2, panel->GetInnerRect().y1);
    YSize offset = panel->GetWindowOffset();
    auto inWindow = [&](YRectT<int> r)
    { return YRectT<int>(r.x1 + offset.x, r.y1 + offset.y, r.x2 + offset.x, r.y2 + offset.y); };
    EXPECT_GT(DifferentPixels(*picture, inWindow(first)), 10);
    EXPECT_GT(DifferentPixels(*picture, inWindow(second)), 10);
    // The caption content is painted left of the buttons.
    YRectT<int> text = style->GetCaptionTextRect(panel);
    EXPECT_GT(DifferentPixels(*picture, inWindow({text.x1, text.y1, std::min(text.x2, text.x1 + 120), text.y2})), 20);
    // The OK/Cancel row is below the panel.
    EXPECT_GT(window.FindChild("buttonok")->GetRectInWindow().y1, panel->GetRectInWindow().y2);
    window.SetStyle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Styles, YBuildingRenderTest, ::testing::Values("Base", "Walnut"));
