// The plug-in's three locks: the order rule a waiting thread keeps, a try that takes a whole set
// or nothing, and the synchronisers lent to parts, which take their lock through the set.
#include "foundation/core/YException.h"
#include "plugin/base/YAudioPluginLocks.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

// The cases fit the order Setup, Editor, Processing: every wanted lock not yet held must come
// after each held one. Wanting locks already held, as in "processing again" and "all again", keeps
// the order.
TEST(YAudioPluginLocks, AThreadWaitsOnlyForLocksBeforeTheOnesItHolds)
{
    const struct
    {
        const char* name;
        uint8_t held, wanted;
        bool keepsOrder;
    } cases[] = {
        {"nothing held", 0, YAudioPluginLocks::All, true},
        {"processing after setup", YAudioPluginLocks::Setup, YAudioPluginLocks::Processing, true},
        {"processing after setup and editor", YAudioPluginLocks::Setup | YAudioPluginLocks::Editor,
         YAudioPluginLocks::Processing, true},
        {"setup after processing", YAudioPluginLocks::Processing, YAudioPluginLocks::Setup, false},
        {"editor after processing", YAudioPluginLocks::Processing, YAudioPluginLocks::Editor, false},
        {"setup after editor", YAudioPluginLocks::Editor, YAudioPluginLocks::Setup | YAudioPluginLocks::Processing,
         false},
        {"editor between held setup and processing", YAudioPluginLocks::Setup | YAudioPluginLocks::Processing,
         YAudioPluginLocks::All, false},
        {"processing again", YAudioPluginLocks::Processing, YAudioPluginLocks::Processing, true},
        {"all again", YAudioPluginLocks::All, YAudioPluginLocks::Setup, true},
    };
    for (const auto& c : cases)
    {
        YAudioPluginLocks locks;
        // A timeout of 0 tries once. A fresh set has nothing contended, so this must succeed.
        ASSERT_TRUE(locks.Acquire(c.held, 0)) << c.name;
        EXPECT_EQ(locks.KeepsOrder(c.wanted), c.keepsOrder) << c.name;
        locks.Release(c.held);
    }
}

TEST(YAudioPluginLocks, ATryTakesTheWholeSetOrNothing)
{
    YAudioPluginLocks locks;
    {
        // The lent synchroniser takes Processing through the set, so Acquire of All fails on it
        // after it has already taken Setup and Editor.
        YLockHolder busy(locks.GetSynchronizer(YAudioPluginLocks::Processing));
        EXPECT_FALSE(locks.Acquire(YAudioPluginLocks::All, 0));
        // The locks before the busy one were given back.
        EXPECT_FALSE(locks.IsHeld(YAudioPluginLocks::Setup));
        EXPECT_FALSE(locks.IsHeld(YAudioPluginLocks::Editor));
    }
    ASSERT_TRUE(locks.Acquire(YAudioPluginLocks::All, 0));
    EXPECT_TRUE(locks.IsHeld(YAudioPluginLocks::All));
    locks.Release(YAudioPluginLocks::All);
    EXPECT_FALSE(locks.IsHeld(YAudioPluginLocks::Setup));
    EXPECT_FALSE(locks.IsHeld(YAudioPluginLocks::Processing));
}

TEST(YAudioPluginLocks, ALentSynchroniserStandsForOneLockOfTheSet)
{
    YAudioPluginLocks locks;
    for (uint8_t bit : {YAudioPluginLocks::Setup, YAudioPluginLocks::Editor, YAudioPluginLocks::Processing})
    {
        YSynchronizer& lent = locks.GetSynchronizer(bit);
        // Lock returns 0 on success. IsHeld with a mask of several bits is true only when all of
        // them are held, so All stays false while one bit is held.
        ASSERT_EQ(lent.Lock(YWaitForever), 0) << int(bit);
        EXPECT_TRUE(locks.IsHeld(bit)) << int(bit);
        EXPECT_FALSE(locks.IsHeld(YAudioPluginLocks::All)) << int(bit);
        lent.Unlock();
        EXPECT_FALSE(locks.IsHeld(bit)) << int(bit);
    }
    // Only single-bit masks name a lent synchroniser: a two-bit mask and an empty mask both throw.
    EXPECT_THROW(locks.GetSynchronizer(YAudioPluginLocks::Setup | YAudioPluginLocks::Processing), YException);
    EXPECT_THROW(locks.GetSynchronizer(0), YException);
}
