/*
 * Opens, reuses or toggles the MIDI settings window held in the editor's windows. The window
 * system decides visibility; without a window system, a held window counts as hidden.
 */
#include "editor/midi/YMIDISettings.h"

#include "editor/YPluginEditorFace.h"
#include "editor/midi/YControllerEditor.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"

YControllerEditor* ShowMIDISettings(YPluginEditorFace& editor, int row, bool learn, bool toggle)
{
    std::unique_ptr<YControllerEditor>& window = editor.GetWindows().MIDISettings;
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    const bool shown = window && system != nullptr && system->IsVisible(window.get());
    if (shown && toggle)
    {
        window->Close();
        return nullptr;
    }
    if (shown)
        return window.get();
    // Destroys any hidden old window before the new one is built, so the two never exist together.
    window.reset();
    window = std::make_unique<YControllerEditor>(editor.GetPlugin(), row, learn);
    window->Show(editor.GetControl());
    return window.get();
}
