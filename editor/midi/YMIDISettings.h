// The opener of the MIDI settings window from the plug-in editor (the toolbar's MIDI button).
#pragma once

class YControllerEditor;
class YPluginEditorFace;

// Shows the editor's MIDI settings window, owned by the editor's window. With toggle a shown
// window is hidden (the result is null) and otherwise a new one is built; without toggle a shown
// window stays as it is and a new one is built only when none shows. A new window selects the
// controller row (when not negative) and, with learn, starts MIDI learn on it.
YControllerEditor* ShowMIDISettings(YPluginEditorFace& editor, int row = -1, bool learn = false, bool toggle = false);
