/*
 * Every measure here comes from the subclass's GetNaturalSize. Arrange also lets a pixel or metric
 * Height raise that. Paint applies both Width and Height, places the sized box by the placement
 * fields and clips it to the rectangle before PaintObject draws it.
 */
#include "graphics/stml/YSTMLObject.h"

#include <algorithm>

namespace
{

// The first coordinate of an extent placed on one axis from low to high.
int64_t Place(int64_t low, int64_t high, int64_t extent, int32_t placement)
{
    // An extent that fills or overflows the axis, or placement 0, starts at the low end. Placement
    // 2 ends at the high end, and any other value centres. On 0..9 with extent 4, placement 2
    // gives 6, and 1 gives (0+9+1-4)/2 = 3, covering 3..6.
    if (extent >= high - low + 1 || placement == 0)
        return low;
    if (placement == 2)
        return high - extent + 1;
    return (low + high + 1 - extent) / 2;
}

} // namespace

int32_t YSTMLObject::Arrange(YSTMLContext& context, int32_t, int32_t)
{
    int32_t height = GetNaturalSize(context).y;
    // A percentage height is skipped; pixel and metric heights can only raise the natural height.
    if (!Height.IsPercent())
        height = std::max(height, Height.GetPixels(*context.Drawer, false));
    LaidOutHeight = height;
    return height;
}

int32_t YSTMLObject::GetHeightForWidth(YSTMLContext& context, int32_t, int32_t& usedWidth)
{
    const YVector2DT<int> size = GetNaturalSize(context);
    usedWidth = size.x;
    return size.y;
}

int32_t YSTMLObject::GetMinimalWidth(YSTMLContext& context)
{
    return GetNaturalSize(context).x;
}

int32_t YSTMLObject::GetMinimalHeight(YSTMLContext& context)
{
    return GetNaturalSize(context).y;
}

void YSTMLObject::Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted)
{
    YVector2DT<int> size = GetNaturalSize(context);
    if (Width.IsSet())
        size.x = Width.GetAtLeast(*context.Drawer, size.x, YSTMLClamp(int64_t(rect.x2) - rect.x1 + 1), true);
    if (Height.IsSet())
        size.y = Height.GetAtLeast(*context.Drawer, size.y, YSTMLClamp(int64_t(rect.y2) - rect.y1 + 1), false);
    const int64_t x = Place(rect.x1, rect.x2, size.x, HorizontalPlacement);
    const int64_t y = Place(rect.y1, rect.y2, size.y, VerticalPlacement);
    // When the object is larger than the rectangle, the placed box can start before it or run past
    // it, so each side is cut back to the rectangle.
    const YRectT<int> box(YSTMLClamp(std::max<int64_t>(x, rect.x1)), YSTMLClamp(std::max<int64_t>(y, rect.y1)),
                          YSTMLClamp(std::min<int64_t>(x + size.x - 1, rect.x2)),
                          YSTMLClamp(std::min<int64_t>(y + size.y - 1, rect.y2)));
    PaintObject(context, box, inverted);
}
