/*
 * Turns the fixed name list of each enumerated setting into a YModulationNameTable and defines one
 * parse function per table. A parse function builds a YNameLookup from its table on its first call
 * and answers names through it. GetName goes the other way, from value to name, by position.
 */
#include "modulation/targets/YModulationNames.h"

#include "foundation/containers/YNameIndexTable.h"

namespace
{
// Position is the stored value, so each list follows its enum: index 4 here is "Interval", as
// RangeInterval is 4. Reordering a list changes what saved files load to.
const char* const RangeModes[] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};
const char* const FollowerModes[] = {"Linear", "Squared", "Logarithmic", "Direct"};
const char* const EnvelopeModes[] = {"MIDI", "Audio"};
const char* const EnvelopeActions[] = {"Start single", "Start", "Start forced", "Stop single", "Stop", "Ignore"};
const char* const RandomModes[] = {"Smooth", "Steps"};
const char* const MultiParameterModes[] = {"Normal", "Switch", "Trigger", "Banks"};
const char* const MultiParameterValueModes[] = {"Percents", "By first parameter"};
const char* const LFOModes[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
// The same order rule holds here: "Switch (all octaves)" is index 5, which is
// NoteControllerSwitchAllOctaves.
const char* const NoteControllerModes[] = {"Linear", "Logarithmic",         "On/Off", "On/Off (all octaves)",
                                           "Switch", "Switch (all octaves)"};

// The count comes from the array type, so it cannot drift from the list: Table(EnvelopeModes)
// gives {EnvelopeModes, 2}.
template <int N>
constexpr YModulationNameTable Table(const char* const (&names)[N])
{
    return {names, N};
}

// The lookup of one table, built on its first use.
class YNameLookup
{
public:
    explicit YNameLookup(const YModulationNameTable& table)
    {
        for (int i = 0; i < table.Count; ++i)
            Index.Add(YString(table.Names[i]), i);
    }
    int32_t Parse(const YString& name) const
    {
        int value = 0;
        // 0 is also the failure answer, so an empty or unknown name reads as the table's first
        // entry, e.g. "Up and down" for a range mode.
        if (name.IsEmpty() || !Index.FindValue(name, value))
            return 0;
        return value;
    }

private:
    YNameIndexTable Index;
};
}

const YModulationNameTable RangeModeNames = Table(RangeModes);
const YModulationNameTable LFOFollowerModeNames = Table(FollowerModes);
const YModulationNameTable LFOEnvelopeModeNames = Table(EnvelopeModes);
const YModulationNameTable LFOEnvelopeActionNames = Table(EnvelopeActions);
const YModulationNameTable LFORandomModeNames = Table(RandomModes);
const YModulationNameTable MultiParameterModeNames = Table(MultiParameterModes);
const YModulationNameTable MultiParameterValueModeNames = Table(MultiParameterValueModes);
const YModulationNameTable LFOModeNames = Table(LFOModes);
const YModulationNameTable NoteControllerModeNames = Table(NoteControllerModes);

YString YModulationNameTable::GetName(int value) const
{
    // A negative or too large value, such as one from a damaged setting, gives an empty name
    // instead of reading past Names.
    if (value < 0 || value >= Count)
        return YString();
    return YString(Names[value]);
}

// Each expansion defines one parse function with its own static lookup. The language initialises a
// function-local static once, even when several threads make the first call together.
#define YK_NAME_PARSER(function, table)                                                                                \
    int32_t function(const YString& name)                                                                              \
    {                                                                                                                  \
        static const YNameLookup lookup(table);                                                                        \
        return lookup.Parse(name);                                                                                     \
    }

YK_NAME_PARSER(ParseRangeMode, RangeModeNames)
YK_NAME_PARSER(ParseLFOFollowerMode, LFOFollowerModeNames)
YK_NAME_PARSER(ParseLFOEnvelopeMode, LFOEnvelopeModeNames)
YK_NAME_PARSER(ParseLFOEnvelopeAction, LFOEnvelopeActionNames)
YK_NAME_PARSER(ParseLFORandomMode, LFORandomModeNames)
YK_NAME_PARSER(ParseMultiParameterMode, MultiParameterModeNames)
YK_NAME_PARSER(ParseMultiParameterValueMode, MultiParameterValueModeNames)
YK_NAME_PARSER(ParseLFOMode, LFOModeNames)
YK_NAME_PARSER(ParseNoteControllerMode, NoteControllerModeNames)
