// The text type of the system: a small value that either refers to a constant 8-bit literal
// (no copy, no allocation) or shares a reference-counted, copy-on-write block of UTF-16 units.
// 8-bit characters are widened as signed bytes (0x80-0xFF give 0xFF80-0xFFFF) and narrowed
// back to their low 8 bits, so 8-bit text passes through a string byte for byte.
// Block reference counts are atomic, so copies of one value may be made and released on
// different threads; a single YString object is guarded by whoever owns it.
#pragma once

#include "foundation/core/YBuffer.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class YStringList;

namespace YCharFilter
{
class Interface;
}

// One entry of an entity table for YString::DecodeEntities: "&name;" becomes the character.
struct YEntity
{
    char Character;
    const char* Name;
};

class YString
{
public:
    // Construction and assignment

    YString();
    // Refers to the literal without copying it; the text must outlive every string that refers
    // to it (program constants). Null gives the empty string. Transient text: use InitCopy.
    YString(const char* literal);
    // Owned copy of 0-terminated UTF-16 text; null gives the empty string.
    YString(const unsigned short* units);
    YString(const char16_t* units);
    // Owned copy of exactly count units.
    YString(const unsigned short* units, int count);
    // A one-character string.
    explicit YString(unsigned short unit);
    YString(const YString& other);
    YString(YString&& other) noexcept;
    ~YString();

    YString& operator=(const YString& other);
    YString& operator=(YString&& other) noexcept;
    YString& operator=(const char* literal);

    static YString InitLiteral(const char* literal);
    // Owned UTF-16 copy of 8-bit text, each byte widened; count -1 reads up to the terminator.
    static YString InitCopy(const char* text, int count = -1);
    static YString InitCopyOrEmpty(const char* text);
    // Owned copy of 0-terminated UTF-16 text.
    static YString InitWide(const unsigned short* units);

    // Releases the old text, then owns a copy of the 8-bit text.
    void AssignCopy(const char* text);
    // Refers to "" again.
    void Clear();

    // The longest text a string holds: its block (units, terminator and header) stays within
    // 1 GB. Anything longer throws "The text is too long." before any memory is touched.
    static constexpr int MaximumLength = (1 << 29) - 5;

    // Makes the text private and able to hold n units (terminator included); afterwards the
    // units up to n - 1 may be written through the returned pointer and SetLength called.
    unsigned short* Reserve(int n);
    // Sets the length of a reserved text and writes its terminator.
    void SetLength(int length);
    // Size in bytes of a block for n units (terminator included); throws for n beyond
    // MaximumLength + 1.
    static int GetBlockSize(int n);
    // The length as an int; throws "The text is too long." beyond MaximumLength.
    static int CheckLength(std::int64_t length);

    // Queries

    int GetLength() const { return Length; }
    bool IsEmpty() const { return Length == 0; }
    bool IsLiteral() const { return (Flags & FlagLiteral) != 0; }
    // The character at index (0 <= index <= length; the terminator at length), widened.
    unsigned short operator[](int index) const { return IsLiteral() ? Widen(Literal[index]) : Units[index]; }
    // The literal's bytes (only for a literal).
    const char* GetLiteral() const { return IsLiteral() ? Literal : nullptr; }
    // The owned units (only for an owned string).
    const unsigned short* GetUnits() const { return IsLiteral() ? nullptr : Units; }
    // Number of strings sharing the block (0 for a literal).
    int GetReferenceCount() const;

    // Exact equality of the widened units.
    bool operator==(const YString& other) const;
    bool operator==(const char* other) const { return *this == YString(other); }

    // Appending, inserting, removing

    YString& operator+=(const YString& other);
    YString& operator+=(const char* text);
    YString& operator+=(unsigned short unit);
    void AppendBytes(const char* text, int count);
    void AppendWide(const unsigned short* units, int count);
    void AppendRepeated(unsigned short unit, int count);
    void AppendNewLine();
    void Insert(int index, const YString& text);
    void InsertCharacter(int index, unsigned short unit);
    void Delete(int index, int count);
    // Replaces every occurrence found by FindNoCase; returns the number replaced.
    int ReplaceNoCase(const YString& search, const YString& replacement);
    // Replaces every occurrence of the character; returns the number replaced.
    int ReplaceCharacter(unsigned short unit, const YString& replacement);

    // Sub-strings, trimming, case

