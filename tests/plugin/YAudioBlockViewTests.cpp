// The block view the host adapters hand to the plug-in: buses and channels as the host gives
// them, and the plug-in's block entry through the view against its channel-pointer form.
#include "YTestAudioHost.h"
#include "YTestAudioPlugin.h"

#include "plugin/base/road/YAudioBlockView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
TEST(YAudioBlockView, BusesAndChannelsAsGiven)
{
    float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    const float* inputs[3] = {a, nullptr, b};
    float* outputs[10] = {a, b, a, b, a, b, a, b, a, b};
    YAudioBlockView view(4);
    view.SetInputBus(1, inputs, 3);
    view.SetOutputBus(0, outputs, 10);
    view.SetInputBus(YAudioBlockView::MaxBuses, inputs, 3); // outside: ignored
    view.SetOutputBus(-1, outputs, 2);                      // outside: ignored

    EXPECT_EQ(view.GetFrameCount(), 4);
    EXPECT_EQ(view.GetInputBusCount(), 2) << "one more than the highest bus set";
    EXPECT_EQ(view.GetOutputBusCount(), 1);
    EXPECT_EQ(view.GetInputChannelCount(0), 0) << "a bus not set has no channels";
    EXPECT_EQ(view.GetInputChannelCount(1), 3);
    EXPECT_EQ(view.GetOutputChannelCount(0), YAudioBlockView::MaxChannelsPerBus) << "wider buses are cut";

    struct Case
    {
        int Bus, Channel;
        const float* Expected;
    };
    const Case cases[] = {{1, 0, a},
                          {1, 1, nullptr},
                          {1, 2, b},
                          {1, 3, nullptr},
                          {0, 0, nullptr},
                          {-1, 0, nullptr},
                          {YAudioBlockView::MaxBuses, 0, nullptr}};
    for (const Case& c : cases)
    {
        const std::span<const float> channel = view.GetInput(c.Bus, c.Channel);
        EXPECT_EQ(channel.data(), c.Expected) << "bus " << c.Bus << " channel " << c.Channel;
        EXPECT_EQ(channel.size(), c.Expected ? 4u : 0u);
    }
    EXPECT_EQ(view.GetOutput(0, 7).data(), b);
    EXPECT_TRUE(view.GetOutput(0, 8).empty());
}

// A sub-block sees the same channels from its first frame on, cut at the block's end; a sub-block
// of a sub-block counts from the piece's start; a view moved to a range of the block sees the same.
TEST(YAudioBlockView, SubBlocksAreRangesOfFrames)
{
    float a[8] = {0, 1, 2, 3, 4, 5, 6, 7}, b[8] = {};
    const float* inputs[1] = {a};
    float* outputs[2] = {b, nullptr};
    const YAudioBlockView block = YAudioBlockView::OfChannels(inputs, outputs, 1, 8);
    EXPECT_EQ(block.GetInputBusCount(), 1);
    EXPECT_EQ(block.GetOutputChannelCount(0), 1);

    struct Case
    {
        int First, Frames;
        int ExpectedFirst, ExpectedFrames;
    };
    const Case cases[] = {{0, 8, 0, 8}, {3, 2, 3, 2}, {5, 10, 5, 3}, {8, 4, 8, 0}, {-2, 3, 0, 3}, {12, 1, 8, 0}};
    for (const Case& c : cases)
    {
        const YAudioBlockView piece = block.GetSubBlock(c.First, c.Frames);
        EXPECT_EQ(piece.GetFrameCount(), c.ExpectedFrames) << c.First << " " << c.Frames;
        const std::span<const float> input = piece.GetInput(0, 0);
        EXPECT_EQ(input.size(), size_t(c.ExpectedFrames));
        if (c.ExpectedFrames > 0)
        {
            EXPECT_EQ(input.data(), a + c.ExpectedFirst);
            EXPECT_EQ(piece.GetOutput(0, 0).data(), b + c.ExpectedFirst);
        }
        EXPECT_TRUE(piece.GetOutput(0, 1).empty()) << "a missing channel stays missing";
        // A view moved along the block from another piece sees what the sub-block sees.
        YAudioBlockView moved = block.GetSubBlock(6, 1);
        moved.SelectFrames(block, c.First, c.Frames);
        EXPECT_EQ(moved.GetFrameCount(), c.ExpectedFrames) << c.First << " " << c.Frames;
        EXPECT_EQ(moved.GetInput(0, 0).data(), input.data());
        EXPECT_EQ(moved.GetOutput(0, 0).data(), piece.GetOutput(0, 0).data());
    }
    const YAudioBlockView inner = block.GetSubBlock(2, 5).GetSubBlock(1, 2);
    ASSERT_EQ(inner.GetFrameCount(), 2);
    EXPECT_EQ(inner.GetInput(0, 0)[0], 3.0f);
    inner.GetOutput(0, 0)[1] = 9.0f;
    EXPECT_EQ(b[4], 9.0f);
}

