// Synchronisation of a modulator to the host tempo: four settings (on, note length, note type,
// phase offset) kept in the owner's parameter records, turned into a rate and a phase per block
// and stored with the owner's state, and the "Synchronization" panel of controls over them, which
// the editor layer builds through the maker it registers. The records belong to the owner; this
// object only binds them.
#pragma once

#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"

class YControl;
struct YPluginParameter;
struct YXMLStoreContext;

class YAudioPluginHostSyncBase : public YEventTarget
{
public:
    virtual void ComputeLength() = 0;
    virtual double GetPhaseOffset() = 0;
};

class YAudioPluginHostSync : public YAudioPluginHostSyncBase
{
public:
    static constexpr int LengthCount = 15;
    static constexpr int DefaultLengthIndex = 9; // "1 / 4"
    static constexpr int TypeCount = 4;
    static constexpr double DefaultPhase = 0.25;

    YAudioPluginHostSync();
    ~YAudioPluginHostSync() override;

    // Binds and initialises the owner's four records; identifiers end with the suffix.
    void InitParameters(YPluginParameter* enabled, YPluginParameter* length, YPluginParameter* type,
                        YPluginParameter* phase, const YString& suffix);
    // Length := cycles per whole note of the length and type records.
    void ComputeLength() override;
    // The phase record's value, 0 without one.
    double GetPhaseOffset() override;
    // Rate (cycles per sample) and phase from the host tempo (beats per minute) and position
    // (quarter notes) of the block; nothing changes while disabled or for a negative tempo.
    void ComputePhase(double tempo, double position, double& phase, double& rate, double sampleRate);
    // The four settings as attributes of the context's element.
    void StoreOrLoad(YXMLStoreContext& context);

    // Fills the panel with the controls of the length, type and phase records (each record's
    // BoundControl is its control while that lives), captions it "Synchronization" and, when
    // asked, adds an "Enable" caption button over Enabled. Nothing without a registered maker
    // (no editor layer). Main thread.
    void CreatePanel(YControl* panel, bool withEnableButton);
    // The editor layer's builder of the panel (process-wide, at load; null: none).
    using PanelMaker = void (*)(YAudioPluginHostSync& sync, YControl* panel, bool withEnableButton);
    static void SetPanelMaker(PanelMaker maker);
    // The panel's controls report their changes here: Length again, then ChangeEvent with the
    // control's record.
    void OnPanelChange(YOnNotifyParams* params);

    static const char* const LengthNames[LengthCount];
    static const char* const TypeNames[TypeCount];
    // Cycles per whole note of a length index, and the multiplier of a type index.
    static double GetLengthFactor(int index);
    static double GetTypeMultiplier(int index);

    // Enabled and Length are written on the main thread (panel, loading) and read on the audio
    // thread; the owner's processing lock guards them, this object takes none.
    bool Enabled = false;
    double Length = 0; // cycles per whole note
    // Executed after a control of the synchronisation panel changed a setting.
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> ChangeEvent;
    YPluginParameter* EnabledParameter = nullptr;
    YPluginParameter* LengthParameter = nullptr;
    YPluginParameter* TypeParameter = nullptr;
    YPluginParameter* PhaseParameter = nullptr;
};
