// YStaticAxis: a control that paints an axis renderer's labels along one side (upwards when it is
// upright), aligned to one side, with optional short tick marks; a label that would overlap one
// already placed is left out. Its direction is fixed by its owner or, left open, follows its longer
// side. The renderer stays its owner's and must outlive the control.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <vector>

class YAxisRenderer;

class YStaticAxis : public YControl
{
public:
    // oppositeSide: labels against the other side (the left of an upright axis, the top of a
    // lying one); tickMarks: a 2-pixel tick at each label on that side.
    YStaticAxis(YControl* parent, const YString& name, YAxisRenderer* renderer, bool oppositeSide = false,
                bool tickMarks = false);

    enum class Direction
    {
        FollowShape, // along the longer side
        Upright,
        Lying,
    };
    // A label as painted: its text and its box in the control.
    struct PlacedLabel
    {
        YContent Content;
        YRect Box;
        int Pixel = 0;
    };

    void SetDirection(Direction direction) { AxisDirection = direction; }
    Direction GetDirection() const { return AxisDirection; }
    bool IsLying();

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    // The labels that fit the client rectangle, none overlapping another.
    std::vector<PlacedLabel> PlaceLabels(YDrawer& drawer);

    YAxisRenderer* GetRenderer() const { return Renderer; }
    bool IsOppositeSide() const { return OppositeSide; }
    bool HasTickMarks() const { return TickMarks; }

private:
    YAxisRenderer* Renderer;
    bool OppositeSide;
    bool TickMarks;
    Direction AxisDirection = Direction::FollowShape;
};
