// YSTMLItem: one item of a rich-text document (a paragraph, a block object, a table row or a
// container of items), with the layout operations every item answers and the background that
// every item paints under its content. YSTMLContext carries what one document-level operation
// lays out with; it lives on the stack for that operation.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "foundation/core/YObject.h"
#include "graphics/colors/YColor.h"

class YDrawer;
class YSTML;

struct YSTMLContext
{
    // The picture table's owner.
    YSTML* Document = nullptr;
    YDrawer* Drawer = nullptr;
    // A YStdFont, never -1.
    int32_t Font = 0;
    YColor Color;
};

class YSTMLItem : public YObject
{
public:
    ~YSTMLItem() override = default;

    // A new item equal to this one.
    virtual YSTMLItem* Clone() const = 0;
    // Lays the item out in the space; stores and returns its height.
    virtual int32_t Arrange(YSTMLContext& context, int32_t width, int32_t height);
    // The height at the width; usedWidth receives the width the item then occupies.
    virtual int32_t GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth);
    virtual int32_t GetMinimalWidth(YSTMLContext& context);
    // The height with unlimited width (one line per paragraph).
    virtual int32_t GetMinimalHeight(YSTMLContext& context);
    // Paints into the rectangle; inverted: the item stands on an inverted background.
    virtual void Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted);
    // Whether the height can grow when the width shrinks.
    virtual bool IsMultiLine() const;

    // The item's inversion, border lines and fill; returns whether its content stands inverted.
    bool PaintBackground(YSTMLContext& context, YRectT<int> rect, bool inverted, int32_t borderLines,
                         uint8_t borderOpacity) const;
    // The colour down to a shade at the middle row and back (inside the drawer's clip only).
    static void FillDoubleGradient(YDrawer& drawer, const YRectT<int>& rect, const YColor& color);

    // Height written by Arrange.
    int32_t LaidOutHeight = 0;
    bool Invert = false;
    // Opacity of a fill in the text colour; 0 = none.
    uint8_t FillOpacity = 0;
    // Painted when FillOpacity is 0 and its alpha is not.
    YColor FillColor{255, 255, 255, 0};

protected:
    YSTMLItem() = default;
    YSTMLItem(const YSTMLItem&) = default;
};
