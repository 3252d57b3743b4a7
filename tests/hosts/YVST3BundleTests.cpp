// The built YKestrane.vst3 bundle loaded the way a Linux VST 3 host loads it: through
// GetPluginFactory, with the component created by the factory and its controller found from it,
// then driven through buses, processing, parameters, events and state.
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/sdk/YVST3MemoryStream.h"
#include "hosts/vst3/sdk/YVST3ParamValueQueue.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3Units.h"
#include "hosts/vst3/sdk/YVST3View.h"

#include "foundation/core/YException.h"
#include "tests/hosts/YEditorLibraries.h"
#include "tests/support/YVST3StereoBlock.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace
{

using namespace vst3;

// Id under which the bundle lists its bypass parameter; it is used both to queue changes and to
// read them back.
constexpr ParamID BypassID = 32767;

// The SDK's fixed-size char fields need not end in a NUL; strnlen stops at the field's size either
// way.
std::string Field(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The product's data where the machine-wide data folders are searched, and a fresh user folder.
class BundleEnvironment : public ::testing::Environment
{
public:
    // A global environment's SetUp runs before any suite's SetUpTestSuite, so the variables are in
    // place before the module is opened.
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // literal.
        char pattern[] = "/tmp/yk_vst3_userXXXXXX";
        UserFolder = mkdtemp(pattern);
        setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
        setenv("XDG_DATA_HOME", UserFolder.c_str(), 1);
    }
    // Removes the user folder together with anything the plug-in wrote into it during the run.
    void TearDown() override { std::filesystem::remove_all(UserFolder); }

private:
    std::string UserFolder;
};

// Registered during static initialisation; GoogleTest takes ownership of the environment object.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new BundleEnvironment);

class VST3Bundle : public ::testing::Test
{
protected:
    // One module is opened per suite and shared by every instance the suite's tests make.
    static void SetUpTestSuite() { Module = YVST3PluginModule::Open(YK_VST3_BUNDLE); }
    static void TearDownTestSuite() { Module.reset(); }

    // Every instance holds the suite's module, so the library stays loaded while any instance
    // exists.
    std::unique_ptr<YVST3PluginLoader> NewInstance() const { return std::make_unique<YVST3PluginLoader>(Module); }

    static std::shared_ptr<YVST3PluginModule> Module;
};

std::shared_ptr<YVST3PluginModule> VST3Bundle::Module;

// Deterministic noise, one buffer per channel.
std::vector<std::vector<float>> Noise(int channels, int frames, unsigned seed)
{
    std::vector<std::vector<float>> buffers(static_cast<size_t>(channels),
                                            std::vector<float>(static_cast<size_t>(frames)));
    for (auto& channel : buffers)
        for (float& sample : channel)
        {
            seed = seed * 214013u + 2531011u;
            sample = static_cast<float>((seed >> 16) & 0x7fff) / 16384.0f - 1.0f;
        }
    return buffers;
}

// Renders blocks of noise through an instance and answers every output sample in order.
std::vector<float> Render(YVST3PluginLoader& instance, int blocks, int frames)
{
    const int inputs = instance.GetChannelCount(kInput);
    const int outputs = instance.GetChannelCount(kOutput);
    std::vector<float> rendered;
    for (int block = 0; block < blocks; ++block)
    {
        // Block n uses seed 17 + n, so every Render call with the same block count feeds the same
        // noise.
        auto in = Noise(inputs, frames, 17u + static_cast<unsigned>(block));
        std::vector<std::vector<float>> out(static_cast<size_t>(outputs),
                                            std::vector<float>(static_cast<size_t>(frames)));
        std::vector<const float*> inPointers;
        std::vector<float*> outPointers;
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        EXPECT_EQ(instance.Process(inPointers.data(), outPointers.data(), frames), kResultOk);
        for (auto& channel : out)
            rendered.insert(rendered.end(), channel.begin(), channel.end());
    }
    return rendered;
}

TEST_F(VST3Bundle, FactoryDescribesOneAudioEffectClass)
{
    const PFactoryInfo factory = Module->GetFactoryInfo();
    EXPECT_EQ(Field(factory.vendor, sizeof factory.vendor), "Quorvane");
    EXPECT_NE(factory.flags & PFactoryInfo::kUnicode, 0);
    ASSERT_NE(Module->GetFactory2(), nullptr);

    const std::vector<PClassInfo2> classes = Module->GetClasses();
    ASSERT_EQ(classes.size(), 1u);
    const PClassInfo2& info = classes[0];
    EXPECT_EQ(std::memcmp(info.cid, "QuorvellYKstYKst", 16), 0);
    // Cardinality 0x7FFFFFFF is the SDK's value for "many instances".
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(Field(info.category, sizeof info.category), "Audio Module Class");
    EXPECT_EQ(Field(info.name, sizeof info.name), "YKestrane");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_EQ(Field(info.subCategories, sizeof info.subCategories), "Fx|Modulation");
    // The class's own vendor field is empty; the vendor appears only in the factory info.
    EXPECT_EQ(Field(info.vendor, sizeof info.vendor), "");
    EXPECT_EQ(Field(info.version, sizeof info.version), "8.10");
    EXPECT_EQ(Field(info.sdkVersion, sizeof info.sdkVersion), "VST 3.5.2");
}

TEST_F(VST3Bundle, FactoryIsMadeOnceAndHandedOutWithAReference)
{
    const std::string library = YVST3PluginModule::GetLibraryPath(YK_VST3_BUNDLE).ToStdString();
    // RTLD_NOLOAD only hands back a handle when the library is already loaded, which the suite's
    // module has done.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    // A second GetPluginFactory call must return the same factory object the module already holds.
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, Module->GetFactory());
    const uint32 references = again->addRef();
    // At least three: the module's reference, the one this call handed out, and the addRef just
    // made.
    EXPECT_GE(references, 3u);
    // release answers the count after the drop, one below what addRef answered.
    EXPECT_EQ(again->release(), references - 1);
    // Drops the reference that GetPluginFactory handed out above.
    again->release();
    // This only balances the dlopen above; the module's own load keeps the library mapped.
    dlclose(handle);

    void* none = nullptr;
    char unknown[16] = {};
    EXPECT_EQ(Module->GetFactory()->createInstance(unknown, IComponent::iid.Bytes, &none), kNoInterface);
    // A refused createInstance must leave the out pointer null.
    EXPECT_EQ(none, nullptr);
}

