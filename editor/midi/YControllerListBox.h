// The lists of the MIDI settings window: one row per MIDI controller (or note controller) record
// of the plug-in core. A row shows the identifier of the parameter the record drives; its check
// box is the record's "Enabled" switch, read and written in the record itself (the item keeps
// no copy). The lists keep no view state of their own, so that restoring one never switches a
// record off. The items refer to the core, which outlives the window; main thread only.
#pragma once

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "foundation/core/YException.h"
#include "gui/lists/YListBoxT.h"

template <class Record>
class YControllerListBoxItemT : public YListBoxItemBaseWithFeatures
{
public:
    YControllerListBoxItemT(YAudioEffectPluginToAudioPluginAdapter* plugin, int index) : Plugin(plugin), Index(index)
    {
        Flags = FlagsNewListItem;
    }

    Record& GetRecord() const;
    int GetIndex() const { return Index; }

    // No identity: rows are not found by text, and no state is stored for them.
    YString GetIdentity() const { return YString(); }
    // The target's identifier, or a note that the record has none yet.
    YContent GetRowContent() const
    {
        YContent content("", 24);
        content.Edit().SetText(GetTargetText(GetRecord().ParameterName));
        return content;
    }
    static YString GetTargetText(const YString& identifier)
    {
        return identifier.IsEmpty() ? YTranslateMessage("(no parameter)") : identifier;
    }
    // The record's switch (these hide the flag byte's check bits, which stay unused).
    int GetCheckState() const { return YLoadValue(GetRecord().Enabled.AsSwitch.Value) ? 1 : 0; }
    void SetCheckState(int state) { YStoreValue(GetRecord().Enabled.AsSwitch.Value, state != 0); }

private:
    YAudioEffectPluginToAudioPluginAdapter* Plugin;
    int32_t Index;
};

template <>
inline YController& YControllerListBoxItemT<YController>::GetRecord() const
{
    return Plugin->GetController(Index);
}

template <>
inline YNoteController& YControllerListBoxItemT<YNoteController>::GetRecord() const
{
    return Plugin->GetNoteController(Index);
}

using YControllerListBoxItem = YControllerListBoxItemT<YController>;
using YNoteControllerListBoxItem = YControllerListBoxItemT<YNoteController>;

template <class Record>
class YControllerListBoxT : public YListBoxT<YControllerListBoxItemT<Record>>
{
public:
    using Item = YControllerListBoxItemT<Record>;

    // A list named name on the parent with a row for each of the core's count records, item
    // check boxes on and at least 250 pixels wide.
    YControllerListBoxT(YControl* parent, const YString& name, YAudioEffectPluginToAudioPluginAdapter& plugin,
                        int count)
        : YListBoxT<Item>(parent, name)
    {
        this->SetMinimalClientSize({250, 0});
        this->SetItemChecks(true);
        for (int i = 0; i < count; ++i)
            this->AddItem(new Item(&plugin, i));
    }

    // Only the control's own state: the rows' switches belong to the records.
    bool StoreState(YXmlItem& element) override { return YControl::StoreState(element); }
    void LoadState(YXmlItem& element) override { YControl::LoadState(element); }
};

using YControllerListBox = YControllerListBoxT<YController>;
using YNoteControllerListBox = YControllerListBoxT<YNoteController>;
