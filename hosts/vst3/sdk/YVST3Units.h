// Units (groups of parameters) and program lists that an edit controller describes to the host
// through IUnitInfo. Records are filled by the controller into storage the host owns.
#pragma once

#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3Unknown.h"

namespace vst3
{

// The identifier of the top unit; YVST3ParameterContainer::AddParameter uses it as the default
// unit of a parameter.
constexpr UnitID kRootUnitId = 0;
// The parentUnitId value of a unit that has no parent, such as the root unit.
constexpr UnitID kNoParentUnitId = -1;
// The programListId value of a unit that has no program list attached.
constexpr ProgramListID kNoProgramListId = -1;

// The host passes its own record, and the controller fills it for one unit in getUnitInfo.
struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    // Holds 127 UTF-16 units and a terminator, as YVST3String::ToString128 writes.
    String128 name;
    ProgramListID programListId;
};

// YVST3ProgramList::GetInfo fills this from its identifier, name and program count.
struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};

class IUnitInfo : public FUnknown
{
public:
    using Base = FUnknown;
    // Units and program lists are read by index from 0 up to these counts; a program itself is
    // addressed by list identifier and index.
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

    // Built by MakeUid, so the bytes are the big-endian words in order.
    static constexpr Uid iid = MakeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

} // namespace vst3
