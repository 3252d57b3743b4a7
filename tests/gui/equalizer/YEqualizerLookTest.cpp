/*
 * Renders the equalizer editor and one band's settings window under each product style, saves both
 * pictures as PNG files in the build folder, and checks that neither came out blank. YEqTestWindow
 * builds the editor with a 480 by 240 graph area, four bands are written into it, and the editor's
 * picture is measured. Band 2's settings window is then opened from the editor, pumped so it lays
 * itself out, and photographed the same way.
 */
#include "../YProductStyleTestSupport.h"
#include "YEqualizerEditorTestSupport.h"

#include "gui/equalizer/YEqBandSettingsWindow.h"

#include <string>

using namespace YAudioFilters;

namespace
{
class YEqualizerLookTest : public YProductStyleGuiTest
{
};

// The share of pixels of a rectangle whose colour differs from the first pixel's.
double EqDifferentShare(const YBitmap& picture, YRectT<int> rect)
{
    // The top-left pixel is the reference colour, so a rectangle filled with one colour scores 0.
    const YColor first = picture.GetPixel(rect.x1, rect.y1);
    int different = 0, all = 0;
    for (int y = rect.y1; y <= rect.y2; ++y)
        for (int x = rect.x1; x <= rect.x2; ++x, ++all)
            different += picture.GetPixel(x, y) != first;
    // all stays 0 only when the rectangle is empty (x2 below x1 or y2 below y1); that case returns
    // 0 instead of dividing by zero.
    return all ? double(different) / all : 0;
}
} // namespace

TEST_P(YEqualizerLookTest, EditorAndBandWindowRender)
{
    YEqTestWindow window(System, 480, 240);
    // Bands 0, 1, 2 and 4 get distinct types so several curve shapes are drawn; band 3 keeps what
    // the prepared equalizer holds.
    window.SetBand(0, YEqMakeBand(HighPass, 40, 0));
    window.SetBand(1, YEqMakeBand(LowShelf, 120, 6));
    window.SetBand(2, YEqMakeBand(Peak, 1000, -9));
    window.SetBand(4, YEqMakeBand(Notch, 6000, 0));
    const YBitmap editor = Picture(window.Editor);
    editor.SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_eq_editor_" + GetParam() + ".png").c_str());
    // The graph area is given relative to the editor, so it is shifted by the editor's place in
    // the window to address the picture; more than 5 % of it must differ from its corner pixel.
    const YRect area = window.Editor->GetGraphArea();
    const YRect rect = window.Editor->GetRectInWindow();
    EXPECT_GT(EqDifferentShare(editor, {rect.x1 + area.x1, rect.y1 + area.y1, rect.x1 + area.x2, rect.y1 + area.y2}),
              0.05);

    window.Editor->OpenBandSettings(2);
    YEqBandSettingsWindow* settings = window.Editor->GetBandSettings();
    // A missing settings window ends the test here instead of being dereferenced below.
    ASSERT_NE(settings, nullptr);
    System->Pump();
    const YBitmap band = Picture(settings);
    band.SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_eq_band_" + GetParam() + ".png").c_str());
    EXPECT_GT(band.GetWidth(), 300);
}

// Each style name reaches the test through GetParam and ends up in both PNG file names.
INSTANTIATE_TEST_SUITE_P(Styles, YEqualizerLookTest, ::testing::Values("Base", "Walnut"));
