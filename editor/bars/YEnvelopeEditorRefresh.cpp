#include "editor/bars/YEnvelopeEditorRefresh.h"

#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "modulation/parameters/YParameterEnvelopeT.h"

void YInstallEnvelopeEditorRefresh()
{
    SetEnvelopeEditorRefresh(&YRefreshEnvelopeEditor);
}

void YRefreshEnvelopeEditor(YControl* editor)
{
    if (editor == nullptr)
        return;
    if (auto* graphs = dynamic_cast<YGraphEditor*>(editor))
    {
        for (int i = 0; i < graphs->GetGraphCount(); ++i)
            if (auto* graph = dynamic_cast<YEnvelopeGraph*>(graphs->GetGraph(i)))
                graph->NotifyChange();
    }
    editor->Invalidate();
}
