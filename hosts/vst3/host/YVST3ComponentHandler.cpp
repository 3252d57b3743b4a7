/*
 * Each callback from the plug-in appends one Call under CallsLock and answers kResultOk. Only
 * performEdit also runs OnPerformEdit, after the call is recorded and outside the lock.
 */
#include "hosts/vst3/host/YVST3ComponentHandler.h"

#include <utility>

vst3::tresult YVST3ComponentHandler::beginEdit(vst3::ParamID id)
{
    Record({CallKind::BeginEdit, id, 0.0, 0, {}});
    return vst3::kResultOk;
}

vst3::tresult YVST3ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue normalizedValue)
{
    Record({CallKind::PerformEdit, id, normalizedValue, 0, {}});
    if (OnPerformEdit)
        OnPerformEdit(id, normalizedValue);
    return vst3::kResultOk;
}

vst3::tresult YVST3ComponentHandler::endEdit(vst3::ParamID id)
{
    Record({CallKind::EndEdit, id, 0.0, 0, {}});
    return vst3::kResultOk;
}

vst3::tresult YVST3ComponentHandler::restartComponent(vst3::int32 flags)
{
    Record({CallKind::RestartComponent, 0, 0.0, flags, {}});
    return vst3::kResultOk;
}

std::vector<YVST3ComponentHandler::Call> YVST3ComponentHandler::GetCalls() const
{
    std::lock_guard<std::mutex> hold(CallsLock);
    return Calls;
}

std::vector<YVST3ComponentHandler::Call> YVST3ComponentHandler::TakeCalls()
{
    std::lock_guard<std::mutex> hold(CallsLock);
    // Swaps in an empty record under the lock, so a call made at the same time lands either in the
    // returned list or in the next one and is not lost.
    return std::exchange(Calls, {});
}

void YVST3ComponentHandler::Record(Call call)
{
    call.Thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(CallsLock);
    Calls.push_back(call);
}
