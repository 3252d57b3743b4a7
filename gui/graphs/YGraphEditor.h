// YGraphEditor: the control that shows graphs (YGraph) in one coordinate system: value ranges,
// a zoomed view (fractions of the full ranges), the graph area in pixels, axes with labels and
// grid, two zoomers, a mouse readout, a status text and the zoom and scroll gestures. It paints
// its graphs and routes input, cursor, help, documentation and view state to them. The editor
// does not own its graphs; the zoomers and overlay painters are its children. Main thread.
#pragma once

#include "foundation/threads/YSynchronizer.h"
#include "gui/controls/YControlInvalidator.h"
#include "gui/controls/YControlWithForwardGenerateDocCallback.h"
#include "gui/graphs/YGraph.h"

#include <cstdint>
#include <vector>

class YAxisRenderer;
class YZoomer;

class YGraphEditor : public YControlWithForwardGenerateDocCallback<YControl>
{
public:
    // The editor's switches.
    enum GraphFlag : int
    {
        FlagXZoom = 0,     // the X zoomer is shown and zooming acts on X
        FlagYZoom = 1,     // the same for Y
        FlagXLabels = 2,   // labels under the graph area
        FlagYLabels = 3,   // labels left of it
        FlagAxisLines = 4, // lines along its bottom and left edges
        FlagReadout = 5,   // the values under the mouse
        FlagSelecting = 6, // a zoom rectangle is being dragged
        FlagPanning = 7,   // the view is being dragged
        FlagRightLabels = 8,
        FlagCrosshair = 9, // lines through the mouse (moves repaint)
        FlagAscendingDiagonal = 10,
        FlagDescendingDiagonal = 11,
    };

    struct AxisRange
    {
        double Minimum = 0;
        double Maximum = 1;
    };
    struct ViewWindow
    {
        double Start = 0;
        double End = 1;
    };

    // The text of a value on an axis, and of the point under the mouse.
    using LabelFormatter = YString (*)(YGraphEditor& editor, double value);
    using ReadoutFormatter = YString (*)(YGraphEditor& editor, const double* point);

    static YString FormatPercentsLabel(YGraphEditor& editor, double value);
    static YString FormatLogFrequencyLabel(YGraphEditor& editor, double value);
    static YString FormatMillisecondsLabel(YGraphEditor& editor, double value);
    // The X label of x, a new line and the Y label of y.
    static YString DefaultReadoutFormatter(YGraphEditor& editor, const double* point);

    YGraphEditor(YControl* parent, const YString& name);
    ~YGraphEditor() override;

    // Appends the graph (not owned) and makes the editor its owner; the first graph added with
    // takeRange gives the editor its ranges.
    void AddGraph(YGraph* graph, bool takeRange);
    // Clears every graph's owner and empties the list; painters deleted or only forgotten.
    void RemoveAllGraphs(bool deletePainters);
    int GetGraphCount() const { return int(Graphs.size()); }
    YGraph* GetGraph(int index) const { return Graphs[size_t(index)]; }

    // Takes the Y view from the Y zoomer, relayouts and updates every graph's transform.
    void OnViewChanged(YOnNotifyParams* params = nullptr);

    // Mapping between view units (fractions of the full ranges), pixels and values.
    double ViewToPixelX(double vx) const;
    double ViewToPixelY(double vy) const;
    double PixelToViewX(double px) const;
    double PixelToViewY(double py) const;
    double ViewToValueX(double vx) const { return XRange.Minimum + (XRange.Maximum - XRange.Minimum) * vx; }
    double ViewToValueY(double vy) const { return YRange.Minimum + (YRange.Maximum - YRange.Minimum) * vy; }
    double ViewToValueRight(double vy) const
    {
        return RightRange.Minimum + (RightRange.Maximum - RightRange.Minimum) * vy;
    }

    // Zooms X and Y (as switched on) in or out around a point in control coordinates.
    void ZoomInAt(const YSize& point);
    void ZoomOutAt(const YSize& point);
    // The nearest grid position of the last paint (the upper one on a tie); unchanged when none.
    double SnapX(double value);
    double SnapY(double value);
    // Any thread: the whole editor is repainted at the next tick.
    void InvalidateFromAnyThread() { Invalidator.InvalidateAll(); }
    // The text box near the mouse (alpha 0: the standard colour); empty hides it.
    void SetStatusText(const YString& text, const YColor& color);
    const YString& GetStatusText() const { return StatusText; }
    // A selection rectangle between two corners (control coordinates, in any order): a faint
    // fill and an outline in the colour.
    void DrawSelection(YDrawer& drawer, const YRect& corners, const YColor& color);
    // Fixes the text box's position (control coordinates).
    void SetStatusPosition(int x, int y);

