/*
 * Stores names with int values in buckets chosen by the low bits of the no-case hash. Each bucket
 * is kept sorted by CompareNoCase, so Find can bisect it.
 */
#include "foundation/containers/YNameIndexTable.h"

namespace
{

int CompareEntry(const YNameIndexTable::Entry& entry, const YString& name)
{
    return YString::CompareNoCase(entry.Name, name);
}

} // namespace

void YNameIndexTable::Add(const YString& name, int value)
{
    YArray<Entry>& bucket = Buckets[GetBucketIndex(name)];
    Entry entry{name, value};
    bucket.InsertSorted(entry, [](const Entry& a, const Entry& b) { return YString::CompareNoCase(a.Name, b.Name); });
    Count++;
}

int YNameIndexTable::Find(const YString& name) const
{
    const YArray<Entry>& bucket = Buckets[GetBucketIndex(name)];
    // An empty bucket gives the search range 0 to -1.
    return bucket.BinarySearch(0, bucket.GetCount() - 1, name, CompareEntry);
}

bool YNameIndexTable::FindValue(const YString& name, int& value) const
{
    int index = Find(name);
    if (index < 0)
        return false;
    // The index counts within the name's bucket, so it is read through GetBucket with the same
    // name.
    value = GetBucket(name)[index].Value;
    return true;
}

void YNameIndexTable::Clear()
{
    for (YArray<Entry>& bucket : Buckets)
        bucket.Clear();
    Count = 0;
}
