/*
 * Loads a plug-in library with dlopen (or takes entry points linked into the program), and Enter
 * calls the module entry, takes the factory and, when offered, the second-version factory; a
 * failure anywhere in Enter closes what was already opened before the exception leaves. Close
 * undoes this in reverse: the factory references go first, then the module exit, then the library,
 * and the destructor relies on it. GetClasses merges second-version and first-version class
 * information, and FindAudioEffectClass picks from that list by category and name.
 */
#include "hosts/vst3/host/YVST3PluginModule.h"

#include "foundation/core/YException.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <utility>

namespace
{

YString Text(const std::string& text)
{
    return YString::InitCopy(text.c_str());
}

// Class info fields are fixed-size char arrays that need not end in a zero; strnlen stops at the
// field's size, so a full 64-byte name is read without running past it.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

YVST3PluginModule::YVST3PluginModule(const YString& bundlePath) : BundlePath(bundlePath)
{
    const std::string library = GetLibraryPath(bundlePath).ToStdString();
    // Functions bind at their first call, as most hosts load plug-ins: a host that never opens the
    // editor never looks up the window system's and OpenGL's thousands of entry points.
    Library = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (Library == nullptr)
    {
        const char* reason = dlerror();
        throw YException(Text("The plug-in library " + library +
                              " cannot be loaded: " + (reason != nullptr ? reason : "unknown reason") + "."));
    }
    // dlsym answers null for a symbol the library does not export, and Enter turns each null into
    // its own message; Library is already set, so a failure in Enter unloads the library.
    Enter(reinterpret_cast<vst3::ModuleEntryProc>(dlsym(Library, "ModuleEntry")),
          reinterpret_cast<vst3::ModuleExitProc>(dlsym(Library, "ModuleExit")),
          reinterpret_cast<vst3::GetFactoryProc>(dlsym(Library, "GetPluginFactory")), library);
}

YVST3PluginModule::YVST3PluginModule(vst3::ModuleEntryProc entry, vst3::ModuleExitProc exit,
                                     vst3::GetFactoryProc getFactory, const YString& name)
    : BundlePath(name)
{
    // Library stays null here, so ModuleEntry receives a null handle and Close never calls
    // dlclose.
    Enter(entry, exit, getFactory, name.ToStdString());
}

void YVST3PluginModule::Enter(vst3::ModuleEntryProc entry, vst3::ModuleExitProc exit, vst3::GetFactoryProc getFactory,
                              const std::string& library)
{
    try
    {
        if (getFactory == nullptr)
            throw YException(Text("The plug-in library " + library + " exports no GetPluginFactory."));
        if (entry == nullptr || exit == nullptr)
            throw YException(Text("The plug-in library " + library + " exports no ModuleEntry and ModuleExit."));
        // ExitProc is kept only after ModuleEntry succeeded, so Close calls ModuleExit only for a
        // module that was entered.
        if (!entry(Library))
            throw YException(Text("The plug-in library " + library + " refused ModuleEntry."));
        ExitProc = exit;
        Factory = getFactory();
        if (Factory == nullptr)
            throw YException(Text("The plug-in library " + library + " answered no factory."));
        void* second = nullptr;
        // A successful queryInterface hands over a reference of its own, which is why Close
        // releases Factory2 separately from Factory.
        if (Factory->queryInterface(vst3::IPluginFactory2::iid.Bytes, &second) == vst3::kResultOk)
            Factory2 = static_cast<vst3::IPluginFactory2*>(second);
    }
    catch (...)
    {
        // A constructor that throws runs no destructor, so this is the only place that releases
        // the factory, calls ModuleExit and unloads the library after a failed open.
        Close();
        throw;
    }
}

YVST3PluginModule::~YVST3PluginModule()
{
    Close();
}

void YVST3PluginModule::Close()
{
    // Each std::exchange clears its member before the call, so a second Close does nothing; the
    // factory references go before ModuleExit, and the library goes last because their code lives
    // in it.
    if (Factory2 != nullptr)
        std::exchange(Factory2, nullptr)->release();
    if (Factory != nullptr)
        std::exchange(Factory, nullptr)->release();
    if (ExitProc != nullptr)
        std::exchange(ExitProc, nullptr)();
    if (Library != nullptr && !KeepsLibrary)
        dlclose(Library);
    // Cleared even when the library is kept, so nothing refers to the handle afterwards.
    Library = nullptr;
}

std::shared_ptr<YVST3PluginModule> YVST3PluginModule::Open(const YString& bundlePath)
{
    return std::make_shared<YVST3PluginModule>(bundlePath);
}

YString YVST3PluginModule::GetLibraryPath(const YString& bundlePath)
{
    std::string bundle = bundlePath.ToStdString();
    // Trailing slashes are dropped, keeping a lone "/": "/p/Gain.vst3/" gives
    // "/p/Gain.vst3/Contents/x86_64-linux/Gain.so".
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const size_t slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const std::string suffix = ".vst3";
    // A name that is only ".vst3" is not stripped, because the name must be longer than the
    // suffix.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return Text(bundle + "/Contents/x86_64-linux/" + name + ".so");
}

vst3::PFactoryInfo YVST3PluginModule::GetFactoryInfo() const
{
    vst3::PFactoryInfo info{};
    if (Factory->getFactoryInfo(&info) != vst3::kResultOk)
        throw YException("The plug-in factory answered no factory information.");
    return info;
}

std::vector<vst3::PClassInfo2> YVST3PluginModule::GetClasses() const
{
    std::vector<vst3::PClassInfo2> classes;
    const vst3::int32 count = Factory->countClasses();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::PClassInfo2 info{};
        // A class is taken whole from the second-version factory when it answers; otherwise the
        // first-version information fills what it has.
        if (Factory2 != nullptr && Factory2->getClassInfo2(i, &info) == vst3::kResultOk)
        {
            classes.push_back(info);
            continue;
        }
        // A class that neither factory version describes is left out of the list, so indices in
        // the result need not match the factory's.
        vst3::PClassInfo first{};
        if (Factory->getClassInfo(i, &first) != vst3::kResultOk)
            continue;
        // Only the identifier, cardinality, category and name are copied; the other fields stay
        // zero from the value-initialised info.
        std::memcpy(info.cid, first.cid, sizeof info.cid);
        info.cardinality = first.cardinality;
        std::memcpy(info.category, first.category, sizeof info.category);
        std::memcpy(info.name, first.name, sizeof info.name);
        classes.push_back(info);
    }
    return classes;
}

vst3::PClassInfo2 YVST3PluginModule::FindAudioEffectClass(const YString& name) const
{
    const std::string wanted = name.ToStdString();
    for (const vst3::PClassInfo2& info : GetClasses())
    {
        if (FieldText(info.category, sizeof info.category) != vst3::kVstAudioEffectClass)
            continue;
        if (wanted.empty() || FieldText(info.name, sizeof info.name) == wanted)
            return info;
    }
    // Reached when no class of that category matched, or when none had the wanted name.
    throw YException(Text("The plug-in library " + BundlePath.ToStdString() + " has no audio effect class" +
                          (wanted.empty() ? std::string() : " named " + wanted) + "."));
}
