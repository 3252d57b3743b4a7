// YTimeGraph: the recent history of one meter source drawn in the meter set's time-graph editor:
// one history value per pixel column, the newest at the right edge (or, in static mode, as
// written, with a marker at the write position). The source collects the history; the time graph
// sizes it to the editor, copies it without a lock and paints its copy in its colour, opacity and
// style. YTimeGraphInterval draws the band between a lower and an upper history.
#pragma once

#include "gui/graphs/YArrayGraph.h"
#include "gui/meters/YMeterBase.h"

class YGraphEditor;

class YTimeGraph : public YMeterBase
{
public:
    static constexpr float DefaultOpacity = 0.8f;

    explicit YTimeGraph(const YString& name);
    ~YTimeGraph() override;

    // Painted while the set is enabled and the graph active and visible; takes colour, opacity,
    // style and the source's minimum value as its zero level.
    void Actualise() override;
    // Clears the source's history (the caller holds the processing lock).
    void Reset() override;
    // "Visible" (the active flag), "Alpha" (the opacity) and "Color".
    void StoreState(YXmlItem& element, bool storing) override;
    // Adds the graph to the editor over the history copy.
    virtual void AttachToEditor(YGraphEditor& editor);
    // Copies the source's history (sized to length first) and puts it in display order.
    virtual void UpdateHistory(int length);
    // The editor repaints from the copies.
    virtual void Update() {}

    YArrayGraph& GetArrayGraph() { return Graph; }
    const YArray<float>& GetHistoryCopy() const { return HistoryCopy; }

    YColor Color{255, 255, 255, 0};
    float Opacity = DefaultOpacity;
    uint16_t Style = YArrayGraph::Line2 | YArrayGraph::AreaOwn;

protected:
    // The source's history length, resized under the meter set's processing lock when it differs.
    void SizeHistory(int length);

    YArrayGraph Graph;
    YArray<float> HistoryCopy;
    int HistoryStart = 0;
};

class YTimeGraphSingle : public YTimeGraph
{
public:
    using YTimeGraph::YTimeGraph;
};

class YTimeGraphInterval : public YTimeGraph
{
public:
    using YTimeGraph::YTimeGraph;

    void AttachToEditor(YGraphEditor& editor) override;
    void UpdateHistory(int length) override;

    const YArray<float>& GetUpperCopy() const { return UpperCopy; }

private:
    YArray<float> UpperCopy;
    int UpperStart = 0;
};
