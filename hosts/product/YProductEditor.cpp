// The plug-in library's editor: the product's editor over the X window system, registered when
// the library is loaded. Registering opens nothing: the X connection is made when the first
// editor opens, so hosts that never open one (the render host, the scanners) touch no display.
#include "editor/YPluginEditor.h"
#include "gui/native/x11/YWindowSystemX11.h"

namespace
{
const bool ProductEditorInstalled = []
{
    YPluginEditor::Install();
    YWindowSystemX11::InstallAsDefault();
    return true;
}();
} // namespace
