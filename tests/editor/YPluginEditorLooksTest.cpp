// The product's editor in every product style and editor mode, also after the editor mode was
// switched away and back: pictures to look at, and the geometry a picture would show wrong.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "editor/YPluginEditor.h"
#include "editor/parameters/YMultiParameterPanel.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YRenderer.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/controls/YStyle.h"
#include "gui/graphs/YStaticAxis.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSplitter.h"
#include "modulation/multi/YMultiParameter.h"

#include <algorithm>
#include <filesystem>
#include <map>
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

bool Inside(const YRect& inner, const YRect& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

// A knob's name and value text lie in the knob, off its body, each in a box as wide as the text.
void CheckKnobTexts(YKnob* knob, const std::string& where)
{
    const std::string name = where + ": " + knob->GetName().ToStdString();
    const YSize size = knob->GetEffectiveSize();
    const YRect whole{0, 0, size.x - 1, size.y - 1};
    const YRect body = knob->GetStyle()->GetKnobBodyRect(knob);
    YKnob::TextPlaces places;
    YVector2DT<int> label{0, 0}, value{0, 0};
    YRenderer::Measure(knob,
                       [&](YDrawer& drawer)
                       {
                           places = knob->PlaceTexts(drawer);
                           {
                               // The name is painted bold over a normal font.
                               const int font = knob->GetFont();
                               if (font == static_cast<int>(YStdFont::Normal))
                                   knob->SetFont(static_cast<int>(YStdFont::Bold));
                               label = knob->GetValueContent().GetSize(drawer);
                               knob->SetFont(font);
                           }
                           // The value is painted as it stands, never in capitals.
                           YNoUpperCaseScope lower(knob);
                           value = knob->GetContent().GetSize(drawer);
                       });
    EXPECT_FALSE(places.OnPlate) << name << ": its texts lie over its body";
    const auto check = [&](const YRect& box, YVector2DT<int> text, const char* what)
    {
        if (text.x == 0)
            return;
        EXPECT_TRUE(Inside(box, whole)) << name << ": its " << what << " leaves the knob";
        EXPECT_TRUE(box.Intersect(body).IsEmpty()) << name << ": its " << what << " lies over its body";
        EXPECT_GE(box.x2 - box.x1 + 1, text.x) << name << ": its " << what << " is wider than its box";
    };
    check(places.Label, label, "name");
    check(places.Value, value, "value");
    // No room kept beside the body: as wide as the widest of body and texts, with its borders.
    const int widest = std::max({label.x, value.x, body.x2 - body.x1 + 1});
    EXPECT_LE(knob->GetMinimalSize().x, widest + knob->GetStyle()->ScaleX(16)) << name << " is wider than it needs";
}

// Every caption button of a control that is not hidden is shown whole, inside the control and
// inside every control around it.
void CheckCaptionButtons(YControl* control, const std::string& where)
{
    YCaptionBar* bar = control->GetCaptionBar();
    if (control->GetCaptionButtonCount() == 0 || control->IsCollapsed())
        return;
    const std::string name = where + ": " + control->GetName().ToStdString();
    ASSERT_NE(bar, nullptr) << name;
    for (int i = 0; i < control->GetCaptionButtonCount(); ++i)
    {
        YCaptionButton* button = control->GetCaptionButton(i);
        // One its control hides on purpose ("EditButton" beside the selector page's own switch).
        if (!button->IsShown())
            continue;
        YCaptionButtonControl* shown = bar->GetMirror(button);
        const std::string which = name + " caption button " + button->GetName().ToStdString();
        ASSERT_TRUE(shown != nullptr && shown->IsVisible()) << which << " is not shown";
        const YRect rect = shown->GetRectInWindow();
        // A scrolled view shows part of what it holds: what it holds is whole.
        YRect seen = rect;
        for (YControl* around = control; around != nullptr && dynamic_cast<YScroller*>(around) == nullptr;
             around = around->GetParent())
            seen = seen.Intersect(around->GetRectInWindow());
        EXPECT_FALSE(rect.IsEmpty()) << which;
        EXPECT_TRUE(seen.x1 == rect.x1 && seen.y1 == rect.y1 && seen.x2 == rect.x2 && seen.y2 == rect.y2)
            << which << " is cut off";
    }
}

// What a picture would show wrong: a scale lying beside upright meters or one label of it over
// another, a control's label over the body of its control, a knob's texts over its body or out
// of their boxes, a caption button cut off.
void CheckGeometry(YControl* control, const std::string& where)
{
    if (!control->IsVisible())
        return;
    if (auto* knob = dynamic_cast<YKnob*>(control))
        CheckKnobTexts(knob, where);
    CheckCaptionButtons(control, where);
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
    // Every mode opens in the default width, or in the width that gives the parameters their whole
    // width when that is larger.
    int width = 0, height = 0;
    Plugin->GetEditor()->GetSize(width, height);
    int smallestWidth = 0, smallestHeight = 0;
    Plugin->GetEditor()->GetMinimalSize(smallestWidth, smallestHeight);
    EXPECT_EQ(width, std::max(static_cast<YPluginEditor*>(Plugin->GetEditor())->GetFullWidthSize().x,
                              int(YPluginEditor::DefaultWidth)));
    std::map<YEditorMode, int> smallestWidths{{GetParam().Mode, smallestWidth}};
    const auto leftWidth = [&]
    {
        YControl* left = Top()->FindControl("LeftPanel");
        return left != nullptr ? left->GetEffectiveSize().x : -1;
    };
    const int left = leftWidth();
    // At its smallest the meters are at their shortest.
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
        int otherWidth = 0, otherHeight = 0;
        Plugin->GetEditor()->GetMinimalSize(otherWidth, otherHeight);
        smallestWidths[other] = otherWidth;
        ShowMode(GetParam().Mode);
        CheckGeometry(Top(), std::string("back from ") + YWindows::GetEditorModeName(other));
        // The mode's own size again, not the size of the mode shown before.
        int backWidth = 0, backHeight = 0;
        Plugin->GetEditor()->GetSize(backWidth, backHeight);
        EXPECT_EQ(backWidth, width) << "back from " << YWindows::GetEditorModeName(other);
        EXPECT_EQ(backHeight, height) << "back from " << YWindows::GetEditorModeName(other);
        EXPECT_EQ(leftWidth(), left) << "the parameters' panel back from " << YWindows::GetEditorModeName(other);
        Save(std::string("_after_") + YWindows::GetEditorModeName(other));
    }
    // Knobs need no more width than value buttons: each knob is as wide as its widest text.
    EXPECT_LE(smallestWidths[YEditorMode::Knobs],
              std::max(int(YPluginEditor::DefaultWidth), smallestWidths[YEditorMode::Buttons]));
    Plugin->CloseEditor();
}

