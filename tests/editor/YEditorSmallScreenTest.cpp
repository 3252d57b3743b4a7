// The product's editor on a screen of 1366 x 768 over the offscreen window system, in both product
// styles and every editor mode, with its right panel folded and unfolded: the parameters' panel
// shows every control whole, the groups' caption buttons too. On a screen of 1920 x 1200 the
// parameters stay whole beside the unfolded right panel after every change that lays the editor
// out again: Random, a preset, another editor mode, a size the host gives for a moment.
#include "YEditorWindowsTestSupport.h"
#include "../gui/styles/YGallerySupport.h"
#include "tests/support/YShippedPresetsUser.h"

#include "editor/YPluginEditor.h"
#include "editor/shell/YPluginStyleMenu.h"
#include "foundation/core/YRandomState.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "modulation/multi/YMultiParameter.h"

#include <optional>
#include <string>
#include <vector>

namespace
{

struct YSmallScreenCase
{
    const char* Style;
    YEditorMode Mode;
};

class YEditorSmallScreenTest : public YProductEditorTest, public ::testing::WithParamInterface<YSmallScreenCase>
{
protected:
    void SetUp() override
    {
        YProductEditorTest::SetUp();
        UseGalleryStyle(*Windows, GetParam().Style);
        YWindows::EditorMode = GetParam().Mode;
        System->SetDesktopRect({0, 0, 1365, 767});
    }
    void TearDown() override
    {
        YWindows::EditorMode = YEditorMode::Buttons;
        YProductEditorTest::TearDown();
    }
    std::string Name(const std::string& what) const
    {
        return std::string(GetParam().Style) + "_" + YWindows::GetEditorModeName(GetParam().Mode) + "_" + what;
    }
};

// Whether a control is shown whole: nothing of it is cut by the controls around it.
bool ShownWhole(YControl* control)
{
    const YSize size = control->GetEffectiveSize();
    const YRect& seen = control->GetVisibleArea();
    return seen.x1 == 0 && seen.y1 == 0 && seen.x2 == size.x - 1 && seen.y2 == size.y - 1;
}

// The visible controls below a control, and the caption buttons they show, that are cut.
void FindCut(YControl* control, std::vector<std::string>& cut)
{
    for (YControl* child : control->GetChildren())
    {
        if (!child->IsVisible())
            continue;
        const std::string name = child->GetName().ToStdString();
        if (!ShownWhole(child))
            cut.push_back(name);
        if (YCaptionBar* bar = child->GetCaptionBar(); bar != nullptr && !child->IsCollapsed())
            for (int i = 0; i < child->GetCaptionButtonCount(); ++i)
                if (YCaptionButton* button = child->GetCaptionButton(i); button->IsShown())
                    if (YCaptionButtonControl* shown = bar->GetMirror(button);
                        shown == nullptr || !shown->IsVisible() || !ShownWhole(shown))
                        cut.push_back(name + " caption button " + button->GetName().ToStdString());
        FindCut(child, cut);
    }
}

} // namespace

TEST_P(YEditorSmallScreenTest, EveryParameterAndEveryGroupButtonShowsWholeFoldedAndUnfolded)
{
    for (const bool folded : {true, false})
    {
        SCOPED_TRACE(folded ? "folded" : "unfolded");
        Plugin->CollapsedRightPanel = folded;
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
        int width = 0, height = 0;
        Plugin->GetEditor()->GetSize(width, height);
        EXPECT_LE(width, 1366);
        EXPECT_LE(height, 768);
        const YBitmap* picture = System->GetWindowBitmap(Top());
        ASSERT_NE(picture, nullptr);
        picture->SavePNG(
            (std::string(YK_BINARY_DIR) + "/tests/" + Name(folded ? "1366_folded.png" : "1366_unfolded.png")).c_str());
        YControl* parameters = Top()->FindControl("MainPluginParameters");
        ASSERT_NE(parameters, nullptr);
        EXPECT_TRUE(ShownWhole(parameters));
        std::vector<std::string> cut;
        FindCut(parameters, cut);
        EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first " << (cut.empty() ? std::string() : cut.front());
        // The effect's pictures stay below the parameters.
        YControl* pictures = Top()->FindControl("EffectPictures");
        ASSERT_NE(pictures, nullptr);
        EXPECT_TRUE(ShownWhole(pictures));
        EXPECT_LT(Top()->FindControl("ParametersView")->GetRectInWindow().y2, pictures->GetRectInWindow().y1);
        Plugin->CloseEditor();
        Plugin->DestroyEditor();
    }
}

