// An array of strings (the array family's storage and growth rule), with the splitting,
// joining and word-likeness helpers that work on such lists.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

class YStringList : public YArray<YString>
{
public:
    // Appends a shared copy of the text; returns the new element.
    YString& Add(const YString& text) { return Append(text); }
    // The strings with the separator between neighbours; "" for an empty list.
    YString Join(const YString& separator) const;
    // Drops the strings from index n on (a negative n counts as 0) and fits the storage;
    // nothing when n is not below the count.
    void Truncate(int n);
    void MoveItem(int from, int to) { Move(from, to); }
    // Index of the first string equal to the text by CompareNoCase, or -1.
    int FindNoCase(const YString& text) const;
    // Sorted insertion in front of the first string not smaller (CompareNoCase); the index.
    int InsertSortedNoCase(const YString& text) { return InsertSorted(text, YCompare<YString>()); }
    // Binary search of [first, last] of a list sorted by CompareNoCase; index or -1.
    int FindSortedNoCase(int first, int last, const YString& text) const
    {
        return BinarySearch(first, last, text, YCompare<YString>());
    }
    int FindSortedNoCase(const YString& text) const { return FindSortedNoCase(0, GetCount() - 1, text); }
};

// Parts of text between separators; runs, leading and trailing separators give no empty parts.
void SplitString(const YString& text, unsigned short separator, YStringList& list);
// The same with every character 0-32 as a separator.
void SplitWords(const YString& text, YStringList& list);
// All strings concatenated without separator.
YString JoinStrings(const YStringList& list);
// Words made identifiers; empty ones removed; a digits-only word (not the first) joined to the
// word before it after a blank.
void NormalizeWords(YStringList& words);
// Likeness of two texts by their words: higher is more alike; 0x7fffffff when every word of a
// has an exact equal in b, or at least as many words of a have one as b has words.
int GetWordMatchScore(const YString& a, const YString& b);
// The same with a's words split and normalised beforehand (SplitString on blanks, then
// NormalizeWords), for comparing one text with many.
int GetWordMatchScore(const YStringList& wordsA, const YString& b);
