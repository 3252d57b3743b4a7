#include "graphics/bitmaps/YCursor.h"

YCursor::YCursor(std::unique_ptr<YBitmap> image, int16_t hotSpotX, int16_t hotSpotY)
    : HotSpotX(hotSpotX), HotSpotY(hotSpotY), Image(std::move(image))
{
}

YCursor::~YCursor()
{
    // The native cursor made from the image goes before the image itself.
    Attached.ReleaseAll();
    Image.reset();
}
