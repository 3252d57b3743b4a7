#include "editor/midi/YMIDISettings.h"

#include "editor/YPluginEditor.h"
#include "editor/midi/YControllerEditor.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"

YControllerEditor& ShowMIDISettings(YPluginEditor& editor, int row, bool learn)
{
    std::unique_ptr<YControllerEditor>& window = editor.GetWindows().MIDISettings;
    if (window && row < 0)
    {
        YWindows* windows = YWindows::Get();
        YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
        if (system != nullptr && system->IsVisible(window.get()))
            window->Close();
        else
            window->Show(editor.GetControl());
        return *window;
    }
    window.reset();
    window = std::make_unique<YControllerEditor>(editor.GetPlugin(), row, learn);
    window->Show(editor.GetControl());
    return *window;
}
