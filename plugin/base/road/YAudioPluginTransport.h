// Transport and timing of the block road. The host's record (the plug-in's TimeInfo) is filled by
// the host adapter before each block on the audio thread; across the pieces of a cut block this
// moves its song position on at the record's tempo, and it makes the record the core reads.
// Audio thread only.
#pragma once

#include "dsp/midi/YMIDIState.h"

class YAudioPluginTransport
{
public:
    // The record for the core: the host's while its transport runs, else positions of -1.
    static void Report(const YHostTimeInfo& host, YHostTimeInfo& record);

    // The pieces of one block of the host's record time at the processing rate; the position moves
    // only while the plug-in follows the host's time.
    YAudioPluginTransport(YHostTimeInfo& time, bool followsHost, double rate);
    // The record's position at the start of the next piece.
    void BeginPiece()
    {
        if (FollowsHost)
            Time.PositionPPQ = Position;
    }
    // The next piece starts frames later.
    void Advance(int frames) { Position += frames * PerSample; }

private:
    YHostTimeInfo& Time;
    bool FollowsHost;
    double Position;  // quarter notes
    double PerSample; // quarter notes per sample
};
