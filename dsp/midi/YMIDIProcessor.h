// The MIDI processor that decodes raw host messages: a processor with a MIDI output side and the
// host transport that turns sample offsets into positions. The host-facing plug-in object is
// built on it.
#pragma once

#include "dsp/midi/YMIDIOutBase.h"
#include "dsp/midi/YMIDIProcessorBase.h"
#include "dsp/midi/YMIDIState.h"

class YMIDIProcessor : public YMIDIProcessorBase, public YMIDIOutBase, public YMIDIState
{
public:
    YMIDIProcessor();

    // Decodes one message of (at least) three bytes at a frame offset inside the current block
    // and calls the matching operation; answers true when a handled kind was delivered, false
    // for program changes, system messages and events lost to an exception.
    bool ProcessMIDIEvent(int32_t sampleOffset, const uint8_t* message);

private:
    bool DecodeMIDIEvent(int32_t sampleOffset, const uint8_t* message);
};
