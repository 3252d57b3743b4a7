// YContentData: the data behind a YContent (what a control shows). This header holds the
// content's text-box fitting: placing a box of known size inside a rectangle by the content's
// alignment, and measuring a text in its font by laying it out with YTextLineIterator. The
// operations keep no state; each layout starts at the beginning of the cursor's text and moves
// its read position, so one cursor serves one measurement at a time.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

class YContentData {
public:
    // The box of the size placed in the rectangle: left (top) keeps the rectangle's whole
    // width (height), right (bottom) ends at its right (bottom) edge, centred puts the odd pixel
    // right (below). Left wins over right and top over bottom.
    static YRectT<int> AlignBox(YAlignment alignment, YRectT<int> rect, YVector2DT<int> size);
    // The height of the text laid out at the width; widthUsed (may be null) receives the widest
    // line. With YTextSingleLine one line's height whatever the width.
    static int32_t GetTextHeightForWidth(YStringCursor& cursor, int32_t width, int32_t* widthUsed, uint8_t flags);
    // The narrowest wrapping width at which the text is no higher than the height (bisection
    // between the widest word and the natural width); the natural width when no width fits.
    // With YTextSingleLine the widest of the text's lines.
    static int32_t GetTextWidthForHeight(YStringCursor& cursor, int32_t height, uint8_t flags);
    // The widest word; with YTextSingleLine the width of the text up to its first line feed.
    static int32_t GetTextMinimalWidth(YStringCursor& cursor, uint8_t flags);
};
