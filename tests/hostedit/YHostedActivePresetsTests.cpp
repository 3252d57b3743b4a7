// The product's active presets in a VST 3 host's window on a real X server (Xvfb when no display
// is set), for a user new to the presets (the first start's questions answered) on a machine whose
// product folder holds the shipped active-preset list beside the data, driven by xdotool alone:
// the editor opens on the preset selector with the first active preset, and the controls another
// one builds stand where they stood; a click on another one in the list loads it for the host; the page's knob and
// button move their multiparameters and the host hears them; "Edit" leads to the full editor and
// the "EditButton" caption button back. A VST 2.4 host hears a chosen preset's every value, and the
// full editor's size, on its own thread. Where the controls are is measured on the same editor
// over the offscreen window system, with the same folders, style and fonts.
#include "tests/hostedit/YHostedOffscreenEditor.h"

#include "editor/YPluginEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "editor/parameters/YMultiParameterPanel.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Rect.h"
#include "tests/support/YKeptVST3Bundle.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YVST3ParameterByTitle.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace YHostedActivePresets
{
namespace fs = std::filesystem;

constexpr YRect Nowhere{0, 0, -1, -1};

// Where the controls are, on the selector page and, after "Edit", on the full editor.
struct Places
{
    YRect Second = Nowhere;        // the list's second active preset
    YRect Knob = Nowhere;          // the page's knob of the second multiparameter
    YRect KnobAfterLoad = Nowhere; // the same after another active preset was chosen
    YRect Button = Nowhere;        // the page's button of the first one
    YRect Edit = Nowhere;          // the page's "Edit" switch
    YRect EditButton = Nowhere;    // the "EditButton" caption button of the full editor
    bool StartsOnSelector = false;
};

Places Measure()
{
    Places places;
    YHostedOffscreenEditor offscreen(48000.0);
    if (offscreen.Editor == nullptr)
        return places;
    offscreen.Pump();
    YActivePresetsEditor& pages = offscreen.Editor->GetActivePresets();
    places.StartsOnSelector = !offscreen.Plugin->EditMode && pages.GetSelectorPage() != nullptr &&
                              pages.GetSelectorPage()->GetFlag(YFlagVisible);
    if (!places.StartsOnSelector)
        return places;
    if (YSelector* selector = pages.GetSelector())
    {
        const YRect item = selector->GetItemRect(1);
        const YSize offset = selector->GetWindowOffset();
        places.Second = {item.x1 + offset.x, item.y1 + offset.y, item.x2 + offset.x, item.y2 + offset.y};
    }
    if (YKnob* knob = pages.GetEditors()->GetKnob(1))
        places.Knob = knob->GetRectInWindow();
    // Another active preset builds the controls anew: they stand where they stood.
    if (YSelector* selector = pages.GetSelector())
    {
        selector->BindSelected(YLinkedValue<int32_t>(1), true);
        YEventProcessor::GetGlobal().ProcessEvents();
        offscreen.Pump();
        if (YKnob* knob = pages.GetEditors()->GetKnob(1))
            places.KnobAfterLoad = knob->GetRectInWindow();
        selector->BindSelected(YLinkedValue<int32_t>(0), true);
        YEventProcessor::GetGlobal().ProcessEvents();
        offscreen.Pump();
    }
    if (YButton* button = pages.GetEditors()->GetButton(0))
        places.Button = button->GetRectInWindow();
    if (YButton* edit = pages.GetEditSwitch())
    {
        places.Edit = edit->GetRectInWindow();
        offscreen.Click(offscreen.GetTop(), places.Edit);
        offscreen.Pump();
    }
    YControl* top = offscreen.GetTop();
    for (int i = 0; i < top->GetCaptionButtonCount(); ++i)
        if (top->GetCaptionButton(i)->GetName() == YString("EditButton"))
            places.EditButton = YHostedOffscreenEditor::CaptionSlot(top, i);
    return places;
}

// The values the host was told of a parameter, in order.
std::vector<double> Told(YVST3PluginLoader& instance, vst3::ParamID id)
{
    std::vector<double> values;
    for (const auto& call : instance.GetComponentHandler().GetCalls())
        if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == id)
            values.push_back(call.Value);
    return values;
}

