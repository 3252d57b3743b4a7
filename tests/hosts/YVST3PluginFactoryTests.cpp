// The plug-in factory as a host sees it: information records, instance creation through the
// requested interface, and the references that creation leaves behind.
#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3PluginFactory.h"
#include "hosts/vst3/sdk/YVST3Processor.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using namespace vst3;

// This global counts the live CountedProcessor instances. TearDown requires it to be 0, so an
// instance leaked by any test fails that test.
int LiveProcessors = 0;

class CountedProcessor : public YVST3Object<IAudioProcessor>
{
public:
    CountedProcessor() { ++LiveProcessors; }
    ~CountedProcessor() override { --LiveProcessors; }

    tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override { return kResultOk; }
    tresult getBusArrangement(BusDirection, int32, SpeakerArrangement&) override { return kResultFalse; }
    tresult canProcessSampleSize(int32) override { return kResultOk; }
    // The latency of 64 is a marker that the test reads back to prove the instance came from this
    // class.
    uint32 getLatencySamples() override { return 64; }
    tresult setupProcessing(ProcessSetup&) override { return kResultOk; }
    tresult setProcessing(TBool) override { return kResultOk; }
    tresult process(ProcessData&) override { return kResultOk; }
    uint32 getTailSamples() override { return kNoTail; }
};

// The context is the pointer given at registration. When it is non-null, each call increments the
// int it points to, which is how the fixture counts creations. The returned object carries its
// creation reference of 1.
FUnknown* CreateProcessor(void* context)
{
    if (context != nullptr)
        ++*static_cast<int*>(context);
    return static_cast<IAudioProcessor*>(new CountedProcessor());
}

// This creation function always fails, so the tests can see how the factory handles a null
// instance.
FUnknown* CreateNothing(void*)
{
    return nullptr;
}

// The class ID is 16 characters plus a terminator, and it is compared as 16 raw bytes with memcmp.
const char kClassID[] = "QuorvellYKstYKst";

class VST3PluginFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp builds a factory with exactly one class and passes &Created as the context, so
        // CreateProcessor counts its calls into the fixture.
        Factory = new YVST3PluginFactory(YVST3PluginFactory::MakeFactoryInfo(
            "Quorvane", "https://quorvane.example/ykestrane", "support@quorvane.example", PFactoryInfo::kUnicode));
        // kManyInstances is read back as a cardinality of 0x7FFFFFFF, and kVstAudioEffectClass is
        // read back as the category "Audio Module Class".
        Factory->RegisterClass(YVST3PluginFactory::MakeClassInfo(kClassID, PClassInfo::kManyInstances,
                                                                 kVstAudioEffectClass, "YKestrane", 0, "Fx|Modulation",
                                                                 "", "8.10", "VST 3.5.2"),
                               CreateProcessor, &Created);
    }
    void TearDown() override
    {
        // A release that returns 0 means every test balanced its queries against the factory. The
        // next check then requires that no created processor is left alive.
        EXPECT_EQ(Factory->release(), 0u);
        EXPECT_EQ(LiveProcessors, 0);
    }

    YVST3PluginFactory* Factory = nullptr;
    int Created = 0;
};

