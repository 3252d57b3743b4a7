// The edit controller interfaces of a VST 3 plug-in (parameters, state, view creation, MIDI
// mapping) and the host's component handler through which the controller reports edits.
#pragma once

#include "hosts/vst3/sdk/YVST3Unknown.h"

namespace vst3
{

class IPlugView;

struct ParameterInfo
{
    // Single-bit values meant to be ORed into the flags field; bits 5 to 14 are unused here, so
    // kIsProgramChange and kIsBypass sit apart from the others.
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // For example, a stepCount of 4 gives 5 discrete values.
    int32 stepCount; // 0: continuous, 1: switch, n: n + 1 discrete values
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags; // ParameterFlags
};

// Flags of IComponentHandler::restartComponent.
enum RestartFlags : int32
{
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
};

// YVST3EditController::setKnobMode stores the mode given without checking it, and starts from
// kCircularMode.
enum KnobModes : KnobMode
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};

// Controller numbers of IMidiMapping: 0 to 127 are the MIDI control changes.
enum ControllerNumbers : CtrlNumber
{
    // Control-change numbers keep their MIDI values, so they fit straight into a CtrlNumber.
    kCtrlModWheel = 1,
    kCtrlVolume = 7,
    kCtrlSustainOnOff = 64,
    // The two values right after the 127 control changes carry non-CC controllers.
    kAfterTouch = 128,
    kPitchBend = 129,
    // One past the last controller number, so a table indexed by controller number needs 130
    // entries.
    kCountCtrlNumber = 130,
};

// Controller numbers beyond the mapped range, used by legacy MIDI output events.
constexpr uint8 kCtrlProgramChange = 130;
constexpr uint8 kCtrlPolyPressure = 131;

// The controller's BeginEdit, PerformEdit and EndEdit forward to these methods when a handler is
// set.
class IComponentHandler : public FUnknown
{
public:
    using Base = FUnknown;
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue normalizedValue) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;

    static constexpr Uid iid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IEditController : public IPluginBase
{
public:
    using Base = IPluginBase;
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 index, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue normalizedValue, String128 text) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* text, ParamValue& normalizedValue) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue normalizedValue) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // name: "editor"; answers a view with one reference, or null.
    virtual IPlugView* createView(FIDString name) = 0;

    static constexpr Uid iid = MakeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

class IEditController2 : public FUnknown
{
public:
    using Base = FUnknown;
    // YVST3EditController only records the mode; it does not act on it.
    virtual tresult setKnobMode(KnobMode mode) = 0;
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;

    static constexpr Uid iid = MakeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

class IMidiMapping : public FUnknown
{
public:
    using Base = FUnknown;
    // Maps a bus, channel and controller number to a parameter identifier, returned through id.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber controllerNumber,
                                                ParamID& id) = 0;

    static constexpr Uid iid = MakeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

} // namespace vst3
