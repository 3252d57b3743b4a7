// Caption buttons in the product's styles, whose captions have a font of their own: each button
// is as wide as its content in the font the caption band paints it in.
#include "../YGuiTestSupport.h"
#include "YGallerySupport.h"

#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"

#include <string>

namespace
{

class YStyleCaptionTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(YStyleCaptionTest, CaptionButtonsHoldTheirContentInTheCaptionFont)
{
    UseGalleryStyle(*Windows, GetParam());
    YWindow window(nullptr, "w", "Editor");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    window.SetMinimalClientSize({600, 100});
    const std::pair<const char*, YStdIcon> buttons[] = {
        {"SETTINGS", YStdIcon::Settings}, {"BYPASS", YStdIcon::Bypass}, {"RANDOM", YStdIcon::Randomize}};
    for (const auto& [text, icon] : buttons)
    {
        YContent content("", 24);
        content.Edit().SetText(text);
        content.Edit().SetStdIcon(icon);
        window.AddCaptionButton(new YCaptionButton(text, content));
    }
    window.ShowWindow();
    System->Pump();
    YStyle* style = window.GetStyle();
    ASSERT_NE(style->GetCaptionFont(&window), window.GetFont());
    for (int i = 0; i < window.GetCaptionButtonCount(); i++)
    {
        YCaptionButton* button = window.GetCaptionButton(i);
        YControl* shown = style->GetCaptionButtonControl(&window, button);
        ASSERT_NE(shown, nullptr) << i;
        int needed = 0;
        YRenderer::Measure(shown, [&](YDrawer& drawer) { needed = button->GetContent().GetWidth(drawer); });
        EXPECT_GE(style->GetCaptionButtonRect(&window, i).GetWidth(), needed + 4) << i;
    }
    System->GetWindowBitmap(&window)->SavePNG(
        (std::string(YK_BINARY_DIR) + "/tests/style_caption_" + GetParam() + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Styles, YStyleCaptionTest, ::testing::Values("Base", "Walnut"));
