// The windows that the editor's buttons open and that other parts of the editor build: one
// opener per kind, registered by the part that builds the window (process-wide, at start-up,
// main thread). A kind without an opener answers with a message box saying that the window is
// not available, so every button does something visible.
#pragma once

#include "foundation/text/YString.h"

class YAudioEffectPluginToAudioPluginAdapter;
class YControl;

enum class YPluginWindowKind : int
{
    ChannelModeMenu = 0,
    MIDISettings,
    SettingsMenu,
    Presets,
    ModulatorEditor,
    MultiParameterEditor,
    ArpeggiatorEditor,
    Count
};

class YPluginWindowOpeners
{
public:
    // Shows the window of the plug-in over its editor's top control, or with toggle hides it when
    // it shows; index: the modulator or multiparameter, -1 for the others. Returns the window now
    // shown, null when it hid one or showed none (a menu returns null too).
    using Opener = YControl* (*)(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* editor, int index,
                                 bool toggle);

    static void Set(YPluginWindowKind kind, Opener opener);
    static Opener Get(YPluginWindowKind kind);
    // The registered opener's answer; without one, the "not available" message over the editor
    // and null. A failing opener's YException is shown as an error; null then too.
    static YControl* Open(YPluginWindowKind kind, YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* editor,
                          int index = -1, bool toggle = true);
    // The window's name in messages ("MIDI settings").
    static YString GetTitle(YPluginWindowKind kind);
    // The text of the message shown for a kind without an opener.
    static YString GetNotAvailableText(YPluginWindowKind kind);
};
