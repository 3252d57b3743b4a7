/*
 * Builds the effect description an AAX host reads. GetEffectDescriptions starts the library for
 * the length of the call, makes one effect descriptor, fills it through DescribeEffect and
 * registers it with the product name, vendor, package name and version. DescribeEffect creates a
 * temporary plug-in only to read its parameter count, channel layout and MIDI abilities. It lays
 * the parameters out in pages and calls DescribeComponent once per supported input/output
 * configuration. Each component declares the algorithm context fields by their
 * YAAXAlgorithmContext index, plus a property map whose plug-in IDs are offset by the
 * configuration number, so each configuration gets its own IDs.
 */
#include "hosts/aax/YAAXEffectDescription.h"

#include "foundation/core/YGuarded.h"
#include "module/YLibrary.h"
#include "foundation/threads/YMainThread.h"
#include "hosts/aax/YAAXAlgorithmContext.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "hosts/common/YPluginFactory.h"
#include "hosts/common/YProductInfo.h"
#include "plugin/base/YAudioPlugin.h"

#include <cstdio>
#include <memory>

namespace
{
// Four-character type codes made by aax::MakeID. NativeID and AudioSuiteID are bases to which
// DescribeComponent adds the configuration number.
constexpr aax::CTypeID ManufacturerID = aax::MakeID('Q', 'v', 'r', 'n');
constexpr aax::CTypeID ProductID = aax::MakeID('Y', 'K', 's', 't');
constexpr aax::CTypeID NativeID = aax::MakeID('Q', 'v', 'r', 'n');
constexpr aax::CTypeID AudioSuiteID = aax::MakeID('Q', 'v', 'r', 'a');

// Controls per page of the page table, so the first page holds the Master Bypass plus seven
// parameters.
constexpr size_t PageSize = 8;

// Counts whole buses, rounding down, and gives zero for a non-positive bus width instead of
// dividing by zero. Example: 5 channels at 2 per bus give 2 buses.
int BusCount(int channels, int perBus)
{
    return perBus > 0 ? channels / perBus : 0;
}

// Keeps the library started for the description.
struct StartedLibrary
{
    // Initialization in the constructor and finalization in the destructor pair up on every return
    // path of the guarded lambda, including the early return when no descriptor is made.
    StartedLibrary() { YLibraryInitialize(); }
    ~StartedLibrary() { YLibraryFinalize(); }
};
} // namespace

