/*
 * Joins, splits, searches and compares lists of strings. Join and JoinStrings build their result
 * through a YStringAppender that is flushed before the result is returned. SplitString, SplitWords
 * and NormalizeWords supply the word comparison. That comparison splits both texts on blanks and
 * cleans each word list with NormalizeWords. It then scores how many words, and runs of words, the
 * two lists share.
 */
#include "foundation/text/YStringList.h"

#include "foundation/text/YStringAppender.h"

YString YStringList::Join(const YString& separator) const
{
    YString result;
    if (IsEmpty())
        return result;
    YStringAppender appender(result);
    appender.AppendString((*this)[0]);
    for (int i = 1; i < GetCount(); i++)
    {
        appender.AppendString(separator);
        appender.AppendString((*this)[i]);
    }
    appender.Flush();
    return result;
}

void YStringList::Truncate(int n)
{
    if (n < 0)
        n = 0;
    // When n is at or above the current count, the list and its storage stay as they are; Fit runs
    // only after an actual cut.
    if (n >= GetCount())
        return;
    SetCount(n);
    Fit();
}

int YStringList::FindNoCase(const YString& text) const
{
    for (int i = 0; i < GetCount(); i++)
        if (YString::CompareNoCase((*this)[i], text) == 0)
            return i;
    return -1;
}

void SplitString(const YString& text, unsigned short separator, YStringList& list)
{
    text.Split(separator, list);
}

void SplitWords(const YString& text, YStringList& list)
{
    int start = 0;
    int length = text.GetLength();
    // Characters 0-32 separate words, and runs of them give no empty words: "  ab \t c" gives "ab"
    // and "c". Words are appended after whatever the list already holds.
    while (start < length)
    {
        while (start < length && text[start] <= 32)
            start++;
        int end = start;
        while (end < length && text[end] > 32)
            end++;
        if (end > start)
            list.Add(text.Mid(start, end - start));
        start = end;
    }
}

YString JoinStrings(const YStringList& list)
{
    YString result;
    YStringAppender appender(result);
    for (const YString& text : list)
        appender.AppendString(text);
    appender.Flush();
    return result;
}

void NormalizeWords(YStringList& words)
{
    int i = 0;
    // i moves on only when the word stays in place, because after a removal or a merge the next
    // word has moved into slot i. If MakeIdentifier leaves "Take", "2", "3" unchanged, "2" joins
    // into "Take 2" and then "3" into "Take 2 3". A digits-only first word stays on its own.
    while (i < words.GetCount())
    {
        YString& word = words[i];
        word.MakeIdentifier();
        if (word.IsEmpty())
        {
            words.RemoveAt(i);
        }
        else if (i > 0 && word.IsDigitsOnly())
        {
            YString joined = words[i - 1];
            joined += " ";
            joined += word;
            words[i - 1] = joined;
            words.RemoveAt(i);
        }
        else
        {
            i++;
        }
    }
}

int GetWordMatchScore(const YString& a, const YString& b)
{
    YStringList wordsA;
    SplitString(a, ' ', wordsA);
    NormalizeWords(wordsA);
    return GetWordMatchScore(wordsA, b);
}

int GetWordMatchScore(const YStringList& wordsA, const YString& b)
{
    // Step 1: the cleaned word lists.
    YStringList wordsB;
    SplitString(b, ' ', wordsB);
    NormalizeWords(wordsB);

    // Step 2: words of a with an exact equal in b.
    int found = 0;
    // This comparison is case-sensitive. Each word of a counts at most once, but repeated words of
    // a can each count against the same word of b.
    for (const YString& word : wordsA)
    {
        for (const YString& other : wordsB)
        {
            if (YString::Compare(word, other) == 0)
            {
                found++;
                break;
            }
        }
    }
    // Empty lists take this exit as well: an empty a, or an empty b, makes found equal the
    // compared count and gives 0x7fffffff.
    if (found == wordsA.GetCount() || found >= wordsB.GetCount())
        return 0x7fffffff;

    // Step 3: every run of equal words (no case) adds its length squared.
    int score = 0;
    // Each word of a starts its own search, so a run is scored again from each of its later words.
    // With a = x y z and b = x y q x, h=0 finds the run "x y" (adds 4) and then the later "x"
    // (adds 1). h=1 finds "y" (adds 1) and h=2 finds nothing, for a score of 6.
    for (int h = 0; h < wordsA.GetCount(); h++)
    {
        int o = 0;
        for (;;)
        {
            int match = -1;
            for (int k = o; k < wordsB.GetCount(); k++)
            {
                if (YString::CompareNoCase(wordsB[k], wordsA[h]) == 0)
                {
                    match = k;
                    break;
                }
            }
            if (match < 0)
                break;
            int run = 1;
            while (h + run < wordsA.GetCount() && match + run < wordsB.GetCount() &&
                   YString::CompareNoCase(wordsA[h + run], wordsB[match + run]) == 0)
                run++;
            score += run * run;
            // The search resumes behind the run just scored, so one start word can score several
            // separate runs in b.
            o = match + run;
        }
    }
    return score;
}
