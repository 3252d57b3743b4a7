// The textured style's pictures drawn with fixed borders at the sizes they were painted at, kept
// so that a repaint blits each one instead of stretching it again. The style owns it; bounded by
// the pixels it holds (the least recently used go first); emptied when the pictures change.
// Used on the thread that paints the style's windows.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/containers/YVector2DT.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <cstdint>
#include <memory>
#include <vector>

class YStretchedPictures
{
public:
    // What a picture is drawn from: the bitmap (its pixel storage tells a bitmap read anew
    // apart), the source rectangle, the unscaled borders, the fills and the size.
    struct Key
    {
        const YBitmap* Bitmap = nullptr;
        const void* Pixels = nullptr;
        YRectT<int> Source{0, 0, -1, -1};
        YVector2DT<int> Borders{0, 0};
        YBitmapFill Centre = YBitmapFill::Stretch;
        YBitmapFill Across = YBitmapFill::Stretch;
        YBitmapFill Down = YBitmapFill::Stretch;
        int Width = 0;
        int Height = 0;

        bool operator==(const Key& other) const;
    };

    static constexpr std::int64_t DefaultPixelLimit = std::int64_t(4) << 20; // 16 MB of pixels
    static constexpr int MaxEntries = 512;

    explicit YStretchedPictures(std::int64_t pixelLimit = DefaultPixelLimit) : PixelLimit(pixelLimit) {}

    // The picture of the key drawn into a bitmap of its size, made when the key comes a second
    // time; null before, when the drawing leaves pixels untouched (a blit of it would then change
    // them where the picture's own drawing does not), or when it is larger than the limit: the
    // caller then draws the picture itself.
    const YBitmap* Get(const Key& key);
    void Clear();
    // A limit of 0 keeps nothing: every picture is drawn directly.
    void SetPixelLimit(std::int64_t pixelLimit);

    int GetCount() const { return int(Entries.size()); }
    std::int64_t GetPixelCount() const { return Pixels; }
    // How many pictures were drawn into copies since the start.
    std::int64_t GetMadeCount() const { return Made; }

private:
    struct Entry
    {
        Key Made;
        std::unique_ptr<YBitmap> Picture; // null: drawn directly
        std::uint64_t LastUse = 0;
        bool Tried = false; // painted twice: the copy was made, or cannot stand for the drawing
    };
    static std::unique_ptr<YBitmap> Make(const Key& key);
    void MakeRoom(std::int64_t pixels);

    std::vector<Entry> Entries;
    std::int64_t PixelLimit;
    std::int64_t Pixels = 0;
    std::uint64_t Clock = 0;
    std::int64_t Made = 0;
};
