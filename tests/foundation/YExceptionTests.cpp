/*
 * Checks the exception type's context, message and code, the global message translation hook, the
 * catch-all pattern for entry points, and the allocator wrappers' reallocation, table routing and
 * failure messages. The translation hook and the allocation table are process-wide, so the tests
 * that change them put them back before finishing.
 */
#include "foundation/core/YException.h"

#include "foundation/core/YAllocate.h"
#include "tests/support/YSanitizerBuild.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

TEST(YException, HoldsContextMessageAndCode)
{
    YException e("where", "Could not acquire lock.", YErrorStreamOpen);
    EXPECT_EQ(e.GetContext(), "where");
    EXPECT_EQ(e.GetMessage(), "Could not acquire lock.");
    // The named code reads back as the number 257.
    EXPECT_EQ(e.GetCode(), 257);
    YException copy(e);
    EXPECT_EQ(copy.GetMessage(), e.GetMessage());
    // The message-only constructor leaves context empty and code 0.
    YException plain("Index out of range.");
    EXPECT_TRUE(plain.GetContext().IsEmpty());
    EXPECT_EQ(plain.GetCode(), 0);
}

YString Shout(const YString& text, const YString&)
{
    YString result("!");
    result += text;
    return result;
}

TEST(YException, TranslationHook)
{
    EXPECT_EQ(YTranslateMessage("Out of memory."), "Out of memory.");
    // Global: every later YTranslateMessage call goes through Shout until it is reset below.
    YTranslationHook = Shout;
    EXPECT_EQ(YTranslateMessage("Out of memory."), "!Out of memory.");
    try
    {
        YThrowTranslated("Out of memory.");
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "!Out of memory.");
    }
    // Resetting brings back the identity translation seen in the first check, for tests that run
    // later.
    YTranslationHook = nullptr;
}

// The catch-all shape every entry point uses.
int EntryPoint(bool foreign)
{
    try
    {
        if (foreign)
            throw std::runtime_error("boom");
        throw YException("Ignored.");
    }
    catch (const YException&)
    {
        return 1;
    }
    catch (...)
    {
        // A foreign exception is reported with the function name after the system-exception
        // marker, then falls through to return 0.
        ReportSystemException(MakeSystemExceptionText("YTest::EntryPoint"));
    }
    return 0;
}

TEST(YException, CatchAllConvention)
{
    EXPECT_EQ(EntryPoint(false), 1);
    EXPECT_EQ(EntryPoint(true), 0);
    EXPECT_EQ(MakeSystemExceptionText("YFile::ExecuteMail"), "SYSTEM EXCEPTION! YFile::ExecuteMail");
}

TEST(YAllocate, ReallocateRules)
{
    void* block = YReallocate(nullptr, 16);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block)[15] = 1;
    block = YReallocate(block, 64);
    EXPECT_EQ(static_cast<char*>(block)[15], 1);
    // A size of zero releases the block and returns null, so block must not be used afterwards.
    EXPECT_EQ(YReallocate(block, 0), nullptr);
    EXPECT_EQ(YReallocate(nullptr, 0), nullptr);
    YRelease(YAllocate(8));
}

int TableAllocations = 0;

void* CountingAllocate(std::size_t size)
{
    TableAllocations++;
    return YDefaultAllocationTable().Allocate(size);
}

TEST(YAllocate, ReallocateGoesThroughTable)
{
    // Counted from this test's start: a repeated run counts again.
    TableAllocations = 0;
    YAllocationTable saved = YGetAllocationTable();
    // Only the Allocate slot is replaced; the whole table is restored from the copy right after
    // the one call, before any assertion.
    YGetAllocationTable().Allocate = CountingAllocate;
    void* block = YReallocate(nullptr, 32);
    YGetAllocationTable() = saved;
    EXPECT_EQ(TableAllocations, 1);
    YRelease(block);
}

TEST(YAllocate, Failures)
{
    try
    {
        YRelease(nullptr);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "NULL cannot be released.");
    }
#if YK_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer stops at impossible allocations";
#endif
    try
    {
        // Half the largest size_t cannot be satisfied, so the wrapper throws instead of returning
        // null; AddressSanitizer builds skip this because the sanitizer stops first.
        YAllocate(static_cast<std::size_t>(-1) / 2);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Out of memory.");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

} // namespace
