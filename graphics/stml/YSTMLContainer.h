// YSTMLContainer: a vertical stack of rich-text items (the document itself and every table
// cell). It owns its items.
#pragma once

#include <memory>
#include <vector>

#include "graphics/stml/YSTMLItem.h"

class YSTMLContainer : public YSTMLItem
{
public:
    YSTMLContainer() = default;
    // Clones every item.
    YSTMLContainer(const YSTMLContainer& other);
    YSTMLContainer& operator=(const YSTMLContainer&) = delete;
    ~YSTMLContainer() override;

    YSTMLItem* Clone() const override;
    int32_t Arrange(YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth) override;
    int32_t GetMinimalWidth(YSTMLContext& context) override;
    int32_t GetMinimalHeight(YSTMLContext& context) override;
    void Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted) override;
    bool IsMultiLine() const override;

    // Takes the item over and appends it.
    void AddItem(YSTMLItem* item);
    // Empties the list; keep leaves the items to whoever holds them too.
    void ClearItems(bool keep);
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    YSTMLItem* GetItem(int index) const { return Items[static_cast<size_t>(index)]; }

protected:
    // The items from the rectangle's top down, each as high as it was laid out.
    void PaintItems(YSTMLContext& context, const YRectT<int>& rect, bool inverted);

private:
    std::vector<YSTMLItem*> Items;
};
