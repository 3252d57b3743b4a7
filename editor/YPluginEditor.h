// YPluginEditor: the plug-in's editor in a host. It owns the top control, a window the host
// embeds, and builds below it the product's layout: the presets bar of the plug-in's presets, the
// active presets pages with their caption buttons, the Bypass, Panic, style and contact menu
// caption buttons, the toolbar at the right edge, the left and right panels side by side in the
// columns of a splitter or in a row (on the active presets' editor page when the pages are built),
// the generic parameter panel with the effect's pictures in the left one, and the meter set with
// the modulation panel in the right one, which folds away as the plug-in's state keeps it. Its
// style menu and active presets pages' object live as long as the editor; the rest is rebuilt.
// The plug-in timer makes the presets button follow the current preset and the pages follow the
// edit mode when a load changed them. While it is shown, a tick at
// the module timer's rate moves the meters; the plug-in timer makes the parameter controls follow
// changes from elsewhere. The plug-in owns the editor (YAudioPlugin::CreateEditor); the editor
// owns its tree. The editor's rooms reach it through YPluginEditorFace. Main thread only.
#pragma once

#include "foundation/containers/YVector2DT.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "editor/YPluginEditorFace.h"
#include "foundation/time/YTimer.h"
#include "plugin/base/YAudioPluginEditor.h"

#include <memory>

class YActivePresetsEditor;
class YAudioEffectPluginToAudioPluginAdapter;
class YCaptionButton;
class YCollapsableContainer;
class YEffectPictures;
class YControl;
class YDocumentationContext;
class YModulationPanel;
class YPluginMetersArea;
class YPluginContactMenu;
class YPluginEditorWindows;
class YPresetManagerCaptionButton;
class YPluginStyleMenu;
class YPluginToolbar;
class YPluginParameters;
class YScroller;
class YSplitter;
struct YOnClickParams;
struct YOnNotifyParams;

class YPluginEditor : public YAudioPluginEditor, public YPluginEditorFace, public YEventTarget
{
public:
    // The size the product's editor opens with, in pixels, unless it was kept larger: it fits a
    // screen of 1366 x 768 with its panels and a host's window frame, the right panel folded or
    // not; it is wider when its contents need it (the host learns this size before the editor is
    // made). The parameters scroll.
    static constexpr int DefaultWidth = 1254;
    static constexpr int DefaultHeight = 660;
    // The smallest heights of the meter set and of the parameters' view above it.
    static constexpr int MetersHeight = 260;
    static constexpr int ParametersHeight = 160;

