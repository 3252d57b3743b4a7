// The AAX editor of one plug-in instance: the host makes it through the GUI procedure of the
// description and pairs it with the instance's adapter. It makes the plug-in's editor once, puts
// it into each view container the host gives (an X11 window on Linux), hides it when the
// container goes, answers the editor's size and passes the editor's own size changes on to the
// container. The editor is deleted with this object. Host's main thread only.
#pragma once

#include "hosts/aax/sdk/YAAXEffectGUI.h"

class YAudioPluginAAXAdapter;

class YAAXGUI : public YAAXEffectGUI
{
public:
    // The GUI procedure (procedure 1 of the description): a new, unattached GUI, or null.
    static void* Create();

    YAAXGUI();
    ~YAAXGUI() override;
    YAAXGUI(const YAAXGUI&) = delete;
    YAAXGUI& operator=(const YAAXGUI&) = delete;

    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;
    // The editor's size in pixels; kErr_NullObject before the contents exist.
    aax::Result GetViewSize(aax::Point* size) const override;

    // The adapter's request for a new size of the view; false without a container.
    bool ResizeView(int width, int height);
    // The adapter is being deleted before this object: the editor goes with its plug-in.
    void OnAdapterGone();
    // The paired adapter, null while unattached.
    YAudioPluginAAXAdapter* GetAdapter() const { return Adapter; }

private:
    YAudioPluginAAXAdapter* Adapter = nullptr; // not owned
};
