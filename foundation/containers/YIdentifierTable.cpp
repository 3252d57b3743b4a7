/*
 * Builds a hash table over a fixed array of names, with as many positions as names, and maps a
 * text to its name's index without regard to case. Build runs its steps once under call_once:
 * ChoosePrefixLength picks how many leading characters the hash reads, then PlaceNames fills Slots
 * with name indexes and links overflow positions into chains through Next, where NameCount ends a
 * chain. Find walks the chain from the text's home position and compares full names with
 * CompareNoCase; Parse turns the not-found count into 0.
 */
#include "foundation/containers/YIdentifierTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

YIdentifierTableBase::YIdentifierTableBase(const char* const* names, int nameCount, int* slots, int* next)
    : Names(names), NameCount(nameCount), Slots(slots), Next(next)
{
}

int YIdentifierTableBase::HashPrefix(const YString& text, int prefixLength)
{
    int length = text.GetLength() < prefixLength ? text.GetLength() : prefixLength;
    std::uint32_t h = 1;
    for (int i = 0; i < length; i++)
    {
        // Only ASCII capitals are folded to lower case; the low byte is then read as a signed
        // char, so units above 127 add negative values.
        unsigned int unit = text[i];
        if (unit >= 'A' && unit <= 'Z')
            unit += 32;
        int c = static_cast<signed char>(unit & 0xFF);
        // Each character is multiplied by its position plus 5 and XORed in: 'a' (97) at i = 0
        // gives 485.
        h ^= static_cast<std::uint32_t>(c * (i + 5));
    }
    return static_cast<int>(h);
}

int YIdentifierTableBase::HomePosition(const YString& text, int prefixLength) const
{
    // The unsigned modulo keeps the position in [0, NameCount) even when the hash is negative as
    // an int.
    return static_cast<int>(static_cast<std::uint32_t>(HashPrefix(text, prefixLength)) %
                            static_cast<std::uint32_t>(NameCount));
}

const char* YIdentifierTableBase::GetName(int index) const
{
    return index >= 0 && index < NameCount ? Names[index] : nullptr;
}

int YIdentifierTableBase::ChoosePrefixLength() const
{
    int longest = 0;
    for (int n = 0; n < NameCount; n++)
    {
        int length = static_cast<int>(std::strlen(Names[n]));
        if (length > longest)
            longest = length;
    }
    // When every name is empty, a prefix of 1 is returned rather than 0.
    if (longest == 0)
        return 1;

    // The cheapest prefix: few collisions (C) times the longest chain (M), plus the prefix
    // length; a prefix whose chains hold at most two names is taken at once.
    std::vector<int> namesAt(NameCount);
    int best = INT_MAX;
    int bestLength = 1;
    for (int k = 1; k <= longest; k++)
    {
        std::fill(namesAt.begin(), namesAt.end(), 0);
        for (int n = 0; n < NameCount; n++)
            namesAt[HomePosition(YString(Names[n]), k)]++;
        int collisions = 0;
        int longestChain = 0;
        for (int held : namesAt)
        {
            if (held > 0)
                collisions += held - 1;
            if (held > longestChain)
                longestChain = held;
        }
        int cost = k + collisions * longestChain;
        if (cost < best)
        {
            // A prefix whose chains hold at most two names ends the search at once, even if a
            // longer prefix would collide less.
            if (longestChain <= 2)
                return k;
            bestLength = k;
            best = k / 4 + collisions * longestChain;
        }
    }
    return bestLength;
}

void YIdentifierTableBase::PlaceNames()
{
    std::vector<int> home(NameCount);
    std::vector<bool> used(NameCount, false);
    std::vector<bool> placed(NameCount, false);
    for (int n = 0; n < NameCount; n++)
    {
        home[n] = HomePosition(YString(Names[n]), PrefixLength);
        // Every chain starts empty, with NameCount marking its end.
        Next[n] = NameCount;
    }
    // Names whose home position is free take it.
    for (int n = 0; n < NameCount; n++)
    {
        // In the first pass, the earliest name hashing to each free position takes it.
        if (!used[home[n]])
        {
            Slots[home[n]] = n;
            used[home[n]] = true;
            placed[n] = true;
        }
    }
    // The others fill the free positions in order, chained in right behind their home.
    int cursor = 0;
    for (int n = 0; n < NameCount; n++)
    {
        if (placed[n])
            continue;
        // The free positions number exactly the unplaced names, because the table has as many
        // positions as names, so the cursor stays inside the table.
        while (used[cursor])
            cursor++;
        Slots[cursor] = n;
        // The overflow position is spliced in right after its home, ahead of earlier overflow
        // entries of the same chain.
        Next[cursor] = Next[home[n]];
        Next[home[n]] = cursor;
        cursor++;
    }
}

void YIdentifierTableBase::Build()
{
    std::call_once(BuildOnce,
                   [this]
                   {
                       PrefixLength = ChoosePrefixLength();
                       PlaceNames();
                       // This release store pairs with the acquire in IsBuilt, so a reader that
                       // sees true also sees the filled tables.
                       Built.store(true, std::memory_order_release);
                   });
}

int YIdentifierTableBase::Find(const YString& text)
{
    Build();
    // Every name on the chain is compared in full, so names sharing a hashed prefix never match
    // each other by mistake.
    for (int p = HomePosition(text, PrefixLength); p != NameCount; p = Next[p])
        if (YString::CompareNoCase(YString(Names[Slots[p]]), text) == 0)
            return Slots[p];
    return NameCount;
}

int YIdentifierTableBase::Parse(const YString& text)
{
    if (text.IsEmpty())
        return 0;
    int index = Find(text);
    // An unknown name and the name at index 0 both give 0.
    return index == NameCount ? 0 : index;
}
