/*
 * Connects a meter source's history to an array graph in the graph editor. AttachToEditor points
 * the graph at this meter's own copies. UpdateHistory resizes the source's history to the
 * requested length, copies it out and reorders the copy for display. Actualise pushes visibility,
 * colour, opacity, style and zero level into the graph, and StoreState saves or loads the active
 * flag, opacity and colour. The interval variant feeds a second, upper history into slot 1 of the
 * same graph.
 */
#include "gui/meters/YTimeGraph.h"

#include "dsp/meters/YMeterSettings.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/meters/YMeterSetControls.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

YTimeGraph::YTimeGraph(const YString& name) : YMeterBase(name)
{
    Graph.Name = name;
}

YTimeGraph::~YTimeGraph() = default;

void YTimeGraph::Actualise()
{
    // Without a meter set the graph counts as enabled; a disabled graph is only hidden and keeps
    // its earlier appearance settings.
    const bool enabled = !MeterSet || MeterSet->GetModel().IsEnabled();
    Graph.SetFlag(YGraph::Visible, enabled && Active && Visible);
    if (!enabled)
        return;
    Graph.Opacity = Opacity;
    Graph.OwnColor = Color;
    Graph.Style = Style;
    Graph.ZeroLevel = Source ? Source->GetMinimumValue() : 0.0;
}

void YTimeGraph::Reset()
{
    if (Source)
        Source->ClearHistory();
}

void YTimeGraph::StoreState(YXmlItem& element, bool storing)
{
    YMeterSettings::ExchangeFlag(element, storing, "Visible", Active, true);
    if (storing)
    {
        // An opacity equal to the default is saved by removing the attribute, so loading falls
        // back to DefaultOpacity.
        if (std::fabs(Opacity - DefaultOpacity) < 1e-20)
            element.RemoveAttribute("Alpha");
        else
            element.SetAttributeFloat("Alpha", Opacity);
        element.SetAttribute("Color", Color.ToText());
        return;
    }
    const YAttribute* alpha = element.FindAttribute("Alpha");
    const double opacity = alpha ? alpha->Value.ToDouble() : DefaultOpacity;
    // A missing or non-finite value gives the default; other values are clamped into 0..1, so 1.5
    // loads as 1.0 and -0.2 as 0.0.
    Opacity = std::isfinite(opacity) ? float(std::fmin(std::fmax(opacity, 0.0), 1.0)) : DefaultOpacity;
    if (const YAttribute* color = element.FindAttribute("Color"))
        Color = YColor::FromText(color->Value);
}

void YTimeGraph::AttachToEditor(YGraphEditor& editor)
{
    Graph.SetHistorySource(0, &HistoryCopy, &HistoryStart);
    editor.AddGraph(&Graph, true);
}

void YTimeGraph::SizeHistory(int length)
{
    if (!Source || Source->GetHistoryLength() == length)
        return;
    // Only a changed length gets here, so the processing lock is taken just for a real resize;
    // without a meter set the guard receives a null lock.
    YLockGuard processing(MeterSet ? MeterSet->GetProcessingLock() : nullptr);
    Source->SetHistoryLength(length);
}

void YTimeGraph::UpdateHistory(int length)
{
    if (!Source)
        return;
    SizeHistory(length);
    // The history and its start index are copied into the members that AttachToEditor registered
    // as the graph's source, and only then does LinearizeHistory reorder them.
    Source->GetHistory(HistoryCopy, HistoryStart);
    Graph.LinearizeHistory();
}

void YTimeGraphInterval::AttachToEditor(YGraphEditor& editor)
{
    Graph.SetHistorySource(0, &HistoryCopy, &HistoryStart);
    Graph.SetHistorySource(1, &UpperCopy, &UpperStart);
    Graph.Interval = true;
    editor.AddGraph(&Graph, true);
}

void YTimeGraphInterval::UpdateHistory(int length)
{
    if (!Source)
        return;
    SizeHistory(length);
    Source->GetHistoryOf(0, HistoryCopy, HistoryStart);
    Source->GetHistoryOf(1, UpperCopy, UpperStart);
    Graph.LinearizeHistory();
}
