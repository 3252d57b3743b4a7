// What the modulator editor does once it is built: its handlers, the binding of the target settings
// to the selected target, copy and paste of the whole modulator, Random with its one-step undo, the
// modulators' editor seam, the opener and the captions of the modulator buttons.
#include "editor/modulators/YLFOEditor.h"
#include "editor/modulators/YHostSyncPanel.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/graphs/YDynamicsProcessorAdvancedSettings.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YControlContent.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YSelector.h"
#include "modulation/lfo/YLFO.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "presets/YClipboardStore.h"
#include "presets/YPresetManagerBase.h"

#include <algorithm>

namespace
{
// The selector that SelectParameter calls; it stays null until SetParameterSelector gives one, and
// while it is null every target choice ends in an information box instead.
YLFOEditor::ParameterSelector LFOEditorSelector = nullptr;

// The top control of the plug-in's editor, or null while it has none.
YControl* MainEditorControl(YAudioPlugin& plugin)
{
    // Asks the plug-in's editor face for its top control, so callers must handle null while no
    // editor exists.
    auto* editor = YPluginEditorFace::Of(plugin);
    return editor != nullptr ? editor->GetControl() : nullptr;
}

// The automation adapter that serves a definition of a modulator, or null.
YAudioPlugin::AutomationAdapter* FindLFOAdapter(YAudioPlugin& plugin, const YPluginParameter* definition)
{
    // A null definition matches nothing, so the search below never runs for it.
    if (definition == nullptr)
        return nullptr;
    const auto& adapters = plugin.GetAutomationAdapters();
    // A linear search over all of the plug-in's adapters. Only YParameterBaseCustom adapters can
    // match, by the identity of their definition, and the first such adapter is returned.
    for (int i = 0; i < adapters.GetCount(); ++i)
    {
        auto* custom = dynamic_cast<YParameterBaseCustom*>(adapters[i]);
        if (custom != nullptr && custom->GetDefinition() == definition)
            return custom;
    }
    return nullptr;
}

// The window of a modulator's editor as the seam made it.
class YLFOEditorSeamImplementation : public YLFO::LFOEditorSeam
{
public:
    // Only a modulator owned by a YAudioEffectPluginToAudioPluginAdapter gets an editor. Any other
    // owner throws here, and Open catches that and returns null.
    YControl* CreateEditor(YLFO& lfo) override
    {
        auto* plugin = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(lfo.Owner);
        if (plugin == nullptr)
            throw YException("The modulator belongs to no plug-in.");
        // The window is created with the modulator's own index; the modulator keeps it, and
        // DestroyEditor below deletes it.
        return new YLFOEditor(lfo.Index, lfo, *plugin);
    }
    void DestroyEditor(YControl* window) override { delete window; }
};

// A single seam object with static lifetime, so the pointer that RegisterSeam hands to YLFO stays
// valid for the whole run.
YLFOEditorSeamImplementation LFOEditorSeamInstance;

// Runs an action of a button; a failure is shown to the user in an error box.
template <class F>
void LFOEditorGuarded(YControl* window, F action)
{
    // Only YException is caught and shown. Any other exception passes on to the caller of the
    // handler.
    try
    {
        action();
    }
    catch (const YException& error)
    {
        ShowMessageBoxError(YGraphTextContent(error.GetMessage(), 0), window, YTranslateMessage("Error"));
    }
}

// Takes the processing lock, then the modulators' lock, and switches the modulator off while its
// links change; the remembered switch comes back when the scope ends.
class YLFOStructureGuard
{
public:
    // Members are built in declaration order: the processing lock, then the modulators' lock, then
    // the switch is read. The destructor body restores the switch before those members are
    // released, so the switch comes back while both locks are still held.
    YLFOStructureGuard(YAudioPlugin& plugin, YLFO& lfo)
        : Processing(plugin), Links(LFOLock()), LFO(lfo), WasEnabled(YLoadValue(lfo.Enabled.AsSwitch.Value))
    {
        YStoreValue(LFO.Enabled.AsSwitch.Value, false);
    }
    ~YLFOStructureGuard() { YStoreValue(LFO.Enabled.AsSwitch.Value, WasEnabled); }
    YLFOStructureGuard(const YLFOStructureGuard&) = delete;
    YLFOStructureGuard& operator=(const YLFOStructureGuard&) = delete;

    // Callers use this to decide whether the old target must first get its backed-up value back.
    // The switch reads off inside the scope, so the remembered value is the only true answer
    // there.
    bool WasOn() const { return WasEnabled; }

private:
    YAudioPlugin::ProcessingGuard Processing;
    YLockGuard Links;
    YLFO& LFO;
    bool WasEnabled;
};
} // namespace

// ---- Seam, opener and captions ----

void YLFOEditor::RegisterSeam()
{
    // Both registrations happen together, so the modulators can make editors and the host
    // synchronisation panel exists from the same moment.
    YLFO::SetLFOEditorSeam(&LFOEditorSeamInstance);
    YHostSyncPanel::Install();
}

