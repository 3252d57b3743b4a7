// Side layouts dock a column of controls at the left or right edge, or a row at the top or bottom
// edge, of the area they receive, and pass the rest on.
#pragma once

#include "gui/layouts/YLayoutSideBase.h"

class YLayoutSide : public YLayoutSideBase
{
public:
    enum Side : int
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3
    };

    YLayoutSide(YControl* owner, int side);

    YRectT<int> Arrange(YControl* owner, const YRectT<int>& area) override;
    void ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer& computer) override;
    void ComputeMinimalSize(YControl* owner, YLayoutSizes& sizes) override;
    uint8_t GetStretchFlags() override;

    int GetSide() const { return SideValue; }

private:
    void CheckSide() const;
    YControl* GetSinglePlastic() const;

    int SideValue;
};

class YLayoutLeft : public YLayoutSide
{
public:
    explicit YLayoutLeft(YControl* owner) : YLayoutSide(owner, Left) {}
};

class YLayoutRight : public YLayoutSide
{
public:
    explicit YLayoutRight(YControl* owner) : YLayoutSide(owner, Right) {}
};

class YLayoutTop : public YLayoutSide
{
public:
    explicit YLayoutTop(YControl* owner) : YLayoutSide(owner, Top) {}
};

class YLayoutBottom : public YLayoutSide
{
public:
    explicit YLayoutBottom(YControl* owner) : YLayoutSide(owner, Bottom) {}
};
