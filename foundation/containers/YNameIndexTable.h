// Names mapped to int values in 32 buckets (the low five bits of the no-case hash), each kept
// sorted by YString::CompareNoCase and searched by bisection.
#pragma once

#include "foundation/containers/YArray.h"

class YNameIndexTable
{
public:
    struct Entry
    {
        YString Name;
        int Value = 0;
    };
    static constexpr int BucketCount = 32;

    // Inserts {name, value} in front of the bucket's first entry not smaller than the name.
    void Add(const YString& name, int value);
    // Index of the name's entry in its bucket, or -1.
    int Find(const YString& name) const;
    // The value stored with the name; false when the name is missing.
    bool FindValue(const YString& name, int& value) const;
    void Clear();

    int GetCount() const { return Count; }
    static int GetBucketIndex(const YString& name) { return int(name.GetHashNoCase() & (BucketCount - 1)); }
    const YArray<Entry>& GetBucket(const YString& name) const { return Buckets[GetBucketIndex(name)]; }

private:
    YArray<Entry> Buckets[BucketCount];
    int Count = 0;
};
