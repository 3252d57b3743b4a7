// The modulation of the product's VST 3 plug-in set up with the pointer alone, with its editor
// embedded in a host's X11 window on a real X server (Xvfb when no display is set) and run on the
// host's run loop: a click on the first modulator's button opens its editor; its "Learn" command,
// a drag on Width and a click on its button make Width its target; a drag on the frequency in its
// editor sets the rate and its check box enables it; the render host, given the instance's state,
// renders the width moving at that rate. The first multiparameter learns Width the same way; a
// drag on its value control moves Width, and the host hears the value as closed gestures on its
// own thread. The modulators menu's "Presets" opens the modulator-set presets. In the modulator's
// editor, drags on the wave's shape and, on the envelope's tab, on the attack reach the host as
// closed gestures of that wave's and envelope's parameters on its thread. A double click on the
// frequency opens an entry whose typed rate the host hears without its loop being held. Where
// the controls are is measured on the same editor over the offscreen window system.
#include "../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/midi/YLearnMenu.h"
#include "editor/modulators/YLFOEditor.h"
#include "editor/modulators/YModulationPanel.h"
#include "editor/parameters/YPluginParameters.h"
#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YTabSet.h"
#include "gui/styles/YTexturedStyle.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "modulation/lfo/YLFO.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/parameters/YParameterADSRT.h"
#include "modulation/parameters/YParameterSignalGeneratorT.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include "tests/support/YRunUntil.h"
#include "tests/support/YSoxSamples.h"
#include "tests/support/YStrongestFrequency.h"
#include "tests/support/YUnfoldInHost.h"
#include "tests/support/YVST3HostedViewTest.h"
#include "tests/support/YXdotoolDrag.h"
#include "tests/hostedit/YHostedOffscreenEditor.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// Where the controls are, in the coordinates of the window each is in.
struct ModulationLayout
{
    YRect Modulator, ModulatorMenu, ModulatorEnable, ModulatorsMenu;
    YRect Multi, MultiMenu, MultiValue;
    YSize WidthGrip{-1, -1};
    // The right panel's fold button in the editor as it opens, and the editor's size unfolded.
    YRect Fold;
    YSize Unfolded{0, 0};
    // In the learn menu's window, the modulators menu's window and the modulator editor's window.
    YRect LearnItem, PresetsItem, Frequency;
    // In the modulator editor's window: its wave's shape control, its envelope's tab and, on that
    // tab, the envelope's attack; the host parameters of that wave and envelope, first and count.
    YRect Shape, EnvelopeTab, Attack;
    int ShapeFirst = -1, ShapeCount = 0, EnvelopeFirst = -1, EnvelopeCount = 0;
};

// The first and count of the plug-in's automation block of type A over the object.
template <class A, class T>
std::pair<int, int> ModulationBlock(YAudioPlugin& plugin, const T& object)
{
    const auto& adapters = plugin.GetAutomationAdapters();
    for (int i = 0; i < adapters.GetCount(); ++i)
        if (auto* adapter = dynamic_cast<A*>(adapters[i]); adapter != nullptr && adapter->Object == &object)
            return {adapter->FirstIndex, adapter->Count};
    return {-1, 0};
}

// A control named name whose parent is named parentName, depth first.
YControl* FindModulationControl(YControl* root, const char* name, const char* parentName)
{
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        YControl* child = root->GetChild(i);
        if (child->GetName() == YString(name) && root->GetName() == YString(parentName))
            return child;
        if (YControl* found = FindModulationControl(child, name, parentName))
            return found;
    }
    return nullptr;
}

// The first control named name that shows, depth first.
YControl* FindShownModulationControl(YControl* root, const char* name)
{
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        YControl* child = root->GetChild(i);
        if (!child->IsVisible())
            continue;
        if (child->GetName() == YString(name))
            return child;
        if (YControl* found = FindShownModulationControl(child, name))
            return found;
    }
    return nullptr;
}