void YLFOEditor::SetParameterSelector(ParameterSelector selector)
{
    LFOEditorSelector = selector;
}

YLFOEditor::ParameterSelector YLFOEditor::GetParameterSelector()
{
    return LFOEditorSelector;
}

YControl* YLFOEditor::Open(YAudioEffectPluginToAudioPluginAdapter& plugin, int index, bool toggle)
{
    // A missing modulator set or an index outside 0..count-1 returns null, and no window is made.
    // For example, index 4 with four modulators returns null.
    YModulatorSet* set = plugin.GetModulators();
    if (set == nullptr || index < 0 || index >= set->GetCount())
        return nullptr;
    YLFO& lfo = (*set)[index];
    try
    {
        // A click on a learning modulator only ends the learning and refreshes the button
        // captions. No editor is shown.
        if (lfo.Learning)
        {
            // Learning ends with its clean-up: links that learned no range go.
            lfo.EndLearn();
            ActualiseCaptions(plugin);
            return nullptr;
        }
        // Toggling hides a shown editor and clears Editor, which marks it as not shown. The window
        // itself is kept, so the next Open reuses it.
        if (toggle && lfo.Editor != nullptr)
        {
            lfo.Editor->HideWindow();
            lfo.Editor = nullptr;
            return nullptr;
        }
        // A window the modulator already keeps is reused; otherwise the seam makes one, and a null
        // result ends the open.
        YControl* window = lfo.EditorWindow;
        if (window == nullptr)
        {
            window = lfo.CreateEditor();
            if (window == nullptr)
                return nullptr;
            // The close handler is attached only when the window is made, so reopening never adds
            // a second handler.
            window->OnClose.AddHandler(static_cast<YLFOEditor*>(window), &YLFOEditor::OnWindowClosed);
        }
        // The cast relies on the registered seam, which makes only YLFOEditor windows.
        auto* editor = static_cast<YLFOEditor*>(window);
        // The modulator is given the editor's signal and ADSR graphs on every open, so it always
        // points at the controls of the window being shown.
        lfo.SignalEditor = editor->SignalEditor;
        lfo.Envelope.ADSREditor = editor->ADSREditor;
        // The wave's and the envelope's host parameters hear the editor's edits.
        const auto& adapters = plugin.GetAutomationAdapters();
        // Every automation adapter of the plug-in is connected again on each open, not only the
        // adapters of this modulator.
        for (int i = 0; i < adapters.GetCount(); ++i)
            adapters[i]->ConnectEvents();
        lfo.Editor = window;
        YControl* owner = MainEditorControl(plugin);
        // The editor becomes owned by the plug-in's window only when the main editor has one;
        // otherwise it is shown without an owner.
        if (owner != nullptr && owner->GetWindow() != nullptr)
            window->SetOwner(owner->GetWindow());
        window->ShowWindow();
        window->BringToFront();
        return window;
    }
    catch (const YException&)
    {
        // A YException anywhere above ends the open with null, and nothing is brought to front.
        return nullptr;
    }
}

void YLFOEditor::FollowAll(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    // Only modulators whose Editor is set, meaning the window is shown, follow; hidden windows are
    // left alone.
    if (YModulatorSet* set = plugin.GetModulators())
        for (int i = 0; i < set->GetCount(); ++i)
            if (YControl* shown = (*set)[i].Editor)
                static_cast<YLFOEditor*>(shown)->FollowModulator();
}