TEST_F(VST3Bundle, ComponentIsAlsoControllerAndMidiMapping)
{
    auto instance = NewInstance();
    // One object plays both component and controller, and it also gives the host the MIDI mapping.
    EXPECT_TRUE(instance->IsSingleObject());
    ASSERT_NE(instance->GetMidiMapping(), nullptr);

    void* object = nullptr;
    // This component offers no IConnectionPoint, and a refused query must leave the pointer null.
    EXPECT_EQ(instance->GetComponent()->queryInterface(IConnectionPoint::iid.Bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    for (const Uid& iid : {IUnitInfo::iid, IEditController2::iid, IPluginBase::iid, FUnknown::iid})
    {
        // Every successful query adds a reference, so each object is released straight away.
        ASSERT_EQ(instance->GetComponent()->queryInterface(iid.Bytes, &object), kResultOk);
        static_cast<FUnknown*>(object)->release();
    }
    TUID controllerClass{};
    // No separate controller class is announced; the component itself serves as controller.
    EXPECT_EQ(instance->GetComponent()->getControllerClassId(controllerClass), kNotImplemented);
    // A second initialisation changes nothing.
    EXPECT_EQ(instance->GetComponent()->initialize(nullptr), kResultOk);
}

// Hosts make views to probe them and ask a view's size before they attach it: the answer is the
// size the editor opens with, and neither makes the editor nor loads its libraries.
TEST_F(VST3Bundle, AViewsSizeIsAnsweredBeforeAttachingWithoutTheEditorsLibraries)
{
    // A display is set up before any view is made; its number has no meaning for this test.
    const NamedDisplay display(":97");
    // Snapshot of the editor libraries already loaded, compared at the end to prove views loaded
    // none.
    const std::vector<std::string> loaded = LoadedEditorLibraries();
    auto instance = NewInstance();
    instance->Prepare(48000.0, 512);
    // Two rounds show that a second probe view answers the same as the first.
    for (int view = 0; view < 2; ++view)
    {
        IPlugView* probe = instance->GetController()->createView("editor");
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultOk);
        ViewRect size{};
        ASSERT_EQ(probe->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, 1254);
        EXPECT_EQ(size.bottom - size.top, 660);
        // A count of 0 means the host held the only reference, so the view is destroyed without
        // ever being attached.
        EXPECT_EQ(probe->release(), 0u);
    }
    EXPECT_EQ(LoadedEditorLibraries(), loaded);
}

TEST_F(VST3Bundle, ParameterListEndsWithBypassAndControllers)
{
    auto instance = NewInstance();
    const int count = instance->GetParameterCount();
    // The last 131 entries are the bypass and 130 MIDI controller parameters; whatever comes
    // before them belongs to the plug-in.
    ASSERT_GE(count, 131);
    const int pluginParameters = count - 131;
    for (int i = 0; i < pluginParameters; ++i)
    {
        const YVST3PluginLoader::Parameter parameter = instance->GetParameter(i);
        // The plug-in's own parameters are numbered by their index, from 0.
        EXPECT_EQ(parameter.Id, static_cast<ParamID>(i));
        EXPECT_FALSE(parameter.Title.IsEmpty());
        // kIsList is masked off because only some parameters carry it; apart from that, each must
        // be just automatable.
        EXPECT_EQ(parameter.Flags & ~ParameterInfo::kIsList, ParameterInfo::kCanAutomate);
    }
    const YVST3PluginLoader::Parameter bypass = instance->GetParameter(pluginParameters);
    EXPECT_EQ(bypass.Id, BypassID);
    EXPECT_EQ(bypass.Title.ToStdString(), "Bypass");
    EXPECT_EQ(bypass.StepCount, 1);
    EXPECT_EQ(bypass.Flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);

    const struct
    {
        int Offset;
        ParamID Id;
        const char* Title;
    } controllers[] = {{1, 10000, "Controller 1"}, {8, 10007, "Controller 8"}, {130, 10129, "Controller 130"}};
    for (const auto& expected : controllers)
    {
        const YVST3PluginLoader::Parameter parameter = instance->GetParameter(pluginParameters + expected.Offset);
        EXPECT_EQ(parameter.Id, expected.Id);
        EXPECT_EQ(parameter.Title.ToStdString(), expected.Title);
        EXPECT_EQ(parameter.StepCount, 0);
        // Hidden: they only carry the host's MIDI mapping, they are no knobs.
        EXPECT_EQ(parameter.Flags, ParameterInfo::kIsHidden);
        EXPECT_EQ(parameter.UnitId, kRootUnitId);
    }
    // An index equal to the count is already past the end and throws.
    EXPECT_THROW(instance->GetParameter(count), YException);
    // An id that names no parameter answers 0.
    EXPECT_EQ(instance->GetParameterNormalized(9999), 0.0);
}

// Lists of named values say so, numbers carry their unit, and a text is read only when it is one
// of the parameter's values.
TEST_F(VST3Bundle, ParametersDescribeListsUnitsAndRefuseOtherTexts)
{
    auto instance = NewInstance();
    const int count = instance->GetParameterCount() - 131;
    ASSERT_GT(count, 0);
    int lists = 0;
    for (int i = 0; i < count; ++i)
    {
        const YVST3PluginLoader::Parameter parameter = instance->GetParameter(i);
        // Only list parameters are counted; each must have at least one step.
        if ((parameter.Flags & ParameterInfo::kIsList) == 0)
            continue;
        ++lists;
        EXPECT_GE(parameter.StepCount, 1) << parameter.ShortTitle.ToStdString();
    }
    // Every stepped parameter: switches, lists of names and the stepped numbers.
    EXPECT_EQ(lists, 126);

    const struct
    {
        const char* Identifier;
        bool List;
        const char* Units;
    } known[] = {{"Model", true, ""},        {"AmpType", true, ""},     {"SyncSlow", true, ""},
                 {"Quality", true, ""},      {"Fast", true, ""},        {"Gain", false, "dB"},
                 {"Width", false, "%"},      {"RateSlow", false, "Hz"}, {"Acceleration", false, "s"},
                 {"RateSlowBass", false, ""}};
    for (const auto& expected : known)
    {
        bool found = false;
        // Parameters are matched by their short title; the loop stops at the first match.
        for (int i = 0; i < count && !found; ++i)
        {
            const YVST3PluginLoader::Parameter parameter = instance->GetParameter(i);
            if (parameter.ShortTitle.ToStdString() != expected.Identifier)
                continue;
            found = true;
            EXPECT_EQ((parameter.Flags & ParameterInfo::kIsList) != 0, expected.List) << expected.Identifier;
            EXPECT_EQ(parameter.Units.ToStdString(), expected.Units) << expected.Identifier;
        }
        EXPECT_TRUE(found) << expected.Identifier;
    }

    YVST3PluginLoader::Parameter model, gain, fast;
    ASSERT_TRUE(instance->FindParameter("Model", model));
    ASSERT_TRUE(instance->FindParameter("Gain", gain));
    ASSERT_TRUE(instance->FindParameter("Slow/fast switch", fast));
    ASSERT_GE(model.StepCount, 1);
    // From the table, Gain reads "-24.0 dB" as 0, "0 dB" as 0.5 and " 24 " as 1. Surrounding
    // spaces and a missing unit are accepted, but a unit alone is not.
    const struct
    {
        ParamID Id;
        const char* Text;
        bool Taken;
        double Value; // when taken
    } texts[] = {{model.Id, "garbage", false, 0.0}, {model.Id, "No Such Model", false, 0.0},
                 {model.Id, "", false, 0.0},        {gain.Id, "garbage", false, 0.0},
                 {gain.Id, "dB", false, 0.0},       {gain.Id, "0 dB", true, 0.5},
                 {gain.Id, " 24 ", true, 1.0},      {gain.Id, "-24.0 dB", true, 0.0},
                 {fast.Id, "on", true, 1.0},        {fast.Id, "Off", true, 0.0},
                 {fast.Id, "maybe", false, 0.0}};
    for (const auto& expected : texts)
    {
        double value = -1.0;
        // value starts at -1 so that an accepted text visibly overwrites it.
        EXPECT_EQ(instance->ParseParameterText(expected.Id, expected.Text, value), expected.Taken)
            << expected.Id << " \"" << expected.Text << "\"";
        if (expected.Taken)
        {
            EXPECT_NEAR(value, expected.Value, 1e-6) << expected.Text;
        }
    }
    // Every text a list shows reads back as its own value, the last model's too.
    for (int k = 0; k <= model.StepCount; ++k)
    {
        // The normalized value of step k: for StepCount 4, k = 3 gives 0.75.
        const double step = double(k) / model.StepCount;
        const YString text = instance->GetParameterText(model.Id, step);
        double value = -1.0;
        ASSERT_TRUE(instance->ParseParameterText(model.Id, text, value)) << text.ToStdString();
        // The parsed value must render the same text again, so every list entry round-trips.
        EXPECT_EQ(instance->GetParameterText(model.Id, value), text);
    }
}

TEST_F(VST3Bundle, MidiControllersMapToControllerParameters)
{
    auto instance = NewInstance();
    const struct
    {
        int Bus, Channel, Controller;
        ParamID Id;
    } cases[] = {{0, 0, 7, 10007}, {0, 15, 7, 10007},          {3, 9, 7, 10007},
                 {0, 0, 0, 10000}, {0, 0, kAfterTouch, 10128}, {0, 0, kPitchBend, 10129}};
    for (const auto& expected : cases)
    {
        ParamID id = 0;
        ASSERT_TRUE(instance->GetMidiControllerAssignment(expected.Bus, expected.Channel, expected.Controller, id));
        EXPECT_EQ(id, expected.Id);
    }
    ParamID id = 0;
    // kCountCtrlNumber is one past the last controller number, so it and -1 have no assignment.
    EXPECT_FALSE(instance->GetMidiControllerAssignment(0, 0, kCountCtrlNumber, id));
    EXPECT_FALSE(instance->GetMidiControllerAssignment(0, 0, -1, id));
}

TEST_F(VST3Bundle, TheModulationWheelsSwitchIsAnOutputChangeOfItsBlockAndNoEditOfTheAudioThread)
{
    auto instance = NewInstance();
    YVST3PluginLoader::Parameter fast;
    // If no parameter's short title is Fast, fast keeps its default, and the assertion below stops
    // the test.
    for (int i = 0; i < instance->GetParameterCount(); ++i)
        if (instance->GetParameter(i).ShortTitle == YString("Fast"))
            fast = instance->GetParameter(i);
    ASSERT_EQ(fast.ShortTitle, YString("Fast"));
    instance->Prepare(44100.0, 256);
    std::thread::id audioThread;
    std::vector<YVST3PluginLoader::ParameterPoint> before, switched, after;
    // The blocks are rendered on their own thread, so the handler's calls can be checked against
    // that thread's id.
    std::thread audio(
        [&]
        {
            audioThread = std::this_thread::get_id();
            Render(*instance, 1, 256);
            before = instance->GetOutputParameterChanges();
            // Controller 1 at offset 10 on channel 0; the plug-in is expected to react by flipping
            // its Fast switch.
            EXPECT_TRUE(instance->QueueController(10, 0, 1, 1.0));
            Render(*instance, 1, 256);
            switched = instance->GetOutputParameterChanges();
            Render(*instance, 1, 256);
            after = instance->GetOutputParameterChanges();
        });
    audio.join();
    const auto isFast = [&](const YVST3PluginLoader::ParameterPoint& point)
    { return point.Id == fast.Id && point.Value == 1.0 && point.Offset == 255; };
    // Only the block that received the controller reports the change; the blocks before and after
    // report none.
    EXPECT_EQ(std::count_if(before.begin(), before.end(), isFast), 0);
    EXPECT_EQ(std::count_if(switched.begin(), switched.end(), isFast), 1);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), isFast), 0);
    EXPECT_DOUBLE_EQ(instance->GetParameterNormalized(fast.Id), 1.0);
    int open = 0;
    // The plug-in must never call the handler on the audio thread, and every EndEdit must follow
    // an open BeginEdit.
    for (const auto& call : instance->GetComponentHandler().GetCalls())
    {
        EXPECT_NE(call.Thread, audioThread);
        open += call.Kind == YVST3ComponentHandler::CallKind::BeginEdit ? 1 : 0;
        open -= call.Kind == YVST3ComponentHandler::CallKind::EndEdit ? 1 : 0;
        EXPECT_GE(open, 0);
    }
    // Each BeginEdit must be matched by an EndEdit by the end.
    EXPECT_EQ(open, 0);
}

