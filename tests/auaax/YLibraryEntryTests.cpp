// The built plug-in library loaded as an Audio Unit or AAX host loads it: only through its exported
// entries (the Audio Component factory, the Component Manager entry, the AAX description), over the
// product and the build's data file. The description, blocks at three sample rates with parameter
// changes and MIDI inside them, the state moved to a second instance with identical output, fifty
// instances made and destroyed, and a state saved by the library's VST 3 face loading through both.
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "tests/auaax/YAAXTestHost.h"
#include "tests/auaax/YAUTestHost.h"
#include "tests/auaax/YFormatTestFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Every block in this file is this many frames long, and Signal makes exactly this many samples,
// so block 3 starts at sample 3 × 512 = 1536.
constexpr int Frames = 512;

using DescribeFunction = aax::Result (*)(YAAXCollection* collection);

// The plug-in library, loaded for the tests of this file and unloaded after them.
class PluginLibrary : public ::testing::Test
{
protected:
    // The data folders are pointed at the build's data file before the library is loaded, so the
    // product inside it finds its data from its first instance on. RTLD_NOW resolves every symbol
    // at load time, and RTLD_LOCAL keeps the library's symbols from resolving references in
    // libraries loaded later.
    static void SetUpTestSuite()
    {
        YFormatTestFactory::UseProductDataFolders();
        // On failure Handle stays null; each test then stops in SetUp with dlerror's message
        // instead of the whole suite aborting here.
        Handle = dlopen(YK_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    }
    static void TearDownTestSuite()
    {
        if (Handle != nullptr)
            dlclose(Handle);
        // The handle is reset after closing, so a later run of the suite loads the library afresh.
        Handle = nullptr;
    }
    // This is a fatal assertion: no test body runs against a library that failed to load.
    void SetUp() override { ASSERT_NE(Handle, nullptr) << dlerror(); }

    // Looks an exported entry up by name and casts it to the function type the caller names.
    // Nothing checks that the export really has that signature, and a missing name gives null.
    template <class Function>
    static Function Find(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(Handle, name));
    }
    // This result is handed to YAUTestHost unchecked; only the Component Manager test checks its
    // own entry for null.
    static au::AudioComponentFactoryFunction AUFactory()
    {
        return Find<au::AudioComponentFactoryFunction>("YAudioPluginAUAdapterFactory");
    }

    // The library's description of its effect, with the procedures a host takes from it.
    struct Description
    {
        // Describe fills the collection, and the other three members are read out of it.
        YAAXCollection Collection;
        // The effect from the collection's first and only entry.
        const YAAXEffectDescriptor* Effect = nullptr;
        // The procedure registered under kProc_EffectParameters, which YAAXTestHost calls to make
        // an instance.
        YAAXTestHost::CreateProc Create = nullptr;
        // The first component's process procedure; the description test checks that all three
        // components share it.
        YAAXProcessProc Process = nullptr;
    };
    // Calls the exported description entry the way an AAX host does. It requires exactly one
    // effect with at least one component, a create procedure and a process procedure. Its ASSERTs
    // return only from this function, so every caller wraps it in ASSERT_NO_FATAL_FAILURE to stop
    // the test too.
    static void Describe(Description& description)
    {
        auto describe = Find<DescribeFunction>("GetEffectDescriptions");
        ASSERT_NE(describe, nullptr);
        ASSERT_EQ(describe(&description.Collection), aax::kSuccess);
        ASSERT_EQ(description.Collection.GetEffects().size(), 1u);
        description.Effect = description.Collection.GetEffects()[0].second;
        // The create procedure is read before the component check, but it is only asserted
        // non-null once both are known.
        description.Create = description.Effect->GetProc(aax::kProc_EffectParameters);
        ASSERT_FALSE(description.Effect->GetComponents().empty());
        description.Process = description.Effect->GetComponents()[0]->GetProcessProc();
        ASSERT_NE(description.Create, nullptr);
        ASSERT_NE(description.Process, nullptr);
    }

    // One handle is shared by every test of the suite, between SetUpTestSuite and
    // TearDownTestSuite.
    static inline void* Handle = nullptr;
};

