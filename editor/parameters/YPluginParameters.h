// YPluginParameters: the generic parameter panel of the plug-in's editor. It builds one control
// per parameter definition of the effect (a knob, slider or value button for numbers by the
// editor mode, a switcher for lists, a check box for switches) in framed groups as the effect's
// group records lay them out, each with its help and the range of its value. An edit goes
// through the parameter's automation adapter, so the effect and the host hear of it; the plug-in
// timer makes the controls follow values that changed elsewhere (host automation, loads). A group
// with an enable flag has an "enable" caption button that switches it as one edit; while it is off
// the group's controls show disabled. The controls never point into the effect's storage: each
// shows a copy the panel keeps. Owned by the control tree; main thread only.
#pragma once

#include "gui/standard/YStatic.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YCaptionButton;
class YLayoutGrid;
struct YOnClickParams;
struct YOnNotifyParams;
struct YPluginParameter;

class YPluginParameters : public YPanel
{
public:
    // The control of one definition and the copy of the value it shows.
    struct Entry
    {
        int Index = 0;                          // the definition's index in the effect
        YPluginParameter* Definition = nullptr; // the effect's, not owned
        YControl* Control = nullptr;            // owned by the tree
        double Number = 0.0;                    // floats
        int32_t Integer = 0;                    // integers and lists
        uint8_t Switch = 0;                     // switches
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

    // Builds the controls for every definition of the plug-in's effect in the editor mode (0
    // sliders, 1 knobs, 2 buttons).
    YPluginParameters(YControl* parent, const YString& name, YAudioEffectPluginToAudioPluginAdapter& plugin,
                      int editorMode);
    ~YPluginParameters() override;

    // Controls whose definition's value differs from the one they show take it; answers how many.
    int Refresh();
    // The control of a definition; null when it has none.
    YControl* GetControl(int index) const;
    // The host parameter a control of the panel edits; -1 for another control.
    int GetHostIndex(const YControl* control) const;
    const std::vector<std::unique_ptr<Entry>>& GetEntries() const { return Entries; }
    // The enable switch of a group definition; null when the group has none.
    const GroupSwitch* GetGroupSwitch(int index) const;
    // The groups side by side in a row (2 unless set), in their order; 1 to 32.
    void SetGroupColumns(int columns);
    int GetGroupColumns() const { return GroupColumns; }

    // The definition's help followed by its range: "<p><range>Range: min to max, default
    // d</range>", each number in the definition's own text; only for numbers with a help text.
    // Formats from a copy of the definition: the live value is never touched.
    static YString MakeHelp(const YPluginParameter& definition);
    // The text of a value of a number definition, made on a copy of the definition.
    static YString FormatValue(const YPluginParameter& definition, double value);

private:
    class ValueText;

    void Build(int editorMode);
    // The control of one definition in the entry, or null for a type without one; needsLabel
    // tells the caller to put the name before it.
    YControl* CreateParameterControl(Entry& entry, YControl* parent, int editorMode, bool& needsLabel);
    void AddControl(Entry& entry, YControl* parent, YLayoutGrid* grid, int editorMode);
    // Copies the definition's value into the entry; true when it changed.
    bool TakeValue(Entry& entry);
    // An edit of a control: the value through the parameter's automation adapter to the effect and
    // the host.
    void OnControlChange(YOnNotifyParams* params);
    // Gives the group an "enable" caption button when its definition has an enable flag.
    void AddGroupSwitch(YControl* group, int index, YPluginParameter& definition);
    // The group's controls show enabled exactly while its switch is on.
    static void ApplyGroupLook(GroupSwitch& groupSwitch);
    // A click of a group's "enable" button: the flag to the effect and the host, as one edit.
    void OnGroupEnableClick(YOnClickParams* params);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    std::vector<std::unique_ptr<Entry>> Entries;
    std::vector<std::unique_ptr<GroupSwitch>> GroupSwitches;
    // The layout of the groups, owned by the panel, and its row length.
    YLayoutGrid* Sections = nullptr;
    int GroupColumns = 2;
};
