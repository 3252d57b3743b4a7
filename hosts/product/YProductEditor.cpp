// The plug-in library's editor: the product's editor over the X window system, registered when
// the library is loaded; its editors ask the user once before any platform report. Registering
// opens nothing: the editor's libraries load (the window system's tables of their functions) and
// the X connection is made when the first editor opens, so hosts that never open one (the render
// host, the scanners) neither map those libraries nor touch a display.
#include "editor/YPluginEditor.h"
#include "editor/report/YPlatformReport.h"
#include "foundation/core/YException.h"
#include "gui/controls/YWindows.h"
#include "gui/native/x11/YWindowSystemX11.h"
#include "gui/native/x11/YX11Alert.h"
#include "module/YLibrary.h"
#include "module/YModuleHelpers.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/xml/YXmlItem.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// Makes the GUI object over the X window system, starting from the plug-in's default style
// settings. Installed as a plain function at load: the window system's factory is set here, on
// first use, after every initialiser of the library ran.
bool StartProductWindowSystem(YXmlItem* defaultStyleConfiguration)
{
    // The editor's libraries first: without one of them, or a function of one, there is no editor.
    try
    {
        YWindowSystemX11::LoadLibraries();
    }
    catch (const YException& error)
    {
        std::fprintf(stderr, "YKestrane: %s\n", error.GetMessage().ToStdString().c_str());
        return false;
    }
    // From here on, a message for the user (such as the editor's resources missing) shows in an
    // alert of its own on the display.
    YSetSystemMessageHandler(&YX11Alert::ShowSystemMessage);
    // Only the factory: the plug-in keeps starting the GUI through this function, with its
    // defaults, also after a failed start.
    YWindows::WindowSystemFactory = []() -> std::unique_ptr<YWindowSystem>
    { return std::make_unique<YWindowSystemX11>(); };
    YWindows::CreateInstance(YGetModule(), defaultStyleConfiguration, nullptr, nullptr);
    return YWindows::Get() != nullptr;
}

// Whether an editor could open: the X connection needs a display named; a host asking the
// editor's size before opening it learns it without the editor's libraries.
bool DisplayNamed()
{
    const char* display = std::getenv("DISPLAY");
    return YWindows::Get() != nullptr || (display != nullptr && *display != 0);
}

const bool ProductEditorInstalled = []
{
    YPluginEditor::Install();
    YAudioPlugin::SetWindowSystemStarter(&StartProductWindowSystem);
    YAudioPlugin::SetEditorAvailability(&DisplayNamed);
    // The user of the plug-in is asked before a platform report is sent.
    YPlatformReport::SetAskingUser(true);
    return true;
}();
} // namespace
