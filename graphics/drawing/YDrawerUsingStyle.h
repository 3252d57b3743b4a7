// YDrawerUsingStyle<D>: the drawer a control is painted with: a drawer of kind D (the forwarding
// YDrawer or the bitmap back end YDrawerToYBitmap) that knows the painted control, its visual
// state and the style, and answers the standard-resource questions from the style. Neither the
// control nor the style is owned; the drawer lives for one painting call.
#pragma once

#include <cstdint>

#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerStyle.h"
#include "graphics/drawing/YDrawerToYBitmap.h"

template <class D>
class YDrawerUsingStyle : public D
{
public:
    // Reads the control's visual state and, when it asks for shadowed text, the style's shadow
    // opacity for it. The owner then sets what D needs (target and origin, or the bitmap).
    YDrawerUsingStyle(const YPaintedControl& control, YDrawerStyle& style)
        : Control(&control), VisualState(control.GetVisualState()), Style(&style)
    {
        this->SetTextShadowAlpha(control.HasShadowedText() ? style.GetTextShadowAlpha(&control) : 0);
    }

    YAlphaMask* GetStdIcon(YStdIcon icon) override { return Style->GetStdIcon(icon, Control, VisualState); }
    YBitmap* GetStdBitmap(YStdBitmap bitmap) override { return Style->GetStdBitmap(bitmap, Control, VisualState); }
    // -1 stands for the control's own font.
    YFont* GetStdFont(YStdFont font) override
    {
        if (static_cast<int32_t>(font) == -1)
            font = Control != nullptr ? Control->GetStdFont() : YStdFont::Normal;
        return Style->GetStdFont(font, Control, VisualState);
    }
    YColor GetStdColor(YStdColor color) override { return Style->GetStdColor(color, Control, VisualState); }
    YColor AdaptColorToStyle(YColor color) override { return Style->AdaptColorToStyle(color, Control, VisualState); }
    int GetStdMetric(YStdMetric metric) override { return Style->GetStdMetric(metric); }
    int ScaleX(int size) override { return Style->ScaleX(size); }
    int ScaleY(int size) override { return Style->ScaleY(size); }
    uint8_t GetVisualState() override { return VisualState; }
    // Painting code paints a part of a control in another state with it.
    void SetVisualState(uint8_t state) override { VisualState = state; }

    const YPaintedControl* GetControl() const { return Control; }
    YDrawerStyle* GetStyle() const { return Style; }

private:
    const YPaintedControl* Control;
    uint8_t VisualState;
    YDrawerStyle* Style;
};

extern template class YDrawerUsingStyle<YDrawer>;
extern template class YDrawerUsingStyle<YDrawerToYBitmap>;
