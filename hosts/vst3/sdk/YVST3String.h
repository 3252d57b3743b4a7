// Conversions between YString and the text fields of the VST 3 interface: UTF-16 fields
// (String128) and 8-bit fields of the factory records. Every write is cut to the field and
// terminated; the caller owns the fields.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Types.h"

class YVST3String
{
public:
    // Writes text into a String128 field: at most 127 units and the terminator.
    static void ToString128(const YString& text, vst3::String128 field);
    // Writes text into a UTF-16 buffer of capacity units (terminator included); nothing when
    // capacity is below 1.
    static void ToUTF16(const YString& text, vst3::TChar* buffer, int capacity);
    // Reads a String128 field up to its terminator, at most 128 units.
    static YString FromString128(const vst3::TChar* field);
    // Reads UTF-16 text up to its terminator, at most maximumUnits units; null gives "".
    static YString FromUTF16(const vst3::TChar* text, int maximumUnits);
    // Writes text as UTF-8 into an 8-bit field of size bytes (terminator included), cut at a
    // character boundary.
    static void ToCharField(const YString& text, char* field, int size);
};
