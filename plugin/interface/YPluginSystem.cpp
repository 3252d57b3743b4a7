/*
 * Creates hosts for effect interface functions and keeps the named entry list. Each failed step of
 * CreateHost deletes the half-made host and answers with its error.
 */
#include "plugin/interface/YPluginSystem.h"

#include "plugin/interface/YAudioEffectPluginHost.h"

YPluginSystem::~YPluginSystem()
{
    ClearEntries(false, true);
}

int YPluginSystem::CreateHost(YPluginInterfaceFunction function, const YString& name, YAudioEffectPluginHost** host)
{
    *host = nullptr;
    if (function == nullptr)
        return NoInterfaceFunction;
    auto* created = new YAudioEffectPluginHost(function);
    // A true answer from Connect means failure: the host is deleted, ConnectFailed is returned,
    // and *host stays null.
    if (created->Connect())
    {
        delete created;
        return ConnectFailed;
    }
    YPluginMessage empty;
    // -1 is the answer of an effect that failed, not an address.
    const int64_t information = created->CallInterface(YPluginCode::GetInformation, &empty);
    if (information != -1)
        created->Information = reinterpret_cast<YPluginInformation*>(static_cast<intptr_t>(information));
    // An answer of 0 also leaves Information null and ends in NoInformation.
    if (created->Information == nullptr)
    {
        delete created;
        return NoInformation;
    }
    // The host's own AfterConnect runs before the effect is told; System and Name are set last,
    // only on success.
    created->AfterConnect();
    YPluginMessage afterConnect;
    created->CallInterface(YPluginCode::AfterConnect, &afterConnect);
    created->System = this;
    created->Name = name;
    *host = created;
    return Success;
}

void YPluginSystem::ClearEntries(bool keepItems, bool freeStorage)
{
    if (!keepItems)
        for (Entry& entry : Entries)
            entry.Name = YString();
    Entries.Clear(freeStorage);
}
