// YGraph: the base of everything a graph editor shows (curves, meter traces, bars, areas,
// lines, pictures). A graph is a plain object, not a control: its editor keeps a pointer to it,
// paints it into the graph area and routes input, cursor, help and view state to it; the graph
// maps its own data through the editor's ranges and view. Graphs and their editor may be
// destroyed in any order: a graph leaves its editor's list when it goes, and an editor clears
// the owner of every graph it still holds. YGraph::YOverlayPainter is a child control of the
// editor that paints one graph on its own (software drawing only), so that a graph that changes
// often repaints without the whole editor.
#pragma once

#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"
#include "graphics/colors/YColor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlInvalidator.h"

#include <cstdint>

class YDocumentationContext;
class YDrawer;
class YGraphEditor;
class YXmlItem;

class YGraph : public YObject
{
public:
    // Flag bits; derived classes use the others for their own state.
    enum Flag : int
    {
        Enabled = 0,      // takes input and cursor queries (with Visible)
        Visible = 1,      // painted and contributes its help
        WantsOverlay = 2, // painted by an overlay painter of its own under software drawing
        OnTop = 3,        // painted in the second pass, above the others
        ShowName = 4,     // graphs that can show their name as a label do so
    };

    class YOverlayPainter;

    YGraph();
    // Leaves the owner's list first.
    ~YGraph() override;
    YGraph(const YGraph&) = delete;
    YGraph& operator=(const YGraph&) = delete;

    // The own colour when its alpha is not 0, else the style's colour of the index; either with
    // its alpha times the opacity, at least 1.
    virtual YColor GetColor(YGraphEditor& editor, YDrawer& drawer);
    // The natural data range: 0 .. 1 both ways.
    virtual void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum);
    virtual void Paint(YGraphEditor& /*editor*/, YDrawer& /*drawer*/) {}
    // Non-zero when the graph handled the message (positions in window coordinates).
    virtual int OnMessage(YGraphEditor& /*editor*/, YWindowMessage& /*message*/) { return 0; }
    // A YStdCursor value, or -1 to leave the choice to the next graph.
    virtual int GetCursor(YGraphEditor& /*editor*/, const YSize& /*point*/, const YWindowMessage* /*message*/)
    {
        return -1;
    }
    // Fills a help element ("controlname", "control", "controlitem" children).
    virtual void GenerateHelp(YXmlItem& /*help*/) {}
    virtual void PrepareForDocumentation(YGraphEditor& /*editor*/) {}
    virtual void GenerateDoc(YGraphEditor& /*editor*/, YDocumentationContext& /*context*/) {}
    // Recomputes what the graph caches from the editor's area, view and ranges.
    virtual void UpdateTransform(YGraphEditor& /*editor*/) {}
    // The graph's view state in the editor's element "graph<index>"; true when written.
    virtual bool StoreState(YXmlItem& /*element*/) { return false; }
    virtual void LoadState(YXmlItem& /*element*/) {}
    // Called while the graph leaves the editor: takes back what it lent the editor.
    virtual void Detach(YGraphEditor& /*editor*/) {}

    // Removes the graph from its owner's list (nothing when it has none or is not listed).
    void Unregister();

    bool GetFlag(int bit) const { return (Flags >> bit & 1u) != 0; }
    void SetFlag(int bit, bool on = true) { Flags = on ? Flags | 1u << bit : Flags & ~(1u << bit); }
    uint32_t GetFlags() const { return Flags; }
    YGraphEditor* GetOwner() const { return Owner; }
    YOverlayPainter* GetOverlayPainter() const { return OverlayPainter; }

    int ColorIndex = 1;
    YColor OwnColor{255, 255, 255, 0};
    float Opacity = 1.0f;
    YString Name;

private:
    friend class YGraphEditor;

    uint32_t Flags = 1u << Enabled | 1u << Visible | 1u << ShowName;
    YOverlayPainter* OverlayPainter = nullptr; // a child control of the owner
    YGraphEditor* Owner = nullptr;
};

// Paints its graph in the editor's coordinates over the editor's overlay rectangle.
class YGraph::YOverlayPainter : public YControl
{
public:
    YOverlayPainter(YGraphEditor* editor, YGraph* graph);

    void Paint(YDrawer& drawer) override;

    YGraph* GetGraph() const { return Graph; }
    // Any thread: the painter is repainted at the next tick.
    void InvalidateFromAnyThread() { Invalidator.InvalidateAll(); }

private:
    YGraph* Graph;
    YGraphEditor* Editor;
    YControlInvalidator Invalidator;
};