// Channel-pointer arrays laid out bus after bus: each bus starts a stride on, with stride channels.
TEST(YAudioBlockView, BusesOfChannelPointerArrays)
{
    float samples[4][3] = {};
    float* slots[16] = {};
    slots[0] = samples[0];
    slots[1] = samples[1];
    slots[8] = samples[2];
    slots[9] = samples[3];
    const YAudioBlockView block = YAudioBlockView::OfSlots(slots, 2, slots, 1, 8, 3);
    EXPECT_EQ(block.GetInputBusCount(), 2);
    EXPECT_EQ(block.GetOutputBusCount(), 1);
    EXPECT_EQ(block.GetInputChannelCount(1), 8);
    EXPECT_EQ(block.GetInput(1, 1).data(), samples[3]);
    EXPECT_TRUE(block.GetInput(1, 2).empty()) << "a null entry is a missing channel";
    EXPECT_EQ(block.GetOutput(0, 1).data(), samples[1]);
    EXPECT_TRUE(block.GetOutput(1, 0).empty()) << "only one output bus was given";
    const YAudioBlockView none = YAudioBlockView::OfSlots(nullptr, 2, slots, 1, 8, 3);
    EXPECT_EQ(none.GetInputBusCount(), 0);
}

// A side-chain bus and two output buses through the view give what the channel-pointer form
// gives, sample for sample.
TEST(YAudioBlockView, PluginBlockThroughTheViewEqualsThePointerForm)
{
    constexpr int Frames = 256;
    YTestAudioPlugin::Layout layout;
    layout.InputBuses = 2;
    layout.OutputBuses = 2;
    layout.Latency = 16;
    YTestAudioPlugin viaPointers(layout), viaView(layout);
    for (YTestAudioPlugin* plugin : {&viaPointers, &viaView})
        for (int c = 0; c < YAudioPlugin::SlotsPerBus; ++c)
            plugin->Gains[c] = 0.25f * float(c + 1);
    YTestAudioHost pointers(2, 2, Frames), viewed(2, 2, Frames);
    for (int block = 0; block < 4; ++block)
    {
        const auto signal = [](int channel, long n) { return float(std::sin(0.01 * double(n) * (channel + 1))); };
        pointers.FillInputs(signal);
        viewed.FillInputs(signal);
        pointers.Run(viaPointers);

        const float* inputs[2][2];
        float* outputs[2][2];
        YAudioBlockView view(Frames);
        for (int b = 0; b < 2; ++b)
        {
            for (int c = 0; c < 2; ++c)
            {
                inputs[b][c] = viewed.Input(b, c).data();
                outputs[b][c] = viewed.Output(b, c).data();
            }
            view.SetInputBus(b, inputs[b], 2);
            view.SetOutputBus(b, outputs[b], 2);
        }
        viaView.ProcessAudio(view, true);
        viewed.Position += Frames;

        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(viewed.Output(b, c), pointers.Output(b, c))
                    << "block " << block << " bus " << b << " channel " << c;
    }
    float loudest = 0.0f;
    for (float sample : viewed.Output(0, 1))
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_GT(loudest, 0.1f) << "the processed signal came out";
}
}
