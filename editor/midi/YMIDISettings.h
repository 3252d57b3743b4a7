// The opener of the MIDI settings window from the plug-in editor (the toolbar's MIDI button).
#pragma once

class YControllerEditor;
class YPluginEditor;

// Shows the editor's MIDI settings window, owned by the editor's window. The window is built on
// first use and when a controller row is asked for (a new window with that row selected and,
// with learn, MIDI learn on); otherwise a shown window is hidden and a hidden one shown again.
// Returns the window.
YControllerEditor& ShowMIDISettings(YPluginEditor& editor, int row = -1, bool learn = false);
