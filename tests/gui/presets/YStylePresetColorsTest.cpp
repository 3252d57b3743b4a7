// The style colour presets over a loaded product style: the link reads and sets the style's
// colours, the presets bar loads a scheme into every window of the style, and a preset's row
// shows its four colours; pictures of the bar before and after a load in both styles.
#include "../styles/YGallerySupport.h"
#include "YPresetButtonsTestSupport.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/presets/YStylePresetColors.h"
#include "gui/standard/YStandardControls.h"
#include "gui/styles/YBaseStyle.h"

namespace
{

class YStylePresetColorsTest : public YPresetButtonsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Assumes UseGalleryStyle has installed a YBaseStyle as the global default.
    YBaseStyle& Style() { return *static_cast<YBaseStyle*>(YWindows::GetGlobalDefaultStyle()); }
};

// A fixed, fully opaque scheme with both flags off. It is compared whole with the read-back
// settings, so every field matters.
YStyleColorSettings DarkScheme()
{
    YStyleColorSettings dark;
    dark.MainColors[0] = YColor(0x20, 0x18, 0x10, 0xFF);
    dark.MainColors[1] = YColor(0x90, 0x60, 0x30, 0xFF);
    dark.MainColors[2] = YColor(0xF0, 0xE0, 0xC0, 0xFF);
    dark.MainColors[3] = YColor(0xFF, 0x80, 0x00, 0xFF);
    dark.InvertColors = false;
    dark.EnableUpperCase = false;
    return dark;
}

} // namespace

TEST_P(YStylePresetColorsTest, PresetsStoreAndLoadTheStylesColoursAndShowThemAsSwatches)
{
    YRegisterStandardControls();
    UseGalleryStyle(*Windows, GetParam());
    // The colour link over the default style. The settings at the start are kept so the test can
    // put them back at its end.
    YBaseStyleColors colors(Style(), Windows.get());
    const YStyleColorSettings original = colors.GetColorSettings();
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(original.MainColors[n], Style().GetMainColor(n)) << n;

    YBaseStylePresetManager styles;
    styles.Style = &colors;
    styles.SetStyleName(GetParam());
    // Presets store the settings that are current when they are added. Added in this order,
    // "Original" is the first preset and "Dark" the second.
    ASSERT_TRUE(styles.AddPreset("Original"));
    colors.SetColorSettings(DarkScheme());
    EXPECT_EQ(colors.GetColorSettings(), DarkScheme());
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Style().GetEffectiveMainColor(n), DarkScheme().MainColors[n]) << n;
    ASSERT_TRUE(styles.AddPreset("Dark"));
    // The style returns to its original colours, so that loading "Dark" later is a visible change.
    colors.SetColorSettings(original);

    // The bar of the configuration window, and the rows of the two schemes.
    YWindow window(nullptr, "StyleSettings", "Style colours");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    auto* grid = new YLayoutGrid(&window, 1, 3);
    YControl* content = AddGalleryPanel(&window, grid, "Color settings",
                                        [](YControl* panel)
                                        {
                                            auto* made = new YStatic(panel, "colours", YGalleryText("Four colours"));
                                            made->SetMinimalClientSize({420, 30});
                                            return made;
                                        });
    // The presets bar sits on the caption of the panel that holds the content.
    YPresetButtons::AddPresetsBar(styles, content->GetParent(), 1, false);
    // Reads back the two presets that AddPreset stored.
    styles.LoadXML();
    YPresetList schemes;
    YPresetManagerBase::CollectPresets(styles.GetPresetTree(), schemes, false);
    ASSERT_EQ(schemes.GetCount(), 2);
    for (YXmlItem* scheme : schemes)
    {
        // One swatch per main colour, each ScaleX(24) wide. At a scale of 1 the picture is 96 by
        // 24, and swatch n is sampled at x = 24n + 1.
        YContent row("", 24);
        MakeStylePresetIcon(styles, *scheme, row, &window);
        const auto* picture = static_cast<const YBitmap*>(row.GetData().Picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 4 * Style().ScaleX(24));
        EXPECT_EQ(picture->GetHeight(), Style().ScaleY(24));
        // A packed preset shows the colours of its content.
        if (scheme->GetAttributeWithDefault("name", "") == YString("Dark"))
        {
            for (int n = 0; n < 4; ++n)
                EXPECT_EQ(picture->GetPixel(n * Style().ScaleX(24) + 1, 1), DarkScheme().MainColors[n]) << n;
        }
        AddGalleryPanel(&window, grid, "Scheme",
                        [&row](YControl* panel)
                        {
                            auto* made = new YStatic(panel, "scheme", row);
                            made->SetMinimalClientSize({120, 30});
                            return made;
                        });
    }

    window.ShowWindow();
    System->Pump();
    // Invalidating and pumping before each capture makes the picture show the current colours, not
    // a frame left from before.
    const auto save = [&](const char* stage)
    {
        window.InvalidateVisibleArea();
        System->Pump();
        YBitmap* picture = System->GetWindowBitmap(&window);
        ASSERT_NE(picture, nullptr);
        picture->SavePNG(
            (std::string(YK_BINARY_DIR) + "/tests/gui_stylepresets_" + stage + "_" + GetParam() + ".png").c_str());
    };
    save("before");
    // The bar's next button loads the dark scheme into the style and every window follows.
    ClickStyleButton(window, content->GetParent(), "PresetNext");
    // The first press loads the first preset, "Original"; the second loads "Dark".
    ClickStyleButton(window, content->GetParent(), "PresetNext");
    EXPECT_EQ(styles.GetCurrentPreset().Name, YString("Dark"));
    EXPECT_EQ(colors.GetColorSettings(), DarkScheme());
    save("after");
    // Puts the default style back to its starting colours after the test.
    colors.SetColorSettings(original);
}

INSTANTIATE_TEST_SUITE_P(Styles, YStylePresetColorsTest, ::testing::Values("Base", "Walnut"));
