/*
 * Wraps one dlopen handle. Load opens a library and lets the current module attach itself through
 * DLLLoaded. Symbol lookup and service calls both check RequireLoaded first.
 */
#include "module/YDynamicLibrary.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFileError.h"
#include "foundation/files/YPathServices.h"
#include "module/YLibrary.h"
#include "module/YModule.h"

#include <dlfcn.h>

YDynamicLibrary::~YDynamicLibrary()
{
    Unload();
}

void YDynamicLibrary::Load(const YString& path)
{
    Unload();
    Path = path;
    // RTLD_NOW resolves every symbol here, so a missing one fails the load at once; RTLD_LOCAL
    // keeps this library's symbols out of the lookups of libraries loaded later.
    Handle = ::dlopen(ToSystemPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr)
        YThrowFileError("Could not load dynamic link library \"{0}\".", path);
    if (YModule* module = YGetModule())
        module->DLLLoaded(*this);
}

void YDynamicLibrary::Unload()
{
    if (Handle != nullptr)
        ::dlclose(Handle);
    Handle = nullptr;
    // The module belonged to the closed library, so the pointer must not outlive the handle; Load
    // relies on this by calling Unload first.
    Module = nullptr;
}

void YDynamicLibrary::RequireLoaded() const
{
    if (Handle == nullptr)
        YThrowTranslated("Dynamic link library has not been loaded.");
}

void* YDynamicLibrary::FindSymbol(const char* name) const
{
    RequireLoaded();
    return ::dlsym(Handle, name);
}

std::int64_t YDynamicLibrary::CallService(const char* name, YServiceParameters& parameters)
{
    RequireLoaded();
    if (Module == nullptr)
        YThrowTranslated("The library does not support Quorvane service access.");
    return Module->CallService(name, parameters);
}
