// The edit-controller base of a VST 3 plug-in: the plug-in base, IEditController,
// IEditController2, IUnitInfo and IConnectionPoint over a parameter container, units and
// program lists. Subclasses add the plug-in's own answers (state, views, strings) and further
// interfaces. It keeps one reference each to the host context, the component handler and the
// connected peer until terminate. Main thread only.
#pragma once

#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3ParameterContainer.h"
#include "hosts/vst3/sdk/YVST3ProgramList.h"
#include "hosts/vst3/sdk/YVST3Units.h"

#include <atomic>

#include <memory>
#include <vector>

class YVST3EditController
    : public YVST3Object<vst3::IEditController, vst3::IEditController2, vst3::IUnitInfo, vst3::IConnectionPoint>
{
public:
    YVST3EditController() = default;

    // IPluginBase: kResultFalse when already initialised; terminate empties the parameters,
    // units and program lists and lets go of the host's objects.
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // IEditController
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;
    vst3::int32 getParameterCount() override;
    vst3::tresult getParameterInfo(vst3::int32 index, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue normalizedValue,
                                        vst3::String128 text) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* text,
                                        vst3::ParamValue& normalizedValue) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue normalizedValue) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // IEditController2
    vst3::tresult setKnobMode(vst3::KnobMode mode) override;
    vst3::tresult openHelp(vst3::TBool onlyCheck) override;
    vst3::tresult openAboutBox(vst3::TBool onlyCheck) override;

    // IUnitInfo
    vst3::int32 getUnitCount() override;
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 getProgramListCount() override;
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::CString attributeId,
                                 vst3::String128 attributeValue) override;
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
    vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                      vst3::String128 name) override;
    vst3::UnitID getSelectedUnit() override;
    vst3::tresult selectUnit(vst3::UnitID unitId) override;
    vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 busIndex,
                               vst3::int32 channel, vst3::UnitID& unitId) override;
    vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex, vst3::IBStream* data) override;

    // IConnectionPoint: one peer at a time; no messages are handled here.
    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult notify(vst3::IMessage* message) override;

    // Building the controller
    YVST3ParameterContainer& GetParameters() { return Parameters; }
    // Adds a unit; a second unit with the same identifier is a YException.
    void AddUnit(vst3::UnitID id, const YString& name, vst3::UnitID parentId = vst3::kNoParentUnitId,
                 vst3::ProgramListID programListId = vst3::kNoProgramListId);
    // Takes the list; a second list with the same identifier is a YException.
    YVST3ProgramList* AddProgramList(std::unique_ptr<YVST3ProgramList> list);
    // Null for an unknown identifier.
    YVST3ProgramList* GetProgramList(vst3::ProgramListID id) const;

    // The host's objects, null while not given
    vst3::FUnknown* GetHostContext() const { return HostContext; }
    vst3::IComponentHandler* GetComponentHandler() const { return ComponentHandler.load(); }
    vst3::IConnectionPoint* GetPeer() const { return Peer; }
    vst3::KnobMode GetKnobMode() const { return HostKnobMode; }

    // Edit gestures reported to the component handler; kResultFalse without one.
    vst3::tresult BeginEdit(vst3::ParamID id);
    vst3::tresult PerformEdit(vst3::ParamID id, vst3::ParamValue normalizedValue);
    vst3::tresult EndEdit(vst3::ParamID id);

protected:
    ~YVST3EditController() override;

private:
    void ReleaseHostObjects();

    YVST3ParameterContainer Parameters;
    std::vector<vst3::UnitInfo> Units;
    std::vector<std::unique_ptr<YVST3ProgramList>> ProgramLists;
    vst3::UnitID SelectedUnit = vst3::kRootUnitId;
    vst3::KnobMode HostKnobMode = vst3::kCircularMode;
    vst3::FUnknown* HostContext = nullptr; // one reference
    // One reference; atomic: the editor reports from the message thread while a host sets it.
    std::atomic<vst3::IComponentHandler*> ComponentHandler{nullptr};
    vst3::IConnectionPoint* Peer = nullptr; // one reference
};
