// Turns the host's transport of one block (the record a VST 2.4 host answers to a time request,
// or none) into the plug-in's YHostTimeInfo, keeping the running position for hosts that give no
// position and the last played position for jump detection. Owned by the adapter; audio thread.
#pragma once

#include "dsp/midi/YMIDIState.h"
#include "hosts/vst2/sdk/YVST2TimeInfo.h"

class YVST2Transport
{
public:
    // The fields the adapter asks the host for: transport changed, playing, cycle active,
    // automation writing and reading, position, tempo, bars, cycle positions, time signature.
    static constexpr vst2::Int32 RequestMask = 0x3EC7;

    // The running position starts again at 0 (resume).
    void Restart() { RunningPosition = 0.0; }

    // Fills record for a block of frames at the host sample rate; host may be null.
    void Read(const vst2::TimeInfo* host, int frames, double sampleRate, YHostTimeInfo& record);

    double GetRunningPosition() const { return RunningPosition; }

private:
    // The running position for this block, then advanced by its length at the record's tempo.
    double TakeRunningPosition(int frames, double sampleRate, double tempo);

    double RunningPosition = 0.0;  // quarter notes
    double LastHostPosition = 0.0; // quarter notes, while the host played
};