// A machine-wide product folder as an install makes it: the build's data, styles and presets,
// and the shipped active-preset list; and a new user.
class HostedActivePresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests' folders first, so that nothing sets them again under this test.
        UseProductDataFolders();
        Root = fs::temp_directory_path() / ("yk-hosted-active-" + std::to_string(getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root / "machine" / "Quorvane");
        fs::create_directories(Root / "home");
        for (const auto& entry : fs::directory_iterator(fs::path(YK_DATA_DIRS) / "Quorvane"))
            fs::create_symlink(entry.path(), Root / "machine" / "Quorvane" / entry.path().filename());
        fs::copy_file(YK_ACTIVE_PRESETS_FILE, Root / "machine" / "Quorvane" / "YKestranepresets.active");
        for (const char* name : {"XDG_DATA_DIRS", "XDG_DATA_HOME"})
            Saved.emplace_back(name, std::getenv(name) != nullptr ? std::getenv(name) : "");
        setenv("XDG_DATA_DIRS", (Root / "machine").c_str(), 1);
        setenv("XDG_DATA_HOME", (Root / "home").c_str(), 1);
        // The first start's questions and its style wizard have been answered with the defaults.
        fs::create_directories(Root / "home" / "Quorvane" / "YKestrane");
        std::ofstream(Root / "home" / "Quorvane" / "YPluginConfiguration.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration PlatformReportEnabled=\"0\"/>\n";
        std::ofstream(Root / "home" / "Quorvane" / "YKestrane" / "StyleSettings.cfg")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleConfiguration InvertColors=\"0\" "
               "EnableUpperCase=\"0\" ColorScheme=\"3\" EditorMode=\"Buttons\"/>\n";
    }
    void TearDown() override
    {
        for (const auto& [name, value] : Saved)
            setenv(name.c_str(), value.c_str(), 1);
        std::error_code error;
        fs::remove_all(Root, error);
    }

    fs::path Root;
    std::vector<std::pair<std::string, std::string>> Saved;
};

TEST_F(HostedActivePresets, TheEditorOpensOnTheSelectorWhoseListKnobButtonAndEditSwitchReachTheHost)
{
    const Places places = Measure();
    ASSERT_TRUE(places.StartsOnSelector);
    ASSERT_FALSE(places.Second.IsEmpty());
    ASSERT_FALSE(places.Knob.IsEmpty());
    EXPECT_EQ(places.KnobAfterLoad, places.Knob);
    ASSERT_FALSE(places.Button.IsEmpty());
    ASSERT_FALSE(places.Edit.IsEmpty());
    ASSERT_FALSE(places.EditButton.IsEmpty());

    auto instance = std::make_unique<YVST3PluginLoader>(YKeptVST3Bundle());
    instance->Prepare(48000.0, 512);
    vst3::IEditController& controller = *instance->GetController();
    const vst3::ParamID fast = YVST3ParameterByTitle(controller, "Slow/fast switch"),
                        width = YVST3ParameterByTitle(controller, "Width"),
                        first = YVST3ParameterByTitle(controller, "MultiParameter 1"),
                        second = YVST3ParameterByTitle(controller, "MultiParameter 2");
    ASSERT_NE(fast, vst3::ParamID(-1));
    ASSERT_NE(width, vst3::ParamID(-1));
    ASSERT_NE(first, vst3::ParamID(-1));
    ASSERT_NE(second, vst3::ParamID(-1));
    // "Walnut Tower slow": slow, its knob in the middle.
    EXPECT_EQ(controller.getParamNormalized(fast), 0.0);
    EXPECT_NEAR(controller.getParamNormalized(second), 0.5, 1e-9);
    const double widthBefore = controller.getParamNormalized(width);

    vst3::IPlugView* view = controller.createView("editor");
    ASSERT_NE(view, nullptr);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    YX11TolerantHostWindow host(size.right - size.left, size.bottom - size.top);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    YWaitFor([&] { return host.ChildShows() && host.Painted(places.Knob); }, "the selector page paints");
    YX11HostWindow::Shoot(host.Id, "active-selector");

    // The second active preset of the list: fast.
    instance->GetComponentHandler().TakeCalls();
    host.Click(host.Child(), places.Second);
    YWaitFor([&] { return controller.getParamNormalized(fast) == 1.0; }, "the second active preset loads");

    // The knob's drag moves its multiparameter and its target, and the host hears both.
    instance->GetComponentHandler().TakeCalls();
    host.Pointer(host.Child(), YX11HostWindow::Centre(places.Knob),
                 "mousedown 1 sleep 0.1 mousemove_relative -- 0 -6 sleep 0.05 mousemove_relative -- 0 -6 sleep 0.05 "
                 "mouseup 1");
    YWaitFor([&] { return !Told(*instance, second).empty() && Told(*instance, second).back() > 0.5; },
             "the host hears the knob");
    // Blocks apply the multiparameter to its target.
    std::vector<float> silence(512 * 2, 0.0f), out(512 * 2, 0.0f);
    const float* inputs[] = {silence.data(), silence.data() + 512};
    float* outputs[] = {out.data(), out.data() + 512};
    YRunUntil([&] { return controller.getParamNormalized(width) > widthBefore + 1e-6; },
              [&]
              {
                  instance->Process(inputs, outputs, 512);
                  YWaitStep();
              },
              "the width follows");

    // The button switches the rotors slow again through its multiparameter.
    instance->GetComponentHandler().TakeCalls();
    host.Click(host.Child(), places.Button);
    YWaitFor([&] { return !Told(*instance, first).empty() && Told(*instance, first).back() == 0.0; },
             "the host hears the button");
    YX11HostWindow::Shoot(host.Id, "active-controls");

    // "Edit": the full editor; its "EditButton" back to the selector.
    const std::vector<unsigned long> selector = host.Pixels(places.Knob);
    host.Click(host.Child(), places.Edit);
    YWaitFor([&] { return host.Pixels(places.Knob) != selector; }, "the full editor shows");
    YX11HostWindow::Shoot(host.Id, "active-edit");
    const std::vector<unsigned long> edit = host.Pixels(places.Knob);
    host.Click(host.Child(), places.EditButton);
    YWaitFor([&] { return host.Pixels(places.Knob) != edit; }, "the selector page shows again");
    YX11HostWindow::Shoot(host.Id, "active-back");

    view->removed();
    view->release();
}

