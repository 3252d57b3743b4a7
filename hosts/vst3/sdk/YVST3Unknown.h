// The root interface of every VST 3 object (FUnknown), the plug-in base interface and the host's
// byte stream. Objects are reference counted: every pointer handed out by queryInterface or a
// creation function carries one reference that its receiver releases.
#pragma once

#include "hosts/vst3/sdk/YVST3Types.h"

namespace vst3
{

class FUnknown
{
public:
    virtual tresult queryInterface(const TUID interfaceID, void** object) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;

    static constexpr Uid iid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

class IPluginBase : public FUnknown
{
public:
    using Base = FUnknown;
    // context: the host's object (IHostApplication); the plug-in may keep it with a reference.
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

    static constexpr Uid iid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

enum StreamSeekMode : int32
{
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2,
};

class IBStream : public FUnknown
{
public:
    using Base = FUnknown;
    virtual tresult read(void* buffer, int32 byteCount, int32* bytesRead) = 0;
    virtual tresult write(void* buffer, int32 byteCount, int32* bytesWritten) = 0;
    virtual tresult seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* position) = 0;

    static constexpr Uid iid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

class ISizeableStream : public FUnknown
{
public:
    using Base = FUnknown;
    virtual tresult getStreamSize(int64& size) = 0;
    virtual tresult setStreamSize(int64 size) = 0;

    static constexpr Uid iid = MakeUid(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);
};

} // namespace vst3
