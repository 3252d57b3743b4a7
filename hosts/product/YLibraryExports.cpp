// The product's entry points that the plug-in library exports beside the host-format ones, with
// C linkage: the effect's interface function and the module hook. They forward to the
// framework's own functions of the same names.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/core/YGuarded.h"
#include "module/YLibrary.h"

#include <mutex>

#define YK_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

namespace YLibraryExports
{

// The effect's interface function (creates the effect for a null effect). A failure gives 0:
// no exception crosses the library's C boundary.
YK_LIBRARY_EXPORT int64_t YKestraneAudioEffectPluginInterface(void* effect, int64_t code, YPluginMessage* argument)
{
    return YGuarded("YKestraneAudioEffectPluginInterface", int64_t{0},
                    [&] { return ::YKestraneAudioEffectPluginInterface(effect, code, argument); });
}

// Makes the process's module when none exists (starting the library once for callers outside
// it); the module then stays until the library is unloaded.
YK_LIBRARY_EXPORT void YCreateModuleInstance()
{
    static std::once_flag started;
    std::call_once(started, [] { YLibraryInitialize(); });
}

} // namespace YLibraryExports
