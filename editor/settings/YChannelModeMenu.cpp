/*
 * Builds the channel-mode pop-up menu from YChannelModes and applies the row chosen. Show replaces
 * the menu kept in the editor's windows with one that owns a closer. On close, the closer reads
 * the menu's result and passes it to Apply. Apply changes the requested mode under a setup guard,
 * sets processing up again and tells the windows. A row's id is FirstId plus its mode index.
 */
#include "editor/settings/YChannelModeMenu.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "foundation/core/YGuarded.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/standard/YMenu.h"
#include "plugin/base/YChannelModes.h"

namespace
{
// The rows' icons by mode; names and hints are the modes' own.
const YStdIcon ChannelModeIcons[YChannelModes::Count] = {
    YStdIcon::Sound,       YStdIcon::LeftThin, YStdIcon::RightThin, YStdIcon(-1),   YStdIcon(-1),   YStdIcon(-1),
    YStdIcon::InvertPhase, YStdIcon::Mute,     YStdIcon::Mute,      YStdIcon::Mute, YStdIcon::Mute, YStdIcon::Morphing,
};

// The handler of the menu's close event, kept with the menu.
class ChannelModeMenuCloser : public YEventTarget
{
public:
    explicit ChannelModeMenuCloser(YPluginEditorFace& editor) : Editor(editor) {}
    ~ChannelModeMenuCloser() override { RemoveAllHandlers(); }
    void OnClose(YOnNotifyParams*)
    {
        // The menu is looked up in the editor's windows, and a null menu applies nothing.
        YMenu* menu = Editor.GetWindows().ChannelModeMenu.get();
        if (menu != nullptr)
            YChannelModeMenu::Apply(Editor, menu->GetResult());
    }

private:
    YPluginEditorFace& Editor;
};

// A menu that owns its close handler.
class ChannelModeMenuWindow : public YMenu
{
public:
    explicit ChannelModeMenuWindow(YPluginEditorFace& editor) : YMenu(nullptr, "ChannelModeMenu"), Closer(editor)
    {
        // The closer is a member, so its handler lives as long as the menu.
        OnClose.AddHandler(&Closer, &ChannelModeMenuCloser::OnClose);
    }

private:
    ChannelModeMenuCloser Closer;
};
} // namespace

namespace YChannelModeMenu
{

int GetIcon(int mode)
{
    // Modes out of range give -1, which means no icon.
    return mode >= 0 && mode < YChannelModes::Count ? int(ChannelModeIcons[mode]) : -1;
}

YMenu& Show(YPluginEditorFace& editor)
{
    std::unique_ptr<YMenu>& menu = editor.GetWindows().ChannelModeMenu;
    // The old menu and its closer are destroyed before the new menu is made.
    menu.reset();
    menu = std::make_unique<ChannelModeMenuWindow>(editor);
    // The requested mode is the checked row.
    menu->SetItemChecks(true);
    const int requested = editor.GetPlugin().GetRequestedChannelMode();
    for (int mode = 0; mode < YChannelModes::Count; ++mode)
    {
        const YChannelModes::Info& info = YChannelModes::GetInfo(mode);
        // Only modes with one or two effect channels get a row.
        if (info.EffectChannels != 1 && info.EffectChannels != 2)
            continue;
        // The caption is the mode's MidSideName and the hint is its description.
        auto item = std::make_unique<YMenuItem>(YString(info.MidSideName), YString(info.Description), GetIcon(mode),
                                                FirstId + mode);
        item->CheckState = mode == requested ? 1 : 0;
        menu->AddItem(std::move(item));
    }
    menu->Show(editor.GetControl());
    return *menu;
}

void Apply(YPluginEditorFace& editor, int64_t id)
{
    // Ids outside the modes' range, including the result of no choice, are ignored.
    if (id < FirstId || id >= FirstId + YChannelModes::Count)
        return;
    YAudioEffectPluginToAudioPluginAdapter& plugin = editor.GetPlugin();
    // The current mode chosen again leaves processing as it runs.
    if (plugin.GetRequestedChannelMode() != int(id - FirstId))
    {
        {
            // The guard ends before InitProcessing, so processing is set up again only after the
            // mode has been changed.
            YAudioPlugin::SetupGuard hold(plugin);
            plugin.SetRequestedChannelMode(int(id - FirstId));
        }
        plugin.InitProcessing();
    }
    // The windows are told even when the mode stayed the same.
    editor.GetWindows().ShowChannelMode();
}

} // namespace YChannelModeMenu
