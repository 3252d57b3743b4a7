// The editor view a VST 3 host asks the adapter for: it shows the plug-in's editor in the host's
// X11 window ("X11EmbedWindowID"), answers its size and the sizes it accepts, follows the host's
// resizing and passes the editor's own size changes to the host's frame. The editor behind it is
// made once per plug-in; the view holds a reference to its adapter, so the adapter outlives it.
// When the host's frame offers the Linux run loop, the editor runs on the host's GUI thread
// through it between attached and removed. Host main thread; the reference count changes on any
// thread.
#pragma once

#include "hosts/vst3/YAudioPluginVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3View.h"

class YAudioPluginVST3Adapter;

class YAudioPluginVST3EditorView : public YVST3Object<vst3::IPlugView>
{
public:
    explicit YAudioPluginVST3EditorView(YAudioPluginVST3Adapter* adapter);

    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    // Embeds and shows the editor in the host's window, on the host's run loop when the frame
    // offers one; kResultFalse for another platform type or when the editor cannot be made.
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    // Hides the editor, takes it out of the host's window and leaves the host's run loop.
    vst3::tresult removed() override;
    vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
    vst3::tresult onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultFalse; }
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    // The editor can be made larger than its smallest size.
    vst3::tresult canResize() override { return vst3::kResultTrue; }
    // Changes a rectangle into the size the editor takes: at least its smallest size, at most
    // the screen's work area.
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    // Asks the host's frame for a new size of the view (the editor changed its own size or the
    // user dragged its corner). A host that agrees and does not size the view itself
    // (onSize) has the editor take the size. True when the host agreed.
    bool RequestSize(int width, int height);

protected:
    ~YAudioPluginVST3EditorView() override;

private:
    // After attached: asks the host's frame for the editor's size when it differs from the
    // size getSize answered.
    void FollowMadeEditor();

    YAudioPluginVST3Adapter* Adapter;  // one reference
    vst3::IPlugFrame* Frame = nullptr; // the host's, between setFrame and setFrame(null)
    bool Attached = false;
    bool Resizing = false;    // while the host resizes on the editor's request
    bool SizedByHost = false; // the host called onSize while it was asked
    // The size getSize answered, which the host's window took before the editor was made.
    int AnsweredWidth = 0, AnsweredHeight = 0;
    YAudioPluginVST3RunLoop HostLoop;
};
