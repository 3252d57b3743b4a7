// The plug-in settings menu behind the editor's "settings" caption button: the settings window,
// default settings and editor size, the style, the style wizard and a random style, the editor
// mode, keyboard input, GPU acceleration and a CPU benchmark. It is built anew on every click and
// runs the chosen command when it has closed; a failing command shows its message in the error
// box.
#pragma once

#include <cstdint>
#include <functional>

class YControl;
class YMenu;
class YPluginEditorFace;
class YPluginSettingsWindow;

namespace YPluginSettingsMenu
{
enum Command : int64_t
{
    Style = 1,
    StyleWizard = 3,
    RandomStyle = 4,
    Settings = 20,
    SetDefaultEditorSize = 21,
    SetDefaultSettings = 22,
    ResetDefaultEditorSizeAndStyle = 23,
    Sliders = 30,
    Knobs = 31,
    Buttons = 32,
    GPUSettings = 50,
    CPUBenchmark = 51,
    KeyboardInput = 52,
};

// Shows the current style's configuration window over the owner without a modal loop; once it
// closed, closed hears whether anything was applied.
// Installed by the area that has the window; unset, "Style" says it is not available.
extern void (*StyleConfigurationOpener)(YControl* owner, std::function<void(bool applied)> closed);

// Builds the menu (replacing the editor's previous one) and shows it without a modal loop over
// the editor's control; its close event runs the command. Returns the menu.
YMenu& Show(YPluginEditorFace& editor);
// Runs a command (no choice, -1, and unknown ids do nothing); a YException is shown in the
// error box over the editor.
void Run(YPluginEditorFace& editor, int64_t id);
// The settings window, built anew (the previous one goes) and shown; its closing refreshes the
// channel-mode button.
YPluginSettingsWindow& ShowSettingsWindow(YPluginEditorFace& editor);
} // namespace YPluginSettingsMenu