void YLFOEditor::FollowModulator()
{
    // The comparisons run under the modulators' lock, and all control updates run after it is
    // released, so no redraw happens while the lock is held.
    bool rebuild = false, reselect = false;
    {
        YLockGuard guard(LFOLock());
        // A rebuild is needed when the count differs or any row's name or check mark differs from
        // its link. For example, 3 rows for 4 links forces a rebuild without the per-row loop.
        rebuild = ParameterList->GetItemCount() != LFO->GetCount();
        for (int i = 0; !rebuild && i < LFO->GetCount(); ++i)
        {
            const YLFOParameter& link = (*LFO)[i];
            const YStringListBoxItem* row = ParameterList->GetItem(i);
            rebuild = row->Text != link.ParameterName || (row->GetCheckState() != 0) != link.ParameterEnabled;
        }
        // Reselection is needed when any of the six target settings held by the panel differs from
        // the selected link, as after host automation or a load.
        if (const YLFOParameter* link = GetSelectedLink())
            reselect = link->Value.AsFloat.Value != RangeValue.GetNumber() ||
                       link->MaxValue.AsFloat.Value != RangeMaxValue.GetNumber() ||
                       link->Range.AsFloat.Value != RangeDepth.GetNumber() ||
                       link->FullRange != RangeModeValue.GetNumber() || link->Invert != (InvertState != 0) ||
                       link->UseFirstRange != (UseFirstRangeState != 0);
    }
    // Rebuilt links leave the shape window's curve behind.
    if (rebuild)
        CloseShapeWindow();
    if (rebuild || reselect)
        ActualiseParameterPanel(rebuild);
    if (ModeTab != LFO->Mode)
    {
        ModeTab = LFO->Mode;
        // The tab set is bound again without notification, so OnModeChange does not fire and write
        // the mode back into the modulator.
        ModeContainer->GetTabSet()->BindSelected(YLinkedValue<int>(&ModeTab), false);
        Relayout();
    }
    if (RateTab != (LFO->Sync.Enabled ? 1 : 0))
    {
        // Tab 1 is the synced rate page and tab 0 the free one, as OnFrequencyModeChange reads
        // back.
        RateTab = LFO->Sync.Enabled ? 1 : 0;
        RateContainer->GetTabSet()->BindSelected(YLinkedValue<int>(&RateTab), false);
        RateContainer->GetTabSet()->Actualise();
    }
    // Entries for controls added since the last look start at -1.0. Such a control is actualised
    // on this look whenever its position differs from that marker.
    ShownPositions.resize(ValueControls.size(), -1.0);
    for (size_t i = 0; i < ValueControls.size(); ++i)
    {
        auto* control = dynamic_cast<YControlValue*>(ValueControls[i]);
        if (control == nullptr || control->GetValue() == nullptr)
            continue;
        // Positions are compared as 0..1 readings, so a control is refreshed only when its value
        // actually moved.
        const double position = control->GetValue()->Get01();
        if (position != ShownPositions[i])
        {
            ShownPositions[i] = position;
            control->Actualise();
        }
    }
    // A change of the switch repaints the whole visible area rather than single controls.
    const bool enabled = YLoadValue(LFO->Enabled.AsSwitch.Value);
    if (enabled != ShownEnabled)
    {
        ShownEnabled = enabled;
        InvalidateVisibleArea();
    }
}

void YLFOEditor::DestroyAll(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    // Each modulator destroys its own editor through the seam, whether or not it is shown.
    if (YModulatorSet* set = plugin.GetModulators())
        for (int i = 0; i < set->GetCount(); ++i)
            (*set)[i].DestroyEditor();
}

void YLFOEditor::OnWindowClosed(YOnNotifyParams*)
{
    // The modulator lets go of its editor when the user closes the window.
    LFO->DetachEditor();
}

void YLFOEditor::ActualiseCaptions(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    YModulatorSet* set = plugin.GetModulators();
    if (set == nullptr)
        return;
    for (int i = 0; i < set->GetCount(); ++i)
    {
        // Buttons that are not YControlContent are skipped.
        auto* button = dynamic_cast<YControlContent*>((*set)[i].CaptionButton);
        if (button == nullptr)
            continue;
        YContent content = YGraphTextContent(set->GetCaption(i), 0x18);
        // A learning modulator keeps the same text as the others but takes the bold font.
        if ((*set)[i].Learning)
            content.Edit().Font = int(YStdFont::Bold);
        const YContent& shown = button->GetContent();
        // The content is replaced only when its text or font differs, so buttons that did not
        // change are not set again on every call.
        if (shown.GetText() != content.GetText() || shown.GetData().Font != content.GetData().Font)
            button->SetContent(content);
    }
}

// ---- Refreshes ----

void YLFOEditor::Actualise()
{
    for (YControl* control : ValueControls)
        control->Actualise();
    // Threshold on, Threshold off and RMS are usable only when the envelope's source is audio; any
    // other source greys them out.
    const bool audio = LFO->Envelope.Source == EnvelopeSourceAudio;
    for (YControl* control : {ThresholdOnControl, ThresholdOffControl, EnvelopeRMSControl})
        if (control != nullptr)
            control->SetEnabled(audio);
    if (RateContainer != nullptr)
    {
        // The rate tab is taken from the sync switch on every refresh, bound without notification
        // as in FollowModulator.
        RateTab = LFO->Sync.Enabled ? 1 : 0;
        RateContainer->GetTabSet()->BindSelected(YLinkedValue<int>(&RateTab), false);
        RateContainer->GetTabSet()->Actualise();
    }
    for (YControl* panel : {FollowerProjection, EnvelopeProjection, RandomProjection, AutoTunePanel})
    {
        if (panel == nullptr)
            continue;
        // Every enable caption button of these panels is applied again, so its switched-on look
        // matches its value.
        for (int i = 0; i < panel->GetCaptionButtonCount(); ++i)
            if (auto* enable = dynamic_cast<YCaptionButtonEnable*>(panel->GetCaptionButton(i)))
                enable->Apply(false);
    }
    YWindow::Actualise();
}

YLFOParameter* YLFOEditor::GetSelectedLink() const
{
    // Null when the selection lies outside the links. For example, with no links,
    // SelectedParameter 0 gives null.
    if (SelectedParameter < 0 || SelectedParameter >= LFO->GetCount())
        return nullptr;
    return &(*LFO)[SelectedParameter];
}

