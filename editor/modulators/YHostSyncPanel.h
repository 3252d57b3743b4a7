// The "Synchronization" panel of a host synchronisation: the switchers of the note length and
// type and the tracker of the phase, each bound to its record and reporting its changes to the
// synchronisation object, and on request an "Enable" caption button over its switch. The panel
// owns its controls; a control is its record's BoundControl until it goes. Main thread.
#pragma once

class YAudioPluginHostSync;
class YControl;

namespace YHostSyncPanel
{
// Makes YAudioPluginHostSync::CreatePanel build this panel (the plug-in library, at load).
void Install();
// Fills the panel (see YAudioPluginHostSync::CreatePanel).
void Create(YAudioPluginHostSync& sync, YControl* panel, bool withEnableButton);
} // namespace YHostSyncPanel
