#include "plugin/base/parameters/YParameterIdentifiers.h"

#include "foundation/core/YGuarded.h"
#include "foundation/text/YTextSearcher.h"

#include <algorithm>

namespace
{
// Index of an identifier in a lookup table, also tried with the "Band 1 " prefix; -1.
int LookUpId(const YNameIndexTable& table, const YString& id)
{
    int index = -1;
    if (table.FindValue(id, index) || table.FindValue(YString("Band 1 ") + id, index))
        return index;
    return -1;
}

// The identifier as the tolerant lookup compares it.
YString NormalizeId(YString id)
{
    id.ReplaceNoCase("- Shape - Shape", "Shape");
    id.ReplaceNoCase(" - ", " ");
    return id;
}

// Moves a group word written in parentheses in front of the word before it:
// "Band 1 Gain (Low)" becomes "Band 1 Low Gain".
void MoveParenthesizedWords(YString& id)
{
    for (;;)
    {
        const int open = id.FindCharacter('(');
        if (open < 0)
            return;
        const int close = id.FindCharacter(')', open + 1);
        if (close < 0)
            return;
        int wordStart = 0;
        for (int p = open - 1; p >= 1; --p)
            if (id[p - 1] <= 32 && id[p] >= 'A' && id[p] <= 'Z')
            {
                wordStart = p;
                break;
            }
        const YString inner = id.Mid(open + 1, close - open - 1);
        const int deleteFrom = std::max(open - 1, 0);
        id.Delete(deleteFrom, close - deleteFrom + 1);
        id.Insert(std::min(wordStart, id.GetLength()), inner + " ");
    }
}

}

YParameterIdentifiers::YParameterIdentifiers(std::function<int()> count, std::function<YString(int)> make)
    : Count(std::move(count)), Make(std::move(make))
{
}

YString YParameterIdentifiers::Get(int index)
{
    if (index < 0 || index >= Count())
        return YString();
    // Filled up to the index; a fill that failed part-way goes on from where it stopped.
    for (int i = Ids.GetCount(); i <= index; ++i)
        Ids.Add(Make(i));
    return Ids[index];
}

YString YParameterIdentifiers::GetGuarded(int index)
{
    return YGuarded("YAudioPlugin::GetParameterID", YString(), [&] { return Get(index); });
}

int YParameterIdentifiers::FindExact(const YString& id)
{
    if (id.IsEmpty())
        return 0;
    if (!ExactTableBuilt)
    {
        ExactTableBuilt = true;
        ExactTable.Clear();
        for (int i = 0; i < Count(); ++i)
            ExactTable.Add(GetGuarded(i), i);
    }
    return LookUpId(ExactTable, id);
}

int YParameterIdentifiers::Find(YString& id, YString* matched)
{
    const int exact = FindExact(id);
    if (exact >= 0)
        return exact;
    if (!NormalizedTableBuilt)
    {
        NormalizedTableBuilt = true;
        NormalizedTable.Clear();
        for (int i = 0; i < Count(); ++i)
            NormalizedTable.Add(NormalizeId(GetGuarded(i)), i);
    }
    MoveParenthesizedWords(id);

    auto found = [&](int index)
    {
        if (matched)
            *matched = GetGuarded(index);
        return index;
    };
    const int normalized = LookUpId(NormalizedTable, id);
    if (normalized >= 0)
        return found(normalized);

    const YTextSearcher searcher(id, false);
    for (int i = 0; i < Count(); ++i)
        if (searcher.Find(GetGuarded(i)) >= 0)
            return found(i);

    // The identifier's words are made once, not once per parameter.
    YStringList words;
    SplitString(id, ' ', words);
    NormalizeWords(words);
    int best = 0, bestScore = 0;
    for (int i = 0; i < Count(); ++i)
    {
        const int score = GetWordMatchScore(words, GetGuarded(i));
        if (score > bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    return found(best);
}

void YParameterIdentifiers::Reset()
{
    Ids.Clear();
    ExactTableBuilt = false;
    NormalizedTableBuilt = false;
}