// The right panel folded and unfolded by its button and by its stored value (as a preset or a
// state that folds it): the editor is laid out the same either way, its columns from the fold
// shown and not from the one before.
TEST_P(YEditorSmallScreenTest, AFoldFromTheStoredValueLaysTheEditorOutAsItsButtonDoes)
{
    struct Layout
    {
        YSize Size{0, 0};
        YRect Left, Right, Button;
        bool operator==(const Layout&) const = default;
    };
    const auto layout = [&]
    {
        Layout seen;
        Plugin->GetEditor()->GetSize(seen.Size.x, seen.Size.y);
        YControl* right = Top()->FindControl("RightPanel");
        YControl* button = right->FindControl("Collapse");
        seen.Left = Top()->FindControl("LeftPanel")->GetRectInWindow();
        seen.Right = right->GetRectInWindow();
        seen.Button = button->GetRectInWindow();
        // Whole, at least as wide as each needs, the button reachable.
        EXPECT_TRUE(ShownWhole(button));
        EXPECT_GE(seen.Right.GetWidth(), right->GetMinimalSize().x);
        EXPECT_GE(seen.Left.GetWidth(), Top()->FindControl("LeftPanel")->GetMinimalSize().x);
        EXPECT_LT(seen.Left.x2, seen.Right.x1);
        EXPECT_EQ(Top()->FindControl("Meters")->IsVisible(), !Plugin->CollapsedRightPanel);
        return seen;
    };
    const auto click = [&]
    {
        const YRect rect = Top()->FindControl("RightPanel")->FindControl("Collapse")->GetRectInWindow();
        System->InjectMouse(Top(), YMsgLeftDown, (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
        System->InjectMouse(Top(), YMsgLeftUp, (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
        RunMainThread();
    };
    const auto store = [&](bool folded)
    {
        Plugin->CollapsedRightPanel = folded;
        Top()->Relayout();
        RunMainThread();
    };
    for (const bool openedFolded : {true, false})
    {
        SCOPED_TRACE(openedFolded ? "opened folded" : "opened unfolded");
        std::vector<Layout> byButton, byValue;
        for (const bool button : {true, false})
        {
            SCOPED_TRACE(button ? "by the button" : "by the stored value");
            std::vector<Layout>& seen = button ? byButton : byValue;
            Plugin->CollapsedRightPanel = openedFolded;
            ASSERT_TRUE(Plugin->OpenEditor(nullptr));
            RunMainThread();
            seen.push_back(layout());
            for (int i = 0; i < 2; ++i)
            {
                const bool folded = !Plugin->CollapsedRightPanel;
                if (button)
                    click();
                else
                    store(folded);
                ASSERT_EQ(Plugin->CollapsedRightPanel, folded);
                seen.push_back(layout());
            }
            Plugin->CloseEditor();
            Plugin->DestroyEditor();
        }
        ASSERT_EQ(byButton.size(), byValue.size());
        for (size_t i = 0; i < byButton.size(); ++i)
        {
            EXPECT_TRUE(byButton[i] == byValue[i])
                << "step " << i << ": " << byButton[i].Size.x << "x" << byButton[i].Size.y << " right "
                << byButton[i].Right.x1 << "-" << byButton[i].Right.x2 << " by the button, " << byValue[i].Size.x << "x"
                << byValue[i].Size.y << " right " << byValue[i].Right.x1 << "-" << byValue[i].Right.x2
                << " by the stored value";
            // Folding keeps the editor's height.
            EXPECT_EQ(byButton[i].Size.y, byButton[0].Size.y) << "step " << i;
        }
    }
}

// The same cases on a screen as wide as a desktop's, with the shipped presets of a new user.
class YEditorWideScreenTest : public YEditorSmallScreenTest
{
protected:
    void SetUp() override
    {
        YEditorSmallScreenTest::SetUp();
        // The library again over the build's data folders, so that the presets are the shipped ones.
        ReleaseProduct();
        User.emplace(Folder);
        YMainLoop::Stop();
        MakeProduct();
        System->SetDesktopRect({0, 0, 1919, 1199});
    }
    void TearDown() override
    {
        ReleaseProduct();
        User.reset();
        System->SetDesktopRect({0, 0, 1919, 1079});
        YEditorSmallScreenTest::TearDown();
    }
    // Every parameter is shown whole, the view scrolls nowhere.
    void ExpectParametersWhole(const std::string& after)
    {
        SCOPED_TRACE(after);
        YControl* parameters = Top()->FindControl("MainPluginParameters");
        ASSERT_NE(parameters, nullptr);
        std::vector<std::string> cut;
        if (!ShownWhole(parameters))
            cut.push_back("MainPluginParameters");
        FindCut(parameters, cut);
        const YRect left = Top()->FindControl("LeftPanel")->GetRectInWindow();
        EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first " << (cut.empty() ? std::string() : cut.front())
                                 << "; the left panel " << left.GetWidth() << " of " << Top()->GetSize().x;
        if (!cut.empty())
            if (const YBitmap* picture = System->GetWindowBitmap(Top()))
                picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/" + Name("1920_cut.png")).c_str());
    }

    std::optional<YShippedPresetsUser> User;
};

TEST_P(YEditorWideScreenTest, TheParametersStayWholeBesideTheUnfoldedPanelAfterEveryRelayout)
{
    Plugin->CollapsedRightPanel = false;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    RunMainThread();
    ExpectParametersWhole("opened");
    // A host that gives the window a narrower size for a moment and then its own back: the view
    // scrolls meanwhile, and the parameters take their width back.
    const YSize opened = Top()->GetSize();
    Top()->SetSize({opened.x * 2 / 3, opened.y});
    RunMainThread();
    Top()->SetSize(opened);
    RunMainThread();
    ExpectParametersWhole("narrower and back");
    YCaptionButton* random = nullptr;
    for (int i = 0; i < Top()->GetCaptionButtonCount(); ++i)
        if (Top()->GetCaptionButton(i)->GetName() == YString("random"))
            random = Top()->GetCaptionButton(i);
    ASSERT_NE(random, nullptr);
    System->SetModifierState(0);
    // Random, from the first multiparameter shown as a switch, as the first active preset has it:
    // Random makes it a bar now and then, which lays its button out again.
    int bars = 0;
    for (std::uint32_t seed = 0; seed < 8; ++seed)
    {
        YMultiParameter& first = Plugin->GetMultiParameter(0);
        first.Mode = MultiParameterSwitch;
        RunMainThread();
        YRandomState::Seed(seed);
        YOnClickParams params;
        random->OnClick.Execute(params);
        RunMainThread();
        bars += YLoadValue(first.Mode) != MultiParameterSwitch ? 1 : 0;
        ExpectParametersWhole("Random " + std::to_string(seed));
    }
    EXPECT_GT(bars, 0);
    // A preset, then another editor mode and back.
    ASSERT_TRUE(Plugin->PresetManager.LoadNextPreset(Top(), 1));
    RunMainThread();
    ExpectParametersWhole("a preset");
    const YEditorMode mode = YWindows::EditorMode;
    for (const YEditorMode other : {mode == YEditorMode::Sliders ? YEditorMode::Buttons : YEditorMode::Sliders, mode})
    {
        Editor().GetStyleMenu().OnCommand(YPluginStyleMenu::Sliders + int(other));
        RunMainThread();
        RunMainThread();
        ASSERT_EQ(YWindows::EditorMode, other);
        ExpectParametersWhole(std::string("the mode ") + YWindows::GetEditorModeName(other));
    }
    Plugin->CloseEditor();
    Plugin->DestroyEditor();
}

INSTANTIATE_TEST_SUITE_P(
    Looks, YEditorWideScreenTest,
    ::testing::Values(YSmallScreenCase{"Walnut", YEditorMode::Buttons}, YSmallScreenCase{"Walnut", YEditorMode::Knobs},
                      YSmallScreenCase{"Walnut", YEditorMode::Sliders}, YSmallScreenCase{"Base", YEditorMode::Buttons},
                      YSmallScreenCase{"Base", YEditorMode::Knobs}, YSmallScreenCase{"Base", YEditorMode::Sliders}));

INSTANTIATE_TEST_SUITE_P(
    Looks, YEditorSmallScreenTest,
    ::testing::Values(YSmallScreenCase{"Walnut", YEditorMode::Buttons}, YSmallScreenCase{"Walnut", YEditorMode::Knobs},
                      YSmallScreenCase{"Walnut", YEditorMode::Sliders}, YSmallScreenCase{"Base", YEditorMode::Buttons},
                      YSmallScreenCase{"Base", YEditorMode::Knobs}, YSmallScreenCase{"Base", YEditorMode::Sliders}));
