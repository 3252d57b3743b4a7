/*
 * Gives the effect-parameters base its defaults and its parameter manager. The chunk calls report
 * no chunks and fail for any id. The value calls find a parameter by a linear scan of ids and
 * answer kErr_InvalidParameterID when none matches. A value the effect sets is clamped to 0..1 and
 * posted to the automation delegate as a request. A value the host updates is only clamped and
 * stored, so a host's answer is not posted back. Touches and releases go to the delegate and
 * succeed without effect when there is none.
 */
#include "hosts/aax/sdk/YAAXEffectParameters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

aax::Result YAAXEffectParameters::Initialize(aax::IController* controller, aax::IAutomationDelegate* automation)
{
    Host = controller;
    Automation = automation;
    // EffectInit runs after both host pointers are stored, so an override can already use
    // Controller() and post requests.
    return EffectInit();
}

aax::Result YAAXEffectParameters::ResetFieldData(int, void*, uint32_t)
{
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    *count = 0;
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::GetChunkIDFromIndex(int32_t, aax::CTypeID* id) const
{
    *id = 0;
    return aax::kErr_NullObject;
}

aax::Result YAAXEffectParameters::GetChunkSize(aax::CTypeID, uint32_t* size) const
{
    *size = 0;
    return aax::kErr_NullObject;
}

aax::Result YAAXEffectParameters::GetChunk(aax::CTypeID, aax::PlugInChunk*) const
{
    return aax::kErr_NullObject;
}

aax::Result YAAXEffectParameters::SetChunk(aax::CTypeID, const aax::PlugInChunk*)
{
    return aax::kErr_NullObject;
}

const YAAXParameter* YAAXEffectParameters::GetParameter(const char* id) const
{
    // Compares the stored std::string with the C string by content and returns the first parameter
    // whose id matches.
    for (const auto& parameter : Parameters)
        if (parameter->ID == id)
            return parameter.get();
    return nullptr;
}

const YAAXParameter* YAAXEffectParameters::GetParameterAt(int index) const
{
    return index >= 0 && index < int(Parameters.size()) ? Parameters[size_t(index)].get() : nullptr;
}

YAAXParameter* YAAXEffectParameters::FindParameter(const char* id)
{
    // The parameters are owned as non-const objects, so casting away const here gives writable
    // access to one of them.
    return const_cast<YAAXParameter*>(GetParameter(id));
}

aax::Result YAAXEffectParameters::GetParameterName(const char* id, std::string& name) const
{
    const YAAXParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    name = parameter->Name;
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::GetParameterNameOfLength(const char* id, std::string& name, int32_t length) const
{
    const aax::Result result = GetParameterName(id, name);
    // A negative length means no limit; with length 6, "Output Gain" becomes "Output".
    if (result == aax::kSuccess && length >= 0 && int32_t(name.size()) > length)
        name.resize(size_t(length));
    return result;
}

aax::Result YAAXEffectParameters::GetParameterDefaultNormalizedValue(const char* id, double* value) const
{
    const YAAXParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    *value = parameter->Default;
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::GetParameterStringFromValue(const char* id, double value, std::string& text,
                                                              int32_t length) const
{
    const YAAXParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    if (parameter->Type == YAAXParameter::Kind::TwoState)
        text = value >= 0.5 ? parameter->OnText : parameter->OffText;
    else
    {
        char buffer[64];
        // A linear parameter prints its normalized value itself: 0.25 with 3 decimals gives
        // "0.250". Longer output is cut to the 64-byte buffer.
        std::snprintf(buffer, sizeof(buffer), "%.*f", parameter->Decimals, value);
        text = buffer;
    }
    if (length >= 0 && int32_t(text.size()) > length)
        text.resize(size_t(length));
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::GetParameterNormalizedValue(const char* id, double* value) const
{
    const YAAXParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    *value = parameter->Value;
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::SetParameterNormalizedValue(const char* id, double value)
{
    YAAXParameter* parameter = FindParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    // The stored and the posted value are the clamped one: 1.3 becomes 1.0 and 1.0 is requested.
    parameter->Value = std::clamp(value, 0.0, 1.0);
    if (Automation != nullptr)
        Automation->PostSetValueRequest(id, parameter->Value);
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::SetParameterNormalizedRelative(const char* id, double delta)
{
    YAAXParameter* parameter = FindParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    // The sum goes through the absolute path, so it is clamped and posted: 0.9 + 0.3 gives a
    // request for 1.0.
    return SetParameterNormalizedValue(id, parameter->Value + delta);
}

aax::Result YAAXEffectParameters::UpdateParameterNormalizedValue(const char* id, double value, int)
{
    YAAXParameter* parameter = FindParameter(id);
    if (parameter == nullptr)
        return aax::kErr_InvalidParameterID;
    // The source is ignored, and no request is posted back to the host.
    parameter->Value = std::clamp(value, 0.0, 1.0);
    return aax::kSuccess;
}

aax::Result YAAXEffectParameters::TouchParameter(const char* id)
{
    // Without a delegate the touch is a no-op that still reports success; ReleaseParameter does
    // the same.
    return Automation != nullptr ? Automation->TouchParameter(id) : aax::kSuccess;
}

aax::Result YAAXEffectParameters::ReleaseParameter(const char* id)
{
    return Automation != nullptr ? Automation->ReleaseParameter(id) : aax::kSuccess;
}