    bool GetGraphFlag(int flag) const { return (GraphFlags >> flag & 1u) != 0; }
    void SetGraphFlag(int flag, bool on = true)
    {
        GraphFlags = uint16_t(on ? GraphFlags | 1u << flag : GraphFlags & ~(1u << flag));
    }

    // Left, top, right and bottom margins of the graph area inside the client area.
    void GetMargins(int& left, int& top, int& right, int& bottom);
    const YRect& GetGraphArea() const { return GraphArea; }
    const YRect& GetFrameRect() const { return FrameRect; }
    const YRect& GetOverlayRect() const { return OverlayRect; }
    YZoomer* GetZoomerX() const { return ZoomerX; }
    YZoomer* GetZoomerY() const { return ZoomerY; }
    // The grid positions recorded during the last paint (view units).
    const std::vector<double>& GetGridX() const { return GridX; }
    const std::vector<double>& GetGridY() const { return GridY; }
    // The mouse position in control coordinates, and whether it lies in the graph area.
    YSize GetMousePoint() const { return Mouse; }
    bool IsMouseInGraphArea() const { return MouseInside && GraphArea.Contains(Mouse); }

    // YControl.
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 3; }
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override { Relayout(); }
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    void PrepareForDocumentation() override;
    void GenerateDoc(YDocumentationContext& context) override;
    bool OnMessage(YWindowMessage& message) override;
    void OnMouseLeave() override;
    // A button pressed on the graphs until all are up is the user's edit gesture (YEditGesture).
    void OnOwnMouse(const YWindowMessage& message, bool done) override;
    void OnHidden() override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Set by the owner, then relayout or repaint.
    int XLabelSpacing = 60;
    int YLabelSpacing = 30;
    int XSubdivisions = 4;
    int YSubdivisions = 4;
    AxisRange XRange;
    AxisRange YRange;
    AxisRange RightRange;
    ViewWindow XView;
    ViewWindow YView;
    LabelFormatter XFormatter = &FormatPercentsLabel;
    LabelFormatter YFormatter = &FormatPercentsLabel;
    LabelFormatter RightFormatter = &FormatPercentsLabel;
    ReadoutFormatter Readout = &DefaultReadoutFormatter;
    YAxisRenderer* XRenderer = nullptr;
    YAxisRenderer* YRenderer = nullptr;
    YAxisRenderer* RightRenderer = nullptr;
    YAxisRenderer* XOverrideRenderer = nullptr;
    YAxisRenderer* YOverrideRenderer = nullptr;
    YAxisRenderer* RightOverrideRenderer = nullptr;
    // Held while the axes are drawn when set.
    YSynchronizer* DataLock = nullptr;
    // Fired with the editor at the start of every paint.
    YNotifyEvent BeforePaint;

private:
    friend class YGraph;

    struct Colors
    {
        YColor Label, Major, Minor;
    };

    void PaintXAxis(YDrawer& drawer, const Colors& colors);
    void PaintYAxis(YDrawer& drawer, const Colors& colors);
    void PaintRightAxis(YDrawer& drawer, const Colors& colors);
    // A label in the box, moved along the axis to stay within the bounds.
    void PaintLabel(YDrawer& drawer, const YContent& content, const YRect& box, const YRect& bounds,
                    const YColor& color, int alignment);
    void PaintInfoBox(YDrawer& drawer, const YString& text, const YColor& color, bool atMouse, const YSize& point);
    void PaintSelection(YDrawer& drawer);
    static double Snap(std::vector<double>& grid, bool& sorted, double value);
    YSize ToControl(const YWindowMessage& message) const;
    // The gestures of an editor with both zooms; true when the message was taken.
    bool HandleGesture(YWindowMessage& message, const YSize& point, bool& passOn);
    YZoomer* MakeZoomer(const YString& name, int orientation);

    std::vector<YGraph*> Graphs;
    YRect GraphArea{0, 0, -1, -1};
    YRect FrameRect{0, 0, -1, -1};
    YRect OverlayRect{0, 0, -1, -1};
    YZoomer* ZoomerX = nullptr;
    YZoomer* ZoomerY = nullptr;
    std::vector<double> GridX, GridY;
    bool GridXSorted = false, GridYSorted = false;
    double Selection[4] = {0, 0, 0, 0}; // x1, y1, x2, y2 in view units
    uint16_t GraphFlags = 0x1F;
    YControlInvalidator Invalidator;
    YString StatusText;
    YColor StatusColor{255, 255, 255, 255};
    YSize StatusPosition{INT32_MAX, INT32_MAX};
    YSize Mouse{0, 0};
    bool MouseInside = false;
};
