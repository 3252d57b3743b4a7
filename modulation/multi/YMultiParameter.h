// A multiparameter: one control of the plug-in (a knob or a switch button) that drives several
// host parameters through its target links. Its value reaches the targets through each link's
// shape and range (or, in Banks mode, through the links' bank tables); a switch or trigger
// motion and a smoothing speed move the applied value over time. The plug-in core owns two,
// changes them on the main thread under its processing lock and then MultiParameterLock, and
// steps them per sub-block on the audio thread under the same locks.
#pragma once

#include "dsp/generators/YCurrentPreset.h"
#include "foundation/threads/YLock.h"
#include "modulation/multi/YMultiParameterEditorLink.h"
#include "modulation/targets/YParameterToEditContainer.h"
#include "plugin/base/YAudioPlugin.h"
#include "presets/YPresetManagerT.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

class YControl;
class YXmlItem;
struct YXMLStoreContext;

// Guards the links and the applied values of every multiparameter; the audio thread takes it
// after the plug-in's processing lock.
extern YLock MultiParameterLock;

class YMultiParameter : public YParameterToEditContainer<YMultiParameterParameter>
{
public:
    static constexpr int MinBankCount = 2;
    static constexpr int MaxBankCount = YMultiParameterParameter::BankCapacity - 1;

    YMultiParameter();
    ~YMultiParameter() override;

    // Back to one disabled target and the default settings: values only, the definitions keep
    // their names and ranges. Other threads read the links meanwhile: the caller holds
    // MultiParameterLock once the multiparameter is shared.
    void Reset();
    // Deletes the editor window (the next opening builds a new one).
    void DetachEditor() override;

    // ---- Editor (main thread) ----

    // Installs the editor layer's maker of the editor windows (process-wide, at load).
    static void SetEditorMaker(YMultiParameterEditorMaker maker);
    // Opens the editor of this multiparameter (at index of the plug-in's list), made once and kept;
    // toggle hides a shown one. A learning multiparameter ends its learning instead. False when no
    // window shows afterwards (no maker, learning, hidden).
    bool OpenEditor(int index, bool toggle);
    // The multiparameters' "Lock" option: while it is on no settings window opens. Shared by all
    // multiparameters and not stored.
    static inline bool SettingsLocked = false;
    // The learn menu's own items of a multiparameter (attach a MIDI controller, lock, reorder),
    // filled and run by the editor layer through this seam (process-wide, at load).
    class MenuSeam
    {
    public:
        virtual void Fill(YMultiParameter& multi, YObject* menu) = 0;
        virtual void Run(YMultiParameter& multi, int id) = 0;

    protected:
        ~MenuSeam() = default;
    };
    static inline MenuSeam* Menu = nullptr;
    void FillMenu(YObject* menu) override
    {
        if (Menu != nullptr)
            Menu->Fill(*this, menu);
    }
    void OnMenuCommand(int id) override
    {
        if (Menu != nullptr)
            Menu->Run(*this, id);
    }
    // The editor made so far, null before the first opening.
    YMultiParameterEditorLink* GetEditor() const { return Editor.get(); }
    // Ends learning: the links that learning left without a range are dropped (the first link
    // object stays), under MultiParameterLock.
    void ClearLearnedTargets();
    // Whether a link stays when learning ends: a placeholder only when its target moved; another
    // link when nothing was recorded, its target moved, or its Value and MaxValue differ.
    static bool IsLearnedTargetValid(const YMultiParameterParameter& link);

    // ---- The plug-in editor's controls (main thread) ----

    // The caption of the multiparameter's button: "REC" while learning, else the name, or "M "
    // and the 1-based position for an unnamed one.
    YString GetCaptionText(int index) const;
    // A click of the switch button: one press, then the host hears the value.
    void PressFromControl();
    // A move of the knob: the value applied under the plug-in's processing lock, so blocks never
    // see a half-applied value, and reported to the host.
    void ApplyFromControl();
    // The switch buttons' state: the Switch mode moving up, or resting at the top.
    bool IsSwitchShownOn() const;

