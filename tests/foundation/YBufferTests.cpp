/*
 * Tests YBuffer, a byte block shared between handles by reference count and copied before a handle
 * writes to it. The tests cover attaching borrowed bytes, which are copied on the first write,
 * resizing, size-first comparison, and the typed YCHARBuffer and YWCHARBuffer, which count items
 * instead of bytes. Sizes whose byte count would not fit in an int are refused through the
 * exception message that MessageOf returns.
 */
#include "foundation/core/YBuffer.h"

#include "tests/foundation/YExceptionTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{

TEST(YBuffer, StartsEmpty)
{
    YBuffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_FALSE(buffer.IsAttached());
    // An empty buffer still reports one reference, its own.
    EXPECT_EQ(buffer.GetReferenceCount(), 1);
}

TEST(YBuffer, WritingThroughOneHandleCopies)
{
    YBuffer a("abc", 3);
    YBuffer b(a);
    EXPECT_EQ(a.GetReferenceCount(), 2);
    EXPECT_EQ(a.GetData(), b.GetData());
    // Asking for writable data while the block is shared gives b its own copy, so a keeps "abc"
    // and both counts drop back to 1.
    static_cast<char*>(b.GetWritableData())[0] = 'x';
    EXPECT_EQ(std::memcmp(a.GetData(), "abc", 3), 0);
    EXPECT_EQ(std::memcmp(b.GetData(), "xbc", 3), 0);
    EXPECT_EQ(a.GetReferenceCount(), 1);
    EXPECT_EQ(b.GetReferenceCount(), 1);
}

TEST(YBuffer, AssignmentSharesAndReleases)
{
    YBuffer a("abc", 3);
    YBuffer b("de", 2);
    b = a;
    EXPECT_EQ(b.GetData(), a.GetData());
    EXPECT_EQ(a.GetReferenceCount(), 2);
    YBuffer& same = b;
    // Assigning a buffer to itself through a reference leaves the count at 2.
    b = same;
    EXPECT_EQ(a.GetReferenceCount(), 2);
}

TEST(YBuffer, AttachedBytesAreCopiedBeforeWriting)
{
    char bytes[] = "attached";
    YCHARBuffer buffer;
    buffer.Attach(bytes, 8);
    EXPECT_TRUE(buffer.IsAttached());
    // Attach borrows the bytes: the items point at the caller's array and are not copied.
    EXPECT_EQ(buffer.GetItems(), bytes);

    // Also with a single handle, writing never touches the borrowed bytes.
    char* writable = buffer.GetWritableItems();
    EXPECT_NE(writable, bytes);
    EXPECT_FALSE(buffer.IsAttached());
    writable[0] = 'A';
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(std::memcmp(buffer.GetItems(), "Attached", 8), 0);
}

TEST(YBuffer, SharedAttachedBufferMadeWritable)
{
    static const char literal[] = "literal";
    YCHARBuffer a;
    a.Attach(literal, 7);
    YCHARBuffer b(a);
    // Resizing the shared attached buffer gives b three bytes of its own, while a stays attached
    // to the literal.
    b.Resize(3);
    EXPECT_FALSE(b.IsAttached());
    EXPECT_EQ(std::memcmp(b.GetItems(), "lit", 3), 0);
    EXPECT_TRUE(a.IsAttached());
    EXPECT_EQ(a.GetItems(), literal);
}

TEST(YBuffer, LastHandleOfAttachedBufferLeavesBytes)
{
    char bytes[] = "keep";
    {
        YBuffer buffer;
        buffer.Attach(bytes, 4);
    }
    // Destroying the last handle of an attached buffer neither frees nor changes the borrowed
    // bytes.
    EXPECT_STREQ(bytes, "keep");
}

TEST(YBuffer, ResizeKeepsContents)
{
    YBuffer buffer("abcdef", 6);
    buffer.Resize(3);
    EXPECT_EQ(buffer.GetSize(), 3);
    buffer.Resize(10);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abc", 3), 0);
    buffer.Resize(0);
    // Resizing to zero drops the storage, leaving a null data pointer.
    EXPECT_EQ(buffer.GetData(), nullptr);
    buffer.Clear();
    EXPECT_EQ(buffer.GetSize(), 0);
}

TEST(YBuffer, Compare)
{
    YBuffer three("zzz", 3);
    YBuffer five("aaaaa", 5);
    // Buffers of different sizes compare by size difference, 3 - 5 = -2, before any bytes are
    // looked at; only equal sizes compare bytes.
    EXPECT_EQ(three.Compare(five), -2);
    EXPECT_EQ(five.Compare(three), 2);
    YBuffer abc("abc", 3);
    YBuffer abd("abd", 3);
    EXPECT_LT(abc.Compare(abd), 0);
    EXPECT_EQ(abc.Compare(YBuffer("abc", 3)), 0);
    EXPECT_EQ(YBuffer().Compare(YBuffer()), 0);
}

TEST(YBuffer, TypedCounts)
{
    const unsigned short units[] = {1, 2, 3};
    YWCHARBuffer wide(units, 3);
    // Size is in bytes and count is in 2-byte items: 3 items are 6 bytes.
    EXPECT_EQ(wide.GetSize(), 6);
    EXPECT_EQ(wide.GetCount(), 3);
    EXPECT_EQ(wide.GetItems()[2], 3);
    wide.SetCount(1);
    EXPECT_EQ(wide.GetSize(), 2);
}

} // namespace

namespace
{

// Item counts whose byte size passes an int are refused instead of wrapping to a small block.
TEST(YBuffer, ByteSizesPastTwoGigabytesAreRefused)
{
    EXPECT_EQ(YBuffer::GetByteSize(5, 2), 10);
    // A negative count gives 0 bytes, and INT_MAX / 2 items of 2 bytes give INT_MAX - 1, which
    // still fits.
    EXPECT_EQ(YBuffer::GetByteSize(-3, 2), 0);
    EXPECT_EQ(YBuffer::GetByteSize(INT_MAX / 2, 2), INT_MAX - 1);
    YWCHARBuffer wide;
    wide.SetCount(3);
    // One item more would need INT_MAX + 1 bytes, so the call is refused and the count stays 3.
    EXPECT_EQ(MessageOf([&] { wide.SetCount(INT_MAX / 2 + 1); }), "The buffer would be larger than 2 GB.");
    EXPECT_EQ(wide.GetCount(), 3);
    const unsigned short units[2] = {1, 2};
    // 0x40000000 items of 2 bytes make 0x80000000 bytes, past INT_MAX; the constructor refuses
    // them, though only two items are really there.
    EXPECT_EQ(MessageOf([&] { YWCHARBuffer(units, 0x40000000); }), "The buffer would be larger than 2 GB.");
}

} // namespace
