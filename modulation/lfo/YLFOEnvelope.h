// The envelope of a modulator ("MIDI Envelope" mode): an ADSR started and released by MIDI notes
// or by the input level crossing two thresholds, with the note count of the "single" actions.
#pragma once

#include "dsp/envelopes/YADSR.h"
#include "plugin/interface/YPluginParameter.h"

#include <atomic>

class YControl;

class YLFOEnvelope
{
public:
    YLFOEnvelope();
    YLFOEnvelope(const YLFOEnvelope&) = delete;
    YLFOEnvelope& operator=(const YLFOEnvelope&) = delete;

    // The definitions' default values (names and ranges stay as the constructor made them) and the
    // source and actions.
    void InitSettings();
    // Not playing: the note waits for a start (audio thread or set-up).
    void ResetNote();
    // Carries out one YLFOEnvelopeAction at a block offset.
    void Act(int action, int offset);
    // The audio trigger over one block: the smoothed power against the thresholds; the action of a
    // changed gate runs once at the end of the block.
    void RunAudioTrigger(const float* const* channels, int channelCount, int frames, double sampleRate);
    // The envelope's value after n more frames, clamped to 0..1.
    double Advance(int frames);

    YPluginParameter LFOAmount;
    YADSR ADSR;
    YControl* ADSREditor = nullptr; // not owned
    YADSR::NoteState NoteState;
    int32_t HeldNotes = 0;
    bool Project = false;
    YPluginParameter PhaseShift, IntervalSize;
    int32_t Source = 1;    // YLFOEnvelopeMode
    int32_t ActionOn = 0;  // YLFOEnvelopeAction
    int32_t ActionOff = 3; // YLFOEnvelopeAction
    YPluginParameter ThresholdOn, ThresholdOff, RMSLength;
    // The ADSR waits for its recomputation off the audio thread.
    std::atomic<bool> ComputePending{false};
    double Power = 0;
    bool Gate = false;
    double SmoothingCoefficients[2];
};
