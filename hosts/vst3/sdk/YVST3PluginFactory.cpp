/*
 * Implements the VST 3 plug-in factory. RegisterClass keeps a list of class records, each paired
 * with a creation function and its context. The IPluginFactory2 calls answer the host from that
 * list, either by index or by the 16-byte class identifier. MakeFactoryInfo and MakeClassInfo
 * build the records and cut each text to its fixed char field through YVST3String. createInstance
 * finds the class, calls its creation function, asks the new object for the requested interface
 * and then drops the creation reference.
 */
#include "hosts/vst3/sdk/YVST3PluginFactory.h"

#include "foundation/core/YException.h"
#include "hosts/vst3/sdk/YVST3String.h"

#include <cstring>

// getFactoryInfo answers a copy of this record, so the caller's info need not outlive the factory.
YVST3PluginFactory::YVST3PluginFactory(const vst3::PFactoryInfo& info) : FactoryInfo(info) {}

// The null create function is checked first, then the duplicate. Duplicates are found by a linear
// FindClass over all 16 identifier bytes.
void YVST3PluginFactory::RegisterClass(const vst3::PClassInfo2& info, CreateFunction create, void* context)
{
    if (create == nullptr)
        throw YException("A class needs a create function.");
    if (FindClass(info.cid) != nullptr)
        throw YException("A class with this identifier is registered already.");
    Classes.push_back(ClassEntry{info, create, context});
}

vst3::PFactoryInfo YVST3PluginFactory::MakeFactoryInfo(const YString& vendor, const YString& url, const YString& email,
                                                       vst3::int32 flags)
{
    // The record is zero-initialised, so each char field ends in zeros past the text that
    // ToCharField writes.
    vst3::PFactoryInfo info{};
    YVST3String::ToCharField(vendor, info.vendor, sizeof info.vendor);
    YVST3String::ToCharField(url, info.url, sizeof info.url);
    YVST3String::ToCharField(email, info.email, sizeof info.email);
    info.flags = flags;
    return info;
}

vst3::PClassInfo2 YVST3PluginFactory::MakeClassInfo(const char* classID, vst3::int32 cardinality,
                                                    const YString& category, const YString& name,
                                                    vst3::uint32 classFlags, const YString& subCategories,
                                                    const YString& vendor, const YString& version,
                                                    const YString& sdkVersion)
{
    vst3::PClassInfo2 info{};
    // Exactly sizeof cid bytes (16) are copied, so classID must point at that many readable bytes;
    // it is not read as a terminated string.
    std::memcpy(info.cid, classID, sizeof info.cid);
    info.cardinality = cardinality;
    YVST3String::ToCharField(category, info.category, sizeof info.category);
    YVST3String::ToCharField(name, info.name, sizeof info.name);
    info.classFlags = classFlags;
    YVST3String::ToCharField(subCategories, info.subCategories, sizeof info.subCategories);
    YVST3String::ToCharField(vendor, info.vendor, sizeof info.vendor);
    YVST3String::ToCharField(version, info.version, sizeof info.version);
    YVST3String::ToCharField(sdkVersion, info.sdkVersion, sizeof info.sdkVersion);
    return info;
}

vst3::tresult YVST3PluginFactory::getFactoryInfo(vst3::PFactoryInfo* info)
{
    if (info == nullptr)
        return vst3::kInvalidArgument;
    *info = FactoryInfo;
    return vst3::kResultOk;
}

vst3::int32 YVST3PluginFactory::countClasses()
{
    return static_cast<vst3::int32>(Classes.size());
}

vst3::tresult YVST3PluginFactory::getClassInfo(vst3::int32 index, vst3::PClassInfo* info)
{
    // Valid indices run from 0 to countClasses() - 1; a null info is rejected before the index is
    // used.
    if (info == nullptr || index < 0 || index >= countClasses())
        return vst3::kInvalidArgument;
    const vst3::PClassInfo2& source = Classes[static_cast<size_t>(index)].Info;
    // Only the four fields that the older PClassInfo shares with the stored PClassInfo2 are
    // copied.
    std::memcpy(info->cid, source.cid, sizeof info->cid);
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof info->category);
    std::memcpy(info->name, source.name, sizeof info->name);
    return vst3::kResultOk;
}

vst3::tresult YVST3PluginFactory::getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return vst3::kInvalidArgument;
    *info = Classes[static_cast<size_t>(index)].Info;
    return vst3::kResultOk;
}

vst3::tresult YVST3PluginFactory::createInstance(vst3::FIDString classID, vst3::FIDString interfaceID, void** object)
{
    if (object == nullptr)
        return vst3::kInvalidArgument;
    *object = nullptr;
    if (classID == nullptr || interfaceID == nullptr)
        return vst3::kInvalidArgument;
    const ClassEntry* entry = FindClass(classID);
    if (entry == nullptr)
        return vst3::kNoInterface;
    vst3::FUnknown* instance = nullptr;
    try
    {
        // An exception from a creation function does not cross the binary interface; it becomes
        // kInternalError.
        instance = entry->Create(entry->Context);
    }
    catch (...)
    {
        return vst3::kInternalError;
    }
    if (instance == nullptr)
        return vst3::kNoInterface;
    // The answer holds its own reference; the creation reference goes.
    const vst3::tresult result = instance->queryInterface(interfaceID, object);
    // The creation reference is released whatever queryInterface answered, so a failed query
    // leaves the factory holding no reference of its own.
    instance->release();
    if (result != vst3::kResultOk)
    {
        *object = nullptr;
        return vst3::kNoInterface;
    }
    return vst3::kResultOk;
}

const YVST3PluginFactory::ClassEntry* YVST3PluginFactory::FindClass(const char* classID) const
{
    for (const ClassEntry& entry : Classes)
        if (std::memcmp(entry.Info.cid, classID, sizeof entry.Info.cid) == 0)
            return &entry;
    return nullptr;
}