    // ---- Banks (main thread) ----

    // Bank n of every link takes its target's current value.
    void StoreBank(int n);
    // The banks in use reordered by the values of link t: rising, or falling when descending; the
    // other links' values move with their banks. Under MultiParameterLock.
    void SortBanks(int t, bool descending);
    // The banks in use in the reverse order. Under MultiParameterLock.
    void ReverseBanks();
    // Bank from moves to place to in every link, the banks between close up. Under the lock.
    void MoveBank(int from, int to);
    // One value of a link's bank table moves from one place to another (both clamped to the table).
    static void MoveBankValue(double* values, int from, int to);
    // The value that selects bank n, and the application of it.
    void SelectBank(int n);
    // The levels (0..255) of the bank indicators for the bank count and value: the bank at the
    // value fully dark, a position between two banks shared by the two in proportion. Levels of
    // banks from the count on are left as they are.
    static void ComputeBankLevels(int bankCount, double value, int* levels);

    // Sends the applied value to every enabled target; sendAutomation reports Value to the host.
    // Nothing while learning or while an application is already running. A caller that holds the
    // plug-in's processing lock (a block) never waits for MultiParameterLock: when another thread
    // holds it, the next Step applies the value.
    void ApplyValue(bool sendAutomation);
    // Copies the automatable values of links 2 to 4 into the links when they changed.
    void ActualiseLinkValues();
    // While learning, a moved host parameter becomes a target (or widens its link) with the range
    // of its movement (main thread: takes the plug-in's processing lock, then MultiParameterLock).
    void CaptureLearnedParameter(int index, double value);
    // One press of the switch button (Switch and Trigger modes).
    void Press();
    // The transition check of a block: Switch and Trigger modes start or turn their motion when
    // Value asks for it; answers whether a motion runs.
    bool CheckTransition();
    // A Switch at rest whose first target stands at the end of the other side (moved there by the
    // host, MIDI or the effect itself) takes that side, without applying anything: its buttons
    // show what its target does. Audio thread, before CheckTransition; answers whether it turned.
    bool FollowFirstTarget();
    // One sub-block of n frames (audio thread): the motion or the smoothing moves on and the
    // targets follow. MultiParameterLock is only tried: a block that finds it taken skips the
    // step. Allocates nothing; a changed value raises ValueChanged for the main thread.
    void Step(int frames);
    // Whether a step would change nothing: no motion, no application waiting, the value reached
    // (or learning).
    bool IsAtRest() const
    {
        if (Learning)
            return true;
        const int32_t mode = YLoadValue(Mode);
        return !Moving && !ApplyPending.load(std::memory_order_relaxed) &&
               (mode == MultiParameterSwitch || mode == MultiParameterTrigger ||
                std::fabs(CurrentValue - YLoadValue(Value.AsFloat.Value)) < 1e-10);
    }

    // The knob's value text and its parsing: a typed text (in the value mode's units: percents,
    // bank numbers or the first link's target's texts) as a value 0..1, false for a text that is
    // none of its values; SetValueFromText applies it, ignoring such a text.
    YString FormatValue();
    bool ReadValueText(const YString& text, double& value);
    void SetValueFromText(const YString& text);
    // The first link's mapping of a multiparameter value onto its target's value, and back.
    double MapThroughFirstLink(double x);
    double InvertFirstLinkMapping(double target, double tolerance, double low, double high);
    // The value text of the Value definition (host displays of any value, from any thread: the
    // first link is read under MultiParameterLock, which a thread inside a block only tries).
    static YString& ValueDefinitionText(YString& result, YPluginParameter& record, const YString& text);

