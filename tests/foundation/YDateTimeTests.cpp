/*
 * Checks the date and date-time value types: day numbers counted from 0001-01-01 and their
 * inverse, leap years, day of year, text output, and the forgiving parsers that keep defaults for
 * fields they never reach. Day numbers are tested three ways: against hand-worked values, over
 * every day of eight hundred years, and against the C library's gmtime_r. Date-time values reduce
 * to seconds or microseconds from the same base day. The current-time readers are bracketed by
 * readings of the system clock.
 */
#include "foundation/core/YException.h"
#include "foundation/time/YDateTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
// Fills the public fields of a default value; arguments are narrowed to the field widths, so
// callers must pass in-range numbers.
YDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microseconds = 0)
{
    YDateTime result;
    result.date = YDate(static_cast<int16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
    result.hour = static_cast<uint8_t>(hour);
    result.minute = static_cast<uint8_t>(minute);
    result.second = static_cast<uint8_t>(second);
    result.microseconds = microseconds;
    return result;
}

std::string Text(const YString& text)
{
    return text.ToStdString();
}
}

TEST(YDateTests, DefaultIsFirstOfJanuary1980)
{
    EXPECT_EQ(YDate(), YDate(1980, 1, 1));
}

TEST(YDateTests, DayNumbersOfKnownDays)
{
    struct Case
    {
        YDate date;
        int64_t dayNumber;
    };
    // Worked example: 1970-01-01 lies 1969 years of 365 days plus 477 leap days (492 fourth years,
    // less 19 centuries, plus 4 quad-centuries) after day 0, giving 719162; 1600-02-29 and
    // 2100-03-01 exercise the 400-year and 100-year rules.
    const Case cases[] = {
        {{1, 1, 1}, 0},         {{1, 12, 31}, 364},      {{2, 1, 1}, 365},
        {{1970, 1, 1}, 719162}, {{2000, 1, 1}, 730119},  {{2000, 3, 1}, 730179},
        {{2100, 3, 1}, 766703}, {{1600, 2, 29}, 584081}, {{9999, 12, 31}, 3652058},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(Text(test.date.ToText()));
        EXPECT_EQ(test.date.ToDayNumber(), test.dayNumber);
        // Each case is checked in both directions so that the conversion and its inverse agree on
        // the same numbering.
        EXPECT_EQ(YDate::FromDayNumber(test.dayNumber), test.date);
    }
}

TEST(YDateTests, FromDayNumberInvertsEveryDayOfFourCenturies)
{
    // Four hundred years hold every leap-year pattern; check days around both ends as well.
    for (int64_t n = 0; n < 146097 * 2; n += 1)
    {
        // ASSERT rather than EXPECT stops at the first bad day, so the 292194 iterations of eight
        // hundred years cannot flood the log.
        const YDate date = YDate::FromDayNumber(n);
        ASSERT_EQ(date.ToDayNumber(), n);
        ASSERT_GE(date.month, 1);
        ASSERT_LE(date.month, 12);
        ASSERT_GE(date.day, 1);
    }
}

TEST(YDateTests, FromDayNumberAgreesWithTheSystemCalendar)
{
    // Every tenth day from 1900 to 2200 against the C library's proleptic Gregorian calendar.
    const int64_t epoch = YDate(1970, 1, 1).ToDayNumber();
    for (int64_t n = YDate(1900, 1, 1).ToDayNumber(); n < YDate(2200, 1, 1).ToDayNumber(); n += 10)
    {
        // The day offset from 1970-01-01 times 86400 gives a midnight timestamp; days in the 1900s
        // give a negative time_t, so this relies on a signed time_t.
        const time_t seconds = static_cast<time_t>((n - epoch) * 86400);
        tm utc;
        gmtime_r(&seconds, &utc);
        ASSERT_EQ(YDate::FromDayNumber(n),
                  YDate(static_cast<int16_t>(utc.tm_year + 1900), static_cast<uint8_t>(utc.tm_mon + 1),
                        static_cast<uint8_t>(utc.tm_mday)));
    }
}

