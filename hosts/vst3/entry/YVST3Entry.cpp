// The library's VST 3 entry points: the factory with its one class, and the module entry and exit
// that Linux hosts call around loading and unloading. Only these three symbols are exported.
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "foundation/core/YGuarded.h"
#include "hosts/common/YProductInfo.h"
#include "hosts/vst3/sdk/YVST3PluginFactory.h"

#include <mutex>

#define YK_VST3_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The 16 bytes of the class identifier.
constexpr char ClassID[] = "QuorvellYKstYKst";
static_assert(sizeof ClassID == 17);

// The process-wide factory: the library holds one reference from its first GetPluginFactory
// until the last ModuleExit (or until the library is unloaded). Guarded by FactoryLock.
std::mutex FactoryLock;
YVST3PluginFactory* Factory = nullptr;
int ModuleEntries = 0;

void ReleaseFactory()
{
    if (Factory != nullptr)
    {
        Factory->release();
        Factory = nullptr;
    }
}

// Lets go of the library's reference when the library is unloaded without ModuleExit.
struct FactoryRelease
{
    ~FactoryRelease()
    {
        std::lock_guard<std::mutex> hold(FactoryLock);
        ReleaseFactory();
    }
} ReleaseAtUnload;

YVST3PluginFactory* MakeFactory()
{
    auto* factory = new YVST3PluginFactory(YVST3PluginFactory::MakeFactoryInfo(
        YProductInfo::Vendor, "https://www.quorvane.com", "support@quorvane.com", vst3::PFactoryInfo::kUnicode));
    try
    {
        factory->RegisterClass(YVST3PluginFactory::MakeClassInfo(ClassID, vst3::PClassInfo::kManyInstances,
                                                                 vst3::kVstAudioEffectClass, YProductInfo::Name, 0,
                                                                 "Fx|Modulation", YString(), YProductInfo::VersionText,
                                                                 "VST 3.5.2"),
                               &YCreateVST3Instance);
    }
    catch (...)
    {
        factory->release();
        throw;
    }
    return factory;
}

} // namespace

YK_VST3_EXPORT vst3::IPluginFactory* GetPluginFactory()
{
    return YGuarded<vst3::IPluginFactory*>("GetPluginFactory", nullptr,
                                           []
                                           {
                                               std::lock_guard<std::mutex> hold(FactoryLock);
                                               if (Factory == nullptr)
                                                   Factory = MakeFactory();
                                               Factory->addRef();
                                               return Factory;
                                           });
}

YK_VST3_EXPORT bool ModuleEntry(void*)
{
    std::lock_guard<std::mutex> hold(FactoryLock);
    ++ModuleEntries;
    return true;
}

YK_VST3_EXPORT bool ModuleExit()
{
    std::lock_guard<std::mutex> hold(FactoryLock);
    if (ModuleEntries > 0 && --ModuleEntries == 0)
        ReleaseFactory();
    return true;
}
