/*
 * Converts dates to and from day numbers counted from 1 January of year 1, and reads and writes
 * the text forms. Day numbers go through DayNumberOfYear plus the day within the year. That day
 * within the year comes from the month-start table of the date's own year. Parsing goes through
 * ScanNumbers, which fills only the fields it reads, so each caller seeds defaults first. The UTC
 * clock is built from the Unix epoch by the same day arithmetic.
 */
#include "foundation/time/YDateTime.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
// Days before each month; row 1 is for leap years, so March starts at day 59 or 60.
constexpr int32_t MonthStarts[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

constexpr int64_t SecondsPerDay = 86400;

const int32_t* MonthStartsOf(int32_t year)
{
    return MonthStarts[YDate::IsLeapYear(year) ? 1 : 0];
}

// Reads numbers the way the text scanner reads a pattern of places joined by single
// separators ("{0}-{1}-{2}"): each place extends to its separator (the last one to the first
// white space); matching stops at the first separator that is missing and reading stops at
// the first place that holds no number. Returns how many values were read.
int ScanNumbers(const YString& text, const char* separators, int64_t* values)
{
    // One place more than separators: "--" gives three places and "::." four.
    const int places = static_cast<int>(std::char_traits<char>::length(separators)) + 1;
    const int length = text.GetLength();
    YString parts[8];
    int found = 0;
    int i = 0;
    for (int place = 0; place < places && i < length; ++place)
    {
        // The last place gets separator 0 and ends at the first character of code 32 or below.
        const unsigned short separator = place < places - 1 ? static_cast<unsigned short>(separators[place]) : 0;
        int end = i;
        if (separator)
            while (end < length && text[end] != separator)
                ++end;
        else
            while (end < length && text[end] > 32)
                ++end;
        parts[found++] = text.Mid(i, end - i);
        i = end;
        // A missing separator ends matching, so later places keep the caller's defaults.
        if (!separator || i >= length || text[i] != separator)
            break;
        ++i;
    }
    for (int k = 0; k < found; ++k)
    {
        int used = 0;
        const int64_t value = parts[k].ToInteger(10, &used);
        // Values before the first non-number are stored; for "2013-05" the result is 2, and the
        // day keeps its default.
        if (used == 0)
            return k;
        values[k] = value;
    }
    return found;
}

YDateTime FromTm(const tm& time)
{
    YDateTime result;
    result.date = YDate(static_cast<int16_t>(time.tm_year + 1900), static_cast<uint8_t>(time.tm_mon + 1),
                        static_cast<uint8_t>(time.tm_mday));
    result.hour = static_cast<uint8_t>(time.tm_hour);
    result.minute = static_cast<uint8_t>(time.tm_min);
    result.second = static_cast<uint8_t>(time.tm_sec);
    return result;
}
}

