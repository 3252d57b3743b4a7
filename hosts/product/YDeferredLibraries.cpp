#include "hosts/product/YDeferredLibraries.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

// A stub's slot (YDeferredLibraries.S): the target, the library, the name.
struct YDeferredSlot
{
    std::atomic<void*> Target;
    long Library;
    const char* Name;
};

#define YK_DEFERRED(library, name) extern "C" __attribute__((visibility("hidden"))) YDeferredSlot YDeferredSlot_##name;
#include "hosts/product/YDeferredSymbols.def"
#undef YK_DEFERRED

namespace
{
// The sonames the build found, in the order of the YK_DEFERRED_ numbers.
const char* const Sonames[YK_DEFERRED_LIBRARY_COUNT] = {
    YK_SONAME_X11,    YK_SONAME_XEXT, YK_SONAME_XRANDR,   YK_SONAME_XCURSOR, YK_SONAME_GLX,
    YK_SONAME_OPENGL, YK_SONAME_GLEW, YK_SONAME_FREETYPE, YK_SONAME_PNG,     YK_SONAME_JPEG,
};

// Every slot, in the order of YDeferredSymbols.def.
YDeferredSlot* const Slots[] = {
#define YK_DEFERRED(library, name) &YDeferredSlot_##name,
#include "hosts/product/YDeferredSymbols.def"
#undef YK_DEFERRED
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

const char* SonameOf(long library)
{
    return library >= 0 && library < YK_DEFERRED_LIBRARY_COUNT ? Sonames[library] : "?";
}
} // namespace

// Called by a stub on its function's first call: the function's address, kept in the slot. Every
// slot was resolved before its group was used, so a missing function here means a call before
// then, which leaves no way to go on.
extern "C" __attribute__((visibility("hidden"))) void* YDeferredResolve(YDeferredSlot* slot)
{
    void* target = YFindDeferredSymbol(int(slot->Library), slot->Name);
    if (target == nullptr)
    {
        std::fprintf(stderr, "YKestrane: %s is missing from %s.\n", slot->Name, SonameOf(slot->Library));
        std::abort();
    }
    slot->Target.store(target, std::memory_order_release);
    return target;
}

namespace
{
bool IsOpenGLLibrary(int library)
{
    return library == YK_DEFERRED_GLX || library == YK_DEFERRED_OPENGL || library == YK_DEFERRED_GLEW;
}

// Loads the libraries of one group (OpenGL or the others) and finds each of their functions now:
// a library of the right name without one of them (another build, a stub library) refuses it
// here instead of ending the process in a call.
bool LoadGroup(bool openGL)
{
    bool loaded = true;
    for (int library = 0; library < YK_DEFERRED_LIBRARY_COUNT; ++library)
        if (IsOpenGLLibrary(library) == openGL)
            loaded = LoadLibrary(library) != nullptr && loaded;
    if (!loaded)
        return false;
    for (YDeferredSlot* slot : Slots)
    {
        if (IsOpenGLLibrary(int(slot->Library)) != openGL)
            continue;
        void* target = YFindDeferredSymbol(int(slot->Library), slot->Name);
        if (target == nullptr)
        {
            std::fprintf(stderr, "YKestrane: %s is missing from %s.\n", slot->Name, SonameOf(slot->Library));
            return false;
        }
        slot->Target.store(target, std::memory_order_release);
    }
    return true;
}
} // namespace

bool YLoadDeferredLibraries()
{
    return LoadGroup(false);
}

bool YLoadDeferredOpenGL()
{
    return LoadGroup(true);
}

void* YFindDeferredSymbol(int library, const char* name)
{
    void* handle = LoadLibrary(library);
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
