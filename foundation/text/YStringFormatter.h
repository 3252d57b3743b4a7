// Builds a text from a pattern with numbered places ("{0;.2} dB", "{0x;02}", "{1} / {0}"): the
// pattern is parsed once, then each inserted argument (in index order 0, 1, 2 ...) is written at
// its place with the place's width, fill, precision, sign and radix. A value handle: copies
// share the parsed pattern and the result until one of them is written to.
#pragma once

#include "foundation/core/YRefCountedObject.h"
#include "foundation/text/YFormatPattern.h"
#include "foundation/text/YString.h"

#include <concepts>
#include <type_traits>

struct YStringFormatterData
{
    struct Place
    {
        int Position = -1; // insertion index in the result; -1 when the index has no place
        unsigned char Flags = 0;
        unsigned char Width = 0;
        unsigned short Fill = ' ';
        unsigned char Precision = 4;
        signed char Order = 0; // places parsed before this one at the same position
    };

    Place Places[YFormatMaxPlaces];
    YString Result;  // the pattern's literal text with the arguments inserted so far
    int Count = 0;   // highest argument index in the pattern + 1
    int Current = 0; // index of the next argument to insert
};

class YStringFormatter : public YRefCountedObject<YStringFormatterData>
{
public:
    // Throws YException YFormatUnfinishedPlaceMessage (YFormatPattern.h) for a pattern that ends
    // inside a place.
    explicit YStringFormatter(const YString& pattern);

    YStringFormatter& operator<<(long long value);
    YStringFormatter& operator<<(unsigned long long value);
    YStringFormatter& operator<<(double value);
    // Texts go in unchanged: width, fill, sign and radix do not apply.
    YStringFormatter& operator<<(const YString& text);
    YStringFormatter& operator<<(const char* literal);
    // Every other integer type is widened to 64 bits.
    template <std::integral T>
    requires(!std::same_as<T, bool>) YStringFormatter& operator<<(T value)
    {
        if constexpr (std::is_signed_v<T>)
            return *this << static_cast<long long>(value);
        else
            return *this << static_cast<unsigned long long>(value);
    }

    // Moves the later places behind the insertedLength characters just inserted at the current
    // place and goes on to the next argument.
    void NextArgument(int insertedLength);

    // The text built so far; after the last argument the finished text.
    YString GetResult() const { return GetShared().Result; }
    operator YString() const { return GetResult(); }

private:
    void Parse(const YString& pattern);
    // The current place, or null when the current argument has no place.
    const YStringFormatterData::Place* GetCurrentPlace() const;
    void InsertAtCurrent(const YString& text);
};
