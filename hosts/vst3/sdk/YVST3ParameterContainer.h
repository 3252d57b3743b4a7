// The parameters of an edit controller in the order the host sees them, found by index or by
// identifier. The container owns its parameters; main thread only.
#pragma once

#include "hosts/vst3/sdk/YVST3Parameter.h"

#include <memory>
#include <unordered_map>
#include <vector>

class YVST3ParameterContainer
{
public:
    // Takes the parameter; a second parameter with the same identifier is a YException.
    YVST3Parameter* AddParameter(std::unique_ptr<YVST3Parameter> parameter);
    YVST3Parameter* AddParameter(const vst3::ParameterInfo& info);
    YVST3Parameter* AddParameter(const YString& title, vst3::ParamID id, const YString& units,
                                 vst3::ParamValue defaultNormalized, vst3::int32 stepCount, vst3::int32 flags,
                                 vst3::UnitID unitId = vst3::kRootUnitId, const YString& shortTitle = YString());
    void RemoveAll();
    // Makes room for count parameters in all, so that adding them moves nothing.
    void Reserve(int count);

    int GetParameterCount() const { return static_cast<int>(Parameters.size()); }
    // Null for an index outside the list.
    YVST3Parameter* GetParameterByIndex(int index) const;
    // Null for an unknown identifier.
    YVST3Parameter* GetParameter(vst3::ParamID id) const;

private:
    std::vector<std::unique_ptr<YVST3Parameter>> Parameters;
    std::unordered_map<vst3::ParamID, YVST3Parameter*> ByID;
};