// A test signal: the same for every run.
std::vector<float> Signal(int start, double frequency)
{
    // Each sample is a sine at amplitude 0.3 whose phase comes from the absolute index start + i,
    // so consecutive blocks join without a jump. For example, block 2 at 440 Hz starts at index
    // 1024. The rate is always 44100, whatever rate the host runs at.
    std::vector<float> samples(static_cast<size_t>(Frames));
    for (int i = 0; i < Frames; ++i)
        samples[size_t(i)] = float(0.3 * std::sin(2 * M_PI * frequency * (start + i) / 44100.0));
    return samples;
}

// Whether every sample is finite; audible when one is above the noise.
bool AllFinite(const std::vector<std::vector<float>>& channels, bool& audible)
{
    // Returns false at the first NaN or infinity; audible then reflects only the samples seen
    // before it. A sample counts as audible above 1e-4 in magnitude.
    audible = false;
    for (const auto& channel : channels)
        for (float sample : channel)
        {
            if (!std::isfinite(sample))
                return false;
            audible = audible || std::fabs(sample) > 1e-4f;
        }
    return true;
}

// Asks first for the list's byte size, then sizes the vector from it: 48 bytes give 12 ids of four
// bytes. Any error on the size query yields an empty list, and the result of the second call is
// not checked.
std::vector<au::UInt32> ParameterIDs(YAUTestHost& host)
{
    au::UInt32 size = 0;
    bool writable = true;
    if (host.GetPropertyInfo(au::kProperty_ParameterList, au::kScope_Global, 0, size, writable) != au::kNoErr)
        return {};
    std::vector<au::UInt32> ids(size / sizeof(au::UInt32));
    host.GetProperty(au::kProperty_ParameterList, au::kScope_Global, 0, ids.data());
    return ids;
}

// The parameters a state carries whatever their value: a modulator keeps its settings in the state
// only while it has a target, so its parameters are left out.
std::vector<au::UInt32> StateParameterIDs(YAUTestHost& host)
{
    // rfind with position 0 is a prefix test, so names beginning with "LFO " are dropped. A
    // parameter whose info cannot be read is dropped as well.
    std::vector<au::UInt32> ids;
    for (au::UInt32 id : ParameterIDs(host))
    {
        au::ParameterInfo info;
        if (host.GetProperty(au::kProperty_ParameterInfo, au::kScope_Global, id, &info) == au::kNoErr &&
            info.CFName.rfind("LFO ", 0) != 0)
            ids.push_back(id);
    }
    return ids;
}

