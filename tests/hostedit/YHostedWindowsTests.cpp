// The product's windows beyond its main editor, reached with the pointer and the keyboard alone
// (xdotool) in the installed VST 3 bundle, its editor embedded in a host's X11 window on a real X
// server (Xvfb when no display is set): the right panel unfolded, a click on the first modulator's
// button opens its editor; on its follower page a double click on the band-pass minimum asks for
// the value with the piano strip, whose A4 enters 440 Hz, which the host hears. A step shape drawn
// in the step sequencer of the modulator's signal generator changes the level the render host
// renders with the instance's state in that step alone. Grid units chosen in the menu of the
// custom shape's graph snap a dragged point to their grid. The toolbar's settings menu opens the
// style configuration with its colours; a colour's editor opens the presets window, a swatch in
// each row; Escape in the editor is the host's and leaves its buttons opening their windows. The
// host removes the view while a menu or a dialog runs its loop. Where the controls are is measured
// on the same editor over the offscreen window system.
#include "../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/modulators/YLFOEditor.h"
#include "editor/modulators/YModulationPanel.h"
#include "editor/settings/YPluginSettingsMenu.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YColorEditor.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YStyleConfiguration.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/lists/YStringListBox.h"
// Xlib's None, from the files built with this one, is a name of the graph headers.
#pragma push_macro("None")
#undef None
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YEnvelopeGraphMenu.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YStepSequencerEditor.h"
#pragma pop_macro("None")
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YPiano.h"
#include "gui/standard/YTabSet.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/values/YValue.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"
#include "tests/hostedit/YHostedOffscreenEditor.h"
#include "tests/support/YHostThread.h"
#include "tests/support/YUnfoldInHost.h"
#include "tests/support/YVST3HostedViewTest.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Where the controls are, each in the coordinates of the window it is in.
struct WindowsLayout
{
    // The plug-in's editor: the right panel's fold button as it opens, its size unfolded and the
    // first modulator's button then.
    YRect Fold;
    YSize Unfolded{0, 0};
    YRect Modulator;
    // The modulator's editor: the follower's tab and, on its page, the band-pass minimum.
    YRect FollowerTab, BandPassMinimum;
    // The value's text-entry dialog: a point on A4 of its piano, and that key's rectangle.
    YSize A4{-1, -1};
    YRect A4Key;
    // The modulator's editor, on the page it opens with: the signal generator's step-sequencer
    // amount and the button that shows its step sequencer.
    YRect StepDepth, StepsEdit;
    // The modulator's first target's check box and its rate; its enable box in the plug-in's editor.
    YRect TargetCheck, Rate, ModulatorEnable;
    // The target's maximal value.
    YRect TargetMaximum;
    // The signal generator's custom shape: the button that shows its editor; in that window a
    // point of no curve (where a right click shows the graph's menu), the shape's second point
    // and where a drag takes it; in the menu the X snap box and its grid-units button; in the
    // grid-units menu the row of the chosen units.
    YRect CustomEdit;
    YSize EmptyPoint{-1, -1}, SecondPoint{-1, -1}, DraggedTo{-1, -1};
    YRect SnapBox, SnapUnits, UnitsRow;
    // The toolbar's settings button, the settings menu's "Style" row, the style configuration's
    // first colour button and, in the colour's editor that button opens, the presets button.
    YRect Settings, StyleRow, ColourButton, ColourPresets;
    // The step sequencer's window: a shape button, and a point in one step of its graph.
    YRect ShapeButton;
    YSize InStep{-1, -1};
};

// Whether the offscreen editor found every control a test uses; the failure names the first it
// did not find.
::testing::AssertionResult WindowsFound(std::initializer_list<std::pair<const char*, YRect>> controls)
{
    for (const auto& [name, rect] : controls)
        if (rect.IsEmpty())
            return ::testing::AssertionFailure() << "the offscreen editor has no " << name;
    return ::testing::AssertionSuccess();
}

// The first control named name under a control named parentName, depth first.
YControl* WindowsFindUnder(YControl* root, const char* name, const char* parentName)
{
    for (YControl* child : root->GetChildren())
    {
        if (child->GetName() == YString(name) && root->GetName() == YString(parentName))
            return child;
        if (YControl* found = WindowsFindUnder(child, name, parentName))
            return found;
    }
    return nullptr;
}

YRect WindowsTabRect(YTabSet* tabs, int index)
{
    const YRectT<int> tab = tabs->GetTabRect(index);
    const YRect at = tabs->GetRectInWindow();
    return {at.x1 + tab.x1, at.y1 + tab.y1, at.x1 + tab.x2, at.y1 + tab.y2};
}

// The index of the tab whose page is named name, -1 without one.
int WindowsPageIndex(YContainerWithTabSet* container, const char* name)
{
    YControl* pages = container->GetPageContainer();
    for (int i = 0; pages != nullptr && i < pages->GetChildCount(); ++i)
        if (pages->GetChild(i)->GetName() == YString(name))
            return i;
    return -1;
}

