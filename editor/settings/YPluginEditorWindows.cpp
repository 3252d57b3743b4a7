/*
 * Holds the editor's floating windows and menus. The destructor removes its handlers, and
 * ShowChannelMode executes OnChannelModeShown with this object as sender.
 */
#include "editor/settings/YPluginEditorWindows.h"

#include "editor/midi/YControllerEditor.h"
#include "editor/settings/YPluginSettingsWindow.h"
#include "gui/standard/YMenu.h"

YPluginEditorWindows::YPluginEditorWindows() = default;

YPluginEditorWindows::~YPluginEditorWindows()
{
    RemoveAllHandlers();
}

void YPluginEditorWindows::ShowChannelMode()
{
    YOnNotifyParams params;
    params.sender = this;
    OnChannelModeShown.Execute(params);
}
