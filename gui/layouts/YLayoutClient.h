// A client layout spreads its controls over the whole area it receives, one below the other
// (vertical) or side by side, and leaves nothing for the layouts after it.
#pragma once

#include "gui/layouts/YLayoutSideBase.h"

class YLayoutClient : public YLayoutSideBase
{
public:
    YLayoutClient(YControl* owner, bool vertical);

    YRectT<int> Arrange(YControl* owner, const YRectT<int>& area) override;
    void ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer& computer) override;
    uint8_t GetStretchFlags() override;

    bool IsVertical() const { return Vertical != 0; }

private:
    int Vertical;
};

class YLayoutVertical : public YLayoutClient
{
public:
    explicit YLayoutVertical(YControl* owner) : YLayoutClient(owner, true) {}
};

class YLayoutHorizontal : public YLayoutClient
{
public:
    explicit YLayoutHorizontal(YControl* owner) : YLayoutClient(owner, false) {}
};
