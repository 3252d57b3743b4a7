/*
 * Keeps one program list: its name, list and unit identifiers, and the program names in the order
 * AddProgram received them. The list's details and each name are written into host-owned IUnitInfo
 * records as String128 text of at most 127 units. An index outside 0 to count − 1 answers false
 * and leaves the host's field untouched.
 */
#include "hosts/vst3/sdk/YVST3ProgramList.h"

#include "hosts/vst3/sdk/YVST3String.h"

YVST3ProgramList::YVST3ProgramList(const YString& name, vst3::ProgramListID id, vst3::UnitID unitId)
    : Name(name), ID(id), UnitID(unitId)
{
}

int YVST3ProgramList::AddProgram(const YString& name)
{
    Programs.push_back(name);
    // The new program is last, so after two earlier programs this answers 2.
    return GetProgramCount() - 1;
}

bool YVST3ProgramList::SetProgramName(int index, const YString& name)
{
    if (index < 0 || index >= GetProgramCount())
        return false;
    Programs[static_cast<size_t>(index)] = name;
    return true;
}

bool YVST3ProgramList::GetProgramName(int index, vst3::String128 name) const
{
    if (index < 0 || index >= GetProgramCount())
        return false;
    YVST3String::ToString128(Programs[static_cast<size_t>(index)], name);
    return true;
}

void YVST3ProgramList::GetInfo(vst3::ProgramListInfo& info) const
{
    info.id = ID;
    YVST3String::ToString128(Name, info.name);
    info.programCount = GetProgramCount();
}