    // Stores or loads the multiparameter: its attributes, then its targets.
    void Store(YXMLStoreContext& context);
    // The multiparameters as elements prefix + number (from first); one without an enabled
    // target leaves none, and one whose element is missing is reset.
    static void StoreList(YXMLStoreContext& context, YMultiParameter* const* list, int count, const char* prefix,
                          int first);
    // One link of this multiparameter: the shared attributes, then in Banks mode "Interpolate"
    // and the bank table.
    void StoreLink(YMultiParameterParameter& link, YXMLStoreContext& context);
    // Loads an element into a separate multiparameter and swaps the result in under the plug-in's
    // set-up and processing locks and MultiParameterLock, so that blocks never see a half-loaded
    // one (the reorder of the editor's menu).
    void LoadAside(const YXmlItem& element);
    // Moves the settings of list[from] to place to, the ones between close up: every
    // multiparameter stores itself, the stored settings move, and every one loads aside from its
    // new place (blocks never see a half-loaded one). The objects, their first links and their
    // editors stay; the editors show the new settings.
    static void Reorder(YMultiParameter* const* list, int count, int from, int to);
    // Takes over the other multiparameter's settings and links (the other gets these links).
    void SwapSettings(YMultiParameter& other);
    // SwapSettings with a multiparameter that a state loaded aside: the host parameters of the
    // links it lacks keep what the state gave them.
    void TakeLoadedSettings(YMultiParameter& loaded);

    // A bank count within 2..32.
    void SetBankCount(int count);
    int GetBankCount() const { return BankCount; }
    // The automatable definitions of links 2 to 4 take the links' values (after a load).
    void SyncLinkDefinitions();
    void OnLinksLearned() override { SyncLinkDefinitions(); }
    // Whether every setting holds the value of a reset multiparameter.
    bool IsAtDefaults() const;
    // Whether the multiparameter drives anything: more than one link, or an enabled first one.
    bool HasTargets() const;

    YString Name;
    YString Group;
    YString HelpText;
    bool GUISize = true;
    bool GUISameRow = false;
    double SampleRate = 0.0;
    double CurrentValue = 0.5; // followed by the Normal and Banks modes
    YPluginParameter Enabled;
    YPluginParameter Value;
    YPluginParameter Speed;
    YPluginParameter SwitchTime;
    YAudioPlugin::AutomationAdapter* ValueAdapter = nullptr; // the host parameter of Value
    int32_t ValueMode = 0;                                   // YMultiParameterValueMode; stored whole
    bool Moving = false;
    double Position = 0.0;
    double Direction = 1.0;
    int32_t Index = 0;
    bool TextBusy = false;
    bool ApplyBusy = false;
    int32_t Mode = 0; // YMultiParameterMode; stored whole (YStoreValue), value texts read it
    YCurrentPreset CurrentPreset;
    YPresetManagerT<YMultiParameter> Presets;
    // Raised on the audio thread when the smoothing moved the value; the main thread refreshes
    // the value's controls and clears it.
    std::atomic<bool> ValueChanged{false};
    // An application that a block left to the next step (the links were busy).
    std::atomic<bool> ApplyPending{false};

    // The preset manager's operations on this object.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    bool LoadPreset(YXmlItem& preset, YControl* sender);

private:
    static YMultiParameterEditorMaker EditorMaker;
    // Deleted first in the destructor: its controls refer to this object.
    std::unique_ptr<YMultiParameterEditorLink> Editor;

    // The applied value's targets, under MultiParameterLock.
    void ApplyLocked(double s);
    void StoreTargets(YXMLStoreContext& context);
    // "Parameter2Value" ... "Parameter4Range": the host parameters of links that do not exist.
    void StoreMissingLinkDefinitions(YXMLStoreContext& context);
    void InitDefinitions();
    // The first link's target read under MultiParameterLock (see ValueDefinitionText); -1 without
    // one or when the lock is busy.
    int FirstTargetUnderLock() const;
    // Installs the link value texts where a link lacks them; the installed ones are not written
    // again while other threads read them.
    void InstallMissingValueTexts();

    int32_t BankCount = 4;
};
