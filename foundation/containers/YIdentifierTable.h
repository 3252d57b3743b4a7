// The static, case-insensitive name table behind an enumeration parser: a hash table of exactly
// N positions over the enumeration's fixed names that maps a name to the enumerator's index.
// Each enumeration owns one function-local static table over its constant name array; the
// table is built once, on first use (thread-safe), and only read afterwards.
#pragma once

#include "foundation/text/YString.h"

#include <atomic>
#include <mutex>

class YIdentifierTableBase
{
public:
    YIdentifierTableBase(const YIdentifierTableBase&) = delete;
    YIdentifierTableBase& operator=(const YIdentifierTableBase&) = delete;

    // The hash of the first min(length, prefixLength) characters of the text.
    static int HashPrefix(const YString& text, int prefixLength);
    // The table's hash: HashPrefix over the chosen prefix length.
    int Hash(const YString& text) const { return HashPrefix(text, PrefixLength); }
    // Chooses the prefix length and fills the positions; runs once, later calls do nothing.
    void Build();
    // The index of the name equal to the text (YString::CompareNoCase), or the name count when
    // there is none. Builds the table first if needed.
    int Find(const YString& text);
    // The enumerator of a name: 0 for an empty text (without building) and for an unknown name.
    int Parse(const YString& text);

    int GetNameCount() const { return NameCount; }
    // The enumerator's name; null outside the table.
    const char* GetName(int index) const;
    bool IsBuilt() const { return Built.load(std::memory_order_acquire); }
    int GetPrefixLength() const { return PrefixLength; }

protected:
    YIdentifierTableBase(const char* const* names, int nameCount, int* slots, int* next);

private:
    int HomePosition(const YString& text, int prefixLength) const;
    int ChoosePrefixLength() const;
    void PlaceNames();

    const char* const* Names; // the enumeration's names in enumerator order (static data)
    int NameCount;
    int* Slots;           // the name index stored at each position
    int* Next;            // the next position of the same chain; NameCount ends a chain
    int PrefixLength = 1; // leading characters the hash reads
    std::atomic<bool> Built{false};
    std::once_flag BuildOnce;
};

template <int N>
class YIdentifierTable : public YIdentifierTableBase
{
public:
    static_assert(N > 0, "an identifier table needs names");

    // names must hold at least N entries and outlive the table.
    explicit YIdentifierTable(const char* const* names) : YIdentifierTableBase(names, N, SlotStorage, NextStorage) {}

private:
    int SlotStorage[N] = {};
    int NextStorage[N] = {};
};
