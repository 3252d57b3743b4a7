// Event records exchanged with kEffectProcessEvents (host to effect) and kHostProcessEvents
// (effect to host). The sender owns the list and its events for the duration of the call.
#pragma once

#include "hosts/vst2/sdk/YVST2Effect.h"

namespace vst2
{

enum EventType : Int32
{
    kEventMidi = 1,
    kEventSysEx = 6,
};

// The common head of every event; ByteSize counts the bytes after the first eight.
struct Event
{
    Int32 Type;
    Int32 ByteSize;
    Int32 DeltaFrames; // sample offset in the current block
    Int32 Flags;
    char Data[16];
};

enum MidiEventFlags : Int32
{
    kMidiEventIsRealtime = 1 << 0,
};

// A short MIDI message; 32 bytes, a valid Event.
struct MidiEvent
{
    Int32 Type;     // kEventMidi
    Int32 ByteSize; // sizeof (MidiEvent)
    Int32 DeltaFrames;
    Int32 Flags;      // MidiEventFlags
    Int32 NoteLength; // in samples, 0 when unknown
    Int32 NoteOffset; // offset into the note from its start, in samples
    char MidiData[4]; // status, two data bytes, one reserved byte (0)
    char Detune;      // -64 to +63 cents
    char NoteOffVelocity;
    char Reserved1;
    char Reserved2;
};

// A system-exclusive message whose bytes the sender owns.
struct MidiSysExEvent
{
    Int32 Type;     // kEventSysEx
    Int32 ByteSize; // sizeof (MidiSysExEvent)
    Int32 DeltaFrames;
    Int32 Flags; // 0
    Int32 DumpBytes;
    IntPtr Reserved1;
    char* SysExDump;
    IntPtr Reserved2;
};

// A list of event pointers; the array runs on past its declared two entries (EventCount of them).
struct Events
{
    Int32 EventCount;
    IntPtr Reserved; // 0
    Event* List[2];
};

} // namespace vst2
