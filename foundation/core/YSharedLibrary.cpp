/*
 * Opens a library through the dynamic loader and looks up its symbols, turning each failure into a
 * YException of the general code.
 */
#include "foundation/core/YSharedLibrary.h"

#include "foundation/core/YException.h"

#include <dlfcn.h>
#include <string>

namespace
{
[[noreturn]] void Fail(const std::string& message)
{
    YString text;
    text.SetUTF8(message.c_str());
    throw YException(text);
}
} // namespace

// Only the pointer soname is kept, so its string must outlive the object.
YSharedLibrary::YSharedLibrary(const char* soname) : Soname(soname), Handle(::dlopen(soname, RTLD_LAZY | RTLD_LOCAL))
{
    if (Handle == nullptr)
    {
        // dlerror may give null; the message then names the soname instead.
        const char* reason = ::dlerror();
        Fail(reason != nullptr ? reason : std::string(soname) + " cannot be loaded.");
    }
}

void* YSharedLibrary::FindOptional(const char* name) const
{
    return ::dlsym(Handle, name);
}

void* YSharedLibrary::FindSymbol(const char* name) const
{
    void* address = ::dlsym(Handle, name);
    if (address == nullptr)
        Fail(std::string(name) + " is missing from " + Soname + ".");
    return address;
}