void YLFOEditor::ActualiseParameterPanel(bool rebuild)
{
    // The links are read under the modulators' lock, which the audio thread only tries; the
    // controls are set up after it is released.
    struct Row
    {
        YString Name;
        bool Enabled;
    };
    std::vector<Row> rows;
    bool found = false;
    double value = 0, maxValue = 0, depth = 0;
    int32_t mode = 0;
    bool invert = false, useFirst = false;
    YString name;
    {
        YLockGuard guard(LFOLock());
        if (rebuild)
        {
            for (int i = 0; i < LFO->GetCount(); ++i)
            {
                YLFOParameter& link = (*LFO)[i];
                // A link that has a valid target but no name takes the target's ID, written into
                // the link while the lock is held.
                if (link.ParameterName.IsEmpty() && link.index >= 0 && link.index < Plugin->GetParameterCount())
                    link.ParameterName = Plugin->GetParameterID(link.index);
                rows.push_back({link.ParameterName, link.ParameterEnabled});
            }
            // This keeps the selection within the links: 3 links with selection 5 gives 2, and 0
            // links gives max(-1,0) = 0.
            SelectedParameter = std::clamp(SelectedParameter, 0, std::max(LFO->GetCount() - 1, 0));
        }
        if (const YLFOParameter* link = GetSelectedLink())
        {
            found = true;
            value = link->Value.AsFloat.Value;
            maxValue = link->MaxValue.AsFloat.Value;
            depth = link->Range.AsFloat.Value;
            mode = link->FullRange;
            invert = link->Invert;
            useFirst = link->UseFirstRange;
            name = link->ParameterName;
        }
    }
    // The list is refilled from the copied rows only after the lock is released.
    if (rebuild)
    {
        ParameterList->DeleteAllItems();
        for (const Row& r : rows)
        {
            auto* row = new YStringListBoxItem(r.Name);
            row->Flags = YListBoxItemBaseWithFeatures::FlagsNewListItem;
            row->SetCheckState(r.Enabled ? 1 : 0);
            ParameterList->AddItem(row);
        }
    }
    // The list shows the clamped selection even when there is no link to load.
    ParameterList->SelectOnly(SelectedParameter, false);
    // Without a selected link, the target settings keep their previous numbers and enabling.
    if (!found)
        return;

    RangeValue.SetNumber(value);
    RangeMaxValue.SetNumber(maxValue);
    RangeDepth.SetNumber(depth);
    RangeModeValue.SetNumber(mode);
    // A mode read from the link outside the switcher's range is clamped before it is shown.
    RangeModeValue.Clamp();
    if (auto* button = dynamic_cast<YControlContent*>(ParameterButton))
        button->SetContent(YGraphTextContent(name, 24));
    InvertState = invert ? 1 : 0;
    UseFirstRangeState = useFirst ? 1 : 0;
    InvertBox->Actualise();
    UseFirstRangeBox->Actualise();

    // The first target always has its own range. Later targets have their own only without "use
    // first range"; for example, target 3 with it set greys out all four range controls.
    const bool ownRange = SelectedParameter == 0 || !useFirst;
    // In interval mode Max value is usable and Depth is not; in any other mode it is the reverse.
    const bool interval = mode == RangeInterval;
    UseFirstRangeBox->SetEnabled(SelectedParameter > 0);
    RangeModeSwitcher->SetEnabled(ownRange);
    ValueControl->SetEnabled(ownRange);
    MaxValueControl->SetEnabled(ownRange && interval);
    DepthControl->SetEnabled(ownRange && !interval);
    for (YControl* control : {static_cast<YControl*>(RangeModeSwitcher), ValueControl, MaxValueControl, DepthControl})
        control->Actualise();
    // Enabling and texts changed, so the panel is laid out again.
    ParametersPanel->Relayout();
}

void YLFOEditor::ActualiseAll()
{
    // The target panel is rebuilt first, then the values are refreshed, then the mode tab is bound
    // again and the window laid out for the loaded mode.
    ActualiseParameterPanel(true);
    Actualise();
    ModeTab = LFO->Mode;
    ModeContainer->GetTabSet()->BindSelected(YLinkedValue<int>(&ModeTab), false);
    Relayout();
}

void YLFOEditor::OnPresetLoaded(YPresetNotifyParams*)
{
    ActualiseAll();
}

void YLFOEditor::OnActualiseRequest(YOnNotifyParams*)
{
    Actualise();
}

// ---- Caption bar ----

void YLFOEditor::OnEnableClick(YOnClickParams*)
{
    // The button switched the modulator: its targets are backed up or restored, and the host hears
    // of the switch.
    LFO->ApplyEnabledChange();
    // The host is told only when the modulator has an adapter for its switch.
    if (LFO->EnabledAdapter != nullptr)
        LFO->EnabledAdapter->SendAllAutomation();
    // The main editor is repainted so that it shows the new switch state.
    if (YControl* top = MainEditorControl(*Plugin))
        top->Invalidate();
}

