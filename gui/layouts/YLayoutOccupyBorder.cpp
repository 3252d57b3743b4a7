/*
 * Takes fixed margins X1 and Y1 off the near edges and X2 and Y2 off the far edges of the area,
 * and passes the inner area on; it accepts no controls.
 */
#include "gui/layouts/YLayoutOccupyBorder.h"

#include "foundation/core/YException.h"

#include <algorithm>

YLayoutOccupyBorder::YLayoutOccupyBorder(YControl* owner, int x1, int y1, int x2, int y2)
    : YLayout(owner), X1(x1), Y1(y1), X2(x2), Y2(y2)
{
}

void YLayoutOccupyBorder::LoadXML(YXmlItem& element)
{
    YLayout::LoadXML(element);
    YReadIntAttribute(element, "x1", X1);
    YReadIntAttribute(element, "y1", Y1);
    YReadIntAttribute(element, "x2", X2);
    YReadIntAttribute(element, "y2", Y2);
}

void YLayoutOccupyBorder::AddControl(YControl*)
{
    // The message is translated first and its placeholder filled afterwards.
    YString message = YTranslateMessage("Service \"{0}\" is not implemented.");
    message.ReplaceNoCase("{0}", "add control to occupy-space layout");
    throw YException(message, YErrorNotImplemented);
}

YRectT<int> YLayoutOccupyBorder::Arrange(YControl*, const YRectT<int>& area)
{
    // The far edge is clamped to the near one so the rectangle never inverts. Example: x1 0, x2
    // 10, X1 8, X2 8 give x2 = 8.
    return {area.x1 + X1, area.y1 + Y1, std::max(area.x1 + X1, area.x2 - X2), std::max(area.y1 + Y1, area.y2 - Y2)};
}

void YLayoutOccupyBorder::ComputeSize(YControl*, YLayoutSizes& sizes, SizeComputer&)
{
    int space = GetSpace(true);
    // The spacing is charged in both directions, and the needed width and height are never below
    // the two margins together.
    sizes.ConsumedHeight += Y1 + space + Y2;
    sizes.NeededHeight = std::max(0, sizes.NeededHeight - (Y1 + space + Y2));
    sizes.NeededWidth = std::max(sizes.NeededWidth, X1 + X2);
    sizes.ConsumedWidth += X1 + space + X2;
    sizes.NeededWidth = std::max(0, sizes.NeededWidth - (space + X1 + X2));
    sizes.NeededHeight = std::max(sizes.NeededHeight, Y1 + Y2);
    sizes.TrailingLeft = sizes.TrailingTop = sizes.TrailingRight = sizes.TrailingBottom = 0;
}
