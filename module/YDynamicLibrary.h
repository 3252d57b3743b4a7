// A dynamic library that the framework loads (dlopen) with the module the library answered, if
// any. The record owns its handle: Unload and destruction close it. The module the library
// answered belongs to that library and is never deleted here.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YModule;
class YServiceParameters;

class YDynamicLibrary
{
public:
    YDynamicLibrary() = default;
    ~YDynamicLibrary();
    YDynamicLibrary(const YDynamicLibrary&) = delete;
    YDynamicLibrary& operator=(const YDynamicLibrary&) = delete;

    // Loads the library (an earlier one is unloaded first), then tells this library's module,
    // when one exists (YModule::DLLLoaded). A library that cannot be loaded throws
    // 'Could not load dynamic link library "{0}".' with the path; the record stays unloaded.
    void Load(const YString& path);
    // Closes an open handle; handle and module become null. The path stays.
    void Unload();

    // Throws "Dynamic link library has not been loaded." while no library is loaded.
    void RequireLoaded() const;
    // The address of an exported symbol, null when there is none; requires the library loaded.
    void* FindSymbol(const char* name) const;
    // Runs a service of the module the library answered (YModule::CallService); requires the
    // library loaded. Without such a module throws
    // "The library does not support Quorvane service access.".
    std::int64_t CallService(const char* name, YServiceParameters& parameters);

    const YString& GetPath() const { return Path; }
    bool IsLoaded() const { return Handle != nullptr; }
    YModule* GetModule() const { return Module; }
    // Set by YModule::DLLLoaded when the loaded library answers its module.
    void SetModule(YModule* module) { Module = module; }

private:
    YString Path;
    void* Handle = nullptr;
    YModule* Module = nullptr;
};