// A point on key of a piano, in the piano's window, and the key's extent on that row.
void WindowsFindKey(YPiano& piano, int key, YSize& point, YRect& extent)
{
    const YRect client = piano.GetClientRectangle();
    const int y = client.y1 + (client.y2 - client.y1 - 13) * 5 / 6;
    int first = -1, last = -1;
    for (int x = client.x1; x <= client.x2; ++x)
        if (piano.KeyFromPoint(x, y) == key)
            last = first < 0 ? (first = x) : x;
    if (first < 0)
        return;
    const YSize offset = piano.GetRectInWindow().GetTopLeft();
    point = {offset.x + (first + last) / 2, offset.y + y};
    extent = {offset.x + first, offset.y + y - 2, offset.x + last, offset.y + y + 2};
}

// The shape button of the step shapes that the test draws with, and the step it draws into.
constexpr int DrawnShape = 9, DrawnStep = 2;

// The settings menu's "Style" row: after "Settings", a separator, three rows and a separator.
constexpr int StyleRowIndex = 6;

// The grid units the test chooses (the units menu's rows are "Disable", 3, 4 ...), and the x the
// drags aim at. Five units are labels at every quarter and the only grid while they show: 0.5 is
// nearest to the aim; the editor's own grid (labels every fifth, in four parts) is of twentieths,
// 0.4 nearest.
constexpr int GridUnits = 5;
constexpr double DragAim = 0.41, OnUnits = 0.5;

// The custom shape's parts of the layout.
void MeasureCustomShape(YSignalGeneratorEditor& generator, YControl& trackers, YWindowSystemOffscreen& offscreen,
                        WindowsLayout& layout)
{
    YControl* depth = trackers.FindControl("EnvelopeDepth");
    if (depth == nullptr)
        return;
    const std::vector<YControl*>& row = trackers.GetChildren();
    const auto edit = std::find_if(std::find(row.begin(), row.end(), depth), row.end(),
                                   [](YControl* c) { return c->GetName() == YString("edit"); });
    if (edit == row.end())
        return;
    layout.CustomEdit = (*edit)->GetRectInWindow();
    generator.OpenCustomShape();
    offscreen.Pump();
    YEnvelopeEditor* window = generator.GetCustomShapeWindow();
    if (window == nullptr)
        return;
    YGraphEditor& editor = *window->GetGraphEditor();
    YEnvelopeGraph& graph = window->GetGraph();
    const YSize at = editor.GetRectInWindow().GetTopLeft();
    const auto pixel = [&](double x, double y) {
        return YSize{at.x + int(std::lround(graph.XToPixel(x))), at.y + int(std::lround(graph.YToPixel(y)))};
    };
    layout.EmptyPoint = pixel(0.1, -0.8);
    layout.SecondPoint = pixel(graph.GetEnvelope()[1].x, graph.GetEnvelope()[1].y);
    layout.DraggedTo = pixel(DragAim, graph.GetEnvelope()[1].y);
    {
        // Off the curve with no point selected, the menu is of all points.
        std::vector<YEnvelopePoint*> all;
        for (int i = 0; i < graph.GetEnvelope().GetCount(); ++i)
            all.push_back(&graph.GetEnvelope()[i]);
        YEnvelopeGraphMenu menu(editor, graph, layout.EmptyPoint, all, true);
        menu.Show(window);
        offscreen.Pump();
        if (YControl* box = menu.FindControl("SnaptogridX"))
            layout.SnapBox = box->GetRectInWindow();
        if (YControl* units = menu.FindControl("SnapX"))
            layout.SnapUnits = units->GetRectInWindow();
        // The grid-units menu as the graph's menu builds it.
        YMenu units(nullptr, "SnapUnits");
        units.SetText(YTranslateMessage("Grid units"), units.GetCaptionType());
        units.SetItemChecks(true);
        units.AddItem(std::make_unique<YMenuItem>(YTranslateMessage("Disable"), -1, 0));
        for (int n = 3; n <= 16; ++n)
            units.AddItem(std::make_unique<YMenuItem>(YString::FromInteger(n), -1, n));
        units.Show(&menu);
        offscreen.Pump();
        layout.UnitsRow = units.GetItemRect(GridUnits - 2);
        units.HideWindow();
        menu.HideWindow();
        offscreen.Pump();
    }
    window->HideWindow();
    offscreen.Pump();
}

