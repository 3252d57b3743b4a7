/*
 * Holds a parsed presets document together with a list of pointers to its top-level "preset"
 * elements. Those pointers stay valid only while Document owns the elements. LoadFromStream builds
 * the new document completely before replacing both members. The module and file loaders wrap it,
 * absorbing a YException and reporting any other exception.
 */
#include "plugin/base/state/YFactoryPresets.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

YFactoryPresets::YFactoryPresets() : Document(std::make_unique<YXmlItem>()) {}

YFactoryPresets::~YFactoryPresets() = default;

void YFactoryPresets::LoadFromStream(YStream& stream)
{
    auto document = std::make_unique<YXmlItem>();
    document->LoadFromStream(stream);
    YPointerList<YXmlItem> presets;
    // Names match without case. Other elements stay in the document but are left out of the list.
    for (YXmlItem* item : document->GetSubItems())
        if (YString::CompareNoCase(item->GetName(), YString("preset")) == 0)
            presets.Append(item);
    // Only a document read to its end replaces the presets in use.
    Document = std::move(document);
    Presets = std::move(presets);
}

void YFactoryPresets::LoadFromModule()
{
    try
    {
        YModule* module = YGetModule();
        // Without a module or the resource, the presets stay as they were.
        if (!module || !module->GetResources().HasResource(YString("ypresets")))
            return;
        LoadFromStream(module->GetResources().GetResource(YString("ypresets")).GetStream());
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::YAudioPlugin"));
    }
}

void YFactoryPresets::LoadFromFile(const YString& path)
{
    try
    {
        // A missing path returns before any stream is opened.
        if (!PathExists(path))
            return;
        YFileStream stream(path, YFileStream::FlagRead);
        LoadFromStream(stream);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::LoadFactoryPresets"));
    }
}
