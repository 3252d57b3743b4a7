// The enumerated settings of the modulators, multiparameters and controllers, and the name
// tables through which they are stored in XML and shown by the editors. A name's position in its
// table is the value; a lookup ignores letter case, and an empty or unknown name gives 0.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

// How a modulation value in -1..1 becomes a target value (see ApplyModulationRange).
enum YRangeMode : int32_t
{
    RangeUpAndDown = 0,
    RangeFullRange = 1,
    RangeUpOnly = 2,
    RangeDownOnly = 3,
    RangeInterval = 4,
};

enum YLFOFollowerMode : int32_t
{
    FollowerLinear = 0,
    FollowerSquared = 1,
    FollowerLogarithmic = 2,
    FollowerDirect = 3,
};

// What starts and stops the envelope of a modulator.
enum YLFOEnvelopeMode : int32_t
{
    EnvelopeSourceMIDI = 0,
    EnvelopeSourceAudio = 1,
};

enum YLFOEnvelopeAction : int32_t
{
    EnvelopeStartSingle = 0,
    EnvelopeStart = 1,
    EnvelopeStartForced = 2,
    EnvelopeStopSingle = 3,
    EnvelopeStop = 4,
    EnvelopeIgnore = 5,
};

enum YLFORandomMode : int32_t
{
    RandomSmooth = 0,
    RandomSteps = 1,
};

enum YMultiParameterMode : int32_t
{
    MultiParameterNormal = 0,
    MultiParameterSwitch = 1,
    MultiParameterTrigger = 2,
    MultiParameterBanks = 3,
};

enum YMultiParameterValueMode : int32_t
{
    MultiParameterPercents = 0,
    MultiParameterByFirstParameter = 1,
};

enum YLFOMode : int32_t
{
    LFOModeNormal = 0,
    LFOModeEnvelope = 1,
    LFOModeMIDIEnvelope = 2,
    LFOModeRandom = 3,
    LFOModePitch = 4,
};

enum YNoteControllerMode : int32_t
{
    NoteControllerLinear = 0,
    NoteControllerLogarithmic = 1,
    NoteControllerOnOff = 2,
    NoteControllerOnOffAllOctaves = 3,
    NoteControllerSwitch = 4,
    NoteControllerSwitchAllOctaves = 5,
};

// One name table: Names[value], Count entries.
struct YModulationNameTable
{
    const char* const* Names;
    int32_t Count;

    // The name of a value; empty outside the table.
    YString GetName(int value) const;
};

extern const YModulationNameTable RangeModeNames;
extern const YModulationNameTable LFOFollowerModeNames;
extern const YModulationNameTable LFOEnvelopeModeNames;
extern const YModulationNameTable LFOEnvelopeActionNames;
extern const YModulationNameTable LFORandomModeNames;
extern const YModulationNameTable MultiParameterModeNames;
extern const YModulationNameTable MultiParameterValueModeNames;
extern const YModulationNameTable LFOModeNames;
extern const YModulationNameTable NoteControllerModeNames;

// The value of a stored name (case ignored, no trimming); 0 for an empty or unknown name.
int32_t ParseRangeMode(const YString& name);
int32_t ParseLFOFollowerMode(const YString& name);
int32_t ParseLFOEnvelopeMode(const YString& name);
int32_t ParseLFOEnvelopeAction(const YString& name);
int32_t ParseLFORandomMode(const YString& name);
int32_t ParseMultiParameterMode(const YString& name);
int32_t ParseMultiParameterValueMode(const YString& name);
int32_t ParseLFOMode(const YString& name);
int32_t ParseNoteControllerMode(const YString& name);
