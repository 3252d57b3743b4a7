// The plug-in's editor as the plug-in base sees it, without a type of the window layer: the
// editor layer implements it over its control tree and registers a maker at start-up
// (YAudioPlugin::SetEditorMaker). The plug-in owns the editor it made, from the first
// CreateEditor until DestroyEditor; every operation runs on the main thread.
#pragma once

class YAudioPlugin;

class YAudioPluginEditor
{
public:
    virtual ~YAudioPluginEditor() = default;

    // Builds the contents below the top control; a failure throws and leaves a tree the plug-in
    // deletes.
    virtual void Build() = 0;
    // Deletes the contents and builds them again (a change of style or editor mode).
    virtual void Rebuild() = 0;
    // Puts the editor into a host's window (an X11 window id) and shows it.
    virtual void Attach(void* hostView) = 0;
    // Hides the editor and takes it out of the host's window; the tree stays for the next Attach.
    virtual void Detach() = 0;
    // The top control's size, its smallest size, and a new size from the host.
    virtual void GetSize(int& width, int& height) = 0;
    virtual void GetMinimalSize(int& width, int& height) = 0;
    virtual void SetSize(int width, int height) = 0;
    // Changes a size into the one the top control would take: here at least its smallest size.
    virtual void ConstrainSize(int& width, int& height)
    {
        int minimalWidth = 0, minimalHeight = 0;
        GetMinimalSize(minimalWidth, minimalHeight);
        width = width > minimalWidth ? width : minimalWidth;
        height = height > minimalHeight ? height : minimalHeight;
    }
    // The host's idle call while the editor shows: what the editor asked of the window server is
    // done, and what the server holds for the editor is handled in the main loop's next pass.
    virtual void OnHostIdle() {}
    // The plug-in timer's tick (100 ms): controls of parameters that changed follow them.
    virtual void OnPluginTimer() = 0;
    // Called by the plug-in before it deletes the editor.
    virtual void BeforeDestroy() = 0;
    // After the first building of an editor in the process whose style configuration is not the
    // plug-in's own: makes the editor fit the screen (a smaller style, rebuilding the editor
    // through the plug-in). True when this check ran and the editor fits.
    virtual bool FitScreenOnFirstRun() { return false; }
};

// Makes the editor of a plug-in (the editor layer's maker); throws when it cannot.
using YAudioPluginEditorMaker = YAudioPluginEditor* (*)(YAudioPlugin& plugin);
