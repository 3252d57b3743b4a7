// The envelope automation adapters and the open editor of their envelope. After the host moved a
// point, the graph editor's envelope graphs execute their change events and the editor repaints;
// an edit in those graphs reaches the adapter through the handler it binds to their change
// events. Installed once with the plug-in's editor maker. Main thread.
#pragma once

#include "foundation/events/YEvent.h"

class YControl;

// Makes the envelope automation adapters refresh their editors and connect to them this way.
void YInstallEnvelopeEditorRefresh();
// The refresh itself: a graph editor's envelope graphs notify their change; any editor repaints.
void YRefreshEnvelopeEditor(YControl* editor);
// Binds the handler to the change event of each envelope graph of a graph editor, once: the
// handler's target loses its earlier handlers there first. Other editors get nothing.
void YConnectEnvelopeEditor(YControl* editor, const YEvent<YOnNotifyParams>::Handler& handler);
