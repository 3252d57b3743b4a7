// A VST 3 controller's parameter by its title, as a host finds the one a user names; -1 where the
// controller has none of that title.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3String.h"

inline vst3::ParamID YVST3ParameterByTitle(vst3::IEditController& controller, const char* title)
{
    for (vst3::int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        vst3::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == vst3::kResultOk &&
            YVST3String::FromUTF16(info.title, 128) == YString(title))
            return info.id;
    }
    return vst3::ParamID(-1);
}