// Checks the unit's shape through the factory alone: two input elements, one output element, and
// more than ten parameters. Each parameter has a 0 to 1 range, fixed flags, a non-empty name, and
// a text for its current value.
TEST_F(PluginLibrary, AudioUnitDescribesItselfThroughTheFactory)
{
    YAUTestHost host(AUFactory());
    ASSERT_NO_THROW(host.Open());
    EXPECT_EQ(host.GetElementCount(au::kScope_Input), 2u);
    EXPECT_EQ(host.GetElementCount(au::kScope_Output), 1u);

    const std::vector<au::UInt32> ids = ParameterIDs(host);
    ASSERT_GT(ids.size(), 10u);
    std::set<std::string> names;
    for (au::UInt32 id : ids)
    {
        au::ParameterInfo info;
        ASSERT_EQ(host.GetProperty(au::kProperty_ParameterInfo, au::kScope_Global, id, &info), au::kNoErr) << id;
        EXPECT_EQ(info.Flags, 0xE8200010u);
        EXPECT_FALSE(info.CFName.empty()) << id;
        // The fixed-size name field holds at most the first 51 characters of the full name.
        EXPECT_EQ(std::string(info.Name), info.CFName.substr(0, 51));
        EXPECT_TRUE(info.Unit == au::kUnit_CustomUnit || info.Unit == au::kUnit_Boolean) << info.CFName;
        EXPECT_EQ(info.MinValue, 0.0f);
        EXPECT_EQ(info.MaxValue, 1.0f);
        names.insert(info.CFName);
        au::ParameterIDName name{id, -1, {}};
        ASSERT_EQ(host.GetProperty(au::kProperty_ParameterIDName, au::kScope_Global, 0, &name), au::kNoErr);
        EXPECT_EQ(name.Name, info.CFName);
        au::ParameterStringFromValue text{id, nullptr, {}};
        ASSERT_EQ(host.GetProperty(au::kProperty_ParameterStringFromValue, au::kScope_Global, 0, &text), au::kNoErr);
        EXPECT_FALSE(text.String.empty()) << info.CFName;
    }
    // Equal sizes mean no two parameters share a name.
    EXPECT_EQ(names.size(), ids.size());
    au::ParameterInfo beyond;
    // An id equal to the count lies beyond the list only while ids run 0, 1, 2 and so on; the unit
    // must reject it.
    EXPECT_EQ(host.GetProperty(au::kProperty_ParameterInfo, au::kScope_Global, au::UInt32(ids.size()), &beyond),
              au::kErr_InvalidParameter);

    std::vector<au::Preset> presets;
    ASSERT_EQ(host.GetProperty(au::kProperty_FactoryPresets, au::kScope_Global, 0, &presets), au::kNoErr);
    EXPECT_FALSE(presets.empty());

    // The class-info dictionary is the unit's saved state. The same keys (name, data) are
    // rewritten by the state tests below.
    au::Dictionary state;
    ASSERT_EQ(host.GetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state), au::kNoErr);
    EXPECT_EQ(std::get<int32_t>(state.at("version")), 0x80A00);
    EXPECT_EQ(au::UInt32(std::get<int32_t>(state.at("type"))), au::kType_Effect);
    EXPECT_EQ(au::UInt32(std::get<int32_t>(state.at("subtype"))), au::MakeCode('Y', 'K', 's', 't'));
    EXPECT_EQ(au::UInt32(std::get<int32_t>(state.at("manufacturer"))), au::MakeCode('Q', 'v', 'r', 'n'));
    EXPECT_EQ(std::get<std::string>(state.at("name")), "Default");
    EXPECT_GT(std::get<au::Data>(state.at("data")).size(), 16u);

    // The loaded unit names no editor view.
    au::UInt32 viewSize = 0;
    bool viewWritable = true;
    EXPECT_EQ(host.GetPropertyInfo(au::kProperty_CocoaUI, au::kScope_Global, 0, viewSize, viewWritable),
              au::kErr_InvalidProperty);
    // After the failed query the view info keeps its empty class name.
    au::CocoaViewInfo view;
    EXPECT_EQ(host.GetProperty(au::kProperty_CocoaUI, au::kScope_Global, 0, &view), au::kErr_InvalidProperty);
    EXPECT_EQ(view.ViewClassName, "");
}

