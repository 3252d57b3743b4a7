// YAreasGraph: labelled, semi-transparent frequency areas behind the curves of a graph editor,
// each spanning a log-frequency range and one or more rows. The areas come from the owner's
// settings (StoreLoadXML); the graph owns them and guards them with its own lock, so that settings
// code may replace them while the editor paints. No input.
#pragma once

#include "foundation/threads/YLock.h"
#include "gui/graphs/YGraph.h"
#include "gui/values/YValueFrequency.h"

#include <cstdint>
#include <memory>
#include <vector>

struct YXMLStoreContext;

class YAreasGraph : public YGraph
{
public:
    // The frequency range of the areas (log10 Hz): 20 Hz .. 20 kHz.
    static constexpr double LogMinimum = 1.3010299956639813;
    static constexpr double LogMaximum = 4.301029995663981;
    // The rows an area may take.
    static constexpr int MaximalRow = 1000;

    struct Area
    {
        Area();
        bool IsEnabled() const { return (Switches & 3) != 0; }

        uint8_t Switches = 0x27;
        YString Name{"Undefined"};
        double MinimumFrequency = LogMinimum; // log10 Hz
        double MaximumFrequency = LogMinimum;
        YValueFrequencyLog Minimum;
        YValueFrequencyLog Maximum;
        YColor Color{255, 0, 0, 100};
        int32_t Row = 0;
        int32_t Height = 1;
        int32_t DisplayRow = 0;
    };

    YAreasGraph();
    ~YAreasGraph() override;

    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    // Stores the areas as "Item" children with the graph's attributes, or replaces them by those
    // of the element (rows limited to 0 .. MaximalRow, heights to 1 .. MaximalRow).
    void StoreLoadXML(YXMLStoreContext& context);

    // Appends an area (taken over).
    void AddArea(std::unique_ptr<Area> area);
    int GetAreaCount() const;
    // The area at the index; the caller holds the graph's lock while it uses it.
    Area* GetArea(int index) const;
    YLock& GetLock() { return Lock; }

    int32_t RowHeight = 20;
    bool FromTop = false;
    bool InvertRows = false;
    bool MaximizeRows = true;
    double Alpha = 0.5;

private:
    std::vector<std::unique_ptr<Area>> Areas; // guarded by Lock
    mutable YLock Lock;
};