    explicit YPluginEditor(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YPluginEditor() override;

    // Registers the maker of this editor with the plug-in base (the plug-in library, at load).
    static void Install();

    // --- YAudioPluginEditor ---
    void Build() override;
    void Rebuild() override;
    void Attach(void* hostView) override;
    void Detach() override;
    void GetSize(int& width, int& height) override;
    void GetMinimalSize(int& width, int& height) override;
    // A size from the host, constrained first.
    void SetSize(int width, int height) override;
    // At least the smallest size, at most the screen's work area the window shows on.
    void ConstrainSize(int& width, int& height) override;
    void OnHostIdle() override;
    void OnPluginTimer() override;
    void BeforeDestroy() override;
    bool FitScreenOnFirstRun() override;

    // The module timer's tick while the editor shows: the plug-in's live displays and the meters.
    void Tick();

    YControl* GetControl() const override { return Top.get(); }
    // The size that gives the parameters their whole width, or as much of it as the screen has
    // room for: the editor opens at least this large; its smallest size lets them scroll.
    YVector2DT<int> GetFullWidthSize() const { return FullWidthSize; }
    YPluginParameters* GetParameters() const { return Parameters; }
    YPluginMetersArea* GetMeters() const { return Meters.get(); }
    // The multiparameters', modulators' and arpeggiator's buttons below the meters.
    YModulationPanel* GetModulationPanel() const override { return Modulation.get(); }
    YPluginContactMenu* GetContactMenu() const { return Contact.get(); }
    YPluginStyleMenu& GetStyleMenu() const override { return *Style; }
    YPluginToolbar& GetToolbar() const { return *Toolbar; }
    void ServeStyleWizardRequest() override;
    YActivePresetsEditor& GetActivePresets() const override { return *ActivePresets; }
    // Whether the editor is in a host's window.
    bool IsAttached() const { return Attached; }
    YAudioEffectPluginToAudioPluginAdapter& GetPlugin() const override { return Plugin; }
    // The floating windows and menus opened from the editor (made on first use).
    YPluginEditorWindows& GetWindows() override;
    // The documentation walk of the editor (developer switch on) ends with the windows the
    // editor's page describes too: with active presets the editor in edit mode ("Edit mode"),
    // then a preset window of the plug-in's presets ("Preset selector") and a settings window,
    // each built for the moment and written as a page of its own.
    void GenerateSubEditorDocumentation(YDocumentationContext& context);
    // The documentation state of the editor (developer switch on): with active presets the preset
    // selector, its help followed by the active presets' text, until the pages above are written.
    void PrepareEditorDocumentation();

private:
    class Ticker;
    class Gestures;

    // Hiding the editor closes every window opened from it.
    void CloseOpenedWindows();
    // The contents below the top control.
    void BuildContents();
    void DeleteContents();
    // Grows the top control to the size that gives the parameters their whole width.
    void FitToContents();
    // The size that gives the parameters their whole width while the screen has room for it
    // beside the rest; below it, on a narrower screen or a smaller window, they scroll sideways.
    void FitParametersToScreen();
    // The left panel's width that shows the parameters whole.
    int WantedLeftWidth() const;
    // The splitter shared out the width: parameters that were whole and now want more than the
    // left panel got grow the window, from a posted event, as far as the screen goes.
    void OnPanelsLaidOut();
    void OnGrow(YOnNotifyParams* params);
    // The top window took another size than the host's window gave it: the host is told.
    void OnWindowSettled(const YVector2DT<int>& asked);
    // The user dragged the window's corner to a size: a host's window that shows the editor is
    // asked for it, and the editor takes the size the host then gives it. False when no host
    // shows the editor.
    bool AskHostForSize(const YVector2DT<int>& size);
    // The right panel was folded or unfolded by the user.
    void OnRightPanelChange(YOnNotifyParams* params);
    // The presets bar and the active presets pages; answers the control that receives the rest.
    YControl* BuildPresetsBarAndPages(YControl* top);
    // After a load the presets button shows the current preset and the pages the edit mode.
    void FollowLoadedPreset();
    // The pages changed the mode they show, and with it the editor's size.
    void OnEditModeShown(YOnNotifyParams* params);
    // A button of the selector page pressed a multiparameter: the captions follow.
    void OnMultiParameterPressed(YOnNotifyParams* params);
    void OnBypassClick(YOnClickParams* params);
    void OnPanicClick(YOnClickParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    // Deleted after the meters area, which refers to controls of the tree.
    std::unique_ptr<YControl> Top;
    std::unique_ptr<YPluginMetersArea> Meters;
    YPluginParameters* Parameters = nullptr;     // owned by the tree
    YSplitter* Splitter = nullptr;               // owned by the tree; null without the splitter
    YCollapsableContainer* RightPanel = nullptr; // owned by the tree
    YScroller* ParametersView = nullptr;         // owned by the tree; holds the parameters
    YEffectPictures* Pictures = nullptr;         // owned by the tree; null for another effect
    // The help, contact and update menu behind the "settingsinfo" caption button.
    std::unique_ptr<YPluginContactMenu> Contact;
    // The style and editor mode menu behind the "style" caption button; lives as long as the
    // editor, as its commands rebuild the contents.
    std::unique_ptr<YPluginStyleMenu> Style;
    // The toolbar at the right edge; lives as long as the editor, as its random undo does.
    std::unique_ptr<YPluginToolbar> Toolbar;
    // The active presets pages; live as long as the editor, as the user file's information does.
    std::unique_ptr<YActivePresetsEditor> ActivePresets;
    // The presets button of the plug-in's presets; owned by the tree, null without one.
    YPresetManagerCaptionButton* PresetsButton = nullptr;
    // The modulation panel; lives as long as the editor, its controls go with each rebuild.
    std::unique_ptr<YModulationPanel> Modulation;
    std::unique_ptr<Ticker> Tick25;
    // Carries the edit gestures of the editor's controls to the plug-in.
    std::unique_ptr<Gestures> EditGestures;
    std::unique_ptr<YPluginEditorWindows> Windows;
    // The Bypass caption button's state, kept in step with the plug-in's.
    bool BypassShown = false;
    bool Attached = false;
    // The edit-mode page is being written: the walk inside it writes no further pages.
    bool DocumentingEditMode = false;
    // The help and edit mode the documentation state replaced, until its pages are written.
    bool DocumentationKept = false;
    bool KeptEditMode = false;
    YString KeptHelp;
    // The size the editor shows at: its own, the host's or a kept one.
    YVector2DT<int> Kept{0, 0};
    // See GetFullWidthSize.
    YVector2DT<int> FullWidthSize{0, 0};
    // How much wider the window grew when the right panel unfolded (-1 before it did), and how
    // wide it was before.
    int UnfoldGrowth = -1;
    int FoldedWidth = 0;
    // The left panel's wanted width at the last layout of the panels, whether it had it and the
    // window's size then.
    int LaidOutWanted = 0;
    bool LaidOutWhole = false;
    YVector2DT<int> LaidOutSize{0, 0};
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> GrowEvent;
};