// Drives the unit through the single Component Manager entry: each call packs a selector and its
// arguments into one parameter block, and the instance storage the open call returns is passed to
// every later call.
TEST_F(PluginLibrary, AudioUnitThroughTheComponentManagerEntry)
{
    using Entry = au::ComponentEntryFunction;
    auto entry = Find<Entry>("YAudioPluginAUAdapterEntry");
    ASSERT_NE(entry, nullptr);
    auto call = [&](void* storage, au::Selector what, std::initializer_list<intptr_t> arguments)
    {
        au::ComponentParameters parameters;
        parameters.What = what;
        // ParamSize counts bytes, not arguments: five arguments on a 64-bit build give 5 × 8 = 40.
        parameters.ParamSize = uint8_t(arguments.size() * sizeof(intptr_t));
        int i = 0;
        for (intptr_t argument : arguments)
            parameters.Params[i++] = argument;
        return entry(&parameters, storage);
    };
    auto address = [](const void* pointer) { return reinterpret_cast<intptr_t>(pointer); };

    void* storage = nullptr;
    int handle = 0;
    // The open call writes the new instance's storage through the second address; every call after
    // it passes that storage.
    ASSERT_EQ(call(nullptr, au::kSelect_ComponentOpen, {address(&handle), address(&storage)}), au::kNoErr);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(call(storage, au::kSelect_ComponentVersion, {}), 0x80A00);
    EXPECT_EQ(call(storage, au::kSelect_ComponentCanDo, {au::kSelect_Render}), 1);
    // An unknown selector is reported as unsupported by the can-do query and refused with a
    // bad-selector error when called directly.
    EXPECT_EQ(call(storage, au::kSelect_ComponentCanDo, {0x0200}), 0);
    EXPECT_EQ(call(storage, au::Selector(0x0200), {}), au::kErr_BadComponentSelector);

    au::UInt32 outputs = 0, size = 0;
    ASSERT_EQ(call(storage, au::kSelect_GetProperty,
                   {au::kProperty_ElementCount, au::kScope_Output, 0, address(&outputs), address(&size)}),
              au::kNoErr);
    EXPECT_EQ(outputs, 1u);
    // The entry writes the value and also its size, the size of one UInt32.
    EXPECT_EQ(size, sizeof(au::UInt32));
    ASSERT_EQ(call(storage, au::kSelect_Initialize, {}), au::kNoErr);

    // A parameter set through the entry reads back once its block has run.
    const float value = 0.25f;
    // The float travels in an integer slot as its bit pattern, so 0.25f reaches the unit unchanged
    // rather than being converted to 0.
    ASSERT_EQ(
        call(storage, au::kSelect_SetParameter, {3, au::kScope_Global, 0, intptr_t(std::bit_cast<uint32_t>(value)), 0}),
        au::kNoErr);
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    au::AudioBufferList list;
    list.NumberBuffers = 2;
    list.Buffers[0].Data = left.data();
    list.Buffers[1].Data = right.data();
    au::UInt32 flags = 0;
    au::TimeStamp stamp;
    // Input bus 0 has no connection yet.
    EXPECT_EQ(call(storage, au::kSelect_Render, {address(&flags), address(&stamp), 0, 64, address(&list)}),
              au::kErr_NoConnection);
    // The render callback fills every buffer it is asked for with zeros for the requested frame
    // count. It is registered on input element 0 so that the pull for input succeeds.
    const au::RenderCallbackStruct silence{[](void*, au::UInt32*, const au::TimeStamp*, au::UInt32, au::UInt32 frames,
                                              au::AudioBufferList* data) -> au::OSStatus
                                           {
                                               for (au::UInt32 c = 0; c < data->NumberBuffers; ++c)
                                                   std::fill_n(static_cast<float*>(data->Buffers[c].Data), frames,
                                                               0.0f);
                                               return au::kNoErr;
                                           },
                                           nullptr};
    ASSERT_EQ(call(storage, au::kSelect_SetProperty,
                   {au::kProperty_SetRenderCallback, au::kScope_Input, 0, address(&silence), sizeof(silence)}),
              au::kNoErr);
    ASSERT_EQ(call(storage, au::kSelect_Render, {address(&flags), address(&stamp), 0, 64, address(&list)}), au::kNoErr);
    float read = -1;
    ASSERT_EQ(call(storage, au::kSelect_GetParameter, {3, au::kScope_Global, 0, address(&read)}), au::kNoErr);
    EXPECT_NEAR(read, value, 1e-6);
    // The storage is not used after the close.
    EXPECT_EQ(call(storage, au::kSelect_ComponentClose, {}), au::kNoErr);
}

// Blocks at three rates with a parameter change, a controller and a note inside each block.
TEST_F(PluginLibrary, AudioUnitBlocksAtThreeRates)
{
    // A fresh unit for each rate. Since Signal always assumes 44100, the 440 Hz tone plays at 440
    // × 44100 / 96000 ≈ 202 Hz at the highest rate; the test needs only finite, audible output.
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        YAUTestHost host(AUFactory());
        host.Open();
        ASSERT_EQ(host.Initialize(rate), au::kNoErr);
        bool audible = false;
        for (int block = 0; block < 8; ++block)
        {
            host.Input[0][0] = Signal(block * Frames, 440);
            host.Input[0][1] = Signal(block * Frames, 660);
            // Each block moves one of parameters 0 to 4 to 0.1 × block, e.g. block 7 sets
            // parameter 2 to 0.7. It also sends controller 1 with value 16 × block, at most 112
            // since block stays below 8, and note 60. The last argument of each call places the
            // event inside the block.
            ASSERT_EQ(host.SetParameter(au::UInt32(block % 5), 0.1f * float(block), 100), au::kNoErr);
            ASSERT_EQ(host.MIDIEvent(0xB0, 1, au::UInt32(block * 16), 200), au::kNoErr);
            ASSERT_EQ(host.StartNote(60, 100, 300), au::kNoErr);
            ASSERT_EQ(host.Render(Frames), au::kNoErr);
            bool blockAudible = false;
            ASSERT_TRUE(AllFinite(host.Output, blockAudible));
            audible = audible || blockAudible;
            float value = -1;
            ASSERT_EQ(host.GetParameter(au::UInt32(block % 5), value), au::kNoErr);
            // The read-back must match the value set within float precision, whatever the
            // parameter's own range.
            EXPECT_NEAR(value, 0.1f * float(block), 1e-6) << block;
        }
        // One audible block at each rate is enough.
        EXPECT_TRUE(audible);
    }
}

