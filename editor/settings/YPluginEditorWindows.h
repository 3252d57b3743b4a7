// YPluginEditorWindows: the floating windows and pop-up menus opened from one plug-in editor (the
// MIDI settings window, the settings window, the settings and channel-mode menus). Each is built
// on use and kept until the next one of its kind replaces it; closing a window only hides it.
// The editor owns this object, so everything here goes before the editor and the plug-in.
// Main thread only.
#pragma once

#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"

#include <memory>

class YControllerEditor;
class YMenu;
class YPluginSettingsWindow;

class YPluginEditorWindows : public YEventTarget
{
public:
    YPluginEditorWindows();
    ~YPluginEditorWindows() override;

    std::unique_ptr<YControllerEditor> MIDISettings;
    std::unique_ptr<YPluginSettingsWindow> Settings;
    std::unique_ptr<YMenu> SettingsMenu;
    std::unique_ptr<YMenu> ChannelModeMenu;

    // Executed after the channel mode was chosen and when the settings window closes: the
    // toolbar's channel-mode button shows the current mode again.
    YEvent<YOnNotifyParams> OnChannelModeShown;

    // Executes OnChannelModeShown.
    void ShowChannelMode();
};