TEST_F(VST3Bundle, BypassTextAndValueFollowTheQueue)
{
    auto instance = NewInstance();
    instance->Prepare(48000.0, 256);
    EXPECT_EQ(instance->GetParameterText(BypassID, 1.0).ToStdString(), "On");
    EXPECT_EQ(instance->GetParameterText(BypassID, 0.0).ToStdString(), "Off");
    double parsed = 0.0;
    ASSERT_TRUE(instance->ParseParameterText(BypassID, "On", parsed));
    EXPECT_EQ(parsed, 1.0);

    // The points of a queue apply in order: the last one stays.
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 10, 0.8));
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 200, 0.2));
    Render(*instance, 1, 256);
    // The last point, 0.2, decides, and the bypass rounds it to off.
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 0.0);
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 10, 0.2));
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 200, 0.8));
    Render(*instance, 1, 256);
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 1.0);
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 0, 0.5));
    Render(*instance, 1, 256);
    // A value of exactly 0.5 reads as off.
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 0.0);

    // A block without samples hands the changes over (a host's flush).
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 0, 1.0));
    // Zero samples with null buffers still delivers the queued changes.
    EXPECT_EQ(instance->Process(nullptr, nullptr, 0), kResultOk);
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 1.0);
}

TEST_F(VST3Bundle, PluginParameterTakesTheLastPointOfItsQueue)
{
    auto instance = NewInstance();
    if (instance->GetParameterCount() <= 131)
        GTEST_SKIP() << "The plug-in has no parameters of its own.";
    instance->Prepare(44100.0, 256);
    ASSERT_TRUE(instance->QueueParameterChange(0, 10, 0.2));
    ASSERT_TRUE(instance->QueueParameterChange(0, 200, 0.8));
    Render(*instance, 1, 256);
    // The point at offset 200 is the queue's last, so its 0.8 is the parameter's value after the
    // block.
    EXPECT_NEAR(instance->GetParameterNormalized(0), 0.8, 1e-6);
    EXPECT_FALSE(instance->GetParameterText(0, 0.8).IsEmpty());
}

