// The host application interface handed to initialize, and the message interfaces through
// which a component and a controller that live apart talk to each other.
#pragma once

#include "hosts/vst3/sdk/YVST3Unknown.h"

namespace vst3
{

using AttrID = const char8*;

class IAttributeList : public FUnknown
{
public:
    using Base = FUnknown;
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* text) = 0;
    virtual tresult getString(AttrID id, TChar* text, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 size) = 0;
    virtual tresult getBinary(AttrID id, const void*& data, uint32& size) = 0;

    static constexpr Uid iid = MakeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
};

class IMessage : public FUnknown
{
public:
    using Base = FUnknown;
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;

    static constexpr Uid iid = MakeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

class IConnectionPoint : public FUnknown
{
public:
    using Base = FUnknown;
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

    static constexpr Uid iid = MakeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IHostApplication : public FUnknown
{
public:
    using Base = FUnknown;
    virtual tresult getName(String128 name) = 0;
    // Creates a host object (IMessage, IAttributeList) for the plug-in.
    virtual tresult createInstance(TUID classID, TUID interfaceID, void** object) = 0;

    static constexpr Uid iid = MakeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

} // namespace vst3
