// A host's list of parameter changes for one block (IParameterChanges): one queue per changed
// parameter, all queues made at construction. Clear empties the list between blocks; adding
// data for a parameter already listed gives its queue again. Nothing is allocated after
// construction, so hosts may fill and clear it on the audio thread. The list owns its queues.
#pragma once

#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3ParamValueQueue.h"

#include <vector>

class YVST3ParameterChangeList : public YVST3Object<vst3::IParameterChanges>
{
public:
    YVST3ParameterChangeList(int queueCapacity, int pointCapacity);
    ~YVST3ParameterChangeList() override;

    void Clear();

    vst3::int32 getParameterCount() override { return UsedCount; }
    // Null for an index outside the used queues.
    vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
    // Null when every queue is in use by other parameters.
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

private:
    std::vector<YVST3ParamValueQueue*> Queues; // owned: one reference each
    int UsedCount = 0;
};
