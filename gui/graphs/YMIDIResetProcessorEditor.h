// YMIDIResetProcessorEditor: the panel that edits which MIDI notes restart a modulator: note-on and
// note-off switches, the enable button, velocity and key ranges, the restart phase and the
// channel. The processor's settings are atomics read by the audio thread per note: the controls
// edit plain copies and every change writes them through at once. Without a parent the panel is a
// window of its own. A processor that goes first detaches the panel. Main thread.
#pragma once

#include "dsp/midi/YMIDIResetProcessor.h"
#include "gui/standard/YStatic.h"

#include <cstdint>

class YMIDIResetProcessorEditor : public YPanel, public YMIDIResetProcessor::EditorLink
{
public:
    YMIDIResetProcessorEditor(YControl* parent, YMIDIResetProcessor& processor, int kind);
    ~YMIDIResetProcessorEditor() override;

    // Registers the editor as the processors' editor seam (the editor layer's start-up).
    static void RegisterSeam();

    // Writes the controls' settings into the processor.
    void Apply();
    // Reads the processor's settings into the controls.
    void Reload();
    void ProcessorGone() override { Processor = nullptr; }
    YMIDIResetProcessor* GetProcessor() const { return Processor; }

private:
    void OnSettingChange(YOnNotifyParams* params);
    void OnSwitchClick(YOnClickParams* params);

    YMIDIResetProcessor* Processor;
    bool Enabled = false;
    uint8_t NoteOn = 1, NoteOnOnlyFirst = 0, NoteOff = 0, NoteOffOnlyLast = 0;
    double MinVelocity = 0, MaxVelocity = 1, Phase = 0;
    int MinNote = 0, MaxNote = 127, Channel = 0;
};