TEST(YDateTests, DayOfYear)
{
    EXPECT_EQ(YDate(2013, 1, 1).DayOfYear(), 0);
    EXPECT_EQ(YDate(2000, 12, 31).DayOfYear(), 365);
    // 2100 is a century year not divisible by 400, so it has 365 days and its last day is number
    // 364.
    EXPECT_EQ(YDate(2100, 12, 31).DayOfYear(), 364);
    // 31 days of January plus 29 of February in a leap year put March 1 at 60.
    EXPECT_EQ(YDate(2012, 3, 1).DayOfYear(), 60);
    // The month is clamped only for the table lookup.
    EXPECT_EQ(YDate(2013, 13, 1).DayOfYear(), YDate(2013, 12, 1).DayOfYear());
    // Month 0 is looked up as January, and day 2 is the second day, giving 1.
    EXPECT_EQ(YDate(2013, 0, 2).DayOfYear(), 1);
}

TEST(YDateTests, LeapYears)
{
    EXPECT_TRUE(YDate::IsLeapYear(2000));
    EXPECT_TRUE(YDate::IsLeapYear(2012));
    EXPECT_FALSE(YDate::IsLeapYear(1900));
    EXPECT_FALSE(YDate::IsLeapYear(2013));
    // Years below 1 count as not leap, even ones divisible by four.
    EXPECT_FALSE(YDate::IsLeapYear(0));
    EXPECT_FALSE(YDate::IsLeapYear(-4));
}

TEST(YDateTests, SetFromDayOfYear)
{
    YDate date(2012, 1, 1);
    // Day 59 of a leap year is February 29; only month and day change, the year is kept.
    date.SetFromDayOfYear(59);
    EXPECT_EQ(date, YDate(2012, 2, 29));
    date.SetFromDayOfYear(365);
    EXPECT_EQ(date, YDate(2012, 12, 31));
    date.SetFromDayOfYear(0);
    EXPECT_EQ(date, YDate(2012, 1, 1));
}

TEST(YDateTests, FromDaysCountsFromTheBaseYear)
{
    EXPECT_EQ(YDate::FromDays(0, 1970), YDate(1970, 1, 1));
    // 43 years of 365 days plus the 11 leap days from 1972 to 2012 make 15706.
    EXPECT_EQ(YDate::FromDays(15706, 1970), YDate(2013, 1, 1));
    EXPECT_EQ(YDate::FromDays(59, 2000), YDate(2000, 2, 29));
}

TEST(YDateTests, TextRoundTrip)
{
    EXPECT_EQ(Text(YDate(2013, 5, 17).ToText()), "2013-05-17");
    EXPECT_EQ(Text(YDate(7, 1, 2).ToText()), "0007-01-02");
    EXPECT_EQ(YDate::Parse(YString("2013-05-17")), YDate(2013, 5, 17));
}