// The editor at the size the host's view has, over the offscreen window system with the style and
// fonts the plug-in paints with.
ModulationLayout MeasureModulation(const YSize& size)
{
    ModulationLayout layout;
    YHostedOffscreenEditor offscreen(48000.0);
    if (!offscreen.SetSize(size))
        return layout;
    YPluginEditor& editor = *offscreen.Editor;
    // The editor opens with the right panel folded: a click on its button unfolds it.
    layout.Fold = offscreen.UnfoldRightPanel(YX11HostWindow::ScreenWidth());
    layout.Unfolded = editor.GetControl()->GetSize();
    YModulationPanel& panel = *editor.GetModulationPanel();
    YButton* modulator = panel.GetModulatorButton(0);
    YButton* multi = panel.GetMultiParameterButton(0);
    layout.Modulator = modulator->GetRectInWindow();
    layout.ModulatorMenu = modulator->FindControl("Menu")->GetRectInWindow();
    layout.ModulatorEnable = panel.GetModulatorEnable(0)->GetRectInWindow();
    layout.ModulatorsMenu = editor.GetControl()->FindControl("LFOMenu")->GetRectInWindow();
    // The multiparameter's caption, above its value control.
    layout.Multi = multi->GetRectInWindow();
    layout.Multi.y2 = layout.Multi.y1 + 12;
    layout.MultiMenu = multi->FindControl("Menu")->GetRectInWindow();
    layout.MultiValue = panel.GetMultiParameterValue(0)->GetRectInWindow();
    YAudioEffectPlugin* effect = offscreen.Plugin->GetEffect();
    for (int i = 0; i < effect->GetParameterCount(); ++i)
        if (effect->GetParameters()[i].Id == YString("Width"))
        {
            layout.WidthGrip = YHostedOffscreenEditor::Grip(editor.GetParameters()->GetControl(i));
        }
    YLFO& lfo = (*offscreen.Plugin->GetModulators())[0];
    if (YMenu* learn = YLearnMenu::Show(lfo, modulator->FindControl("Menu"), nullptr))
    {
        offscreen.Pump();
        layout.LearnItem = learn->GetItemRect(0);
        learn->HideWindow();
    }
    panel.ShowModulatorsMenu();
    offscreen.Pump();
    layout.PresetsItem = panel.GetModulatorsMenu()->GetItemRect(3);
    panel.GetModulatorsMenu()->HideWindow();
    if (YControl* window = YLFOEditor::Open(*offscreen.Plugin, 0, false))
    {
        offscreen.Pump();
        if (YControl* frequency = FindModulationControl(window, "Frequency", "Frequency"))
            layout.Frequency = frequency->GetRectInWindow();
        auto* modulatorEditor = static_cast<YLFOEditor*>(window);
        // The window, too, is held at the screen's width.
        if (window->GetSize().x > YX11HostWindow::ScreenWidth())
        {
            window->SetSize({YX11HostWindow::ScreenWidth(), window->GetSize().y});
            offscreen.Pump();
        }
        if (YControl* shape = FindModulationControl(window, "Shape", "Trackers"))
        {
            const YSize grip = YHostedOffscreenEditor::Grip(shape);
            layout.Shape = {grip.x, grip.y, grip.x, grip.y};
        }
        YTabSet* tabs = modulatorEditor->GetModeContainer()->GetTabSet();
        const YRectT<int> tab = tabs->GetTabRect(int(LFOModeMIDIEnvelope));
        const YRect at = tabs->GetRectInWindow();
        layout.EnvelopeTab = {at.x1 + tab.x1, at.y1 + tab.y1, at.x1 + tab.x2, at.y1 + tab.y2};
        tabs->SetSelected(int(LFOModeMIDIEnvelope), true);
        YEventProcessor::GetGlobal().ProcessEvents();
        modulatorEditor->Relayout();
        offscreen.Pump();
        if (YControl* attack = FindShownModulationControl(window, "Attack"))
        {
            const YSize grip = YHostedOffscreenEditor::Grip(attack);
            layout.Attack = {grip.x, grip.y, grip.x, grip.y};
        }
    }
    std::tie(layout.ShapeFirst, layout.ShapeCount) =
        ModulationBlock<YParameterSignalGeneratorT<YSignalGeneratorCustomBase>>(*offscreen.Plugin, lfo.Signal);
    std::tie(layout.EnvelopeFirst, layout.EnvelopeCount) =
        ModulationBlock<YParameterADSRT<YParameterSpecialBaseCustom<YADSR>>>(*offscreen.Plugin, lfo.Envelope.ADSR);
    return layout;
}