// The step-sequencer parts of the layout, measured in the modulator's editor.
void MeasureStepSequencer(YControl& modulator, YWindowSystemOffscreen& offscreen, WindowsLayout& layout)
{
    YControl* depth = WindowsFindUnder(&modulator, "StepDepth", "Trackers");
    if (depth == nullptr)
        return;
    layout.StepDepth = depth->GetRectInWindow();
    // The button after the amount is its "edit".
    const std::vector<YControl*>& row = depth->GetParent()->GetChildren();
    const auto at = std::find(row.begin(), row.end(), depth);
    const auto edit = std::find_if(at, row.end(), [](YControl* c) { return c->GetName() == YString("edit"); });
    if (edit == row.end())
        return;
    layout.StepsEdit = (*edit)->GetRectInWindow();
    YSignalGeneratorEditor* generator = nullptr;
    for (YControl* c = depth; c != nullptr && generator == nullptr; c = c->GetParent())
        generator = dynamic_cast<YSignalGeneratorEditor*>(c);
    if (generator == nullptr)
        return;
    generator->OpenStepSequencer();
    offscreen.Pump();
    YStepSequencerEditor* steps = generator->GetStepSequencerWindow();
    if (steps == nullptr)
        return;
    if (YControl* shape = steps->FindControl(("Type" + std::to_string(DrawnShape)).c_str()))
        layout.ShapeButton = shape->GetRectInWindow();
    MeasureCustomShape(*generator, *(*edit)->GetParent(), offscreen, layout);
    YGraphEditor& graph = *steps->GetGraphEditor();
    int left = 0, right = 0;
    steps->GetGraph().ColumnsOf(graph, DrawnStep, left, right);
    const YRect area = graph.GetGraphArea(), at2 = graph.GetRectInWindow();
    layout.InStep = {at2.x1 + (left + right) / 2, at2.y1 + area.y1 + (area.y2 - area.y1) / 5};
    steps->HideWindow();
    offscreen.Pump();
}

// The rectangle of a window's caption button, empty without one of that name.
YRect CaptionButtonRect(YControl& window, const char* name)
{
    for (int i = 0; i < window.GetCaptionButtonCount(); ++i)
        if (window.GetCaptionButton(i)->GetName() == YString(name))
        {
            const YRectT<int> rect = window.GetStyle()->GetCaptionButtonRect(&window, i);
            return {rect.x1, rect.y1, rect.x2, rect.y2};
        }
    return {};
}

// The colour settings' parts of the layout: the settings menu and the style configuration, built
// as the product builds them.
void MeasureColourPresets(YPluginEditor& editor, YWindowSystemOffscreen& offscreen, WindowsLayout& layout)
{
    YControl& top = *editor.GetControl();
    layout.Settings = CaptionButtonRect(top, "settings");
    YMenu& menu = YPluginSettingsMenu::Show(editor);
    offscreen.Pump();
    layout.StyleRow = menu.GetItemRect(StyleRowIndex);
    menu.HideWindow();
    offscreen.Pump();
    auto* base = dynamic_cast<YBaseStyle*>(top.GetStyle());
    if (base == nullptr)
        return;
    auto configuration = std::make_unique<YTexturedStyleConfiguration>(nullptr, *base);
    configuration->ShowWindow();
    offscreen.Pump();
    auto* button = dynamic_cast<YColorSelectButton*>(configuration->FindControl("maincoloreditor0"));
    if (button == nullptr)
        return;
    layout.ColourButton = button->GetRectInWindow();
    {
        // The colour's editor as the button opens it.
        YColorEditor colour(nullptr, button->GetName() + "Editor");
        colour.AddOkCancelButtons(false);
        colour.CreateWindow(button, YTranslateMessage("Select a color"), 1, {0, 0}, {1, 1}, false);
        colour.SetFlag(YFlagAutoSaveState, false);
        colour.SetControlType(2);
        colour.SetCaptionType(static_cast<int>(YCaptionType::Normal));
        colour.PrepareWindow();
        colour.ShowWindow();
        offscreen.Pump();
        layout.ColourPresets = CaptionButtonRect(colour, "PresetsButton");
        colour.HideWindow();
        offscreen.Pump();
    }
    configuration->HideWindow();
    offscreen.Pump();
}

