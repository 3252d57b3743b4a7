// The product's parameter panel in a VST 3 host's window on a real X server (Xvfb when no display
// is set), driven by xdotool alone: the Eq group's "enable" caption button switches the equalizer
// on for the host and, with two bands typed in, a render of the instance's state shows the
// equalizer's curve; the "AdvancedButton" opens the "Advanced settings" window whose groups'
// controls reach the host; a group folded with its caption's collapse button stays folded after
// the host stores the state and opens it in a new instance; a size the host gave the editor
// comes back with the project; Random without keys gives the settings of a preset of the user's
// "Randomizer" folder; the MIDI settings window's presets bar keeps two controller sets and its
// right arrow loads them in turn. Where the controls are is measured on the same editor over the
// offscreen window system, with the same style and fonts.
#include "../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
// Xutil's geometry flag of that name, from a file built before this one, is not wanted here.
#ifdef YValue
#undef YValue
#endif
#include "editor/midi/YControllerEditor.h"
#include "editor/midi/YControllerListBox.h"
#include "editor/midi/YMIDISettings.h"
#include "editor/parameters/YPluginParameters.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/standard/YButton.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/styles/YTexturedStyle.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "module/YLibrary.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YKeptVST3Bundle.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YSoxSamples.h"
#include "tests/support/YVST3ParameterByTitle.h"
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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace YHostedPanel
{

// ---- Tools and the X server ----

int RunTool(const std::string& command)
{
    return std::system(command.c_str());
}

using HostWindow = YX11TolerantHostWindow;

// The screen's pixels in a rectangle of root coordinates.
std::vector<unsigned long> ScreenPixels(Display* connection, const YRect& rect)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), rect.x1, rect.y1,
                              unsigned(rect.x2 - rect.x1 + 1), unsigned(rect.y2 - rect.y1 + 1), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// A window's rectangle on the screen.
YRect OnScreen(Display* connection, Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &x, &y, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection, window, &attributes);
    return {x, y, x + attributes.width - 1, y + attributes.height - 1};
}

// Waits until a new window shows something else than the screen showed before it opened: it has
// painted itself.
void WaitPainted(Display* connection, Window window, const std::vector<unsigned long>& screenBefore)
{
    const int width = DisplayWidth(connection, DefaultScreen(connection));
    YWaitFor(
        [&]
        {
            YRect rect = OnScreen(connection, window);
            rect.x2 = std::min(rect.x2, width - 1);
            rect.y2 = std::min(rect.y2, DisplayHeight(connection, DefaultScreen(connection)) - 1);
            const std::vector<unsigned long> now = ScreenPixels(connection, rect);
            for (int y = rect.y1, i = 0; y <= rect.y2; ++y)
                for (int x = rect.x1; x <= rect.x2; ++x, ++i)
                    if (now[size_t(i)] != screenBefore[size_t(y) * size_t(width) + size_t(x)])
                        return true;
            return false;
        },
        "the new window paints itself");
}

// ---- Where the controls are: the same editor over the offscreen window system ----

// A rectangle for a control that was not found.
constexpr YRect Nowhere{0, 0, -1, -1};

struct PanelLayout
{
    YSize Size{0, 0};
    YRect Gain = Nowhere;
    YRect EqEnable = Nowhere;   // the Eq group's "enable" caption button
    YRect EqCollapse = Nowhere; // its collapse button, empty while the group cannot fold
    YRect Bass = Nowhere, Treble = Nowhere;
    YRect BassRow = Nowhere; // the band of the Eq group's first row of controls
    YRect Advanced = Nowhere;
    YRect Random = Nowhere; // the editor's "random" caption button
    YRect Quiet = Nowhere;  // a place where the pointer highlights nothing
    // The "Advanced settings" window: its size and, in it, controls of each advanced group.
    YSize AdvancedSize{0, 0};
    YRect SustainToggle = Nowhere, ReverseHorn = Nowhere, SlowRate = Nowhere;
    // The groups the window holds and the main panel does not.
    std::vector<std::string> AdvancedGroups;
};

int DefinitionIndex(YAudioEffectPlugin& effect, const char* name, int type)
{
    for (int i = 0; i < effect.GetParameterCount(); ++i)
        if (effect.GetParameters()[i].Name == YString(name) && effect.GetParameters()[i].Type == type)
            return i;
    return -1;
}

