// YActivePresetsEditor: the active presets pages of the plug-in editor. A switch layout on the
// editor shows either the selector page "ActivePresets" or the editor page "ActivePresetsEditor",
// which receives the rest of the editor. The selector page offers the predefined active presets
// (beside the "Edit" switch) or, when the core keeps them as user files, the categorized files of
// a folder above the preset's author and information; both show the picture of the cabinet model
// in use, the named multiparameters' controls and, while the page shows, the editor's meter set.
// The "EditButton" caption button and the "Edit" switch follow the core's edit mode; the caption
// button shows in edit mode, and on the selector page only where no "Edit" switch stands there; "SaveActivePreset" saves the current settings as a user file in edit mode. Built
// with every editor build; the controls belong to the editor's tree, the categorizer and the
// current file's category state and information to this object. A change of the shown mode
// keeps the editor's size for the mode it leaves and gives it the size kept for the mode it
// enters. Main thread only.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "gui/controls/YControl.h"
#include "gui/dialogs/YCategorizer.h"

#include <memory>

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YCaptionButton;
class YCategorizerSaveDialog;
class YCategorizerItemSelector;
class YControl;
class YLayoutSwitch;
class YMeterSetControls;
class YMultiParameterPanel;
class YSelector;
class YStatic;
struct YOnClickParams;
struct YOnNotifyParams;

class YActivePresetsEditor : public YEventTarget
{
public:
    explicit YActivePresetsEditor(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YActivePresetsEditor() override;

    // Builds the pages on the editor control and answers the control that receives the rest of
    // the editor: the editor page; the editor itself while active presets are off; null when the
    // predefined list is empty, which turns active presets off.
    YControl* Create(YControl* editor);
    // Forgets the controls of the last build, which the editor deletes.
    void Forget();
    // The editor's meter set, which the selector page shows while it is shown; null without one.
    void SetMeterSet(YMeterSetControls* set);
    // Shows the editor page in edit mode and the selector page otherwise; "SaveActivePreset"
    // shows in edit mode only. When the shown mode changes after the first, the editor's size is
    // kept for the mode it leaves ("EditorSize" in edit mode, "EditorSizeEasy" otherwise), the
    // size kept for the other one is applied (never below what the contents need) and
    // OnModeShown is executed. The selector page gets the named multiparameters' controls anew,
    // the model's picture and the meter set, which goes back to the editor in edit mode.
    void ActualiseEditMode();
    // The selector page's controls follow their multiparameters (the editor's timer).
    void Refresh();

    // ---- User files ----

    // The categorizer of the user files: its categories and key are the caller's to set; its
    // folder is the user's "ActivePresets" folder of the product until set otherwise. Create
    // reads its list.
    YCategorizer& GetCategorizer() { return Categorizer; }
    // Loads the user file of that name (relative to the categorizer's folder): the plug-in's
    // settings, the file's information and category state; a missing file does nothing, a failure
    // is shown in an error window and keeps what was loaded before it.
    void LoadActivePresetFile(const YString& name);
    // Saves the current settings, the named multiparameters at their defaults, as a user file
    // chosen in the categorizer's save dialog, shown without a modal loop (the call returns at
    // once): the file is saved when it closes with Ok; a cancelled dialog saves nothing.
    void SaveActivePreset();
    // The save dialog while it shows, else null.
    YControl* GetSaveDialog() const;
    const YCategorizerItemInfo& GetItemInfo() const { return ItemInfo; }
    const YCategorizerMasks& GetCategoryState() const { return CategoryState; }

    YControl* GetSelectorPage() const { return SelectorPage; }
    YControl* GetEditorPage() const { return EditorPage; }
    YSelector* GetSelector() const { return Selector; }
    YButton* GetEditSwitch() const { return EditSwitch; }
    YCaptionButton* GetEditButton() const { return EditButton; }
    YMultiParameterPanel* GetEditors() const { return Editors; }
    YControl* GetPageMeters() const { return PageMeters; }
    YStatic* GetImage() const { return Image; }
    YCategorizerItemSelector* GetFileSelector() const { return FileSelector; }
    YCaptionButton* GetSaveButton() const { return SaveButton; }

    // Executed after a change of the shown mode resized the editor.
    YNotifyEvent OnModeShown;
    // Executed after a button of the named multiparameters pressed its multiparameter.
    YNotifyEvent OnMultiParameterPressed;

private:
    // The selector part of each flavour; each answers the content panel.
    YControl* BuildPredefinedSelector();
    YControl* BuildFileSelector();
    // The picture, the user file's author and information, the multiparameters and the meters.
    void BuildContentPanel(YControl* panel, bool files);
    // The current user file's author and information in "Author" and "Info".
    void ShowItemInfo();
    // The picture of the cabinet model in use in "Image".
    void ShowPicture();
    // Keeps the editor's size (as it was) for the mode shown so far and applies the kept one of
    // the mode.
    void ApplyEditorSizeByMode(const YSize& size, int shown, int mode);
    void OnEditClick(YOnClickParams* params);
    void OnEditButtonClick(YOnClickParams* params);
    void OnActivePresetSelected(YOnNotifyParams* params);
    void OnSaveActivePreset(YOnClickParams* params);
    void OnSaveDialogClose(YOnNotifyParams* params);
    void OnEditorsPressed(YOnNotifyParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YControl* Editor = nullptr;
    std::unique_ptr<YCategorizerSaveDialog> SaveDialog;
    YLayoutSwitch* Pages = nullptr;
    YControl* SelectorPage = nullptr;
    YControl* EditorPage = nullptr;
    YSelector* Selector = nullptr;
    YButton* EditSwitch = nullptr;
    YCaptionButton* EditButton = nullptr;
    YMultiParameterPanel* Editors = nullptr;
    YStatic* Image = nullptr;
    // The meter set and its two hosts: the editor's and the selector page's.
    YMeterSetControls* MeterSet = nullptr;
    YControl* EditorMeters = nullptr;
    YControl* PageMeters = nullptr;
    // The user files' flavour.
    YCategorizer Categorizer;
    YCategorizerMasks Filter;        // the values the selector lists files by
    YCategorizerMasks CategoryState; // the current file's
    YCategorizerItemInfo ItemInfo;   // the current file's
    YCategorizerItemSelector* FileSelector = nullptr;
    YCaptionButton* SaveButton = nullptr;
    YControl* Author = nullptr;
    YStatic* Info = nullptr;
    // Set once a mode was shown: the first one keeps the editor's size.
    bool ModeShown = false;
};
