/*
 * Checks which characters each predefined YCharFilter admits, across printable ASCII and on a set
 * of code units beyond it, together with the class count that each filter reports. The last test
 * shows YString::Filter removing every character that a filter rejects.
 */
#include "foundation/core/YCharFilter.h"

#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters out of the printable ASCII range and a few beyond that a filter admits.
std::string Admitted(const YCharFilter::Interface& filter)
{
    std::string admitted;
    // Scans 32 to 126 in order, so the result string lists the admitted characters in code order;
    // Accept takes a pointer to the code unit.
    for (unsigned short c = 32; c < 127; c++)
        if (filter.Accept(&c))
            admitted += static_cast<char>(c);
    return admitted;
}

TEST(YCharFilter, EachFilterAdmitsItsSet)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string digits = "0123456789";
    struct Case
    {
        const YCharFilter::Interface& filter;
        std::string expected;
        int classes;
    } cases[] = {
        {YCharFilter::LettersFilter, letters, 1},
        {YCharFilter::IntegerFilter, "-" + digits, 2},
        {YCharFilter::AlphaStrictFilter, digits + "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 3},
        {YCharFilter::FloatFilter, "-." + digits, 6},
        {YCharFilter::AlphaFilter, " -." + digits + "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 7},
        {YCharFilter::IntegerHexaFilter, digits + "ABCDEFabcdef", 10},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Admitted(c.filter), c.expected);
        EXPECT_EQ(c.filter.GetClasses(), c.classes);
        // Code units beyond ASCII and two control code units must be rejected by every filter in
        // the list.
        for (unsigned short outside : {0x00E9, 0x0161, 0xFF10, 0xFF41, 0x0000, 0x0009})
            EXPECT_FALSE(c.filter.Accept(&outside));
    }
    // AllFilter accepts every code unit, from 0 to 0xFFFF.
    EXPECT_EQ(YCharFilter::AllFilter.GetClasses(), 23);
    for (unsigned short any : {0x0000, 0x0041, 0x0161, 0xFFFF})
        EXPECT_TRUE(YCharFilter::AllFilter.Accept(&any));
}

TEST(YCharFilter, StringFilter)
{
    YString text("-12.5e3 dB");
    YString number(text);
    // Rejected characters are removed, not replaced: "e", " " and "dB" go, so "-12.5e3 dB" becomes
    // "-12.53".
    number.Filter(YCharFilter::FloatFilter);
    EXPECT_EQ(number, "-12.53");
    YString integer("1-2-3");
    // The minus sign is admitted anywhere in the text, not only in front.
    integer.Filter(YCharFilter::IntegerFilter);
    EXPECT_EQ(integer, "1-2-3");
}

} // namespace
