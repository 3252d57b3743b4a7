// A named list of program names that an edit controller shows the host through IUnitInfo.
// Owned by its YVST3EditController; main thread only.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Units.h"

#include <vector>

class YVST3ProgramList
{
public:
    YVST3ProgramList(const YString& name, vst3::ProgramListID id, vst3::UnitID unitId);

    // Appends a program and answers its index.
    int AddProgram(const YString& name);
    // False for an index outside the list.
    bool SetProgramName(int index, const YString& name);
    bool GetProgramName(int index, vst3::String128 name) const;
    void GetInfo(vst3::ProgramListInfo& info) const;

    vst3::ProgramListID GetID() const { return ID; }
    vst3::UnitID GetUnitID() const { return UnitID; }
    const YString& GetName() const { return Name; }
    int GetProgramCount() const { return static_cast<int>(Programs.size()); }

private:
    YString Name;
    vst3::ProgramListID ID;
    vst3::UnitID UnitID;
    std::vector<YString> Programs;
};
