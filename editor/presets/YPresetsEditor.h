// The editor layer's side of the preset managers: the presets window, the presets menu and the
// error boxes. YInstallPresetsEditor puts it in place for every manager of the process and for
// the presets buttons of gui/presets; GUI thread only.
#pragma once

#include "presets/YPresetManagerEditor.h"

class YPresetsEditor : public YPresetManagerEditor
{
public:
    YPresetManagerWindow* MakePresetWindow(YPresetManagerBase& manager, YControl* sender, bool asDialog) override;
    void RunPresetMenu(YPresetManagerBase& manager, YControl* owner, bool allowEdit,
                       std::function<void(int id)> chosen) override;
    void Relayout(YControl* owner) override;
    void ShowError(const YString& message, YControl* parent) override;
    // The progress window of a long operation, cancellable.
    std::unique_ptr<YPresetProgress> MakeProgress(YControl* owner, const YString& message, int steps) override;
};

// Installs the one presets editor of the process and makes the presets bars' buttons open its
// presets window and menu (again and again: once is enough).
void YInstallPresetsEditor();