TEST_F(VST3PluginFactoryTest, DescribesTheFactoryAndItsClass)
{
    PFactoryInfo factoryInfo{};
    ASSERT_EQ(Factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Quorvane");
    EXPECT_STREQ(factoryInfo.email, "support@quorvane.example");
    EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);

    ASSERT_EQ(Factory->countClasses(), 1);
    PClassInfo info{};
    ASSERT_EQ(Factory->getClassInfo(0, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, kClassID, 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "YKestrane");

    PClassInfo2 info2{};
    ASSERT_EQ(Factory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.subCategories, "Fx|Modulation");
    EXPECT_STREQ(info2.vendor, "");
    EXPECT_STREQ(info2.version, "8.10");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.5.2");
    EXPECT_EQ(info2.classFlags, 0u);

    // Index 1 is one past the only class, and -1 is negative. Both are refused, just as a null
    // info pointer is.
    EXPECT_EQ(Factory->getClassInfo(1, &info), kInvalidArgument);
    EXPECT_EQ(Factory->getClassInfo2(-1, &info2), kInvalidArgument);
    EXPECT_EQ(Factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(VST3PluginFactoryTest, CreatesAnInstanceThroughTheRequestedInterface)
{
    void* object = nullptr;
    ASSERT_EQ(Factory->createInstance(kClassID, IAudioProcessor::iid.Bytes, &object), kResultOk);
    auto* processor = static_cast<IAudioProcessor*>(object);
    EXPECT_EQ(processor->getLatencySamples(), 64u);
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(LiveProcessors, 1);
    // The creation reference is gone: the host's one release deletes the instance.
    EXPECT_EQ(processor->release(), 0u);
    EXPECT_EQ(LiveProcessors, 0);
}

TEST_F(VST3PluginFactoryTest, RefusesUnknownClassesAndInterfacesWithoutLeaking)
{
    void* object = this;
    // An unknown class ID is refused before any creation function runs, so Created stays 0.
    EXPECT_EQ(Factory->createInstance("NoSuchClassHere!", IAudioProcessor::iid.Bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Created, 0);

    object = this;
    // For a known class with an interface the instance lacks, the creation function does run
    // (Created becomes 1). The instance is destroyed again, since LiveProcessors is 0, and the
    // out-pointer is cleared.
    EXPECT_EQ(Factory->createInstance(kClassID, IComponent::iid.Bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Created, 1);
    EXPECT_EQ(LiveProcessors, 0);

    // A null out-pointer or a null class ID is refused with kInvalidArgument.
    EXPECT_EQ(Factory->createInstance(kClassID, IAudioProcessor::iid.Bytes, nullptr), kInvalidArgument);
    EXPECT_EQ(Factory->createInstance(nullptr, IAudioProcessor::iid.Bytes, &object), kInvalidArgument);
}

TEST_F(VST3PluginFactoryTest, AFailedCreationAnswersNoInterface)
{
    // This class is registered without a context, so CreateNothing is called with nullptr.
    Factory->RegisterClass(YVST3PluginFactory::MakeClassInfo("FailingClass0000", 1, kVstAudioEffectClass, "Failing", 0,
                                                             "Fx", "", "1", "VST 3.5.2"),
                           CreateNothing);
    void* object = this;
    // A creation function that returns nullptr is reported as kNoInterface, and object is still
    // set to nullptr.
    EXPECT_EQ(Factory->createInstance("FailingClass0000", FUnknown::iid.Bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST_F(VST3PluginFactoryTest, RegisteringAClassTwiceIsRefused)
{
    const PClassInfo2 again =
        YVST3PluginFactory::MakeClassInfo(kClassID, 1, kVstAudioEffectClass, "Again", 0, "Fx", "", "1", "VST 3.5.2");
    // A second registration of the same class ID throws YException, as does a null creation
    // function. Neither adds a class, so the count stays 1.
    EXPECT_THROW(Factory->RegisterClass(again, CreateProcessor), YException);
    EXPECT_THROW(Factory->RegisterClass(
                     YVST3PluginFactory::MakeClassInfo("OtherClass000000", 1, "", "", 0, "", "", "", ""), nullptr),
                 YException);
    EXPECT_EQ(Factory->countClasses(), 1);
}

TEST_F(VST3PluginFactoryTest, QueryAnswersBothFactoryInterfaces)
{
    void* object = nullptr;
    ASSERT_EQ(Factory->queryInterface(IPluginFactory::iid.Bytes, &object), kResultOk);
    EXPECT_EQ(object, static_cast<IPluginFactory*>(Factory));
    ASSERT_EQ(Factory->queryInterface(IPluginFactory2::iid.Bytes, &object), kResultOk);
    // Two successful queries on top of the creation reference make 3. The two releases restore the
    // single reference that TearDown expects to drop to 0.
    EXPECT_EQ(Factory->GetReferenceCount(), 3u);
    Factory->release();
    Factory->release();
}

TEST(VST3PluginFactory, LongTextsAreCutToTheirFields)
{
    const std::string longName(100, 'n');
    const PClassInfo2 info = YVST3PluginFactory::MakeClassInfo(
        kClassID, 1, kVstAudioEffectClass, YString::InitCopy(longName.c_str()), 0, "Fx", "", "1", "VST 3.5.2");
    // The name field holds 63 characters plus its terminator, so the 100-character name keeps its
    // first 63 characters.
    EXPECT_EQ(std::string(info.name), longName.substr(0, 63));
}

} // namespace