void YLFOEditor::OnRandom(YOnClickParams*)
{
    // With the modifier bit tested here held, Random becomes its own undo: the snapshot from the
    // last plain Random is loaded back, and nothing happens without one.
    if ((GetKeyboardModifiers() & 0x40) != 0)
    {
        if (!RandomSnapshotValid)
            return;
        // The snapshot is marked used before loading, so a second undo does nothing: the undo goes
        // back one step only.
        RandomSnapshotValid = false;
        {
            YAudioPlugin::ProcessingGuard processing(*Plugin);
            YLockGuard links(LFOLock());
            // A store context with false loads from the snapshot, the same Store call that writes
            // when its flag is true.
            YXMLStoreContext loading{false, &RandomSnapshot};
            LFO->Store(loading, true);
        }
        ActualiseAll();
        return;
    }
    // The snapshot is emptied of attributes, sub-items and value first, so nothing from an earlier
    // Random mixes into the new one.
    RandomSnapshot.RemoveAllAttributes();
    RandomSnapshot.RemoveAllSubItems();
    RandomSnapshot.SetValue(YString());
    {
        YXMLStoreContext storing{true, &RandomSnapshot};
        LFO->Store(storing, true);
    }
    // The snapshot counts as valid even when no preset managers exist, in which case nothing is
    // randomised but the undo still loads the same settings back.
    RandomSnapshotValid = true;
    YModulatorPresetManagers* presets = Plugin->GetModulatorPresets(Index);
    if (presets == nullptr)
        return;
    try
    {
        // If the random preset fails, the error is shown and the snapshot stays valid, so the undo
        // still returns to the settings from before the click.
        presets->SettingsManager.LoadRandomPresetWithRandomizer();
    }
    catch (const YException& error)
    {
        ShowMessageBoxError(YGraphTextContent(error.GetMessage(), 0), this, YTranslateMessage("Error"));
    }
}

void YLFOEditor::OnCopy(YOnClickParams*)
{
    // The modulator is stored under the processing lock and the modulators' lock. The clipboard is
    // written after both are released, when the scope closes.
    LFOEditorGuarded(this,
                     [&]
                     {
                         YXmlItem element("Modulator");
                         {
                             YAudioPlugin::ProcessingGuard processing(*Plugin);
                             YLockGuard links(LFOLock());
                             YXMLStoreContext storing{true, &element};
                             LFO->Store(storing, true);
                         }
                         YClipboardStore::SetClipboardXML(ClipboardFormat, element);
                     });
}

void YLFOEditor::OnPaste(YOnClickParams*)
{
    // The clipboard is read before anything is loaded: a failure leaves the modulator as it was.
    bool loaded = false;
    LFOEditorGuarded(this,
                     [&]
                     {
                         YAudioPlugin::ProcessingGuard processing(*Plugin);
                         YLockGuard links(LFOLock());
                         YXmlItem element;
                         // The clipboard read happens inside the guard, so a YException here skips
                         // the load, leaves loaded false and shows the error.
                         YClipboardStore::GetClipboardXML(ClipboardFormat, element);
                         YXMLStoreContext loading{false, &element};
                         LFO->Store(loading, true);
                         loaded = true;
                     });
    if (loaded)
        ActualiseAll();
}

void YLFOEditor::OnModeChange(YOnNotifyParams*)
{
    // ModeTab is bound to the tab set, so it already holds the tab the user picked.
    LFO->SetMode(ModeTab);
}

void YLFOEditor::OnFrequencyModeChange(YOnNotifyParams*)
{
    // Any tab above 0 means the synced rate.
    LFO->Sync.Enabled = RateTab > 0;
}

// ---- Target list ----

void YLFOEditor::OnParameterSelected(YOnNotifyParams*)
{
    // An event that reports no row (an emptied or refilled list) leaves the selection alone.
    const int row = ParameterList->GetCurrentIndex();
    // Rows without a link behind them are ignored, as is an invalid index.
    if (!ParameterList->IsItemIndexValid(row) || row >= LFO->GetCount())
        return;
    SelectedParameter = row;
    ActualiseParameterPanel(false);
}

void YLFOEditor::OnParameterCheck(YOnListItemParams<YStringListBoxItem*>* params)
{
    if (params == nullptr || params->item == nullptr)
        return;
    // The row is found from the checked item, not from the current index, since the box clicked
    // may not be on the selected row.
    const int row = ParameterList->IndexOfItem(params->item);
    if (row < 0 || row >= LFO->GetCount())
        return;
    (*LFO)[row].ParameterEnabled = params->item->GetCheckState() != 0;
}

void YLFOEditor::OnParameterDoubleClick(YOnClickParams* params)
{
    // A double click opens the same choice as the "Parameter" button.
    OnChooseParameter(params);
}

void YLFOEditor::SelectParameter(int current, std::function<void(int chosen)> chosen)
{
    // Without a selector the user is told it is not available, and the handler is never called.
    if (LFOEditorSelector == nullptr)
    {
        ShowInformationDialog(YGraphTextContent(YTranslateMessage("The parameter selector is not available."), 0), this,
                              YTranslateMessage("Information"));
        return;
    }
    // Over this window: the answer comes only while it is there.
    LFOEditorSelector(*Plugin, this, current, std::move(chosen));
}

