/*
 * Implements the host application object: getName copies the stored name into the caller's
 * String128, and createInstance clears its out pointer and refuses every class.
 */
#include "hosts/vst3/sdk/YVST3HostApplication.h"

#include "hosts/vst3/sdk/YVST3String.h"

YVST3HostApplication::YVST3HostApplication(const YString& name) : Name(name) {}

vst3::tresult YVST3HostApplication::getName(vst3::String128 name)
{
    if (name == nullptr)
        return vst3::kInvalidArgument;
    YVST3String::ToString128(Name, name);
    return vst3::kResultOk;
}

vst3::tresult YVST3HostApplication::createInstance(vst3::TUID, vst3::TUID, void** object)
{
    if (object != nullptr)
        *object = nullptr;
    return vst3::kNotImplemented;
}
