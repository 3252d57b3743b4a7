// The host transport record that an effect asks for with kHostGetTime, and the flag bits that
// both ask for fields (the request mask passed as value) and say which fields are valid.
// The host owns the record; it stays valid until the effect's processing call returns.
#pragma once

#include "hosts/vst2/sdk/YVST2Effect.h"

namespace vst2
{

struct TimeInfo
{
    double SamplePosition; // always valid
    double SampleRate;     // always valid
    double NanoSeconds;    // system time
    double PositionPPQ;    // song position in quarter notes
    double Tempo;          // beats per minute
    double BarStartPPQ;    // start of the current bar in quarter notes
    double CycleStartPPQ;
    double CycleEndPPQ;
    Int32 TimeSignatureNumerator;
    Int32 TimeSignatureDenominator;
    Int32 SMPTEOffset;
    Int32 SMPTEFrameRate;
    Int32 SamplesToNextClock; // MIDI clock (24 per quarter note), may be negative
    Int32 Flags;              // TimeInfoFlags
};

enum TimeInfoFlags : Int32
{
    kTimeTransportChanged = 1 << 0, // play, cycle or record state changed
    kTimeTransportPlaying = 1 << 1,
    kTimeTransportCycleActive = 1 << 2,
    kTimeTransportRecording = 1 << 3,
    kTimeAutomationWriting = 1 << 6,
    kTimeAutomationReading = 1 << 7,
    kTimeNanosValid = 1 << 8,
    kTimePPQPositionValid = 1 << 9,
    kTimeTempoValid = 1 << 10,
    kTimeBarsValid = 1 << 11,
    kTimeCyclePositionValid = 1 << 12, // cycle start and end
    kTimeSignatureValid = 1 << 13,
    kTimeSMPTEValid = 1 << 14,
    kTimeClockValid = 1 << 15,
};

enum SMPTEFrameRate : Int32
{
    kSMPTE24fps = 0,
    kSMPTE25fps = 1,
    kSMPTE2997fps = 2,
    kSMPTE30fps = 3,
    kSMPTE2997dfps = 4,
    kSMPTE30dfps = 5,
    kSMPTEFilm16mm = 6,
    kSMPTEFilm35mm = 7,
    kSMPTE239fps = 10,
    kSMPTE249fps = 11,
    kSMPTE599fps = 12,
    kSMPTE60fps = 13,
};

} // namespace vst2
