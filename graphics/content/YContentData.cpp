#include "graphics/content/YContentData.h"

namespace {

// The bottom of the unbounded layout rectangle (its right edge is LargestCoordinate).
constexpr int32_t UnboundedBottom = 2147483646;

enum : int32_t {
    AlignLeft = 1,
    AlignRight = 2,
    AlignTop = 4,
    AlignBottom = 8,
};

// One layout of the text in a box from (0, 0) of the width; its total height and widest line.
YTextLineIterator Layout(YStringCursor& cursor, int32_t right, int32_t bottom, uint8_t flags)
{
    YTextLineIterator iterator;
    iterator.Start(YRectT<int>(0, 0, right, bottom), cursor, flags);
    return iterator;
}

// One axis of AlignBox: first and last pixel placed for the extent.
void AlignAxis(bool first, bool last, int32_t& low, int32_t& high, int32_t extent)
{
    if (first)
        return;
    if (last) {
        low = high + 1 - extent;
        return;
    }
    low = low + (high - low + 1 - extent) / 2;
    high = low + extent - 1;
}

} // namespace

YRectT<int> YContentData::AlignBox(YAlignment alignment, YRectT<int> rect, YVector2DT<int> size)
{
    const int32_t bits = static_cast<int32_t>(alignment);
    AlignAxis((bits & AlignLeft) != 0, (bits & AlignRight) != 0, rect.x1, rect.x2, size.x);
    AlignAxis((bits & AlignTop) != 0, (bits & AlignBottom) != 0, rect.y1, rect.y2, size.y);
    return rect;
}

int32_t YContentData::GetTextHeightForWidth(YStringCursor& cursor, int32_t width, int32_t* widthUsed, uint8_t flags)
{
    const YTextLineIterator layout = Layout(cursor, width - 1, UnboundedBottom, flags);
    if (widthUsed != nullptr)
        *widthUsed = layout.GetWidestLine();
    return layout.GetTotalHeight();
}

int32_t YContentData::GetTextWidthForHeight(YStringCursor& cursor, int32_t height, uint8_t flags)
{
    constexpr int32_t largest = YTextLineIterator::LargestCoordinate;
    if ((flags & YTextSingleLine) != 0)
        return Layout(cursor, largest, largest, 0).GetWidestLine();

    // Between the widest word and the natural width; a probe that fits lowers the upper bound
    // to the width it actually used.
    int32_t low = YTextLineIterator::GetLongestWordWidth(cursor);
    int32_t high = Layout(cursor, largest, UnboundedBottom, 0).GetWidestLine();
    while (high - low >= 2) {
        const int32_t middle = (low + high) / 2;
        const YTextLineIterator probe = Layout(cursor, middle - 1, UnboundedBottom, 0);
        if (probe.GetTotalHeight() <= height)
            high = probe.GetWidestLine();
        else
            low = middle;
    }
    return high;
}

int32_t YContentData::GetTextMinimalWidth(YStringCursor& cursor, uint8_t flags)
{
    constexpr int32_t largest = YTextLineIterator::LargestCoordinate;
    if ((flags & YTextSingleLine) != 0)
        return Layout(cursor, largest, largest, flags & 0xFF).GetWidestLine();
    return YTextLineIterator::GetLongestWordWidth(cursor);
}
