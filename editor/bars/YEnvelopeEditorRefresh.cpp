/*
 * Hooks the envelope automation adapters to graph editors. The install step stores both functions
 * through their setters. Refresh notifies every envelope graph and then repaints, and connect
 * rebinds the adapter's handler on each graph.
 */
#include "editor/bars/YEnvelopeEditorRefresh.h"

#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "modulation/parameters/YParameterEnvelopeT.h"

void YInstallEnvelopeEditorRefresh()
{
    SetEnvelopeEditorRefresh(&YRefreshEnvelopeEditor);
    SetEnvelopeEditorConnect(&YConnectEnvelopeEditor);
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

void YConnectEnvelopeEditor(YControl* editor, const YEvent<YOnNotifyParams>::Handler& handler)
{
    auto* graphs = dynamic_cast<YGraphEditor*>(editor);
    // Editors that are not graph editors, and handlers without a target, get nothing bound.
    if (graphs == nullptr || handler.target == nullptr)
        return;
    for (int i = 0; i < graphs->GetGraphCount(); ++i)
        if (auto* graph = dynamic_cast<YEnvelopeGraph*>(graphs->GetGraph(i)))
        {
            // Removing the target's handlers first keeps a repeated connect from binding the same
            // adapter twice to one graph.
            graph->OnChange.RemoveHandlersOf(handler.target);
            graph->OnChange.AddHandler(handler);
        }
}