void YLFOEditor::OnChooseParameter(YOnClickParams*)
{
    YLFOParameter* link = GetSelectedLink();
    if (link == nullptr)
        return;
    // The link's current target is offered as the starting choice; the answer applies to whatever
    // link is selected when it arrives.
    SelectParameter(link->index, [this](int chosen) { SetSelectedLinkTarget(chosen); });
}

void YLFOEditor::SetSelectedLinkTarget(int chosen)
{
    // The link selected when the choice comes.
    YLFOParameter* link = GetSelectedLink();
    // A negative choice, or no selected link at that time, changes nothing.
    if (link == nullptr || chosen < 0)
        return;
    {
        YLFOStructureGuard guard(*Plugin, *LFO);
        // If the modulator was on and the old target has a backup, the old target gets its
        // backed-up value before the link moves on.
        if (guard.WasOn() && link->ValueBackup >= 0 && link->index >= 0)
            Plugin->SetParameter(link->index, false, link->ValueBackup);
        link->SetParameter(chosen, *Plugin);
        // A link without a target (a fresh modulator's) becomes active with its first one.
        link->ParameterEnabled = true;
    }
    // Value and Max value are shown in the target's units, so their texts are refreshed for the
    // new target before the panel is rebuilt.
    ValueControl->Actualise();
    MaxValueControl->Actualise();
    ActualiseParameterPanel(true);
}

void YLFOEditor::OnAddParameter(YOnClickParams*)
{
    // Adding stops at MaxLinks with an information box, before the selector is opened.
    if (LFO->GetCount() >= YParameterToEditContainerBase::MaxLinks)
    {
        ShowInformationDialog(YGraphTextContent(YTranslateMessage("The modulator has as many parameters as it can "
                                                                  "take."),
                                                0),
                              this, YTranslateMessage("Information"));
        return;
    }
    // The selector starts from parameter 0, since a new link has no target yet.
    SelectParameter(0, [this](int chosen) { AddLinkTo(chosen); });
}

void YLFOEditor::AddLinkTo(int chosen)
{
    // Full meanwhile: nothing is added.
    if (chosen < 0 || LFO->GetCount() >= YParameterToEditContainerBase::MaxLinks)
        return;
    {
        YLFOStructureGuard guard(*Plugin, *LFO);
        // The new link goes right after the selected one. For example, with 3 links and selection
        // 1, it is appended at 3 and moved to 2; with selection 2, the target 3 is already the
        // last slot, so no move happens.
        SelectedParameter = std::clamp(SelectedParameter + 1, 0, LFO->GetCount());
        YLFOParameter& link = LFO->AddParameter();
        link.SetParameter(chosen, *Plugin);
        const int last = LFO->GetCount() - 1;
        if (SelectedParameter != last)
            LFO->Parameters.Move(last, SelectedParameter);
        // The first edit row is filled again after the order changed.
        LFO->FillFirstEditRow();
    }
    ActualiseParameterPanel(true);
}

void YLFOEditor::OnDeleteParameter(YOnClickParams*)
{
    // The last link cannot be deleted; the user is told instead.
    if (LFO->GetCount() <= 1)
    {
        ShowInformationDialog(
            YGraphTextContent(YTranslateMessage("There must be at least one parameter for each modulator."), 0), this,
            YTranslateMessage("Information"));
        return;
    }
    {
        YLFOStructureGuard guard(*Plugin, *LFO);
        // The selection is clamped to the links before it is used to index them.
        SelectedParameter = std::clamp(SelectedParameter, 0, LFO->GetCount() - 1);
        YLFOParameter& link = (*LFO)[SelectedParameter];
        // As when retargeting, a switched-on modulator first gives the deleted target its
        // backed-up value.
        if (guard.WasOn() && link.ValueBackup >= 0 && link.index >= 0)
            Plugin->SetParameter(link.index, false, link.ValueBackup);
        if (SelectedParameter < 1)
        {
            // The first link stays the same object: the host's parameters point into it.
            (*LFO)[0].CopyFrom((*LFO)[1]);
            // After the copy, the first link's Value and MaxValue get value texts installed again.
            // For example, links A,B,C become B,B,C and then B,C.
            LFO->InstallValueText((*LFO)[0].Value);
            LFO->InstallValueText((*LFO)[0].MaxValue);
            LFO->DeleteParameter(1);
        }
        else
            LFO->DeleteParameter(SelectedParameter);
    }
    ActualiseParameterPanel(true);
}

// Every one of the six settings goes to the selected link together; without a selected link
// nothing is written.
void YLFOEditor::WriteTargetSettings()
{
    YLFOParameter* link = GetSelectedLink();
    if (link == nullptr)
        return;
    YStoreValue(link->Value.AsFloat.Value, RangeValue.GetNumber());
    YStoreValue(link->MaxValue.AsFloat.Value, RangeMaxValue.GetNumber());
    YStoreValue(link->Range.AsFloat.Value, RangeDepth.GetNumber());
    YStoreValue(link->FullRange, int32_t(RangeModeValue.GetNumber()));
    YStoreValue(link->Invert, InvertState != 0);
    YStoreValue(link->UseFirstRange, UseFirstRangeState != 0);
}