// Runs the measure on the product's editor open over the offscreen window system.
void WithOffscreenEditor(
    const std::function<void(YQuorvaneAudioEffectPlugin&, YPluginEditor&, YWindowSystemOffscreen&)>& measure)
{
    YHostedOffscreenEditor offscreen(48000.0);
    if (offscreen.Editor == nullptr)
        return;
    offscreen.Pump();
    measure(*offscreen.Plugin, *offscreen.Editor, *offscreen.Offscreen);
}

PanelLayout MeasurePanel()
{
    PanelLayout layout;
    WithOffscreenEditor(
        [&](YQuorvaneAudioEffectPlugin& plugin, YPluginEditor& editor, YWindowSystemOffscreen& offscreen)
        {
            layout.Size = editor.GetControl()->GetSize();
            YAudioEffectPlugin& effect = *plugin.GetEffect();
            YPluginParameters& panel = *editor.GetParameters();
            const auto control = [&](const char* name)
            {
                const int index = DefinitionIndex(effect, name, YPluginParameter::TypeFloat) >= 0
                                      ? DefinitionIndex(effect, name, YPluginParameter::TypeFloat)
                                      : DefinitionIndex(effect, name, YPluginParameter::TypeSwitch);
                YControl* found = index >= 0 ? panel.GetControl(index) : nullptr;
                return found != nullptr ? found->GetRectInWindow() : Nowhere;
            };
            layout.Gain = control("Gain");
            layout.Bass = control("Bass");
            layout.Treble = control("Treble");
            YControl* top = editor.GetControl();
            for (int i = 0; i < top->GetCaptionButtonCount(); ++i)
                if (top->GetCaptionButton(i)->GetName() == YString("random"))
                    layout.Random = YHostedOffscreenEditor::CaptionSlot(top, i);
            const int eq = DefinitionIndex(effect, "Eq", YPluginParameter::TypeGroup);
            if (const YPluginParameters::GroupSwitch* eqSwitch = panel.GetGroupSwitch(eq))
            {
                YControl* group = eqSwitch->Group;
                for (int i = 0; i < group->GetCaptionButtonCount(); ++i)
                    if (group->GetCaptionButton(i) == eqSwitch->Button)
                        layout.EqEnable = YHostedOffscreenEditor::CaptionSlot(group, i);
                if (group->GetFlag(YFlagCollapsable))
                    layout.EqCollapse = YHostedOffscreenEditor::CaptionSlot(group, YCaptionSlotCollapse);
                const YRect inside = group->GetRectInWindow();
                layout.BassRow = {inside.x1 + 4, layout.Bass.y1, inside.x2 - 4, layout.Bass.y2};
            }
            if (YButton* advanced = panel.GetAdvancedButton())
            {
                layout.Advanced = advanced->GetRectInWindow();
                // Below the button, left of the models' pictures' panel's right edge: no control.
                layout.Quiet = {layout.Advanced.x2 - 40, layout.Size.y - 30, layout.Advanced.x2 - 40,
                                layout.Size.y - 30};
                panel.OnAdvancedButton();
                offscreen.Pump();
                if (YPluginParameters* window = panel.GetAdvancedWindow())
                {
                    layout.AdvancedSize = window->GetSize();
                    const auto inWindow = [&](const char* name)
                    {
                        const int index = std::max(DefinitionIndex(effect, name, YPluginParameter::TypeFloat),
                                                   DefinitionIndex(effect, name, YPluginParameter::TypeSwitch));
                        YControl* found = index >= 0 ? window->GetOwnControl(index) : nullptr;
                        return found != nullptr ? found->GetRectInWindow() : Nowhere;
                    };
                    for (int i = 0; i < effect.GetParameterCount(); ++i)
                        if (effect.GetParameters()[i].Type == YPluginParameter::TypeGroup &&
                            window->GetGroup(i) != nullptr && panel.GetGroup(i) == nullptr)
                            layout.AdvancedGroups.push_back(effect.GetParameters()[i].Name.ToStdString());
                    layout.SustainToggle = inWindow("Sustain pedal toggle");
                    layout.ReverseHorn = inWindow("Reverse horn");
                    layout.SlowRate = inWindow("Slow rate");
                    panel.OnAdvancedButton();
                    offscreen.Pump();
                }
            }
        });
    return layout;
}

