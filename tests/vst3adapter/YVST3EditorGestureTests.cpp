// The product's editor behind the VST 3 adapter, over the offscreen window system with the test's
// thread as the main thread: every user edit through the editor's own input is one gesture of the
// component handler (a drag, a reset, a typed value), on this thread, and a drag the editor's
// close cuts short still ends.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/YPluginEditor.h"
#include "editor/parameters/YPluginParameters.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValue.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/host/YVST3ComponentHandler.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YPluginParameter.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

using GestureCall = YVST3ComponentHandler::CallKind;

class VST3EditorGestures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YMainLoop::Pump(0);
        YVST3AdapterTestFactory::UseProductDataFolders();
        YVST3AdapterTestFactory::NextIsProduct = true;
        vst3::FUnknown* instance = YCreateVST3Instance(nullptr);
        ASSERT_NE(instance, nullptr);
        Adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<vst3::IAudioProcessor*>(instance));
        Core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(&Adapter->GetPlugin());
        ASSERT_NE(Core, nullptr);
        ASSERT_EQ(Adapter->initialize(static_cast<vst3::IHostApplication*>(Application)), vst3::kResultOk);
        ASSERT_EQ(Adapter->setComponentHandler(Handler), vst3::kResultOk);
        auto owned = std::make_unique<YWindowSystemOffscreen>();
        System = owned.get();
        Windows = std::make_unique<YWindows>(std::move(owned));
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        ASSERT_TRUE(Core->OpenEditor(nullptr));
        System->Pump();
        FindWidth();
        ASSERT_NE(Width, nullptr);
        for (int i = 0; i < Core->GetParameterCount(); ++i)
            if (Core->GetParameterName(i) == YString("Width"))
                WidthId = vst3::ParamID(i);
        ASSERT_NE(WidthId, vst3::ParamID(-1));
        Handler->TakeCalls();
    }
    void TearDown() override
    {
        if (Core != nullptr)
        {
            Core->CloseEditor();
            Core->DestroyEditor();
        }
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        if (Adapter != nullptr)
        {
            Adapter->terminate();
            static_cast<vst3::IAudioProcessor*>(Adapter)->release();
        }
        Windows.reset();
        static_cast<vst3::IHostApplication*>(Application)->release();
        static_cast<vst3::IComponentHandler*>(Handler)->release();
    }

    // The editor's top control and its Width control.
    void FindWidth()
    {
        Top = static_cast<YPluginEditor*>(Core->GetEditor())->GetControl();
        Width = nullptr;
        YAudioEffectPlugin* effect = Core->GetEffect();
        for (int i = 0; i < effect->GetParameterCount(); ++i)
            if (effect->GetParameters()[i].Id == YString("Width"))
                Width = dynamic_cast<YControlValue*>(
                    static_cast<YPluginEditor*>(Core->GetEditor())->GetParameters()->GetControl(i));
    }
    void Mouse(int type, int dx = 0, int dy = 0, uint8_t modifiers = 0)
    {
        const YRect rect = Width->GetRectInWindow();
        const int x = dynamic_cast<YKnob*>(Width) != nullptr ? rect.x1 + 4 : rect.x1 + (rect.x2 - rect.x1) / 5;
        System->InjectMouse(Top, type, x + dx, (rect.y1 + rect.y2) / 2 + dy, modifiers);
    }
    // The handler's calls about Width, checked to come from this thread, as one gesture: a begin,
    // at least one value, an end.
    void ExpectOneGesture()
    {
        std::vector<YVST3ComponentHandler::Call> calls;
        for (const auto& call : Handler->TakeCalls())
        {
            EXPECT_EQ(call.Thread, std::this_thread::get_id());
            if (call.Id == WidthId)
                calls.push_back(call);
        }
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().Kind, GestureCall::BeginEdit);
        EXPECT_EQ(calls.back().Kind, GestureCall::EndEdit);
        for (size_t i = 1; i + 1 < calls.size(); ++i)
            EXPECT_EQ(calls[i].Kind, GestureCall::PerformEdit) << i;
    }

    YVST3HostApplication* Application = new YVST3HostApplication("Test Host");
    YVST3ComponentHandler* Handler = new YVST3ComponentHandler();
    YAudioPluginVST3Adapter* Adapter = nullptr;
    YQuorvaneAudioEffectPlugin* Core = nullptr;
    YWindowSystemOffscreen* System = nullptr;
    std::unique_ptr<YWindows> Windows;
    YControl* Top = nullptr;
    YControlValue* Width = nullptr;
    vst3::ParamID WidthId = vst3::ParamID(-1);
};

} // namespace

