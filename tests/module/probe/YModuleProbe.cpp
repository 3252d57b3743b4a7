// A plug-in library in miniature for the module tests: it carries its own copy of the framework,
// starts it the way a host-format entry does and reports on it. Built as a shared library; the
// test loads and unloads it with dlopen and dlclose.
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "foundation/threads/YMainLoop.h"

#define YK_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// Called when the probe's module is deleted; set by the test.
void (*onModuleDeleted)() = nullptr;

class ProbeModule : public YModule
{
public:
    ~ProbeModule() override
    {
        if (onModuleDeleted != nullptr)
            onModuleDeleted();
    }
};

YModule* CreateProbeModule()
{
    return new ProbeModule;
}

} // namespace

YK_PROBE_EXPORT void YProbeStart(void (*deleted)())
{
    onModuleDeleted = deleted;
    YSetModuleFactory(CreateProbeModule);
    YLibraryInitialize();
}

YK_PROBE_EXPORT void YProbeStop()
{
    YLibraryFinalize();
}

YK_PROBE_EXPORT int YProbeHasModule()
{
    return YGetModule() != nullptr;
}

YK_PROBE_EXPORT int YProbeIsMessageThreadRunning()
{
    return YMainLoop::IsRunning();
}