const PanelLayout& Layout()
{
    static const PanelLayout layout = MeasurePanel();
    return layout;
}

// The MIDI settings window, as the toolbar's "MIDI" button opens it with the random names' word
// list in the user folder (its presets bar then has a "PresetCreate" button).
struct MIDILayout
{
    YRect Button = Nowhere; // the toolbar's "MIDI" button in the editor
    YSize Size{0, 0};
    // In the window: its Controllers page's "Enable" caption button, the second row of the list
    // and its check box, the channel switcher's right arrow, and the presets bar's buttons.
    YRect Enable = Nowhere, Row = Nowhere, Check = Nowhere, NextChannel = Nowhere;
    YRect Create = Nowhere, Next = Nowhere;
    std::string PresetFile;
};

MIDILayout MeasureMIDI()
{
    MIDILayout layout;
    // The library's module, as the bundle has one: the presets bar finds its files through it. The
    // test's thread stays the main thread.
    YLibraryInitialize();
    YMainLoop::Stop();
    WithOffscreenEditor(
        [&](YQuorvaneAudioEffectPlugin&, YPluginEditor& editor, YWindowSystemOffscreen& offscreen)
        {
            if (YControl* button = editor.GetControl()->FindControl("MIDI"))
                layout.Button = button->GetRectInWindow();
            YControllerEditor* window = ShowMIDISettings(editor);
            if (window == nullptr)
                return;
            offscreen.Pump();
            layout.Size = window->GetSize();
            layout.PresetFile = window->GetPresetManager().GetFilePath().ToStdString();
            for (int i = 0; i < window->GetCaptionButtonCount(); ++i)
            {
                const YString name = window->GetCaptionButton(i)->GetName();
                if (name == YString("PresetCreate"))
                    layout.Create = YHostedOffscreenEditor::CaptionSlot(window, i);
                else if (name == YString("PresetNext"))
                    layout.Next = YHostedOffscreenEditor::CaptionSlot(window, i);
            }
            YControllerListBox* list = window->GetControllerList();
            YControl* page = list->GetParent();
            for (int i = 0; i < page->GetCaptionButtonCount(); ++i)
                if (page->GetCaptionButton(i)->GetContent().GetText() == YString("Enable"))
                    layout.Enable = YHostedOffscreenEditor::CaptionSlot(page, i);
            const YRect at = list->GetRectInWindow();
            const auto shift = [&](const YRect& rect) {
                return YRect{at.x1 + rect.x1, at.y1 + rect.y1, at.x1 + rect.x2, at.y1 + rect.y2};
            };
            const YRect row = shift(list->GetItemRect(1));
            layout.Row = {row.x2 - 30, row.y1, row.x2 - 10, row.y2};
            layout.Check = shift(list->GetCheckBoxRect(1));
            if (YControl* midi = page->FindControl("MIDI"))
                if (YControl* channel = midi->FindControl("Channel"))
                {
                    const YRect rect = channel->GetRectInWindow();
                    layout.NextChannel = {rect.x2 - 10, rect.y1, rect.x2 - 6, rect.y2};
                }
            window->CloseWindow();
            offscreen.Pump();
        });
    YLibraryFinalize();
    return layout;
}

// ---- The host ----

// The settings element of an instance's state.
std::unique_ptr<YXmlItem> Settings(const std::vector<std::uint8_t>& bytes)
{
    YMemoryStream stream;
    stream.SetData(bytes.data(), int(bytes.size()));
    auto settings = std::make_unique<YXmlItem>();
    settings->LoadFromCompressedStream(stream);
    return settings;
}

// The first element below root (root included) that has the attribute, null when none.
YXmlItem* WithAttribute(YXmlItem& root, const char* attribute)
{
    if (root.HasAttribute(attribute))
        return &root;
    for (int i = 0; i < root.GetSubItemCount(); ++i)
        if (YXmlItem* found = WithAttribute(*root.GetSubItemAt(i), attribute))
            return found;
    return nullptr;
}

