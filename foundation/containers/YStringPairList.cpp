/*
 * Keeps string pairs ordered by key with no-case comparison; it inserts through InsertSorted and
 * finds keys by binary search over the whole list.
 */
#include "foundation/containers/YStringPairList.h"

int YStringPairList::Add(const YStringPair& pair)
{
    return InsertSorted(pair, [](const YStringPair& a, const YStringPair& b)
                        { return YString::CompareNoCase(a.Key, b.Key); });
}

int YStringPairList::Find(const YString& key) const
{
    return BinarySearch(0, GetCount() - 1, key,
                        [](const YStringPair& pair, const YString& k) { return YString::CompareNoCase(pair.Key, k); });
}

YString YStringPairList::GetValue(const YString& key, const YString& fallback) const
{
    int index = Find(key);
    // A missing key gives back the fallback.
    return index < 0 ? fallback : (*this)[index].Value;
}
