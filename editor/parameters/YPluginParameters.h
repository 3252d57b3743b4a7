// YPluginParameters: the generic parameter panel of the plug-in's editor. It builds one control
// per parameter definition of the effect (a knob, slider or value button for numbers by the
// editor mode, a switcher or selector for lists, a check box or button for switches, an edit for
// texts) in the grids, groups and tab pages the definitions' layout numbers ask for in the editor
// mode, each with its help and the range of its value. Definitions marked advanced go into a
// second panel of the same class, the "Advanced settings" window, which the "AdvancedButton" at
// the bottom of the main panel shows and hides. An edit goes through the parameter's automation
// adapter, so the effect and the host hear of it; the plug-in timer makes the controls follow
// values that changed elsewhere (host automation, loads). A group with an enable flag has an
// "enable" caption button that switches it as one edit; while it is off the group's controls
// show disabled. A collapsable group keeps its collapsed state in its definition, which the
// effect's state stores. A group whose definition keeps presets has its "Random" button, its
// presets bar (presets, previous, next) and, when they offer the clipboard, "Copy" and "Paste";
// what a load or a paste changes reaches the host as one edit. A group's picture or standard
// icon stands at the right of its content. The controls never point into the effect's storage: each shows a copy
// the panel keeps. Owned by the control tree (the advanced window by its panel); main thread only.
#pragma once

#include "foundation/events/YEvent.h"
#include "gui/standard/YStatic.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YCaptionButton;
class YContainerWithTabSet;
class YLayout;
class YLayoutGrid;
class YPluginParameters;
struct YOnClickParams;
struct YOnNotifyParams;
struct YPresetNotifyParams;
struct YPluginParameter;

// A change made in a parameter panel: the panel, the control that made it (null for a change
// without a control) and the definition's index in the effect.
struct YOnPluginParameterChangeParams : YEventParams
{
    YPluginParameters* panel = nullptr;
    YControl* control = nullptr;
    int index = 0;
};

class YPluginParameters : public YPanel
{
public:
    // The control of one definition and the copy of the value it shows.
    struct Entry
    {
        int Index = 0;                           // the definition's index in the effect
        YPluginParameter* Definition = nullptr;  // the effect's, not owned
        YControl* Control = nullptr;             // owned by the tree
        YCaptionButton* CaptionButton = nullptr; // a switch in a group's caption: its button
        double Number = 0.0;                     // floats
        int32_t Integer = 0;                     // integers and lists
        uint8_t Switch = 0;                      // switches
        bool Button = false;                     // switches shown as buttons or caption buttons
        YString Text;                            // texts
    };

    // The "enable" caption button of a group with an enable flag, and the copy of the flag it shows.
    struct GroupSwitch
    {
        int Index = 0;                          // the group definition's index in the effect
        YPluginParameter* Definition = nullptr; // the effect's, not owned
        YControl* Group = nullptr;              // owned by the tree
        YCaptionButton* Button = nullptr;       // owned by the group
        bool Shown = false;
    };

    // What the panel shows and how.
    struct Options
    {
        bool Secondary;            // the advanced window: the definitions marked advanced
        bool AllGroupsCollapsable; // every group gets a collapse button
    };

    // Builds the controls for every definition of the plug-in's effect in the editor mode (0
    // sliders, 1 knobs, 2 buttons); the main panel also builds its advanced window when a
    // definition is marked advanced.
    YPluginParameters(YControl* parent, const YString& name, YAudioEffectPluginToAudioPluginAdapter& plugin,
                      int editorMode, const Options& options = {false, false});
    ~YPluginParameters() override;

    // Controls whose definition's value differs from the one they show take it, here and in the
    // advanced window; answers how many.
    int Refresh();
    // The control of a definition in this panel or, when it has none here, in the advanced
    // window; null when neither has one.
    YControl* GetControl(int index) const;
    // The control of a definition in this panel only.
    YControl* GetOwnControl(int index) const;
    // The caption button of a switch shown in a group's caption; null when it has none.
    YCaptionButton* GetCaptionItem(int index) const;
    // The host parameter a control of the panel (or of its advanced window) edits; -1 for
    // another control.
    int GetHostIndex(const YControl* control) const;
    const std::vector<std::unique_ptr<Entry>>& GetEntries() const { return Entries; }
    // The enable switch of a group definition, here or in the advanced window; null when the
    // group has none.
    const GroupSwitch* GetGroupSwitch(int index) const;
    // The group container or tab page made for a group or section definition; null for none.
    YControl* GetGroup(int index) const;
    // The advanced window and the button that shows it; null when no definition is advanced.
    YPluginParameters* GetAdvancedWindow() const { return AdvancedWindow.get(); }
    YButton* GetAdvancedButton() const { return AdvancedButton; }
    // The panel that owns this advanced window; null for a main panel.
    YPluginParameters* GetOwnerPanel() const { return OwnerPanel; }
    YContainerWithTabSet* GetTabSet() const { return TabSet; }
    int GetEditorMode() const { return EditorMode; }

