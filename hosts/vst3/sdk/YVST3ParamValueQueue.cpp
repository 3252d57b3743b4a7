/*
 * Keeps the points in a vector reserved to Capacity and sorted by offset, so getPoint reads by
 * index and addPoint finds its place by binary search.
 */
#include "hosts/vst3/sdk/YVST3ParamValueQueue.h"

#include <algorithm>

// A capacity below 1 becomes 1, so the queue can always take a point.
YVST3ParamValueQueue::YVST3ParamValueQueue(int pointCapacity) : Capacity(std::max(pointCapacity, 1))
{
    Points.reserve(static_cast<size_t>(Capacity));
}

void YVST3ParamValueQueue::Reset(vst3::ParamID id)
{
    ParameterID = id;
    Points.clear();
}

vst3::tresult YVST3ParamValueQueue::getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return vst3::kResultFalse;
    sampleOffset = Points[static_cast<size_t>(index)].Offset;
    value = Points[static_cast<size_t>(index)].Value;
    return vst3::kResultOk;
}

vst3::tresult YVST3ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index)
{
    if (sampleOffset < 0)
        return vst3::kInvalidArgument;
    const auto place = std::lower_bound(Points.begin(), Points.end(), sampleOffset,
                                        [](const Point& point, vst3::int32 offset) { return point.Offset < offset; });
    // An equal offset overwrites in place even when the queue is full, since it adds no point.
    if (place != Points.end() && place->Offset == sampleOffset)
    {
        place->Value = value;
        index = static_cast<vst3::int32>(place - Points.begin());
        return vst3::kResultOk;
    }
    if (static_cast<int>(Points.size()) >= Capacity)
        return vst3::kOutOfMemory;
    // For example, with offsets 0 and 64, adding 32 gives index 1.
    index = static_cast<vst3::int32>(place - Points.begin());
    Points.insert(place, Point{sampleOffset, value});
    return vst3::kResultOk;
}
