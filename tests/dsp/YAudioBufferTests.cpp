/*
 * Checks the audio buffer's allocation rules through its public calls. Setting a format clamps the
 * channel count to eight, zeroes samples on request, keeps memory when the shape is unchanged and
 * applies changed rates and shapes. Every allocated channel is expected to keep a zero sample just
 * before index 0 and just after its last index, and ExpectZeroGuards reads those directly. Further
 * tests cover freeing, borrowing external channel arrays, rejecting negative lengths, copying, and
 * adopting another buffer's memory. FillRamp gives every sample a distinct value, so kept or
 * copied memory can be compared sample by sample.
 */
#include "dsp/buffers/YAudioBuffer.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Gives sample i of channel c the value start + c * 1000 + i, so with start 1.0 sample 5 of
// channel 1 holds 1006. Values stay distinct only while lengths remain below 1000.
void FillRamp(YAudioBuffer& buffer, float start)
{
    for (int c = 0; c < buffer.GetChannelCount(); ++c)
        for (int i = 0; i < buffer.GetLength(); ++i)
            buffer.GetChannel(c)[i] = start + float(c * 1000 + i);
}

// Reads one sample before index 0 and one at index GetLength() of every channel. The tests rely on
// the buffer keeping a zero guard sample on both sides, so these reads stay inside its memory.
void ExpectZeroGuards(const YAudioBuffer& buffer)
{
    for (int c = 0; c < buffer.GetChannelCount(); ++c)
    {
        EXPECT_EQ(buffer.GetChannel(c)[-1], 0.0f) << "channel " << c;
        EXPECT_EQ(buffer.GetChannel(c)[buffer.GetLength()], 0.0f) << "channel " << c;
    }
}
}

TEST(YAudioBufferTests, StartsEmptyWithDefaultFormat)
{
    YAudioBuffer buffer;
    EXPECT_EQ(buffer.GetChannelCount(), 1);
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetAllocatedLength(), 0);
    EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
    EXPECT_EQ(buffer.LevelScale, 0.0f);
    EXPECT_EQ(buffer.BitsPerSample, 16);
    EXPECT_TRUE(buffer.FloatingPoint);
    EXPECT_FALSE(buffer.IsBorrowed());
    EXPECT_TRUE(buffer.Name.IsEmpty());
    // Every slot up to MaxChannels is null, not just the one reported channel.
    for (int c = 0; c < YAudioBuffer::MaxChannels; ++c)
        EXPECT_EQ(buffer.GetChannel(c), nullptr);
}

TEST(YAudioBufferTests, SetFormatClampsToEightZeroedChannelsWithGuards)
{
    YAudioBuffer buffer;
    // Nine requested channels become eight, and slot 8 stays null. The third argument asks for
    // zeroed samples.
    buffer.SetFormat(9, 100, true, 48000.0);
    EXPECT_EQ(buffer.GetChannelCount(), 8);
    EXPECT_EQ(buffer.GetLength(), 100);
    EXPECT_EQ(buffer.GetAllocatedLength(), 100);
    EXPECT_EQ(buffer.GetSampleRate(), 48000.0);
    for (int c = 0; c < 8; ++c)
    {
        ASSERT_NE(buffer.GetChannel(c), nullptr);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(buffer.GetChannel(c)[i], 0.0f);
    }
    ExpectZeroGuards(buffer);
    EXPECT_EQ(buffer.GetChannel(8), nullptr);
}