namespace YAAXEffectDescription
{

aax::Result GetEffectDescriptions(YAAXCollection* collection)
{
    // A null collection is rejected before the library is started.
    if (collection == nullptr)
        return aax::kErr_NullObject;
    return YGuarded("YAAXEffectDescription::GetEffectDescriptions", aax::kErr_NullObject,
                    [&]
                    {
                        // Lives until the lambda returns, so it covers DescribeEffect, which
                        // creates and deletes a plug-in.
                        StartedLibrary library;
                        YAAXEffectDescriptor* effect = collection->NewDescriptor();
                        if (effect == nullptr)
                            return aax::kErr_NullObject;
                        DescribeEffect(*effect);
                        collection->AddEffect(YProductInfo::Name, effect);
                        collection->SetManufacturerName(YProductInfo::Vendor);
                        collection->AddPackageName(YProductInfo::Name);
                        collection->SetPackageVersion(uint32_t(YProductInfo::Version));
                        return aax::kSuccess;
                    });
}

void DescribeEffect(YAAXEffectDescriptor& effect)
{
    // A plug-in of its own, not counted among the instances, to read the layout.
    struct Deleted
    {
        // On the main thread, as the instances' plug-ins go: no notification of it runs meanwhile.
        void operator()(YAudioPlugin* plugin) const
        {
            YMainThread::RunExclusive([plugin] { delete plugin; });
        }
    };
    std::unique_ptr<YAudioPlugin, Deleted> plugin(YCreatePluginInstance());
    const std::string name = YProductInfo::Name;
    effect.AddName(name + " AAX (UI)");
    effect.AddName(name + " (UI)");
    effect.AddName(name);
    effect.AddCategory(aax::kCategory_Modulation);
    effect.AddProcPtr(&YAudioPluginAAXAdapter::Create, aax::kProc_EffectParameters);
    effect.AddProcPtr(&YAAXGUI::Create, aax::kProc_EffectGUI);
    // Pages of eight controls in the parameters' order, the Master Bypass leading the first.
    std::vector<std::vector<std::string>> pages(1, {aax::kMasterBypassID});
    // Example: with 10 parameters, the first page takes the bypass and IDs 0 to 6, and the second
    // takes IDs 7 to 9. The IDs are decimal indices, which the adapter's IndexOf parses back.
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
    {
        if (pages.back().size() == PageSize)
            pages.emplace_back();
        pages.back().push_back(std::to_string(i));
    }
    effect.SetPageTable(std::move(pages));
    // Configurations are numbered in loop order: 1 in/1 out is 0, 1 in/2 out is 1, and 2 in/2 out
    // is 2. The number becomes each component's plug-in ID offset, so reordering the loops would
    // change which IDs each configuration gets.
    int configuration = 0;
    for (int outputs = 1; outputs <= 2; ++outputs)
        for (int inputs = 1; inputs <= outputs; ++inputs)
            DescribeComponent(effect, *plugin, inputs, outputs, configuration++);
}

void DescribeComponent(YAAXEffectDescriptor& effect, const YAudioPlugin& plugin, int inputs, int outputs,
                       int configuration)
{
    // Without a component, this configuration is left out of the effect silently.
    YAAXComponentDescriptor* component = effect.NewComponentDescriptor();
    if (component == nullptr)
        return;
    using Kind = YAAXField::Kind;
    const int perBus = plugin.GetChannelsPerBus();
    component->AddField({Kind::AudioInput, YAAXAlgorithmContext::AudioInput, "", 0, 0, 0});
    // A side-chain field is declared only when the plug-in's input channels fill more than one
    // whole bus.
    if (BusCount(plugin.GetInputChannelNames().GetCount(), perBus) > 1)
        component->AddField({Kind::SideChainInput, YAAXAlgorithmContext::SideChainInput, "", 0, 0, 0});
    component->AddField({Kind::AudioOutput, YAAXAlgorithmContext::AudioOutput, "", 0, 0, 0});
    const int outputBuses = BusCount(plugin.GetOutputChannelNames().GetCount(), perBus);
    // Each bus after the first output bus gets a stereo auxiliary output stem named with its
    // number padded to two digits, e.g. "Output 02".
    for (int bus = 2; bus <= outputBuses; ++bus)
    {
        char name[24]; // room for any int
        std::snprintf(name, sizeof(name), "Output %02d", bus);
        component->AddField({Kind::AuxOutputStem, YAAXAlgorithmContext::AudioInput, name, 0, 0, aax::kStem_Stereo});
    }
    component->AddField({Kind::BufferLength, YAAXAlgorithmContext::BufferLength, "", 0, 0, 0});
    // The bypass port is declared with a 4-byte packet and the private data with 8 bytes, which
    // holds the instance pointer that the adapter's ResetFieldData writes there.
    component->AddField({Kind::DataInPort, YAAXAlgorithmContext::BypassPort, "", 0, 4, 0});
    component->AddField({Kind::PrivateData, YAAXAlgorithmContext::PrivateData, "", 0, 8, 0});
    if (plugin.AcceptsMIDIInput())
        component->AddField({Kind::MIDIInputNode, YAAXAlgorithmContext::MIDIInput, YProductInfo::Name, 0xFFFF, 0, 0});
    if (plugin.GeneratesMIDIOutput())
        component->AddField({Kind::MIDIOutputNode, YAAXAlgorithmContext::MIDIOutput,
                             std::string(YProductInfo::Name) + " Out", 0xFFFF, 0, 0});

    YAAXPropertyMap* properties = component->NewPropertyMap();
    properties->AddProperty(aax::kProperty_ManufacturerID, ManufacturerID);
    properties->AddProperty(aax::kProperty_ProductID, ProductID);
    properties->AddProperty(aax::kProperty_CanBypass, 1);
    properties->AddProperty(aax::kProperty_InputStemFormat, aax::StemFormatOfChannels(inputs));
    properties->AddProperty(aax::kProperty_OutputStemFormat, aax::StemFormatOfChannels(outputs));
    // Example: configuration 2 gets NativeID + 2 and AudioSuiteID + 2.
    properties->AddProperty(aax::kProperty_PlugInID_Native, NativeID + aax::CTypeID(configuration));
    properties->AddProperty(aax::kProperty_PlugInID_AudioSuite, AudioSuiteID + aax::CTypeID(configuration));
    properties->AddProperty(aax::kProperty_UsesClientGUI, 1);
    // Every component uses the same static callback, which finds the instance per context through
    // the PrivateData field.
    component->AddProcessProc(&YAudioPluginAAXAdapter::YAAXProcessCallback, properties);
    effect.AddComponent(component);
}
} // namespace YAAXEffectDescription
