/*
 * Wraps dlopen and dlsym, so that a missing decoder library or symbol surfaces as a YException
 * naming the library and the file kind.
 */
#include "dsp/files/YCodecLibrary.h"

#include "foundation/core/YException.h"

#include <dlfcn.h>

namespace
{
[[noreturn]] void FailCodecLibrary(const std::string& message)
{
    YString text;
    text.SetUTF8(message.c_str());
    throw YException(text);
}
} // namespace

YCodecLibrary::YCodecLibrary(const char* name, const char* what) : Name(name), What(what)
{
    // RTLD_NOW resolves every symbol here, so unresolved dependencies fail at load and not at a
    // first call; RTLD_LOCAL keeps the library's symbols out of the global namespace.
    Handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr)
    {
        const char* reason = ::dlerror();
        FailCodecLibrary("Reading " + What + " files needs " + Name +
                         ", which cannot be loaded: " + (reason != nullptr ? reason : "unknown reason") + ".");
    }
}

void* YCodecLibrary::Find(const char* symbol) const
{
    void* address = ::dlsym(Handle, symbol);
    if (address == nullptr)
        FailCodecLibrary("Reading " + What + " files needs " + Name + ", which lacks " + symbol + ".");
    return address;
}