// The controller records of a state: every attribute of the "Controllers" element's children.
std::string ControllerRecords(const std::vector<std::uint8_t>& state)
{
    const std::unique_ptr<YXmlItem> settings = Settings(state);
    const YXmlItem* controllers = settings->FindSubItem("Controllers");
    std::string text;
    const std::function<void(const YXmlItem&)> add = [&](const YXmlItem& item)
    {
        text += "<" + item.GetName().ToStdString();
        for (int i = 0; i < item.GetAttributes().GetCount(); ++i)
            text += " " + item.GetAttributes().At(i)->Name.ToStdString() + "=" +
                    item.GetAttributes().At(i)->Value.ToStdString();
        text += ">";
        for (int i = 0; i < item.GetSubItemCount(); ++i)
            add(*item.GetSubItemAt(i));
    };
    for (int i = 0; controllers != nullptr && i < controllers->GetSubItemCount(); ++i)
        add(*controllers->GetSubItemAt(i));
    return text;
}

// How many presets a preset file holds; 0 without the file.
int CountPresets(const std::string& path)
{
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int count = 0;
    for (size_t at = text.find("<preset"); at != std::string::npos; at = text.find("<preset", at + 1))
        ++count;
    return count;
}

class HostedPanel : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Module = YKeptVST3Bundle(); }
    static void TearDownTestSuite() { Module.reset(); }

    // An instance with its view open in a host window of the size the view asks for.
    struct Opened
    {
        std::unique_ptr<YVST3PluginLoader> Instance;
        vst3::IPlugView* View = nullptr;
        std::unique_ptr<HostWindow> Host;
        ~Opened()
        {
            if (View != nullptr)
            {
                View->removed();
                View->release();
            }
        }
    };
    static void Open(Opened& opened, const std::vector<std::uint8_t>* state = nullptr)
    {
        opened.Instance = std::make_unique<YVST3PluginLoader>(Module);
        if (state != nullptr)
        {
            ASSERT_EQ(opened.Instance->SetState(*state), vst3::kResultOk);
        }
        opened.Instance->Prepare(48000.0, 512);
        opened.View = opened.Instance->GetController()->createView("editor");
        ASSERT_NE(opened.View, nullptr);
        vst3::ViewRect size{};
        ASSERT_EQ(opened.View->getSize(&size), vst3::kResultOk);
        opened.Host = std::make_unique<HostWindow>(size.right - size.left, size.bottom - size.top);
        ASSERT_EQ(opened.View->attached(opened.Host->View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        YWaitFor([&] { return opened.Host->ChildShows() && opened.Host->Painted(Layout().Gain); });
    }
    // The value the host was last told of a parameter, or the fallback.
    static double Told(YVST3PluginLoader& instance, vst3::ParamID id, double fallback)
    {
        for (const auto& call : instance.GetComponentHandler().GetCalls())
            if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == id)
                fallback = call.Value;
        return fallback;
    }
    // A double click on a value bar asks for its value; the text and Return set it.
    static void Type(Opened& opened, const YRect& bar, const std::string& keys)
    {
        const std::vector<Window> before = opened.Host->TopLevels();
        const Window entry =
            opened.Host->Open(opened.Host->Child(), YX11HostWindow::Centre(bar), YX11HostWindow::DoubleClickActions);
        YX11HostWindow::Keys(entry, keys + " Return");
        YWaitFor([&] { return opened.Host->NewTopLevel(before) == 0; });
    }

    static std::shared_ptr<YVST3PluginModule> Module;
};
std::shared_ptr<YVST3PluginModule> HostedPanel::Module;

// ---- The render ----

// The level in dB of a stereo render from one time to another.
double Level(const std::vector<float>& samples, double from, double to)
{
    const size_t first = size_t(from * 48000) * 2, last = std::min(samples.size(), size_t(to * 48000) * 2);
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / double(std::max<size_t>(last - first, 1)) + 1e-30);
}

