#include "graphics/stml/YSTMLObject.h"

#include <algorithm>

namespace {

// The first coordinate of an extent placed on one axis from low to high.
int32_t Place(int32_t low, int32_t high, int32_t extent, int32_t placement)
{
    if (extent >= high - low + 1)
        return low;
    if (placement == 0)
        return low;
    if (placement == 2)
        return high - extent + 1;
    return static_cast<int32_t>((static_cast<int64_t>(low) + high + 1 - extent) / 2);
}

} // namespace

int32_t YSTMLObject::Arrange(YSTMLContext& context, int32_t, int32_t)
{
    int32_t height = GetNaturalSize(context).y;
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
        size.x = Width.GetAtLeast(*context.Drawer, size.x, rect.GetWidth(), true);
    if (Height.IsSet())
        size.y = Height.GetAtLeast(*context.Drawer, size.y, rect.GetHeight(), false);
    const int32_t x = Place(rect.x1, rect.x2, size.x, HorizontalPlacement);
    const int32_t y = Place(rect.y1, rect.y2, size.y, VerticalPlacement);
    const YRectT<int> box(std::max(x, rect.x1), std::max(y, rect.y1), std::min(x + size.x - 1, rect.x2),
                          std::min(y + size.y - 1, rect.y2));
    PaintObject(context, box, inverted);
}