TEST(YAudioBufferTests, UnchangedFormatKeepsMemoryAndZeroesOnlyWhenAsked)
{
    YAudioBuffer buffer;
    buffer.SetFormat(2, 64, false, 44100.0);
    float* const first = buffer.GetChannel(0);
    FillRamp(buffer, 1.0f);

    // Adding 1e-21 to 44100 gives exactly 44100 in double arithmetic, because the spacing of
    // doubles there is far larger, so this is the same format. With zeroing off, both memory and
    // samples survive; 1006 is the ramp value 1 + 1000 + 5.
    buffer.SetFormat(2, 64, false, 44100.0 + 1e-21);
    EXPECT_EQ(buffer.GetChannel(0), first);
    EXPECT_EQ(buffer.GetChannel(1)[5], 1006.0f);

    // The same format with zeroing requested keeps the pointer but clears the samples.
    buffer.SetFormat(2, 64, true, 44100.0);
    EXPECT_EQ(buffer.GetChannel(0), first);
    EXPECT_EQ(buffer.GetChannel(1)[5], 0.0f);

    // Allocate with the current channel count and length also leaves the memory in place.
    buffer.Allocate(2, 64);
    EXPECT_EQ(buffer.GetChannel(0), first);
}

TEST(YAudioBufferTests, ChangedFormatReallocates)
{
    YAudioBuffer buffer;
    buffer.SetFormat(2, 64, true, 44100.0);
    // Only the rate changes here. The next call changes both count and length, and the new memory
    // must have zero guards.
    buffer.SetFormat(2, 64, true, 48000.0);
    EXPECT_EQ(buffer.GetSampleRate(), 48000.0);
    buffer.SetFormat(3, 10, true, 48000.0);
    EXPECT_EQ(buffer.GetChannelCount(), 3);
    EXPECT_EQ(buffer.GetLength(), 10);
    ExpectZeroGuards(buffer);
}

TEST(YAudioBufferTests, ReallocateFlagForcesOneReallocation)
{
    YAudioBuffer buffer;
    buffer.Allocate(1, 32);
    FillRamp(buffer, 5.0f);
    // The flag makes the next Allocate replace memory even for an unchanged shape, and it reads
    // false afterwards, so it acts once.
    buffer.Reallocate = true;
    buffer.Allocate(1, 32);
    EXPECT_FALSE(buffer.Reallocate);
    EXPECT_EQ(buffer.GetLength(), 32);
    ExpectZeroGuards(buffer);
}

TEST(YAudioBufferTests, FreeChannelsKeepsChannelCountAndRate)
{
    YAudioBuffer buffer;
    buffer.SetFormat(4, 100, true, 96000.0);
    // Freeing drops memory and length but leaves the channel count and rate as they were.
    buffer.FreeChannels();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetAllocatedLength(), 0);
    EXPECT_EQ(buffer.GetChannelCount(), 4);
    EXPECT_EQ(buffer.GetSampleRate(), 96000.0);
    for (int c = 0; c < YAudioBuffer::MaxChannels; ++c)
        EXPECT_EQ(buffer.GetChannel(c), nullptr);

    // The same format allocates again rather than keeping nothing.
    buffer.SetFormat(4, 0, true, 96000.0);
    // Even with length zero the channel gets a non-null pointer.
    EXPECT_NE(buffer.GetChannel(3), nullptr);
}

TEST(YAudioBufferTests, BorrowedChannelsAreNeverFreed)
{
    std::vector<float> left(16, 0.25f), right(16, -0.25f);
    // The vectors are declared outside the buffer's scope, so they outlive the buffer that borrows
    // them.
    float* channels[] = {left.data(), right.data()};
    {
        YAudioBuffer buffer;
        buffer.Borrow(channels, 2, 16, 48000.0);
        EXPECT_TRUE(buffer.IsBorrowed());
        EXPECT_EQ(buffer.GetChannel(1), right.data());
        // FreeChannels on borrowed memory only forgets the pointers and clears the borrowed state.
        buffer.FreeChannels();
        EXPECT_FALSE(buffer.IsBorrowed());
        EXPECT_EQ(buffer.GetChannel(0), nullptr);

        // Allocating the same format after borrowing gets memory of its own.
        buffer.Borrow(channels, 2, 16, 48000.0);
        buffer.Allocate(2, 16);
        EXPECT_FALSE(buffer.IsBorrowed());
        EXPECT_NE(buffer.GetChannel(0), left.data());
    }
    // After the buffer is destroyed, the borrowed samples still hold their values.
    EXPECT_EQ(left[3], 0.25f);
}

