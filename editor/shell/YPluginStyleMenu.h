// YPluginStyleMenu: the editor's look. A caption button "style" opens a menu with "Random style"
// and the three editor modes (sliders, knobs, buttons). Choosing a mode saves it with the style
// settings and asks for the editor to be rebuilt; "Random style" writes the plug-in's own style
// settings with a style drawn from the styles folder, a colour scheme and the next editor mode,
// applies them and asks for the rebuild. The rebuild runs after the click, from a posted event.
// Owned by the editor for its lifetime; main thread only.
#pragma once

#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/text/YStringList.h"

#include <cstdint>
#include <memory>

class YAudioPlugin;
class YControl;
class YMenu;
class YXmlItem;
struct YOnClickParams;

class YPluginStyleMenu : public YEventTarget
{
public:
    enum Command : int64_t
    {
        RandomStyle = 4,
        Sliders = 30,
        Knobs = 31,
        Buttons = 32,
    };

    explicit YPluginStyleMenu(YAudioPlugin& plugin);
    ~YPluginStyleMenu() override;

    // Adds the "style" caption button to the control.
    void Attach(YControl* control);
    // The menu, built anew (the previous one goes), unshown.
    YMenu& BuildMenu();
    void OnCommand(int64_t id);
    // The styles the current style's folder offers, by name, sorted.
    static YStringList ListStyles();
    // Writes the random style document to the plug-in's own style settings and applies it.
    void ApplyRandomStyle(YXmlItem& document);

private:
    void OnButtonClick(YOnClickParams* params);
    void OnMenuClose(YOnNotifyParams* params);
    void OnRebuild(YOnNotifyParams* params);

    YAudioPlugin& Plugin;
    YControl* Parent = nullptr;
    std::unique_ptr<YMenu> Menu;
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> RebuildEvent;
};
