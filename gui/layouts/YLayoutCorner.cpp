/*
 * Surrounds the area with four YLayoutClient bands and four corner controls, and passes the middle
 * on. The bands are created here with no owner: left and right run vertically, top and bottom
 * horizontally. Their controls live in the bands' own lists, while the corner controls are
 * appended to this layout's list. Measure combines the bands' minimal sizes with the corners'
 * minimal sizes. Arrange and ComputeSize both start from Measure: Arrange places the corners and
 * then the bands in the edges between them, and ComputeSize charges the same extents to the
 * accumulators.
 */
#include "gui/layouts/YLayoutCorner.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

YLayoutCorner::YLayoutCorner(YControl* owner) : YLayout(owner)
{
    Bands[0] = new YLayoutClient(nullptr, true);
    Bands[1] = new YLayoutClient(nullptr, true);
    Bands[2] = new YLayoutClient(nullptr, false);
    Bands[3] = new YLayoutClient(nullptr, false);
}

bool YLayoutCorner::IsShown(int corner) const
{
    return Corners[corner] && Corners[corner]->GetFlag(YFlagVisible);
}

YLayoutCorner::~YLayoutCorner()
{
    // The bands created in the constructor are owned here and deleted in reverse order.
    for (int band = 3; band >= 0; band--)
        delete Bands[band];
}

void YLayoutCorner::LoadItemXML(YControl* control, YXmlItem& element)
{
    SetTarget(control, element.GetRequiredAttribute("target"), &element);
}

void YLayoutCorner::SetTarget(YControl* control, const YString& target, YXmlItem* element)
{
    static const char* const CornerNames[] = {"corner0", "corner1", "corner2", "corner3"};
    for (int corner = 0; corner < 4; corner++)
        if (target.EqualsNoCase(CornerNames[corner]))
        {
            // A corner that is set again first drops its previous control from the layout's list.
            if (Corners[corner])
                RemoveControl(Corners[corner]);
            AppendControl(control);
            // A corner control is centred in the cell its corner gets in Arrange.
            control->SetLayoutPlacement(static_cast<int>(YAlignment::CenterCenter));
            Corners[corner] = control;
            return;
        }
    static const char* const BandNames[] = {"left", "right", "top", "bottom"};
    for (int band = 0; band < 4; band++)
        if (target.EqualsNoCase(BandNames[band]))
        {
            // Band targets go to that band's list and never to this layout's. Item XML is read by
            // the band only when an element is given.
            Bands[band]->AddControl(control);
            if (element)
                Bands[band]->LoadItemXML(control, *element);
            return;
        }
    throw YException("Invalid target for corner layout.");
}

void YLayoutCorner::RemoveControl(YControl* control)
{
    // Only corner slots are cleared here; a control held by a band stays in that band.
    YLayout::RemoveControl(control);
    for (YControl*& corner : Corners)
        if (corner == control)
            corner = nullptr;
}

YLayoutCorner::Measures YLayoutCorner::Measure(YControl* owner)
{
    Measures measures;
    YLayoutSizes left, right, top, bottom;
    Bands[0]->ComputeMinimalSize(owner, left);
    Bands[1]->ComputeMinimalSize(owner, right);
    Bands[2]->ComputeMinimalSize(owner, top);
    Bands[3]->ComputeMinimalSize(owner, bottom);
    measures.LeftWidth = left.ConsumedWidth;
    // The side height is the larger of the left and right bands' needs, and BandWidth below is the
    // larger of top and bottom.
    measures.SideHeight = std::max(left.NeededHeight, right.NeededHeight);
    measures.RightWidth = right.ConsumedWidth;
    measures.TopHeight = top.ConsumedHeight;
    measures.BandWidth = std::max(top.NeededWidth, bottom.NeededWidth);
    measures.BottomHeight = bottom.ConsumedHeight;
    auto widen = [&](int corner, int& width, int& height)
    {
        if (!IsShown(corner))
            return;
        YSize minimal = Corners[corner]->GetMinimalSize();
        width = std::max(width, minimal.x);
        height = std::max(height, minimal.y);
    };
    // Corners 0 to 3 are top-left, top-right, bottom-left and bottom-right. A shown corner widens
    // its column and heightens its row to its minimal size.
    widen(0, measures.LeftWidth, measures.TopHeight);
    widen(1, measures.RightWidth, measures.TopHeight);
    widen(2, measures.LeftWidth, measures.BottomHeight);
    widen(3, measures.RightWidth, measures.BottomHeight);
    return measures;
}

