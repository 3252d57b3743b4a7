/*
 * Keeps an owned list of items stacked top to bottom and combines the items' answers: heights add
 * up, widths take the widest item. Arrange has to run before painting, because PaintItems places
 * each item by the LaidOutHeight that Arrange stored.
 */
#include "graphics/stml/YSTMLContainer.h"

#include <algorithm>

#include "graphics/stml/YSTMLSize.h"

YSTMLContainer::YSTMLContainer(const YSTMLContainer& other) : YSTMLItem(other)
{
    Items.reserve(other.Items.size());
    for (const YSTMLItem* item : other.Items)
        AddItem(item->Clone());
}

YSTMLContainer::~YSTMLContainer()
{
    ClearItems(false);
}

YSTMLItem* YSTMLContainer::Clone() const
{
    return new YSTMLContainer(*this);
}

void YSTMLContainer::AddItem(YSTMLItem* item)
{
    // The unique_ptr deletes the item if push_back throws, so the container owns the item from the
    // call on, even when appending fails.
    std::unique_ptr<YSTMLItem> owned(item);
    Items.push_back(item);
    owned.release();
}

void YSTMLContainer::ClearItems(bool keep)
{
    // With keep set only the pointers are dropped, and the items must be deleted by whoever else
    // holds them.
    if (!keep)
        for (YSTMLItem* item : Items)
            delete item;
    Items.clear();
}

int32_t YSTMLContainer::Arrange(YSTMLContext& context, int32_t width, int32_t height)
{
    // Each item is offered only the height left by the items above it. The 64-bit sum cannot
    // overflow, and the stored height never exceeds the space given. Example: height 100 with
    // items taking 60 and 30 gives 90.
    int64_t used = 0;
    for (YSTMLItem* item : Items)
        used += item->Arrange(context, width, YSTMLClamp(height - used));
    LaidOutHeight = static_cast<int32_t>(std::min<int64_t>(used, height));
    return LaidOutHeight;
}

int32_t YSTMLContainer::GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth)
{
    int64_t height = 0;
    usedWidth = 0;
    for (YSTMLItem* item : Items)
    {
        int32_t used = 0;
        height += item->GetHeightForWidth(context, width, used);
        usedWidth = std::max(usedWidth, used);
    }
    return static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}

int32_t YSTMLContainer::GetMinimalWidth(YSTMLContext& context)
{
    int32_t width = 0;
    for (YSTMLItem* item : Items)
        width = std::max(width, item->GetMinimalWidth(context));
    return width;
}

int32_t YSTMLContainer::GetMinimalHeight(YSTMLContext& context)
{
    int64_t height = 0;
    for (YSTMLItem* item : Items)
        height += item->GetMinimalHeight(context);
    return static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}

void YSTMLContainer::Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted)
{
    // No border lines; PaintBackground's answer tells the items whether they now stand on an
    // inverted background.
    const bool content = PaintBackground(context, rect, inverted, 0, 255);
    PaintItems(context, rect, content);
}

bool YSTMLContainer::IsMultiLine() const
{
    return std::any_of(Items.begin(), Items.end(), [](const YSTMLItem* item) { return item->IsMultiLine(); });
}

void YSTMLContainer::PaintItems(YSTMLContext& context, const YRectT<int>& rect, bool inverted)
{
    // y runs in 64 bits so a tall stack cannot wrap; an item laid out with height 0 gets a
    // rectangle whose bottom lies above its top.
    int64_t y = rect.y1;
    for (YSTMLItem* item : Items)
    {
        item->Paint(context, YRectT<int>(rect.x1, YSTMLClamp(y), rect.x2, YSTMLClamp(y + item->LaidOutHeight - 1)),
                    inverted);
        y += item->LaidOutHeight;
    }
}
