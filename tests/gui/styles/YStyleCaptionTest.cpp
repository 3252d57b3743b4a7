// Caption buttons in the product's styles, whose captions have a font of their own: each button
// is as wide as its content in the font the caption band paints it in, and a standard button of a
// panel's small caption shows its whole icon.
#include "../YGuiTestSupport.h"
#include "YGallerySupport.h"

#include "graphics/bitmaps/YBitmap.h"

#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class YStyleCaptionTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

// The pixels of a rectangle that stand out of their row: brighter or darker than the row's median
// by a clear step, as the strokes of an icon do on a button's shading.
struct YCaptionIconInk
{
    int Count = 0;
    YRectT<int> Bounds{0, 0, -1, -1};
};

YCaptionIconInk FindCaptionIconInk(const YBitmap& picture, const YRectT<int>& rect)
{
    auto level = [](YColor c) { return (c.R * 3 + c.G * 6 + c.B) / 10; };
    YCaptionIconInk ink;
    for (int y = rect.y1; y <= rect.y2; y++)
    {
        std::vector<int> row;
        for (int x = rect.x1; x <= rect.x2; x++)
            row.push_back(level(picture.GetPixel(x, y)));
        std::vector<int> sorted = row;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const int median = sorted[sorted.size() / 2];
        for (int x = rect.x1; x <= rect.x2; x++)
        {
            if (std::abs(row[x - rect.x1] - median) < 48)
                continue;
            if (ink.Count++ == 0)
                ink.Bounds = {x, y, x, y};
            ink.Bounds = {std::min(ink.Bounds.x1, x), std::min(ink.Bounds.y1, y), std::max(ink.Bounds.x2, x),
                          std::max(ink.Bounds.y2, y)};
        }
    }
    return ink;
}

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

TEST_P(YStyleCaptionTest, ASmallCaptionsHelpButtonShowsItsWholeIconCentred)
{
    UseGalleryStyle(*Windows, GetParam());
    YWindow window(nullptr, "w", "Editor");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetMinimalClientSize({300, 120});
    auto* grid = new YLayoutGrid(&window, 1, 1);
    YControl* inside =
        AddGalleryPanel(&window, grid, "EQ",
                        [](YControl* panel) { return new YStatic(panel, "body", YGalleryText("Bass")); }, {200, 60});
    YControl* panel = inside->GetParent();
    panel->SetHelp("<name>EQ</name> shapes the tone.");
    panel->SetCaptionFlags(8);
    window.ShowWindow();
    System->Pump();
    YStyle* style = panel->GetStyle();
    const YRectT<int> slot = style->GetCaptionSlotRect(panel, YCaptionSlotHelp);
    ASSERT_FALSE(slot.IsEmpty());
    const YRectT<int> at = panel->GetRectInWindow();
    const YRectT<int> button{at.x1 + slot.x1, at.y1 + slot.y1, at.x1 + slot.x2, at.y1 + slot.y2};
    YBitmap* picture = System->GetWindowBitmap(&window);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/style_caption_help_" + GetParam() + ".png").c_str());

    // The icon spans most of the button (the band is a little smaller than the icon, which shrinks
    // to fit it), not a dot of a few pixels, and sits in the button's middle.
    const YCaptionIconInk ink = FindCaptionIconInk(*picture, button);
    const int least = std::min(button.GetWidth(), button.GetHeight()) / 2;
    EXPECT_GE(ink.Bounds.GetWidth(), least / 2) << "ink " << ink.Count;
    EXPECT_GE(ink.Bounds.GetHeight(), least) << "ink " << ink.Count;
    EXPECT_GE(ink.Count, least) << "ink " << ink.Count;
    EXPECT_LE(std::abs((ink.Bounds.x1 + ink.Bounds.x2) - (button.x1 + button.x2)), 3);
    EXPECT_LE(std::abs((ink.Bounds.y1 + ink.Bounds.y2) - (button.y1 + button.y2)), 3);
}

INSTANTIATE_TEST_SUITE_P(Styles, YStyleCaptionTest, ::testing::Values("Base", "Walnut"));