// The range mode decides which range controls are usable, so the panel is refreshed after the
// write.
void YLFOEditor::OnRangeModeChange(YOnNotifyParams*)
{
    {
        YLockGuard guard(LFOLock());
        WriteTargetSettings();
    }
    ActualiseParameterPanel(true);
}

// "Use first range" changes the enabling of the range controls, so the panel is refreshed as for
// the mode.
void YLFOEditor::OnUseFirstRangeChange(YOnNotifyParams*)
{
    {
        YLockGuard guard(LFOLock());
        WriteTargetSettings();
    }
    ActualiseParameterPanel(true);
}

void YLFOEditor::OnInvertChange(YOnNotifyParams*)
{
    // Invert affects no enabling, so only the write is needed.
    YLockGuard guard(LFOLock());
    WriteTargetSettings();
}

// ---- Values and automation ----

void YLFOEditor::OnTargetValueChange(YOnNotifyParams* params)
{
    const void* sender = params != nullptr ? params->sender : nullptr;
    // The sender tells which sub-value moved: 0 Value, 1 Max value, 2 Depth. Any other sender is
    // ignored.
    const int sub = sender == ValueControl ? 0 : sender == MaxValueControl ? 1 : sender == DepthControl ? 2 : -1;
    if (sub < 0)
        return;
    {
        YLockGuard guard(LFOLock());
        WriteTargetSettings();
    }
    // The automation is sent after the lock is released; the call takes the lock itself where it
    // must.
    SendTargetValueAutomation(sub);
}

void YLFOEditor::SendTargetValueAutomation(int sub)
{
    // Only targets below EditRows have host definitions in EditTable, so other targets send
    // nothing.
    if (SelectedParameter < 0 || SelectedParameter >= YParameterToEditContainerBase::EditRows ||
        SelectedParameter >= LFO->GetCount())
        return;
    YPluginParameter* definition = LFO->EditTable[SelectedParameter][sub];
    if (definition == nullptr)
        return;
    // The first target needs no copy: the host's parameters point into the first link itself.
    if (SelectedParameter > 0)
    {
        // Targets 2 to 4 have host parameters of their own, mirrored into the links: they take the
        // link's new value, so that the host hears it and the mirror finds nothing to copy back.
        YLFOParameter& link = (*LFO)[SelectedParameter];
        const YPluginParameter* edited = sub == 0 ? &link.Value : sub == 1 ? &link.MaxValue : &link.Range;
        // The Last arrays start with the second target. For example, selection 2 writes last[1].
        double* last = sub == 0 ? LFO->LastValues : sub == 1 ? LFO->LastMaxValues : LFO->LastRanges;
        // The lock is taken only after the pointers are chosen, and it covers both the read and
        // the two writes.
        YLockGuard guard(LFOLock());
        const double value = edited->AsFloat.Value;
        YStoreValue(definition->AsFloat.Value, value);
        last[SelectedParameter - 1] = value;
    }
    if (YAudioPlugin::AutomationAdapter* adapter = FindLFOAdapter(*Plugin, definition))
        adapter->SendAllAutomation();
}

void YLFOEditor::BindAutomation(YControl* control, YPluginParameter& definition)
{
    // A control over a definition with no adapter, or a null control, gets no link and no handler.
    YAudioPlugin::AutomationAdapter* adapter = FindLFOAdapter(*Plugin, &definition);
    if (adapter == nullptr || control == nullptr)
        return;
    AutomationLinks.emplace_back(control, adapter);
    control->OnChange.AddHandler(this, &YLFOEditor::OnAutomatedControlChange);
}

void YLFOEditor::OnAutomatedControlChange(YOnNotifyParams* params)
{
    const void* sender = params != nullptr ? params->sender : nullptr;
    // Every link recorded for the sending control sends its automation.
    for (const auto& [control, adapter] : AutomationLinks)
        if (control == sender)
            adapter->SendAllAutomation();
}

YString YLFOEditor::FormatTargetValue(double value) const
{
    YLFOParameter* link = GetSelectedLink();
    // An empty text tells TargetValue to fall back to its plain number text.
    if (link == nullptr || link->index < 0 || link->index >= Plugin->GetParameterCount())
        return YString();
    return Plugin->GetParameterValueNameFrom01(link->index, value);
}

bool YLFOEditor::ParseTargetValue(const YString& text, double& value) const
{
    YLFOParameter* link = GetSelectedLink();
    if (link == nullptr || link->index < 0 || link->index >= Plugin->GetParameterCount())
        return false;
    // ReadParameterText may refuse the text with a YException, which leaves the caller's value
    // unset.
    value = Plugin->ReadParameterText(link->index, text);
    return true;
}

// Each target setting starts at 0.5 of a 0..1 range until the panel loads a link.
YLFOEditor::TargetValue::TargetValue(YLFOEditor& editor, int sub)
    : YValueNumber(YLinkedValue<double>(0.5), 0.0, 1.0), Editor(editor), Sub(sub)
{
}