// Only the first instance is initialised and changed; the second gets everything from the first's
// state.
TEST_F(PluginLibrary, AudioUnitStateMovesWithIdenticalOutput)
{
    YAUTestHost first(AUFactory()), second(AUFactory());
    first.Open();
    second.Open();
    ASSERT_EQ(first.Initialize(48000), au::kNoErr);
    const std::vector<au::UInt32> ids = StateParameterIDs(first);
    ASSERT_FALSE(ids.empty());
    // Every third state parameter is flipped: below 0.5 goes to 0.8, otherwise to 0.2, so 0.0
    // becomes 0.8 and 0.5 becomes 0.2. Each chosen value therefore differs from where it started.
    for (size_t i = 0; i < ids.size(); i += 3)
    {
        float value = 0;
        first.GetParameter(ids[i], value);
        first.SetParameter(ids[i], value < 0.5f ? 0.8f : 0.2f, 0);
    }
    first.Input[0][0] = Signal(0, 330);
    first.Input[0][1] = Signal(0, 550);
    // One block runs before the state is read, so the changes have passed through processing.
    ASSERT_EQ(first.Render(Frames), au::kNoErr);
    au::Dictionary state;
    ASSERT_EQ(first.GetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state), au::kNoErr);
    // A new name proves that the name travels with the state, not just the data.
    state["name"] = std::string("Moved");
    // Both start from the restored state (a load ends with a new processing set-up).
    for (YAUTestHost* host : {&first, &second})
        ASSERT_EQ(host->SetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state, sizeof(state)), au::kNoErr);
    // The processing set-up is renewed after the load on both instances, so each starts processing
    // from the same point.
    ASSERT_EQ(second.Initialize(48000), au::kNoErr);
    ASSERT_EQ(first.Initialize(48000), au::kNoErr);
    au::Dictionary moved;
    ASSERT_EQ(second.GetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &moved), au::kNoErr);
    EXPECT_EQ(std::get<std::string>(moved.at("name")), "Moved");
    for (au::UInt32 id : ids)
    {
        float a = 0, b = 0;
        first.GetParameter(id, a);
        second.GetParameter(id, b);
        EXPECT_FLOAT_EQ(b, a) << id;
    }
    // Both get identical input and events each block; vector equality compares every sample
    // exactly, so any difference left in the state shows up.
    for (int block = 0; block < 6; ++block)
    {
        for (YAUTestHost* host : {&first, &second})
        {
            host->Input[0][0] = Signal(block * Frames, 330);
            host->Input[0][1] = Signal(block * Frames, 550);
            host->SetParameter(2, 0.3f, 64);
            host->MIDIEvent(0xB0, 1, 127, 32);
            ASSERT_EQ(host->Render(Frames), au::kNoErr);
        }
        ASSERT_EQ(first.Output, second.Output) << block;
    }
}

