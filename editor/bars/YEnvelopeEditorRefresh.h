// The refresh of an envelope's open editor after the host moved one of its points: the graph
// editor's envelope graphs execute their change events and the editor repaints. Installed once
// with the plug-in's editor maker. Main thread.
#pragma once

class YControl;

// Makes the envelope automation adapters refresh their editors this way.
void YInstallEnvelopeEditorRefresh();
// The refresh itself: a graph editor's envelope graphs notify their change; any editor repaints.
void YRefreshEnvelopeEditor(YControl* editor);
