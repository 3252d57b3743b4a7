/*
 * Finds a prepared pattern in 8-bit or UTF-16 text with one shared search loop. Init accent-folds
 * the pattern and, when not case-sensitive, lowers it, then fills a 256-entry shift table. Find
 * chooses one of four entry points by the text's storage and the case mode. Each entry point hands
 * FindKernel a fold that is applied to every text character before it is compared with the
 * pattern.
 */
#include "foundation/text/YTextSearcher.h"

namespace
{

unsigned short LowerAscii(unsigned short c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned short>(c + 32) : c;
}
unsigned short WidenByte(char c)
{
    // Sign extension maps bytes 0x80-0xFF to units 0xFF80-0xFFFF. The skip lookup masks with 0xFF,
    // so such a byte still reaches its own table entry.
    return static_cast<unsigned short>(static_cast<signed char>(c));
}

} // namespace

void YTextSearcher::Init(const YString& pattern, bool caseSensitive)
{
    CaseSensitive = caseSensitive;
    YString prepared(pattern);
    prepared.FoldAccents();
    if (!caseSensitive)
        prepared = prepared.ToLower();
    Pattern = prepared.ToWCHARBufferWidened(false);
    int length = Pattern.GetCount();
    const unsigned short* units = Pattern.GetItems();
    // Entries are keyed by a unit's low 8 bits. Later units overwrite earlier ones, so the last
    // occurrence sets the shift, and units that share low bits get the smaller shift. For "abc"
    // the entries are a 3, b 2 and c 1, and every other entry is 4.
    for (int& skip : Skip)
        skip = length + 1;
    for (int i = 0; i < length; i++)
        Skip[units[i] & 0xFF] = length - i;
}

int YTextSearcher::Find(const YString& text, int start) const
{
    if (text.IsLiteral())
    {
        return CaseSensitive ? FindInBytes(text.GetLiteral(), text.GetLength(), start)
                             : FindInBytesNoCase(text.GetLiteral(), text.GetLength(), start);
    }
    return CaseSensitive ? FindInUnits(text.GetUnits(), text.GetLength(), start)
                         : FindInUnitsNoCase(text.GetUnits(), text.GetLength(), start);
}

template <class Fold, class C>
int YTextSearcher::FindKernel(const C* text, int length, int start, Fold fold) const
{
    int patternLength = Pattern.GetCount();
    const unsigned short* pattern = Pattern.GetItems();
    if (start < 0)
        start = 0;
    // An empty pattern finds nothing, and so does a start that leaves no room for the pattern
    // before the text ends.
    if (patternLength == 0 || length - patternLength < start)
        return -1;
    for (int position = start; position <= length - patternLength;)
    {
        int i = 0;
        while (i < patternLength && fold(text[position + i]) == pattern[i])
            i++;
        if (i == patternLength)
            return position;
        // The shift depends on the character just behind the window. Pattern "abc" over "xxabc"
        // fails at 0, reads "b" at 3, shifts by 2 and matches at 2. At the text's end the entry
        // for 0 is used, and since every shift is at least 1, the loop then ends.
        unsigned short behind = position + patternLength < length ? fold(text[position + patternLength]) : 0;
        position += Skip[behind & 0xFF];
    }
    return -1;
}

int YTextSearcher::FindInBytes(const char* text, int length, int start) const
{
    return FindKernel(text, length, start, [](char c) { return WidenByte(c); });
}

int YTextSearcher::FindInBytesNoCase(const char* text, int length, int start) const
{
    return FindKernel(text, length, start, [](char c) { return LowerAscii(WidenByte(c)); });
}

int YTextSearcher::FindInUnits(const unsigned short* text, int length, int start) const
{
    return FindKernel(text, length, start, [](unsigned short c) { return GetBaseCharacter(c); });
}

int YTextSearcher::FindInUnitsNoCase(const unsigned short* text, int length, int start) const
{
    return FindKernel(text, length, start, [](unsigned short c) { return LowerAscii(GetBaseCharacter(c)); });
}
