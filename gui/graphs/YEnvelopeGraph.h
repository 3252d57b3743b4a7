// YEnvelopeGraph: shows and edits one envelope (YEnvelope) in a graph editor: the curve with its
// fill, the points, the curvature handles and the smoothing handles. Points are selected by click
// or rubber band, moved (Shift finer), created and removed by double click, drawn and erased with
// the middle button or Ctrl; handles are dragged; the wheel sizes smoothing; Ctrl+A and Delete
// select and delete. The envelope's unit overrides give the editor an axis of that many units,
// whose grid the snapping follows. The envelope belongs to a model that stores it: the graph's
// view state carries nothing of it, so an editor's stored state never replaces the model's data. Every read and write of the envelope holds Lock (the model's lock, set
// by the owner), since the audio thread may evaluate the same envelope. Main thread.
#pragma once

#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "foundation/threads/YLock.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YGraph.h"
#include "presets/managers/YEnvelopePresetBase.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YContent;
class YEnvelopeGraphMenu;
class YControl;
class YSynchronizer;
class YXmlItem;

class YEnvelopeGraph : public YGraph, public YEnvelopePresetBase
{
public:
    // Flag bits of the graph.
    static constexpr int Dragging = 5;
    static constexpr int Filled = 6;
    static constexpr int ChangePending = 8;
    static constexpr int NotifyAtOnce = 11;
    static constexpr int OwnsEnvelopeBit = 12;

    enum Mode : int
    {
        BandSelect = 0,
        MovePoint = 1,
        MoveSelection = 2,
        CurvatureDrag = 3,
        SegmentDrag = 4,
        SmoothLeftDrag = 5,
        SmoothRightDrag = 6,
    };

    YEnvelopeGraph();
    ~YEnvelopeGraph() override;

    // Takes an envelope (deleted by the graph when owned; none: an own empty one); ends a drag.
    void SetEnvelope(YEnvelope* envelope, bool owned);
    // An own empty envelope (range 0 .. 1 both ways).
    void CreateOwnEnvelope();

    // YEnvelopePresetBase: the envelope, its lock, and after a preset load the change events and a
    // repaint.
    YEnvelope& GetEnvelope() override { return *Envelope; }
    YSynchronizer* GetLock() override { return Lock; }
    void OnPresetLoaded() override;

    // The envelope's range.
    void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    // The transform, then the grid overrides.
    void UpdateTransform(YGraphEditor& editor) override;
    // The envelope's unit counts from 3 to 100 become the editor's X and Y axes of 1 .. N (their
    // grid is the snapping grid); any other count gives the editor back its own axis.
    void UpdateGridOverrides(YGraphEditor& editor);
    void Detach(YGraphEditor& editor) override;
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    int OnMessage(YGraphEditor& editor, YWindowMessage& message) override;
    int GetCursor(YGraphEditor& editor, const YSize& point, const YWindowMessage* message) override;
    void GenerateHelp(YXmlItem& help) override;
    // The page of the context menu, built for the selected points (all when none is).
    void GenerateDoc(YGraphEditor& editor, YDocumentationContext& context) override;