// ---- VST 2.4 ----

// Every call-back of the plug-in with its thread.
struct VST2Call
{
    vst2::Int32 Opcode;
    vst2::Int32 Index;
    std::thread::id Thread;
};
std::mutex VST2CallsLock;
std::vector<VST2Call> VST2Calls;

vst2::IntPtr VST2Host(vst2::Effect*, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr, void*, float)
{
    if (opcode == vst2::kHostVersion)
        return 2400;
    std::lock_guard<std::mutex> hold(VST2CallsLock);
    VST2Calls.push_back({opcode, index, std::this_thread::get_id()});
    return opcode == vst2::kHostSizeWindow ? 1 : 0;
}

std::vector<VST2Call> VST2CallsSoFar()
{
    std::lock_guard<std::mutex> hold(VST2CallsLock);
    return VST2Calls;
}

// The host idles the editor on its thread: a click in the page's list has it hear every value of the
// chosen preset, "Edit" the full editor's size, all on that thread and none from the library's.
TEST_F(HostedActivePresets, AVST2HostHearsTheChosenPresetAndTheEditorsSizeOnItsThread)
{
    const Places places = Measure();
    ASSERT_TRUE(places.StartsOnSelector);
    ASSERT_FALSE(places.Second.IsEmpty());
    ASSERT_FALSE(places.Knob.IsEmpty());
    ASSERT_FALSE(places.Edit.IsEmpty());

    static void* library = dlopen(YK_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<vst2::MainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
    ASSERT_NE(entry, nullptr);
    {
        std::lock_guard<std::mutex> hold(VST2CallsLock);
        VST2Calls.clear();
    }
    vst2::Effect* record = entry(&VST2Host);
    ASSERT_NE(record, nullptr);
    const auto dispatch = [&](vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer)
    { return record->Dispatcher(record, opcode, index, value, pointer, 0.0f); };
    const std::thread::id host = std::this_thread::get_id();
    vst2::Rect* rect = nullptr;
    ASSERT_EQ(dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    YX11TolerantHostWindow window(rect->Right - rect->Left, rect->Bottom - rect->Top);
    const auto idle = [&]
    {
        window.ReadEvents();
        dispatch(vst2::kEffectEditIdle, 0, 0, nullptr);
        YWaitStep();
    };
    window.WaitStep = idle;
    ASSERT_EQ(dispatch(vst2::kEffectEditOpen, 0, 0, window.View()), 1);
    YRunUntil([&] { return window.ChildShows() && window.Painted(places.Knob); }, idle, "the selector page paints");

    // The second active preset of the list.
    size_t from = VST2CallsSoFar().size();
    window.Click(window.Child(), places.Second);
    YRunUntil(
        [&]
        {
            std::set<vst2::Int32> automated;
            const std::vector<VST2Call> calls = VST2CallsSoFar();
            for (size_t i = from; i < calls.size(); ++i)
                if (calls[i].Opcode == vst2::kHostAutomate)
                    automated.insert(calls[i].Index);
            return int(automated.size()) == record->ParameterCount;
        },
        idle, "the host hears every value of the chosen preset");

    // "Edit": the full editor asks for its size.
    from = VST2CallsSoFar().size();
    window.Click(window.Child(), places.Edit);
    YRunUntil(
        [&]
        {
            const std::vector<VST2Call> calls = VST2CallsSoFar();
            for (size_t i = from; i < calls.size(); ++i)
                if (calls[i].Opcode == vst2::kHostSizeWindow)
                    return true;
            return false;
        },
        idle, "the host is asked for the full editor's size");
    YX11HostWindow::Shoot(window.Id, "active-vst2-edit");

    dispatch(vst2::kEffectEditClose, 0, 0, nullptr);
    dispatch(vst2::kEffectClose, 0, 0, nullptr);
    int foreign = 0;
    for (const VST2Call& call : VST2CallsSoFar())
        if (call.Thread != host)
        {
            ADD_FAILURE() << "call-back " << call.Opcode << " came off the host's thread";
            if (++foreign == 3)
                break;
        }
}

} // namespace YHostedActivePresets
