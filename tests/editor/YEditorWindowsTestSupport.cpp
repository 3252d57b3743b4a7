/*
 * Counts the heap allocations one 256-frame block of silence makes through the plug-in's audio
 * entry, with the given MIDI messages scheduled at offsets 0, 1, 2 and so on.
 */
#include "YEditorWindowsTestSupport.h"

#include "../support/YAllocationCounter.h"

long YEditorWindowsTest::CountBlockAllocations(const std::vector<YMIDIMessage>& messages)
{
    std::vector<float> left(256, 0.0f), right(256, 0.0f), silence(256, 0.0f);
    float* inputs[YAudioPlugin::MaxSlots] = {};
    float* outputs[YAudioPlugin::MaxSlots] = {};
    inputs[0] = left.data();
    inputs[1] = right.data();
    inputs[8] = silence.data();
    inputs[9] = silence.data();
    outputs[0] = left.data();
    outputs[1] = right.data();
    int offset = 0;
    for (const YMIDIMessage& message : messages)
        Plugin->ScheduleMIDIEvent(offset++, message);
    // Made after scheduling, so only allocations inside ProcessAudio are counted.
    YAllocationCounter counter;
    Plugin->ProcessAudio(inputs, outputs, 256, 1);
    return counter.GetCount();
}