// The gain in dB of a shelf designed as the effect designs its equalizer's shelves.
double ShelfGain(bool low, double frequency, double gain, double at)
{
    const double rate = 48000, w0 = 2 * M_PI * frequency / rate, alpha = std::sin(w0) / (2 * 0.55);
    const double a = std::pow(10.0, gain / 40), c = std::cos(w0), s = 2 * std::sqrt(a) * alpha;
    double b[3], d[3];
    if (low)
    {
        b[0] = a * ((a + 1) - (a - 1) * c + s);
        b[1] = 2 * a * ((a - 1) - (a + 1) * c);
        b[2] = a * ((a + 1) - (a - 1) * c - s);
        d[0] = (a + 1) + (a - 1) * c + s;
        d[1] = -2 * ((a - 1) + (a + 1) * c);
        d[2] = (a + 1) + (a - 1) * c - s;
    }
    else
    {
        b[0] = a * ((a + 1) + (a - 1) * c + s);
        b[1] = -2 * a * ((a - 1) + (a + 1) * c);
        b[2] = a * ((a + 1) + (a - 1) * c - s);
        d[0] = (a + 1) - (a - 1) * c + s;
        d[1] = 2 * ((a - 1) - (a + 1) * c);
        d[2] = (a + 1) - (a - 1) * c - s;
    }
    const double w = 2 * M_PI * at / rate;
    const auto magnitude = [&](const double* k)
    {
        const double re = k[0] + k[1] * std::cos(w) + k[2] * std::cos(2 * w);
        const double im = -k[1] * std::sin(w) - k[2] * std::sin(2 * w);
        return std::hypot(re, im);
    };
    return 20 * std::log10(magnitude(b) / magnitude(d));
}

TEST_F(HostedPanel, TheEqGroupsEnableButtonSwitchesTheEqualizerOnAndARenderShowsItsCurve)
{
    const PanelLayout& layout = Layout();
    ASSERT_FALSE(layout.EqEnable.IsEmpty());
    Opened opened;
    Open(opened);
    YVST3PluginLoader& instance = *opened.Instance;
    vst3::IEditController& controller = *instance.GetController();
    const vst3::ParamID eq = YVST3ParameterByTitle(controller, "Eq - Eq"),
                        bass = YVST3ParameterByTitle(controller, "Eq - Bass"),
                        treble = YVST3ParameterByTitle(controller, "Eq - Treble");
    ASSERT_NE(eq, vst3::ParamID(-1));
    ASSERT_EQ(controller.getParamNormalized(eq), 0.0);
    const std::vector<std::uint8_t> off = instance.GetState();
    YX11HostWindow::Shoot(opened.Host->Id, "eq-off");

    // A click on "Enable": the host hears the switch on.
    instance.GetComponentHandler().TakeCalls();
    opened.Host->Click(opened.Host->Child(), layout.EqEnable);
    YWaitFor([&] { return Told(instance, eq, 0) == 1.0; });
    EXPECT_EQ(controller.getParamNormalized(eq), 1.0);

    // The bands take typed values: bass up 12 dB, treble down 12 dB.
    Type(opened, layout.Bass, "1 2");
    YWaitFor([&] { return Told(instance, bass, 0.5) == 1.0; });
    Type(opened, layout.Treble, "minus 1 2");
    YWaitFor([&] { return Told(instance, treble, 0.5) == 0.0; });
    YX11HostWindow::Shoot(opened.Host->Id, "eq-on");
    const std::vector<std::uint8_t> on = instance.GetState();

    // Renders of a tone at 60 Hz, 1 kHz and 10 kHz, a second each, with both states: the
    // equalizer's shelves lift the low tone and lower the high one by their designed gains.
    char pattern[] = "/tmp/yk_hosted_eqXXXXXX";
    const std::string folder = mkdtemp(pattern);
    ASSERT_EQ(RunTool("sox -D -n -r 48000 -c 2 -b 24 '" + folder + "/in.wav' synth 1 sine 60 gain -18 : synth 1 sine " +
                      "1000 gain -18 : synth 1 sine 10000 gain -18"),
              0);
    std::vector<std::vector<float>> renders;
    for (const auto& [name, state] : {std::pair{"off", &off}, std::pair{"on", &on}})
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path + ".state", std::ios::binary)
            .write(reinterpret_cast<const char*>(state->data()), std::streamsize(state->size()));
        ASSERT_EQ(RunTool("XDG_DATA_DIRS='" YK_DATA_DIRS "' '" YK_RENDER_PROGRAM "' --no-progress -b '" YK_VST3_BUNDLE
                          "' -s '" +
                          path + ".state' '" + folder + "/in.wav' '" + path + ".wav' >/dev/null"),
                  0);
        renders.push_back(YSoxSamples(path + ".wav"));
        ASSERT_GE(renders.back().size(), size_t(3 * 48000 * 2));
    }
    std::filesystem::remove_all(folder);
    struct Tone
    {
        double Frequency, Start;
    };
    for (const Tone& tone : {Tone{60, 0}, Tone{1000, 1}, Tone{10000, 2}})
    {
        const double change = Level(renders[1], tone.Start + 0.3, tone.Start + 0.9) -
                              Level(renders[0], tone.Start + 0.3, tone.Start + 0.9);
        // Colour 50 %: the bass shelf at 215 Hz, the treble shelf at 3500 Hz.
        const double designed = ShelfGain(true, 215, 12, tone.Frequency) + ShelfGain(false, 3500, -12, tone.Frequency);
        std::printf("%.0f Hz: %+.2f dB in the render, %+.2f dB designed\n", tone.Frequency, change, designed);
        EXPECT_NEAR(change, designed, 1.5) << tone.Frequency << " Hz";
    }
}

