// The plug-in factory of a VST 3 library (IPluginFactory2): the factory information and a list
// of classes, each with its PClassInfo2 record and the function that creates an instance.
// Reference counted; the library keeps one reference and hands one to each GetPluginFactory.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Factory.h"
#include "hosts/vst3/sdk/YVST3Object.h"

#include <vector>

class YVST3PluginFactory : public YVST3Object<vst3::IPluginFactory2>
{
public:
    // Creates an instance with one reference, or answers null.
    using CreateFunction = vst3::FUnknown* (*)(void* context);

    explicit YVST3PluginFactory(const vst3::PFactoryInfo& info);

    // Adds a class; a second class with the same identifier is a YException.
    void RegisterClass(const vst3::PClassInfo2& info, CreateFunction create, void* context = nullptr);

    static vst3::PFactoryInfo MakeFactoryInfo(const YString& vendor, const YString& url, const YString& email,
                                              vst3::int32 flags);
    // classID: the 16 bytes of the class identifier.
    static vst3::PClassInfo2 MakeClassInfo(const char* classID, vst3::int32 cardinality, const YString& category,
                                           const YString& name, vst3::uint32 classFlags, const YString& subCategories,
                                           const YString& vendor, const YString& version, const YString& sdkVersion);

    // IPluginFactory / IPluginFactory2: an index outside the classes is kInvalidArgument; an
    // unknown class or interface leaves object null and answers kNoInterface.
    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 countClasses() override;
    vst3::tresult getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult createInstance(vst3::FIDString classID, vst3::FIDString interfaceID, void** object) override;
    vst3::tresult getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;

private:
    struct ClassEntry
    {
        vst3::PClassInfo2 Info;
        CreateFunction Create;
        void* Context;
    };

    const ClassEntry* FindClass(const char* classID) const;

    vst3::PFactoryInfo FactoryInfo;
    std::vector<ClassEntry> Classes;
};
