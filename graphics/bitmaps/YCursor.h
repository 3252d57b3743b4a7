// YCursor: a style's mouse cursor picture with its hot spot. The cursor owns its image and
// the objects attached to it (the window system keeps its native cursor there).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/containers/YTagSet.h"
#include "graphics/bitmaps/YBitmap.h"

class YCursor
{
public:
    YCursor() = default;
    YCursor(std::unique_ptr<YBitmap> image, int16_t hotSpotX, int16_t hotSpotY);
    virtual ~YCursor();
    YCursor(const YCursor&) = delete;
    YCursor& operator=(const YCursor&) = delete;

    YBitmap* GetImage() const { return Image.get(); }
    void SetImage(std::unique_ptr<YBitmap> image) { Image = std::move(image); }
    int16_t HotSpotX = 0;
    int16_t HotSpotY = 0;

    YTagSet<8>& GetAttached() { return Attached; }

private:
    std::unique_ptr<YBitmap> Image;
    YTagSet<8> Attached;
};