YString YLFOEditor::TargetValue::FormatValue() const
{
    YString text = Editor.FormatTargetValue(GetNumber());
    // Without a target, the plain 0..1 text is used instead.
    return text.IsEmpty() ? YValueNumber::FormatValue() : text;
}

YString YLFOEditor::TargetValue::FormatFrom01Text(double position) const
{
    // The position is clamped to 0..1 before the target is asked; the fallback gets the unclamped
    // position.
    YString text = Editor.FormatTargetValue(std::clamp(position, 0.0, 1.0));
    return text.IsEmpty() ? YValueNumber::FormatFrom01Text(position) : text;
}

bool YLFOEditor::TargetValue::ParseValue(const YString& text)
{
    double parsed = 0;
    // Without a target, the text is read as a plain number.
    if (!Editor.ParseTargetValue(text, parsed))
        return YValueNumber::ParseValue(text);
    // The number from before is kept so the result can report whether the typed value changed
    // anything.
    const double before = GetNumber();
    SetNumber(parsed);
    // The definition's current and previous value both take the typed value.
    YLockGuard guard(LFOLock());
    // The typed value goes into Value for sub 0 and into MaxValue for any other sub, only while a
    // link is selected.
    if (YLFOParameter* link = Editor.GetSelectedLink())
    {
        YPluginParameter& definition = Sub == 0 ? link->Value : link->MaxValue;
        YStoreValue(definition.AsFloat.Value, parsed);
        YStoreValue(definition.AppliedValue, parsed);
    }
    // Typing the value already shown returns false, so no change is reported.
    return parsed != before;
}

// ---- Side windows ----

void YLFOEditor::OnShowTransformationShape(YOnClickParams*)
{
    YLFOParameter* link = GetSelectedLink();
    if (link == nullptr)
        return;
    // Only one shape window exists at a time; the previous one is closed before the new one is
    // made.
    CloseShapeWindow();
    auto window = std::make_unique<YEnvelopeEditor>("Modulator_TransformationShape",
                                                    YTranslateMessage("Transformation shape"), link->Shape);
    YContent enable = YGraphTextContent(YTranslateMessage("Enable"), 24);
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    // The enable button is bound to the link's ShapeEnabled flag itself, not to a copy.
    auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(&link->ShapeEnabled), nullptr, 1, enable);
    // A click on it runs the selection handler again, so the target panel is refreshed.
    button->OnClick.AddHandler(this, &YLFOEditor::OnShapeEnableClick);
    window->AddCaptionButton(button);
    window->OnChange.AddHandler(this, &YLFOEditor::OnTransformationShapeChange);
    // Shown without a modal loop (a host's loop goes on); kept by this editor, so it goes with
    // it, and closed when the links it edits are rebuilt under it.
    ShapeWindow = std::move(window);
    ShapeWindow->Show(this);
}

YControl* YLFOEditor::GetShapeWindow() const
{
    // The window counts as shown only while its open flag is set; a closed but kept window gives
    // null.
    return ShapeWindow && ShapeWindow->GetFlag(YFlagOpen) ? ShapeWindow.get() : nullptr;
}

void YLFOEditor::CloseShapeWindow()
{
    // The editor's change handler is removed before the window is deleted.
    if (ShapeWindow)
        ShapeWindow->OnChange.RemoveHandlersOf(this);
    ShapeWindow.reset();
}

void YLFOEditor::OnTransformationShapeChange(YOnNotifyParams*)
{
    // The selected link recomputes its shape under the modulators' lock after every edit of the
    // curve.
    YLockGuard guard(LFOLock());
    if (YLFOParameter* link = GetSelectedLink())
        link->UpdateShape();
}

void YLFOEditor::OnShapeEnableClick(YOnClickParams*)
{
    // A default-argument call, which refreshes the panel for the current row.
    OnParameterSelected();
}

void YLFOEditor::OnFollowerTimingChange(YOnNotifyParams*)
{
    // The editor guard is taken before the processing guard, and the follower is updated while
    // both are held.
    YAudioPlugin::EditorGuard editor(*Plugin);
    YAudioPlugin::ProcessingGuard processing(*Plugin);
    LFO->UpdateFollower();
}

void YLFOEditor::OnAdvancedSettings(YOnClickParams*)
{
    // An advanced settings window already shown is deleted before the new one is made over the
    // follower's current settings.
    Advanced.reset();
    YLFOFollower& f = LFO->Follower;
    Advanced =
        std::make_unique<YDynamicsProcessorAdvancedSettings>(f.DetectorSettings, f.SideChainBlock, f.CustomAttackShape,
                                                             f.CustomReleaseShape, "AdvancedDetectorSettings", this);
    Advanced->OnChange.AddHandler(this, &YLFOEditor::OnAdvancedSettingsChange);
    Advanced->Show(this);
}

void YLFOEditor::OnAdvancedSettingsChange(YOnNotifyParams* params)
{
    // Advanced detector settings take the same path as the follower timing controls.
    OnFollowerTimingChange(params);
}