// The editor at the size the host's view has, over the offscreen window system with the style and
// fonts the plug-in paints with.
WindowsLayout MeasureWindows(const YSize& size, bool unfold)
{
    WindowsLayout layout;
    YHostedOffscreenEditor offscreen(48000.0);
    if (!offscreen.SetSize(size))
        return layout;
    YPluginEditor& editor = *offscreen.Editor;
    YControl* top = editor.GetControl();
    if (unfold)
        layout.Fold = offscreen.UnfoldRightPanel(YX11HostWindow::ScreenWidth());
    layout.Unfolded = top->GetSize();
    MeasureColourPresets(editor, *offscreen.Offscreen, layout);
    layout.Modulator = editor.GetModulationPanel()->GetModulatorButton(0)->GetRectInWindow();
    layout.ModulatorEnable = editor.GetModulationPanel()->GetModulatorEnable(0)->GetRectInWindow();
    if (auto* modulator = static_cast<YLFOEditor*>(YLFOEditor::Open(*offscreen.Plugin, 0, false)))
    {
        offscreen.Pump();
        if (modulator->GetSize().x > YX11HostWindow::ScreenWidth())
        {
            modulator->SetSize({YX11HostWindow::ScreenWidth(), modulator->GetSize().y});
            offscreen.Pump();
        }
        MeasureStepSequencer(*modulator, *offscreen.Offscreen, layout);
        if (YControl* maximum = modulator->FindControl("MaxValue"))
            layout.TargetMaximum = maximum->GetRectInWindow();
        if (YControl* rate = WindowsFindUnder(modulator, "Frequency", "Frequency"))
            layout.Rate = rate->GetRectInWindow();
        if (YStringListBox* targets = modulator->GetParameterList(); targets && targets->GetItemCount() > 0)
        {
            const YRectT<int> box = targets->GetCheckBoxRect(0);
            const YSize at = targets->GetRectInWindow().GetTopLeft();
            layout.TargetCheck = {at.x + box.x1, at.y + box.y1, at.x + box.x2, at.y + box.y2};
        }
        YContainerWithTabSet* modes = modulator->GetModeContainer();
        const int follower = WindowsPageIndex(modes, "Follower");
        if (follower >= 0)
        {
            layout.FollowerTab = WindowsTabRect(modes->GetTabSet(), follower);
            modes->GetTabSet()->SetSelected(follower, true);
            YEventProcessor::GetGlobal().ProcessEvents();
            modulator->Relayout();
            offscreen.Pump();
        }
        if (auto* minimum = dynamic_cast<YControlValue*>(WindowsFindUnder(modulator, "Minimum", "BandPass")))
        {
            layout.BandPassMinimum = minimum->GetRectInWindow();
            // The dialog a double click opens, as the value control builds it.
            YEditTextDialog dialog(minimum->GetWindow(), YMessageContent(YTranslateMessage("Enter new value")),
                                   minimum->GetValue()->GetText(), true, YString(), nullptr, false,
                                   YEditTextDialog::OneLine);
            minimum->GetValue()->ExtendEditDialog(dialog);
            dialog.ShowWindow();
            offscreen.Pump();
            if (auto* piano = dynamic_cast<YPiano*>(dialog.FindControl("Piano")))
                WindowsFindKey(*piano, 69, layout.A4, layout.A4Key);
            dialog.HideWindow();
            offscreen.Pump();
        }
    }
    return layout;
}

class VST3HostedWindows : public YVST3HostedViewTest<>
{
protected:
    void SetUp() override
    {
        vst3::ViewRect size{};
        ASSERT_NO_FATAL_FAILURE(MakeView(size));
        Layout = MeasureWindows({size.right - size.left, size.bottom - size.top}, Unfolds());
        ASSERT_GT(Layout.Unfolded.x, 0);
        Host = std::make_unique<YX11TolerantHostWindow>(size.right - size.left, size.bottom - size.top);
        Frame = new YVST3HostFrame;
        ASSERT_EQ(View->setFrame(Frame), vst3::kResultOk);
        ASSERT_EQ(View->attached(Host->View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        YWaitFor([&] { return Host->ShownChild() != 0; });
        Editor = Host->ShownChild();
        if (Unfolds())
        {
            YWaitFor([&] { return Host->Painted(Layout.Fold); });
            // The view takes the size it asked the frame for; the host's window follows.
            YUnfoldInHost(*Host, Editor, Layout.Fold, Layout.Unfolded);
        }
        YWaitFor([&] { return Host->Painted(Unfolds() ? Layout.Modulator : Layout.Settings); });
    }
    // The host removes the view and lets it go, on a thread of its own.
    void RemoveView()
    {
        YHostThread host;
        host.Call("removed", [&] { View->removed(); });
        host.Call("release",
                  [&]
                  {
                      View->setFrame(nullptr);
                      View->release();
                  });
        View = nullptr;
    }
    // Whether the test needs the right panel, which a click unfolds.
    virtual bool Unfolds() const { return true; }

    // Clicks a control of a window and waits for the window the click opens.
    Window Open(Window window, const YRect& control, const std::string& click = "click 1")
    {
        return Host->Open(window, YX11HostWindow::Centre(control), click);
    }
    Window Open(Window window, const YSize& at, const std::string& click) { return Host->Open(window, at, click); }
    // The custom shape's window from the modulator's, then the graph's menu at a point of no curve
    // in it, each once it shows painted: the menu, 0 when none opened.
    Window OpenEnvelopeGraphMenu(Window modulator, Window& shape)
    {
        shape = Open(modulator, Layout.CustomEdit);
        const YSize& grip = Layout.SecondPoint;
        YWaitFor([&] { return Host->PaintedIn(shape, {grip.x - 4, grip.y - 4, grip.x + 4, grip.y + 4}); });
        const Window menu = Open(shape, Layout.EmptyPoint, "click 3");
        if (menu != 0)
            YWaitFor([&] { return Host->PaintedIn(menu, Layout.SnapBox); });
        return menu;
    }
    // The host parameter whose title holds the text, the first of them.
    vst3::ParamID ParameterWith(const char* text) const
    {
        vst3::IEditController& controller = *Instance->GetController();
        for (vst3::int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            vst3::ParameterInfo info{};
            if (controller.getParameterInfo(i, info) == vst3::kResultOk &&
                YVST3String::FromUTF16(info.title, 128).ToStdString().find(text) != std::string::npos)
                return info.id;
        }
        return vst3::ParamID(-1);
    }
    // The last value the host was told of the parameter in an edit, -1 before any.
    double Told(vst3::ParamID id) const
    {
        double value = -1;
        for (const auto& call : Instance->GetComponentHandler().GetCalls())
            if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == id)
                value = call.Value;
        return value;
    }

    WindowsLayout Layout;
    Window Editor = 0;
};

} // namespace

