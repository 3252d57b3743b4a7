/*
 * Builds the host synchronisation panel and registers its builder with YAudioPluginHostSync.
 * Create sets the caption and help and optionally adds the enable button. It then lays out a
 * two-column grid with a switcher for the length record, one for the type record, and a tracker
 * for the phase record, skipping any record that is null. Each control is wrapped so that it is
 * its record's BoundControl while it lives. Every control reports its changes through the sync
 * object's OnPanelChange.
 */
#include "editor/modulators/YHostSyncPanel.h"

#include "gui/controls/YCaptionButton.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueUnits.h"
#include "plugin/interface/YPluginParameter.h"
#include "plugin/sync/YAudioPluginHostSync.h"

#include <utility>

namespace
{

// Translates the text into the content used by every label and caption button of the panel.
YContent HostSyncPanelText(const char* text)
{
    YContent content("", 24);
    content.Edit().SetText(YTranslateMessage(text));
    return content;
}

// A control that is its record's BoundControl while it lives.
template <class Base>
class YHostSyncBoundControl : public Base
{
public:
    // The remaining arguments go to the base control. The record is linked in the constructor, so
    // the link exists as soon as the control does.
    template <class... Args>
    explicit YHostSyncBoundControl(YPluginParameter& record, Args&&... args)
        : Base(std::forward<Args>(args)...), Record(record)
    {
        Record.BoundControl = this;
    }
    // Clears the link only while it still points here, so a newer control bound to the same record
    // keeps its link.
    ~YHostSyncBoundControl() override
    {
        if (Record.BoundControl == this)
            Record.BoundControl = nullptr;
    }

private:
    YPluginParameter& Record;
};

// The switch of the synchronisation; a click reports the change as the panel's controls do.
class YHostSyncEnableButton : public YCaptionButtonEnable
{
public:
    // The button toggles sync.Enabled directly through the linked value.
    YHostSyncEnableButton(YAudioPluginHostSync& sync, const YContent& content)
        : YCaptionButtonEnable(YLinkedValue<bool>(&sync.Enabled), nullptr, 0, content), Sync(sync)
    {
        OnClick.AddHandler(this, &YHostSyncEnableButton::OnSwitchClick);
    }

private:
    // Wraps the click's sender in notify parameters, so OnPanelChange gets the same kind of event
    // as from the switchers and the tracker. A null click gives a null sender.
    void OnSwitchClick(YOnClickParams* click)
    {
        YOnNotifyParams params;
        params.sender = click != nullptr ? click->sender : nullptr;
        Sync.OnPanelChange(&params);
    }

    YAudioPluginHostSync& Sync;
};

} // namespace

void YHostSyncPanel::Install()
{
    // Registers Create as the maker the sync object calls to build its panels.
    YAudioPluginHostSync::SetPanelMaker(&Create);
}

void YHostSyncPanel::Create(YAudioPluginHostSync& sync, YControl* panel, bool withEnableButton)
{
    // Step 1: the caption and the help.
    panel->SetText(YTranslateMessage("Synchronization"), int(YCaptionType::Normal));
    panel->SetHelp(YTranslateMessage("<name>Synchronization panel</name> contains parameters for to-host "
                                     "synchronization."));
    // Step 2: the switch.
    if (withEnableButton)
        panel->AddCaptionButton(new YHostSyncEnableButton(sync, HostSyncPanelText("Enable")));

    // Steps 3 and 4: the note length and type.
    new YLayoutGrid(panel, 2, 0);
    // Each entry describes one grid row: the control's identifier, its label, its record, and the
    // display names with their count.
    const struct
    {
        const char* Name;
        const char* Label;
        YPluginParameter* Record;
        const char* const* Names;
        int Count;
    } choices[2] = {
        {"synclength", "Length", sync.LengthParameter, YAudioPluginHostSync::LengthNames,
         YAudioPluginHostSync::LengthCount},
        {"synctype", "Type", sync.TypeParameter, YAudioPluginHostSync::TypeNames, YAudioPluginHostSync::TypeCount},
    };
    for (const auto& choice : choices)
    {
        // A null record leaves its row out.
        if (choice.Record == nullptr)
            continue;
        // The list value reads and writes the record's enum value directly.
        auto* value = new YValueTextList(YLinkedValue<int>(&choice.Record->AsEnum.Value), choice.Names, choice.Count);
        auto* switcher = new YHostSyncBoundControl<YSwitcher>(*choice.Record, panel, choice.Name, value, true, true);
        switcher->SetHelp(choice.Record->Help);
        switcher->OnChange.AddHandler(&sync, &YAudioPluginHostSync::OnPanelChange);
        panel->AddLabeledControl(HostSyncPanelText(choice.Label), switcher);
    }

    // Step 5: the phase, in degrees.
    if (YPluginParameter* record = sync.PhaseParameter)
    {
        // Links the tracker to the record's float value, with the range arguments 0.0 and 1.0.
        auto* value = new YValueDegreesFrom01(YLinkedValue<double>(&record->AsFloat.Value), 0.0, 1.0);
        // Resetting the tracker returns it to the sync's DefaultPhase.
        value->SetDefaultValue(YAudioPluginHostSync::DefaultPhase);
        auto* phase = new YHostSyncBoundControl<YTracker>(*record, panel, "syncphase", value, true);
        phase->SetHelp(record->Help);
        phase->OnChange.AddHandler(&sync, &YAudioPluginHostSync::OnPanelChange);
        panel->AddLabeledControl(HostSyncPanelText("Phase"), phase);
    }
}