TEST_F(HostedPanel, TheAdvancedButtonOpensTheAdvancedSettingsWithTheAdvancedGroupsWhoseControlsReachTheHost)
{
    const PanelLayout& layout = Layout();
    ASSERT_FALSE(layout.Advanced.IsEmpty());
    ASSERT_FALSE(layout.ReverseHorn.IsEmpty());
    EXPECT_EQ(layout.AdvancedGroups, (std::vector<std::string>{"MIDI slow/fast mapping", "Advanced", "Speed"}));
    Opened opened;
    Open(opened);
    YVST3PluginLoader& instance = *opened.Instance;
    vst3::IEditController& controller = *instance.GetController();

    const std::vector<Window> before = opened.Host->TopLevels();
    opened.Host->Click(opened.Host->Child(), layout.Advanced);
    Window advanced = 0;
    YWaitFor([&] { return (advanced = opened.Host->NewTopLevel(before)) != 0; });
    EXPECT_EQ(opened.Host->Name(advanced), "Advanced settings");
    YWaitFor([&] { return opened.Host->WindowSize(advanced) == layout.AdvancedSize; });

    // A control of each group marked advanced: the MIDI mapping's and the Advanced group's
    // switches by a click, the Speed group's rate by the wheel.
    struct Case
    {
        const char* Title;
        YRect Control;
        const char* Actions;
        double After;
    };
    const Case cases[] = {
        {"Sustain pedal toggle", layout.SustainToggle, "click 1", 1.0},
        {"Reverse horn", layout.ReverseHorn, "click 1", 1.0},
        {"Slow rate", layout.SlowRate, "click 4", -1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Title);
        ASSERT_FALSE(c.Control.IsEmpty());
        const vst3::ParamID id = YVST3ParameterByTitle(controller, c.Title);
        ASSERT_NE(id, vst3::ParamID(-1));
        const double start = controller.getParamNormalized(id);
        instance.GetComponentHandler().TakeCalls();
        opened.Host->Click(advanced, c.Control, c.Actions);
        if (c.After >= 0)
            YWaitFor([&] { return Told(instance, id, start) == c.After; });
        else
            YWaitFor([&] { return Told(instance, id, start) > start; });
    }

    YX11HostWindow::Shoot(advanced, "advanced");

    // The window stands over the button; moved aside, as a user would drag it, the button hides it.
    ASSERT_EQ(
        RunTool("xdotool windowmove " + YX11HostWindow::Hex(advanced) + " 0 " + std::to_string(layout.Size.y + 10)), 0);
    opened.Host->Click(opened.Host->Child(), layout.Advanced);
    YWaitFor([&] { return opened.Host->NewTopLevel(before) == 0; });
}