// Reads the whole AAX description as a host would. It checks three components, mono/mono,
// mono/stereo and stereo/stereo, each with a side-chain field and a MIDI input field. Each
// component has IDs offset by its index, so the third has base + 2.
TEST_F(PluginLibrary, AAXDescriptionThroughTheEntry)
{
    Description description;
    ASSERT_NO_FATAL_FAILURE(Describe(description));
    const YAAXCollection& collection = description.Collection;
    EXPECT_EQ(collection.GetEffects()[0].first, "YKestrane");
    EXPECT_EQ(collection.GetManufacturerName(), "Quorvane");
    EXPECT_EQ(collection.GetPackageVersion(), 0x80A00u);
    const YAAXEffectDescriptor& effect = *description.Effect;
    EXPECT_EQ(effect.GetNames(), (std::vector<std::string>{"YKestrane AAX (UI)", "YKestrane (UI)", "YKestrane"}));
    ASSERT_EQ(effect.GetComponents().size(), 3u);
    const aax::StemFormat stems[3][2] = {{aax::kStem_Mono, aax::kStem_Mono},
                                         {aax::kStem_Mono, aax::kStem_Stereo},
                                         {aax::kStem_Stereo, aax::kStem_Stereo}};
    for (int i = 0; i < 3; ++i)
    {
        const YAAXComponentDescriptor& component = *effect.GetComponents()[size_t(i)];
        int64_t value = 0;
        // GetProperty returns whether the property exists and writes it into value. The ID lookups
        // below are not checked, so a missing one would leave the previous value.
        ASSERT_TRUE(component.GetProperties()->GetProperty(aax::kProperty_InputStemFormat, value));
        EXPECT_EQ(value, int64_t(stems[i][0]));
        ASSERT_TRUE(component.GetProperties()->GetProperty(aax::kProperty_OutputStemFormat, value));
        EXPECT_EQ(value, int64_t(stems[i][1]));
        component.GetProperties()->GetProperty(aax::kProperty_PlugInID_Native, value);
        EXPECT_EQ(value, int64_t(aax::MakeID('Q', 'v', 'r', 'n')) + i);
        component.GetProperties()->GetProperty(aax::kProperty_PlugInID_AudioSuite, value);
        EXPECT_EQ(value, int64_t(aax::MakeID('Q', 'v', 'r', 'a')) + i);
        // The product has a side-chain bus and takes MIDI in.
        EXPECT_TRUE(component.HasField(YAAXAlgorithmContext::SideChainInput));
        EXPECT_TRUE(component.HasField(YAAXAlgorithmContext::MIDIInput));
        EXPECT_EQ(component.GetProcessProc(), description.Process);
    }

    // The page table holds every parameter id of an instance once, the Master Bypass first.
    YAAXTestHost host(description.Create, description.Process);
    ASSERT_TRUE(host.Open());
    // The count includes the Master Bypass.
    const int parameters = host.Parameters().GetNumberOfParameters();
    ASSERT_GT(parameters, 10);
    std::vector<std::string> paged;
    for (const auto& page : effect.GetPageTable())
    {
        // Pages hold at most eight ids; flattened in order they must list every parameter exactly
        // once.
        EXPECT_LE(page.size(), 8u);
        paged.insert(paged.end(), page.begin(), page.end());
    }
    ASSERT_EQ(int(paged.size()), parameters);
    EXPECT_EQ(paged[0], "MasterBypassID");
    // After the bypass, ids are decimal indices starting at 0. With 40 parameters, entry 1 is "0"
    // and entry 39 is "38".
    for (int i = 1; i < parameters; ++i)
    {
        EXPECT_EQ(paged[size_t(i)], std::to_string(i - 1));
        std::string name;
        EXPECT_EQ(host.Parameters().GetParameterName(paged[size_t(i)].c_str(), name), aax::kSuccess);
        EXPECT_FALSE(name.empty());
    }
    std::string text;
    // A maximum length of 8 fits "Bypassed" exactly.
    ASSERT_EQ(host.Parameters().GetParameterStringFromValue("MasterBypassID", 1, text, 8), aax::kSuccess);
    EXPECT_EQ(text, "Bypassed");
}

