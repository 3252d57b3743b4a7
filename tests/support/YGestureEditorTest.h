// The product's editor open over the offscreen window system on the virtual clock, in an editor
// mode a test names, with a host that writes down the gestures and reports it hears. The editor
// mode is set back as it was when the test ends.
#pragma once

#include "tests/core/YCoreTestSupport.h"
#include "tests/gui/YGuiTestSupport.h"
#include "tests/support/YGestureRecordingHost.h"

#include "editor/YPluginEditor.h"
#include "foundation/threads/YMainLoop.h"

#include <gtest/gtest.h>

#include <memory>

class YGestureEditorTest : public YGuiTest
{
protected:
    void OpenEditor(YEditorMode mode)
    {
        YMainLoop::UseManualClock(true);
        YMainLoop::Pump(0);
        ModeBefore = YWindows::EditorMode;
        YWindows::EditorMode = mode;
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YWindows::EditorMode = ModeBefore;
        YMainLoop::UseManualClock(false);
        YGuiTest::TearDown();
    }

    YGestureRecordingHost Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;

private:
    YEditorMode ModeBefore = YWindows::EditorMode;
};