TEST_F(HostedPanel, AFoldedGroupStaysFoldedWhenTheHostReloadsTheProject)
{
    const PanelLayout& layout = Layout();
    ASSERT_FALSE(layout.EqCollapse.IsEmpty()) << "The Eq group has no collapse button.";
    std::vector<unsigned long> expanded, folded;
    std::vector<std::uint8_t> state;
    {
        Opened opened;
        Open(opened);
        HostWindow& host = *opened.Host;
        host.Pointer(host.Child(), YX11HostWindow::Centre(layout.Quiet), "");
        YWaitFor([&] { return host.Painted(layout.BassRow); });
        expanded = host.Pixels(layout.BassRow);
        host.Click(host.Child(), layout.EqCollapse);
        host.Pointer(host.Child(), YX11HostWindow::Centre(layout.Quiet), "");
        YWaitFor(
            [&]
            {
                const std::vector<unsigned long> now = host.Pixels(layout.BassRow);
                return !now.empty() && now != expanded;
            });
        YX11HostWindow::Shoot(host.Id, "folded");
        // The state the host stores keeps the fold.
        YWaitFor(
            [&]
            {
                state = opened.Instance->GetState();
                const std::unique_ptr<YXmlItem> settings = Settings(state);
                YXmlItem* item = WithAttribute(*settings, "parameterEqEnabledCollapsed");
                return item != nullptr &&
                       item->GetAttributeWithDefault("parameterEqEnabledCollapsed", "") == YString("1");
            });
        folded = host.Pixels(layout.BassRow);
    }

    // A new instance given the state opens its editor with the group folded; its collapse button
    // unfolds it.
    Opened reopened;
    Open(reopened, &state);
    HostWindow& host = *reopened.Host;
    host.Pointer(host.Child(), YX11HostWindow::Centre(layout.Quiet), "");
    YWaitFor([&] { return host.Pixels(layout.BassRow) == folded; });
    YX11HostWindow::Shoot(host.Id, "reopened");
    host.Click(host.Child(), layout.EqCollapse);
    host.Pointer(host.Child(), YX11HostWindow::Centre(layout.Quiet), "");
    YWaitFor([&] { return host.Pixels(layout.BassRow) == expanded; });
}

TEST_F(HostedPanel, ASizeTheHostGaveTheEditorComesBackWithTheProject)
{
    Opened opened;
    Open(opened);
    const YSize opening = opened.Host->ChildSize();
    const int screen = DisplayWidth(opened.Host->Connection, DefaultScreen(opened.Host->Connection));
    const YSize larger{std::min(opening.x + 90, screen), opening.y + 40};
    ASSERT_NE(larger, opening);
    opened.Host->Resize(larger.x, larger.y);
    vst3::ViewRect rect{0, 0, larger.x, larger.y};
    ASSERT_EQ(opened.View->onSize(&rect), vst3::kResultOk);
    YWaitFor([&] { return opened.Host->ChildSize() == larger; });
    const std::vector<std::uint8_t> state = opened.Instance->GetState();

    Opened reopened;
    Open(reopened, &state);
    vst3::ViewRect size{};
    ASSERT_EQ(reopened.View->getSize(&size), vst3::kResultOk);
    EXPECT_EQ((YSize{size.right - size.left, size.bottom - size.top}), larger);
    YWaitFor([&] { return reopened.Host->ChildSize() == larger; });
}

TEST_F(HostedPanel, RandomWithoutKeysGivesTheSettingsOfAPresetOfTheRandomizerFolder)
{
    const PanelLayout& layout = Layout();
    ASSERT_FALSE(layout.Random.IsEmpty());
    Opened opened;
    Open(opened);
    YVST3PluginLoader& instance = *opened.Instance;
    vst3::IEditController& controller = *instance.GetController();
    const vst3::ParamID gain = YVST3ParameterByTitle(controller, "Gain");
    ASSERT_NE(gain, vst3::ParamID(-1));

    // The user's library holds a "Randomizer" folder of presets that mixes nothing, made of the
    // instance's settings with Gain at -7.5 dB. Gain takes part in no randomisation: after Random
    // it can only have that value from one of those presets.
    const std::unique_ptr<YXmlItem> settings = Settings(instance.GetState());
    YXmlItem* values = WithAttribute(*settings, "parameterGain");
    ASSERT_NE(values, nullptr);
    values->SetAttribute("parameterGain", "-7.5");
    YXmlItem library("YKestranepresets");
    YXmlItem* folder = library.AddSubItem("Directory");
    folder->SetAttribute("Name", "Randomizer");
    folder->SetAttribute("Merge", "0");
    for (int i = 0; i < 6; ++i)
    {
        YXmlItem* preset = folder->AddSubItem("preset");
        preset->Assign(*settings);
        preset->SetName("preset");
        preset->SetAttribute("name", YString("Random ") + YString::FromInteger(i));
    }
    const std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvane/YKestranepresets.xml";
    struct Removed
    {
        std::string Path;
        ~Removed() { std::filesystem::remove(Path); }
    } removed{path};
    library.SaveToFile(YString::InitCopy(path.c_str()), false, "utf-8");

    instance.GetComponentHandler().TakeCalls();
    const std::vector<unsigned long> shown = opened.Host->Pixels(layout.Gain);
    opened.Host->Click(opened.Host->Child(), layout.Random);
    // The host hears that the values changed and reads Gain's.
    const double expected = (-7.5 + 24.0) / 48.0;
    YWaitFor(
        [&]
        {
            // The host reads Gain on its own thread, where it hears what the editor's Random did
            // (the editor runs on the library's thread here: no run loop of the host's).
            const double value = controller.getParamNormalized(gain);
            bool restarted = false;
            for (const auto& call : instance.GetComponentHandler().GetCalls())
                restarted = restarted || call.Kind == YVST3ComponentHandler::CallKind::RestartComponent;
            return restarted && std::abs(value - expected) < 1e-6;
        });
    // The Gain bar shows it.
    YWaitFor([&] { return opened.Host->Pixels(layout.Gain) != shown; });
    YX11HostWindow::Shoot(opened.Host->Id, "random");
}

