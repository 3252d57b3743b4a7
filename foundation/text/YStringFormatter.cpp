/*
 * Turns a pattern into result text with recorded insertion places, then fills those places in
 * argument order as values are streamed in. Parse copies literal characters into the result and
 * records, for each place index, the number of characters written before it and its rank among
 * places sharing that spot. Each streamed value is formatted by its place's flags, width, fill and
 * precision, then inserted at the current place, and the positions of later places are moved past
 * the inserted text. Arguments with no recorded place are consumed without output.
 */
#include "foundation/text/YStringFormatter.h"

#include "foundation/text/YStringAppender.h"

namespace
{

// YString::FromInteger accepts widths up to this.
constexpr int MaxIntegerWidth = 62;

int IntegerWidth(const YStringFormatterData::Place& place)
{
    return place.Width > MaxIntegerWidth ? MaxIntegerWidth : place.Width;
}

int IntegerRadix(const YStringFormatterData::Place& place)
{
    return (place.Flags & YFormatHexadecimal) ? 16 : 10;
}

} // namespace

YStringFormatter::YStringFormatter(const YString& pattern)
{
    Parse(pattern);
}

void YStringFormatter::Parse(const YString& pattern)
{
    YStringFormatterData& data = GetPrivate();
    YStringAppender appender(data.Result);
    int written = 0;
    int i = 0;
    for (;;)
    {
        unsigned short c = YFormatPatternAt(pattern, i);
        if (c == 0)
            break;
        // "{{" writes one brace; a "}" writes the character after it, so "}}" gives "}", and a "}"
        // ending the pattern is dropped.
        if (c == '{' && YFormatPatternAt(pattern, i + 1) == '{')
        {
            appender.AppendCharacter('{');
            written++;
            i += 2;
        }
        else if (c == '}')
        {
            unsigned short literal = YFormatPatternAt(pattern, i + 1);
            if (literal == 0)
                break;
            appender.AppendCharacter(literal);
            written++;
            i += 2;
        }
        else if (c == '{')
        {
            YFormatPlace asWritten;
            // YReadFormatPlace returns the index past the place; a place without a valid index
            // writes nothing and takes no argument.
            i = YReadFormatPlace(pattern, i, asWritten);
            if (!asWritten.HasValidIndex())
                continue;
            int k = asWritten.Index;
            if (k + 1 > data.Count)
                data.Count = k + 1;
            // Order counts the other places already at this position, so places written back to
            // back keep their pattern order: in "a{0}{1}b" both sit at 1, with orders 0 and 1.
            int order = 0;
            for (int j = 0; j < data.Count; j++)
                if (j != k && data.Places[j].Position == written)
                    order++;
            YStringFormatterData::Place& place = data.Places[k];
            place.Position = written;
            place.Order = static_cast<signed char>(order);
            place.Flags = asWritten.Flags;
            place.Width = asWritten.Width;
            place.Fill = asWritten.Fill;
            place.Precision = asWritten.Precision;
        }
        else
        {
            appender.AppendCharacter(c);
            written++;
            i++;
        }
    }
    appender.Flush();
}

const YStringFormatterData::Place* YStringFormatter::GetCurrentPlace() const
{
    const YStringFormatterData& data = GetShared();
    if (data.Current >= data.Count || data.Places[data.Current].Position < 0)
        return nullptr;
    return &data.Places[data.Current];
}

void YStringFormatter::InsertAtCurrent(const YString& text)
{
    YStringFormatterData& data = GetPrivate();
    data.Result.Insert(data.Places[data.Current].Position, text);
    NextArgument(text.GetLength());
}

void YStringFormatter::NextArgument(int insertedLength)
{
    YStringFormatterData& data = GetPrivate();
    // Arguments beyond the recorded places just advance Current.
    if (data.Current >= data.Count)
    {
        data.Current++;
        return;
    }
    const YStringFormatterData::Place& current = data.Places[data.Current];
    if (current.Position >= 0)
    {
        for (int j = data.Current + 1; j < data.Count; j++)
        {
            YStringFormatterData::Place& later = data.Places[j];
            // Only places after the current one, or at its position with a higher order, move: in
            // the example, inserting "xy" for {0} moves {1} from 1 to 3.
            if (later.Position == current.Position ? later.Order > current.Order : later.Position > current.Position)
                later.Position += insertedLength;
        }
    }
    data.Current++;
}

YStringFormatter& YStringFormatter::operator<<(long long value)
{
    const YStringFormatterData::Place* place = GetCurrentPlace();
    if (place == nullptr)
    {
        NextArgument(0);
        return *this;
    }
    YString text;
    // The "+" goes only before positive values and ahead of any fill padding, giving "+   42" for
    // width 5.
    if ((place->Flags & YFormatSign) && value > 0)
        text = "+";
    text += YString::FromInteger(value, IntegerRadix(*place), IntegerWidth(*place), place->Fill);
    InsertAtCurrent(text);
    return *this;
}

YStringFormatter& YStringFormatter::operator<<(unsigned long long value)
{
    const YStringFormatterData::Place* place = GetCurrentPlace();
    if (place == nullptr)
    {
        NextArgument(0);
        return *this;
    }
    YString text;
    if ((place->Flags & YFormatSign) && value != 0)
        text = "+";
    text += YString::FromUnsigned(value, IntegerRadix(*place), IntegerWidth(*place), place->Fill);
    InsertAtCurrent(text);
    return *this;
}

YStringFormatter& YStringFormatter::operator<<(double value)
{
    const YStringFormatterData::Place* place = GetCurrentPlace();
    if (place == nullptr)
    {
        NextArgument(0);
        return *this;
    }
    YString text;
    // The plus is added only for values above 1e-20.
    if ((place->Flags & YFormatSign) && value - 1e-20 > 0)
        text = "+";
    text += YString::FromDouble(value, place->Precision);
    InsertAtCurrent(text);
    return *this;
}

YStringFormatter& YStringFormatter::operator<<(const YString& text)
{
    if (GetCurrentPlace() == nullptr)
        NextArgument(0);
    else
        InsertAtCurrent(text);
    return *this;
}

YStringFormatter& YStringFormatter::operator<<(const char* literal)
{
    return *this << YString(literal);
}
