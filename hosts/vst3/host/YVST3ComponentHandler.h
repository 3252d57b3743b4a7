// The host's component handler as the in-repository hosts give it to an edit controller: it
// records every edit gesture and restart request in order, with the thread that made it, so that
// a host can replay the values into the processor and tests can read what the plug-in reported
// and from where. Reference counted; calls may come from any thread, so the record is locked.
#pragma once

#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Object.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class YVST3ComponentHandler : public YVST3Object<vst3::IComponentHandler>
{
public:
    enum class CallKind
    {
        BeginEdit,
        PerformEdit,
        EndEdit,
        RestartComponent
    };

    struct Call
    {
        CallKind Kind;
        vst3::ParamID Id;       // 0 for RestartComponent
        vst3::ParamValue Value; // PerformEdit only
        vst3::int32 Flags;      // RestartComponent only
        std::thread::id Thread; // the caller's
    };

    vst3::tresult beginEdit(vst3::ParamID id) override;
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue normalizedValue) override;
    vst3::tresult endEdit(vst3::ParamID id) override;
    vst3::tresult restartComponent(vst3::int32 flags) override;

    // A copy of the calls so far, oldest first.
    std::vector<Call> GetCalls() const;
    // Hands over the calls so far and forgets them.
    std::vector<Call> TakeCalls();

    // What the host does in performEdit after recording it (hosts that hand the value back to
    // the controller there); set before the calls it is for.
    std::function<void(vst3::ParamID id, vst3::ParamValue value)> OnPerformEdit;

private:
    void Record(Call call);

    mutable std::mutex CallsLock;
    std::vector<Call> Calls; // guarded by CallsLock
};
