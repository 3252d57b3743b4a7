// {key; value} string pairs kept sorted by key (YString::CompareNoCase).
#pragma once

#include "foundation/containers/YArray.h"

struct YStringPair
{
    YString Key;
    YString Value;
};

class YStringPairList : public YArray<YStringPair>
{
public:
    // Sorted insertion in front of the first pair whose key is not smaller; the index.
    int Add(const YStringPair& pair);
    int Add(const YString& key, const YString& value) { return Add(YStringPair{key, value}); }
    // Index of a pair with the key (binary search), or -1.
    int Find(const YString& key) const;
    // The value of the key, or fallback when it is missing.
    YString GetValue(const YString& key, const YString& fallback = YString()) const;
};
