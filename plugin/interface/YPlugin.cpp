/*
 * Implements the base plug-in's side of the message interface, its link back to the host, and the
 * lock shared by processing and loading. Dispatch maps each code to a virtual hook; the defaults
 * here do nothing or answer -1, and an unknown code gives -1. The lock is reached through
 * LockPointer, which names the plug-in's own PluginLock unless SetLockTarget points it at another
 * synchronizer. Guard releases whatever it holds when it goes out of scope.
 */
#include "plugin/interface/YPlugin.h"

// Guard --------------------------------------------------------------------------------------------

YPlugin::Guard::~Guard()
{
    Release();
}

void YPlugin::Guard::Release()
{
    // A guard that never got the lock holds null and unlocks nothing; clearing the pointer makes a
    // second Release do nothing.
    if (synchronizer != nullptr)
        synchronizer->Unlock();
    synchronizer = nullptr;
}

// Construction ------------------------------------------------------------------------------------

YPlugin::YPlugin() : LockPointer(&PluginLock) {}

YPlugin::~YPlugin()
{
    Information.GainReport.reset();
    Information.LevelDetectorReport.reset();
}

// Messages ------------------------------------------------------------------------------------------

int64_t YPlugin::Dispatch(int64_t code, YPluginMessage* message)
{
    YPluginMessage empty;
    if (message == nullptr)
        message = &empty;
    switch (code)
    {
        case YPluginCode::SetHost:
            // SetHost answers with the plug-in's own address as an integer.
            return static_cast<int64_t>(reinterpret_cast<intptr_t>(
                SetHost(message->GetPointer<void>(0), reinterpret_cast<YPluginHostCallback>(message->Get(1)))));
        case YPluginCode::Release:
        {
            // The lock stays held across the deletion, so processing and loading never see a
            // half-destroyed plug-in. The plug-in's own lock dies with it and is not unlocked after.
            Guard guard;
            Lock(guard, YWaitForever);
            // Only the plug-in's own lock is taken from the guard. An outside synchronizer set by
            // SetLockTarget is still unlocked when the guard is destroyed after the deletion.
            if (guard.synchronizer == &PluginLock)
                guard.synchronizer = nullptr;
            delete this;
            return 0;
        }
        case YPluginCode::GetInformation: return static_cast<int64_t>(reinterpret_cast<intptr_t>(&Information));
        case YPluginCode::AfterConnect: AfterConnect(); return 0;
        case YPluginCode::ParameterChanged:
        {
            const int index = message->GetInt(0);
            ParameterChanged(index);
            // Update follows a change of any parameter flagged FlagNeedsUpdate, and of any index
            // outside the parameter list.
            if (index < 0 || index >= Information.ParameterCount ||
                (Information.Parameters[index].Flags & YPluginParameter::FlagNeedsUpdate) != 0)
                Update();
            return 0;
        }
        case YPluginCode::SetEditor: SetEditor(message->GetPointer<YControl*>(0)); return 0;
        case YPluginCode::EditorClosed: EditorClosed(); return 0;
        case YPluginCode::InitProcessingGUI: InitProcessingGUI(); return 0;
        case YPluginCode::SaveToXML: return SaveToXML(message->GetPointer<YXmlItem>(0));
        case YPluginCode::LoadFromXML: return LoadFromXML(message->GetPointer<YXmlItem>(0));
        case YPluginCode::Notify: OnMessage13(); return 0;
        case YPluginCode::QueryValue: return OnMessage14(message->Get(0));
        case YPluginCode::Randomize: return Randomize(message->GetDouble(0));
        case YPluginCode::QueryPair: return OnMessage20(message->Get(0), message->Get(1));
        default: return -1;
    }
}

YPlugin* YPlugin::SetHost(void* hostData, YPluginHostCallback callback)
{
    HostData = hostData;
    HostCallback = callback;
    return this;
}

void YPlugin::AfterConnect() {}

void YPlugin::ApplyParameterValues()
{
    for (int i = 0; i < Information.ParameterCount; i++)
    {
        YPluginParameter& parameter = Information.Parameters[i];
        // Only float parameters have an applied value. It takes the current value, so the gain
        // helpers see no move and do not ramp.
        if (parameter.Type == YPluginParameter::TypeFloat)
            parameter.AppliedValue = YLoadValue(parameter.AsFloat.Value);
    }
}

void YPlugin::Update() {}

void YPlugin::SetEditor(YControl** editorReference)
{
    // A null reference clears the editor, as EditorClosed does.
    Editor = editorReference != nullptr ? *editorReference : nullptr;
}

void YPlugin::EditorClosed()
{
    Editor = nullptr;
}

void YPlugin::GroupHook(int, YXMLStoreContext&) {}

void YPlugin::AfterLoad() {}

void YPlugin::OnMessage13() {}

int32_t YPlugin::OnMessage14(int64_t)
{
    return -1;
}

int64_t YPlugin::OnMessage20(int64_t, int64_t)
{
    return -1;
}

// Host link and lock ------------------------------------------------------------------------------

int64_t YPlugin::CallHost(int64_t code, YPluginMessage* message)
{
    // Until SetHost has supplied a callback, every call answers -1.
    if (HostCallback == nullptr)
        return -1;
    return HostCallback(HostData, code, message);
}

void YPlugin::Lock(Guard& guard, int32_t timeoutMs)
{
    guard.Release();
    // Any earlier hold of the guard is released first. A result of 0 means the lock is held;
    // otherwise the guard stays empty, so guard.synchronizer tells the caller whether it got the
    // lock.
    if (LockPointer->Lock(timeoutMs) == 0)
        guard.synchronizer = LockPointer;
}

void YPlugin::UpdateIfPending()
{
    // Cleared before Update, so a request made while Update runs is kept for the next block.
    const uint32_t before = Information.Flags.fetch_and(~static_cast<uint32_t>(YPluginInformation::FlagUpdatePending));
    // fetch_and answers the flags as they were before the clear, so only one caller sees the
    // pending bit and runs Update.
    if ((before & YPluginInformation::FlagUpdatePending) != 0)
        Update();
}

void YPlugin::SetLockTarget(YSynchronizer* synchronizer)
{
    // Null restores the plug-in's own lock.
    LockPointer = synchronizer != nullptr ? synchronizer : &PluginLock;
}
