/*
 * Owns parameters in insertion order through unique pointers and indexes them by identifier in
 * ByID. AddParameter and RemoveAll keep both collections in step, and the other AddParameter forms
 * build a YVST3Parameter and pass it to the first.
 */
#include "hosts/vst3/sdk/YVST3ParameterContainer.h"

#include "foundation/core/YException.h"

YVST3Parameter* YVST3ParameterContainer::AddParameter(std::unique_ptr<YVST3Parameter> parameter)
{
    // A null or duplicate identifier throws before anything is stored, so a failed add leaves the
    // container unchanged.
    if (!parameter)
        throw YException("A parameter is required.");
    if (ByID.count(parameter->GetID()) != 0)
        throw YException("A parameter with this identifier exists already.");
    // The raw pointer is taken before the move empties parameter; it stays valid while Parameters
    // holds the object.
    YVST3Parameter* added = parameter.get();
    Parameters.push_back(std::move(parameter));
    ByID[added->GetID()] = added;
    return added;
}

YVST3Parameter* YVST3ParameterContainer::AddParameter(const vst3::ParameterInfo& info)
{
    return AddParameter(std::make_unique<YVST3Parameter>(info));
}

YVST3Parameter* YVST3ParameterContainer::AddParameter(const YString& title, vst3::ParamID id, const YString& units,
                                                      vst3::ParamValue defaultNormalized, vst3::int32 stepCount,
                                                      vst3::int32 flags, vst3::UnitID unitId, const YString& shortTitle)
{
    return AddParameter(
        std::make_unique<YVST3Parameter>(title, id, units, defaultNormalized, stepCount, flags, unitId, shortTitle));
}

void YVST3ParameterContainer::RemoveAll()
{
    // Every parameter pointer handed out earlier is destroyed along with the parameters.
    ByID.clear();
    Parameters.clear();
}

void YVST3ParameterContainer::Reserve(int count)
{
    if (count <= 0)
        return;
    Parameters.reserve(static_cast<size_t>(count));
    ByID.reserve(static_cast<size_t>(count));
}

YVST3Parameter* YVST3ParameterContainer::GetParameterByIndex(int index) const
{
    if (index < 0 || index >= GetParameterCount())
        return nullptr;
    return Parameters[static_cast<size_t>(index)].get();
}

YVST3Parameter* YVST3ParameterContainer::GetParameter(vst3::ParamID id) const
{
    const auto found = ByID.find(id);
    return found == ByID.end() ? nullptr : found->second;
}
