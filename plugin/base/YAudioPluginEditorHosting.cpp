// The plug-in's editor: made through the editor layer's maker on the first request, built under
// EditorLock, shown in and taken out of a host's window, and deleted with the plug-in.
#include "plugin/base/YAudioPlugin.h"

#include "foundation/core/YGuarded.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "module/YModuleHelpers.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/config/YAudioPluginConfiguration.h"

#include <algorithm>

// These statics are shared by every plug-in in the process. Until the editor layer registers its
// maker, CreateEditorControl yields null, so CreateEditor answers false and CanMakeEditor answers
// false for a plug-in without an editor.
YAudioPluginEditorMaker YAudioPlugin::EditorMaker = nullptr;
int YAudioPlugin::EditorOpeningSize[2] = {0, 0};
// The order is smallest width, smallest height, screen width, screen height, as NoteEditorLimits
// sets them; 0 means not yet known, and GetEditorSizeWithoutMaking then falls back to the wanted
// size and to 3840 by 2160.
int YAudioPlugin::EditorLimits[4] = {0, 0, 0, 0};
// When EditorAvailable is null, CanMakeEditor counts the editor as available; when
// DisplayListening is null, GetEditorSizeForHost never makes an editor early.
bool (*YAudioPlugin::EditorAvailable)() = nullptr;
bool (*YAudioPlugin::DisplayListening)() = nullptr;

YAudioPluginEditor* YAudioPlugin::CreateEditorControl()
{
    return EditorMaker != nullptr ? EditorMaker(*this) : nullptr;
}

void YAudioPlugin::BeforeDestroyEditor() {}

void YAudioPlugin::OnEditorVisibilityChanged(bool) {}

// The first check skips the lock when an editor exists. The second check runs under EditorGuard,
// so two callers racing here build only one editor.
bool YAudioPlugin::CreateEditor()
{
    if (Editor)
        return true;
    return YGuarded("YAudioPlugin::CreateEditor", false,
                    [&]
                    {
                        const EditorGuard guard(*this);
                        if (Editor)
                            return true;
                        if (!InitializeYWindows())
                            return false;
                        if (YModule* module = YGetModule())
                            YAudioPluginConfiguration::ForModule(*module).GetEditorMode();
                        // The editor becomes the plug-in's only once it is whole: a build that
                        // throws deletes the half-built tree here.
                        std::unique_ptr<YAudioPluginEditor> made(CreateEditorControl());
                        if (!made)
                            return false;
                        made->Build();
                        Editor = std::move(made);
                        SetEditorCreated(true);
                        // The timer starts only after the editor is stored in Editor, and not at
                        // all when Build throws.
                        StartTimer(EditorTimerMs);
                        // An editor that fits the screen at its first start opens in its own
                        // size from then on.
                        if (Editor->FitScreenOnFirstRun())
                            if (YModule* module = YGetModule())
                                YAudioPluginConfiguration::ForModule(*module).ResetDefaultEditorSize(Name);
                        return true;
                    });
}

// With no editor this is a plain CreateEditor. Otherwise the same editor object is rebuilt in
// place under the lock, so Editor keeps pointing to it.
bool YAudioPlugin::RecreateEditor()
{
    if (!Editor)
        return CreateEditor();
    return YGuarded("YAudioPlugin::CreateEditor", false,
                    [&]
                    {
                        const EditorGuard guard(*this);
                        Editor->Rebuild();
                        return true;
                    });
}

// The owner's scope ends after creation, so only messages raised while the editor is made stand
// over the host's window, and Attach runs outside that scope.
bool YAudioPlugin::OpenEditor(void* hostView)
{
    {
        // A message of the editor's start (its resources missing) stands over the host's window.
        const YSystemMessageOwner owner(reinterpret_cast<uintptr_t>(hostView));
        if (!CreateEditor())
            return false;
    }
    return YGuarded("YAudioPlugin::OpenEditor", false,
                    [&]
                    {
                        Editor->Attach(hostView);
                        SetEditorVisible(true);
                        OnEditorVisibilityChanged(true);
                        return true;
                    });
}

// The editor is only detached, not deleted, so the next OpenEditor reattaches the same tree
// without building it again. The visibility flag drops before Detach.
void YAudioPlugin::CloseEditor()
{
    YGuarded("YAudioPlugin::CloseEditor",
             [&]
             {
                 if (!Editor)
                     return;
                 SetEditorVisible(false);
                 OnEditorVisibilityChanged(false);
                 Editor->Detach();
             });
}

