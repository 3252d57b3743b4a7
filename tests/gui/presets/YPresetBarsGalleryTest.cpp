// The preset bars in the product's styles, written as a picture next to the style sheets: the
// combined bars with the word list, the presets bar alone with a current preset's name, and the
// presets bar of a style's colour presets.
#include "../styles/YGallerySupport.h"
#include "YPresetButtonsTestSupport.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YStandardControls.h"

namespace
{

class YPresetBarsGalleryTest : public YPresetButtonsTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(YPresetBarsGalleryTest, PresetBarsRenderInTheProductStyle)
{
    YRegisterStandardControls();
    UseGalleryStyle(*Windows, GetParam());
    WriteFivePresets();
    WriteUserFile("!wordlist.txt", "head\nmoon\nsun\n");

    YWindow window(nullptr, "Bars", "Preset bars");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    auto* grid = new YLayoutGrid(&window, 1, 3);
    const auto panel = [&](const char* caption)
    {
        return AddGalleryPanel(&window, grid, caption,
                               [](YControl* owner)
                               {
                                   auto* made = new YStatic(owner, "content", YGalleryText("The edited settings"));
                                   made->SetMinimalClientSize({520, 30});
                                   return made;
                               });
    };
    YControl* all = panel("Random, presets and clipboard")->GetParent();
    YPresetButtons::AddPresetButtons(*Manager, all, 1);
    ASSERT_TRUE(Manager->LoadNextPreset(nullptr, 1));
    YControl* named = panel("Presets bar with a current preset")->GetParent();
    std::filesystem::remove(Folder / "Quorvane" / "!wordlist.txt");
    YPresetButtons::AddPresetsBar(*Manager, named, 1, false);
    YControl* natural = panel("Presets bar of natural width")->GetParent();
    YPresetButtons::AddPresetsBar(*Manager, natural, 0, false);
    YPresetButtons::AddClipboardButtons(*Manager, natural);

    window.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_presetbars_" + GetParam() + ".png").c_str());
    // Every button of the combined bars has its place in the caption.
    YStyle* style = all->GetStyle() != nullptr ? all->GetStyle() : YWindows::GetGlobalDefaultStyle();
    for (int i = 0; i < all->GetCaptionButtonCount(); ++i)
        EXPECT_FALSE(style->GetCaptionButtonRect(all, i).IsEmpty()) << i;
}

INSTANTIATE_TEST_SUITE_P(Styles, YPresetBarsGalleryTest, ::testing::Values("Base", "Walnut"));
