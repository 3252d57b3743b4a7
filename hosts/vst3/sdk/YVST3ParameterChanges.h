// Sample-accurate parameter changes of one process call: a list of queues, one per changed
// parameter, each holding points (sample offset, normalised value) in rising offset order.
// Queues handed out by getParameterData/addParameterData stay owned by the list.
#pragma once

#include "hosts/vst3/sdk/YVST3Unknown.h"

namespace vst3
{

class IParamValueQueue : public FUnknown
{
public:
    using Base = FUnknown;
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

    static constexpr Uid iid = MakeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

class IParameterChanges : public FUnknown
{
public:
    using Base = FUnknown;
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

    static constexpr Uid iid = MakeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

} // namespace vst3