TEST(YDateTests, ParseKeepsDefaultsForFieldsNotReached)
{
    struct Case
    {
        const char* text;
        YDate expected;
    };
    // Parsing stops at the first field that fails, leaving later fields at their defaults; a '/'
    // separator stops after the year, text after a complete date is ignored, and single-digit
    // fields are read.
    const Case cases[] = {
        {"", {1980, 1, 1}},          {"2013", {2013, 1, 1}},       {"2013-05", {2013, 5, 1}},
        {"2013-05-", {2013, 5, 1}},  {"2013/05/17", {2013, 1, 1}}, {"2013-xx-17", {2013, 1, 1}},
        {"abc-05-17", {1980, 1, 1}}, {"2013-5-7", {2013, 5, 7}},   {"2013-05-17 junk", {2013, 5, 17}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(YDate::Parse(YString(test.text)), test.expected);
    }
}

TEST(YDateTimeTests, SecondsAndMicroseconds)
{
    EXPECT_EQ(Make(1, 1, 1).ToSeconds(), 0);
    // 719162 days times 86400 seconds.
    EXPECT_EQ(Make(1970, 1, 1).ToSeconds(), 62135596800LL);
    EXPECT_EQ(Make(1970, 1, 1, 1, 2, 3).ToSeconds(), 62135596800LL + 3723);
    // (62135596800 + 1) seconds times one million, plus the 250 held in the microseconds field.
    EXPECT_EQ(Make(1970, 1, 1, 0, 0, 1, 250).ToMicroseconds(), 62135596801000250LL);
}

TEST(YDateTimeTests, Text)
{
    const YDateTime time = Make(2013, 5, 17, 14, 3, 59, 250);
    EXPECT_EQ(Text(time.ToText()), "2013-05-17 14:03:59");
    EXPECT_EQ(Text(time.TimeToText(false)), "14:03:59");
    // With true, the fractional field is appended after a dot; the value 250 prints as three
    // digits.
    EXPECT_EQ(Text(time.TimeToText(true)), "14:03:59.250");
}

TEST(YDateTimeTests, ParseRoundTripsTheText)
{
    const YDateTime time = Make(2013, 5, 17, 14, 3, 59);
    EXPECT_EQ(YDateTime::Parse(time.ToText()), time);
    // Leading and trailing whitespace, including a newline, is trimmed before the date and time
    // parts are split.
    EXPECT_EQ(YDateTime::Parse(YString("  2013-05-17 14:03:59.250\n")), Make(2013, 5, 17, 14, 3, 59, 250));
}

TEST(YDateTimeTests, ParseSplitsAtTheFirstBlank)
{
    // With two blanks the time part keeps a leading blank; the fields must still match ParseTime
    // on " 14:03:59".
    const YDateTime parsed = YDateTime::Parse(YString("2013-05-17  14:03:59"));
    EXPECT_EQ(parsed.date, YDate(2013, 5, 17));
    YDateTime timeOnly;
    timeOnly.ParseTime(YString(" 14:03:59"));
    EXPECT_EQ(parsed.hour, timeOnly.hour);
    EXPECT_EQ(parsed.minute, timeOnly.minute);
    EXPECT_EQ(parsed.second, timeOnly.second);
}

TEST(YDateTimeTests, ParseTimeLeavesUnreachedFieldsZero)
{
    YDateTime time;
    // Fields after the last one present stay zero.
    time.ParseTime(YString("14:03"));
    EXPECT_EQ(time.hour, 14);
    EXPECT_EQ(time.minute, 3);
    EXPECT_EQ(time.second, 0);
    EXPECT_EQ(time.microseconds, 0);
}

TEST(YDateTimeTests, ParseWithoutBlankThrows)
{
    // A date alone, empty text and a 'T' separator all lack a blank between date and time after
    // trimming, so each throws.
    for (const char* text : {"2013-05-17", "", "   2013-05-17T14:03:59  "})
    {
        SCOPED_TRACE(text);
        try
        {
            YDateTime::Parse(YString(text));
            FAIL() << "no exception";
        }
        catch (const YException& exception)
        {
            // The exception carries only the message: code 0 and empty context.
            EXPECT_EQ(Text(exception.GetMessage()), "Invalid datetime format.");
            EXPECT_EQ(exception.GetCode(), 0);
            EXPECT_TRUE(exception.GetContext().IsEmpty());
        }
    }
}

TEST(YDateTimeTests, CurrentTimeMatchesTheSystemClock)
{
    const time_t before = time(nullptr);
    const YDateTime utc = YDateTime::GetCurrentDateTimeUTC();
    const time_t after = time(nullptr);
    // Seconds from day 0 to the Unix epoch, subtracted to compare with time().
    const int64_t epoch = Make(1970, 1, 1).ToSeconds();
    EXPECT_GE(utc.ToSeconds() - epoch, static_cast<int64_t>(before));
    EXPECT_LE(utc.ToSeconds() - epoch, static_cast<int64_t>(after));
    // The UTC reader has whole-second resolution, so microseconds stay zero.
    EXPECT_EQ(utc.microseconds, 0);

    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    const YDateTime current = YDateTime::GetCurrentDateTime();
    EXPECT_EQ(current.date.year, local.tm_year + 1900);
    // Local time read just before the call can only be earlier or equal, so the difference is
    // non-negative.
    EXPECT_GE(current.ToSeconds() -
                  Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec)
                      .ToSeconds(),
              0);
}