// Per window of 1024 frames of a stereo render, the side's share of the energy.
std::vector<double> ModulationSideShares(const std::vector<float>& samples)
{
    constexpr size_t window = 1024;
    std::vector<double> shares;
    for (size_t start = 0; (start + window) * 2 <= samples.size(); start += window)
    {
        double s = 0, m = 0;
        for (size_t i = start; i < start + window; ++i)
        {
            const double l = samples[2 * i], r = samples[2 * i + 1];
            s += (l - r) * (l - r);
            m += (l + r) * (l + r);
        }
        shares.push_back(s / (s + m + 1e-30));
    }
    return shares;
}

// The state chunk's settings.
std::unique_ptr<YXmlItem> ModulationSettings(const std::vector<std::uint8_t>& bytes)
{
    YMemoryStream stream;
    stream.SetData(bytes.data(), int(bytes.size()));
    auto settings = std::make_unique<YXmlItem>();
    settings->LoadFromCompressedStream(stream);
    return settings;
}

// The first link of a modulator or multiparameter element that targets the parameter, null when none.
YXmlItem* ModulationLink(YXmlItem* owner, const char* parameter)
{
    for (int i = 0; owner != nullptr && i < owner->GetSubItemCount(); ++i)
    {
        YXmlItem* link = owner->GetSubItemAt(i);
        if (link->GetName() == YString("Parameter") &&
            link->GetAttributeWithDefault("ParameterName", "") == YString(parameter))
            return link;
    }
    return nullptr;
}

// A number of a link; the store leaves out a value equal to its default.
double ModulationNumber(const YXmlItem& item, const char* name)
{
    const char* omitted = YString(name) == YString("Value") ? "0.5" : "1";
    return std::atof(item.GetAttributeWithDefault(name, omitted).ToStdString().c_str());
}

using ModulationCall = YVST3ComponentHandler::CallKind;

