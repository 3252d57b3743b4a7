// The one module object of the process: where the library lies and what the product's module
// is called, the product's data folders, the module resource library (with the embedded global
// resources), a table of named services, a console stream and the documentation texts.
// YLibraryInitialize creates it and YLibraryFinalize deletes it (YLibrary.h); the product's
// module class derives from it (through the window module) and sets the module name and the
// documentation folder name before it calls the base Initialize.
// Threads: the fields are written while the module starts (under the library lock) and only read
// afterwards; the folder and documentation operations keep no state and take no lock.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"
#include "streams/files/YConsoleStream.h"
#include "streams/resources/YResourceLibrary.h"

#include <cstdint>

class YDynamicLibrary;
class YModule;
class YServiceParameters;

// A service of the module: a member function of the module (or of a derived module class).
using YModuleService = std::int64_t (YModule::*)(YServiceParameters& parameters);

class YModule : public YEventTarget
{
public:
    static constexpr int MaxServices = 64;

    YModule();
    ~YModule() override;

    // The module's base initialisation; never throws:
    // 1. an empty module path becomes the path of the binary that holds this library;
    // 2. the global resources are loaded when the resource library is still empty;
    // 3. an empty module name becomes the module path's file name without extension;
    // 4. when the resource library is still empty, the module resource file is loaded: the
    //    module path with the extension "yrf", else that file name in the module path's
    //    "Contents/Resources" folder.
    virtual void Initialize();
    // Called after the framework loaded another dynamic library. Framework libraries on this
    // platform share no module across library borders, so the base has nothing to hand over;
    // the window module passes its GUI configuration on.
    virtual void DLLLoaded(YDynamicLibrary& library);
    // The handler of the service "YRegisterAllPlugins"; the base does nothing.
    virtual void RegisterAllPlugins(const YString& path);

    // Services

    // Runs a named service (ASCII case ignored): "YRegisterAllPlugins" calls RegisterAllPlugins
    // with the text of value 0 and answers 0; otherwise the first registered service of that
    // name answers; -1 when there is none.
    std::int64_t CallService(const char* name, YServiceParameters& parameters);
    // Adds a service to the table; throws "The module's service table is full." when it holds
    // MaxServices services already.
    void RegisterService(const char* name, YModuleService service);
    template <class Derived>
    void RegisterService(const char* name, std::int64_t (Derived::*service)(YServiceParameters&))
    {
        RegisterService(name, static_cast<YModuleService>(service));
    }
    int GetServiceCount() const { return ServiceCount; }

    // Data folders. None of these throws; a folder that cannot be created is answered all the
    // same, and the caller's later file access fails in its own way.

    // The folder name inside the machine-wide product data folder. Nothing is created there.
    YString GetDataPath_Global(const YString& name) const;
    // The folder name inside the user's product data folder, created when missing; with
    // fallbackToGlobal a missing folder is not created and the machine-wide one is answered.
    YString GetDataPath_User(const YString& name, bool fallbackToGlobal) const;
    // The path of a user file: in the module's own sub-folder (named by the module name) when
    // perPlugin, else directly in the user's product data folder. A file missing there is first
    // copied from the same place in the machine-wide folder, when it exists there.
    YString GetDataPath_File_User(const YString& fileName, bool perPlugin) const;
    // The same file's path in the machine-wide product data folder.
    YString GetDataPath_File_Global(const YString& fileName, bool perPlugin) const;

    // The documentation text of a key: the file key + ".txt" in the documentation folder of the
    // machine-wide folder "Data" (ReadStreamText). Empty when there is none, and for a key that
    // is not made of ASCII letters, digits and "_" only.
    YString LoadDocumentation(const YString& key) const;

    // Fields

    const YString& GetModulePath() const { return ModulePath; }
    void SetModulePath(const YString& path) { ModulePath = path; }
    const YString& GetModuleName() const { return ModuleName; }
    void SetModuleName(const YString& name) { ModuleName = name; }
    const YString& GetDocumentationFolderName() const { return DocumentationFolderName; }
    void SetDocumentationFolderName(const YString& name) { DocumentationFolderName = name; }
    YResourceLibrary& GetResources() { return Resources; }
    YConsoleStream& GetConsole() { return Console; }

private:
    struct ServiceEntry
    {
        YString Name;
        YModuleService Service = nullptr;
    };

    void LoadModuleResourceFile();

    YString ModulePath;
    YString ModuleName;
    YResourceLibrary Resources;
    ServiceEntry Services[MaxServices];
    int ServiceCount = 0;
    YConsoleStream Console;
    YString DocumentationFolderName = "Doc";
};

// The path of the binary (shared library or program) that holds this library's code; empty
// when the system cannot tell.
YString GetModuleBinaryPath();
