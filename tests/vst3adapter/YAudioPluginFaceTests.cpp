// The face every host adapter reaches its plug-in through, over the plug-in tests' small effect:
// creation, the transport of a block, a block through the block view, and the reduction to
// stereo buses for old hosts.
#include "tests/vst3adapter/YVST3AdapterTestFactory.h"

#include "foundation/core/YException.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/common/YPluginFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Threading = YAudioPluginFace::Threading;

TEST(YAudioPluginFace, FailedCreationLeavesNothingCounted)
{
    const int before = YPluginInstanceCount.load();
    // The flag makes the next creation throw. The count must then be back where it was.
    YVST3AdapterTestFactory::FailNextCreation = true;
    EXPECT_THROW(YAudioPluginFace(nullptr, "VST3", Threading::CallingThread), YException);
    EXPECT_EQ(YPluginInstanceCount.load(), before);
    {
        // This creation succeeds, so the flag held for one creation only.
        YAudioPluginFace face(nullptr, "AU", Threading::CallingThread);
        EXPECT_EQ(YPluginInstanceCount.load(), before + 1);
        EXPECT_EQ(face.GetPlugin().GetHostFormat(), YString("AU"));
    }
    // Leaving the scope detaches the plug-in and takes its count back off.
    EXPECT_EQ(YPluginInstanceCount.load(), before);
}

TEST(YAudioPluginFace, TransportIsReadOnlyWhileThePluginFollowsTheHost)
{
    YAudioPluginFace face(nullptr, "VST3", Threading::CallingThread);
    // A reference to the plug-in's own record, so what the callback writes is seen here.
    YHostTimeInfo& time = face.GetPlugin().TimeInfo;
    time.PositionValid = false;
    time.TempoValid = false;

    int reads = 0;
    face.GetPlugin().SetUsesHostTime(true);
    // While the plug-in follows the host, the callback runs once. Afterwards both valid flags are
    // set, though they were cleared before.
    face.ReadTransport(
        [&](YHostTimeInfo& record)
        {
            ++reads;
            EXPECT_EQ(&record, &time) << "the plug-in's own record, with the previous block's values";
            record.Tempo = 90.0;
        });
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(time.Tempo, 90.0);
    EXPECT_TRUE(time.PositionValid && time.TempoValid);

    // Without host time the callback is skipped, yet the flags still end up set.
    face.GetPlugin().SetUsesHostTime(false);
    time.PositionValid = false;
    face.ReadTransport([&](YHostTimeInfo&) { ++reads; });
    EXPECT_EQ(reads, 1) << "the plug-in keeps its own transport";
    EXPECT_TRUE(time.PositionValid && time.TempoValid);
}

TEST(YAudioPluginFace, BlockThroughTheViewReachesThePlugin)
{
    constexpr int Frames = 64;
    YAudioPluginFace face(nullptr, "VST3", Threading::CallingThread);
    // The rate and the longest block are set before InitProcessing, which comes before any block.
    face.SetSampleRate(48000.0);
    face.SetMaxBlockLength(Frames);
    face.InitProcessing();
    // The outputs are filled with 9.0, so a sample the plug-in leaves unwritten fails the
    // comparison.
    std::vector<float> left(Frames), right(Frames), outLeft(Frames, 9.0f), outRight(Frames, 9.0f);
    for (int j = 0; j < Frames; ++j)
    {
        // The two channels differ in sign and slope, so swapped channels would show.
        left[size_t(j)] = 0.01f * float(j);
        right[size_t(j)] = -0.02f * float(j);
    }
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    YAudioBlockView block(Frames);
    block.SetInputBus(0, inputs, 2);
    block.SetOutputBus(0, outputs, 2);
    face.ProcessBlock(block, true);
    for (int j = 0; j < Frames; ++j)
    {
        ASSERT_NEAR(outLeft[size_t(j)], left[size_t(j)], 1e-6) << j;
        ASSERT_NEAR(outRight[size_t(j)], right[size_t(j)], 1e-6) << j;
    }
}

TEST(YAudioPluginFace, StereoBusesForOldHosts)
{
    // The layout is set before the face is created and reset after, so later faces get the default
    // one.
    YVST3AdapterTestFactory::NextLayout = YTestAudioPlugin::Layout();
    YVST3AdapterTestFactory::NextLayout.Channels = 8;
    YVST3AdapterTestFactory::NextLayout.InputBuses = 2;
    YAudioPluginFace face(nullptr, "VST", Threading::CallingThread);
    YVST3AdapterTestFactory::NextLayout = YTestAudioPlugin::Layout();
    ASSERT_EQ(face.GetChannelsPerBus(), 8);
    // Two input buses of eight channels give 16 names.
    ASSERT_EQ(face.GetInputChannelNames().GetCount(), 16);
    face.ReduceToStereoBuses();
    EXPECT_EQ(face.GetChannelsPerBus(), 2);
    // After the reduction, two input buses of two give 4 names, and the output side has 2.
    EXPECT_EQ(face.GetInputChannelNames().GetCount(), 4) << "two buses of two";
    EXPECT_EQ(face.GetOutputChannelNames().GetCount(), 2);
}
}
