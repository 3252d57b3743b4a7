#include "hosts/common/YParameterGestures.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

TEST(YParameterGestures, AGestureBeginsOnceAndEndsAfterItsSamplesWithoutAReport)
{
    YParameterGestures gestures;
    gestures.Reserve(4);
    std::vector<int> ended;
    const auto end = [&](int index) { ended.push_back(index); };

    EXPECT_TRUE(gestures.Touch(2, 100));
    EXPECT_FALSE(gestures.Touch(2, 100)) << "a second report continues the gesture";
    EXPECT_TRUE(gestures.Touch(3, 30));
    gestures.Advance(40, end);
    EXPECT_EQ(ended, std::vector<int>{3});
    gestures.Touch(2, 100); // a report starts the count again
    gestures.Advance(90, end);
    EXPECT_EQ(ended, std::vector<int>{3});
    gestures.Advance(10, end);
    EXPECT_EQ(ended, (std::vector<int>{3, 2}));
    EXPECT_TRUE(gestures.Touch(2, 100)) << "after its end a report begins a new gesture";

    gestures.Touch(1, 100);
    gestures.EndAll(end);
    EXPECT_EQ(ended, (std::vector<int>{3, 2, 2, 1}));
    gestures.Advance(1000, end);
    EXPECT_EQ(ended.size(), 4u);
}

// The audio thread never waits: while another thread reports, the block's count is skipped.
TEST(YParameterGestures, ABusyListSkipsTheBlockInsteadOfWaiting)
{
    YParameterGestures gestures;
    gestures.Touch(0, 10);
    std::vector<int> ended;
    bool skipped = false;
    gestures.EndAll(
        [&](int)
        {
            // EndAll holds the list: a block counted from another thread meanwhile is skipped.
            std::thread audio([&] { gestures.Advance(100, [&](int index) { ended.push_back(index + 100); }); });
            audio.join();
            skipped = ended.empty();
        });
    EXPECT_TRUE(skipped);
}

} // namespace
