// The host transport of the current block and the processing sample rate, as the host adapters
// fill them before each block; the MIDI decoder turns sample offsets into positions with them.
// Written and read on the audio thread only.
#pragma once

#include <cstdint>

struct YHostTimeInfo
{
    double Tempo = 120.0;         // beats per minute
    double PositionPPQ = 0.0;     // block start in quarter notes
    double BarStartPPQ = 0.0;     // current bar's start in quarter notes
    double SamplePosition = -1.0; // -1 when the host gives none
    int32_t Numerator = 4;
    int32_t Denominator = 4;
    bool Playing = false;
    bool PositionJumped = false;
    bool TransportChanged = false;
    bool PositionValid = false; // the adapters raise both validity flags at every block
    bool TempoValid = true;
    double LoopStart = -1.0; // quarter notes; -1 when there is no loop
    double LoopEnd = -1.0;
};

struct YMIDIState
{
    YHostTimeInfo TimeInfo;
    double SampleRate = 44100.0;

    // The position in quarter notes of a frame offset inside the current block.
    double PositionAt(int32_t sampleOffset) const
    {
        if (!(SampleRate > 0.0))
            return TimeInfo.PositionPPQ;
        return TimeInfo.PositionPPQ + sampleOffset * TimeInfo.Tempo / (SampleRate * 60.0);
    }
};
