// The editor's edits as the hosts of this repository hear them, with the editor in a host's X11
// window on a real X server and turned with xdotool: one drag on the Gain control is one begin,
// the drag's values and one end, on the thread the host calls the editor on (the host's run loop
// for VST 3, the thread of effEditIdle for VST 2.4); closing the editor mid-drag ends the
// gesture; a wheel step is a gesture of its own that ends after its burst. Each case runs with the
// editor in the host's top-level window and in a toolkit's child window that the host selects
// input on; under a window manager, whose answer to a press moves the keyboard focus, a drag
// still takes.
#include "../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/parameters/YPluginParameters.h"
#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Rect.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/xml/YXmlItem.h"

#include "tests/hostedit/YHostedOffscreenEditor.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YVST3HostedViewTest.h"
#include "tests/support/YVST3ParameterByTitle.h"
#include "tests/support/YXdotoolDrag.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Where the pointer takes Gain in the editor's window: left of the value's text, where every
// editor mode drags. Measured on the same editor over the offscreen window system.
YSize MeasureGestureGainGrip()
{
    YHostedOffscreenEditor offscreen(44100.0);
    if (offscreen.Editor == nullptr)
        return {-1, -1};
    YAudioEffectPlugin* effect = offscreen.Plugin->GetEffect();
    for (int i = 0; i < effect->GetParameterCount(); ++i)
        if (effect->GetParameters()[i].Id == YString("Gain"))
            return YHostedOffscreenEditor::Grip(offscreen.Editor->GetParameters()->GetControl(i));
    return {-1, -1};
}

const YSize& GainGrip()
{
    static const YSize grip = MeasureGestureGainGrip();
    return grip;
}

// The moves of a drag: the pointer goes up and right in steps.
std::string GainMoves(int steps)
{
    return YPointerMoves(steps, 3, -3);
}

// A drag: the button goes down on Gain and the pointer moves.
std::string GainDragSteps(int steps)
{
    return "mousedown 1" + GainMoves(steps);
}

// ---- VST 3 on the host's run loop ----

using Call = YVST3ComponentHandler::CallKind;

using Embedding = YX11HostWindow::Embedding;

std::string EmbeddingName(const ::testing::TestParamInfo<Embedding>& info)
{
    return info.param == Embedding::Toolkit ? "InAToolkitsWindow" : "InATopLevelWindow";
}

class VST3HostedGestures : public YVST3HostedViewTest<::testing::TestWithParam<Embedding>>
{
protected:
    void SetUp() override
    {
        ASSERT_GT(GainGrip().x, 0);
        vst3::ViewRect size{};
        ASSERT_NO_FATAL_FAILURE(MakeView(size));
        Gain = YVST3ParameterByTitle(*Instance->GetController(), "Gain");
        ASSERT_NE(Gain, vst3::ParamID(-1));
        Host = std::make_unique<YX11TolerantHostWindow>(size.right, size.bottom, GetParam());
        Loop = new YVST3RunLoop;
        Frame = new YVST3HostFrame(Loop);
        Host->WaitStep = [&] { RunOnce(); };
        ASSERT_EQ(View->setFrame(Frame), vst3::kResultOk);
        ASSERT_EQ(View->attached(Host->View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        Drive("the editor shows in the host", [&] { return Host->ShownChild() != 0; });
        Instance->GetComponentHandler().TakeCalls();
    }
    // Drives the host's run loop on this thread until the condition holds; a change that never
    // comes fails after the wait's bound, the wait's line naming it.
    void Drive(const std::string& what, const std::function<bool()>& condition, const char* file = __builtin_FILE(),
               int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [&] { RunOnce(); }, what, file, line);
    }
    void RunOnce()
    {
        Host->ReadEvents();
        Loop->RunOnce(20);
    }
    // The calls about Gain, checked to come from this thread.
    std::vector<YVST3ComponentHandler::Call> GainCalls()
    {
        std::vector<YVST3ComponentHandler::Call> calls;
        for (const auto& call : Instance->GetComponentHandler().GetCalls())
        {
            EXPECT_EQ(call.Thread, std::this_thread::get_id());
            if (call.Id == Gain && call.Kind != Call::RestartComponent)
                calls.push_back(call);
        }
        return calls;
    }
    bool Seen(Call kind)
    {
        for (const auto& call : GainCalls())
            if (call.Kind == kind)
                return true;
        return false;
    }
    // One gesture: a begin, at least one value, an end, in that order.
    void ExpectOneGesture(const std::vector<YVST3ComponentHandler::Call>& calls)
    {
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().Kind, Call::BeginEdit);
        EXPECT_EQ(calls.back().Kind, Call::EndEdit);
        for (size_t i = 1; i + 1 < calls.size(); ++i)
            EXPECT_EQ(calls[i].Kind, Call::PerformEdit) << i;
    }