YRectT<int> YLayoutCorner::Arrange(YControl* owner, const YRectT<int>& area)
{
    Measures m = Measure(owner);
    int space = GetSpace(false);
    int L = area.x1, T = area.y1, R = area.x2, B = area.y2;
    int lw = m.LeftWidth, rw = m.RightWidth, th = m.TopHeight, bh = m.BottomHeight;
    if (IsShown(0))
        Corners[0]->PlaceInRect({L, T, L + lw - 1, T + th - 1});
    if (IsShown(1))
        Corners[1]->PlaceInRect({R + 1 - rw, T, R, T + th - 1});
    if (IsShown(2))
        Corners[2]->PlaceInRect({L, B + 1 - bh, L + lw - 1, B});
    if (IsShown(3))
        Corners[3]->PlaceInRect({R + 1 - rw, B + 1 - bh, R, B});
    // Each band fills the edge between its two corners; the left band runs from below the top row
    // to above the bottom row.
    YRectT<int> left{L, T + th, L + lw - 1, B - bh};
    YRectT<int> top{L + lw, T, R - rw, T + th - 1};
    YRectT<int> right{R - rw + 1, T + th, R, B - bh};
    YRectT<int> bottom{L + lw, B - bh + 1, R - rw, B};
    // Spacing is taken from a band's end only where a corner is shown beside it.
    if (IsShown(0))
    {
        top.x1 += space;
        left.y1 += space;
    }
    if (IsShown(1))
    {
        top.x2 -= space;
        right.y1 += space;
    }
    if (IsShown(2))
    {
        bottom.x1 += space;
        left.y2 -= space;
    }
    if (IsShown(3))
    {
        bottom.x2 -= space;
        right.y2 -= space;
    }
    Bands[0]->Arrange(owner, left);
    Bands[2]->Arrange(owner, top);
    Bands[1]->Arrange(owner, right);
    Bands[3]->Arrange(owner, bottom);
    // Spacing is added only to edges with extent. Example: lw = 20 and space 4 start the middle at
    // L + 24, while lw = 0 leaves it at L.
    auto grow = [space](int extent) { return extent > 0 ? extent + space : extent; };
    return {L + grow(lw), T + grow(th), R - grow(rw), B - grow(bh)};
}

void YLayoutCorner::ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer&)
{
    Measures m = Measure(owner);
    int space = GetSpace(true);
    // The booleans add up as counts of shown corners on one side. Example: corners 0 and 2 shown
    // give columns = 2, so twice the spacing is charged.
    int columns = std::max(IsShown(0) + IsShown(2), IsShown(1) + IsShown(3));
    int rows = std::max(IsShown(0) + IsShown(1), IsShown(2) + IsShown(3));
    int width = m.LeftWidth + m.RightWidth + columns * space;
    int height = m.TopHeight + m.BottomHeight + rows * space;
    sizes.ConsumedWidth += width;
    sizes.ConsumedHeight += height;
    // The remaining needed width is never below the wider of the top and bottom bands' needs.
    sizes.NeededWidth = std::max(std::max(0, sizes.NeededWidth - width), m.BandWidth);
    sizes.NeededHeight = std::max(std::max(0, sizes.NeededHeight - height), m.SideHeight);
    sizes.TrailingLeft = sizes.TrailingTop = sizes.TrailingRight = sizes.TrailingBottom = 0;
}

uint8_t YLayoutCorner::GetStretchFlags()
{
    uint8_t flags = 0;
    for (YLayoutClient* band : Bands)
        flags |= band->GetStretchFlags();
    return flags;
}
