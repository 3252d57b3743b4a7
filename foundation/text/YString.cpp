/*
 * Implements a 16-bit text string that either borrows a C string as a literal or owns a
 * reference-counted block, with a BlockHeader just before the units. Copies share a block and
 * raise its count. Every change goes through Reserve, which widens a literal into a block, copies
 * a shared block or grows a sole one, so a write never reaches another string's text. Splice does
 * the inserting, removing and appending on top of Reserve, and number texts are made and read in
 * the "C" locale.
 */
#include "foundation/text/YString.h"

#include "foundation/core/YAllocate.h"
#include "foundation/core/YCharFilter.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringList.h"
#include "foundation/text/YUTF8.h"

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <ostream>

namespace
{

// Every empty string points here, so none of them needs a block.
const char EmptyLiteral[] = "";

// The header in front of the first unit of an owned block.
struct BlockHeader
{
    int Capacity;           // size of the whole block in bytes
    std::atomic<int> Count; // strings sharing the block (atomic: strings cross threads)
};
// Units start right behind this header, which is why GetBlockSize adds 8 bytes.
static_assert(sizeof(BlockHeader) == 8, "the block header is two int32 fields");

BlockHeader* HeaderOf(unsigned short* units)
{
    return reinterpret_cast<BlockHeader*>(units) - 1;
}

unsigned short WidenByte(char c)
{
    // Widening goes through signed char, so a byte 0xE9 becomes 0xFFE9 while ASCII bytes keep
    // their value.
    return static_cast<unsigned short>(static_cast<signed char>(c));
}
// These overloads let the templates read char literals and 16-bit units alike.
unsigned short Unit(char c)
{
    return WidenByte(c);
}
unsigned short Unit(unsigned short c)
{
    return c;
}

unsigned short LowerAscii(unsigned short c)
{
    // Only ASCII letters change case; other units pass through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned short>(c + 32) : c;
}
unsigned short UpperAscii(unsigned short c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned short>(c - 32) : c;
}
bool IsBlank(unsigned short c)
{
    // Every control unit counts as blank, along with the space.
    return c <= 32;
}
bool IsAsciiLetterOrDigit(unsigned short c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A new block able to hold n units (terminator included), count 1.
unsigned short* AllocateBlock(int n)
{
    int size = YString::GetBlockSize(n);
    auto* header = static_cast<BlockHeader*>(YAllocate(static_cast<std::size_t>(size)));
    header->Capacity = size;
    // The count is constructed in place because YAllocate returns raw memory.
    new (&header->Count) std::atomic<int>(1);
    return reinterpret_cast<unsigned short*>(header + 1);
}

// The comparison kernel for one pair of character widths: folded with GetBaseCharacter and,
// without case, "A"-"Z" lowered.
template <class A, class B>
int CompareFolded(const A* a, const B* b, int count, bool noCase)
{
    // Both sides end in a 0 unit, so a shorter text stops the loop with a difference: "ab" against
    // "abc" over 3 units gives 0 - 'c', which is -99.
    for (; count > 0; count--, a++, b++)
    {
        unsigned short left = GetBaseCharacter(Unit(*a));
        unsigned short right = GetBaseCharacter(Unit(*b));
        if (noCase)
        {
            left = LowerAscii(left);
            right = LowerAscii(right);
        }
        if (left != right)
            return int(left) - int(right);
        if (left == 0)
            return 0;
    }
    return 0;
}

int CompareStrings(const YString& a, int indexA, const YString& b, int indexB, int count, bool noCase)
{
    // Indexes are clamped to the range 0 to length, so the pointers stay inside the terminated
    // text; count is not clamped, because the terminator ends the comparison.
    indexA = indexA < 0 ? 0 : (indexA > a.GetLength() ? a.GetLength() : indexA);
    indexB = indexB < 0 ? 0 : (indexB > b.GetLength() ? b.GetLength() : indexB);
    if (a.IsLiteral())
    {
        if (b.IsLiteral())
            return CompareFolded(a.GetLiteral() + indexA, b.GetLiteral() + indexB, count, noCase);
        return CompareFolded(a.GetLiteral() + indexA, b.GetUnits() + indexB, count, noCase);
    }
    if (b.IsLiteral())
        return CompareFolded(a.GetUnits() + indexA, b.GetLiteral() + indexB, count, noCase);
    return CompareFolded(a.GetUnits() + indexA, b.GetUnits() + indexB, count, noCase);
}

// The "C" locale, so that number texts do not depend on the host's locale.
locale_t NumericLocale()
{
    // Created once, on first use, and kept for the life of the process.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Digits of a magnitude with padding, optionally behind a "-".
YString FormatMagnitude(std::uint64_t magnitude, bool negative, int radix, int width, unsigned short fill)
{
    if (radix < 2 || radix > 16)
        radix = 10;
    // Width is capped at 62 so that the digits or the padding (at most 64 units, in binary), plus
    // a "-", fit in the 66 units of work.
    width = width < 0 ? 0 : (width > 62 ? 62 : width);
    unsigned short work[66];
    int start = 66;
    do
    {
        work[--start] =
            static_cast<unsigned short>(HexDigit(static_cast<unsigned>(magnitude % static_cast<unsigned int>(radix))));
        magnitude /= static_cast<unsigned int>(radix);
    } while (magnitude != 0);
    // Width counts digits and fill but not the sign: -5 with width 3 and fill "0" gives "-005",
    // and 255 in radix 16 with width 4 gives "00FF".
    while (66 - start < width)
        work[--start] = fill;
    if (negative)
        work[--start] = '-';
    return YString(work + start, 66 - start);
}

} // namespace

// Construction and assignment

YString::YString() : Literal(EmptyLiteral), Length(0), Flags(FlagLiteral) {}

// The bytes are borrowed, not copied, so they must outlive this string and every copy that shares
// them.
YString::YString(const char* literal) : Literal(EmptyLiteral), Length(0), Flags(FlagLiteral)
{
    if (literal != nullptr)
        SetToLiteral(literal, CheckLength(std::strlen(literal)));
}

YString::YString(const unsigned short* units) : YString()
{
    if (units == nullptr)
        return;
    int count = 0;
    while (units[count] != 0)
        count++;
    Splice(0, 0, units, count);
}

YString::YString(const char16_t* units) : YString(reinterpret_cast<const unsigned short*>(units)) {}

YString::YString(const unsigned short* units, int count) : YString()
{
    if (units != nullptr && count > 0)
        Splice(0, 0, units, count);
}

YString::YString(unsigned short unit) : YString()
{
    Splice(0, 0, &unit, 1);
}

YString::YString(const YString& other) : Literal(other.Literal), Length(other.Length), Flags(other.Flags)
{
    // Sharing a block only raises its count; literals have no count.
    if (!IsLiteral())
        HeaderOf(Units)->Count.fetch_add(1, std::memory_order_relaxed);
}

YString::YString(YString&& other) noexcept : Literal(other.Literal), Length(other.Length), Flags(other.Flags)
{
    // The block moves over without its count changing, and other is left as an empty literal.
    other.SetToLiteral(EmptyLiteral, 0);
}

YString::~YString()
{
    Release();
}

YString& YString::operator=(const YString& other)
{
    if (this != &other)
    {
        // The copy takes its share before the move releases this string's old block.
        YString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

YString& YString::operator=(YString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        Literal = other.Literal;
        Length = other.Length;
        Flags = other.Flags;
        other.SetToLiteral(EmptyLiteral, 0);
    }
    return *this;
}

YString& YString::operator=(const char* literal)
{
    Release();
    SetToLiteral(literal != nullptr ? literal : EmptyLiteral,
                 literal != nullptr ? CheckLength(std::strlen(literal)) : 0);
    return *this;
}

YString YString::InitLiteral(const char* literal)
{
    return YString(literal);
}

// Unlike InitLiteral, this copies the bytes into a block, widening each one; a negative count
// means reading up to the first 0 byte.
YString YString::InitCopy(const char* text, int count)
{
    YString result;
    if (text != nullptr)
    {
        if (count < 0)
            count = CheckLength(std::strlen(text));
        if (count > 0)
            result.Splice(0, 0, text, count);
    }
    return result;
}

YString YString::InitCopyOrEmpty(const char* text)
{
    return InitCopy(text);
}

YString YString::InitWide(const unsigned short* units)
{
    return YString(units);
}

void YString::AssignCopy(const char* text)
{
    *this = InitCopy(text);
}

void YString::Clear()
{
    Release();
    SetToLiteral(EmptyLiteral, 0);
}

void YString::Release()
{
    if (!IsLiteral())
    {
        BlockHeader* header = HeaderOf(Units);
        // The string that drops the count from 1 to 0 frees the block; acq_rel orders its earlier
        // writes before the free.
        if (header->Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            YRelease(header);
    }
}

void YString::SetToLiteral(const char* literal, int length)
{
    Literal = literal;
    Length = length;
    Flags = FlagLiteral;
}

int YString::CheckLength(std::int64_t length)
{
    if (length > MaximumLength)
        YThrowTranslated("The text is too long.");
    return static_cast<int>(length);
}

int YString::GetBlockSize(int n)
{
    // Bytes for n units plus the 8-byte header, rounded up to a power of two starting at 16: n = 1
    // needs 10 bytes and gets 16, and n = 5 needs 18 and gets 32. CheckLength throws when n - 1
    // exceeds MaximumLength.
    const std::int64_t needed = 2 * std::int64_t(CheckLength(std::int64_t(n) - 1) + 1) + 8;
    int size = 16;
    while (size < needed)
        size *= 2;
    return size;
}

int YString::GetReferenceCount() const
{
    return IsLiteral() ? 0 : HeaderOf(Units)->Count.load(std::memory_order_acquire);
}

unsigned short* YString::Reserve(int n)
{
    // n counts the terminator, so it is at least 1.
    if (n < 1)
        n = 1;
    if (IsLiteral())
    {
        // A literal becomes an owned, widened copy.
        unsigned short* units = AllocateBlock(n);
        // A literal longer than n - 1 is cut: "hello" reserved with n = 3 becomes the owned "he".
        int keep = Length < n - 1 ? Length : n - 1;
        for (int i = 0; i < keep; i++)
            units[i] = WidenByte(Literal[i]);
        units[keep] = 0;
        Units = units;
        Length = keep;
        Flags = 0;
    }
    else if (HeaderOf(Units)->Count.load(std::memory_order_acquire) > 1)
    {
        // A shared block: this string gets a private copy.
        unsigned short* units = AllocateBlock(n);
        int keep = Length < n - 1 ? Length : n - 1;
        std::memcpy(units, Units, sizeof(unsigned short) * static_cast<std::size_t>(keep));
        units[keep] = 0;
        // Release drops this string's share of the old block, which the other sharers keep.
        Release();
        Units = units;
        Length = keep;
    }
    else
    {
        int size = GetBlockSize(n);
        // A sole owner grows in place and never shrinks; Length is left as it was.
        if (HeaderOf(Units)->Capacity < size)
        {
            // Growing moves the whole block, header included, and then records the new capacity.
            auto* header = static_cast<BlockHeader*>(YReallocate(HeaderOf(Units), static_cast<std::size_t>(size)));
            header->Capacity = size;
            Units = reinterpret_cast<unsigned short*>(header + 1);
        }
    }
    return Units;
}

void YString::SetLength(int length)
{
    // CheckLength throws for an overlong length; only the terminator is written here, and the
    // caller fills any units it adds.
    Reserve(CheckLength(length) + 1);
    Length = length;
    Units[length] = 0;
}

bool YString::operator==(const YString& other) const
{
    if (Length != other.Length)
        return false;
    // Two blocks compare as raw units; when either side is a literal, the units are compared one
    // by one through the index operator.
    if (!IsLiteral() && !other.IsLiteral())
        return std::memcmp(Units, other.Units, sizeof(unsigned short) * static_cast<std::size_t>(Length)) == 0;
    for (int i = 0; i < Length; i++)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

// Appending, inserting, removing

template <class C>
void YString::Splice(int index, int removeCount, const C* source, int count)
{
    if constexpr (sizeof(C) == sizeof(unsigned short))
    {
        // Units out of this string's own block are copied first: the block may move.
        if (!IsLiteral() && count > 0 && source >= Units && source < Units + Length + 1)
        {
            // The memmove of the tail could also overwrite such a source even when the block stays
            // where it is.
            YString held(source, count);
            Splice(index, removeCount, held.Units, count);
            return;
        }
    }
    int newLength = CheckLength(std::int64_t(Length) - removeCount + count);
    // Room is reserved for the longer of the old and new lengths, because the tail moves before
    // Length changes.
    Reserve((newLength > Length ? newLength : Length) + 1);
    // For "abcdef" with Splice(1, 2, "XYZ", 3), the tail "def" (3 units) moves from 3 to 4, then
    // "XYZ" goes to 1, giving "aXYZdef" of length 7. index plus removeCount must not pass the
    // length.
    int tail = Length - index - removeCount;
    if (tail > 0 && removeCount != count)
        std::memmove(Units + index + count, Units + index + removeCount,
                     sizeof(unsigned short) * static_cast<std::size_t>(tail));
    if constexpr (sizeof(C) == sizeof(unsigned short))
    {
        if (count > 0)
            std::memcpy(Units + index, source, sizeof(unsigned short) * static_cast<std::size_t>(count));
    }
    else
        for (int i = 0; i < count; i++)
            Units[index + i] = Unit(source[i]);
    Length = newLength;
    Units[Length] = 0;
}

YString& YString::operator+=(const YString& other)
{
    if (other.Length == 0)
        return *this;
    // An empty string simply shares other's block or literal.
    if (Length == 0)
        return *this = other;
    if (other.IsLiteral())
        Splice(Length, 0, other.Literal, other.Length);
    else
        Splice(Length, 0, other.Units, other.Length);
    return *this;
}

YString& YString::operator+=(const char* text)
{
    if (text != nullptr)
        AppendBytes(text, CheckLength(std::strlen(text)));
    return *this;
}

YString& YString::operator+=(unsigned short unit)
{
    Splice(Length, 0, &unit, 1);
    return *this;
}

void YString::AppendBytes(const char* text, int count)
{
    if (text != nullptr && count > 0)
        Splice(Length, 0, text, count);
}

void YString::AppendWide(const unsigned short* units, int count)
{
    if (units != nullptr && count > 0)
        Splice(Length, 0, units, count);
}

void YString::AppendRepeated(unsigned short unit, int count)
{
    if (count <= 0)
        return;
    Reserve(CheckLength(std::int64_t(Length) + count) + 1);
    for (int i = 0; i < count; i++)
        Units[Length + i] = unit;
    Length += count;
    Units[Length] = 0;
}

void YString::AppendNewLine()
{
    *this += static_cast<unsigned short>(0x000A);
}

void YString::Insert(int index, const YString& text)
{
    if (text.Length == 0)
        return;
    index = index < 0 ? 0 : (index > Length ? Length : index);
    if (text.IsLiteral())
        Splice(index, 0, text.Literal, text.Length);
    else
        Splice(index, 0, text.Units, text.Length);
}

void YString::InsertCharacter(int index, unsigned short unit)
{
    index = index < 0 ? 0 : (index > Length ? Length : index);
    Splice(index, 0, &unit, 1);
}

void YString::Delete(int index, int count)
{
    if (index < 0 || index >= Length || count <= 0)
        return;
    if (count > Length - index)
        count = Length - index;
    Splice(index, count, static_cast<const unsigned short*>(nullptr), 0);
}

int YString::ReplaceNoCase(const YString& search, const YString& replacement)
{
    int replaced = 0;
    int position = FindNoCase(search, 0);
    while (position >= 0)
    {
        Delete(position, search.Length);
        Insert(position, replacement);
        replaced++;
        // The search resumes behind the inserted replacement, so a replacement holding the search
        // text is not replaced again: replacing "a" with "aa" in "aXa" gives "aaXaa" and returns
        // 2.
        position = FindNoCase(search, position + replacement.Length);
    }
    return replaced;
}

int YString::ReplaceCharacter(unsigned short unit, const YString& replacement)
{
    int replaced = 0;
    int position = FindCharacter(unit, 0);
    while (position >= 0)
    {
        Delete(position, 1);
        Insert(position, replacement);
        replaced++;
        position = FindCharacter(unit, position + replacement.Length);
    }
    return replaced;
}

// Sub-strings, trimming, case

YString YString::Mid(int index, int count) const
{
    if (index < 0 || index >= Length || count < 1)
        return YString();
    // The whole string comes back as a share of the same block or literal.
    if (index == 0 && count >= Length)
        return *this;
    if (count > Length - index)
        count = Length - index;
    // Part of a literal becomes an owned, widened copy.
    if (IsLiteral())
        return InitCopy(Literal + index, count);
    return YString(Units + index, count);
}

void YString::Trim()
{
    TrimRight();
    TrimLeft();
}

void YString::TrimLeft()
{
    int start = 0;
    while (start < Length && IsBlank((*this)[start]))
        start++;
    if (start > 0)
        *this = Mid(start);
}

void YString::TrimRight()
{
    int end = Length;
    while (end > 0 && IsBlank((*this)[end - 1]))
        end--;
    if (end < Length)
        *this = Mid(0, end);
}

// Keeps the characters that keep() accepts, in order.
template <class Keep>
static void KeepCharacters(YString& text, Keep keep)
{
    int length = text.GetLength();
    int first = 0;
    // When every unit is kept nothing is written, so a shared block or a literal is not copied.
    while (first < length && keep(text[first]))
        first++;
    if (first == length)
        return;
    // Reserve makes the units this string's own before they are compacted in place: for "ab c",
    // "ab" stays and "c" moves to index 2.
    unsigned short* units = text.Reserve(length + 1);
    int kept = first;
    for (int i = first; i < length; i++)
        if (keep(units[i]))
            units[kept++] = units[i];
    text.SetLength(kept);
}

void YString::RemoveWhiteSpace()
{
    KeepCharacters(*this, [](unsigned short c) { return !IsBlank(c); });
}

int YString::BlankControlCharacters()
{
    for (int i = 0; i < Length; i++)
    {
        // Units below 32 become spaces, and the copy-on-write Reserve happens only once one is
        // found. The length never changes, and it is the value returned.
        if ((*this)[i] < 32)
        {
            Reserve(Length + 1);
            for (int k = i; k < Length; k++)
                if (Units[k] < 32)
                    Units[k] = ' ';
            break;
        }
    }
    return Length;
}

void YString::Filter(const YCharFilter::Interface& filter)
{
    // The filter receives a pointer to a copy of the unit.
    KeepCharacters(*this, [&filter](unsigned short c) { return filter.Accept(&c); });
}

void YString::MakeIdentifier()
{
    RemoveWhiteSpace();
    Filter(YCharFilter::AlphaStrictFilter);
}

// A copy with every character mapped; the same string when nothing changes.
template <class Map>
static YString MapCharacters(const YString& text, Map map)
{
    // result starts as a share of text and is copied only at the first unit that map changes; the
    // loop then maps every unit from there on.
    YString result(text);
    for (int i = 0; i < text.GetLength(); i++)
    {
        if (map(text[i]) != text[i])
        {
            unsigned short* units = result.Reserve(text.GetLength() + 1);
            for (int k = i; k < text.GetLength(); k++)
                units[k] = map(units[k]);
            break;
        }
    }
    return result;
}

YString YString::ToUpper() const
{
    return MapCharacters(*this, UpperAscii);
}

YString YString::ToLower() const
{
    return MapCharacters(*this, LowerAscii);
}

void YString::FoldAccents()
{
    *this = MapCharacters(*this, GetBaseCharacter);
}

YString YString::Capitalize() const
{
    YString result(*this);
    result.TrimLeft();
    result.TrimRight();
    if (result.Length == 0)
        return result;
    unsigned short* units = result.Reserve(result.Length + 1);
    // The first unit is raised. If the next ASCII letter or digit is lowercase, the rest stays as
    // it is; otherwise the rest is lowered: "hello" gives "Hello", "HELLO world" gives "Hello
    // world" and "X1Y" gives "X1y".
    units[0] = UpperAscii(units[0]);
    for (int i = 1; i < result.Length; i++)
    {
        unsigned short c = units[i];
        if (!IsAsciiLetterOrDigit(c))
            continue;
        if (c >= 'a' && c <= 'z')
            return result;
        break;
    }
    for (int i = 1; i < result.Length; i++)
        units[i] = LowerAscii(units[i]);
    return result;
}

YString YString::Abbreviate(int maximumLength) const
{
    if (Length <= maximumLength)
        return *this;
    // Words with raised first letters, joined without blanks.
    YStringList words;
    SplitWords(*this, words);
    int total = 0;
    int longest = 0;
    for (YString& word : words)
    {
        unsigned short* units = word.Reserve(word.Length + 1);
        units[0] = UpperAscii(units[0]);
        total += word.Length;
        if (word.Length > longest)
            longest = word.Length;
    }
    // When the words without blanks fit, they are returned joined.
    if (total <= maximumLength)
        return JoinStrings(words);
    // Otherwise each word is cut to one unit less than the longest word before joining.
    int cut = longest - 1;
    if (cut >= 2)
    {
        if (total <= cut)
            return JoinStrings(words);
        for (YString& word : words)
            word = word.Mid(0, cut);
        return JoinStrings(words);
    }
    // Words of at most two characters: the first characters of the joined words that fit.
    return JoinStrings(words).Mid(0, maximumLength);
}

bool YString::IsDigitsOnly() const
{
    for (int i = 0; i < Length; i++)
        if ((*this)[i] < '0' || (*this)[i] > '9')
            return false;
    return true;
}

// Searching, comparing, hashing

int YString::FindCharacter(unsigned short unit, int start) const
{
    if (start < 0)
        start = 0;
    for (int i = start; i < Length; i++)
        if ((*this)[i] == unit)
            return i;
    return -1;
}

int YString::FindLastCharacter(unsigned short unit, int start) const
{
    if (start < 0)
        return -1;
    // start is clamped to the last index, so a large value searches the whole string backwards.
    if (start > Length - 1)
        start = Length - 1;
    for (int i = start; i >= 0; i--)
        if ((*this)[i] == unit)
            return i;
    return -1;
}

int YString::Find(const YString& search, int start) const
{
    if (start < 0)
        start = 0;
    // An empty search text is never found.
    if (search.Length == 0 || start > Length)
        return -1;
    for (int position = start; position + search.Length <= Length; position++)
    {
        int i = 0;
        while (i < search.Length && (*this)[position + i] == search[i])
            i++;
        if (i == search.Length)
            return position;
    }
    return -1;
}

int YString::FindNoCase(YString search, int start) const
{
    if (start < 0)
        start = 0;
    if (search.Length == 0 || start > Length)
        return -1;
    // search is a copy, lowered once; only ASCII letters are folded, on either side.
    search = search.ToLower();
    for (int position = start; position + search.Length <= Length; position++)
    {
        int i = 0;
        while (i < search.Length && LowerAscii((*this)[position + i]) == search[i])
            i++;
        if (i == search.Length)
            return position;
    }
    return -1;
}

int YString::Compare(const YString& a, int indexA, const YString& b, int indexB, int count)
{
    return CompareStrings(a, indexA, b, indexB, count, false);
}

int YString::CompareNoCase(const YString& a, int indexA, const YString& b, int indexB, int count)
{
    return CompareStrings(a, indexA, b, indexB, count, true);
}

std::uint32_t YString::GetHashNoCase() const
{
    std::uint32_t hash = 0;
    int step = 1;
    int end = Length;
    // Texts over 15 units hash only units 0 and 4, since end is at most 8 and step is 4; a 16-unit
    // text hashes unit 0 alone. Each unit is folded and lowered as CompareNoCase does, so texts
    // whose units match after that folding get the same hash.
    if (Length > 15)
    {
        step = 4;
        end = Length / 4 < 8 ? Length / 4 : 8;
    }
    for (int i = 0; i < end; i += step)
    {
        unsigned short c = LowerAscii(GetBaseCharacter((*this)[i]));
        // Only the low byte counts, sign-extended and shifted left by the unit's index.
        auto value = static_cast<std::int32_t>(static_cast<signed char>(c & 0xFF));
        hash ^= static_cast<std::uint32_t>(value) << (i & 31);
    }
    return hash;
}

// Splitting

void YString::Split(unsigned short separator, YStringList& list) const
{
    int start = 0;
    while (start < Length)
    {
        int end = FindCharacter(separator, start);
        if (end < 0)
            end = Length;
        // Empty pieces are skipped: "a,,b" split at "," gives "a" and "b".
        if (end > start)
            list.Add(Mid(start, end - start));
        start = end + 1;
    }
}

void YString::SplitAt(const YString& separator, YStringList& list) const
{
    if (Length == 0)
        return;
    int start = 0;
    for (;;)
    {
        // The separator matches without ASCII case, and empty pieces are kept except at the end:
        // "--a--b--" split at "--" gives "", "a" and "b".
        int found = FindNoCase(separator, start);
        if (found < 0)
        {
            if (start < Length)
                list.Add(Mid(start));
            return;
        }
        list.Add(Mid(start, found - start));
        start = found + separator.Length;
    }
}

// Conversions

YCHARBuffer YString::ToCHARBuffer(bool withTerminator) const
{
    // A literal's bytes go out as they are; owned units are narrowed to the low byte of their base
    // character.
    if (!IsLiteral())
        return ToCHARBufferConverted(withTerminator);
    YCHARBuffer buffer;
    buffer.Attach(Literal, Length + (withTerminator ? 1 : 0));
    return buffer;
}

YCHARBuffer YString::ToCHARBufferConverted(bool withTerminator) const
{
    YCHARBuffer buffer;
    buffer.SetCount(Length + (withTerminator ? 1 : 0));
    char* bytes = buffer.GetWritableItems();
    for (int i = 0; i < Length; i++)
        bytes[i] = static_cast<char>(GetBaseCharacter((*this)[i]) & 0xFF);
    if (withTerminator)
        bytes[Length] = 0;
    return buffer;
}

YCHARBuffer YString::ToUTF8(bool withTerminator) const
{
    // A literal's bytes are passed on unchanged, while owned units are encoded as UTF-8.
    if (!IsLiteral())
        return YEncoding::UTF8Codec::Encode(*this, withTerminator);
    YCHARBuffer buffer;
    buffer.Attach(Literal, Length + (withTerminator ? 1 : 0));
    return buffer;
}

YWCHARBuffer YString::ToWCHARBuffer(bool withTerminator) const
{
    if (IsLiteral())
        return ToWCHARBufferWidened(withTerminator);
    YWCHARBuffer buffer;
    buffer.Attach(Units, (Length + (withTerminator ? 1 : 0)) * 2);
    return buffer;
}

YWCHARBuffer YString::ToWCHARBufferWidened(bool withTerminator) const
{
    YWCHARBuffer buffer;
    buffer.SetCount(Length + (withTerminator ? 1 : 0));
    unsigned short* units = buffer.GetWritableItems();
    for (int i = 0; i < Length; i++)
        units[i] = (*this)[i];
    if (withTerminator)
        units[Length] = 0;
    return buffer;
}

void YString::FromCHARBuffer(const YCHARBuffer& buffer)
{
    const char* bytes = buffer.GetItems();
    int count = 0;
    // Stops at the first 0 byte or at the buffer's count, whichever comes first.
    while (count < buffer.GetCount() && bytes[count] != 0)
        count++;
    *this = InitCopy(bytes, count);
}

void YString::FromWCHARBuffer(const YWCHARBuffer& buffer)
{
    const unsigned short* units = buffer.GetItems();
    int count = 0;
    while (count < buffer.GetCount() && units[count] != 0)
        count++;
    *this = YString(units, count);
}

void YString::FromUTF8(const YCHARBuffer& buffer)
{
    *this = YEncoding::UTF8Codec::Decode(buffer);
}

void YString::SetUTF8(const char* text)
{
    *this = YEncoding::UTF8Codec::Decode(text, text != nullptr ? CheckLength(std::strlen(text)) : 0);
}

std::string YString::ToStdString() const
{
    YCHARBuffer bytes = ToUTF8(false);
    return std::string(bytes.GetItems() != nullptr ? bytes.GetItems() : "", static_cast<std::size_t>(bytes.GetCount()));
}

void YString::DecodeEntities(const YEntity* table, int count)
{
    int position = FindCharacter('&', 0);
    while (position >= 0)
    {
        // Each "&" is matched against the entity names without case and must be followed by ";";
        // the whole "&name;" becomes the entity's single character.
        for (int e = 0; e < count; e++)
        {
            YString name(table[e].Name);
            if (CompareNoCase(*this, position + 1, name, 0, name.Length) == 0 &&
                (*this)[position + 1 + name.Length] == ';')
            {
                Delete(position, name.Length + 2);
                InsertCharacter(position, WidenByte(table[e].Character));
                break;
            }
        }
        // The search goes on behind the inserted character, so a decoded "&" is not read again:
        // with amp mapped to "&", "&amp;lt;" becomes "&lt;" and stays that way.
        position = FindCharacter('&', position + 1);
    }
}

// Numbers and formatted text

YString YString::FromInteger(std::int64_t value, int radix, int width, unsigned short fill)
{
    bool negative = value < 0;
    // The magnitude is negated as unsigned, so the lowest int64 value, -9223372036854775808, gives
    // 9223372036854775808 without overflow.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return FormatMagnitude(magnitude, negative, radix, width, fill);
}

YString YString::FromUnsigned(std::uint64_t value, int radix, int width, unsigned short fill)
{
    return FormatMagnitude(value, false, radix, width, fill);
}

YString YString::FromDouble(double value, int decimals)
{
    decimals = decimals < 0 ? 0 : (decimals > 99 ? 99 : decimals);
    char format[8];
    // Up to 9 decimals use fixed notation ("%.02f" for 2); 10 to 99 use "%g" with that many
    // significant digits.
    if (decimals < 10)
        std::snprintf(format, sizeof format, "%%.0%df", decimals);
    else
        std::snprintf(format, sizeof format, "%%.0%dg", decimals);
    // Printf formats in the "C" locale, so the decimal point is always ".".
    YString text = Printf(format, value);
    // A value that rounds to zero shows no sign: "0.00", never "-0.00".
    if (text.GetLength() > 1 && text[0] == '-')
    {
        bool zero = true;
        for (int i = 1; i < text.GetLength() && zero; i++)
            zero = text[i] == '0' || text[i] == '.';
        if (zero)
            return text.Mid(1);
    }
    return text;
}

std::int64_t YString::ToInteger(int radix, int* count) const
{
    int i = 0;
    // An optional "-" comes first. Letters A-F count as digits only when radix is not 10, and the
    // first unit that is not a digit below radix ends the number. count gets the index where it
    // ended: "-12x" gives -12 and 3, "ff" in radix 16 gives 255 and 2, and "" gives 0 and 0.
    bool negative = Length > 0 && (*this)[0] == '-';
    if (negative)
        i = 1;
    std::uint64_t value = 0;
    for (; i < Length; i++)
    {
        unsigned short c = (*this)[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (radix != 10 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (radix != 10 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        if (digit >= radix)
            break;
        // Too many digits wrap around in unsigned arithmetic.
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    }
    if (count != nullptr)
        *count = i;
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

double YString::ToDouble() const
{
    YCHARBuffer bytes = ToCHARBuffer(true);
    // strtod_l with the "C" locale always reads "." as the decimal point; the bytes are the low
    // bytes of the base characters.
    return strtod_l(bytes.GetItems(), nullptr, NumericLocale());
}

YString YString::Printf(const char* format, ...)
{
    char work[8192];
    va_list arguments;
    va_start(arguments, format);
    // The thread's locale is switched to "C" for the call and then restored, so other threads keep
    // theirs.
    locale_t previous = uselocale(NumericLocale());
    int written = std::vsnprintf(work, 8191, format, arguments);
    uselocale(previous);
    va_end(arguments);
    if (written < 0)
        return YString();
    // Output is cut to 8190 bytes; a format error gives an empty string.
    return InitCopy(work, written < 8190 ? written : 8190);
}

// Free functions

YString operator+(const YString& a, const YString& b)
{
    YString result(a);
    result += b;
    return result;
}

// Writes the text as UTF-8 between double quotes.
void PrintTo(const YString& text, std::ostream* stream)
{
    *stream << '"' << text.ToStdString() << '"';
}

std::ostream& operator<<(std::ostream& stream, const YString& text)
{
    return stream << text.ToStdString();
}

int HexDigitValue(unsigned short character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    // Throws for any unit that is not a hexadecimal digit.
    YThrowTranslated("Invalid character to be converted to a number.");
}

char HexDigit(unsigned value)
{
    // Digits are uppercase; only the low four bits of value count.
    return "0123456789ABCDEF"[value & 15];
}