    vst3::ParamID Gain = vst3::ParamID(-1);
};

} // namespace

TEST_P(VST3HostedGestures, ADragIsOneGestureOnTheHostsThread)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), GainDragSteps(20) + " mouseup 1");
    Drive("the host hears the end of the drag", [&] { return Seen(Call::EndEdit); });
    const auto calls = GainCalls();
    ExpectOneGesture(calls);
    EXPECT_GE(calls.size(), 4u);
}

// The press first, then the moves once the editor took it: whatever the window manager does about
// the press (it focuses the host's window) comes before them. The keyboard is the editor's once
// the drag is over.
TEST_P(VST3HostedGestures, ADragTakesWhateverTheWindowManagerDoesAboutThePress)
{
    const Window editor = Host->ShownChild();
    Host->Pointer(editor, GainGrip(), "mousedown 1");
    Drive("the host hears the start of the drag", [&] { return Seen(Call::BeginEdit); });
    ASSERT_EQ(std::system(("xdotool" + GainMoves(15) + " mouseup 1").c_str()), 0);
    Drive("the host hears the end of the drag", [&] { return Seen(Call::EndEdit); });
    const auto calls = GainCalls();
    ExpectOneGesture(calls);
    EXPECT_GE(calls.size(), 3u);
    EXPECT_TRUE(Seen(Call::PerformEdit));
    Drive("the editor has the keyboard",
          [&]
          {
              Window focus = 0;
              int revert = 0;
              XGetInputFocus(Host->Connection, &focus, &revert);
              return focus == editor;
          });
}

TEST_P(VST3HostedGestures, RemovingTheViewMidDragEndsTheGesture)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), GainDragSteps(5));
    Drive("the host hears a value", [&] { return Seen(Call::PerformEdit); });
    EXPECT_FALSE(Seen(Call::EndEdit));
    EXPECT_EQ(View->removed(), vst3::kResultOk);
    Attached = false;
    ExpectOneGesture(GainCalls());
    // The button comes up over a window that is gone: nothing more.
    Instance->GetComponentHandler().TakeCalls();
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    Loop->RunOnce(50);
    EXPECT_TRUE(GainCalls().empty());
}

TEST_P(VST3HostedGestures, AWheelStepIsOneGestureThatEndsAfterItsBurst)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), "click 4");
    Drive("the host hears the end of the wheel step", [&] { return Seen(Call::EndEdit); });
    const auto calls = GainCalls();
    ASSERT_EQ(calls.size(), 3u);
    ExpectOneGesture(calls);
}

// ---- VST 2.4: the host calls the editor on this thread ----

