/*
 * Preallocates a fixed set of queues, of which the first UsedCount are in use. addParameterData
 * claims the next free queue, and Clear resets only the used ones.
 */
#include "hosts/vst3/sdk/YVST3ParameterChangeList.h"

#include <algorithm>

YVST3ParameterChangeList::YVST3ParameterChangeList(int queueCapacity, int pointCapacity)
{
    // At least one queue is made, even for a capacity of 0 or below.
    const int count = std::max(queueCapacity, 1);
    Queues.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        Queues.push_back(new YVST3ParamValueQueue(pointCapacity));
}

YVST3ParameterChangeList::~YVST3ParameterChangeList()
{
    for (YVST3ParamValueQueue* queue : Queues)
        queue->release();
}

void YVST3ParameterChangeList::Clear()
{
    for (int i = 0; i < UsedCount; ++i)
        Queues[static_cast<size_t>(i)]->Reset(vst3::kNoParamId);
    UsedCount = 0;
}

vst3::IParamValueQueue* YVST3ParameterChangeList::getParameterData(vst3::int32 index)
{
    if (index < 0 || index >= UsedCount)
        return nullptr;
    return Queues[static_cast<size_t>(index)];
}

vst3::IParamValueQueue* YVST3ParameterChangeList::addParameterData(const vst3::ParamID& id, vst3::int32& index)
{
    // A linear search over the used queues, so a repeated id gets back its existing queue with its
    // points kept.
    for (int i = 0; i < UsedCount; ++i)
    {
        if (Queues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return Queues[static_cast<size_t>(i)];
        }
    }
    if (UsedCount >= static_cast<int>(Queues.size()))
        return nullptr;
    index = UsedCount;
    YVST3ParamValueQueue* queue = Queues[static_cast<size_t>(UsedCount++)];
    queue->Reset(id);
    return queue;
}
