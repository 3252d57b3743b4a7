// The product's editor in every product style and editor mode, also after the editor mode was
// switched away and back: pictures to look at, and the geometry a picture would show wrong.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "editor/YPluginEditor.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YRenderer.h"
#include "gui/graphs/YStaticAxis.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

struct YLooksCase
{
    const char* Style;
    YEditorMode Mode;
};

class YPluginEditorLooksTest : public YGuiTest, public ::testing::WithParamInterface<YLooksCase>
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        UseGalleryStyle(*Windows, GetParam().Style);
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->CollapsedRightPanel = false;
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YWindows::EditorMode = YEditorMode::Buttons;
        YGuiTest::TearDown();
    }
    YControl* Top() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl(); }
    void Save(const std::string& suffix)
    {
        const std::filesystem::path folder = std::filesystem::path(YK_BINARY_DIR) / "tests" / "editor_looks";
        std::filesystem::create_directories(folder);
        System->GetWindowBitmap(Top())->SavePNG(
            (folder /
             (std::string(GetParam().Style) + "_" + YWindows::GetEditorModeName(GetParam().Mode) + suffix + ".png"))
                .c_str());
    }
    void ShowMode(YEditorMode mode)
    {
        YWindows::EditorMode = mode;
        ASSERT_TRUE(Plugin->RecreateEditor());
        System->Pump();
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

// What a picture would show wrong: a scale lying beside upright meters or one label of it over
// another, a control's label over the body of its control.
void CheckGeometry(YControl* control, const std::string& where)
{
    if (!control->IsVisible())
        return;
    if (auto* scale = dynamic_cast<YStaticAxis*>(control))
    {
        EXPECT_FALSE(scale->IsLying()) << where << ": " << scale->GetName().ToStdString();
        std::vector<YStaticAxis::PlacedLabel> labels;
        YRenderer::Measure(scale, [&](YDrawer& drawer) { labels = scale->PlaceLabels(drawer); });
        EXPECT_FALSE(labels.empty()) << where;
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_TRUE(labels[i].Box.y2 < labels[j].Box.y1 || labels[j].Box.y2 < labels[i].Box.y1)
                    << where << ": " << labels[i].Content.GetText().ToStdString() << " over "
                    << labels[j].Content.GetText().ToStdString();
    }
    if (YControl* label = control->GetLinkedLabel(); label != nullptr && label->IsVisible())
    {
        const YRect a = control->GetRectInWindow(), b = label->GetRectInWindow();
        const bool overlap =
            !a.IsEmpty() && !b.IsEmpty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
        EXPECT_FALSE(overlap) << where << ": the label of " << control->GetName().ToStdString();
    }
    for (YControl* child : control->GetChildren())
        CheckGeometry(child, where);
}

} // namespace

TEST_P(YPluginEditorLooksTest, TheEditorLooksTheSameAfterItsModeWasSwitchedAwayAndBack)
{
    YWindows::EditorMode = GetParam().Mode;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    CheckGeometry(Top(), "opened");
    Save("");
    // At its smallest the meters are at their shortest.
    int width = 0, height = 0;
    Plugin->GetEditor()->GetSize(width, height);
    int smallestWidth = 0, smallestHeight = 0;
    Plugin->GetEditor()->GetMinimalSize(smallestWidth, smallestHeight);
    Plugin->GetEditor()->SetSize(smallestWidth, smallestHeight);
    System->Pump();
    CheckGeometry(Top(), "smallest");
    Save("_smallest");
    Plugin->GetEditor()->SetSize(width, height);
    System->Pump();
    for (YEditorMode other : {YEditorMode::Sliders, YEditorMode::Knobs, YEditorMode::Buttons})
    {
        if (other == GetParam().Mode)
            continue;
        ShowMode(other);
        CheckGeometry(Top(), YWindows::GetEditorModeName(other));
        ShowMode(GetParam().Mode);
        CheckGeometry(Top(), std::string("back from ") + YWindows::GetEditorModeName(other));
        Save(std::string("_after_") + YWindows::GetEditorModeName(other));
    }
    Plugin->CloseEditor();
}

// The selector page of the active presets and the editor page, switched back and forth: the meters
// go from one page to the other and back.
TEST_P(YPluginEditorLooksTest, TheMetersLookTheSameAfterTheEditModeWasSwitchedBackAndForth)
{
    YWindows::EditorMode = GetParam().Mode;
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = true;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    YActivePresetsEditor& pages = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetActivePresets();
    const auto show = [&](bool edit)
    {
        Plugin->EditMode = edit;
        pages.ActualiseEditMode();
        System->Pump();
        CheckGeometry(Top(), edit ? "editor page" : "selector page");
    };
    Save("_edit");
    show(false);
    Save("_selector");
    show(true);
    Save("_edit_again");
    show(false);
    Save("_selector_again");
    Plugin->CloseEditor();
}

INSTANTIATE_TEST_SUITE_P(
    Looks, YPluginEditorLooksTest,
    ::testing::Values(YLooksCase{"Walnut", YEditorMode::Sliders}, YLooksCase{"Walnut", YEditorMode::Knobs},
                      YLooksCase{"Walnut", YEditorMode::Buttons}, YLooksCase{"Base", YEditorMode::Sliders},
                      YLooksCase{"Base", YEditorMode::Knobs}, YLooksCase{"Base", YEditorMode::Buttons}));