class VST3HostedModulation : public YVST3HostedViewTest<>
{
protected:
    void SetUp() override
    {
        vst3::ViewRect size{};
        ASSERT_NO_FATAL_FAILURE(MakeView(size));
        Layout = MeasureModulation({size.right - size.left, size.bottom - size.top});
        ASSERT_GT(Layout.WidthGrip.x, 0);
        Host = std::make_unique<YX11TolerantHostWindow>(size.right - size.left, size.bottom - size.top);
        Loop = new YVST3RunLoop;
        // The pointer's waits drive the host's loop, which alone paints the editor's windows.
        Host->WaitStep = [&] { Pass(); };
        Frame = new YVST3HostFrame(Loop);
        ASSERT_EQ(View->setFrame(Frame), vst3::kResultOk);
        ASSERT_EQ(View->attached(Host->View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        Drive("the editor shows in the host", [&] { return Host->ShownChild() != 0; });
        Editor = Host->ShownChild();
        if (!Layout.Fold.IsEmpty())
        {
            YUnfoldInHost(*Host, Editor, Layout.Fold, Layout.Unfolded);
        }
    }

    // Drives the host's run loop on this thread until the condition holds; a change that never
    // comes fails after the wait's bound, the wait's line naming it.
    void Drive(const std::string& what, const std::function<bool()>& condition, const char* file = __builtin_FILE(),
               int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [&] { Pass(); }, what, file, line);
    }
    // A pass of the host's run loop.
    void Pass() { Loop->RunOnce(20); }
    // Blocks of silence through the instance, on this thread between the loop's passes.
    void Process(int blocks)
    {
        const int frames = 512;
        std::vector<float> silence(frames);
        std::vector<std::vector<float>> out(size_t(Instance->GetChannelCount(vst3::kOutput)),
                                            std::vector<float>(frames));
        std::vector<float*> outputs;
        for (auto& channel : out)
            outputs.push_back(channel.data());
        std::vector<const float*> inputs(size_t(Instance->GetChannelCount(vst3::kInput)), silence.data());
        for (int i = 0; i < blocks; ++i)
            Instance->Process(inputs.data(), outputs.data(), frames);
    }
    vst3::ParamID Parameter(const char* title) const
    {
        YVST3PluginLoader::Parameter parameter;
        return Instance->FindParameter(title, parameter) ? parameter.Id : vst3::ParamID(-1);
    }
    // Clicks a control of the editor's window and waits for the window it opens.
    Window Open(const YRect& rect) { return Host->Open(Editor, YX11HostWindow::Centre(rect)); }
    // Chooses "Learn" from the learn menu of the object whose menu button is at menu, drags Width
    // up and ends the learning with a click on the object's button. Only then does the next click
    // open the object's editor, which a third click hides.
    void LearnWidth(const YRect& menu, const YRect& button)
    {
        const Window learnMenu = Open(menu);
        Host->Click(learnMenu, Layout.LearnItem);
        Drive("the learn menu closes", [&] { return !Host->Shows(learnMenu); });
        const std::string drag = YDragSteps(20, 3, -3);
        Host->Pointer(Editor, Layout.WidthGrip, drag + " mouseup 1");
        Drive("the host hears the end of the Width drag", [&] { return Seen(WidthId, ModulationCall::EndEdit); });
        Host->Click(Editor, button);
        const Window editor = Open(button);
        Host->Click(Editor, button);
        Drive("the modulator editor hides", [&] { return !Host->Shows(editor); });
    }
    bool Seen(vst3::ParamID id, ModulationCall kind) const
    {
        for (const auto& call : Instance->GetComponentHandler().GetCalls())
            if (call.Id == id && call.Kind == kind)
                return true;
        return false;
    }
    // The kinds of calls the host heard of a parameter are one gesture: a begin, values, an end.
    static void ExpectOneGesture(const std::vector<ModulationCall>& kinds)
    {
        ASSERT_GE(kinds.size(), 3u);
        EXPECT_EQ(kinds.front(), ModulationCall::BeginEdit);
        EXPECT_EQ(kinds.back(), ModulationCall::EndEdit);
        for (size_t i = 1; i + 1 < kinds.size(); ++i)
            EXPECT_EQ(kinds[i], ModulationCall::PerformEdit) << i;
    }
    // Every call the host heard came on this thread, and those of the parameter are one gesture.
    void ExpectOneGestureOnThisThread(vst3::ParamID id) const
    {
        std::vector<ModulationCall> kinds;
        for (const auto& call : Instance->GetComponentHandler().GetCalls())
        {
            EXPECT_EQ(call.Thread, std::this_thread::get_id());
            if (call.Id == id)
                kinds.push_back(call.Kind);
        }
        ExpectOneGesture(kinds);
    }
    // The instance's settings as a host would store them.
    std::unique_ptr<YXmlItem> Settings() const { return ModulationSettings(Instance->GetState()); }

    ModulationLayout Layout;
    vst3::ParamID WidthId = vst3::ParamID(-1);
    Window Editor = 0;
};

} // namespace

