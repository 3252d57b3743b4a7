// Calendar dates and timestamps in the proleptic Gregorian calendar counted from 1 January of
// year 1 (day number 0), with the text form "2013-05-17 14:03:59" that preset files and caches
// store. Values, copied freely.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YDate
{
    YDate() = default;
    YDate(int16_t year, uint8_t month, uint8_t day) : year(year), month(month), day(day) {}

    // Years above 0 that are divisible by 4, and not by 100 unless by 400.
    static bool IsLeapYear(int32_t year);
    // The days from 1 January of year 1 to 1 January of the year.
    static int64_t DayNumberOfYear(int32_t year);

    // The day within the year, 0 for 1 January (the month clamped to 1-12 for the lookup).
    int32_t DayOfYear() const;
    // The days since 1 January of year 1.
    int64_t ToDayNumber() const;
    // Sets month and day within the date's year from a day of the year.
    void SetFromDayOfYear(int32_t dayOfYear);

    // The date of a day number (negative day numbers give 0001-01-01).
    static YDate FromDayNumber(int64_t dayNumber);
    // The date that many days after 1 January of the base year.
    static YDate FromDays(int64_t days, int32_t baseYear);

    // "2013-05-17".
    YString ToText() const;
    // Reads "year-month-day" as far as the text fits; the fields not reached keep 1980-01-01.
    static YDate Parse(const YString& text);

    bool operator==(const YDate&) const = default;

    int16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;
};

struct YDateTime
{
    // The local time of the system clock, in whole seconds.
    static YDateTime GetCurrentDateTime();
    // Universal time, in whole seconds.
    static YDateTime GetCurrentDateTimeUTC();

    int64_t ToSeconds() const;
    int64_t ToMicroseconds() const;

    // "14:03:59", or "14:03:59.250" with the microseconds as a plain number.
    YString TimeToText(bool withFraction) const;
    // The date, a blank and the time without fraction.
    YString ToText() const;

    // Reads "hour:minute:second.microseconds" as far as the text fits; the rest stays 0.
    void ParseTime(const YString& text);
    // Trims the text, splits it at the first blank into date and time and reads both. A text
    // without a blank throws "Invalid datetime format.".
    static YDateTime Parse(const YString& text);

    bool operator==(const YDateTime&) const = default;

    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    int32_t microseconds = 0;
    YDate date;
};
