// YEqBandGraph: the six bands of an equalizer as points at (frequency, gain) in its editor. A
// point is dragged (Ctrl finer, Shift keeps the frequency, Alt keeps the gain), widened or
// narrowed with its width handles or the wheel, switched on and off by double-click (a
// double-click on empty space brings the nearest disabled band there) and opened in the band
// settings window by a right click. Every edit goes through the editor's CommitBand, which
// clamps the band in the equalizer before anyone hears of it. While a band is held it is the
// equalizer's listened band. Main thread.
#pragma once

#include "gui/graphs/YGraph.h"

class YEqualizerEditor;

class YEqBandGraph : public YGraph
{
public:
    static constexpr int DefaultRadius = 5;
    static constexpr int HandleReach = 50; // pixels beside a point that grab its width handle

    explicit YEqBandGraph(YEqualizerEditor& owner);

    void GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    int OnMessage(YGraphEditor& editor, YWindowMessage& message) override;
    int GetCursor(YGraphEditor& editor, const YSize& point, const YWindowMessage* message) override;
    void GenerateHelp(YXmlItem& help) override;
    // One "point" child per band.
    bool StoreState(YXmlItem& element) override;
    // The "point" children onto bands 0 .. 5 in order: the equalizer always keeps six bands, so
    // extra children are ignored and bands without a child keep their values.
    void LoadState(YXmlItem& element) override;

    // The band's point in control coordinates, and the band under a point (first enabled hit,
    // else the last disabled hit, else -1); the band whose width handle is under a point, or -1.
    YSize PointOf(YGraphEditor& editor, int band) const;
    int HitPoint(YGraphEditor& editor, const YSize& point) const;
    int HitHandle(YGraphEditor& editor, const YSize& point, bool record);
    // The distance of a band's width handles from its point.
    int HandleDistance(int band) const;
    // The colour of band i (the ten-entry band palette).
    static YColor BandColor(int band);

    int GetDraggedPoint() const { return DraggedPoint; }
    int GetDraggedHandle() const { return DraggedHandle; }

private:
    void ClearDrag();
    // The value position of a point in control coordinates.
    void ValueOf(YGraphEditor& editor, const YSize& point, double& x, double& y) const;
    void StartPointDrag(int band, const YSize& point);
    void Listen(int band);

    YEqualizerEditor& Owner;
    int Radius[6] = {DefaultRadius, DefaultRadius, DefaultRadius, DefaultRadius, DefaultRadius, DefaultRadius};
    int DraggedPoint = -1;
    int DraggedHandle = -1;
    int RightPress = -1;
    bool GrabbedLeft = false;
    YSize Last{0, 0};
};
