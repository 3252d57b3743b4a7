// The editor of the VST 2.4 adapter: answers the editor opcodes with the plug-in's editor,
// embedded in the X11 window the host passes to effEditOpen. The editor is made once per
// plug-in (at the first open: getRect answers the size it will open with before) and only
// hidden by close; without a display getRect and open fail
// and the plug-in goes on processing. The plug-in's edits made while it shows reach the host on
// the thread that calls the editor, with its next idle or close call. Owned by the adapter's SDK
// base; host main thread.
#pragma once

#include "hosts/vst2/sdk/YVST2Editor.h"

class YAudioPluginFace;
class YVST2EditReports;

class YAudioPluginVSTEditor : public YVST2Editor
{
public:
    YAudioPluginVSTEditor(YVST2AudioEffect* effect, YAudioPluginFace& face, YVST2EditReports& reports);

    // The editor's size, or the size it opens with before it is made; a side of 4 pixels or less
    // is given as 0. False when no editor can be shown.
    bool getRect(vst2::Rect** rect) override;
    bool open(void* window) override;
    void close() override;
    // The editor's live displays.
    void idle() override;

private:
    // After open: tells the host the editor's size when it differs from the rectangle answered.
    void FollowMadeEditor();

    YAudioPluginFace& Face;
    YVST2EditReports& Reports;
    vst2::Rect Rectangle{0, 0, 0, 0}; // what getRect answers; valid after the call
};
