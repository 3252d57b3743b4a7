// A VST 3 bundle opened the way a Linux host opens it: the library
// <bundle>/Contents/x86_64-linux/<name>.so is loaded, ModuleEntry is called with its handle and
// GetPluginFactory hands out the factory. The module keeps one reference to the factory; its
// destruction releases it, calls ModuleExit and unloads the library. Share it (std::shared_ptr)
// between the instances made from it; it must outlive them.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Factory.h"

#include <memory>
#include <string>
#include <vector>

class YVST3PluginModule
{
public:
    // Opens the bundle; a bundle that cannot be loaded, has no entry points or refuses
    // ModuleEntry is a YException that says which.
    explicit YVST3PluginModule(const YString& bundlePath);
    // The entries of a plug-in library linked into the program itself, named name: entered and
    // exited as a loaded library's are.
    YVST3PluginModule(vst3::ModuleEntryProc entry, vst3::ModuleExitProc exit, vst3::GetFactoryProc getFactory,
                      const YString& name);
    ~YVST3PluginModule();
    YVST3PluginModule(const YVST3PluginModule&) = delete;
    YVST3PluginModule& operator=(const YVST3PluginModule&) = delete;

    static std::shared_ptr<YVST3PluginModule> Open(const YString& bundlePath);
    // The library inside a bundle: Contents/x86_64-linux/ and the bundle's name without ".vst3".
    static YString GetLibraryPath(const YString& bundlePath);

    // The factory (the module's reference; callers add their own to keep it longer).
    vst3::IPluginFactory* GetFactory() const { return Factory; }
    // The factory's second version, null when the factory does not offer it.
    vst3::IPluginFactory2* GetFactory2() const { return Factory2; }
    vst3::PFactoryInfo GetFactoryInfo() const;
    // Every class, as PClassInfo2 where the factory offers it (else the first fields only).
    std::vector<vst3::PClassInfo2> GetClasses() const;
    // The first class of category "Audio Module Class" (with the name when not empty); a
    // YException when there is none.
    vst3::PClassInfo2 FindAudioEffectClass(const YString& name = YString()) const;

    const YString& GetBundlePath() const { return BundlePath; }

    // Leaves the library loaded when the module closes (ModuleExit is still called), for a
    // program about to end: its exit releases the mappings at once, and the library's static
    // objects are destroyed then.
    void KeepLoaded() { KeepsLibrary = true; }

private:
    // Calls the module entry and takes the factory; a YException naming the library otherwise.
    void Enter(vst3::ModuleEntryProc entry, vst3::ModuleExitProc exit, vst3::GetFactoryProc getFactory,
               const std::string& library);
    void Close();

    YString BundlePath;
    void* Library = nullptr;                   // dlopen handle
    vst3::ModuleExitProc ExitProc = nullptr;   // null when ModuleEntry was not called
    vst3::IPluginFactory* Factory = nullptr;   // one reference
    vst3::IPluginFactory2* Factory2 = nullptr; // one reference
    bool KeepsLibrary = false;
};
