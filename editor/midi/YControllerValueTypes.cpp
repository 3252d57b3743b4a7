/*
 * Supplies the display names of controller numbers and channels, and the enumeration traits of the
 * note-controller mode. GetName looks a number up in a fixed order: first the four special names
 * above 127, then the fixed table, then the numbered runs, and last the bare three-digit number.
 * MakeList calls GetName for every number from 0 up, so a list position equals its controller
 * number.
 */
#include "editor/midi/YControllerValueTypes.h"

#include "foundation/core/YException.h"

// The index must lie within the enumeration's count, because it goes straight into the name table.
const char* YValueEnumTraits<YNoteControllerMode>::GetName(int index)
{
    return NoteControllerModeNames.Names[index];
}

// Forwards to ParseNoteControllerMode and returns its result unchanged.
int YValueEnumTraits<YNoteControllerMode>::Parse(const YString& text)
{
    return ParseNoteControllerMode(text);
}

namespace YControllerNames
{

// Index 0 is "All" and index k from 1 to 16 is channel k, so the array holds ChannelCount (17)
// entries.
const char* const ChannelNames[ChannelCount] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                "9",   "10", "11", "12", "13", "14", "15", "16"};

namespace
{
// The fixed names of the MIDI controllers; the numbers between have none.
struct FixedControllerName
{
    int Number;
    const char* Name;
};

// GetName searches this table linearly. The numbers 32-63, 84-90 and 96-119 are in neither this
// table nor the runs.
const FixedControllerName FixedControllerNames[] = {
    {0, "Global 000 Bank select"},
    {1, "Global 001 Modulation wheel"},
    {2, "Global 002 Breath controller"},
    {3, "Global 003"},
    {4, "Global 004 Foot controller"},
    {5, "Global 005 Glide time"},
    {6, "Global 006 Data entry"},
    {7, "Global 007 Volume"},
    {8, "Global 008 Balance"},
    {9, "Global 009"},
    {10, "Global 010 Panorama"},
    {11, "Global 011 Expression"},
    {12, "Global 012 Effect 1"},
    {13, "Global 013 Effect 2"},
    {14, "User 014"},
    {15, "User 015"},
    {64, "Pedals 064 Sustain"},
    {65, "Pedals 065 Portamento"},
    {66, "Pedals 066 Sostenuto"},
    {67, "Pedals 067 Soft pedal"},
    {68, "Pedals 068 Legato"},
    {69, "Pedals 069 Hold 2"},
    {70, "Synth 070 Sound variation"},
    {71, "Synth 071 Resonance"},
    {72, "Synth 072 Release time"},
    {73, "Synth 073 Attack time"},
    {74, "Synth 074 Cut-off"},
    {91, "Effects 091 Reverb"},
    {92, "Effects 092 Tremolo"},
    {93, "Effects 093 Chorus"},
    {94, "Effects 094 Detune"},
    {95, "Effects 095 Phaser"},
    {120, "Action 120 All sound off"},
    {121, "Action 121 All controllers off"},
    {122, "Action 122 Local control"},
    {123, "Action 123 All notes off"},
    {124, "Action 124 off"},
    {125, "Action 125 on"},
    {126, "Action 126 Mono on"},
    {127, "Action 127 Poly on"},
};

// Runs of numbered names: the controller numbers first to last are "<prefix> nnn <word> k" with
// k counting from 1.
struct NumberedControllerRun
{
    // Both bounds are inclusive: GetName tests First <= number <= Last.
    int First, Last;
    const char* Prefix;
    const char* Word;
};

// The runs do not overlap the fixed table. For example, 23 falls in {22, 31, "User", "Ctrl"} and
// gives "User 023 Ctrl 2", because 23 - 22 + 1 = 2.
const NumberedControllerRun NumberedControllerRuns[] = {
    {16, 21, "User", "Knob"},
    {22, 31, "User", "Ctrl"},
    {75, 79, "Synth", "Control"},
    {80, 83, "Synth", "Tone"},
};

// These cover numbers 128-131 in this order, and GetName indexes them with number - 128. They are
// the only names that get translated.
const char* const SpecialControllerNames[] = {"Special Aftertouch", "Special Pitch-bend", "Special Velocity (on & off)",
                                              "Special Velocity (on)"};

// Pads with zeros to three digits, so 7 becomes "007", matching the digits inside the fixed names.
YString ThreeDigits(int number)
{
    return YString::FromInteger(number, 10, 3, '0');
}
} // namespace

YString GetName(int number)
{
    // A number outside 0-131 gives an empty string rather than an error.
    if (number < 0 || number >= Count)
        return YString();
    // The tables hold no number above 127, so without this branch 128-131 would only get a bare
    // three-digit name.
    if (number >= 128)
        return YTranslateMessage(SpecialControllerNames[number - 128]);
    for (const FixedControllerName& fixed : FixedControllerNames)
        if (fixed.Number == number)
            return fixed.Name;
    for (const NumberedControllerRun& run : NumberedControllerRuns)
        if (number >= run.First && number <= run.Last)
            return YString(run.Prefix) + " " + ThreeDigits(number) + " " + run.Word + " " +
                   YString::FromInteger(number - run.First + 1);
    // Numbers in the gaps end here, so 40 gives just "040".
    return ThreeDigits(number);
}

YStringList MakeList()
{
    // Holds Count (132) names in number order.
    YStringList names;
    for (int number = 0; number < Count; ++number)
        names.Add(GetName(number));
    return names;
}

} // namespace YControllerNames
