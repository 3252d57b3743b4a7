/*
 * Builds the module's base state. Initialize fills in the path, then resources, then name, each
 * step using the one before. CallService looks names up in a fixed table that RegisterService
 * fills. The data-path methods join special folders with a name and create or copy what is
 * missing. GetModuleBinaryPath asks the dynamic loader which object holds this code.
 */
#include "module/YModule.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/files/YFile.h"
#include "module/YGlobalResources.h"
#include "module/YModuleHelpers.h"
#include "module/YServiceParameters.h"
#include "foundation/text/YTranslationDictionary.h"
#include "streams/files/YFileStream.h"

#include <dlfcn.h>
#include <link.h>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace
{

// Documentation keys name files: only letters, digits and "_" may reach the path.
bool IsDocumentationKey(const YString& key)
{
    // Dots and separators are rejected, so a key can never reach a file outside the documentation
    // folder.
    if (key.IsEmpty())
        return false;
    for (int i = 0; i < key.GetLength(); ++i)
    {
        const unsigned short c = key[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

YString FromSystemText(const char* text)
{
    YString result;
    result.SetUTF8(text);
    return result;
}

} // namespace

YModule::YModule() = default;

YModule::~YModule()
{
    // A destructor must not let an exception out, so every kind is only reported here.
    try
    {
        DeleteTranslationDictionary();
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YModule::~YModule"));
    }
}

void YModule::Initialize()
{
    try
    {
        if (ModulePath.IsEmpty())
            ModulePath = GetModuleBinaryPath();
        if (Resources.GetResourceCount() == 0)
            YLoadGlobalResources(Resources);
        // This needs ModulePath, so it comes after that default; for example, "/opt/x/Plug.so"
        // gives "Plug".
        if (ModuleName.IsEmpty())
            ModuleName = GetFileNameWithoutExtension(ModulePath);
        // The module resource file is read only when the global resources added nothing, so the
        // two never stack.
        if (Resources.GetResourceCount() == 0)
            LoadModuleResourceFile();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YModule::Initialize"));
    }
}

void YModule::DLLLoaded(YDynamicLibrary&) {}

void YModule::RegisterAllPlugins(const YString&) {}

std::int64_t YModule::CallService(const char* name, YServiceParameters& parameters)
{
    const YString wanted = YString::InitCopyOrEmpty(name);
    // The built-in name is tested before the table, so a registered service of the same name is
    // never reached.
    if (wanted.EqualsNoCase("YRegisterAllPlugins"))
    {
        RegisterAllPlugins(YString::InitCopyOrEmpty(parameters.GetText(0)));
        return 0;
    }
    // This is a linear search, so when names are duplicated the earliest registration wins.
    for (int i = 0; i < ServiceCount; ++i)
        if (Services[i].Name.EqualsNoCase(wanted))
            return (this->*Services[i].Service)(parameters);
    return -1;
}

void YModule::RegisterService(const char* name, YModuleService service)
{
    if (ServiceCount >= MaxServices)
        YThrowTranslated("The module's service table is full.");
    Services[ServiceCount].Name = YString::InitCopyOrEmpty(name);
    Services[ServiceCount].Service = service;
    ++ServiceCount;
}

YString YModule::GetDataPath_Global(const YString& name) const
{
    return NormalizePath(JoinPath(GetSpecialFolderPath(YFolderMachineData), name));
}

YString YModule::GetDataPath_User(const YString& name, bool fallbackToGlobal) const
{
    const YString path = NormalizePath(JoinPath(GetSpecialFolderPath(YFolderUserData), name));
    // An existing folder is returned as is. With fallback, the global path is returned without
    // checking that it exists.
    if (PathExists(path))
        return path;
    if (fallbackToGlobal)
        return GetDataPath_Global(name);
    try
    {
        CreatePath(path);
    }
    catch (const YException&)
    {
    }
    return path;
}

YString YModule::GetDataPath_File_User(const YString& fileName, bool perPlugin) const
{
    const YString folder = perPlugin ? ModuleName : YString();
    const YString path = JoinPath(GetDataPath_User(folder, false), fileName);
    // The machine-wide copy, when there is one, starts the user's (a missing one costs no throw).
    if (!PathExists(path))
    {
        // The file is copied only when the user file is missing and the global one exists. A
        // failed copy is dropped and the user path is still returned.
        const YString global = GetDataPath_File_Global(fileName, perPlugin);
        if (PathExists(global))
        {
            try
            {
                CopyFileOrFolder(global, path);
            }
            catch (const YException&)
            {
            }
        }
    }
    return path;
}

YString YModule::GetDataPath_File_Global(const YString& fileName, bool perPlugin) const
{
    return JoinPath(GetDataPath_Global(perPlugin ? ModuleName : YString()), fileName);
}

YString YModule::LoadDocumentation(const YString& key) const
{
    if (!IsDocumentationKey(key))
        return YString();
    try
    {
        // With the default folder name "Doc", key "Intro" reads the file Data/Doc/Intro.txt inside
        // the machine-wide data folder.
        const YString folder = JoinPath(GetDataPath_Global("Data"), DocumentationFolderName);
        const YString path = JoinPath(folder, key + ".txt");
        if (!PathExists(path))
            return YString();
        YFileStream stream(path, YFileStream::FlagRead);
        return ReadStreamText(stream, true);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YModule::LoadDocumentation"));
    }
    return YString();
}

void YModule::LoadModuleResourceFile()
{
    // For "/x/Plug.so" this is "/x/Plug.yrf". Otherwise it becomes
    // "/x/Plug.so/Contents/Resources/Plug.yrf", where the module path is itself a folder.
    YString path = ChangeFileExtension(ModulePath, "yrf");
    if (!PathExists(path))
        path = JoinPath(JoinPath(ModulePath, "Contents/Resources"), GetFileName(path));
    // The directory check keeps a folder of that name from being opened as a stream. Load failures
    // propagate to the handlers in Initialize.
    if (!PathExists(path) || YFile::DirectoryExists(path))
        return;
    YFileStream stream(path, YFileStream::FlagRead);
    Resources.Load(stream);
}

YString GetModuleBinaryPath()
{
    Dl_info info;
    link_map* map = nullptr;
    // The address of this function locates the object that contains it, and RTLD_DL_LINKMAP fills
    // in the loader's link map entry for that object.
    if (::dladdr1(reinterpret_cast<const void*>(&GetModuleBinaryPath), &info, reinterpret_cast<void**>(&map),
                  RTLD_DL_LINKMAP) == 0 ||
        map == nullptr)
        return YString();
    char resolved[PATH_MAX];
    if (map->l_name == nullptr || map->l_name[0] == 0)
    {
        // The program itself: the loader knows it only by the name it was started with.
        const ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
        if (length <= 0)
            return YString();
        // readlink does not terminate its text, so one byte is held back by sizeof - 1 and the
        // terminator is written here.
        resolved[length] = 0;
        return FromSystemText(resolved);
    }
    // When the path cannot be resolved, the loader's own name is returned unresolved.
    if (::realpath(map->l_name, resolved) == nullptr)
        return FromSystemText(map->l_name);
    return FromSystemText(resolved);
}