TEST_F(VST3HostedModulation, TheFirstModulatorSetUpWithThePointerMovesTheRenderedWidthAtItsRate)
{
    WidthId = Parameter("Width");
    ASSERT_NE(WidthId, vst3::ParamID(-1));
    const auto modulator = [&](const char* attribute)
    {
        std::unique_ptr<YXmlItem> settings = Settings();
        YXmlItem* lfos = settings->FindSubItem("LFOs");
        YXmlItem* lfo = lfos != nullptr ? lfos->FindSubItem("LFO0") : nullptr;
        return lfo != nullptr ? lfo->GetAttributeWithDefault(attribute, "") : YString();
    };

    // A click on the modulator's button opens its editor, and another hides it.
    const Window editor = Open(Layout.Modulator);
    Host->Click(Editor, Layout.Modulator);
    Drive("the modulator editor hides", [&] { return !Host->Shows(editor); });

    // "Learn" from its menu, a drag on Width and a click on its button: Width is its target,
    // with the range the drag went over.
    LearnWidth(Layout.ModulatorMenu, Layout.Modulator);
    {
        std::unique_ptr<YXmlItem> settings = Settings();
        YXmlItem* link = ModulationLink(settings->FindSubItem("LFOs")->FindSubItem("LFO0"), "Width");
        ASSERT_NE(link, nullptr);
        EXPECT_LT(ModulationNumber(*link, "Value") + 0.05, ModulationNumber(*link, "MaxValue"));
    }

    // In its editor again, a drag up on the frequency sets the rate.
    const Window again = Open(Layout.Modulator);
    const std::string drag = YDragSteps(6, 0, -3);
    Instance->GetComponentHandler().TakeCalls();
    Host->Pointer(again, {Layout.Frequency.x1 + 20, (Layout.Frequency.y1 + Layout.Frequency.y2) / 2},
                  drag + " mouseup 1");
    Drive("the host hears the end of the frequency drag",
          [&]
          {
              for (const auto& call : Instance->GetComponentHandler().GetCalls())
                  if (call.Kind == ModulationCall::EndEdit)
                      return true;
              return false;
          });
    const double rate = std::atof(modulator("Frequency").ToStdString().c_str());
    ASSERT_GT(rate, 1.0);
    ASSERT_LT(rate, 10.0);

    // Its check box enables it.
    Host->Click(Editor, Layout.ModulatorEnable);
    Drive("the modulator is enabled", [&] { return modulator("Enabled") == YString("1"); });

    // The render host renders the instance's state: the side's share against the same state with
    // an empty range swings at the rate.
    char pattern[] = "/tmp/yk_hosted_modulationXXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::unique_ptr<YXmlItem> settings = Settings();
    settings->SaveToFile(YString::InitCopy((folder + "/modulated.state").c_str()), false, "utf-8");
    YXmlItem* link = ModulationLink(settings->FindSubItem("LFOs")->FindSubItem("LFO0"), "Width");
    link->SetAttribute("MaxValue", YString::FromDouble(ModulationNumber(*link, "Value"), 12));
    settings->SaveToFile(YString::InitCopy((folder + "/still.state").c_str()), false, "utf-8");
    ASSERT_EQ(std::system(("sox -D -n -r 48000 -c 2 -b 24 '" + folder + "/in.wav' synth 4 sine 1000 gain -12").c_str()),
              0);
    std::vector<std::vector<double>> shares;
    for (const char* name : {"modulated", "still"})
    {
        const std::string command =
            "XDG_DATA_DIRS='" YK_DATA_DIRS "' '" YK_RENDER_PROGRAM "' -b '" YK_VST3_BUNDLE "' -s '" + folder + "/" +
            name + ".state' '" + folder + "/in.wav' '" + folder + "/" + name + ".wav' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        shares.push_back(ModulationSideShares(YSoxSamples(folder + "/" + name + ".wav")));
        ASSERT_GT(shares.back().size(), 100u);
    }
    std::filesystem::remove_all(folder);
    std::vector<double> change;
    for (size_t i = 0; i < shares[0].size() && i < shares[1].size(); ++i)
        change.push_back(std::log((shares[0][i] + 1e-12) / (shares[1][i] + 1e-12)));
    const double windows = 48000.0 / 1024;
    std::printf("Rate %.3f Hz; the side share against the still render: %.3f (natural log) at it, strongest at "
                "%.2f Hz\n",
                rate, YFrequencyComponent(change, windows, rate), YStrongestFrequency(change, windows));
    EXPECT_NEAR(YStrongestFrequency(change, windows), rate, 0.125);
    EXPECT_GT(YFrequencyComponent(change, windows, rate), 0.2);
}

