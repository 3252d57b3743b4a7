// What a preset manager reaches of the editor layer, without a type of it: the presets window
// the manager owns, the presets button that shows its current preset, and the editor layer's
// side (the presets window, the presets menu, error boxes), which that layer installs at start-up.
// Without it the manager stays headless: no window, no menu, errors as system messages. Main
// thread only.
#pragma once

#include "foundation/text/YString.h"

#include <functional>
#include <memory>

class YControl;
class YPresetManagerBase;

// A presets window as its manager owns it: deleting it closes and destroys the window.
class YPresetManagerWindow
{
public:
    virtual ~YPresetManagerWindow() = default;
};

// A presets button as its manager sees it: it shows the current preset.
class YPresetsButton
{
public:
    virtual ~YPresetsButton() = default;
    // The name of the current preset, or "Presets" with the presets icon.
    virtual void ShowPresetsCaption(const YString& text, bool withPresetsIcon) = 0;
};

// A progress window of a manager's long operation (the online exchange, an import of folders):
// a message and a bar that counts steps. Deleting it closes the window.
class YPresetProgress
{
public:
    virtual ~YPresetProgress() = default;
    virtual void SetMessage(const YString& message) = 0;
    // One step more; after the user cancelled it throws "Processing has been cancelled.".
    virtual void Advance() = 0;
};

// The editor layer's side of every preset manager.
class YPresetManagerEditor
{
public:
    virtual ~YPresetManagerEditor() = default;

    // Makes a new presets window of the manager over the sender (shown at once); a failure throws.
    virtual YPresetManagerWindow* MakePresetWindow(YPresetManagerBase& manager, YControl* sender, bool asDialog) = 0;
    // Shows the presets menu of the manager's top-level presets at the owner without a modal loop
    // and returns at once; once it closed, chosen hears the chosen row's id (the preset's index,
    // or one of YPresetManagerBase's menu ids), -1 for none; nothing once the owner went.
    virtual void RunPresetMenu(YPresetManagerBase& manager, YControl* owner, bool allowEdit,
                               std::function<void(int id)> chosen) = 0;
    // Lays the owner control out again after a load.
    virtual void Relayout(YControl* owner) = 0;
    // The error box over the parent.
    virtual void ShowError(const YString& message, YControl* parent) = 0;
    // A progress window over the owner, shown at once; null: none is shown.
    virtual std::unique_ptr<YPresetProgress> MakeProgress(YControl* /*owner*/, const YString& /*message*/,
                                                          int /*steps*/)
    {
        return nullptr;
    }
};

// Installs the editor layer's side (null: none) and returns the one it replaces.
YPresetManagerEditor* YSetPresetManagerEditor(YPresetManagerEditor* editor);
YPresetManagerEditor* YGetPresetManagerEditor();
