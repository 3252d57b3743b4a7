/*
 * Holds the constant row of each channel mode and answers the mode questions with index ranges
 * over the enum. GetInfo and GetName turn a bad index into row 0. FromName goes through a name
 * table that is built from the Name column on its first call.
 */
#include "plugin/base/YChannelModes.h"

#include "foundation/containers/YIdentifierTable.h"

namespace
{
// Rows follow the enum order, so row i is mode i; GetInfo and the Names array below both rely on
// this.
const YChannelModes::Info Modes[YChannelModes::Count] = {
    {"Left + Right", "Left + Right", "L+R", "Default setting for stereo (or mono) processing.", 2, 2},
    {"Left", "Left", "L", "Processes the left channel only.", 1, 2},
    {"Right", "Right", "R", "Processes the right channel only.", 1, 2},
    {"Mono", "Mid", "M", "Processes mid content.", 1, 2},
    {"Stereo", "Side", "S", "Processes side content.", 1, 2},
    {"Mono + Stereo", "Mid + Side", "M+S", "Processes mid & side contents separately.", 2, 2},
    {"Left + Right (neg)", "Left + Right (neg)", "L+R-", "Processes both channels, but inverts the right one.", 2, 2},
    {"Left & zero Right", "Left & zero Right", "L (R0)", "Processes the left channel, silences right channel.", 1, 2},
    {"Right & zero Left", "Right & zero Left", "R (L0)", "Processes the right channel, silences left channel.", 1, 2},
    {"Mono & zero Stereo", "Mid & zero Side", "M (S0)", "Processes the mid channel, silences side channel.", 1, 2},
    {"Stereo & zero Mono", "Side & zero Mid", "S (M0)", "Processes the side channel, silences mid channel.", 1, 2},
    {"Surround", "Surround", "7.1", "Surround processing of up to 8 channels.", 8, 8},
};

// Points at the Name strings of Modes in mode order, so an index in the name table is the mode
// number.
const char* const Names[YChannelModes::Count] = {
    Modes[0].Name, Modes[1].Name, Modes[2].Name, Modes[3].Name, Modes[4].Name,  Modes[5].Name,
    Modes[6].Name, Modes[7].Name, Modes[8].Name, Modes[9].Name, Modes[10].Name, Modes[11].Name,
};

YIdentifierTable<YChannelModes::Count>& NameTable()
{
    // A function-local static, built on the first call of FromName rather than at load.
    static YIdentifierTable<YChannelModes::Count> table(Names);
    return table;
}
}

const YChannelModes::Info& YChannelModes::GetInfo(int mode)
{
    // For example GetInfo(12) or GetInfo(-1) returns the Left + Right row, so GetName of either
    // gives "Left + Right".
    if (mode < 0 || mode >= Count)
        mode = 0;
    return Modes[mode];
}

int YChannelModes::FromName(const YString& name)
{
    return NameTable().Parse(name);
}

YString YChannelModes::GetName(int mode)
{
    return YString(GetInfo(mode).Name);
}

bool YChannelModes::IsStereoMode(int mode)
{
    // Modes 1 to 10, that is every mode except LeftRight and Surround.
    return mode > LeftRight && mode < Surround;
}

bool YChannelModes::IsMidSideMode(int mode)
{
    return mode == Mid || mode == Side || mode == MidSide || mode == MidZeroSide || mode == SideZeroMid;
}

bool YChannelModes::IsTwoChannelDerivedMode(int mode)
{
    // Modes 3 to 10, which besides the mid/side modes also take in LeftRightNegated, LeftZeroRight
    // and RightZeroLeft.
    return mode >= Mid && mode <= SideZeroMid;
}
