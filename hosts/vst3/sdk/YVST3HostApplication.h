// The host application object a host hands to initialize (IHostApplication): it answers its
// name and creates no host objects. Used by the in-repository test hosts. Reference counted.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3Object.h"

class YVST3HostApplication : public YVST3Object<vst3::IHostApplication>
{
public:
    explicit YVST3HostApplication(const YString& name);

    vst3::tresult getName(vst3::String128 name) override;
    // No host objects are offered: object is set to null, kNotImplemented.
    vst3::tresult createInstance(vst3::TUID classID, vst3::TUID interfaceID, void** object) override;

private:
    YString Name;
};
