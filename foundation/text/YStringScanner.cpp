/*
 * Matches a pattern of numbered places against a text, storing the text each place covers under
 * its argument index. Matching is one pass over pattern and text together, made at construction. A
 * literal mismatch, or the end of either the pattern or the text, stops it. The readers then
 * convert the captured parts one per call. They share Position and Count: Position picks the next
 * part by argument index. When an integer read fails, Count is lowered to Position so that the
 * later reads fail too.
 */
#include "foundation/text/YStringScanner.h"

namespace
{

unsigned short TextAt(const YString& text, int index)
{
    // A 0 unit inside the text reads the same as the text's end, so matching stops there.
    return index < text.GetLength() ? text[index] : 0;
}

bool IsWhite(unsigned short c)
{
    return c <= 32;
}

} // namespace

YStringScanner::YStringScanner(const YString& pattern, const YString& text)
{
    GetPrivate().Text = text;
    Match(pattern);
}

void YStringScanner::Match(const YString& pattern)
{
    YStringScannerData& data = GetPrivate();
    const YString& text = data.Text;
    int a = 0;
    int i = 0;
    while (YFormatPatternAt(pattern, a) != 0 && TextAt(text, i) != 0)
    {
        unsigned short p = YFormatPatternAt(pattern, a);
        // A doubled "{{" in the pattern stands for one literal "{" in the text.
        if (p == '{' && YFormatPatternAt(pattern, a + 1) == '{')
        {
            if (TextAt(text, i) != '{')
                return;
            a += 2;
            i++;
        }
        else if (p == '{')
        {
            // A place: its part runs up to the pattern's next character, or up to white space
            // when white space or the end of the pattern follows.
            YFormatPlace place;
            a = YReadFormatPlace(pattern, a, place);
            // When the character at a is "}", the character after it is taken as the delimiter. A
            // delimiter of 32 or below, or the pattern's end, makes the part run to the next white
            // space. For "{0}x{1}" on "12x34", the first part stops at "x" and the second runs to
            // the end.
            unsigned short d = YFormatPatternAt(pattern, a);
            if (d == '}')
                d = YFormatPatternAt(pattern, a + 1);
            int end = i;
            while (TextAt(text, end) != 0 && (d > 32 ? TextAt(text, end) != d : !IsWhite(TextAt(text, end))))
                end++;
            // A place without a valid index still consumes its text but is neither counted nor
            // stored. A repeated index raises Count again, and its later capture replaces the
            // earlier one.
            if (place.HasValidIndex())
            {
                data.Count++;
                if (place.Index + 1 > data.Highest)
                    data.Highest = place.Index + 1;
                data.Parts[place.Index].Text = text.Mid(i, end - i);
                data.Parts[place.Index].Flags = place.Flags;
            }
            i = end;
        }
        else if (IsWhite(p))
        {
            // One run of white space matches one run of white space.
            if (!IsWhite(TextAt(text, i)))
                return;
            while (YFormatPatternAt(pattern, a) != 0 && IsWhite(YFormatPatternAt(pattern, a)))
                a++;
            while (TextAt(text, i) != 0 && IsWhite(TextAt(text, i)))
                i++;
            // White space that runs to the end of the text stops the match there.
            if (TextAt(text, i) == 0)
                return;
        }
        else
        {
            // A "}" in the pattern is stepped over, and the character after it must then match. A
            // "}" that ends the pattern ends the match.
            if (p == '}')
            {
                a++;
                p = YFormatPatternAt(pattern, a);
                if (p == 0)
                    return;
            }
            if (TextAt(text, i) != p)
                return;
            a++;
            i++;
        }
    }
}

YString YStringScanner::GetPart(int index) const
{
    // An index that was never met still holds an empty default part.
    if (index < 0 || index >= YFormatMaxPlaces)
        return YString();
    return GetShared().Parts[index].Text;
}

bool YStringScanner::ReadInteger(long long& value, bool endOnNoDigits)
{
    YStringScannerData& data = GetPrivate();
    if (data.Position >= data.Count || data.Position >= YFormatMaxPlaces)
        return false;
    // Position serves both as the number of reads done and as the argument index read, so parts
    // come out in index order 0, 1, 2, whatever order their places stood in within the pattern.
    const YStringScannerData::Part& part = data.Parts[data.Position];
    // A sign place wrote a "+" in front of positive numbers.
    YString digits = part.Text;
    if ((part.Flags & YFormatSign) && digits.GetLength() > 0 && digits[0] == '+')
        digits = digits.Mid(1);
    int used = 0;
    long long read = digits.ToInteger((part.Flags & YFormatHexadecimal) ? 16 : 10, &used);
    // Only the narrower readers pass endOnNoDigits. The long long reader hands out whatever
    // ToInteger returned and moves on.
    if (used == 0 && endOnNoDigits)
    {
        // With Count lowered to Position, this read and every later one fail at the first check.
        data.Count = data.Position;
        return false;
    }
    value = read;
    data.Position++;
    return true;
}

bool YStringScanner::ReadDouble(double& value)
{
    YStringScannerData& data = GetPrivate();
    if (data.Position >= data.Count || data.Position >= YFormatMaxPlaces)
        return false;
    value = data.Parts[data.Position].Text.ToDouble();
    data.Position++;
    return true;
}

YStringScanner& YStringScanner::operator>>(long long& value)
{
    ReadInteger(value, false);
    return *this;
}

YStringScanner& YStringScanner::operator>>(int& value)
{
    long long read;
    // The cast cuts the value to int's width, and a failed read leaves the target unchanged.
    if (ReadInteger(read, true))
        value = static_cast<int>(read);
    return *this;
}

YStringScanner& YStringScanner::operator>>(short& value)
{
    long long read;
    if (ReadInteger(read, true))
        value = static_cast<short>(read);
    return *this;
}

YStringScanner& YStringScanner::operator>>(char& value)
{
    long long read;
    // A part "300" read into char gives 44, the low 8 bits.
    if (ReadInteger(read, true))
        value = static_cast<char>(read);
    return *this;
}

YStringScanner& YStringScanner::operator>>(double& value)
{
    ReadDouble(value);
    return *this;
}

YStringScanner& YStringScanner::operator>>(float& value)
{
    double read;
    if (ReadDouble(read))
        value = static_cast<float>(read);
    return *this;
}