bool YDate::IsLeapYear(int32_t year)
{
    // Year 0 and negative years are never leap years.
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int64_t YDate::DayNumberOfYear(int32_t year)
{
    const int64_t y = static_cast<int64_t>(year) - 1;
    // Counts leap days in the full years before this one. Year 401 gives y = 400, and 146000 + 100
    // - 4 + 1 = 146097.
    return 365 * y + y / 4 - y / 100 + y / 400;
}

int32_t YDate::DayOfYear() const
{
    const int32_t monthIndex = std::clamp<int32_t>(month, 1, 12) - 1;
    // A day outside its month is not checked, so day 40 of January gives 39.
    return MonthStartsOf(year)[monthIndex] + day - 1;
}

int64_t YDate::ToDayNumber() const
{
    return DayNumberOfYear(year) + DayOfYear();
}

void YDate::SetFromDayOfYear(int32_t dayOfYear)
{
    const int32_t* starts = MonthStartsOf(year);
    // No month is longer than 31 days, so the month is at least this one.
    int32_t m = std::clamp(dayOfYear / 31 + 1, 1, 12);
    // Advances while the next month starts on or before the day. Day 59 of a common year starts at
    // m = 2, moves to m = 3 since starts[2] = 59, and gives day 1: 1 March.
    while (m < 12 && starts[m] <= dayOfYear)
        ++m;
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(dayOfYear - starts[m - 1] + 1);
}

YDate YDate::FromDayNumber(int64_t dayNumber)
{
    const int64_t n = std::max<int64_t>(dayNumber, 0);
    // Estimate the year, then settle on the last one whose 1 January is not after the day.
    const int64_t y = n / 365 - 1;
    // The loops below correct the estimate. For n = 365 the estimate is year 2, whose 1 January is
    // day 365, so the date is 0002-01-01.
    int64_t year = std::max<int64_t>((n - y / 4 + y / 100 - y / 400) / 365 + 1, 1);
    while (DayNumberOfYear(static_cast<int32_t>(year)) > n)
        --year;
    while (DayNumberOfYear(static_cast<int32_t>(year + 1)) <= n)
        ++year;
    YDate date(static_cast<int16_t>(year), 1, 1);
    // The remainder after the year's first day is its day within the year.
    date.SetFromDayOfYear(static_cast<int32_t>(n - DayNumberOfYear(static_cast<int32_t>(year))));
    return date;
}

YDate YDate::FromDays(int64_t days, int32_t baseYear)
{
    return FromDayNumber(DayNumberOfYear(baseYear) + days);
}

YString YDate::ToText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return YString::InitCopy(text);
}

YDate YDate::Parse(const YString& text)
{
    int64_t values[3] = {1980, 1, 1};
    ScanNumbers(text, "--", values);
    return YDate(static_cast<int16_t>(values[0]), static_cast<uint8_t>(values[1]), static_cast<uint8_t>(values[2]));
}

YDateTime YDateTime::GetCurrentDateTime()
{
    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return FromTm(local);
}

YDateTime YDateTime::GetCurrentDateTimeUTC()
{
    const int64_t seconds = static_cast<int64_t>(time(nullptr));
    YDateTime result;
    // Whole days since 1970 become a date. 365 days plus 3661 seconds give 1971-01-01 01:01:01.
    result.date = YDate::FromDays(seconds / SecondsPerDay, 1970);
    const int64_t inDay = seconds % SecondsPerDay;
    result.hour = static_cast<uint8_t>(inDay / 3600);
    result.minute = static_cast<uint8_t>(inDay / 60 % 60);
    result.second = static_cast<uint8_t>(inDay % 60);
    return result;
}

int64_t YDateTime::ToSeconds() const
{
    // Counted from 1 January of year 1, not from the Unix epoch.
    return date.ToDayNumber() * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

int64_t YDateTime::ToMicroseconds() const
{
    // The day part is multiplied in int64 before the time of day is added.
    return date.ToDayNumber() * SecondsPerDay * 1000000 + (hour * 3600 + minute * 60 + second) * int64_t(1000000) +
           microseconds;
}

YString YDateTime::TimeToText(bool withFraction) const
{
    char text[48];
    if (withFraction)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%d", hour, minute, second, microseconds);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return YString::InitCopy(text);
}

YString YDateTime::ToText() const
{
    return date.ToText() + YString(" ") + TimeToText(false);
}

void YDateTime::ParseTime(const YString& text)
{
    int64_t values[4] = {0, 0, 0, 0};
    ScanNumbers(text, "::.", values);
    hour = static_cast<uint8_t>(values[0]);
    minute = static_cast<uint8_t>(values[1]);
    second = static_cast<uint8_t>(values[2]);
    microseconds = static_cast<int32_t>(values[3]);
}

YDateTime YDateTime::Parse(const YString& text)
{
    YString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    // Only the first blank splits; extra text after the time stops at its first white space.
    const int blank = trimmed.FindCharacter(' ');
    if (blank < 0)
        throw YException(YString("Invalid datetime format."));
    YDateTime result;
    result.date = YDate::Parse(trimmed.Left(blank));
    result.ParseTime(trimmed.Mid(blank + 1));
    return result;
}