TEST_F(VST3HostedWindows, TheFollowersBandPassMinimumTakesA4FromThePianoOfItsTextEntryAndTheHostHears440Hz)
{
    ASSERT_FALSE(Layout.BandPassMinimum.IsEmpty());
    ASSERT_GE(Layout.A4.x, 0) << "no piano in the dialog, or A4 out of its view";
    const vst3::ParamID minimum = ParameterWith("Bandpass min");
    ASSERT_NE(minimum, vst3::ParamID(-1));

    const Window modulator = Open(Editor, Layout.Modulator);
    Host->Shoot(modulator, "modulator");
    Host->Click(modulator, Layout.FollowerTab);
    YWaitFor([&] { return Host->Painted(Layout.BandPassMinimum); });
    Instance->GetComponentHandler().TakeCalls();

    // A double click asks for the value: the piano shows A4 as a white key; a click on it makes it
    // the current key, painted red.
    const Window dialog = Open(modulator, Layout.BandPassMinimum, YX11HostWindow::DoubleClickActions);
    ASSERT_NE(dialog, 0u);
    YWaitFor([&] { return Host->Colour(dialog, Layout.A4)[1] > 200; });
    Host->Shoot(dialog, "piano");
    Host->Pointer(dialog, Layout.A4, "click 1");
    YWaitFor(
        [&]
        {
            const std::vector<int> colour = Host->Colour(dialog, Layout.A4);
            return colour[0] > colour[1] + 60 && colour[0] > colour[2] + 60;
        });
    Host->Shoot(dialog, "piano.A4");

    // Return takes the text the key wrote: the host hears 440 Hz on the parameter's scale of
    // 20 Hz to 20 kHz, logarithmic.
    YX11HostWindow::Keys(dialog, "Return");
    YWaitFor([&] { return !Host->Viewable(dialog); });
    YWaitFor([&] { return Told(minimum) >= 0; });
    EXPECT_NEAR(Told(minimum), (std::log10(440.0) - std::log10(20.0)) / 3.0, 1e-6);
    EXPECT_NEAR(Instance->GetController()->getParamNormalized(minimum), (std::log10(440.0) - std::log10(20.0)) / 3.0,
                1e-6);
}

namespace
{

// The instance's settings as a host stores them.
std::unique_ptr<YXmlItem> WindowsSettings(YVST3PluginLoader& instance)
{
    const std::vector<std::uint8_t> bytes = instance.GetState();
    YMemoryStream stream;
    stream.SetData(bytes.data(), int(bytes.size()));
    auto settings = std::make_unique<YXmlItem>();
    settings->LoadFromCompressedStream(stream);
    return settings;
}

// A stereo render's level per window of 1024 frames, in decibels: the render host renders the
// input through the bundle with the settings.
std::vector<double> WindowsRenderLevels(const std::string& folder, const std::string& name, const YXmlItem& settings)
{
    const std::string state = folder + "/" + name + ".state", wav = folder + "/" + name + ".wav";
    settings.SaveToFile(YString::InitCopy(state.c_str()), false, "utf-8");
    const std::string render = "XDG_DATA_DIRS='" YK_DATA_DIRS "' '" YK_RENDER_PROGRAM "' -b '" YK_VST3_BUNDLE "' -s '" +
                               state + "' '" + folder + "/in.wav' '" + wav + "' >/dev/null";
    if (std::system(render.c_str()) != 0 || std::system(("sox '" + wav + "' -t f32 '" + wav + ".f32'").c_str()) != 0)
        return {};
    std::ifstream file(wav + ".f32", std::ios::binary);
    std::vector<float> samples;
    float sample = 0;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(sample);
    std::vector<double> levels;
    constexpr size_t window = 1024;
    for (size_t start = 0; (start + window) * 2 <= samples.size(); start += window)
    {
        double energy = 0;
        for (size_t i = 2 * start; i < 2 * (start + window); ++i)
            energy += double(samples[i]) * samples[i];
        levels.push_back(10 * std::log10(energy / (2 * window) + 1e-30));
    }
    return levels;
}

} // namespace