TEST_F(VST3HostedModulation, TheMultiparametersValueControlMovesItsTargetAndTheHostHearsClosedGesturesOnItsThread)
{
    WidthId = Parameter("Width");
    ASSERT_NE(WidthId, vst3::ParamID(-1));
    const auto multi = [&](const char* attribute)
    {
        std::unique_ptr<YXmlItem> settings = Settings();
        YXmlItem* multis = settings->FindSubItem("MultiParameters");
        YXmlItem* first = multis != nullptr ? multis->FindSubItem("MultiParameter0") : nullptr;
        YXmlItem* link = ModulationLink(first, "Width");
        return link != nullptr ? ModulationNumber(*link, attribute) : -1.0;
    };
    LearnWidth(Layout.MultiMenu, Layout.Multi);
    EXPECT_LT(multi("Value") + 0.05, multi("MaxValue"));
    const double before = Instance->GetController()->getParamNormalized(WidthId);

    // A drag up on its value control: the multiparameter's value reaches the host as one gesture
    // on this thread, and the next blocks move Width.
    Instance->GetComponentHandler().TakeCalls();
    const std::string drag = YDragSteps(20, 0, -4);
    Host->Pointer(Editor, YX11HostWindow::Centre(Layout.MultiValue), drag + " mouseup 1");
    vst3::ParamID value = vst3::ParamID(-1);
    Drive("the host hears the end of the value drag",
          [&]
          {
              for (const auto& call : Instance->GetComponentHandler().GetCalls())
                  if (call.Kind == ModulationCall::EndEdit && call.Id != WidthId)
                      value = call.Id;
              return value != vst3::ParamID(-1);
          });
    ASSERT_NO_FATAL_FAILURE(ExpectOneGestureOnThisThread(value));
    Process(8);
    Drive("Width moves", [&] { return Instance->GetController()->getParamNormalized(WidthId) != before; });
    std::printf("Width from %.3f to %.3f\n", before, Instance->GetController()->getParamNormalized(WidthId));
}

TEST_F(VST3HostedModulation, TheModulatorsMenusPresetsOpensTheModulatorSetsPresets)
{
    const Window menu = Open(Layout.ModulatorsMenu);
    const std::vector<Window> withMenu = Host->TopLevels();
    Host->Click(menu, Layout.PresetsItem);
    Window presets = 0;
    Drive("the presets window opens and the menu closes",
          [&] { return (presets = Host->NewTopLevel(withMenu)) != 0 && !Host->Shows(menu); });
    std::printf("The presets window: \"%s\"\n", Host->Name(presets).c_str());
    EXPECT_NE(Host->Name(presets).find("resets"), std::string::npos);
}

