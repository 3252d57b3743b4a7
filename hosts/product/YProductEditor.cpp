// The plug-in library's editor: the product's editor over the X window system, registered when
// the library is loaded; its editors ask the user once before any platform report. Registering
// opens nothing: the editor's libraries load and the X connection is made when the first editor
// opens, so hosts that never open one (the render host, the scanners) touch no display.
#include "editor/YPluginEditor.h"
#include "editor/report/YPlatformReport.h"
#include "graphics/opengl/YGLEW.h"
#include "gui/controls/YWindows.h"
#include "gui/native/x11/YWindowSystemX11.h"
#include "hosts/product/YDeferredLibraries.h"
#include "module/YLibrary.h"
#include "plugin/base/YAudioPlugin.h"

namespace
{
// Makes the GUI object over the X window system. Installed as a plain function at load: the
// window system's factory is set here, on first use, after every initialiser of the library ran.
bool StartProductWindowSystem()
{
    // The editor's libraries first: without one of them there is no editor.
    if (!YLoadDeferredLibraries())
        return false;
    YWindowSystemX11::OpenGLLoader = &YLoadDeferredOpenGL;
    YWindowSystemX11::InstallAsDefault();
    YWindows::CreateInstance(YGetModule(), nullptr, nullptr, nullptr);
    return YWindows::Get() != nullptr;
}

const bool ProductEditorInstalled = []
{
    YPluginEditor::Install();
    YAudioPlugin::SetWindowSystemStarter(&StartProductWindowSystem);
    YSetGLEWVariableFinder([](const char* name) { return YFindDeferredSymbol(YK_DEFERRED_GLEW, name); });
    // The user of the plug-in is asked before a platform report is sent.
    YPlatformReport::SetAskingUser(true);
    return true;
}();
} // namespace
