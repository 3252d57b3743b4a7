// The product's editor view behind the VST 3 adapter, over the offscreen window system, in a
// process where no editor was open yet: the size the view answers before it is attached is the
// size the constraint leaves as it is and the size the editor opens with, so attached asks the
// host for nothing.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/YPluginEditor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "tests/gui/styles/YGallerySupport.h"
#include "tests/support/YVST3HostFrame.h"
#include "tests/support/YVST3ViewRelease.h"
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A frame that notes the sizes the view asks for.
class YRecordingFrame : public YVST3HostFrame
{
public:
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override
    {
        Requests.push_back({size->right - size->left, size->bottom - size->top});
        return YVST3HostFrame::resizeView(view, size);
    }
    std::vector<YSize> Requests;
};

YSize SizeOf(const vst3::ViewRect& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST(VST3EditorViewSize, TheSizeAnsweredBeforeTheEditorExistsIsTheSizeItOpensWith)
{
    YMainLoop::Pump(0);
    YVST3AdapterTestFactory::UseProductDataFolders();
    YVST3AdapterTestFactory::NextIsProduct = true;
    auto* application = new YVST3HostApplication("Test Host");
    vst3::FUnknown* instance = YCreateVST3Instance(nullptr);
    ASSERT_NE(instance, nullptr);
    auto* adapter = static_cast<YAudioPluginVST3Adapter*>(static_cast<vst3::IAudioProcessor*>(instance));
    ASSERT_EQ(adapter->initialize(static_cast<vst3::IHostApplication*>(application)), vst3::kResultOk);
    auto windows = std::make_unique<YWindows>(std::make_unique<YWindowSystemOffscreen>());
    YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
    YAudioPlugin::SetDisplayListening([] { return YWindows::Get() != nullptr; });
    YPluginEditor::Install();
    // Knobs in this style beside the unfolded panel need more width than an editor opens with by
    // default.
    UseGalleryStyle(*windows, "Base");
    YWindows::EditorMode = YEditorMode::Knobs;
    auto* core = dynamic_cast<YQuorvaneAudioEffectPlugin*>(&adapter->GetPlugin());
    ASSERT_NE(core, nullptr);
    core->CollapsedRightPanel = false;
    // No editor of this process told its smallest size and its screen yet.
    YAudioPlugin::NoteEditorLimits(0, 0, 0, 0);

    vst3::IPlugView* view = adapter->createView("editor");
    ASSERT_NE(view, nullptr);
    auto* frame = new YRecordingFrame();
    ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
    vst3::ViewRect rect{};
    ASSERT_EQ(view->getSize(&rect), vst3::kResultOk);
    const YSize answered = SizeOf(rect);
    vst3::ViewRect constrained = rect;
    ASSERT_EQ(view->checkSizeConstraint(&constrained), vst3::kResultOk);
    EXPECT_EQ(SizeOf(constrained), answered);
    int parent = 0;
    ASSERT_EQ(view->attached(&parent, vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    ASSERT_EQ(view->getSize(&rect), vst3::kResultOk);
    EXPECT_EQ(SizeOf(rect), answered);
    for (const YSize& request : frame->Requests)
        ADD_FAILURE() << "attached asked for " << request.x << "x" << request.y << " after answering " << answered.x
                      << "x" << answered.y;
    YVST3ReleaseView(view, true, frame);
    YAudioPlugin::SetDisplayListening(nullptr);
    YAudioPlugin::SetEditorMaker(nullptr);
    YAudioPlugin::SetWindowSystemStarter(nullptr);
    YWindows::EditorMode = YEditorMode::Buttons;
    adapter->terminate();
    static_cast<vst3::IAudioProcessor*>(adapter)->release();
    windows.reset();
    static_cast<vst3::IHostApplication*>(application)->release();
}

} // namespace