// A queue that notes which of its points were read.
class ReadPoints : public YVST3ParamValueQueue
{
public:
    // The base queue is sized for 16 points, which matches the Read array.
    ReadPoints() : YVST3ParamValueQueue(16) {}
    tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
    {
        // Indexes outside 0..15 are passed on without being recorded.
        if (index >= 0 && index < 16)
            Read[index] = true;
        return YVST3ParamValueQueue::getPoint(index, sampleOffset, value);
    }
    bool Read[16] = {};
};

// The one queue of a block's changes.
class OneQueue : public YVST3Object<IParameterChanges>
{
public:
    explicit OneQueue(IParamValueQueue* queue) : Queue(queue) {}
    // The list always reports exactly one queue, which is returned at index 0.
    int32 getParameterCount() override { return 1; }
    IParamValueQueue* getParameterData(int32 index) override { return index == 0 ? Queue : nullptr; }
    // Adding is refused: the plug-in may only read this list.
    IParamValueQueue* addParameterData(const ParamID&, int32&) override { return nullptr; }

private:
    IParamValueQueue* Queue;
};

// Every point of a block's queue reaches the plug-in (at its offset): each one is read, and the
// parameter ends where the last one put it.
TEST_F(VST3Bundle, EveryPointOfAQueueIsRead)
{
    constexpr int frames = 256;
    auto instance = NewInstance();
    YVST3PluginLoader::Parameter gain;
    ASSERT_TRUE(instance->FindParameter("Gain", gain));
    instance->Prepare(48000.0, frames);
    // The queue is reference-counted, so it is made with new and released at the end, not
    // destroyed.
    auto* queue = new ReadPoints();
    // Reset binds the queue to the gain parameter before points are added.
    queue->Reset(gain.Id);
    const struct
    {
        int32 Offset;
        ParamValue Value;
    } points[] = {{0, 0.1}, {64, 0.0}, {128, 0.9}, {192, 0.25}};
    for (const auto& point : points)
    {
        int32 index = 0;
        ASSERT_EQ(queue->addPoint(point.Offset, point.Value, index), kResultOk);
    }
    auto* changes = new OneQueue(queue);
    auto noise = Noise(2, frames, 3u);
    std::vector<std::vector<float>> out(2, std::vector<float>(frames));
    float* in[2] = {noise[0].data(), noise[1].data()};
    float* outChannels[2] = {out[0].data(), out[1].data()};
    YVST3StereoBlock block(in, outChannels, frames);
    // The block carries the hand-built change list; process is called directly, bypassing the
    // loader's own queues.
    block.Data.inputParameterChanges = changes;
    ASSERT_EQ(instance->GetProcessor()->process(block.Data), kResultOk);
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(queue->Read[p]) << "point " << p;
    // Points are read in order, and the one at offset 192 is the last, so its 0.25 remains.
    EXPECT_NEAR(instance->GetParameterNormalized(gain.Id), 0.25, 1e-6);
    changes->release();
    queue->release();
}

