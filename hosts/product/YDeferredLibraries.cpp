#include "hosts/product/YDeferredLibraries.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace
{
// The sonames the build found, in the order of the YK_DEFERRED_ numbers.
const char* const Sonames[YK_DEFERRED_LIBRARY_COUNT] = {
    YK_SONAME_X11,    YK_SONAME_XEXT, YK_SONAME_XRANDR,   YK_SONAME_XCURSOR, YK_SONAME_GLX,
    YK_SONAME_OPENGL, YK_SONAME_GLEW, YK_SONAME_FREETYPE, YK_SONAME_PNG,     YK_SONAME_JPEG,
};

// Loaded libraries stay for the life of the process: functions of theirs may be held anywhere.
std::atomic<void*> Handles[YK_DEFERRED_LIBRARY_COUNT];
std::mutex Loading;

void* LoadLibrary(int library)
{
    if (library < 0 || library >= YK_DEFERRED_LIBRARY_COUNT)
        return nullptr;
    if (void* handle = Handles[library].load(std::memory_order_acquire))
        return handle;
    std::lock_guard<std::mutex> hold(Loading);
    void* handle = Handles[library].load(std::memory_order_relaxed);
    if (handle == nullptr)
    {
        handle = dlopen(Sonames[library], RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            std::fprintf(stderr, "YKestrane: %s\n", dlerror());
        Handles[library].store(handle, std::memory_order_release);
    }
    return handle;
}

// A stub's slot (YDeferredLibraries.S): the target, the library, the name.
struct Slot
{
    std::atomic<void*> Target;
    long Library;
    const char* Name;
};
} // namespace

// Called by a stub on its function's first call: the function's address, kept in the slot. A
// library or function missing after YLoadDeferredLibraries succeeded leaves no way to go on.
extern "C" __attribute__((visibility("hidden"))) void* YDeferredResolve(Slot* slot)
{
    void* target = YFindDeferredSymbol(int(slot->Library), slot->Name);
    if (target == nullptr)
    {
        std::fprintf(stderr, "YKestrane: %s is missing from %s.\n", slot->Name,
                     slot->Library >= 0 && slot->Library < YK_DEFERRED_LIBRARY_COUNT ? Sonames[slot->Library] : "?");
        std::abort();
    }
    slot->Target.store(target, std::memory_order_release);
    return target;
}

bool YLoadDeferredLibraries()
{
    bool loaded = true;
    for (int library = 0; library < YK_DEFERRED_LIBRARY_COUNT; ++library)
        loaded = LoadLibrary(library) != nullptr && loaded;
    return loaded;
}

void* YFindDeferredSymbol(int library, const char* name)
{
    void* handle = LoadLibrary(library);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