TEST_F(VST3HostedWindows, AStepShapeDrawnInTheStepSequencerChangesTheGeneratorsOutput)
{
    ASSERT_TRUE(WindowsFound({{"step sequencer button", Layout.StepsEdit},
                              {"shape button", Layout.ShapeButton},
                              {"target check box", Layout.TargetCheck},
                              {"rate", Layout.Rate},
                              {"target maximum", Layout.TargetMaximum}}));
    ASSERT_GE(Layout.InStep.x, 0);
    const auto lfo = [&](const char* attribute)
    {
        std::unique_ptr<YXmlItem> settings = WindowsSettings(*Instance);
        YXmlItem* lfos = settings->FindSubItem("LFOs");
        YXmlItem* first = lfos != nullptr ? lfos->FindSubItem("LFO0") : nullptr;
        return first != nullptr ? first->GetAttributeWithDefault(attribute, "-").ToStdString() : std::string();
    };
    // Values typed into the text entry of a value control of a window.
    const auto type = [&](Window window, const YRect& control, const std::string& keys)
    {
        const Window entry = Open(window, control, YX11HostWindow::DoubleClickActions);
        ASSERT_NE(entry, 0u);
        YX11HostWindow::Keys(entry, keys + " Return");
        YWaitFor([&] { return !Host->Viewable(entry); });
    };

    // The first modulator, enabled, moves its first target (Gain) at 2 Hz with its generator's
    // steps at their full amount.
    Host->Click(Editor, Layout.ModulatorEnable);
    const Window modulator = Open(Editor, Layout.Modulator);
    YWaitFor([&] { return Host->Painted(Layout.TargetCheck); });
    Host->Click(modulator, Layout.TargetCheck);
    YWaitFor([&] { return !lfo("Enabled").empty(); });
    type(modulator, Layout.Rate, "2");
    type(modulator, Layout.TargetMaximum, "1 2");
    type(modulator, Layout.StepDepth, "1 0 0");
    YWaitFor([&] { return std::atof(lfo("Frequency").c_str()) == 2.0; }, "the modulator's frequency 2");

    // In the step sequencer, a step drawn without a shape, then with one.
    const Window steps = Open(modulator, Layout.StepsEdit);
    const YSize& in = Layout.InStep;
    YWaitFor([&] { return Host->PaintedIn(steps, {in.x - 20, in.y - 20, in.x + 20, in.y + 20}); });
    const std::vector<std::uint8_t> before = Instance->GetState();
    Host->Pointer(steps, Layout.InStep, "click 1");
    YWaitFor([&] { return Instance->GetState() != before; });
    Host->Shoot(steps, "steps");
    const std::vector<std::uint8_t> drawn = Instance->GetState();
    const std::unique_ptr<YXmlItem> plain = WindowsSettings(*Instance);
    Host->Click(steps, Layout.ShapeButton);
    Host->Pointer(steps, Layout.InStep, "click 1");
    YWaitFor([&] { return Instance->GetState() != drawn; });
    Host->Shoot(steps, "steps.shaped");
    const std::unique_ptr<YXmlItem> shaped = WindowsSettings(*Instance);

    // The render host renders a tone with both: the level follows the generator, which differs
    // in the drawn step only.
    char pattern[] = "/tmp/yk_hosted_stepsXXXXXX";
    const std::string folder = mkdtemp(pattern);
    ASSERT_EQ(std::system(("sox -D -n -r 48000 -c 2 -b 24 '" + folder + "/in.wav' synth 4 sine 1000 gain -24").c_str()),
              0);
    const std::vector<double> flat = WindowsRenderLevels(folder, "plain", *plain);
    const std::vector<double> curved = WindowsRenderLevels(folder, "shaped", *shaped);
    std::filesystem::remove_all(folder);
    ASSERT_GT(flat.size(), 100u);
    ASSERT_EQ(flat.size(), curved.size());
    std::vector<double> change;
    for (size_t i = 0; i < flat.size(); ++i)
        change.push_back(std::abs(curved[i] - flat[i]));
    std::vector<double> sorted = change;
    std::sort(sorted.begin(), sorted.end());
    std::printf("Level change by the step's shape: median %.3f dB, largest %.3f dB; level from %.1f to %.1f dB\n",
                sorted[sorted.size() / 2], sorted.back(), *std::min_element(flat.begin(), flat.end()),
                *std::max_element(flat.begin(), flat.end()));
    EXPECT_GT(sorted.back(), 1.0);
    EXPECT_LT(sorted[sorted.size() / 2], 0.05);
    // One step of eight: the windows it changes are about an eighth of them.
    const auto changed = std::count_if(change.begin(), change.end(), [](double c) { return c > 0.5; });
    EXPECT_GT(changed, std::ptrdiff_t(change.size() / 20));
    EXPECT_LT(changed, std::ptrdiff_t(change.size() / 5));
}

