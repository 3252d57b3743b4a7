// A test of the product's editor in a host's window: the product's bundle kept loaded, a new
// instance at 48 kHz with its editor's view, and what the host lets go when the test ends. Base is
// the test's own base (one with parameters, say).
#pragma once

#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "tests/support/YKeptVST3Bundle.h"
#include "tests/support/YVST3HostFrame.h"
#include "tests/support/YVST3ViewRelease.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>

template <class Base = ::testing::Test>
class YVST3HostedViewTest : public Base
{
protected:
    static void SetUpTestSuite() { Module = YKeptVST3Bundle(); }
    static void TearDownTestSuite() { Module.reset(); }

    // A new instance, its editor's view and the size the view asks for.
    void MakeView(vst3::ViewRect& size)
    {
        Instance = std::make_unique<YVST3PluginLoader>(Module);
        Instance->Prepare(48000.0, 512);
        View = Instance->GetController()->createView("editor");
        ASSERT_NE(View, nullptr);
        ASSERT_EQ(View->getSize(&size), vst3::kResultOk);
    }
    void TearDown() override
    {
        YVST3ReleaseView(View, Attached, Frame, Loop);
        Host.reset();
        Instance.reset();
    }

    inline static std::shared_ptr<YVST3PluginModule> Module;
    std::unique_ptr<YVST3PluginLoader> Instance;
    vst3::IPlugView* View = nullptr;
    std::unique_ptr<YX11TolerantHostWindow> Host;
    // The host's run loop, where the test has one, and its frame around the view.
    YVST3RunLoop* Loop = nullptr;
    YVST3HostFrame* Frame = nullptr;
    // Whether the view is still attached when the test ends.
    bool Attached = true;
};