    YString Mid(int index, int count = 0x7fffffff) const;
    YString Left(int count) const { return Mid(0, count); }
    YString Right(int count) const { return Mid(Length - count, count); }
    void Trim();
    void TrimLeft();
    void TrimRight();
    void RemoveWhiteSpace();
    // Replaces characters 0-32 by blanks; returns the length.
    int BlankControlCharacters();
    void Filter(const YCharFilter::Interface& filter);
    // Only ASCII letters and digits remain.
    void MakeIdentifier();
    YString ToUpper() const;
    YString ToLower() const;
    void FoldAccents();
    YString Capitalize() const;
    YString Abbreviate(int maximumLength) const;
    bool IsDigitsOnly() const;

    // Searching, comparing, hashing

    int FindCharacter(unsigned short unit, int start = 0) const;
    int FindLastCharacter(unsigned short unit, int start = 0x7fffffff) const;
    int Find(const YString& search, int start = 0) const;
    int FindNoCase(YString search, int start = 0) const;
    // Compares a from indexA with b from indexB over at most count characters; accents folded.
    static int Compare(const YString& a, int indexA, const YString& b, int indexB, int count);
    static int Compare(const YString& a, const YString& b) { return Compare(a, 0, b, 0, 0x7fffffff); }
    // The same ignoring ASCII case as well.
    static int CompareNoCase(const YString& a, int indexA, const YString& b, int indexB, int count);
    static int CompareNoCase(const YString& a, const YString& b) { return CompareNoCase(a, 0, b, 0, 0x7fffffff); }
    bool EqualsNoCase(const YString& other) const { return CompareNoCase(*this, other) == 0; }
    // Hash equal for strings that CompareNoCase finds equal.
    std::uint32_t GetHashNoCase() const;

    // Splitting (parts appended to the list)

    // Parts between separators; no empty parts.
    void Split(unsigned short separator, YStringList& list) const;
    // Parts between occurrences of the separator (no case); empty parts between adjacent ones.
    void SplitAt(const YString& separator, YStringList& list) const;

    // Conversions

    // 8-bit text: a literal's own bytes; UTF-16 units folded and cut to their low 8 bits.
    YCHARBuffer ToCHARBuffer(bool withTerminator = true) const;
    YCHARBuffer ToCHARBufferConverted(bool withTerminator = true) const;
    YCHARBuffer ToUTF8(bool withTerminator = true) const;
    // UTF-16 units: an owned string's own units (valid while it lives unchanged), a literal widened.
    YWCHARBuffer ToWCHARBuffer(bool withTerminator = true) const;
    YWCHARBuffer ToWCHARBufferWidened(bool withTerminator = true) const;
    void FromCHARBuffer(const YCHARBuffer& buffer);
    void FromWCHARBuffer(const YWCHARBuffer& buffer);
    void FromUTF8(const YCHARBuffer& buffer);
    // Replaces the text with the UTF-8 decoding of a 0-terminated C string.
    void SetUTF8(const char* text);
    // The UTF-8 form as a standard string (for standard and system interfaces).
    std::string ToStdString() const;
    // Replaces "&name;" sequences by the characters of the table.
    void DecodeEntities(const YEntity* table, int count);

    // Numbers and formatted text

    static YString FromInteger(std::int64_t value, int radix = 10, int width = 0, unsigned short fill = ' ');
    static YString FromUnsigned(std::uint64_t value, int radix = 10, int width = 0, unsigned short fill = ' ');
    // Fixed decimals up to 9, significant digits from 10; a value that rounds to zero has no sign.
    static YString FromDouble(double value, int decimals);
    std::int64_t ToInteger(int radix = 10, int* count = nullptr) const;
    double ToDouble() const;
    // The C library's formatted print (numbers in the "C" locale), at most 8190 characters.
    static YString Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

private:
    static constexpr unsigned char FlagLiteral = 1;

    static unsigned short Widen(char c) { return static_cast<unsigned short>(static_cast<signed char>(c)); }
    void Release();
    void SetToLiteral(const char* literal, int length);
    // Replaces removeCount characters at index by count characters of source (widened).
    template <class C>
    void Splice(int index, int removeCount, const C* source, int count);

    union
    {
        const char* Literal;
        unsigned short* Units;
    };
    int Length;
    unsigned char Flags;
};

inline bool operator!=(const YString& a, const YString& b)
{
    return !(a == b);
}
YString operator+(const YString& a, const YString& b);

// Printing for test frameworks (UTF-8).
void PrintTo(const YString& text, std::ostream* stream);
std::ostream& operator<<(std::ostream& stream, const YString& text);

// The base letter of an accented character from the accent table; other units unchanged.
unsigned short GetBaseCharacter(unsigned short unit);

// "0"-"9", "A"-"F", "a"-"f" give 0-15; any other character throws
// "Invalid character to be converted to a number.".
int HexDigitValue(unsigned short character);
// The upper-case digit of value 0-15 ("0"-"9", "A"-"F"); HexDigitValue's inverse.
char HexDigit(unsigned value);
