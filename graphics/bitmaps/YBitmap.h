// YBitmap: a picture of width x height pixels, either 32-bit (bytes R, G, B, A per pixel, rows
// from the top, stride = width) or a 256-colour palette image (one index byte per pixel).
// The bitmap owns its pixels, its palette and its GPU texture.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/bitmaps/YBaseBitmap.h"
#include "graphics/colors/YColor.h"

class YAlphaMask;
class YStream;
class YString;

class YBitmap : public YBaseBitmap
{
public:
    // The largest picture a reader accepts: each side and the number of pixels.
    static constexpr int MaxPictureSide = 32768;
    static constexpr int64_t MaxPicturePixels = int64_t(1) << 26;

    // An empty image.
    YBitmap();
    // width x height opaque white pixels.
    explicit YBitmap(const YVector2DT<int>& size);
    YBitmap(const YBitmap& other);
    YBitmap& operator=(const YBitmap& other);
    ~YBitmap() override;

    // Size and storage.
    void Free();
    // Keeps the pixels when a 32-bit image already has this size, else opaque white pixels.
    void SetSize(const YVector2DT<int>& size);
    // A palette image with a copy of the 256 entries; the indices are left as they are allocated.
    void SetSizePalette(const YVector2DT<int>& size, const YColor* palette);
    // Fills an empty image with a copy of the source (pixels or palette and indices).
    virtual void Assign(const YBitmap& source);
    // Takes the other bitmap's pixels and texture; the other bitmap is left empty.
    void TakeOver(YBitmap& other);
    void Fill(YColor color);
    // A palette image becomes a 32-bit image showing the same colours; the drawing kernels
    // write 32-bit pixels only. Nothing happens to a 32-bit or empty image.
    void ConvertToDirectColor();

    // Conversions.
    virtual void GetAlphaMask(YAlphaMask& mask) const;

    // Rectangles and sampling; the rectangles are inclusive and adjusted in place.
    // Both clip functions return true when nothing remains. The source of ClipBlit is a
    // bitmap or a mask; only its size counts. Copying and setting a rectangle of a palette
    // image turn it into a 32-bit image first.
    bool ClipRectangle(YRectT<int>& rect) const;
    bool ClipBlit(YRectT<int>& destination, const YBaseBitmap& source, YVector2DT<int>& sourcePoint) const;
    void CopyRectangle(YRectT<int> destination, const YBitmap& source, YVector2DT<int> sourcePoint);
    void SetRectangle(YRectT<int> rect, YColor color);
    void GetPixelBilinear(YColor& color, float x, float y) const;
    // The rules of bilinear sampling, shared with the stretched blits: the first column (row)
    // of the 2 x 2 block at a position, the last pair at the far edge; the weight 0..255 of the
    // second one from the distance to the first (NaN counts as 0); the blend of two channel values.
    static int GetBilinearIndex(float position, int size);
    static int GetBilinearWeight(float distance);
    static int BlendBilinear(int a, int b, int weight) { return (a * (255 - weight) + b * weight) >> 8; }

    // Pixel access.
    bool IsPaletteMode() const { return PaletteMode; }
    // 32-bit pixels, null for an empty or palette image; GetRow only for 32-bit images.
    YColor* GetPixels() { return PaletteMode ? nullptr : Pixels.get(); }
    const YColor* GetPixels() const { return PaletteMode ? nullptr : Pixels.get(); }
    YColor* GetRow(int y) { return GetPixels() + static_cast<size_t>(y) * Width; }
    const YColor* GetRow(int y) const { return GetPixels() + static_cast<size_t>(y) * Width; }
    // The 256 palette entries and the index rows of a palette image, null otherwise.
    YColor* GetPalette() { return PaletteMode ? Palette.get() : nullptr; }
    const YColor* GetPalette() const { return PaletteMode ? Palette.get() : nullptr; }
    uint8_t* GetIndices() { return PaletteMode ? Indices.get() : nullptr; }
    const uint8_t* GetIndices() const { return PaletteMode ? Indices.get() : nullptr; }
    // The colour shown at (x, y), in either mode; the position must lie inside the image.
    YColor GetPixel(int x, int y) const;

    // Whole-image pixel operations (palette images change their palette).
    void SetAlpha(uint8_t alpha);
    void InvertRGB();
    void InvertBrightness();
    void AdjustSaturation(int32_t add, float multiply);
    void Colorize(YColor color, bool replaceSaturation, bool mixValue);
    void FlipVertical();
    void Blur(float strength);

    // Geometry.
    void RotateClockwise(YBitmap& destination) const;
    void RotateCounterClockwise(YBitmap& destination) const;
    void StretchFrom(const YBitmap& source, const YVector2DT<int>& size);
    void Resize(const YVector2DT<int>& size);

    // Picture files; a reader either replaces the bitmap by the complete picture or throws
    // YException and leaves the bitmap as it was.
    void LoadPNG(YStream& stream);
    // zlib's level: the strongest by default, for the pictures the data file carries.
    void WritePNG(YStream& stream, int compressionLevel = 9) const;
    // Writes a PNG file, a picture to look at, at zlib's default level: a third of the strongest
    // level's time for a few percent more bytes. The previous file stays as it was when writing
    // fails.
    void SavePNG(const YString& path) const;
    void LoadJPEG(YStream& stream);
    void LoadTGA(YStream& stream);
    // Throws unless a picture of this size may be loaded.
    static void CheckPictureSize(int width, int height);

    // Pixel routines of the waveform picture. Each writes the colour's R, G, B and an alpha made
    // of the line alpha L, clipped to the clip rectangle. An anti-aliased one-pixel line whose
    // pixels are replaced (alpha ((L + 1) x coverage) >> 8), not blended:
    void DrawLineAA(YVector2DT<int> from, YVector2DT<int> to, YColor color, uint8_t lineAlpha);
    // The line from Pen to the point, which becomes Pen; nothing when the point is Pen.
    void DrawLineTo(YVector2DT<int> point, YColor color, uint8_t lineAlpha);
    // Rows y0 to y1 (either order) of column x multiplied by the colour, weighted by its alpha.
    void ModulateVerticalLine(int x, int y0, int y1, YColor color, uint8_t lineAlpha);
    // The same on columns x0 to x1 of row y.
    void ModulateHorizontalLine(int y, int x0, int x1, YColor color, uint8_t lineAlpha);

    // The current point of integer and floating LineTo sequences (set and read by the drawer).
    YVector2DT<int> Pen;
    YVector2DT<double> PenF;

private:
    bool PaletteMode = false;
    std::unique_ptr<YColor[]> Pixels;
    std::unique_ptr<YColor[]> Palette;
    std::unique_ptr<uint8_t[]> Indices;
};
