// Integer values with texts of their own: MIDI note names ("C5", "C#5", "G10") and an integer
// with one number that has a word ("Off").
#pragma once

#include "gui/values/YValueNumber.h"

// A MIDI note number 0..127 shown by name and octave; typed names ("D#4", "eb4") or numbers.
class YValueMIDINote : public YValueNumber<int, int, 1, 0>
{
public:
    using YValueNumber::YValueNumber;

    // "C", "C#" .. "B" by note mod 12, then the octave note div 12.
    static YString FormatNote(int note);

    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    bool ParseValue(const YString& text) override;
    // Note index's name; "" outside 0..127.
    YString FormatStepText(int index) const override;
};

// An integer whose special number shows the special text (which also reads back as it).
class YValueIntWithSpecialValue0 : public YValueNumber<int, int, 1, 0>
{
public:
    YValueIntWithSpecialValue0(const YLinkedValue<int>& binding, int minimum, int maximum, int specialValue,
                               const YString& specialText);

    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    bool ParseValue(const YString& text) override;
    YString FormatStepText(int index) const override;

    int GetSpecialValue() const { return SpecialValue; }
    const YString& GetSpecialText() const { return SpecialText; }

private:
    int SpecialValue;
    YString SpecialText;
};