// The same blocks as the Audio Unit test, through the AAX process procedure. Parameters are
// addressed by their decimal ids, and the controller and note go in as MIDI packets.
TEST_F(PluginLibrary, AAXBlocksAtThreeRates)
{
    Description description;
    ASSERT_NO_FATAL_FAILURE(Describe(description));
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        YAAXTestHost host(description.Create, description.Process);
        ASSERT_TRUE(host.Open(rate));
        EXPECT_GE(host.Latency, 0);
        bool audible = false;
        for (int block = 0; block < 8; ++block)
        {
            host.Input = {Signal(block * Frames, 440), Signal(block * Frames, 660)};
            const std::string id = std::to_string(block % 5);
            // The id "2" in block 7 gets 0.7, as in the Audio Unit test; the read-back is a
            // double, hence the tighter tolerance.
            ASSERT_EQ(host.Parameters().UpdateParameterNormalizedValue(id.c_str(), 0.1 * block, 0), aax::kSuccess);
            host.MIDIIn.Packets.push_back({100, 3, {0xB0, 1, uint8_t(block * 16), 0}, false});
            host.MIDIIn.Packets.push_back({300, 3, {0x90, 60, 100, 0}, false});
            // The host's tick count advances each block, before the block is processed.
            host.Ticks += 960000;
            host.Process(Frames);
            bool blockAudible = false;
            ASSERT_TRUE(AllFinite(host.Output, blockAudible));
            audible = audible || blockAudible;
            double value = -1;
            host.Parameters().GetParameterNormalizedValue(id.c_str(), &value);
            EXPECT_NEAR(value, 0.1 * block, 1e-9);
        }
        EXPECT_TRUE(audible);
    }
}

TEST_F(PluginLibrary, AAXStateMovesWithIdenticalOutput)
{
    Description description;
    ASSERT_NO_FATAL_FAILURE(Describe(description));
    YAAXTestHost first(description.Create, description.Process), second(description.Create, description.Process);
    ASSERT_TRUE(first.Open(48000));
    ASSERT_TRUE(second.Open(48000));
    // Minus one leaves out the Master Bypass, so ids run from "0" to one less than this count.
    const int parameters = first.Parameters().GetNumberOfParameters() - 1;
    for (int i = 0; i < parameters; i += 3)
    {
        const std::string id = std::to_string(i);
        // A modulator keeps its settings in the state only while it has a target (long names are
        // abbreviated: "LFO1-...").
        std::string name;
        first.Parameters().GetParameterName(id.c_str(), name);
        // The prefix is "LFO" without the space, because the abbreviated names start with "LFO1-".
        if (name.rfind("LFO", 0) == 0)
            continue;
        double value = 0;
        first.Parameters().GetParameterNormalizedValue(id.c_str(), &value);
        // The same flip as in the Audio Unit test; unlike there, no block runs before the chunk is
        // saved.
        first.Parameters().UpdateParameterNormalizedValue(id.c_str(), value < 0.5 ? 0.8 : 0.2, 0);
    }
    const std::vector<char> chunk = first.SaveChunk();
    ASSERT_FALSE(chunk.empty());
    // Both start from the loaded chunk (a load ends with a new processing set-up).
    ASSERT_EQ(first.LoadChunk(chunk), aax::kSuccess);
    ASSERT_EQ(second.LoadChunk(chunk), aax::kSuccess);
    for (int i = 0; i < parameters; ++i)
    {
        const std::string id = std::to_string(i);
        double a = 0, b = 0;
        first.Parameters().GetParameterNormalizedValue(id.c_str(), &a);
        second.Parameters().GetParameterNormalizedValue(id.c_str(), &b);
        EXPECT_DOUBLE_EQ(b, a) << i;
    }
    // Only a controller message enters each block, with no parameter change; the outputs must
    // still match exactly.
    for (int block = 0; block < 6; ++block)
    {
        for (YAAXTestHost* host : {&first, &second})
        {
            host->Input = {Signal(block * Frames, 330), Signal(block * Frames, 550)};
            host->MIDIIn.Packets.push_back({32, 3, {0xB0, 1, 127, 0}, false});
            host->Process(Frames);
        }
        ASSERT_EQ(first.Output, second.Output) << block;
    }
}

