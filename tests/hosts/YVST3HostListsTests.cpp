// The host-side lists of one process call: parameter value queues, the parameter change list
// and the event list, as a plug-in reads them through their interfaces.
#include "hosts/vst3/sdk/YVST3EventList.h"
#include "hosts/vst3/sdk/YVST3ParameterChangeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace vst3;

// One offset and value pair, as read back from a queue.
struct PointCase
{
    int32 Offset;
    ParamValue Value;
};

// Reads every point through getPoint in index order and expects each read to succeed.
std::vector<PointCase> PointsOf(IParamValueQueue& queue)
{
    std::vector<PointCase> points;
    for (int32 i = 0; i < queue.getPointCount(); ++i)
    {
        PointCase point{};
        EXPECT_EQ(queue.getPoint(i, point.Offset, point.Value), kResultOk);
        points.push_back(point);
    }
    return points;
}

TEST(VST3ParamValueQueue, KeepsPointsInOffsetOrderAndReplacesAPointAtTheSameOffset)
{
    // Room for 8 points; Reset sets the parameter identifier to 7.
    auto* queue = new YVST3ParamValueQueue(8);
    queue->Reset(7);
    EXPECT_EQ(queue->getParameterId(), 7u);
    int32 index = -1;
    const struct
    {
        int32 Offset;
        ParamValue Value;
        int32 Index;
    } additions[] = {{200, 0.8, 0}, {10, 0.2, 0}, {100, 0.5, 1}, {10, 0.3, 0}, {300, 1.0, 3}};
    for (const auto& a : additions)
    {
        ASSERT_EQ(queue->addPoint(a.Offset, a.Value, index), kResultOk);
        EXPECT_EQ(index, a.Index) << a.Offset;
    }
    const std::vector<PointCase> points = PointsOf(*queue);
    ASSERT_EQ(points.size(), 4u);
    const PointCase expected[] = {{10, 0.3}, {100, 0.5}, {200, 0.8}, {300, 1.0}};
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ(points[i].Offset, expected[i].Offset);
        EXPECT_DOUBLE_EQ(points[i].Value, expected[i].Value);
    }
    int32 offset = 0;
    ParamValue value = 0;
    // Indexes 4 and -1 lie outside the four points.
    EXPECT_EQ(queue->getPoint(4, offset, value), kResultFalse);
    EXPECT_EQ(queue->getPoint(-1, offset, value), kResultFalse);
    // A negative offset is refused as an invalid argument.
    EXPECT_EQ(queue->addPoint(-5, 0.1, index), kInvalidArgument);
    queue->release();
}

TEST(VST3ParamValueQueue, AFullQueueRefusesNewOffsetsButStillReplacesValues)
{
    auto* queue = new YVST3ParamValueQueue(2);
    int32 index = 0;
    queue->addPoint(0, 0.1, index);
    queue->addPoint(5, 0.2, index);
    // Room for 2 points: a third distinct offset is refused with kOutOfMemory.
    EXPECT_EQ(queue->addPoint(9, 0.3, index), kOutOfMemory);
    // Offset 5 already exists, so its value is replaced in place at index 1.
    EXPECT_EQ(queue->addPoint(5, 0.4, index), kResultOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(queue->getPointCount(), 2);
    queue->release();
}

TEST(VST3ParameterChangeList, OneQueuePerParameterUntilTheListIsCleared)
{
    auto* changes = new YVST3ParameterChangeList(2, 4);
    int32 index = -1;
    IParamValueQueue* first = changes->addParameterData(3, index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(index, 0);
    IParamValueQueue* second = changes->addParameterData(32767, index);
    EXPECT_EQ(index, 1);
    // The same identifier returns the same queue and its index 0.
    EXPECT_EQ(changes->addParameterData(3, index), first);
    EXPECT_EQ(index, 0);
    // A third identifier is refused once two queues are in use.
    EXPECT_EQ(changes->addParameterData(10007, index), nullptr);
    EXPECT_EQ(changes->getParameterCount(), 2);
    EXPECT_EQ(changes->getParameterData(1), second);
    EXPECT_EQ(second->getParameterId(), 32767u);
    EXPECT_EQ(changes->getParameterData(2), nullptr);

    int32 point = 0;
    first->addPoint(10, 0.25, point);
    // Clear empties the list, so index 0 no longer answers.
    changes->Clear();
    EXPECT_EQ(changes->getParameterCount(), 0);
    EXPECT_EQ(changes->getParameterData(0), nullptr);
    IParamValueQueue* reused = changes->addParameterData(10007, index);
    EXPECT_EQ(reused->getParameterId(), 10007u);
    // The queue given out after Clear carries the new identifier and none of the earlier points.
    EXPECT_EQ(reused->getPointCount(), 0);
    changes->release();
}

// Builds a note-on on channel 0 with noteId -1.
Event NoteOn(int32 offset, int16 pitch, float velocity)
{
    Event event{};
    event.sampleOffset = offset;
    event.type = Event::kNoteOnEvent;
    event.noteOn.channel = 0;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = -1;
    return event;
}

TEST(VST3EventList, EventsReadBackInOrderUntilTheListIsFullOrCleared)
{
    auto* list = new YVST3EventList(2);
    Event a = NoteOn(0, 60, 1.0f);
    Event b = NoteOn(17, 64, 0.5f);
    Event c = NoteOn(30, 67, 0.25f);
    EXPECT_EQ(list->addEvent(a), kResultOk);
    EXPECT_EQ(list->addEvent(b), kResultOk);
    // The list holds 2 events, so the third is refused with kOutOfMemory.
    EXPECT_EQ(list->addEvent(c), kOutOfMemory);
    ASSERT_EQ(list->getEventCount(), 2);
    Event read{};
    ASSERT_EQ(list->getEvent(1, read), kResultOk);
    EXPECT_EQ(read.sampleOffset, 17);
    EXPECT_EQ(read.noteOn.pitch, 64);
    EXPECT_FLOAT_EQ(read.noteOn.velocity, 0.5f);
    // Out-of-range indexes answer kInvalidArgument here, where queues answer kResultFalse.
    EXPECT_EQ(list->getEvent(2, read), kInvalidArgument);
    EXPECT_EQ(list->getEvent(-1, read), kInvalidArgument);
    list->Clear();
    EXPECT_EQ(list->getEventCount(), 0);
    // After Clear there is room again for the event that was refused.
    EXPECT_EQ(list->addEvent(c), kResultOk);
    list->release();
}

} // namespace