// Under the lock the editor is first marked hidden, then the plug-in's hook runs, then the
// editor's own hook, and only then is it deleted, so both hooks still see a whole editor.
void YAudioPlugin::DestroyEditor()
{
    YGuarded("YAudioPlugin::DestroyEditor",
             [&]
             {
                 const EditorGuard guard(*this);
                 if (!Editor)
                     return;
                 SetEditorVisible(false);
                 BeforeDestroyEditor();
                 Editor->BeforeDestroy();
                 Editor.reset();
             });
}

// Without an editor or a host adapter the answer is false and the host is not asked.
bool YAudioPlugin::ChangeEditorSize(int width, int height)
{
    return Editor && HostAdapter != nullptr && HostAdapter->ChangeEditorSize(width, height);
}

void YAudioPlugin::StoreEditorSizeAsDefault()
{
    YModule* module = YGetModule();
    if (!Editor || module == nullptr)
        return;
    int width = 0, height = 0;
    Editor->GetSize(width, height);
    YAudioPluginConfiguration::ForModule(*module).SetDefaultEditorSize(Name, width, height);
}

// Zeroing first means that a missing module or a failed read leaves 0 by 0, which callers take as
// no stored size.
void YAudioPlugin::GetStoredEditorSize(int desktopWidth, int& width, int& height)
{
    width = height = 0;
    YGuarded("YAudioPlugin::GetDefaultEditorSize",
             [&]
             {
                 if (YModule* module = YGetModule())
                     YAudioPluginConfiguration::ForModule(*module).GetDefaultEditorSize(Name, desktopWidth, width,
                                                                                        height);
             });
}

// Example: default 800 by 600, opening size 0, kept 5000 by 300, limits unknown. The lowest size
// is 800 by 600 and the highest is 3840 by 2160, so the answer is 3840 by 600.
bool YAudioPlugin::GetEditorSizeWithoutMaking(int& width, int& height)
{
    width = height = 0;
    if (Editor)
    {
        Editor->GetSize(width, height);
        return true;
    }
    if (!CanMakeEditor())
        return false;
    width = std::max(DefaultEditorSize[0], EditorOpeningSize[0]);
    height = std::max(DefaultEditorSize[1], EditorOpeningSize[1]);
    int keptWidth = 0, keptHeight = 0;
    // A size that came with a loaded state wins over the size stored in the configuration.
    if (!GetLoadedEditorSize(keptWidth, keptHeight))
        GetStoredEditorSize(0, keptWidth, keptHeight);
    if (keptWidth > 0 && keptHeight > 0)
    {
        // A state may bring any number: the host's window is never sized beyond what an editor
        // can take.
        const int lowest[2] = {EditorLimits[0] > 0 ? EditorLimits[0] : width,
                               EditorLimits[1] > 0 ? EditorLimits[1] : height};
        // Until an editor told the screen, a 4K screen's.
        const int highest[2] = {std::max(EditorLimits[2] > 0 ? EditorLimits[2] : 3840, lowest[0]),
                                std::max(EditorLimits[3] > 0 ? EditorLimits[3] : 2160, lowest[1])};
        width = std::clamp(keptWidth, lowest[0], highest[0]);
        height = std::clamp(keptHeight, lowest[1], highest[1]);
    }
    return true;
}

// An editor is made early only when the screen limits are still unknown and a kept size exists.
// Once the limits are known, the kept size is clamped without making one.
bool YAudioPlugin::GetEditorSizeForHost(int& width, int& height)
{
    if (!Editor && (EditorLimits[2] <= 0 || EditorLimits[3] <= 0) && CanMakeEditor() && DisplayListening != nullptr)
    {
        int keptWidth = 0, keptHeight = 0;
        if (!GetLoadedEditorSize(keptWidth, keptHeight))
            GetStoredEditorSize(0, keptWidth, keptHeight);
        // Only the editor knows what its contents need and the screen it shows on.
        if (keptWidth > 0 && keptHeight > 0 && DisplayListening())
            CreateEditor();
    }
    return GetEditorSizeWithoutMaking(width, height);
}

void YAudioPlugin::NoteEditorLimits(int minimalWidth, int minimalHeight, int screenWidth, int screenHeight)
{
    EditorLimits[0] = minimalWidth;
    EditorLimits[1] = minimalHeight;
    EditorLimits[2] = screenWidth;
    EditorLimits[3] = screenHeight;
}

// No size comes from a loaded state here, so callers fall back to the stored configuration size.
bool YAudioPlugin::GetLoadedEditorSize(int&, int&)
{
    return false;
}

// An editor that was already made counts even when no maker or availability check would allow a
// new one.
bool YAudioPlugin::CanMakeEditor() const
{
    return IsEditorCreated() || (EditorMaker != nullptr && (EditorAvailable == nullptr || EditorAvailable()));
}
