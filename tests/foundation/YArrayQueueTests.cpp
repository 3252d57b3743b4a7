/*
 * Tests YArrayQueue, a first-in first-out queue of floats whose held elements lie contiguously
 * from GetData. Push and Pop move elements in order, and SetCount and DropFront change how many
 * are held. Delay pushes a block and pops the same count, which works as a fixed delay line.
 * Contents copies the held elements out for comparison.
 */
#include "foundation/containers/YArrayQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<float> Contents(const YArrayQueue<float>& queue)
{
    return std::vector<float>(queue.GetData(), queue.GetData() + queue.GetCount());
}

TEST(YArrayQueue, PushAndPopInOrder)
{
    YArrayQueue<float> queue;
    const float samples[] = {1, 2, 3, 4, 5};
    queue.Push(samples, 5);
    float out[3];
    queue.Pop(out, 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Contents(queue), (std::vector<float>{4, 5}));
}

// Asking for three of two held elements throws, and neither the queue nor the output array is
// changed.
TEST(YArrayQueue, PopMoreThanHeldThrows)
{
    YArrayQueue<float> queue;
    queue.PushRepeated(0.5f, 2);
    float out[3] = {9, 9, 9};
    try
    {
        queue.Pop(out, 3);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Not enough data in the queue.");
    }
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(out[0], 9);
}

TEST(YArrayQueue, SetCountAndDropFront)
{
    YArrayQueue<float> queue;
    const float samples[] = {1, 2, 3, 4};
    queue.Push(samples, 4);
    // Growing to 6 pads with the given value 0; shrinking to 3 keeps the last three elements, {4,
    // 0, 0}, so elements are dropped from the front.
    queue.SetCount(0, 6);
    EXPECT_EQ(Contents(queue), (std::vector<float>{1, 2, 3, 4, 0, 0}));
    queue.SetCount(0, 3);
    EXPECT_EQ(Contents(queue), (std::vector<float>{4, 0, 0}));
    queue.DropFront(10);
    EXPECT_EQ(queue.GetCount(), 0);
    // Dropping more than is held empties the queue, and a negative count leaves it as it is.
    queue.DropFront(-1);
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(YArrayQueue, DelayLine)
{
    YArrayQueue<float> line;
    // Three preloaded zeros make the output lag the input by three samples, with input and output
    // in the same array; the count stays 3 because each Delay pushes and pops the same number.
    line.SetCount(0.0f, 3);
    std::vector<float> output;
    for (int block = 0; block < 3; block++)
    {
        float samples[4];
        for (int i = 0; i < 4; i++)
            samples[i] = float(block * 4 + i + 1);
        line.Delay(samples, samples, 4);
        output.insert(output.end(), samples, samples + 4);
    }
    EXPECT_EQ(output, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(line.GetCount(), 3);

    YArrayQueue<float> empty;
    const float input[] = {1, 2};
    float copy[2];
    // With nothing held, Delay hands the input straight through to the output.
    empty.Delay(copy, input, 2);
    EXPECT_EQ(copy[1], 2);
}

TEST(YArrayQueue, ReservedQueueDoesNotReallocate)
{
    YArrayQueue<float> queue;
    queue.Reserve(64);
    // 16 held plus the 48 pushed by each Delay is exactly the 64 reserved, so the storage pointer
    // must not change.
    queue.SetCount(0, 16);
    const float* storage = queue.GetData();
    float block[48] = {};
    for (int i = 0; i < 10; i++)
        queue.Delay(block, block, 48);
    EXPECT_EQ(queue.GetData(), storage);
}

} // namespace
