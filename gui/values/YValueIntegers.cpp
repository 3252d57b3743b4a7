/*
 * Formats and reads MIDI note names and integers that have one special word. A note name maps to
 * octave × 12 + semitone, with C at semitone 0, so "C5" is 60 and "A4" is 57; FormatNote reverses
 * this with floor division. Both values try their own text form first and fall back to the base
 * number parser when the text is not theirs.
 */
#include "gui/values/YValueIntegers.h"

#include "foundation/core/YCharFilter.h"
#include "gui/values/YValueTextReader.h"

#include <limits>

namespace
{

const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Semitones of the letters A to G above C.
const int LetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

YString Trimmed(const YString& text)
{
    YString trimmed(text);
    trimmed.Trim();
    return trimmed;
}

// A note name with its octave ("C5", "c#5", "Db5"); false when the text is none.
bool ReadNoteName(const YString& text, long long& note)
{
    if (text.GetLength() < 2)
        return false;
    // OR with 0x20 turns an ASCII capital into its lower case, so "C" and "c" both become 'c'.
    unsigned short letter = text[0] | 0x20;
    if (letter < 'a' || letter > 'g')
        return false;
    // Indexed by letter - 'a': 'a' gives 9, 'c' gives 0, 'g' gives 7.
    int semitone = LetterSemitones[letter - 'a'];
    int i = 1;
    if (text[i] == '#')
    {
        semitone++;
        i++;
    }
    else if ((text[i] == 'b' || text[i] == 'B') && i + 1 < text.GetLength() &&
             (text[i + 1] == '-' || (text[i + 1] >= '0' && text[i + 1] <= '9')))
    {
        semitone--;
        i++;
    }
    YString octaveText = text.Mid(i);
    if (octaveText.IsEmpty() || (octaveText[0] != '-' && (octaveText[0] < '0' || octaveText[0] > '9')))
        return false;
    long long octave = ReadLeadingInteger(octaveText).Value;
    // The octave is bounded so that octave × 12 cannot overflow long long; ParseValue then checks
    // that the note fits an int.
    if (octave > 1000000 || octave < -1000000)
        return false;
    note = octave * 12 + semitone;
    return true;
}

} // namespace

// MIDI note

YString YValueMIDINote::FormatNote(int note)
{
    // Floor division keeps the names of numbers below 0 in their octave.
    long long wide = note;
    // For note -1: octave -((11 + 1) / 12) = -1 and name index -1 + 12 = 11, so "B-1"; plain
    // division would give octave 0 and a negative index.
    long long octave = wide >= 0 ? wide / 12 : -((11 - wide) / 12);
    return YString(NoteNames[wide - 12 * octave]) + YString::FromInteger(octave);
}

const YCharFilter::Interface& YValueMIDINote::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueMIDINote::FormatValue() const
{
    return FormatNote(GetNumber());
}

bool YValueMIDINote::ParseValue(const YString& text)
{
    long long note;
    // Text that is not a note name, such as "60", goes to the base number parser as typed,
    // untrimmed.
    if (!ReadNoteName(Trimmed(text), note))
        return YValueNumber::ParseValue(text);
    if (note > std::numeric_limits<int>::max() || note < std::numeric_limits<int>::min())
        return false;
    return Assign(static_cast<int>(note));
}

YString YValueMIDINote::FormatStepText(int index) const
{
    return index >= 0 && index <= 127 ? FormatNote(index) : YString();
}

// Integer with a special number

YValueIntWithSpecialValue0::YValueIntWithSpecialValue0(const YLinkedValue<int>& binding, int minimum, int maximum,
                                                       int specialValue, const YString& specialText)
    : YValueNumber(binding, minimum, maximum), SpecialValue(specialValue), SpecialText(specialText)
{
}

const YCharFilter::Interface& YValueIntWithSpecialValue0::GetCharFilter() const
{
    return YCharFilter::AllFilter;
}

YString YValueIntWithSpecialValue0::FormatValue() const
{
    return GetNumber() == SpecialValue ? SpecialText : YValueNumber::FormatValue();
}

bool YValueIntWithSpecialValue0::ParseValue(const YString& text)
{
    // An empty special text is never matched, so an empty entry still reaches the number parser.
    if (!SpecialText.IsEmpty() && Trimmed(text).EqualsNoCase(SpecialText))
        return Assign(SpecialValue);
    return YValueNumber::ParseValue(text);
}

YString YValueIntWithSpecialValue0::FormatStepText(int index) const
{
    // Step indices count from the minimum: with minimum -1 and special value 0, index 1 shows the
    // special text; the sum is widened so it cannot overflow int.
    if (static_cast<long long>(GetMinimum()) + index == SpecialValue)
        return SpecialText;
    return YValueNumber::FormatStepText(index);
}