    // The picture of a preset's row: the preset's curve, read into the graph's current range,
    // on a 48 x 48 (scaled by the control's style) field of the control's blue, transparent
    // inside and faint on its frame. Holds the lock. Every preset gets one.
    bool MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* control) override;
    // The curve of the envelope across the drawer's surface, inside a one-pixel margin, in the
    // drawer's shape colour; nothing on a surface of 2 pixels or less either way.
    static void DrawEnvelopeCurve(const YEnvelope& envelope, YDrawer& drawer, YColorOp operation);

    // Executes OnChange then OnEdit with the graph as sender.
    void NotifyChange();
    // With NotifyAtOnce: NotifyChange; else remembers a pending change.
    void MarkChanged(bool changed);

    // Value and pixel (control coordinates) mapping of the last transform.
    double XToPixel(double x) const { return (x + XOffset) * XScale + Left; }
    double YToPixel(double y) const { return (y + YOffset) * YScale + Bottom; }
    double PixelToX(YGraphEditor& editor, double px, bool snap) const;
    double PixelToY(YGraphEditor& editor, double py, bool snap) const;
    // The pixel x of the X grid position nearest to a column.
    int SnapPixelX(YGraphEditor& editor, int px) const;

    // Hit tests at a position in control coordinates (-1: nothing).
    int HitPoint(int x, int y);
    int HitCurvatureHandle(int x, int y);
    int HitSmoothingHandle(int x, int y, bool& leftSide);
    int HitSegment(int x, int y);
    // The curvature handle of the segment starting at point i, in envelope units.
    void GetCurvatureHandle(int i, double& hx, double& hy);

    // Gestures that the menu reuses.
    void InsertPointAt(YGraphEditor& editor, int x, int y, int direction);
    bool RemovePointAt(YGraphEditor& editor, int x, int y);
    void DrawColumns(YGraphEditor& editor, int x, int y, int previousX);
    void EraseColumns(YGraphEditor& editor, int x, int previousX);
    // The selected points, or every point when none is selected.
    void CollectSelection(std::vector<YEnvelopePoint*>& list);
    // The context menu for the object under a position (control coordinates): run and destroyed.
    void ShowMenuAt(YGraphEditor& editor, int x, int y);

    int GetEditMode() const { return EditMode; }
    int GetEditedPoint() const { return Edited; }

    int MinPoints = 0;
    int MaxPoints = INT_MAX;
    double Baseline = 0;
    // The step sequencer's steps of the menu, kept for its next use (StepCount -1: never used).
    int32_t StepCount = -1;
    float StepValues[32] = {};
    YSynchronizer* Lock = nullptr; // the model's lock guarding the envelope; none for a private one
    // The text of a point in the status text while it is dragged; none: the editor's readout.
    std::function<YString(YEnvelopeGraph& graph, const YEnvelopePoint& point, int index)> PointText;
    YNotifyEvent OnChange;
    YNotifyEvent OnEdit;
    // The context menu shown by the last right click (open or closed), else null; closed and
    // deleted with the graph and when the graph edits another envelope.
    YEnvelopeGraphMenu* GetMenu() const { return Menu.get(); }
    void CloseMenu();

private:
    // Holds Lock for a scope (nothing without one).
    class Guard
    {
    public:
        explicit Guard(YSynchronizer* lock);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        YSynchronizer* Held;
    };

    void ComputeTransform(YGraphEditor& editor);

    std::unique_ptr<YEnvelopeGraphMenu> Menu;
    void Rebuild();
    bool Grabbable(const YEnvelopePoint& point) const;
    static bool Removable(const YEnvelopePoint& point);
    static bool HasCurvatureHandle(int type) { return type != YPointSmooth1 && type != YPointSmooth2; }
    static bool HasPositionedHandle(int type);
    void MovePoints(YGraphEditor& editor, int x, int y, bool fine);
    void DragCurvature(YGraphEditor& editor, int x, int y);
    void DragSmoothing(YGraphEditor& editor, int x);
    void DragSegment(YGraphEditor& editor, int x, int y, bool fine);
    void SweptColumns(YGraphEditor& editor, int x, int previousX, int& from, int& to, bool snap);
    int IndexOf(const YEnvelopePoint* point) const;
    // The status text of a point of the painted copy.
    YString PointReadout(YGraphEditor& editor, const YEnvelopePoint& point, int index);

    YEnvelope* Envelope;
    YEnvelopeComputer Computer;
    double XOffset = 0, XScale = 1, Left = 0;
    double YOffset = 0, YScale = -1, Bottom = 0;
    int EditMode = BandSelect;
    int Edited = -1;
    YEnvelopePoint* PointA = nullptr;
    YEnvelopePoint* PointB = nullptr;
    YSize Last{0, 0};
    double Band[4] = {0, 0, 0, 0};
    YPointFArray FillPoints;
    YLock OwnLock; // the editor's data lock when it has none
    YAxisRendererList XUnits, YUnits;
    // The editor's subdivisions while its axis shows the units: the units alone are its grid.
    int SavedXSubdivisions = 0, SavedYSubdivisions = 0;
    std::vector<double> Samples;
};
