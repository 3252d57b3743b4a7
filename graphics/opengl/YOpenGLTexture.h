// YOpenGLTexture: the OpenGL texture that stands for a bitmap or an alpha mask. A picture owns at
// most one texture object of its whole image (its texture slot), made on first draw and uploaded
// again only after the picture changed; parts of a bitmap that must be tiled, and the tiles of a
// bitmap larger than the largest texture, get sub-textures of their own, kept sorted inside the
// whole-image object. Without non-power-of-two textures images are padded or stretched into
// power-of-two ones. Main thread only, with an OpenGL context current that shares its objects
// with every view's context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/containers/YRectT.h"
#include "foundation/containers/YVector2DT.h"
#include "foundation/core/YObject.h"

class YAlphaMask;
class YBaseBitmap;
class YBitmap;

class YOpenGLTexture : public YObject
{
public:
    // Generates the OpenGL texture name; nothing is uploaded yet.
    YOpenGLTexture();
    // Deletes the texture name and every sub-texture.
    ~YOpenGLTexture() override;
    YOpenGLTexture(const YOpenGLTexture&) = delete;
    YOpenGLTexture& operator=(const YOpenGLTexture&) = delete;

    // The image's own texture object in texture, made or reset when the image is new or changed
    // (its modified flag, which is cleared); true when it must be uploaded. False without a
    // texture for an empty image.
    static bool CreateDescriptor(const YBaseBitmap* image, YOpenGLTexture*& texture);
    // The texture that draws the source rectangle of the bitmap, tiled when repeat is set. A
    // texture of the rectangle alone (a sub-texture) replaces source by its whole image when it
    // is not repeated. Null for an empty bitmap, a rectangle larger than the largest texture
    // (the drawer cuts such a rectangle into tiles first) or a failed upload.
    static YOpenGLTexture* Get(const YBitmap* bitmap, YRectT<int>& source, bool repeat);
    // The alpha texture of the whole mask; null for an empty mask or a failed upload.
    static YOpenGLTexture* Get(const YAlphaMask* mask);
    // The bitmap's own texture, uploaded when needed; null when the upload failed.
    static YOpenGLTexture* GetWhole(const YBitmap* image, bool repeat);

    // Load pixels into the texture; throw YException when OpenGL reports an error.
    static void UploadBitmap(YOpenGLTexture& texture, const YBitmap& image, bool repeat);
    static void UploadAlphaMask(YOpenGLTexture& texture, const YAlphaMask& mask);
    // Ends an upload: throws "Error loading OpenGL texture: ..." on an OpenGL error, else sets
    // linear filtering on the bound texture. The upload then sets the wrap mode: repetition for
    // a texture to be tiled, clamping at the edges for one drawn once (so that a stretched
    // picture's edges do not blend with the opposite side) and unbinds the texture.
    static void CheckUpload();

    uint32_t GetName() const { return Name; }
    // The texture holds the image's pixels.
    bool IsUploaded() const { return Uploaded; }
    // The last upload failed: the texture is not drawn, and the next draw tries again.
    bool IsFailed() const { return Failed; }
    const YBaseBitmap* GetImage() const { return Image; }
    YVector2DT<int> GetImageSize() const { return ImageSize; }
    YVector2DT<int> GetAllocatedSize() const { return AllocatedSize; }
    // The part of the texture the image covers in each direction (1 when it fills it).
    double GetScaleX() const { return ScaleX; }
    double GetScaleY() const { return ScaleY; }
    const YRectT<int>& GetSourceRectangle() const { return Source; }
    int GetSubTextureCount() const { return static_cast<int>(SubTextures.size()); }

    // Textures uploaded (or tried) by this process: pictures, masks and sub-textures.
    static int64_t GetUploadCount();

private:
    // Forgets the pixels: source rectangle = the whole image, no sub-textures.
    void Reset(const YBaseBitmap* image);
    // The sub-texture of the rectangle, made and uploaded when missing; null when that fails.
    YOpenGLTexture* GetSubTexture(const YBitmap& bitmap, const YRectT<int>& source, bool repeat);
    // The whole bitmap uploaded when it is not; false when the upload failed.
    bool EnsureUploaded(const YBitmap& bitmap, bool repeat, const char* context);

    const YBaseBitmap* Image = nullptr;
    uint32_t Name = 0;
    bool Uploaded = false;
    bool Failed = false;
    // Uploaded for tiling: a padded or stretched copy differs between the two kinds.
    bool UploadedForRepeat = false;
    YVector2DT<int> ImageSize;
    YVector2DT<int> AllocatedSize;
    double ScaleX = 1;
    double ScaleY = 1;
    YRectT<int> Source{0, 0, -1, -1};
    // Sorted by x1, y1, x2, y2; no two with the same rectangle.
    std::vector<std::unique_ptr<YOpenGLTexture>> SubTextures;
};
