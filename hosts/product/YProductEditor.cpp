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

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// Whether an X server listens on the display named: a local display's socket takes a connection
// (the abstract name first, as the X library tries it); a display on another machine is taken to
// listen. Neither the X library nor a byte of the protocol is involved.
bool DisplayListening()
{
    if (YWindows::Get() != nullptr)
        return true;
    const char* named = std::getenv("DISPLAY");
    if (named == nullptr || *named == 0)
        return false;
    const std::string display = named;
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true;
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (const bool abstract : {true, false})
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        if (path.size() + offset >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (handle < 0)
            return false;
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        const bool connected = ::connect(handle, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        ::close(handle);
        if (connected)
            return true;
    }
    return false;
}

const bool ProductEditorInstalled = []
{
    YPluginEditor::Install();
    YAudioPlugin::SetWindowSystemStarter(&StartProductWindowSystem);
    YAudioPlugin::SetEditorAvailability(&DisplayNamed);
    YAudioPlugin::SetDisplayListening(&DisplayListening);
    // The user of the plug-in is asked before a platform report is sent.
    YPlatformReport::SetAskingUser(true);
    return true;
}();
} // namespace