TEST(YAudioBufferTests, AllocateRejectsNegativeLengthAndIgnoresZeroChannels)
{
    YAudioBuffer buffer;
    // A negative length throws from both Allocate and SetFormat.
    EXPECT_THROW(buffer.Allocate(2, -1), YException);
    EXPECT_THROW(buffer.SetFormat(2, -5, true, 44100.0), YException);
    // A zero or negative channel count is not an error: the count becomes 0 and no channel memory
    // exists.
    buffer.Allocate(0, 100);
    EXPECT_EQ(buffer.GetChannelCount(), 0);
    EXPECT_EQ(buffer.GetChannel(0), nullptr);
    buffer.Allocate(-3, 100);
    EXPECT_EQ(buffer.GetChannelCount(), 0);
}

TEST(YAudioBufferTests, CopyFromCopiesSamplesAndSourceFormatButNotTheName)
{
    YAudioBuffer source;
    source.SetFormat(3, 50, false, 22050.0);
    FillRamp(source, 0.5f);
    // Non-default metadata, so the copy can be seen to take it from the source.
    source.LevelScale = 0.75f;
    source.BitsPerSample = 24;
    source.FloatingPoint = false;
    source.Name = "source";

    YAudioBuffer copy;
    copy.Name = "copy";
    // CopyFrom takes the source's format, level scale, bit depth, floating-point flag and samples
    // into memory of its own, while the target keeps its Name.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetChannelCount(), 3);
    EXPECT_EQ(copy.GetLength(), 50);
    EXPECT_EQ(copy.GetSampleRate(), 22050.0);
    EXPECT_EQ(copy.LevelScale, 0.75f);
    EXPECT_EQ(copy.BitsPerSample, 24);
    EXPECT_FALSE(copy.FloatingPoint);
    EXPECT_TRUE(copy.Name == "copy");
    EXPECT_NE(copy.GetChannel(0), source.GetChannel(0));
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(copy.GetChannel(c)[i], source.GetChannel(c)[i]);
    ExpectZeroGuards(copy);

    // Copying a buffer onto itself must leave its samples unchanged.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetChannel(2)[49], source.GetChannel(2)[49]);
}

TEST(YAudioBufferTests, AdoptTakesTheMemoryAndLeavesTheSourceEmpty)
{
    YAudioBuffer source;
    source.SetFormat(2, 40, false, 32000.0);
    FillRamp(source, 0.0f);
    float* const memory = source.GetChannel(1);

    YAudioBuffer buffer;
    buffer.SetFormat(1, 10, true, 44100.0);
    // The length argument of 100 exceeds the source's 40 samples, so the adopted length stays 40.
    // The target's own one-channel, 44100 format gives way to the source's, and the source is left
    // with length 0 and no memory.
    buffer.Adopt(source, 100);
    EXPECT_EQ(buffer.GetChannel(1), memory);
    EXPECT_EQ(buffer.GetChannelCount(), 2);
    EXPECT_EQ(buffer.GetLength(), 40);
    EXPECT_EQ(buffer.GetSampleRate(), 32000.0);
    EXPECT_EQ(source.GetLength(), 0);
    EXPECT_EQ(source.GetChannel(1), nullptr);
}

TEST(YAudioBufferTests, AdoptingAShorterLengthRestoresTheTrailingGuard)
{
    YAudioBuffer source;
    source.SetFormat(1, 40, false, 44100.0);
    FillRamp(source, 1.0f);

    YAudioBuffer buffer;
    // Adopting 30 of 40 samples shortens both the length and the allocated length. Sample 29 keeps
    // its ramp value 1 + 29 = 30, while index 30, which held 31, must now read as a zero guard.
    buffer.Adopt(source, 30);
    EXPECT_EQ(buffer.GetLength(), 30);
    EXPECT_EQ(buffer.GetAllocatedLength(), 30);
    EXPECT_EQ(buffer.GetChannel(0)[29], 30.0f);
    ExpectZeroGuards(buffer);
}
