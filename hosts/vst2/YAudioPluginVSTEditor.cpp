/*
 * Answers the editor opcodes by passing them to the plug-in's face, each body run inside YGuarded
 * under the method's name with a fallback result. open marks the reports as editor-open before the
 * face makes the editor, so the calling thread delivers from then on, and undoes that when the
 * face fails. close clears it again, which sends what waits. After a successful open,
 * FollowMadeEditor compares the made editor's size with the rectangle getRect answered and asks
 * the host to resize when they differ.
 */
#include "hosts/vst2/YAudioPluginVSTEditor.h"

#include "foundation/core/YGuarded.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/vst2/YVST2EditReports.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginAdapter.h"

#include <algorithm>

namespace
{
vst2::Int16 RectSide(int pixels)
{
    // A side of 4 pixels or less counts as unknown (0), and larger sides are clamped to 32767, the
    // most an Int16 holds: 3 gives 0, 40000 gives 32767.
    return vst2::Int16(pixels <= 4 ? 0 : std::min(pixels, 32767));
}
} // namespace

YAudioPluginVSTEditor::YAudioPluginVSTEditor(YVST2AudioEffect* effect, YAudioPluginFace& face,
                                             YVST2EditReports& reports)
    : YVST2Editor(effect), Face(face), Reports(reports)
{
}

bool YAudioPluginVSTEditor::getRect(vst2::Rect** rect)
{
    // Cleared first, so every false answer leaves the host a null rectangle.
    if (rect != nullptr)
        *rect = nullptr;
    return YGuarded("YAudioPluginVSTAdapter::YEditor::getRect", false,
                    [&]
                    {
                        int width = 0, height = 0;
                        if (rect == nullptr || !Face.GetEditorSize(width, height))
                            return false;
                        // The rectangle is top, left, bottom, right: the height goes to Bottom and
                        // the width to Right. *rect points at the member, so it stays valid until
                        // the next call.
                        Rectangle = {0, 0, RectSide(height), RectSide(width)};
                        *rect = &Rectangle;
                        return true;
                    });
}

bool YAudioPluginVSTEditor::open(void* window)
{
    if (window == nullptr)
        return false;
    return YGuarded("YAudioPluginVSTAdapter::YEditor::open", false,
                    [&]
                    {
                        // Set before the face builds the editor, so reports made while it is built
                        // already go out on this thread.
                        Reports.SetEditorOpen(true);
                        if (!Face.OpenEditor(window))
                        {
                            Reports.SetEditorOpen(false);
                            return false;
                        }
                        // The base is opened only after the face succeeded, so isOpen stands for a
                        // made editor.
                        YVST2Editor::open(window);
                        FollowMadeEditor();
                        return true;
                    });
}

void YAudioPluginVSTEditor::close()
{
    YGuarded("YAudioPluginVSTAdapter::YEditor::close",
             [&]
             {
                 // Only an open editor is closed by the face; the base close and the reports'
                 // reset run in any case.
                 if (isOpen())
                     Face.CloseEditor();
                 YVST2Editor::close();
                 // The gesture of a control held while the editor closed ends here.
                 Reports.SetEditorOpen(false);
             });
}

void YAudioPluginVSTEditor::idle()
{
    YGuarded("YAudioPluginVSTAdapter::YEditor::idle",
             [&]
             {
                 Face.IdleEditor();
                 // The reports go out after the idle, so edits made during it reach the host in
                 // the same call.
                 Reports.Deliver();
             });
}

void YAudioPluginVSTEditor::FollowMadeEditor()
{
    // The rectangle answered before the editor was made held the size it opens with; contents
    // that need more made it larger, and the host's window follows.
    int width = 0, height = 0;
    // Nothing to follow when getRect never answered a size (a side of 0) or the face gives none.
    if (Rectangle.Right <= 0 || Rectangle.Bottom <= 0 || !Face.GetEditorSize(width, height))
        return;
    // Compared after RectSide, so two sizes that map to the same side (both above 32767, say) ask
    // the host nothing.
    if (RectSide(width) == Rectangle.Right && RectSide(height) == Rectangle.Bottom)
        return;
    Rectangle = {0, 0, RectSide(height), RectSide(width)};
    // Without a host adapter only the rectangle changes.
    if (YAudioPluginAdapter* adapter = Face.GetPlugin().GetHostAdapter())
        adapter->ChangeEditorSize(width, height);
}
