// Reads values back out of a text by a pattern of the formatter's grammar: "{0}x{1}" on
// "12x34" captures "12" and "34", which the readers hand out in index order as numbers.
// Matching stops quietly at the first mismatch; the parts captured so far stay readable.
// A value handle: copies share the captured parts until one of them reads on.
#pragma once

#include "foundation/core/YRefCountedObject.h"
#include "foundation/text/YFormatPattern.h"
#include "foundation/text/YString.h"

struct YStringScannerData
{
    struct Part
    {
        YString Text;
        unsigned char Flags = 0; // YFormatFlags of the part's place
    };

    Part Parts[YFormatMaxPlaces];
    YString Text;     // the text being scanned
    int Count = 0;    // number of places met while matching; lowered when an integer read fails
    int Highest = 0;  // highest argument index met + 1
    int Position = 0; // index of the next part to read
};

class YStringScanner : public YRefCountedObject<YStringScannerData>
{
public:
    // Throws YException YFormatUnfinishedPlaceMessage (YFormatPattern.h) for a pattern that ends
    // inside a place.
    YStringScanner(const YString& pattern, const YString& text);

    // The next part as an integer (radix 16 for a "x" place); an empty part reads as 0.
    YStringScanner& operator>>(long long& value);
    // The next part as an integer cut to the type's width; a part without a number ends the
    // scan: this and every later read leave their values unchanged.
    YStringScanner& operator>>(int& value);
    YStringScanner& operator>>(short& value);
    YStringScanner& operator>>(char& value);
    YStringScanner& operator>>(double& value);
    YStringScanner& operator>>(float& value);

    // Number of parts that can be read (places met, or the parts read before a failed one).
    int GetCount() const { return GetShared().Count; }
    // Highest argument index met while matching + 1.
    int GetHighest() const { return GetShared().Highest; }
    // The captured text of an argument index ("" for one that was not met).
    YString GetPart(int index) const;

private:
    void Match(const YString& pattern);
    // Converts the next part; false (the scan ended) when there is none or, with
    // endOnNoDigits, when it holds no number.
    bool ReadInteger(long long& value, bool endOnNoDigits);
    bool ReadDouble(double& value);
};