namespace
{

struct GestureVST2Call
{
    vst2::Int32 Opcode;
    vst2::Int32 Index;
    std::thread::id Thread;
};
std::mutex GestureVST2Lock;
std::vector<GestureVST2Call> GestureVST2Calls;

vst2::IntPtr GestureVST2Host(vst2::Effect*, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr, void*, float)
{
    if (opcode == vst2::kHostVersion)
        return 2400;
    if (opcode == vst2::kHostBeginEdit || opcode == vst2::kHostAutomate || opcode == vst2::kHostEndEdit)
    {
        std::lock_guard<std::mutex> hold(GestureVST2Lock);
        GestureVST2Calls.push_back({opcode, index, std::this_thread::get_id()});
        return 1;
    }
    return 0;
}

class VST2HostedGestures : public ::testing::TestWithParam<Embedding>
{
protected:
    void SetUp() override
    {
        ASSERT_GT(GainGrip().x, 0);
        static void* library = dlopen(YK_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto entry = library ? reinterpret_cast<vst2::MainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
        ASSERT_NE(entry, nullptr);
        Record = entry(&GestureVST2Host);
        ASSERT_NE(Record, nullptr);
        for (int i = 0; i < Record->ParameterCount; ++i)
        {
            char text[64] = {};
            Dispatch(vst2::kEffectGetParameterName, i, 0, text);
            if (std::string(text) == "Gain")
                Gain = i;
        }
        ASSERT_GE(Gain, 0);
        vst2::Rect* rect = nullptr;
        ASSERT_EQ(Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
        Host = std::make_unique<YX11TolerantHostWindow>(rect->Right, rect->Bottom, GetParam());
        Host->WaitStep = [&] { IdleOnce(); };
        ASSERT_EQ(Dispatch(vst2::kEffectEditOpen, 0, 0, Host->View()), 1);
        Idle("the editor shows in the host", [&] { return Host->ShownChild() != 0; });
        Take();
    }
    void TearDown() override
    {
        if (Record == nullptr)
            return;
        if (Open)
            Dispatch(vst2::kEffectEditClose);
        Dispatch(vst2::kEffectClose);
    }
    vst2::IntPtr Dispatch(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* pointer = nullptr)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, 0.0f);
    }
    // The host's idle calls on this thread until the condition holds; a change that never comes
    // fails after the wait's bound, the wait's line naming it.
    void Idle(const std::string& what, const std::function<bool()>& condition, const char* file = __builtin_FILE(),
              int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [&] { IdleOnce(); }, what, file, line);
    }
    void IdleOnce()
    {
        Host->ReadEvents();
        Dispatch(vst2::kEffectEditIdle);
        YWaitStep();
    }
    std::vector<GestureVST2Call> Take()
    {
        std::lock_guard<std::mutex> hold(GestureVST2Lock);
        return std::exchange(GestureVST2Calls, {});
    }
    // The calls so far about Gain, checked to come from this thread; kept for the next look.
    std::vector<vst2::Int32> GainCalls()
    {
        std::lock_guard<std::mutex> hold(GestureVST2Lock);
        std::vector<vst2::Int32> opcodes;
        for (const GestureVST2Call& call : GestureVST2Calls)
        {
            EXPECT_EQ(call.Thread, std::this_thread::get_id());
            if (call.Index == Gain)
                opcodes.push_back(call.Opcode);
        }
        return opcodes;
    }
    bool Seen(vst2::Int32 opcode)
    {
        const auto calls = GainCalls();
        return std::find(calls.begin(), calls.end(), opcode) != calls.end();
    }
    static void ExpectOneGesture(const std::vector<vst2::Int32>& calls)
    {
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), vst2::kHostBeginEdit);
        EXPECT_EQ(calls.back(), vst2::kHostEndEdit);
        for (size_t i = 1; i + 1 < calls.size(); ++i)
            EXPECT_EQ(calls[i], vst2::kHostAutomate) << i;
    }

    vst2::Effect* Record = nullptr;
    int Gain = -1;
    std::unique_ptr<YX11TolerantHostWindow> Host;
    bool Open = true;
};

} // namespace

TEST_P(VST2HostedGestures, ADragIsOneGestureOnTheThreadThatCallsTheEditor)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), GainDragSteps(20) + " mouseup 1");
    Idle("the host hears the end of the drag", [&] { return Seen(vst2::kHostEndEdit); });
    const auto calls = GainCalls();
    ExpectOneGesture(calls);
    EXPECT_GE(calls.size(), 4u);
}

TEST_P(VST2HostedGestures, ADragTakesWhateverTheWindowManagerDoesAboutThePress)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), "mousedown 1");
    Idle("the host hears the start of the drag", [&] { return Seen(vst2::kHostBeginEdit); });
    ASSERT_EQ(std::system(("xdotool" + GainMoves(15) + " mouseup 1").c_str()), 0);
    Idle("the host hears the end of the drag", [&] { return Seen(vst2::kHostEndEdit); });
    const auto calls = GainCalls();
    ExpectOneGesture(calls);
    EXPECT_NE(std::find(calls.begin(), calls.end(), vst2::kHostAutomate), calls.end());
}

TEST_P(VST2HostedGestures, ClosingTheEditorMidDragEndsTheGesture)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), GainDragSteps(5));
    Idle("the host hears a value", [&] { return Seen(vst2::kHostAutomate); });
    EXPECT_FALSE(Seen(vst2::kHostEndEdit));
    Dispatch(vst2::kEffectEditClose);
    Open = false;
    ExpectOneGesture(GainCalls());
    Take();
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    Dispatch(vst2::kEffectEditIdle);
    EXPECT_TRUE(GainCalls().empty());
}

TEST_P(VST2HostedGestures, AWheelStepIsOneGestureThatEndsAfterItsBurst)
{
    Host->Pointer(Host->ShownChild(), GainGrip(), "click 4");
    Idle("the host hears the end of the wheel step", [&] { return Seen(vst2::kHostEndEdit); });
    const auto calls = GainCalls();
    ASSERT_EQ(calls.size(), 3u);
    ExpectOneGesture(calls);
}

INSTANTIATE_TEST_SUITE_P(Embeddings, VST3HostedGestures, ::testing::Values(Embedding::TopLevel, Embedding::Toolkit),
                         EmbeddingName);
INSTANTIATE_TEST_SUITE_P(Embeddings, VST2HostedGestures, ::testing::Values(Embedding::TopLevel, Embedding::Toolkit),
                         EmbeddingName);