TEST_F(VST3Bundle, SizedParameterChangeListsHoldWhatTheyWereSizedFor)
{
    auto instance = NewInstance();
    if (instance->GetParameterCount() <= 131)
        GTEST_SKIP() << "The plug-in has no parameters of its own.";
    // Sized before processing is prepared, then again while prepared.
    for (const bool prepared : {false, true})
    {
        // The first round sizes the lists before Prepare; the second sizes them after it.
        if (!prepared)
            instance->SetParameterChangeCapacity(2, 2);
        instance->Prepare(48000.0, 256);
        if (prepared)
            instance->SetParameterChangeCapacity(2, 2);
        ASSERT_TRUE(instance->QueueParameterChange(0, 10, 0.2)) << prepared;
        ASSERT_TRUE(instance->QueueParameterChange(0, 200, 0.8));
        EXPECT_FALSE(instance->QueueParameterChange(0, 220, 0.9)); // a third point
        // Bypass becomes the second of the two parameters the lists can hold.
        ASSERT_TRUE(instance->QueueParameterChange(BypassID, 0, 0.0));
        EXPECT_FALSE(instance->QueueParameterChange(1, 0, 0.5)); // a third parameter
        Render(*instance, 1, 256);
        // The refused third point left nothing behind; the second point's 0.8 is the result.
        EXPECT_NEAR(instance->GetParameterNormalized(0), 0.8, 1e-6);
        // The lists are empty again after the block.
        ASSERT_TRUE(instance->QueueParameterChange(1, 0, 0.5));
        Render(*instance, 1, 256);
        // Unprepare lets the next round prepare again from scratch.
        instance->Unprepare();
    }
}