TEST_F(VST3EditorGestures, ADragAResetAndATypedValueAreOneGestureEach)
{
    Mouse(YMsgLeftDown);
    for (int step = 1; step <= 20; ++step)
        Mouse(YMsgMouseMove, 2 * step, -2 * step, YModLeftButton);
    Mouse(YMsgLeftUp, 40, -40);
    ExpectOneGesture();

    Mouse(YMsgRightDown);
    Mouse(YMsgRightUp);
    ExpectOneGesture();

    Width->OnValueText("30");
    ExpectOneGesture();
}

TEST_F(VST3EditorGestures, ClosingTheEditorMidDragEndsTheGesture)
{
    Mouse(YMsgLeftDown);
    Mouse(YMsgMouseMove, 6, -6, YModLeftButton);
    Core->CloseEditor();
    ExpectOneGesture();
    Mouse(YMsgLeftUp, 6, -6);
    EXPECT_TRUE(Handler->TakeCalls().empty());
}

// A host that sets values through the controller alone, with no block processed (Qtractor's
// properties): the open editor shows them, so does one opened afterwards, and a drag starts from
// them.
TEST_F(VST3EditorGestures, ValuesTheHostSetsWithoutABlockShowInTheEditorAndADragStartsFromThem)
{
    // The plug-in's timer shows what changed.
    const auto shows = [&](double value)
    {
        Core->OnTimer();
        System->Pump();
        vst3::String128 text{};
        Adapter->getParamStringByValue(WidthId, value, text);
        EXPECT_NEAR(Width->GetValue()->Get01(), value, 1e-6);
        EXPECT_EQ(Width->GetValue()->GetText(), YVST3String::FromUTF16(text, 128));
    };
    ASSERT_EQ(Adapter->setParamNormalized(WidthId, 0.3), vst3::kResultOk);
    EXPECT_NEAR(Adapter->getParamNormalized(WidthId), 0.3, 1e-9);
    SCOPED_TRACE("open");
    shows(0.3);

    // Set while the editor is closed, or gone: the next one shows it.
    struct Case
    {
        const char* Name;
        bool Destroy;
        double Value;
    };
    for (const Case& reopening : {Case{"closed", false, 0.55}, Case{"destroyed", true, 0.42}})
    {
        SCOPED_TRACE(reopening.Name);
        Core->CloseEditor();
        if (reopening.Destroy)
            Core->DestroyEditor();
        ASSERT_EQ(Adapter->setParamNormalized(WidthId, reopening.Value), vst3::kResultOk);
        ASSERT_TRUE(Core->OpenEditor(nullptr));
        System->Pump();
        FindWidth();
        ASSERT_NE(Width, nullptr);
        shows(reopening.Value);
    }
    EXPECT_TRUE(Handler->TakeCalls().empty()) << "the host heard its own values back";

    // A small drag moves on from the host's value.
    Mouse(YMsgLeftDown);
    for (int step = 1; step <= 3; ++step)
        Mouse(YMsgMouseMove, 0, -step, YModLeftButton);
    Mouse(YMsgLeftUp, 0, -3);
    double first = -1.0;
    for (const auto& call : Handler->TakeCalls())
        if (call.Id == WidthId && call.Kind == GestureCall::PerformEdit && first < 0.0)
            first = call.Value;
    ASSERT_GE(first, 0.0) << "the drag reached no value";
    EXPECT_NEAR(first, 0.42, 0.05);
}