// Each iteration builds and destroys one instance of each format at the end of its body; a failed
// assertion ends the loop. The one description serves all fifty AAX instances.
TEST_F(PluginLibrary, FiftyInstancesOfEachFormatComeAndGo)
{
    Description description;
    ASSERT_NO_FATAL_FAILURE(Describe(description));
    for (int i = 0; i < 50; ++i)
    {
        YAUTestHost au(AUFactory());
        au.Open();
        ASSERT_EQ(au.Initialize(44100), au::kNoErr);
        ASSERT_EQ(au.Render(64), au::kNoErr);
        YAAXTestHost aax(description.Create, description.Process);
        ASSERT_TRUE(aax.Open());
        aax.Process(64);
    }
}

// One state document, four formats: what the library's VST 3 face saves loads through its Audio
// Unit and AAX faces into the same settings.
TEST_F(PluginLibrary, VST3StateLoadsThroughAudioUnitAndAAX)
{
    // The library's VST 3 bundle, prepared at 44100 Hz with the blocks of this file.
    YVST3PluginLoader vst3(YK_VST3_BUNDLE);
    vst3.Prepare(44100, Frames);
    // The plug-in's own parameters (VST 3 adds bypass and MIDI-mapped ones from id 10000 on):
    // every fourth one moved, through a block as a host applies it. The modulators' parameters
    // stay: a modulator keeps its settings in the state only while it has a target. The preset
    // triggers stay too: a move loads another preset on the message thread, at a time of its own.
    std::vector<vst3::ParamID> ids;
    for (int i = 0; i < vst3.GetParameterCount(); ++i)
    {
        const auto& parameter = vst3.GetParameter(i);
        // Find returning 0 means the title starts with the text, so those parameters are skipped.
        if (parameter.Id < 10000 && parameter.Title.Find("LFO ") != 0 && parameter.Title.Find("Preset trigger") != 0)
            ids.push_back(parameter.Id);
    }
    ASSERT_GT(ids.size(), 10u);
    int moved = 0;
    // moved counts the changed ids: with 25 ids, indices 0, 4, 8, 12, 16, 20 and 24 give 7.
    for (size_t i = 0; i < ids.size(); i += 4, ++moved)
        ASSERT_TRUE(vst3.SetParameter(ids[i], vst3.GetParameterNormalized(ids[i]) < 0.5 ? 0.75 : 0.25));
    // A block without buffers applies the changes; the values are read only after it, as the saved
    // state holds them.
    ASSERT_EQ(vst3.Process(nullptr, nullptr, Frames), vst3::kResultOk);
    std::vector<double> values;
    for (vst3::ParamID id : ids)
        values.push_back(vst3.GetParameterNormalized(id));
    const std::vector<uint8_t> bytes = vst3.GetState();
    ASSERT_FALSE(bytes.empty());

    YAUTestHost au(AUFactory());
    au.Open();
    au::Dictionary state;
    // The unit's own class info is kept, and only its data is replaced by the VST 3 bytes. Its
    // version, type and name therefore stay those of the Audio Unit.
    ASSERT_EQ(au.GetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state), au::kNoErr);
    state["data"] = au::Data(bytes.begin(), bytes.end());
    ASSERT_EQ(au.SetProperty(au::kProperty_ClassInfo, au::kScope_Global, 0, &state, sizeof(state)), au::kNoErr);

    Description description;
    ASSERT_NO_FATAL_FAILURE(Describe(description));
    YAAXTestHost aax(description.Create, description.Process);
    ASSERT_TRUE(aax.Open());
    // The same bytes, copied into a chunk, go to the AAX instance.
    ASSERT_EQ(aax.LoadChunk(std::vector<char>(bytes.begin(), bytes.end())), aax::kSuccess);

    for (size_t i = 0; i < ids.size(); ++i)
    {
        const vst3::ParamID id = ids[i];
        float fromUnit = -1;
        // The Audio Unit parameter id is the VST 3 id itself, and the AAX id is its decimal text.
        ASSERT_EQ(au.GetParameter(au::UInt32(id), fromUnit), au::kNoErr) << id;
        EXPECT_NEAR(fromUnit, values[i], 1e-6) << id;
        double fromAAX = -1;
        aax.Parameters().GetParameterNormalizedValue(std::to_string(id).c_str(), &fromAAX);
        EXPECT_NEAR(fromAAX, values[i], 1e-9) << id;
    }
    EXPECT_GT(moved, 0);
}
} // namespace
