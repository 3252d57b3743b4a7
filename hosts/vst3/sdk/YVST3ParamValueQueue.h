// A host's queue of points for one parameter in one block: points stay in rising sample-offset
// order, a point at an offset already present replaces that point's value. Its storage is
// reserved at construction; a full queue refuses further points, so filling it on the audio
// thread allocates nothing. Owned by its YVST3ParameterChanges (or its creator).
#pragma once

#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3ParameterChanges.h"

#include <vector>

class YVST3ParamValueQueue : public YVST3Object<vst3::IParamValueQueue>
{
public:
    explicit YVST3ParamValueQueue(int pointCapacity);

    // Empties the queue and gives it to parameter id.
    void Reset(vst3::ParamID id);

    vst3::ParamID getParameterId() override { return ParameterID; }
    vst3::int32 getPointCount() override { return static_cast<vst3::int32>(Points.size()); }
    // kResultFalse for an index outside the points.
    vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    // index: where the point now is. kInvalidArgument for a negative offset, kOutOfMemory when full.
    vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    int GetCapacity() const { return Capacity; }

private:
    struct Point
    {
        vst3::int32 Offset;
        vst3::ParamValue Value;
    };

    vst3::ParamID ParameterID = vst3::kNoParamId;
    int Capacity;
    std::vector<Point> Points;
};
