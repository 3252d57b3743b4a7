// Quick search for one pattern over many texts: a skip table indexed by the character just
// behind the window. Prepared once with Init; read-only afterwards (any thread may search).
#pragma once

#include "foundation/text/YString.h"

class YTextSearcher
{
public:
    YTextSearcher() = default;
    YTextSearcher(const YString& pattern, bool caseSensitive) { Init(pattern, caseSensitive); }

    // Prepares the pattern: accents folded, lowered unless case-sensitive.
    void Init(const YString& pattern, bool caseSensitive);
    // Index of the first occurrence at or after start, or -1.
    int Find(const YString& text, int start = 0) const;

    int FindInBytes(const char* text, int length, int start) const;
    int FindInBytesNoCase(const char* text, int length, int start) const;
    int FindInUnits(const unsigned short* text, int length, int start) const;
    int FindInUnitsNoCase(const unsigned short* text, int length, int start) const;

private:
    template <class Fold, class C>
    int FindKernel(const C* text, int length, int start, Fold fold) const;

    bool CaseSensitive = true;
    // The prepared pattern as UTF-16 units (no terminator).
    YWCHARBuffer Pattern;
    int Skip[256] = {};
};
