// The editor layer's side of the preset managers: the presets window, the presets menu, the
// presets caption button and the error boxes. YInstallPresetsEditor puts it in place for every
// manager of the process; GUI thread only.
#pragma once

#include "gui/controls/YCaptionButton.h"
#include "presets/YPresetManagerEditor.h"

// The caption button through which an editor reaches its preset manager: it shows the manager's
// current preset, and a click opens the presets window (with the control modifier a random preset
// loads) or, for a menu button, the presets menu. The manager refers to the button until the
// button is destroyed; a button that outlives its manager does nothing.
class YPresetManagerCaptionButton : public YCaptionButton, public YPresetsButton
{
public:
    // Not switchable; binds itself as the manager's presets button.
    YPresetManagerCaptionButton(YPresetManagerBase& manager, const YString& name, const YContent& content,
                                bool opensMenu = false);
    // Executes OnDestroyed with the button as sender, then lets the manager forget the button.
    ~YPresetManagerCaptionButton() override;

    void ShowPresetsCaption(const YString& text, bool withPresetsIcon) override;
    // The manager, null once it was destroyed.
    YPresetManagerBase* GetManager() const { return *Manager; }

    // Executed at once when the button is destroyed.
    YNotifyEvent OnDestroyed;

private:
    void OnButtonClick(YOnClickParams* params);

    std::shared_ptr<YPresetManagerBase*> Manager;
    bool OpensMenu;
};

class YPresetsEditor : public YPresetManagerEditor
{
public:
    YPresetManagerWindow* MakePresetWindow(YPresetManagerBase& manager, YControl* sender, bool asDialog) override;
    int RunPresetMenu(YPresetManagerBase& manager, YControl* owner, bool allowEdit) override;
    void Relayout(YControl* owner) override;
    void ShowError(const YString& message, YControl* parent) override;
};

// Installs the one presets editor of the process (again and again: once is enough).
void YInstallPresetsEditor();