    // Whether a definition shows in the main panel (secondary false) or in the advanced window.
    static bool IsShownIn(const YPluginParameter& definition, bool secondary);
    // The definitions' indices in the order the panel lays them out in the editor mode: each
    // record with an order offset for the mode moved by it, once.
    static std::vector<int> GetLayoutOrder(const YPluginParameter* definitions, int count, int editorMode);

    // The definition's help followed by its range: "<p><range>Range: min to max, default
    // d</range>", each number in the definition's own text; only for numbers with a help text.
    // Formats from a copy of the definition: the live value is never touched.
    static YString MakeHelp(const YPluginParameter& definition);
    // The text of a value of a number definition, made on a copy of the definition.
    static YString FormatValue(const YPluginParameter& definition, double value);

    // The click of the "AdvancedButton": the advanced window, owned by this panel's window, is
    // shown when hidden and hidden when shown.
    void OnAdvancedButton(YOnClickParams* params = nullptr);

    // Executed after every change made in the panel; an advanced window's changes fire its
    // owner's event as well.
    YEvent<YOnPluginParameterChangeParams> OnParameterChange;

private:
    class ValueText;
    class Group;

    void Build();
    void BuildAdvancedWindow();
    // The control of one definition in the entry, or null for a type without one; needsLabel
    // tells the caller to put the name before it.
    YControl* CreateParameterControl(Entry& entry, YControl* parent, bool& needsLabel);
    void AddControl(std::unique_ptr<Entry> entry, YControl* parent, YLayoutGrid* grid, int span);
    void AddCaptionSwitch(std::unique_ptr<Entry> entry, YControl* holder);
    // Copies the definition's value into the entry; true when it changed.
    bool TakeValue(Entry& entry);
    Entry* FindEntry(const YControl* control) const;
    Entry* FindEntryByIndex(int index) const;
    // An edit of a control: the value through the parameter's automation adapter to the effect
    // and the host.
    void OnControlChange(YOnNotifyParams* params);
    void OnCaptionSwitch(YOnClickParams* params);
    // The value of the definition reached the effect: the host and the other panel hear of it.
    void Changed(Entry& entry);
    void FireParameterChange(YControl* control, int index);
    // Gives the group an "enable" caption button when its definition has an enable flag.
    void AddGroupSwitch(YControl* group, int index, YPluginParameter& definition);
    // The group's picture (or standard icon) at the right of its content, when its definition
    // names one.
    static void AddGroupIcon(YControl* group, const YPluginParameter& definition);
    // The presets bar (presets, previous, next) of a group whose definition keeps presets, and
    // "Copy" and "Paste" when they offer the clipboard.
    void AddGroupPresetButtons(YControl* group, const YPluginParameter& definition);
    // A group preset was loaded or pasted: every value it changed shows and reaches the host, as
    // one edit.
    void OnGroupPresetChanged(YPresetNotifyParams* params);
    // Takes the definitions' values that differ from the shown ones, shows them and reports each
    // once (indices in reported are passed over and the reported ones added).
    void ReportLoadedValues(std::vector<int>& reported);
    // Shows the entry's copy of the value in its control.
    static void ShowValue(Entry& entry);
    // The group's controls show enabled exactly while its switch is on.
    static void ApplyGroupLook(GroupSwitch& groupSwitch);
    // A click of a group's "enable" button: the flag to the effect and the host, as one edit.
    void OnGroupEnableClick(YOnClickParams* params);
    // A group folded or unfolded: its definition and those of the groups linked with it keep it.
    void OnGroupCollapse(YControl* group);
    void OnTabSelected(YOnNotifyParams* params);
    // The Random buttons of a group's caption and of a tab: a random preset of the group.
    void OnRandomizeGroup(YOnClickParams* params);
    void OnRandomPresetGroup(YOnClickParams* params);
    void RandomizeGroup(const void* sender, bool withRandomizer);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    int EditorMode = 2;
    Options Settings;
    std::vector<std::unique_ptr<Entry>> Entries;
    std::vector<std::unique_ptr<GroupSwitch>> GroupSwitches;
    // Group containers and tab pages by definition index.
    std::vector<std::pair<int, YControl*>> Groups;
    // What sends the clicks that load a random preset (the group for its caption button, the
    // tab's own buttons), with the group's index.
    std::vector<std::pair<const void*, int>> RandomButtons;
    YContainerWithTabSet* TabSet = nullptr;
    std::unique_ptr<YPluginParameters> AdvancedWindow;
    YButton* AdvancedButton = nullptr;
    bool AdvancedShown = false; // the advanced window was shown before
    YPluginParameters* OwnerPanel = nullptr;
};
