// The twelve channel modes in which a plug-in processes a stereo (or surround) signal: names for
// the editor and the stored state, and the channel counts the processing set-up takes from them.
// Constant tables; the name lookup is built once and only read afterwards.
#pragma once

#include "foundation/text/YString.h"

namespace YChannelModes
{
enum Mode : int
{
    LeftRight = 0,
    Left = 1,
    Right = 2,
    Mid = 3,
    Side = 4,
    MidSide = 5,
    LeftRightNegated = 6,
    LeftZeroRight = 7,
    RightZeroLeft = 8,
    MidZeroSide = 9,
    SideZeroMid = 10,
    Surround = 11,
};

constexpr int Count = 12;

struct Info
{
    const char* Name;        // stored with the state under "ChannelMode"
    const char* MidSideName; // the name in mid/side wording
    const char* ShortName;
    const char* Description;
    int EffectChannels; // channels the effect processes
    int BufferChannels; // channels of the plug-in's buffers
};

// The row of a mode; modes outside 0-11 read as mode 0.
const Info& GetInfo(int mode);
// The mode of a stored name, compared without regard to case; empty or unknown names give 0.
int FromName(const YString& name);
YString GetName(int mode);

// Modes that rearrange a stereo pair before processing and restore it afterwards.
bool IsStereoMode(int mode);
// Modes that process mid and side: Mid, Side, MidSide, MidZeroSide and SideZeroMid.
bool IsMidSideMode(int mode);
// Modes whose effect channels are made from both input channels or from one with the other
// silenced: Mid to SideZeroMid.
bool IsTwoChannelDerivedMode(int mode);
}