// Folding and unfolding the right panel, the divider between the panels lies where the layout
// left room for it: none is drawn, nor grabbed, across the parameters or the panel.
TEST_P(YPluginEditorLooksTest, FoldingTheRightPanelDrawsTheDividerBetweenThePanels)
{
    YWindows::EditorMode = GetParam().Mode;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    Top()->ShowWindow();
    System->Pump();
    auto* splitter = dynamic_cast<YSplitter*>(Top()->FindControl("LeftRightSplitter"));
    ASSERT_NE(splitter, nullptr);
    for (const char* step : {"folded", "unfolded", "folded_again"})
    {
        SCOPED_TRACE(step);
        auto* right = dynamic_cast<YCollapsableContainer*>(Top()->FindControl("RightPanel"));
        ASSERT_NE(right, nullptr);
        const bool folded = right->IsFolded();
        const YRect button = right->GetButton()->GetRectInWindow();
        const int x = (button.x1 + button.x2) / 2, y = (button.y1 + button.y2) / 2;
        System->InjectMouse(Top(), YMsgLeftDown, x, y);
        System->InjectMouse(Top(), YMsgLeftUp, x, y);
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        ASSERT_NE(right->IsFolded(), folded);
        Save(std::string("_") + step);
        // In window coordinates: the panels and the points of the splitter its dividers lie under.
        const YRect whole = splitter->GetRectInWindow();
        const YRect left = splitter->GetCellControl({0, 0})->GetRectInWindow();
        const YRect panel = splitter->GetCellControl({1, 0})->GetRectInWindow();
        ASSERT_LT(left.x2, panel.x1);
        int first = -1, last = -1;
        for (int column = whole.x1; column <= whole.x2; ++column)
            if (splitter->HitTestDividers({column - whole.x1, (whole.y2 - whole.y1) / 2}, false).x >= 0)
            {
                if (first < 0)
                    first = column;
                last = column;
            }
        EXPECT_GT(first, left.x2) << "the divider at " << first << ".." << last << ", the panels end at " << left.x2
                                  << " and start at " << panel.x1;
        EXPECT_LT(last, panel.x1) << "the divider at " << first << ".." << last << ", the panels end at " << left.x2
                                  << " and start at " << panel.x1;
    }
    Plugin->CloseEditor();
}

// The selector page of the active presets and the editor page, switched back and forth: the meters
// go from one page to the other and back; the page's knob and rotator show their bodies with the
// names above and the values below.
TEST_P(YPluginEditorLooksTest, TheMetersLookTheSameAfterTheEditModeWasSwitchedBackAndForth)
{
    YWindows::EditorMode = GetParam().Mode;
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    struct Named
    {
        const char* Name;
        int32_t Mode;
        bool Large; // a rotator
    };
    const Named named[] = {{"Width", MultiParameterNormal, true}, {"Drive", MultiParameterNormal, false}};
    static_assert(std::size(named) == YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount);
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
    {
        YMultiParameter& multi = Plugin->GetMultiParameter(i);
        multi.Name = named[i].Name;
        YStoreValue(multi.Mode, named[i].Mode);
        multi.GUISize = named[i].Large;
        multi.GUISameRow = i > 0;
    }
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
    ASSERT_NE(pages.GetEditors()->GetKnob(0), nullptr);
    ASSERT_NE(pages.GetEditors()->GetKnob(1), nullptr);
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