TEST_F(VST3Bundle, ProcessingSetUpRefusesDoubleSamples)
{
    auto instance = NewInstance();
    EXPECT_EQ(instance->GetProcessor()->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(instance->GetProcessor()->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup doubles{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(instance->GetProcessor()->setupProcessing(doubles), kResultFalse);
    // A sample rate with a fraction, 44100.4, is still accepted.
    ProcessSetup odd{kRealtime, kSample32, 512, 44100.4};
    EXPECT_EQ(instance->GetProcessor()->setupProcessing(odd), kResultOk);
    // Offline processing mode also prepares.
    EXPECT_NO_THROW(instance->Prepare(96000.0, 64, kOffline));
    EXPECT_TRUE(instance->IsPrepared());
}

// The tail is finite: after a burst of noise and that many samples of silence the output has
// died away, and silent output blocks carry the silence flags.
TEST_F(VST3Bundle, OutputEndsWithinTheReportedTail)
{
    auto instance = NewInstance();
    instance->Prepare(48000.0, 512);
    const uint32 tail = instance->GetProcessor()->getTailSamples();
    ASSERT_NE(tail, kInfiniteTail);
    // Ten seconds at 48 kHz is the upper bound for the reported tail.
    EXPECT_LT(tail, 10u * 48000u);
    EXPECT_LT(instance->GetProcessor()->getLatencySamples(), 48000u);

    // Four blocks of noise fill the tail before the silence begins.
    Render(*instance, 4, 512);
    const int outputs = instance->GetChannelCount(kOutput);
    std::vector<std::vector<float>> out(static_cast<size_t>(outputs), std::vector<float>(512));
    std::vector<float*> pointers;
    for (auto& channel : out)
        pointers.push_back(channel.data());
    const std::vector<float> silence(512, 0.0f);
    // Every input channel points at the same silent buffer.
    std::vector<const float*> inputs(static_cast<size_t>(instance->GetChannelCount(kInput)), silence.data());
    // Enough whole blocks to cover the tail: a tail of 1000 gives 1000 / 512 + 1 = 2 blocks, which
    // is 1024 samples.
    const int blocks = static_cast<int>(tail) / 512 + 1;
    for (int block = 0; block < blocks; ++block)
        ASSERT_EQ(instance->Process(inputs.data(), pointers.data(), 512), kResultOk);
    float after = 0.0f;
    int flagged = 0;
    // One bit per channel of output bus 0: two channels give 0b11.
    const uint64 all = (uint64{1} << instance->GetBusChannelCount(kOutput, 0)) - 1;
    for (int block = 0; block < blocks; ++block)
    {
        ASSERT_EQ(instance->Process(inputs.data(), pointers.data(), 512), kResultOk);
        bool zero = true;
        for (const auto& channel : out)
            for (float sample : channel)
            {
                after = std::max(after, std::fabs(sample));
                zero = zero && sample == 0.0f;
            }
        // A flagged block is silent; once the output rests, every block is flagged.
        if (instance->GetSilenceFlags(0) == all)
        {
            EXPECT_TRUE(zero) << block;
            ++flagged;
        }
        else
        {
            // Once a block has been flagged silent, an unflagged block after it fails.
            EXPECT_EQ(flagged, 0) << "block " << block << " after silent ones";
        }
    }
    // The peak is taken over the second run of blocks only, which begins after a full tail of
    // silence.
    EXPECT_LT(after, 1e-6f);
    EXPECT_GT(flagged, 0);
}

TEST_F(VST3Bundle, StereoBusesTakeAMonoInput)
{
    auto instance = NewInstance();
    IAudioProcessor* processor = instance->GetProcessor();
    if (instance->GetAudioBusCount(kInput) == 0 || instance->GetAudioBusCount(kOutput) == 0)
        GTEST_SKIP() << "The plug-in has no audio buses.";
    BusInfo info{};
    ASSERT_EQ(instance->GetComponent()->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    ASSERT_EQ(instance->GetComponent()->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    // Output bus 5 does not exist, so asking for its info is refused.
    EXPECT_EQ(instance->GetComponent()->getBusInfo(kAudio, kOutput, 5, info), kResultFalse);
    // Media type 2 is neither audio nor event, so both the info and the count are refused.
    EXPECT_EQ(instance->GetComponent()->getBusInfo(2, kOutput, 0, info), kResultFalse);
    EXPECT_EQ(instance->GetComponent()->getBusCount(2, kInput), 0);
    EXPECT_EQ(instance->GetComponent()->activateBus(kAudio, kOutput, 9, 1), kResultFalse);

    // A mono input feeding a stereo output is accepted.
    EXPECT_EQ(instance->SetBusArrangements({SpeakerArr::kMono}, {SpeakerArr::kStereo}), kResultOk);
    EXPECT_EQ(instance->GetBusChannelCount(kInput, 0), 1);
    EXPECT_EQ(instance->GetBusChannelCount(kOutput, 0), 2);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor->getBusArrangement(kOutput, 3, arrangement), kResultFalse);

    // The new layout processes.
    instance->Prepare(44100.0, 128);
    // The rendered size is blocks × output channels × frames, 2 × 2 × 128.
    EXPECT_EQ(Render(*instance, 2, 128).size(), 2u * 2u * 128u);
}

// A side-chain the host leaves inactive may come with buffers nobody filled: the plug-in reads
// none of them. Here they lie on pages that may not be read, so a read ends the child process.
TEST_F(VST3Bundle, InactiveSideChainIsNeverRead)
{
    auto instance = NewInstance();
    if (instance->GetAudioBusCount(kInput) < 2)
        GTEST_SKIP() << "The plug-in has no side-chain.";
    BusInfo info{};
    ASSERT_EQ(instance->GetComponent()->getBusInfo(kAudio, kInput, 1, info), kResultOk);
    EXPECT_EQ(info.busType, kAux);
    EXPECT_EQ(info.flags & BusInfo::kDefaultActive, 0u);
    constexpr int frames = 256;
    instance->Prepare(48000.0, frames);
    auto noise = Noise(2, frames, 5u);
    std::vector<std::vector<float>> out(2, std::vector<float>(frames));
    // The space for two side-chain channels: 2 × 256 × 4 bytes.
    const size_t bytes = 2 * frames * sizeof(float);
    // PROT_NONE pages fault on any access, so a single read of the side-chain ends the process.
    void* locked = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(locked, MAP_FAILED);
    float* mainChannels[2] = {noise[0].data(), noise[1].data()};
    float* sideChannels[2] = {static_cast<float*>(locked), static_cast<float*>(locked) + frames};
    float* outChannels[2] = {out[0].data(), out[1].data()};
    // Each bus gives channel count, silence flags and 32-bit channel pointers; the side-chain is
    // bus 1.
    AudioBusBuffers inputs[2] = {{2, 0, {mainChannels}}, {2, 0, {sideChannels}}};
    AudioBusBuffers outputs{2, 0, {outChannels}};
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = &outputs;
    const auto run = [&]
    {
        for (int block = 0; block < 8; ++block)
            if (instance->GetProcessor()->process(data) != kResultOk)
                return false;
        return true;
    };
    // The threadsafe style re-runs the test binary for the child, so the child does not inherit
    // this process's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if all eight blocks succeed; a read of the locked pages kills it
    // by signal first.
    EXPECT_EXIT(::_exit(run() ? 0 : 1), testing::ExitedWithCode(0), "");
    // Once active, the same bus is read.
    ASSERT_EQ(instance->GetComponent()->activateBus(kAudio, kInput, 1, 1), kResultOk);
    std::vector<float> side(2 * frames, 0.25f);
    sideChannels[0] = side.data();
    sideChannels[1] = side.data() + frames;
    EXPECT_TRUE(run());
    // The locked pages are unmapped only after the child has finished with them.
    munmap(locked, bytes);
}

TEST_F(VST3Bundle, ProcessesNotesControllersAndTransport)
{
    auto instance = NewInstance();
    instance->Prepare(44100.0, 512);
    ProcessContext context{};
    // The context sets tempo 100 in 3/4 time, with a cycle from quarter 4 to quarter 8.
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid | ProcessContext::kCycleActive;
    context.tempo = 100.0;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 8.0;
    instance->SetProcessContext(&context);
    ASSERT_TRUE(instance->QueueNoteOn(0, 0, 60, 1.0f));
    // A note-on with velocity 0 must also be accepted.
    ASSERT_TRUE(instance->QueueNoteOn(5, 1, 62, 0.0f));
    ASSERT_TRUE(instance->QueueNoteOff(300, 0, 60, 0.5f));
    ASSERT_TRUE(instance->QueueController(20, 0, 7, 1.0));
    ASSERT_TRUE(instance->QueueController(40, 0, kPitchBend, 0.5));
    ASSERT_TRUE(instance->QueueController(60, 0, kAfterTouch, 0.25));
    // The raw messages are note-on, note-off, a controller on channel 2, pitch bend on channel 3
    // and channel pressure.
    const uint8 midi[][3] = {{0x90, 67, 100}, {0x80, 67, 0}, {0xB1, 1, 127}, {0xE2, 0, 64}, {0xD0, 30, 0}};
    for (const auto& message : midi)
        EXPECT_TRUE(instance->QueueMIDIMessage(70, message));
    const uint8 program[3] = {0xC0, 5, 0};
    // A program change has no event to become, so it is refused.
    EXPECT_FALSE(instance->QueueMIDIMessage(70, program));
    const uint8 sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    Event data{};
    data.type = Event::kDataEvent;
    data.sampleOffset = 100;
    data.data = {sizeof sysex, DataEvent::kMidiSysEx, sysex};
    ASSERT_TRUE(instance->QueueEvent(data));
    Event shortData = data;
    // The same SysEx event, with its length cut to one byte.
    shortData.data = {1, DataEvent::kMidiSysEx, sysex};
    ASSERT_TRUE(instance->QueueEvent(shortData));
    // Offsets beyond the block are held to it.
    ASSERT_TRUE(instance->QueueNoteOn(100000, 0, 64, 0.5f));
    const std::vector<float> rendered = Render(*instance, 3, 512);
    for (float sample : rendered)
        ASSERT_TRUE(std::isfinite(sample));
    // Processing without a context must still work.
    instance->SetProcessContext(nullptr);
    Render(*instance, 1, 512);
    // None of these inputs produce output events.
    EXPECT_TRUE(instance->GetOutputEvents().empty());
}

TEST_F(VST3Bundle, StateRoundTripGivesIdenticalOutput)
{
    auto first = NewInstance();
    auto second = NewInstance();
    // The first four plug-in parameters get 0.25, 0.35, 0.45 and 0.55.
    for (int i = 0; i < first->GetParameterCount() - 131 && i < 4; ++i)
        first->SetParameter(static_cast<ParamID>(i), 0.25 + 0.1 * i);
    first->Prepare(44100.0, 256);
    Render(*first, 1, 256);

    const std::vector<uint8_t> state = first->GetState();
    ASSERT_GE(state.size(), 2u);
    // A zlib stream starts with 0x78.
    EXPECT_EQ(state[0], 0x78); // a zlib stream
    // The controller answers the same document.
    auto* controllerState = new YVST3MemoryStream();
    EXPECT_EQ(first->GetController()->getState(controllerState), kResultOk);
    // The controller's state must be the same bytes as the component's.
    EXPECT_EQ(controllerState->GetBytes(), state);
    controllerState->release();

    ASSERT_EQ(second->SetState(state), kResultOk);
    EXPECT_EQ(second->GetState(), state);
    for (int i = 0; i < first->GetParameterCount() - 131; ++i)
        EXPECT_NEAR(second->GetParameterNormalized(static_cast<ParamID>(i)),
                    first->GetParameterNormalized(static_cast<ParamID>(i)), 1e-9);

    // Fresh processing on both sides from the same state renders the same samples.
    auto third = NewInstance();
    ASSERT_EQ(third->SetState(state), kResultOk);
    auto fourth = NewInstance();
    // The fourth instance loads the second instance's re-saved state, so a second round trip is
    // covered too.
    ASSERT_EQ(fourth->SetState(second->GetState()), kResultOk);
    third->Prepare(44100.0, 256);
    fourth->Prepare(44100.0, 256);
    // Each new instance starts processing fresh, so the two renders must match exactly.
    EXPECT_EQ(Render(*third, 4, 256), Render(*fourth, 4, 256));
}

namespace
{
// Inflates into a 4 MiB buffer; a failed or oversized stream gives an empty string.
std::string Inflate(const std::vector<uint8_t>& compressed)
{
    std::string plain(size_t(1) << 22, '\0');
    uLongf length = plain.size();
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, compressed.data(), compressed.size()) != Z_OK)
        return {};
    plain.resize(length);
    return plain;
}

// The opening tags of every "Meters" element of a state document.
std::vector<std::string> MetersTags(const std::string& document)
{
    std::vector<std::string> tags;
    // Each search starts just past the last hit. Any element whose name begins with Meters is
    // matched.
    for (size_t at = document.find("<Meters"); at != std::string::npos; at = document.find("<Meters", at + 1))
        tags.push_back(document.substr(at, document.find('>', at) - at + 1));
    return tags;
}
} // namespace

// Meter settings in the state reach the plug-in's meter set, come back in its "Meters" element,
// and a second instance loading that state stores the same document.
TEST_F(VST3Bundle, MetersStateRoundTrips)
{
    auto first = NewInstance();
    std::string document = Inflate(first->GetState());
    ASSERT_FALSE(document.empty()) << "the state does not inflate";
    ASSERT_FALSE(MetersTags(document).empty());
    for (const std::string& tag : MetersTags(document))
        EXPECT_EQ(tag.find('='), std::string::npos) << tag; // a new instance stores no meter defaults
    size_t changed = 0;
    for (const char* tag : {"<Meters>", "<Meters/>"})
        for (size_t at = document.find(tag); at != std::string::npos; at = document.find(tag, at + 1))
        {
            // Offset 7 falls right after "<Meters", so "<Meters/>" becomes "<Meters
            // SecondsPerPixel=\"0.02\" Enabled=\"0\"/>". The edited tag no longer matches the
            // search text, so the loop moves on.
            document.insert(at + 7, " SecondsPerPixel=\"0.02\" Enabled=\"0\"");
            ++changed;
        }
    ASSERT_GT(changed, 0u);
    ASSERT_EQ(first->SetState(std::vector<uint8_t>(document.begin(), document.end())), kResultOk);
    first->Prepare(44100.0, 256);
    // Processing runs before the state is read back, so the settings must survive being in use.
    Render(*first, 2, 256);

    const std::vector<uint8_t> stored = first->GetState();
    const std::vector<std::string> tags = MetersTags(Inflate(stored));
    ASSERT_FALSE(tags.empty());
    for (const std::string& tag : tags)
    {
        EXPECT_NE(tag.find("SecondsPerPixel=\"0.02\""), std::string::npos) << tag;
        EXPECT_NE(tag.find("Enabled=\"0\""), std::string::npos) << tag;
    }
    auto second = NewInstance();
    ASSERT_EQ(second->SetState(stored), kResultOk);
    // The second instance must store the same bytes back.
    EXPECT_EQ(second->GetState(), stored);
}

TEST_F(VST3Bundle, StateThatDoesNotParseIsRefusedAndChangesNothing)
{
    auto instance = NewInstance();
    const std::vector<uint8_t> before = instance->GetState();
    // Refused inputs: empty data, plain text that is not XML, a zlib header followed by junk, and
    // the first half of a good state.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e'},
        {0x78, 0xDA, 0x01, 0x02, 0x03},
        std::vector<uint8_t>(before.begin(), before.begin() + static_cast<long>(before.size() / 2)),
    };
    for (const auto& bytes : bad)
    {
        EXPECT_EQ(instance->SetState(bytes), kResultFalse) << bytes.size();
        // A refused state leaves the instance's state as it was.
        EXPECT_EQ(instance->GetState(), before);
    }
    // Plain XML text is read when the data are no zlib stream.
    const std::string plain = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings/>";
    EXPECT_EQ(instance->SetState(std::vector<uint8_t>(plain.begin(), plain.end())), kResultOk);
    // A null stream is an invalid argument, not a mere refusal.
    EXPECT_EQ(instance->GetComponent()->setState(nullptr), kInvalidArgument);
}

TEST_F(VST3Bundle, ManyInstancesComeAndGoCleanly)
{
    // Fifty instances are made, processed and destroyed in turn on the shared module.
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        auto instance = NewInstance();
        instance->Prepare(44100.0, 64);
        Render(*instance, 1, 64);
    }
    // Two at once from their own modules: the library stays loaded until the last one goes.
    auto own = std::make_unique<YVST3PluginLoader>(YK_VST3_BUNDLE);
    auto shared = NewInstance();
    // Dropping the first module must not unload the library that the shared instance still uses.
    own.reset();
    shared->Prepare(44100.0, 64);
    Render(*shared, 1, 64);
}

