// The rich-text objects: an inline picture, a horizontal line, a rectangle and an indicator bar.
#pragma once

#include "graphics/stml/YSTMLObject.h"

class YBaseBitmap;

// A picture: one of the document's registered pictures, a standard icon (an alpha mask painted
// in the shape colour) or a standard bitmap.
class YSTMLImage : public YSTMLObject
{
public:
    enum : int32_t
    {
        Registered = 0,
        StdIcon = 1,
        StdBitmap = 2,
    };

    YSTMLItem* Clone() const override { return new YSTMLImage(*this); }
    // The picture's size; (0, 0) when there is none.
    YVector2DT<int> GetNaturalSize(YSTMLContext& context) override;
    void PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted) override;
    // The picture, or null when it cannot be found.
    YBaseBitmap* GetPicture(YSTMLContext& context) const;

    int32_t Kind = Registered;
    // The registered identifier, the YStdIcon or the YStdBitmap.
    int32_t Value = 0;
};

// A horizontal line across the width, with space around it.
class YSTMLLine : public YSTMLObject
{
public:
    YSTMLLine() { Width = YSTMLSize::MakePercent(100); }

    YSTMLItem* Clone() const override { return new YSTMLLine(*this); }
    YVector2DT<int> GetNaturalSize(YSTMLContext& context) override;
    void PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted) override;

    int32_t Thickness = 1;
    // A YStdColor; -1 = the context colour.
    int32_t Color = 1;
    uint8_t Opacity = 200;
    int32_t HorizontalSpace = 6;
    int32_t VerticalSpace = 6;
};

// A filled rectangle with an optional outline.
class YSTMLRectangle : public YSTMLObject
{
public:
    YSTMLItem* Clone() const override { return new YSTMLRectangle(*this); }
    YVector2DT<int> GetNaturalSize(YSTMLContext&) override { return YVector2DT<int>(1, 1); }
    void PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted) override;

    YColor Color{255, 0, 0, 255};
    YColor BorderColor{0, 0, 0, 0};
};

// A horizontal bar from the middle value to the value, on a scale from the minimum to the
// maximum, with an outline and a mark at the middle. A scale without extent shows no bar.
class YSTMLIndicator : public YSTMLObject
{
public:
    YSTMLItem* Clone() const override { return new YSTMLIndicator(*this); }
    YVector2DT<int> GetNaturalSize(YSTMLContext&) override { return YVector2DT<int>(1, 1); }
    void PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted) override;

    YColor Color{255, 0, 0, 255};
    YColor BorderColor{0, 0, 0, 255};
    double Value = 0;
    double Minimum = 0;
    double Maximum = 1;
    double Middle = 0;
};
