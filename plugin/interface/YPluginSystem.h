// The plug-in system: creates connected hosts for interface functions and keeps a list of named
// entries. A host it creates belongs to the caller and releases its effect when deleted.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "plugin/interface/YPluginMessage.h"

#include <cstdint>

class YAudioEffectPluginHost;

class YPluginSystem
{
public:
    enum Error : int
    {
        Success = 0,
        NoInterfaceFunction = 4,
        ConnectFailed = 5,
        NoInformation = 6,
    };

    struct Entry
    {
        YString Name;
        int64_t First = 0;
        int64_t Second = 0;
    };

    YPluginSystem() = default;
    // Empties the entry list.
    virtual ~YPluginSystem();
    YPluginSystem(const YPluginSystem&) = delete;
    YPluginSystem& operator=(const YPluginSystem&) = delete;

    // Connects a new host to the effect of the function: on success *host is the new host and the
    // answer Success; on failure *host is null and the answer the error.
    int CreateHost(YPluginInterfaceFunction function, const YString& name, YAudioEffectPluginHost** host);

    // Count := 0; without keepItems every name is emptied first; freeStorage frees the array.
    void ClearEntries(bool keepItems, bool freeStorage);
    YStaticList<Entry>& GetEntries() { return Entries; }

private:
    YStaticList<Entry> Entries;
};
