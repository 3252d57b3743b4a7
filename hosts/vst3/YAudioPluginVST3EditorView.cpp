/*
 * Implements the VST 3 view that embeds the plug-in's editor in an X11 window, holding a reference
 * on the adapter for as long as it lives. attached hands the host frame to HostLoop, opens the
 * editor through the adapter's face and registers the loop only when both succeeded; removed and
 * the destructor close the editor and detach. Sizes flow both ways: getSize records what it
 * answered, onSize applies the host's size and asks again when the editor settles elsewhere, and
 * RequestSize asks the frame to resize. The Attached, Resizing and SizedByHost flags tie these
 * calls together.
 */
#include "hosts/vst3/YAudioPluginVST3EditorView.h"

#include "foundation/core/YGuarded.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include <algorithm>
#include <cstring>

YAudioPluginVST3EditorView::YAudioPluginVST3EditorView(YAudioPluginVST3Adapter* adapter) : Adapter(adapter)
{
    // Balanced by the release in the destructor; the adapter pointer must not be null.
    Adapter->addRef();
}

YAudioPluginVST3EditorView::~YAudioPluginVST3EditorView()
{
    YGuarded("YAudioPluginVST3Adapter::YEditor::~YEditor",
             [&]
             {
                 if (Attached)
                     Adapter->GetFace().CloseEditor();
                 HostLoop.Detach();
                 Adapter->ForgetView(this);
             });
    // Dropped last, after the adapter has forgotten this view.
    Adapter->release();
}

vst3::tresult YAudioPluginVST3EditorView::isPlatformTypeSupported(vst3::FIDString type)
{
    // Only the X11 embed window type is accepted; a null type gives kResultFalse.
    return type != nullptr && std::strcmp(type, vst3::kPlatformTypeX11EmbedWindowID) == 0 ? vst3::kResultOk
                                                                                          : vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3EditorView::attached(void* parent, vst3::FIDString type)
{
    if (parent == nullptr || isPlatformTypeSupported(type) != vst3::kResultOk)
        return vst3::kResultFalse;
    return YGuarded("YAudioPluginVST3Adapter::YEditor::attached", vst3::kResultFalse,
                    [&]
                    {
                        // The editor is made on the thread that will run it.
                        const bool hosted = HostLoop.HandOver(Frame);
                        try
                        {
                            Attached = Adapter->GetFace().OpenEditor(parent);
                        }
                        catch (...)
                        {
                            // A failed open must not leave the handed-over loop attached.
                            HostLoop.Detach();
                            throw;
                        }
                        if (!Attached)
                            HostLoop.Detach();
                        else if (hosted)
                            HostLoop.Register();
                        if (Attached)
                            FollowMadeEditor();
                        return Attached ? vst3::kResultOk : vst3::kResultFalse;
                    });
}

vst3::tresult YAudioPluginVST3EditorView::removed()
{
    YGuarded("YAudioPluginVST3Adapter::YEditor::removed",
             [&]
             {
                 if (Attached)
                     Adapter->GetFace().CloseEditor();
                 Attached = false;
                 HostLoop.Detach();
             });
    return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3EditorView::getSize(vst3::ViewRect* size)
{
    if (size == nullptr)
        return vst3::kInvalidArgument;
    return YGuarded("YAudioPluginVST3Adapter::YEditor::getSize", vst3::kResultFalse,
                    [&]
                    {
                        int width = 0, height = 0;
                        if (!Adapter->GetFace().GetEditorSize(width, height))
                            return vst3::kResultFalse;
                        *size = {0, 0, width, height};
                        // Kept for FollowMadeEditor, which compares the made editor against this
                        // answer.
                        AnsweredWidth = width;
                        AnsweredHeight = height;
                        return vst3::kResultOk;
                    });
}

vst3::tresult YAudioPluginVST3EditorView::onSize(vst3::ViewRect* newSize)
{
    if (newSize == nullptr)
        return vst3::kInvalidArgument;
    return YGuarded("YAudioPluginVST3Adapter::YEditor::onSize", vst3::kResultFalse,
                    [&]
                    {
                        if (!Adapter->GetFace().IsEditorCreated())
                            return vst3::kResultFalse;
                        // Tells a RequestSize in progress that the host's resizeView already
                        // reached here, so it does not size the editor a second time.
                        SizedByHost = true;
                        const int width = newSize->right - newSize->left, height = newSize->bottom - newSize->top;
                        // In and out: the editor may change them, e.g. host offers 500x300, editor
                        // takes 520x300, and then RequestSize(520, 300) follows.
                        int takenWidth = width, takenHeight = height;
                        Adapter->GetFace().SetEditorSize(takenWidth, takenHeight);
                        // The editor settled on another size: the host's window follows it.
                        if ((takenWidth != width || takenHeight != height) && takenWidth > 0 && takenHeight > 0)
                            RequestSize(takenWidth, takenHeight);
                        return vst3::kResultOk;
                    });
}

vst3::tresult YAudioPluginVST3EditorView::setFrame(vst3::IPlugFrame* frame)
{
    Frame = frame;
    return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3EditorView::checkSizeConstraint(vst3::ViewRect* rect)
{
    if (rect == nullptr)
        return vst3::kInvalidArgument;
    return YGuarded("YAudioPluginVST3Adapter::YEditor::checkSizeConstraint", vst3::kResultFalse,
                    [&]
                    {
                        int width = rect->right - rect->left, height = rect->bottom - rect->top;
                        // Width and height are constrained in place; the rectangle keeps its left
                        // and top and only its right and bottom move.
                        if (!Adapter->GetFace().ConstrainEditorSize(width, height))
                            return vst3::kResultFalse;
                        rect->right = rect->left + width;
                        rect->bottom = rect->top + height;
                        return vst3::kResultOk;
                    });
}

bool YAudioPluginVST3EditorView::RequestSize(int width, int height)
{
    // The host's resize may call onSize, which resizes the editor, which asks again.
    if (Resizing)
        return true;
    if (Frame == nullptr || !Attached)
        return false;
    // Set before resizeView so a nested onSize that calls RequestSize returns at once instead of
    // recursing.
    Resizing = true;
    SizedByHost = false;
    vst3::ViewRect rect{0, 0, width, height};
    const bool agreed = Frame->resizeView(this, &rect) == vst3::kResultOk;
    // A host that agreed without calling onSize leaves the editor unsized, so it is sized here.
    if (agreed && !SizedByHost && Adapter->GetFace().IsEditorCreated())
    {
        int takenWidth = width, takenHeight = height;
        Adapter->GetFace().SetEditorSize(takenWidth, takenHeight);
    }
    Resizing = false;
    return agreed;
}

void YAudioPluginVST3EditorView::FollowMadeEditor()
{
    // The size answered before the editor was made was the one it opens with; contents that
    // need more made it larger, and the host's window follows.
    int width = 0, height = 0;
    // Example: answered 400x300, editor made at 400x360, so the host is asked for 400x360; nothing
    // is asked when getSize never answered.
    if (AnsweredWidth > 0 && AnsweredHeight > 0 && Adapter->GetFace().GetEditorSize(width, height) &&
        (width != AnsweredWidth || height != AnsweredHeight) && width > 0 && height > 0)
        RequestSize(width, height);
}
