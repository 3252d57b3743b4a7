/*
 * Supplies the plug-in factory entry points for the adapter tests. YAttachPluginInstance builds a
 * plug-in through YCreatePluginInstance, stamps the host format and counts it, and
 * YDetachPluginInstance deletes and uncounts it. Three namespace variables steer the next
 * creation: a one-shot failure, a one-shot product, or else the small test effect with the stored
 * layout. Product tests set up data folders once per process and can then load the shipped
 * active-preset list into the product.
 */
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include "effect/YKestraneAudioEffectPlugin.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "foundation/core/YException.h"
#include "hosts/common/YPluginFactory.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "streams/xml/YXmlItem.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// Instances attached and not yet detached.
std::atomic<int32_t> YPluginInstanceCount{0};

namespace YVST3AdapterTestFactory
{
YTestAudioPlugin::Layout NextLayout;
bool FailNextCreation = false;
bool NextIsProduct = false;
} // namespace YVST3AdapterTestFactory

YAudioPlugin* YCreatePluginInstance()
{
    // The flag is cleared before the throw, so only one creation fails; the throw also comes
    // before the count is raised.
    if (YVST3AdapterTestFactory::FailNextCreation)
    {
        YVST3AdapterTestFactory::FailNextCreation = false;
        throw YException("The test plug-in was told to fail.");
    }
    if (YVST3AdapterTestFactory::NextIsProduct)
    {
        YVST3AdapterTestFactory::NextIsProduct = false;
        auto product = std::make_unique<YVST3TestProduct>();
        if (!product->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane",
                                 &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)))
            throw YException("The product could not be created.");
        // The unique_ptr frees the product if Initialize fails and the throw leaves the function.
        return product.release();
    }
    auto plugin = std::make_unique<YTestAudioPlugin>(YVST3AdapterTestFactory::NextLayout);
    plugin->SetAcceptsMIDIInput(true);
    plugin->SetGeneratesMIDIOutput(true);
    return plugin.release();
}

YAudioPlugin* YAttachPluginInstance(const char* hostFormat)
{
    YAudioPlugin* plugin = YCreatePluginInstance();
    plugin->SetHostFormat(hostFormat);
    // Raised only after creation succeeded, so a failed creation leaves the count unchanged.
    YPluginInstanceCount.fetch_add(1);
    return plugin;
}

void YDetachPluginInstance(YAudioPlugin* plugin)
{
    delete plugin;
    YPluginInstanceCount.fetch_sub(1);
}

void YVST3AdapterTestFactory::UseProductDataFolders()
{
    // A static initialised by a lambda runs the setup only on the first call in the process.
    static const bool done = []
    {
        setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() / ("yk-vst3adapter-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // As the product's factory does: the sets a test lays out are read back by the next
        // tests instead of being laid out again.
        static const std::string cache = (home / "Cache").string();
        // The cache path is a static so this captureless lambda can return it after the function
        // returns.
        YKestraneSharedSets::SetCacheFolder([] { return cache; });
        // The whole data home goes when the process ends.
        static const std::string made = home.string();
        std::atexit(
            []
            {
                std::error_code error;
                // The error_code overload keeps a failed removal at exit from throwing.
                std::filesystem::remove_all(made, error);
            });
        return true;
    }();
    (void)done;
}

std::vector<int> YVST3AdapterTestFactory::UseShippedActivePresets(YQuorvaneAudioEffectPlugin& product,
                                                                  const std::vector<YString>& names)
{
    YXmlItem list;
    list.LoadFromFile(YString(YK_ACTIVE_PRESETS_FILE));
    const YString prefix = list.GetAttributeWithDefault("NamePrefix", "");
    // Cleared first so the list replaces, rather than extends, whatever the product held.
    product.ActivePresets.Clear();
    for (int i = 0; i < list.GetSubItemCount(); ++i)
    {
        const YXmlItem& preset = *list.GetSubItemAt(i);
        // Only sub-items named "preset", in any case, become entries; each key is the list's
        // NamePrefix followed by the item's Name.
        if (preset.GetName().EqualsNoCase("preset"))
            product.ActivePresets.Append(
                YStringPair{prefix + preset.GetAttributeWithDefault("Name", ""), preset.GetValue()});
    }
    product.ActivePresetsAvailable = true;
    std::vector<int> found;
    for (const YString& name : names)
    {
        int index = -1;
        // The loop stops at the first match, so a name that appears twice answers its earliest
        // index.
        for (int i = 0; i < product.ActivePresets.GetCount() && index < 0; ++i)
            if (product.ActivePresets[i].Key == name)
                index = i;
        found.push_back(index);
    }
    return found;
}