// A fresh instance holds every definition's default: the announced defaults must be those, and
// switches and lists announce their steps with a text for each.
TEST_F(VST3Bundle, AnnouncedDefaultsAndStepsAreThoseOfTheDefinitions)
{
    auto instance = NewInstance();
    const int count = instance->GetParameterCount() - 131;
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i)
    {
        const YVST3PluginLoader::Parameter parameter = instance->GetParameter(i);
        const std::string title = parameter.Title.ToStdString();
        // A fresh instance's value is the announced default.
        EXPECT_NEAR(parameter.DefaultNormalized, instance->GetParameterNormalized(parameter.Id), 1e-6) << title;
        if (parameter.StepCount == 0)
            continue;
        std::set<std::string> texts;
        for (int k = 0; k <= parameter.StepCount; ++k)
            texts.insert(instance->GetParameterText(parameter.Id, double(k) / parameter.StepCount).ToStdString());
        EXPECT_EQ(static_cast<int>(texts.size()), parameter.StepCount + 1) << title;
        // The default must fall on a step: StepCount 2 with a default of 0.5 gives exactly step
        // 1.0.
        const double step = parameter.DefaultNormalized * parameter.StepCount;
        EXPECT_NEAR(step, std::round(step), 1e-5) << title;
    }

    const struct
    {
        const char* Identifier;
        int Steps; // -1: at least one
        double Default;
    } known[] = {{"Fast", 1, 0.0},
                 {"MIDIModulationWheel", 1, 1.0},
                 {"PMIDISustainPedal", 1, 1.0},
                 {"EqEnabled", 1, 0.0},
                 {"Quality", 1, 0.0},
                 {"AmpType", 2, 0.0},
                 {"SyncSlow", 24, 0.0},
                 {"Model", -1, 0.0},
                 {"Gain", 0, 0.5}};
    for (const auto& expected : known)
    {
        bool found = false;
        for (int i = 0; i < count && !found; ++i)
        {
            const YVST3PluginLoader::Parameter parameter = instance->GetParameter(i);
            if (parameter.ShortTitle.ToStdString() != expected.Identifier)
                continue;
            found = true;
            if (expected.Steps < 0)
                EXPECT_GE(parameter.StepCount, 1) << expected.Identifier;
            else
                EXPECT_EQ(parameter.StepCount, expected.Steps) << expected.Identifier;
            EXPECT_NEAR(parameter.DefaultNormalized, expected.Default, 1e-6) << expected.Identifier;
        }
        EXPECT_TRUE(found) << expected.Identifier;
    }
}

