// YSTMLObject: a rich-text item with a natural size, placed inside the rectangle it is given
// (an inline picture of a paragraph, or a block: a line, a rectangle, an indicator).
#pragma once

#include "foundation/containers/YVector2DT.h"
#include "graphics/stml/YSTMLItem.h"
#include "graphics/stml/YSTMLSize.h"

class YSTMLObject : public YSTMLItem
{
public:
    int32_t Arrange(YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth) override;
    int32_t GetMinimalWidth(YSTMLContext& context) override;
    int32_t GetMinimalHeight(YSTMLContext& context) override;
    // Sizes the object by its width and height fields and places it in the rectangle.
    void Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted) override;

    virtual YVector2DT<int> GetNaturalSize(YSTMLContext& context) = 0;
    // Paints into the placed box.
    virtual void PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted) = 0;

    YSTMLSize Width;
    YSTMLSize Height;
    // YHorizontalObjectLayout: 0 left, 1 centre, 2 right.
    int32_t HorizontalPlacement = 0;
    // YVerticalObjectLayout: 0 top, 1 centre, 2 bottom.
    int32_t VerticalPlacement = 1;
};
