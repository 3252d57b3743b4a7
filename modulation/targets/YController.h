// The assignment of one MIDI controller to a host parameter, and of one MIDI note: the plug-in
// core holds 32 of each. Controller numbers 0 to 127 are control changes, 128 channel
// aftertouch, 129 pitch bend, 130 and 131 note velocities; a channel of 0 listens to all.
#pragma once

#include "foundation/text/YString.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/interface/YPluginParameter.h"

#include <cstdint>

class YAudioPlugin;
struct YXMLStoreContext;

class YController
{
public:
    YController();
    YController(const YController&) = delete;
    YController& operator=(const YController&) = delete;

    // The record's attributes in its "Controller" element (modulation/controllers).
    void Store(YXMLStoreContext& context);
    // The target index again from the stored identifier; -1 when the plug-in has no such parameter.
    void RebindParameter();
    // Whether an event of the channel (1 to 16) and the controller number drives the record.
    bool Matches(int channel, int controller) const;
    // The target's value for a controller value v in 0..1.
    double MapValue(double v) const;
    // Whether every field but Enabled holds the value of a new record.
    bool IsAtDefaults() const;
    // The records as elements prefix + number (from first); a disabled record leaves none unless
    // its fields were changed, and a missing element returns its record to a new record's
    // settings.
    static void StoreList(YXMLStoreContext& context, YController* const* records, int count, const char* prefix,
                          int first);
    // The settings of another record, so that a load can work on a copy aside.
    void CopySettings(const YController& other);
    // Exchanges the settings with another record; the values are stored whole (the audio thread
    // reads them).
    void SwapSettings(YController& other);

    YPluginParameter Enabled;
    int32_t index = 0; // host index of the target
    YString ParameterName;
    YPluginParameter Value;
    YPluginParameter MaxValue;
    YPluginParameter Range;
    int32_t FullRange = RangeInterval; // YRangeMode
    YPluginParameter Invert;
    int32_t Channel = 0;
    int32_t Controller = 1;
    YAudioPlugin* Owner = nullptr; // the plug-in core, set after construction
};

class YNoteController
{
public:
    YNoteController();
    YNoteController(const YNoteController&) = delete;
    YNoteController& operator=(const YNoteController&) = delete;

    void Store(YXMLStoreContext& context);
    void RebindParameter();
    bool IsAtDefaults() const;
    bool ListensTo(int channel) const { return Channel == 0 || Channel == channel; }
    // Key tracking of a key with the pitch bend in semitones (the key's frequency in the
    // framework's tuning, key 60 at 523.25 Hz).
    double KeyTrackingValue(int key, double bendSemitones) const;
    static void StoreList(YXMLStoreContext& context, YNoteController* const* records, int count, const char* prefix,
                          int first);
    void CopySettings(const YNoteController& other);
    void SwapSettings(YNoteController& other);
    // The key-tracking position of a note's frequency in Hz: (f - 20) / 19980, or on a log scale
    // (log10 f - log10 20) / 3, kept in 0..1 (notes below 20 Hz and bends above 20 kHz included).
    static double KeyTracking(double frequency, bool logarithmic);
    // Value + (MaxValue - Value) x the key-tracking position.
    double KeyTrackingValue(double frequency) const;

    YPluginParameter Enabled;
    YPluginParameter Value;
    YPluginParameter MaxValue;
    int32_t index = 0;
    YString ParameterName;
    int32_t Mode = NoteControllerLogarithmic; // YNoteControllerMode
    YAudioPlugin* Owner = nullptr;
    int32_t Channel = 0;
    int32_t Note = 48;
};
