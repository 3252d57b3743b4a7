// The effect side of the VST 2.4 interface: owns the effect record a host drives, turns each
// dispatcher opcode into a call of a virtual operation (default answers: "not handled"), and
// wraps the host call-back for the calls an effect makes. Subclasses override the operations
// they answer. The effect owns its editor; the host deletes the effect with kEffectClose.
// No exception leaves an entry point the host calls.
#pragma once

#include "hosts/vst2/sdk/YVST2Constants.h"
#include "hosts/vst2/sdk/YVST2Editor.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Events.h"
#include "hosts/vst2/sdk/YVST2Speakers.h"
#include "hosts/vst2/sdk/YVST2TimeInfo.h"

class YVST2AudioEffect
{
public:
    // The record starts as the interface expects: 1 input, 2 outputs, version 1, no flags,
    // sample rate 44100, block size 1024. host may be null (then no call reaches a host).
    YVST2AudioEffect(vst2::HostCallback host, vst2::Int32 programCount, vst2::Int32 parameterCount);
    virtual ~YVST2AudioEffect();

    YVST2AudioEffect(const YVST2AudioEffect&) = delete;
    YVST2AudioEffect& operator=(const YVST2AudioEffect&) = delete;

    vst2::Effect* getAeffect() { return &Record; }
    // The effect that owns a record made by this class.
    static YVST2AudioEffect* FromRecord(vst2::Effect* record);
    // Takes the editor (null removes it) and sets the has-editor flag accordingly.
    void setEditor(YVST2Editor* editor);
    YVST2Editor* getEditor() const { return Editor; }

    // The record
    void setNumInputs(vst2::Int32 count) { Record.InputCount = count; }
    void setNumOutputs(vst2::Int32 count) { Record.OutputCount = count; }
    void setNumParams(vst2::Int32 count) { Record.ParameterCount = count; }
    void setUniqueID(vst2::Int32 id) { Record.UniqueID = id; }
    void setInitialDelay(vst2::Int32 samples) { Record.InitialDelay = samples; }
    void canProcessReplacing(bool state) { SetFlag(vst2::kEffectCanReplacing, state); }
    void canDoubleReplacing(bool state) { SetFlag(vst2::kEffectCanDoubleReplacing, state); }
    void programsAreChunks(bool state) { SetFlag(vst2::kEffectProgramChunks, state); }
    void isSynth(bool state) { SetFlag(vst2::kEffectIsSynth, state); }
    void noTail(bool state) { SetFlag(vst2::kEffectNoSoundInStop, state); }
    float getSampleRate() const { return SampleRate; }
    vst2::Int32 getBlockSize() const { return BlockSize; }

    bool hasHostCallback() const { return Host != nullptr; }
    // Calls to the host; each answers "nothing" without a host.
    vst2::IntPtr CallHost(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* pointer = nullptr,
                          float option = 0.0f);
    // The host's VST version; 1 when there is no host or it answers 0.
    vst2::Int32 getMasterVersion();
    // The host's transport for the current block with the fields of the request mask, or null.
    vst2::TimeInfo* getTimeInfo(vst2::Int32 requestMask);
    bool getHostProductString(char* text);
    bool sendVstEventsToHost(vst2::Events* events);
    bool ioChanged();
    bool sizeWindow(vst2::Int32 width, vst2::Int32 height);
    bool beginEdit(vst2::Int32 index);
    bool endEdit(vst2::Int32 index);
    // Sets the parameter through setParameter, then tells the host.
    void setParameterAutomated(vst2::Int32 index, float value);
    // Asks the host for MIDI events (older hosts need it).
    void wantEvents(vst2::Int32 filter = 1);

