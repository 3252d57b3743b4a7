// The automation adapters of an ADSR's and a signal generator's values and the open editor of
// their object (YADSREditor, YSignalGeneratorEditor): the adapters' handlers are bound to the
// editor's change and item events, and a host's change refreshes the editor or one of its parts.
// Installed once with the plug-in's editor maker. Main thread.
#pragma once

#include "modulation/parameters/YSpecialEditorSeam.h"

// Makes the adapters connect to and refresh their editors this way.
void YInstallSpecialEditorRefresh();
// The event of an editor that an adapter binds to; null when the editor has none of that kind.
YEvent<YOnNotifyParams>* YSpecialEditorNotifyEvent(YControl* editor, YSpecialEditorEvent event);
YEvent<YOnBarChangedParams>* YSpecialEditorItemEvent(YControl* editor, YSpecialEditorEvent event);
// The refresh: the editor shows its object again, then the part repaints.
void YRefreshSpecialEditor(YControl* editor, YSpecialEditorPart part);