// The bypass set by a call without samples is in the state, and the controller learns it back
// from the component's state (Steinberg's bypass persistence check).
TEST_F(VST3Bundle, BypassPersistsThroughTheComponentState)
{
    auto instance = NewInstance();
    instance->Prepare(44100.0, 256);
    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 0, 1.0));
    // The zero-sample flush applies the bypass without any audio being processed.
    ASSERT_EQ(instance->Process(nullptr, nullptr, 0), kResultOk);
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 1.0);
    // This state is saved while bypassed.
    const std::vector<uint8_t> bypassed = instance->GetState();

    ASSERT_TRUE(instance->QueueParameterChange(BypassID, 0, 0.0));
    ASSERT_EQ(instance->Process(nullptr, nullptr, 0), kResultOk);
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 0.0);

    // The stream reads the bypassed state's bytes and is reference-counted, so it is released
    // after use.
    auto* stream = new YVST3MemoryStream(bypassed.data(), static_cast<int>(bypassed.size()));
    // The controller takes the bypass back from the component state, undoing the 0.0 set since.
    EXPECT_EQ(instance->GetController()->setComponentState(stream), kResultOk);
    stream->release();
    EXPECT_EQ(instance->GetParameterNormalized(BypassID), 1.0);

    auto fresh = NewInstance();
    // A new instance loading the same state is bypassed as well.
    ASSERT_EQ(fresh->SetState(bypassed), kResultOk);
    EXPECT_EQ(fresh->GetParameterNormalized(BypassID), 1.0);
}

TEST(VST3BundleLoading, MissingBundleIsAClearError)
{
    // Opening a bundle that does not exist throws.
    EXPECT_THROW(YVST3PluginModule("/nonexistent/Nothing.vst3"), YException);
    // The library path is built inside the bundle, and a trailing slash on the bundle path is
    // accepted.
    EXPECT_EQ(YVST3PluginModule::GetLibraryPath("/a/b/YKestrane.vst3/").ToStdString(),
              "/a/b/YKestrane.vst3/Contents/x86_64-linux/YKestrane.so");
}

TEST_F(VST3Bundle, WithoutADisplayNoEditorViewIsMadeAndProcessingGoesOn)
{
    const char* display = std::getenv("DISPLAY");
    // The value is copied first, since unsetenv may invalidate the pointer that getenv returned.
    const std::string kept = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    {
        auto instance = NewInstance();
        // Without a display, no view is made for any name, including a null one.
        EXPECT_EQ(instance->GetController()->createView("editor"), nullptr);
        EXPECT_EQ(instance->GetController()->createView("other"), nullptr);
        EXPECT_EQ(instance->GetController()->createView(nullptr), nullptr);
        instance->Prepare(48000.0, 512);
        std::vector<float> input(512);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.25f * std::sin(0.05f * float(i));
        std::vector<std::vector<float>> out(size_t(instance->GetChannelCount(kOutput)), std::vector<float>(512));
        std::vector<float*> outputs;
        for (auto& channel : out)
            outputs.push_back(channel.data());
        std::vector<const float*> inputs(size_t(instance->GetChannelCount(kInput)), input.data());
        for (int block = 0; block < 4; ++block)
            ASSERT_EQ(instance->Process(inputs.data(), outputs.data(), 512), kResultOk);
        const std::vector<float>& left = out[0];
        float peak = 0.0f;
        for (float sample : left)
            peak = std::max(peak, std::fabs(sample));
        // Processing still produces sound: channel 0 of the last block must peak above 0.01.
        EXPECT_GT(peak, 0.01f);
    }
    // DISPLAY is put back only if it was set before.
    if (display != nullptr)
        ::setenv("DISPLAY", kept.c_str(), 1);
}

} // namespace