// The host removes the view while the graph's menu runs its loop over the custom shape's window:
// the menu ends first, and nothing returns into the windows removed after it.
TEST_F(VST3HostedWindows, TheHostRemovesTheViewWhileTheEnvelopeGraphsMenuIsOpen)
{
    ASSERT_FALSE(Layout.CustomEdit.IsEmpty());
    ASSERT_GE(Layout.EmptyPoint.x, 0);
    const Window modulator = Open(Editor, Layout.Modulator);
    YWaitFor([&] { return Host->Painted(Layout.TargetCheck); });
    Window shape = 0;
    const Window menu = OpenEnvelopeGraphMenu(modulator, shape);
    ASSERT_NE(menu, 0u);
    RemoveView();
    YWaitFor([&] { return !Host->Viewable(menu) && !Host->Viewable(shape); });
}

TEST_F(VST3HostedWindows, GridUnitsChosenInTheEnvelopeGraphsMenuSnapADraggedPointOfTheCustomShape)
{
    ASSERT_TRUE(WindowsFound({{"custom shape button", Layout.CustomEdit},
                              {"X snap box in the graph's menu", Layout.SnapBox},
                              {"grid units row", Layout.UnitsRow}}));
    ASSERT_GE(Layout.SecondPoint.x, 0);
    // The custom shape's points as the host stores them; the modulator is stored while it has an
    // enabled target.
    const auto points = [&]
    {
        std::vector<std::pair<double, double>> found;
        std::unique_ptr<YXmlItem> settings = WindowsSettings(*Instance);
        YXmlItem* item = settings->FindSubItem("LFOs");
        for (const char* name : {"LFO0", "Signal", "Envelope"})
            item = item != nullptr ? item->FindSubItem(name) : nullptr;
        for (int i = 0; item != nullptr && i < item->GetSubItemCount(); ++i)
        {
            YXmlItem* point = item->GetSubItemAt(i);
            found.emplace_back(std::atof(point->GetAttributeWithDefault("x", "0").ToStdString().c_str()),
                               std::atof(point->GetAttributeWithDefault("y", "0").ToStdString().c_str()));
        }
        return found;
    };
    const Window modulator = Open(Editor, Layout.Modulator);
    YWaitFor([&] { return Host->Painted(Layout.TargetCheck); });
    Host->Click(modulator, Layout.TargetCheck);
    YWaitFor([&] { return points().size() == 4; });
    const std::vector<std::pair<double, double>> before = points();

    // The graph's menu at a point of no curve: its X snap box on, its grid-units menu and 5 units
    // chosen there; the graph's menu closes with Escape.
    Window shape = 0;
    const Window menu = OpenEnvelopeGraphMenu(modulator, shape);
    ASSERT_NE(menu, 0u);
    const YSize& grip = Layout.SecondPoint;
    Host->Shoot(menu, "envelope.menu");
    Host->Pointer(menu, {Layout.SnapBox.x1 + 8, (Layout.SnapBox.y1 + Layout.SnapBox.y2) / 2}, "click 1");
    const Window units = Open(menu, Layout.SnapUnits);
    ASSERT_NE(units, 0u);
    Host->Shoot(units, "envelope.units");
    Host->Click(units, Layout.UnitsRow);
    YWaitFor([&] { return !Host->Exists(units); });
    ASSERT_TRUE(Host->Viewable(menu));
    YX11HostWindow::KeysClosing(menu, "Escape");
    YWaitFor([&] { return !Host->Viewable(menu); });

    // The second point dragged along x towards 0.41 lands on the quarter 0.5, where the editor's
    // own grid of twentieths would have taken it to 0.4.
    std::string drag = "mousedown 1";
    for (int i = 1; i <= 6; ++i)
        drag += " mousemove --window " + YX11HostWindow::Hex(shape) + " " +
                std::to_string(grip.x + (Layout.DraggedTo.x - grip.x) * i / 6) + " " + std::to_string(grip.y);
    Host->Pointer(shape, grip, drag + " mouseup 1");
    YWaitFor([&] { return points().size() == 4 && points()[1] != before[1]; });
    Host->Shoot(shape, "envelope.dragged");
    EXPECT_NEAR(points()[1].first, OnUnits, 1e-9);
    EXPECT_EQ(points()[1].second, before[1].second);
}

namespace
{
// The editor as it opens: the toolbar's settings need no right panel. These tests run after the
// one that closes the envelope graph's menu with Escape: a new editor's buttons take its clicks.
class VST3HostedSettingsWindows : public VST3HostedWindows
{
protected:
    bool Unfolds() const override { return false; }

