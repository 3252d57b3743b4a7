/*
 * Builds the editor's settings menu and runs its commands. Show fills a fresh menu from a static
 * table of rows. It then adds the editor-mode, keyboard input, GPU and benchmark rows, with check
 * icons read from the current global state. The menu owns a closer whose close handler passes the
 * result to Run. Run wraps the command switch so that any YException becomes an error dialog over
 * the editor. ShowSettingsWindow replaces the kept settings window with one whose close tells the
 * editor's windows to show the channel mode again.
 */
#include "editor/settings/YPluginSettingsMenu.h"

#include "editor/toolbar/YPluginToolbar.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "editor/settings/YPluginSettingsWindow.h"
#include "editor/shell/YPluginStyleMenu.h"
#include "foundation/core/YException.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/standard/YMenu.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "streams/xml/YXMLStoreContext.h"

namespace YPluginSettingsMenu
{
// A plain pointer, set before any constructor runs: the editor installs its opener while the
// library's globals are made, in whatever order.
void (*StyleConfigurationOpener)(YControl* owner, std::function<void(bool applied)> closed) = nullptr;
}

namespace
{
using namespace YPluginSettingsMenu;

// A row with a null caption is a separator, and its other fields are unused.
struct SettingsMenuRow
{
    const char* Caption; // null: a separator
    const char* Hint;
    YStdIcon Icon;
    int64_t Id;
};

// The menu shows rows in table order; captions and hints are translated in Show.
const SettingsMenuRow SettingsMenuRows[] = {
    {"Settings", "Displays plugin processing settings defining mostly audio quality and performance.",
     YStdIcon::Settings, Settings},
    {nullptr, nullptr, YStdIcon(-1), 0},
    {"Set default settings", "Sets current settings as defaults which will be used everytime the plugin is open.",
     YStdIcon::Presets, SetDefaultSettings},
    {"Set default editor size", "Sets current size of the GUI as default for all new instances of this plugin.",
     YStdIcon::Maximize, SetDefaultEditorSize},
    {"Reset default editor size and style", "Reverts to original style and default size of the GUI.", YStdIcon::Reset,
     ResetDefaultEditorSizeAndStyle},
    {nullptr, nullptr, YStdIcon(-1), 0},
    {"Style", "Shows a style configuration, which defines appearance and size of the plugin.", YStdIcon::Style, Style},
    {"Style wizard", "Shows the style wizard to redefine the default style settings for all plugins.", YStdIcon::Style,
     StyleWizard},
    {"Random style", "Selects a random style with random editor mode.", YStdIcon::Style, RandomStyle},
    {nullptr, nullptr, YStdIcon(-1), 0},
};

YContent SettingsMenuText(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

YStdIcon CheckIcon(bool on)
{
    return on ? YStdIcon::CheckBoxOn : YStdIcon::CheckBoxOff;
}

// Without a running module there are no configuration files. Commands that need them throw, and
// Run shows the message.
YAudioPluginConfiguration SettingsMenuConfiguration()
{
    YModule* module = YGetModule();
    if (module == nullptr)
        throw YException(YString("The plug-in's configuration files are not available."));
    return YAudioPluginConfiguration::ForModule(*module);
}

// The size the host window should take: the editor's.
void FollowEditorSize(YPluginEditorFace& editor)
{
    int width = 0, height = 0;
    // The editor's current size is passed on, including any size the style configuration set.
    editor.GetSize(width, height);
    editor.GetPlugin().ChangeEditorSize(width, height);
}

// The close handler, kept with the menu.
class SettingsMenuCloser : public YEventTarget
{
public:
    explicit SettingsMenuCloser(YPluginEditorFace& editor) : Editor(editor) {}
    ~SettingsMenuCloser() override { RemoveAllHandlers(); }
    void OnClose(YOnNotifyParams*)
    {
        // The result is read from the menu kept in the windows and run there.
        if (YMenu* menu = Editor.GetWindows().SettingsMenu.get())
            Run(Editor, menu->GetResult());
    }

private:
    YPluginEditorFace& Editor;
};

class SettingsMenuWindow : public YMenu
{
public:
    explicit SettingsMenuWindow(YPluginEditorFace& editor) : YMenu(nullptr, "MixerModeMenu"), Closer(editor)
    {
        OnClose.AddHandler(&Closer, &SettingsMenuCloser::OnClose);
    }

private:
    SettingsMenuCloser Closer;
};

// Tells the editor's windows when the settings window closes.
class SettingsWindowCloser : public YEventTarget
{
public:
    explicit SettingsWindowCloser(YPluginEditorWindows& windows) : Windows(windows) {}
    ~SettingsWindowCloser() override { RemoveAllHandlers(); }
    void OnClose(YOnNotifyParams*) { Windows.ShowChannelMode(); }

private:
    YPluginEditorWindows& Windows;
};

class SettingsWindowWithCloser : public YPluginSettingsWindow
{
public:
    SettingsWindowWithCloser(YAudioEffectPluginToAudioPluginAdapter& plugin, YPluginEditorWindows& windows)
        : YPluginSettingsWindow(plugin), Closer(windows)
    {
        OnClose.AddHandler(&Closer, &SettingsWindowCloser::OnClose);
    }

private:
    SettingsWindowCloser Closer;
};

void RunSettingsCommand(YPluginEditorFace& editor, int64_t id)
{
    YAudioEffectPluginToAudioPluginAdapter& plugin = editor.GetPlugin();
    YControl* parent = editor.GetControl();
    YWindows* windows = YWindows::Get();
    // An id without a case does nothing.
    switch (id)
    {
        case Settings: ShowSettingsWindow(editor); break;
        case SetDefaultSettings:
            // The stored defaults are what the plug-in's Store writes into the context. A false
            // result throws, so Run shows an error and no success box appears.
            if (!SettingsMenuConfiguration().SetDefaultSettingsToCurrent([&](YXMLStoreContext& context)
                                                                         { plugin.Store(context); }))
                throw YException(YString("The default settings could not be saved."));
            ShowInformationDialog(SettingsMenuText(YTranslateMessage("Default settings have successfuly been set.")),
                                  parent, YString());
            break;
        case SetDefaultEditorSize:
            plugin.StoreEditorSizeAsDefault();
            ShowInformationDialog(SettingsMenuText(YTranslateMessage("Default editor size has successfuly been set.")),
                                  parent, YString());
            break;
        case ResetDefaultEditorSizeAndStyle:
            // Answered later, while the editor's window the box belongs to is still there.
            AskYesNoDialog(YTranslateMessage("Are you sure you want to reset the default editor size and style?"),
                           parent, false, YString(),
                           [&plugin](bool yes)
                           {
                               // A "no" leaves everything as it is.
                               if (!yes)
                                   return;
                               // On yes, the stored default size is reset by the plug-in's name,
                               // the global style settings are reset, and the editor is built
                               // again.
                               SettingsMenuConfiguration().ResetDefaultEditorSize(plugin.GetName());
                               if (YWindows* shown = YWindows::Get())
                                   shown->ResetStyleSettings(nullptr);
                               plugin.RecreateEditor();
                           });
            break;
        case Style:
            // With no opener installed, an information box says so instead.
            if (!StyleConfigurationOpener)
            {
                ShowInformationDialog(SettingsMenuText(YTranslateMessage("The style configuration is not available.")),
                                      parent, YString());
                break;
            }
            // Without a modal loop: what it applied is saved when it closes, while the editor is there.
            StyleConfigurationOpener(parent,
                                     [&editor](bool applied)
                                     {
                                         YWindows* shown = YWindows::Get();
                                         // The style is saved only when it was applied, but the
                                         // host size follows the editor either way.
                                         if (applied && shown != nullptr)
                                             shown->SaveStyleConfiguration(-1);
                                         FollowEditorSize(editor);
                                     });
            break;
        case StyleWizard:
            // Shown over the editor as at a first start, without a modal loop: finished, its
            // choices are saved and the editor is built in them.
            if (windows != nullptr)
            {
                // The request is set globally and then served by this editor.
                windows->RequestStyleWizard();
                editor.ServeStyleWizardRequest();
            }
            break;
        case RandomStyle:
        case Sliders:
        case Knobs:
        // The random style and editor-mode ids are passed unchanged to the style menu's handler.
        case Buttons: editor.GetStyleMenu().OnCommand(id); break;
        case GPUSettings:
            if (windows != nullptr)
                windows->ShowGPUSettings(parent);
            break;
        case CPUBenchmark:
            // The benchmark runs inside this call, and its formatted results fill the box.
            ShowInformationDialog(SettingsMenuText(YAudioPlugin::FormatBenchmarkResults(plugin.RunBenchmark())), parent,
                                  YString());
            break;
        case KeyboardInput:
            if (windows == nullptr)
                break;
            // Toggles the global flag and saves it with the GPU settings, then announces that the
            // host needs a restart.
            windows->EnablePluginKeyboardInput = !windows->EnablePluginKeyboardInput;
            windows->SaveGPUSettings();
            ShowInformationDialog(
                SettingsMenuText(windows->EnablePluginKeyboardInput
                                     ? "Keyboard input for plugin windows has been enabled, please restart the host."
                                     : "Keyboard input for plugin windows has been disabled, please restart the host."),
                parent, YString());
            break;
        default: break;
    }
}
} // namespace

namespace YPluginSettingsMenu
{

YMenu& Show(YPluginEditorFace& editor)
{
    std::unique_ptr<YMenu>& menu = editor.GetWindows().SettingsMenu;
    // The previous menu and its closer go before the new one is made.
    menu.reset();
    menu = std::make_unique<SettingsMenuWindow>(editor);
    for (const SettingsMenuRow& row : SettingsMenuRows)
    {
        if (row.Caption == nullptr)
            menu->AddSeparator();
        else
            menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage(row.Caption), YTranslateMessage(row.Hint),
                                                      int(row.Icon), row.Id));
    }
    const YString modeHint = YTranslateMessage("Changes the editor mode for all instances of the plugin.");
    // Adds the three editor modes, checking the current YWindows::EditorMode; a mode's id is
    // Sliders plus its index.
    for (int mode = 0; mode < 3; ++mode)
        menu->AddItem(std::make_unique<YMenuItem>(YString(YWindows::GetEditorModeName(YEditorMode(mode))), modeHint,
                                                  int(CheckIcon(int(YWindows::EditorMode) == mode)), Sliders + mode));
    menu->AddSeparator();
    YWindows* windows = YWindows::Get();
    menu->AddItem(std::make_unique<YMenuItem>(
        YTranslateMessage("Enable keyboard input"),
        YTranslateMessage("Globally enables keyboard input for main plugin windows."),
        int(CheckIcon(windows != nullptr && windows->EnablePluginKeyboardInput)), int64_t(KeyboardInput)));
    menu->AddItem(std::make_unique<YMenuItem>(
        YTranslateMessage("GPU acceleration settings"),
        YTranslateMessage("GPU accelerations enables drawing by GPU, so the CPU can focus on audio processing."),
        int(CheckIcon(YWindows::GPUMode != 0)), int64_t(GPUSettings)));
    menu->AddItem(
        std::make_unique<YMenuItem>(YTranslateMessage("CPU benchmark"),
                                    YTranslateMessage("Calculates performance of the plugin with current settings."),
                                    int(YStdIcon::Clock), int64_t(CPUBenchmark)));
    menu->Show(editor.GetControl());
    return *menu;
}

void Run(YPluginEditorFace& editor, int64_t id)
{
    // Every failure of a command ends here as an error dialog over the editor.
    try
    {
        RunSettingsCommand(editor, id);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), editor.GetControl(), YString());
    }
}

YPluginSettingsWindow& ShowSettingsWindow(YPluginEditorFace& editor)
{
    YPluginEditorWindows& windows = editor.GetWindows();
    // The old window and its closer go first, so only one settings window is kept.
    windows.Settings.reset();
    windows.Settings = std::make_unique<SettingsWindowWithCloser>(editor.GetPlugin(), windows);
    windows.Settings->Show(editor.GetControl());
    return *windows.Settings;
}

} // namespace YPluginSettingsMenu