    // Operations the dispatcher calls
    virtual vst2::IntPtr dispatcher(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer,
                                    float option);
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    // Asks for MIDI events when the effect is a synth or says it receives MIDI events.
    virtual void resume();
    virtual void setSampleRate(float rate) { SampleRate = rate; }
    virtual void setBlockSize(vst2::Int32 frames) { BlockSize = frames; }
    virtual void setProgram(vst2::Int32 program) { CurrentProgram = program; }
    virtual vst2::Int32 getProgram() { return CurrentProgram; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual bool getProgramNameIndexed(vst2::Int32, vst2::Int32, char*) { return false; }
    virtual void getParameterLabel(vst2::Int32, char* text) { *text = 0; }
    virtual void getParameterDisplay(vst2::Int32, char* text) { *text = 0; }
    virtual void getParameterName(vst2::Int32, char* text) { *text = 0; }
    virtual bool canParameterBeAutomated(vst2::Int32) { return true; }
    virtual bool string2parameter(vst2::Int32, char*) { return false; }
    // isPreset: the host asks for one program rather than the bank.
    virtual vst2::Int32 getChunk(void** data, bool)
    {
        *data = nullptr;
        return 0;
    }
    virtual vst2::Int32 setChunk(void*, vst2::Int32, bool) { return 0; }
    virtual vst2::Int32 processEvents(vst2::Events*) { return 0; }
    virtual bool getInputProperties(vst2::Int32, vst2::PinProperties*) { return false; }
    virtual bool getOutputProperties(vst2::Int32, vst2::PinProperties*) { return false; }
    virtual vst2::Int32 getPlugCategory();
    virtual bool setSpeakerArrangement(vst2::SpeakerArrangement*, vst2::SpeakerArrangement*) { return false; }
    virtual bool getSpeakerArrangement(vst2::SpeakerArrangement** input, vst2::SpeakerArrangement** output);
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual vst2::Int32 getVendorVersion() { return 0; }
    virtual vst2::IntPtr vendorSpecific(vst2::Int32, vst2::IntPtr, void*, float) { return 0; }
    // 1 yes, -1 no, 0 unknown.
    virtual vst2::Int32 canDo(char*) { return 0; }
    virtual vst2::Int32 getGetTailSize() { return 0; }
    virtual vst2::Int32 getVstVersion() { return vst2::kVSTVersion; }
    // The host's automation state (kHostGetAutomationState).
    virtual vst2::Int32 getAutomationState();
    virtual vst2::Int32 startProcess() { return 0; }
    virtual vst2::Int32 stopProcess() { return 0; }
    virtual bool setProcessPrecision(vst2::Int32) { return false; }
    virtual vst2::Int32 getNumMidiInputChannels() { return 0; }
    virtual vst2::Int32 getNumMidiOutputChannels() { return 0; }

    // Processing and parameters (the record's other entries)
    virtual void setParameter(vst2::Int32, float) {}
    virtual float getParameter(vst2::Int32) { return 0.0f; }
    virtual void processReplacing(float**, float**, vst2::Int32) {}
    virtual void processDoubleReplacing(double**, double**, vst2::Int32) {}
    // The older accumulating call: the result is added to what the outputs hold.
    virtual void process(float**, float**, vst2::Int32) {}

protected:
    float SampleRate = 44100.0f;
    vst2::Int32 BlockSize = 1024;
    vst2::Int32 CurrentProgram = 0;

private:
    void SetFlag(vst2::Int32 flag, bool state);
    vst2::IntPtr DispatchEditor(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer, float option);

    static vst2::IntPtr DispatcherEntry(vst2::Effect* record, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value,
                                        void* pointer, float option);
    static void ProcessEntry(vst2::Effect* record, float** inputs, float** outputs, vst2::Int32 frames);
    static void ProcessReplacingEntry(vst2::Effect* record, float** inputs, float** outputs, vst2::Int32 frames);
    static void ProcessDoubleReplacingEntry(vst2::Effect* record, double** inputs, double** outputs,
                                            vst2::Int32 frames);
    static void SetParameterEntry(vst2::Effect* record, vst2::Int32 index, float value);
    static float GetParameterEntry(vst2::Effect* record, vst2::Int32 index);

    vst2::Effect Record;
    vst2::HostCallback Host;
    YVST2Editor* Editor = nullptr; // owned
};