TEST_F(HostedPanel, TheMIDISettingsPresetsBarStoresAndLoadsAControllerSet)
{
    // The word list of random names gives the bar its "PresetCreate" button.
    const std::string words = std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvane/!wordlist.txt";
    std::ofstream(words) << "header\nalpha\nbravo\ncharlie\ndelta\n";
    struct Removed
    {
        std::vector<std::string> Paths;
        ~Removed()
        {
            for (const std::string& path : Paths)
                std::filesystem::remove(path);
        }
    } removed{{words}};
    const MIDILayout layout = MeasureMIDI();
    ASSERT_FALSE(layout.Button.IsEmpty());
    ASSERT_FALSE(layout.Create.IsEmpty());
    ASSERT_FALSE(layout.Enable.IsEmpty());
    ASSERT_FALSE(layout.NextChannel.IsEmpty());
    removed.Paths.push_back(layout.PresetFile);
    std::filesystem::remove(layout.PresetFile);

    Opened opened;
    Open(opened);
    YVST3PluginLoader& instance = *opened.Instance;
    Display* connection = opened.Host->Connection;
    const std::vector<Window> before = opened.Host->TopLevels();
    const std::vector<unsigned long> screen =
        ScreenPixels(connection, {0, 0, DisplayWidth(connection, DefaultScreen(connection)) - 1,
                                  DisplayHeight(connection, DefaultScreen(connection)) - 1});
    opened.Host->Click(opened.Host->Child(), layout.Button);
    Window window = 0;
    YWaitFor([&] { return (window = opened.Host->NewTopLevel(before)) != 0; });
    EXPECT_EQ(opened.Host->Name(window), "MIDI settings");
    YWaitFor([&] { return opened.Host->WindowSize(window) == layout.Size; });
    WaitPainted(connection, window, screen);

    // The records as the host stores them, once they differ from the ones before.
    std::string records = ControllerRecords(instance.GetState());
    const auto changed = [&](const char* step)
    {
        const std::string before = records;
        YWaitFor([&] { return (records = ControllerRecords(instance.GetState())) != before; }, step);
        return records;
    };
    // The page switched on, the second row switched on, its channel stepped: set one.
    opened.Host->Click(window, layout.Enable);
    // The state leaves the switch out while it is on.
    YWaitFor(
        [&]
        { return Settings(instance.GetState())->GetAttributeWithDefault("ControllersEnabled", "1") == YString("1"); });
    opened.Host->Click(window, layout.Row);
    opened.Host->Click(window, layout.Check);
    changed("row on");
    opened.Host->Click(window, layout.NextChannel);
    const std::string first = changed("channel 1");
    opened.Host->Click(window, layout.Create);
    YWaitFor([&] { return CountPresets(layout.PresetFile) == 1; });
    // Its channel stepped once more: set two, kept as well.
    opened.Host->Click(window, layout.NextChannel);
    const std::string second = changed("channel 2");
    opened.Host->Click(window, layout.Create);
    YWaitFor([&] { return CountPresets(layout.PresetFile) == 2; });
    YX11HostWindow::Shoot(window, "midi");

    // A third set, then the bar's right arrow loads the kept sets in turn.
    opened.Host->Click(window, layout.Check);
    changed("row off");
    std::vector<std::string> loaded;
    for (int step = 0; step < 2; ++step)
    {
        opened.Host->Click(window, layout.Next);
        loaded.push_back(changed("next"));
    }
    std::sort(loaded.begin(), loaded.end());
    std::vector<std::string> kept{first, second};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(loaded, kept);
    EXPECT_NE(first, second);
}

} // namespace YHostedPanel
