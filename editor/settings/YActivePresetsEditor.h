// YActivePresetsEditor: the active presets pages of the plug-in editor. A switch layout on the
// editor shows either the selector page "ActivePresets" (the predefined active presets to choose
// from, with the "Edit" switch, a picture and the named multiparameters' area) or the editor page
// "ActivePresetsEditor", which receives the rest of the editor. The "EditButton" caption button
// and the "Edit" switch both follow the core's edit mode. Built with every editor build; the
// controls belong to the editor's tree. Main thread only.
#pragma once

#include "foundation/events/YEventTarget.h"

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YCaptionButton;
class YControl;
class YLayoutSwitch;
class YSelector;
struct YOnClickParams;
struct YOnNotifyParams;

class YActivePresetsEditor : public YEventTarget
{
public:
    explicit YActivePresetsEditor(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YActivePresetsEditor() override;

    // Builds the pages on the editor control and answers the control that receives the rest of
    // the editor: the editor page; the editor itself while active presets are off or the core
    // reads them from user files (their categorized pages are not built here); null when the
    // predefined list is empty, which turns active presets off.
    YControl* Create(YControl* editor);
    // Shows the editor page in edit mode and the selector page otherwise.
    void ActualiseEditMode();

    YControl* GetSelectorPage() const { return SelectorPage; }
    YControl* GetEditorPage() const { return EditorPage; }
    YSelector* GetSelector() const { return Selector; }
    YButton* GetEditSwitch() const { return EditSwitch; }
    YCaptionButton* GetEditButton() const { return EditButton; }
    YControl* GetEditors() const { return Editors; }

private:
    void OnEditClick(YOnClickParams* params);
    void OnEditButtonClick(YOnClickParams* params);
    void OnActivePresetSelected(YOnNotifyParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YControl* Editor = nullptr;
    YLayoutSwitch* Pages = nullptr;
    YControl* SelectorPage = nullptr;
    YControl* EditorPage = nullptr;
    YSelector* Selector = nullptr;
    YButton* EditSwitch = nullptr;
    YCaptionButton* EditButton = nullptr;
    YControl* Editors = nullptr;
};