TEST_F(VST3HostedModulation, TheModulatorEditorsWaveAndEnvelopeDragsReachTheHostAsClosedGesturesOnItsThread)
{
    ASSERT_GE(Layout.ShapeFirst, 0);
    ASSERT_GE(Layout.EnvelopeFirst, 0);
    ASSERT_GT(Layout.Shape.x1, 0);
    ASSERT_GT(Layout.Attack.x1, 0);
    // A modulator with a target, whose settings (its mode among them) the instance's state keeps.
    WidthId = Parameter("Width");
    ASSERT_NE(WidthId, vst3::ParamID(-1));
    LearnWidth(Layout.ModulatorMenu, Layout.Modulator);
    const Window editor = Open(Layout.Modulator);
    // A drag up and right from the grip, ended when the host heard the end of the edited parameter;
    // every call the host heard of the block's parameters is one gesture each, on this thread.
    const auto drag = [&](const YRect& grip, int first, int count, int edited)
    {
        Instance->GetComponentHandler().TakeCalls();
        const std::string actions = YDragSteps(8, 3, -3);
        Host->Pointer(editor, {grip.x1, grip.y1}, actions + " mouseup 1");
        Drive("the host hears the end of the drag",
              [&] { return Seen(vst3::ParamID(first + edited), ModulationCall::EndEdit); });
        std::map<vst3::ParamID, std::vector<ModulationCall>> kinds;
        for (const auto& call : Instance->GetComponentHandler().GetCalls())
        {
            EXPECT_EQ(call.Thread, std::this_thread::get_id());
            if (call.Id >= vst3::ParamID(first) && call.Id < vst3::ParamID(first + count))
                kinds[call.Id].push_back(call.Kind);
        }
        std::printf("%zu of the block's %d parameters heard\n", kinds.size(), count);
        for (const auto& [id, calls] : kinds)
        {
            SCOPED_TRACE(id);
            ASSERT_NO_FATAL_FAILURE(ExpectOneGesture(calls));
        }
    };

    // The wave's shape, on the page the editor opens with.
    SCOPED_TRACE("shape");
    drag(Layout.Shape, Layout.ShapeFirst, Layout.ShapeCount, 0);

    // The envelope's attack, on the envelope's tab a click shows.
    SCOPED_TRACE("attack");
    const auto mode = [&]
    {
        std::unique_ptr<YXmlItem> settings = Settings();
        YXmlItem* lfos = settings->FindSubItem("LFOs");
        YXmlItem* lfo = lfos != nullptr ? lfos->FindSubItem("LFO0") : nullptr;
        return lfo != nullptr ? lfo->GetAttributeWithDefault("Mode", "") : YString();
    };
    const YString before = mode();
    Host->Click(editor, Layout.EnvelopeTab);
    Drive("the envelope tab is chosen", [&] { return mode() != before; });
    drag(Layout.Attack, Layout.EnvelopeFirst, Layout.EnvelopeCount, 1);
}

TEST_F(VST3HostedModulation, ADoubleClickOnTheModulatorsFrequencyOpensAnEntryWhoseRateTheHostHears)
{
    // A double click on the frequency in the modulator's editor asks for the rate; "2.5" and Return
    // reach the host as one closed gesture on its thread.
    const Window editor = Open(Layout.Modulator);
    const std::vector<Window> before = Host->TopLevels();
    Instance->GetComponentHandler().TakeCalls();
    Host->Click(editor, Layout.Frequency, YX11HostWindow::DoubleClickActions);
    Window entry = 0;
    Drive("the rate's entry opens", [&] { return (entry = Host->NewTopLevel(before)) != 0; });
    YX11HostWindow::Keys(entry, "2 period 5 Return");
    Drive("the entry closes", [&] { return !Host->Shows(entry); });
    vst3::ParamID rate = vst3::ParamID(-1);
    Drive("the host hears the rate",
          [&]
          {
              for (const auto& call : Instance->GetComponentHandler().GetCalls())
                  if (call.Kind == ModulationCall::PerformEdit &&
                      Instance->GetParameterText(call.Id, call.Value).ToStdString().rfind("2.5", 0) == 0)
                      rate = call.Id;
              return rate != vst3::ParamID(-1) && Seen(rate, ModulationCall::EndEdit);
          });
    ASSERT_NO_FATAL_FAILURE(ExpectOneGestureOnThisThread(rate));
    std::printf(
        "The rate the host heard: %s\n",
        Instance->GetParameterText(rate, Instance->GetController()->getParamNormalized(rate)).ToStdString().c_str());
}
