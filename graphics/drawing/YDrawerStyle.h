// What a style-aware drawer asks of the control it paints and of the style that answers the
// drawer's standard-resource questions. The control framework and the styles implement these
// two faces; the drawing layer knows nothing more of them.
#pragma once

#include <cstdint>

#include "graphics/colors/YColor.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

class YAlphaMask;
class YBitmap;
class YFont;

// The painted control as the drawer sees it.
class YPaintedControl
{
public:
    virtual ~YPaintedControl() = default;

    // Visual-state flags (YVisualState).
    virtual uint8_t GetVisualState() const = 0;
    // True when the control asks for shadowed text.
    virtual bool HasShadowedText() const = 0;
    virtual YControlType GetControlType() const = 0;
    // The standard font the control paints its text with.
    virtual YStdFont GetStdFont() const = 0;
};

// The style's answers; the resources stay owned by the style. The control may be null.
class YDrawerStyle
{
public:
    virtual ~YDrawerStyle() = default;

    virtual YAlphaMask* GetStdIcon(YStdIcon icon, const YPaintedControl* control, uint8_t state) = 0;
    virtual YBitmap* GetStdBitmap(YStdBitmap bitmap, const YPaintedControl* control, uint8_t state) = 0;
    virtual YFont* GetStdFont(YStdFont font, const YPaintedControl* control, uint8_t state) = 0;
    // The colour with its alpha scaled for the visual state.
    virtual YColor GetStdColor(YStdColor color, const YPaintedControl* control, uint8_t state) = 0;
    virtual YColor AdaptColorToStyle(YColor color, const YPaintedControl* control, uint8_t state) = 0;
    virtual int GetStdMetric(YStdMetric metric) = 0;
    virtual int ScaleX(int size) = 0;
    virtual int ScaleY(int size) = 0;
    // The text-shadow opacity for the control's type.
    virtual uint8_t GetTextShadowAlpha(const YPaintedControl* control) = 0;
};