    // The toolbar's settings, "Style": the style configuration, painted with its colours' buttons.
    Window OpenStyleConfiguration()
    {
        const Window menu = Open(Editor, Layout.Settings);
        Host->Shoot(menu, "settings.menu");
        const Window configuration = Open(menu, Layout.StyleRow);
        YWaitFor([&] { return Host->PaintedIn(configuration, Layout.ColourButton); });
        return configuration;
    }
};

// The user's colour presets: a green one named "Green" and a magenta one without a name, in the
// preset file of the colours' editors; the file goes at the end of the scope.
class ColourPresetFile
{
public:
    ColourPresetFile() : Path(std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvane/ycolorpresets.xml")
    {
        std::ofstream(Path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ycolorpresets><preset name=\"Green\" "
                               "value=\"00FF00FF\"/><preset value=\"FF00FFFF\"/></ycolorpresets>\n";
    }
    ~ColourPresetFile() { std::filesystem::remove(Path); }

private:
    std::string Path;
};

// How many pixels of a window show the colour (0xRRGGBB), each component within 2 of it (a
// swatch is drawn through the renderer's alpha blending).
int CountColour(const YX11HostWindow& host, Window window, unsigned long colour)
{
    const YSize size = host.WindowSize(window);
    if (size.x <= 0 || size.y <= 0)
        return 0;
    XImage* image = XGetImage(host.Connection, window, 0, 0, unsigned(size.x), unsigned(size.y), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    int count = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((pixel >> shift) & 0xff) - int((colour >> shift) & 0xff)) <= 2;
            count += near ? 1 : 0;
        }
    XDestroyImage(image);
    return count;
}
} // namespace

TEST_F(VST3HostedSettingsWindows, TheSettingsMenusStyleShowsTheStyleConfigurationWithItsColours)
{
    ASSERT_TRUE(WindowsFound({{"settings button", Layout.Settings},
                              {"style row", Layout.StyleRow},
                              {"colour button", Layout.ColourButton}}));

    const Window configuration = OpenStyleConfiguration();
    EXPECT_EQ(Host->Name(configuration), "Style configuration");
    Host->Shoot(configuration, "style");
    // Its Cancel, at the right of its bottom, closes it.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(Host->Connection, configuration, &attributes));
    Host->Pointer(configuration, {attributes.width * 3 / 4, attributes.height - 12}, "click 1");
    YWaitFor([&] { return !Host->Viewable(configuration); });
}

// Escape in the editor is the host's key: the editor stays open, and its settings button opens the
// settings menu, which Escape closes.
TEST_F(VST3HostedSettingsWindows, EscapeInTheEditorLeavesItOpenAndItsButtonsOpeningTheirWindows)
{
    ASSERT_TRUE(WindowsFound({{"settings button", Layout.Settings}}));
    YX11HostWindow::Keys(Editor, "Escape");
    const Window menu = Open(Editor, Layout.Settings);
    YX11HostWindow::KeysClosing(menu, "Escape");
    YWaitFor([&] { return !Host->Viewable(menu); });
    EXPECT_TRUE(Host->Viewable(Editor));
}

// The host removes the view while a colour's editor, opened from the style configuration, runs its
// loop: the removal does not wait for the user, and the windows go with the view.
TEST_F(VST3HostedSettingsWindows, TheHostRemovesTheViewWhileAColoursEditorIsOpen)
{
    ASSERT_TRUE(WindowsFound({{"settings button", Layout.Settings}, {"colour button", Layout.ColourButton}}));
    const Window configuration = OpenStyleConfiguration();
    const Window colour = Open(configuration, Layout.ColourButton);
    ASSERT_NE(colour, 0u);
    Host->Shoot(colour, "colour.editor");
    RemoveView();
    YWaitFor([&] { return !Host->Viewable(colour) && !Host->Viewable(configuration); });
}

// A colour's editor, opened from the style configuration, shows its presets in the presets window
// its presets button opens: each row with a swatch of its colour, the preset without a name too.
TEST_F(VST3HostedSettingsWindows, AColoursPresetsWindowShowsASwatchForEachPresetAlsoOneWithoutAName)
{
    ASSERT_FALSE(Layout.ColourPresets.IsEmpty());
    const ColourPresetFile presets;
    const Window configuration = OpenStyleConfiguration();
    const Window colour = Open(configuration, Layout.ColourButton);
    EXPECT_EQ(Host->Name(colour), "Select a color");
    const Window window = Open(colour, Layout.ColourPresets);
    // A swatch is 48 x 24 pixels of its colour, less its frame.
    YWaitFor([&] { return CountColour(*Host, window, 0x00ff00) >= 600; }, "600 green pixels");
    YWaitFor([&] { return CountColour(*Host, window, 0xff00ff) >= 600; }, "600 magenta pixels");
    Host->Shoot(window, "colour.presets");
    // The host removes the view with the windows open: they go with it.
    RemoveView();
    YWaitFor([&] { return !Host->Viewable(window) && !Host->Viewable(colour); });
}
