// Pin properties (kEffectGetInputProperties, kEffectGetOutputProperties) and speaker
// arrangements (kEffectSetSpeakerArrangement, kEffectGetSpeakerArrangement). The caller owns
// the records passed in; an effect answering arrangements owns the records it points to.
#pragma once

#include "hosts/vst2/sdk/YVST2Constants.h"
#include "hosts/vst2/sdk/YVST2Effect.h"

namespace vst2
{

enum PinFlags : Int32
{
    kPinIsActive = 1 << 0,
    kPinIsStereo = 1 << 1,   // the pin is the first of a stereo pair
    kPinUseSpeaker = 1 << 2, // ArrangementType is valid
};

struct PinProperties
{
    char Label[kMaxLabelLength];           // 63 characters and the terminator
    Int32 Flags;                           // PinFlags
    Int32 ArrangementType;                 // SpeakerArrangementType
    char ShortLabel[kMaxShortLabelLength]; // 7 characters and the terminator
    char Future[48];
};

enum SpeakerArrangementType : Int32
{
    kArrangementUserDefined = -2,
    kArrangementEmpty = -1,
    kArrangementMono = 0,
    kArrangementStereo = 1,         // L R
    kArrangementStereoSurround = 2, // Ls Rs
    kArrangementStereoCenter = 3,   // Lc Rc
    kArrangementStereoSide = 4,     // Sl Sr
    kArrangementStereoCLfe = 5,     // C Lfe
    kArrangement30Cine = 6,
    kArrangement30Music = 7,
    kArrangement31Cine = 8,
    kArrangement31Music = 9,
    kArrangement40Cine = 10,
    kArrangement40Music = 11,
    kArrangement41Cine = 12,
    kArrangement41Music = 13,
    kArrangement50 = 14,
    kArrangement51 = 15,
    kArrangement60Cine = 16,
    kArrangement60Music = 17,
    kArrangement61Cine = 18,
    kArrangement61Music = 19,
    kArrangement70Cine = 20,
    kArrangement70Music = 21,
    kArrangement71Cine = 22,
    kArrangement71Music = 23,
    kArrangement80Cine = 24,
    kArrangement80Music = 25, // L R C Ls Rs Cs Sl Sr
    kArrangement81Cine = 26,
    kArrangement81Music = 27,
    kArrangement102 = 28,
    kArrangementCount = 29,
};

struct SpeakerProperties
{
    float Azimuth;   // radians, -pi to pi
    float Elevation; // radians, -pi/2 to pi/2
    float Radius;    // metres
    float Reserved;  // 0
    char Name[kMaxNameLength];
    Int32 Type; // speaker type
    char Future[28];
};

// An arrangement of up to eight speakers; hosts may allocate records whose Speakers array runs
// on past eight entries (ChannelCount of them).
struct SpeakerArrangement
{
    Int32 Type; // SpeakerArrangementType
    Int32 ChannelCount;
    SpeakerProperties Speakers[8];
};

} // namespace vst2
