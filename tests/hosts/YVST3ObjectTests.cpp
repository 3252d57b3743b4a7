// Reference counting and interface queries of YVST3Object, including an object that joins a
// controller base with further interfaces the way a component-and-controller adapter does.
#include "hosts/vst3/sdk/YVST3EditController.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3Processor.h"

#include <gtest/gtest.h>

namespace
{

using namespace vst3;

// A stream that tells its test when it is deleted.
class WatchedStream : public YVST3Object<IBStream, ISizeableStream>
{
public:
    // The reference member binds to a flag owned by the test, so that flag must outlive the stream
    // because the destructor writes to it after the last release.
    explicit WatchedStream(bool& deleted) : Deleted(deleted) {}
    // The destructor runs from inside the final release, so a test learns of the deletion through
    // the flag without touching the freed object.
    ~WatchedStream() override { Deleted = true; }

    // Every stream method is a stub that succeeds, because these tests only use the two interface
    // bases and the shared reference count.
    tresult read(void*, int32, int32*) override { return kResultOk; }
    tresult write(void*, int32, int32*) override { return kResultOk; }
    tresult seek(int64, int32, int64*) override { return kResultOk; }
    tresult tell(int64*) override { return kResultOk; }
    tresult getStreamSize(int64&) override { return kResultOk; }
    tresult setStreamSize(int64) override { return kResultOk; }

private:
    bool& Deleted;
};

// A new object starts at a count of 1 without any addRef, and addRef and release return the
// updated count. After the release that returns 0, the pointer dangles and only the flag may be
// read.
TEST(VST3Object, StartsWithOneReferenceAndDeletesItselfWithTheLast)
{
    bool deleted = false;
    auto* stream = new WatchedStream(deleted);
    EXPECT_EQ(stream->GetReferenceCount(), 1u);
    EXPECT_EQ(stream->addRef(), 2u);
    EXPECT_EQ(stream->release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(stream->release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(VST3Object, QueryAnswersEachImplementedInterfaceWithAReference)
{
    bool deleted = false;
    auto* stream = new WatchedStream(deleted);
    void* answer = nullptr;

    // Each successful query adds one reference and returns the pointer adjusted to the requested
    // base subobject, which the following equality checks compare against.
    ASSERT_EQ(stream->queryInterface(IBStream::iid.Bytes, &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IBStream*>(stream));
    ASSERT_EQ(stream->queryInterface(ISizeableStream::iid.Bytes, &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<ISizeableStream*>(stream));
    // FUnknown is a base of both implemented interfaces, so the expected pointer has to be cast
    // through one of them, IBStream, to be unambiguous.
    ASSERT_EQ(stream->queryInterface(FUnknown::iid.Bytes, &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<FUnknown*>(static_cast<IBStream*>(stream)));
    // The count is 4: the creation reference plus one for each of the three successful queries.
    EXPECT_EQ(stream->GetReferenceCount(), 4u);

    // The answer is preset to a non-null value so the next check proves that a refused query
    // clears it to nullptr.
    answer = stream;
    EXPECT_EQ(stream->queryInterface(IComponent::iid.Bytes, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    // A null out-parameter is refused with kInvalidArgument and takes no reference, so the count
    // is still 4.
    EXPECT_EQ(stream->queryInterface(IBStream::iid.Bytes, nullptr), kInvalidArgument);
    EXPECT_EQ(stream->GetReferenceCount(), 4u);

    // Four releases balance the creation reference and the three query references, and the last of
    // them deletes the stream.
    for (int i = 0; i < 4; ++i)
        stream->release();
    EXPECT_TRUE(deleted);
}

// A controller that is also a component and processor: the controller base answers its own
// interfaces, the object adds the others and keeps one reference count for all.
class JoinedObject : public YVST3EditController, public IComponent, public IAudioProcessor
{
public:
    // The order of the checks matters. IConnectionPoint is refused before the controller base is
    // ever asked. IComponent and IAudioProcessor are searched on this object. Anything else falls
    // through to the controller base.
    tresult queryInterface(const TUID interfaceID, void** object) override
    {
        if (IsSameUid(interfaceID, IConnectionPoint::iid))
        {
            *object = nullptr;
            return kNoInterface;
        }
        // The test expects IPluginBase to be answered through the IComponent base, which means
        // this search answers it before the controller base is consulted.
        if (void* found = YVST3FindInterface<IComponent, IAudioProcessor>(this, interfaceID))
        {
            // The reference is taken before the pointer is handed out, the same way the base
            // answers its own interfaces.
            addRef();
            *object = found;
            return kResultOk;
        }
        return YVST3EditController::queryInterface(interfaceID, object);
    }
    // Both counting calls forward to the controller, so a call through any base lands on the one
    // count that GetReferenceCount reads.
    uint32 addRef() override { return YVST3EditController::addRef(); }
    uint32 release() override { return YVST3EditController::release(); }

    // Forwarding initialize lets the call through the IComponent pointer at the end of the test
    // reach the controller base.
    tresult initialize(FUnknown* context) override { return YVST3EditController::initialize(context); }
    tresult terminate() override { return YVST3EditController::terminate(); }
    tresult setState(IBStream*) override { return kResultOk; }
    tresult getState(IBStream*) override { return kResultOk; }

    tresult getControllerClassId(TUID) override { return kNotImplemented; }
    tresult setIoMode(IoMode) override { return kNotImplemented; }
    int32 getBusCount(MediaType, BusDirection) override { return 0; }
    tresult getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultFalse; }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kResultFalse; }
    tresult setActive(TBool) override { return kResultOk; }

    tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override { return kResultOk; }
    tresult getBusArrangement(BusDirection, int32, SpeakerArrangement&) override { return kResultFalse; }
    // Only kSample32 is accepted, and every other sample size gets kResultFalse.
    tresult canProcessSampleSize(int32 size) override { return size == kSample32 ? kResultOk : kResultFalse; }
    uint32 getLatencySamples() override { return 0; }
    tresult setupProcessing(ProcessSetup&) override { return kResultOk; }
    tresult setProcessing(TBool) override { return kNotImplemented; }
    tresult process(ProcessData&) override { return kResultOk; }
    uint32 getTailSamples() override { return kNoTail; }
};

TEST(VST3Object, JoinedObjectAnswersEveryInterfaceFromOneCount)
{
    auto* joined = new JoinedObject();
    // Each Expected pointer is computed with explicit casts to the base subobject the query must
    // return. For example, FUnknown comes through IEditController and IPluginBase comes through
    // IComponent.
    const struct
    {
        const char* Name;
        const Uid& Interface;
        void* Expected;
    } cases[] = {
        {"FUnknown", FUnknown::iid, static_cast<FUnknown*>(static_cast<IEditController*>(joined))},
        {"IPluginBase", IPluginBase::iid, static_cast<IPluginBase*>(static_cast<IComponent*>(joined))},
        {"IComponent", IComponent::iid, static_cast<IComponent*>(joined)},
        {"IAudioProcessor", IAudioProcessor::iid, static_cast<IAudioProcessor*>(joined)},
        {"IEditController", IEditController::iid, static_cast<IEditController*>(joined)},
        {"IEditController2", IEditController2::iid, static_cast<IEditController2*>(joined)},
        {"IUnitInfo", IUnitInfo::iid, static_cast<IUnitInfo*>(joined)},
    };
    // The count starts at 1 for the creation reference. Each of the seven successful queries adds
    // one, so the total reaches 8.
    uint32 references = 1;
    for (const auto& c : cases)
    {
        void* answer = nullptr;
        EXPECT_EQ(joined->queryInterface(c.Interface.Bytes, &answer), kResultOk) << c.Name;
        EXPECT_EQ(answer, c.Expected) << c.Name;
        ++references;
    }
    // The answer is preset to non-null so the refusal of IConnectionPoint must visibly clear it.
    void* answer = joined;
    EXPECT_EQ(joined->queryInterface(IConnectionPoint::iid.Bytes, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(joined->GetReferenceCount(), references);

    // Every interface's release lands on the one count.
    IAudioProcessor* processor = joined;
    // The three pointers are different base subobjects of the same object, yet the count after
    // releasing through them is 8 - 3 = 5.
    IComponent* component = joined;
    IUnitInfo* units = joined;
    processor->release();
    component->release();
    units->release();
    EXPECT_EQ(joined->GetReferenceCount(), references - 3);
    // The loop releases down to 1, not 0, so the object stays alive for the initialize call. The
    // final release afterwards then deletes it.
    while (joined->GetReferenceCount() > 1)
        joined->release();
    // A call through the component's initialize reaches the controller base.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    component->release();
}

} // namespace
