// The exported entries of the Audio Unit interface: the Component Manager entry and the Audio
// Component factory, both for the product's unit. Nothing else of the adapter is visible.
#include "foundation/core/YGuarded.h"
#include "hosts/au/YAudioPluginAUAdapter.h"
#include "hosts/au/sdk/YAUPlugInEntry.h"

#define YK_AU_EXPORT extern "C" __attribute__((visibility("default")))

using YAUProductEntry = YAUPlugInEntryFor<YAudioPluginAUAdapter>;

YK_AU_EXPORT au::OSStatus YAudioPluginAUAdapterEntry(au::ComponentParameters* parameters, void* storage)
{
    return YAUProductEntry::Entry(parameters, storage);
}

YK_AU_EXPORT au::AudioComponentPlugInInterface*
YAudioPluginAUAdapterFactory(const au::ComponentDescription* description)
{
    return YGuarded<au::AudioComponentPlugInInterface*>("YAudioPluginAUAdapterFactory", nullptr,
                                                        [&] { return YAUProductEntry::Factory(description); });
}
