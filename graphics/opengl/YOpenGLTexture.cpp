/*
 * Keeps GPU textures for bitmaps and alpha masks in each picture's own texture slot, and uploads
 * them again when the picture is marked modified. CreateDescriptor finds or makes the slot's
 * YOpenGLTexture and resets it for a changed picture. The Get methods then choose between the
 * whole picture and a cached sub-texture for a tile or a repeated part, and upload through
 * UploadBitmap or UploadAlphaMask. An upload first clears pending GL errors and tries an
 * exact-size texture where the drawer allows one. Otherwise it falls back to a padded or stretched
 * power-of-two texture, recording in ScaleX and ScaleY how much of it the image covers.
 */
#include "graphics/opengl/YOpenGLTexture.h"

#include "graphics/opengl/YOpenGLFunctions.h"

#include <algorithm>
#include <tuple>

#include "foundation/core/YGuarded.h"
#include "foundation/text/YString.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/opengl/YDrawerOpenGL.h"

namespace
{

// Counts upload attempts of all textures, failed ones included, and is reported by GetUploadCount.
int64_t UploadCount = 0;

// The words OpenGL's utility library gives for its error codes.
const char* ErrorText(GLenum error)
{
    switch (error)
    {
        case GL_INVALID_ENUM: return "invalid enumerant";
        case GL_INVALID_VALUE: return "invalid value";
        case GL_INVALID_OPERATION: return "invalid operation";
        case GL_STACK_OVERFLOW: return "stack overflow";
        case GL_STACK_UNDERFLOW: return "stack underflow";
        case GL_OUT_OF_MEMORY: return "out of memory";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
        default: return "unknown error";
    }
}

// Reads at most 16 pending error flags. The error checked after an upload then belongs to that
// upload, and a context that keeps reporting errors cannot keep the loop going.
void DiscardErrors()
{
    for (int i = 0; i < 16 && YOpenGL().glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// Orders rectangles by x1, then y1, x2 and y2. SubTextures is kept sorted in this order for
// lower_bound.
bool Precedes(const YRectT<int>& a, const YRectT<int>& b)
{
    return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
}

// The image's rows padded to the allocated width with their last value, rows below the image
// repeating its last row, so that linear filtering never reaches foreign texels at the edges.
template <class T>
std::vector<T> PaddedCopy(const T* pixels, int width, int height, const YVector2DT<int>& allocated)
{
    // Width and height must be at least 1, because the fill reads source[width - 1] and row height
    // - 1. For a 3 x 2 image in a 4 x 4 texture, row 0 becomes a b c c, and rows 2 and 3 repeat
    // row 1.
    std::vector<T> buffer(size_t(allocated.x) * size_t(allocated.y));
    for (int y = 0; y < allocated.y; ++y)
    {
        const T* source = pixels + size_t(std::min(y, height - 1)) * size_t(width);
        T* row = buffer.data() + size_t(y) * size_t(allocated.x);
        std::copy(source, source + width, row);
        std::fill(row + width, row + allocated.x, source[width - 1]);
    }
    return buffer;
}

// Acts on the texture bound to GL_TEXTURE_2D, so callers bind it first.
void SetWrap(bool repeat)
{
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    YOpenGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    YOpenGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The texture slot and the modified flag belong to the GPU cache, not to the picture's pixels:
// the cache keeps them up to date also for pictures it is handed as constant.
YBaseBitmap& CacheSlots(const YBaseBitmap* image)
{
    return const_cast<YBaseBitmap&>(*image);
}

} // namespace

// A name of 0 from glGenTextures is kept as it is; the destructor deletes only nonzero names.
YOpenGLTexture::YOpenGLTexture()
{
    GLuint name = 0;
    YOpenGL().glGenTextures(1, &name);
    Name = name;
}

YOpenGLTexture::~YOpenGLTexture()
{
    const GLuint name = Name;
    if (name != 0)
        YOpenGL().glDeleteTextures(1, &name);
}

int64_t YOpenGLTexture::GetUploadCount()
{
    return UploadCount;
}

// Points the descriptor at image and marks it for a new upload of the whole image. Clearing
// SubTextures destroys the cached tiles, and their destructors delete their GL names.
void YOpenGLTexture::Reset(const YBaseBitmap* image)
{
    Image = image;
    Source = YRectT<int>(0, 0, image->GetWidth() - 1, image->GetHeight() - 1);
    Uploaded = false;
    Failed = false;
    SubTextures.clear();
}

// Returns true only when texture was made or reset and still needs uploading. An unchanged picture
// with a texture gives false with texture set; a null or empty picture gives false with texture
// null. The modified flag is cleared before the reset, so the next call reuses the descriptor.
bool YOpenGLTexture::CreateDescriptor(const YBaseBitmap* image, YOpenGLTexture*& texture)
{
    texture = nullptr;
    if (image == nullptr || image->IsEmpty())
        return false;
    return YGuarded("YOpenGLTexture::CreateDescriptor", false,
                    [&]
                    {
                        YBaseBitmap& slots = CacheSlots(image);
                        auto* existing = dynamic_cast<YOpenGLTexture*>(slots.GetTexture());
                        if (existing != nullptr && !image->IsModified())
                        {
                            texture = existing;
                            return false;
                        }
                        slots.SetModified(false);
                        if (existing == nullptr)
                        {
                            existing = new YOpenGLTexture;
                            slots.SetTexture(existing);
                        }
                        existing->Reset(image);
                        texture = existing;
                        return true;
                    });
}

// An exact-size texture serves both modes by changing only its wrap mode; a padded or stretched
// texture must be uploaded again for the other mode. On power-of-two textures a 100 x 60 bitmap
// sits padded in 128 x 64 for plain drawing and must be stretched again for repeating. Since
// UploadBitmap sets Uploaded only at its end, a throwing upload makes this return false.
bool YOpenGLTexture::EnsureUploaded(const YBitmap& bitmap, bool repeat, const char* context)
{
    // An image padded or stretched for one kind of drawing does not serve the other.
    const bool exact = AllocatedSize == ImageSize;
    if (Uploaded && (exact || repeat == UploadedForRepeat))
    {
        if (repeat != UploadedForRepeat)
        {
            YOpenGL().glBindTexture(GL_TEXTURE_2D, Name);
            SetWrap(repeat);
            YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
            UploadedForRepeat = repeat;
        }
        return true;
    }
    // Image is repointed so that the descriptor follows the bitmap it is uploaded from.
    Image = &bitmap;
    YGuarded(context, [&] { UploadBitmap(*this, bitmap, repeat); });
    return Uploaded;
}

// Gives the whole bitmap as one texture, or null when the bitmap is null or empty or the upload
// fails.
YOpenGLTexture* YOpenGLTexture::GetWhole(const YBitmap* image, bool repeat)
{
    YOpenGLTexture* texture = nullptr;
    CreateDescriptor(image, texture);
    if (texture == nullptr)
        return nullptr;
    return texture->EnsureUploaded(*image, repeat, "YOpenGLTexture::Get (create texture)") ? texture : nullptr;
}

// Uses the whole texture when the bitmap fits in one texture, unless a part of it is to be
// repeated. A repeated part, or any part of an oversized bitmap, gets its own sub-texture, which
// must itself fit; with a 4096 limit, a 5000-pixel-wide bitmap serves only sources up to 4096
// wide. For a plain sub-texture, source is rewritten to cover the whole sub-texture, since its
// pixels start at 0, 0.
YOpenGLTexture* YOpenGLTexture::Get(const YBitmap* bitmap, YRectT<int>& source, bool repeat)
{
    if (bitmap == nullptr || bitmap->IsEmpty())
        return nullptr;
    const int largest = YDrawerOpenGL::GetMaximumTextureSize();
    const bool fits = bitmap->GetWidth() <= largest && bitmap->GetHeight() <= largest;
    const YRectT<int> whole(0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1);
    if (fits && (source == whole || !repeat))
        return GetWhole(bitmap, repeat);
    // A part to be tiled, or a tile of a bitmap too large for one texture.
    if (source.IsEmpty() || source.GetWidth() > largest || source.GetHeight() > largest)
        return nullptr;
    const YRectT<int> part = source;
    YOpenGLTexture* texture =
        YGuarded("YOpenGLTexture::Get", static_cast<YOpenGLTexture*>(nullptr),
                 [&]
                 {
                     YOpenGLTexture* owner = nullptr;
                     CreateDescriptor(bitmap, owner);
                     return owner != nullptr ? owner->GetSubTexture(*bitmap, part, repeat) : nullptr;
                 });
    if (texture != nullptr && !repeat)
        source = YRectT<int>(0, 0, texture->ImageSize.x - 1, texture->ImageSize.y - 1);
    return texture;
}

YOpenGLTexture* YOpenGLTexture::GetSubTexture(const YBitmap& bitmap, const YRectT<int>& source, bool repeat)
{
    // Binary search by Precedes; inserting at place keeps SubTextures in order.
    auto place = std::lower_bound(SubTextures.begin(), SubTextures.end(), source,
                                  [](const std::unique_ptr<YOpenGLTexture>& item, const YRectT<int>& key)
                                  { return Precedes(item->Source, key); });
    YOpenGLTexture* texture = nullptr;
    if (place != SubTextures.end() && (*place)->Source == source)
    {
        texture = place->get();
    }
    else
    {
        auto made = std::make_unique<YOpenGLTexture>();
        made->Image = &bitmap;
        made->Source = source;
        texture = made.get();
        SubTextures.insert(place, std::move(made));
    }
    // The same reuse rule as in EnsureUploaded, applied to the tile.
    if (texture->Uploaded && (texture->AllocatedSize == texture->ImageSize || texture->UploadedForRepeat == repeat))
    {
        if (texture->UploadedForRepeat != repeat)
        {
            YOpenGL().glBindTexture(GL_TEXTURE_2D, texture->Name);
            SetWrap(repeat);
            YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
            texture->UploadedForRepeat = repeat;
        }
        return texture;
    }
    // The part is copied into a bitmap of its own, so the upload sees only its pixels and the tile
    // texture starts at 0, 0.
    YBitmap part(source.GetSize());
    part.CopyRectangle(YRectT<int>(0, 0, source.GetWidth() - 1, source.GetHeight() - 1), bitmap, source.GetTopLeft());
    YGuarded("YOpenGLTexture::Get", [&] { UploadBitmap(*texture, part, repeat); });
    return texture->Uploaded ? texture : nullptr;
}

// A mask is uploaded once per descriptor. CreateDescriptor's reset of a modified mask clears
// Uploaded, which triggers the next upload. A failed upload gives null.
YOpenGLTexture* YOpenGLTexture::Get(const YAlphaMask* mask)
{
    YOpenGLTexture* texture = nullptr;
    CreateDescriptor(mask, texture);
    if (texture == nullptr || texture->Uploaded)
        return texture;
    texture->Image = mask;
    YGuarded("YOpenGLTexture::Get (create texture alphamask)", [&] { UploadAlphaMask(*texture, *mask); });
    return texture->Uploaded ? texture : nullptr;
}

// Uploaded is set only at the end, so a throw from any GL step or from CheckUpload leaves the
// texture undrawn, with Failed set.
void YOpenGLTexture::UploadBitmap(YOpenGLTexture& texture, const YBitmap& image, bool repeat)
{
    ++UploadCount;
    // Until the pixels are in, the texture is not drawn.
    texture.Uploaded = false;
    texture.Failed = true;
    texture.UploadedForRepeat = repeat;
    const YBitmap* pixels = &image;
    YBitmap direct;
    if (image.IsPaletteMode())
    {
        // The palette form is uploaded as the colours it shows.
        direct = image;
        direct.ConvertToDirectColor();
        pixels = &direct;
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    texture.ImageSize = YVector2DT<int>(width, height);
    texture.AllocatedSize = texture.ImageSize;
    texture.ScaleX = 1;
    texture.ScaleY = 1;
    // Earlier errors are cleared so that the check after glTexImage2D sees only this call's error.
    DiscardErrors();
    YOpenGL().glBindTexture(GL_TEXTURE_2D, texture.Name);
    // Rows are read tightly packed, with no padding to four bytes.
    YOpenGL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool done = false;
    if (YDrawerOpenGL::GetNonPowerOfTwoTextures())
    {
        YOpenGL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                               pixels->GetPixels());
        // Reading the error here also clears it, so the fallback's CheckUpload judges only the
        // power-of-two upload.
        done = YOpenGL().glGetError() == GL_NO_ERROR;
    }
    if (!done)
    {
        // Power-of-two textures: for this image only; the other pictures keep their own kind.
        const YVector2DT<int> allocated(YDrawerOpenGL::NextPowerOfTwo(width), YDrawerOpenGL::NextPowerOfTwo(height));
        texture.AllocatedSize = allocated;
        // A stretched image fills the whole texture, so ScaleX and ScaleY stay 1.
        if (repeat)
        {
            // Stretched over the whole texture, so that repetition repeats the whole image.
            YBitmap stretched;
            stretched.StretchFrom(*pixels, allocated);
            YOpenGL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, allocated.x, allocated.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                   stretched.GetPixels());
        }
        else
        {
            const std::vector<YColor> padded = PaddedCopy(pixels->GetPixels(), width, height, allocated);
            YOpenGL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, allocated.x, allocated.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                   padded.data());
            // The image covers only the top left of the texture; for 100 x 60 in 128 x 64 the
            // scales are 0.78125 and 0.9375.
            texture.ScaleX = double(width) / allocated.x;
            texture.ScaleY = double(height) / allocated.y;
        }
    }
    // CheckUpload throws before the wrap mode is set, with Uploaded still false.
    CheckUpload();
    SetWrap(repeat);
    YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
    texture.Uploaded = true;
    texture.Failed = false;
}

// Takes the same steps as UploadBitmap, but with one alpha byte per texel and no exact-size
// attempt. A 3 x 5 mask goes into 4 x 8, with scales 0.75 and 0.625.
void YOpenGLTexture::UploadAlphaMask(YOpenGLTexture& texture, const YAlphaMask& mask)
{
    ++UploadCount;
    texture.Uploaded = false;
    texture.Failed = true;
    texture.UploadedForRepeat = false;
    const int width = mask.GetWidth();
    const int height = mask.GetHeight();
    // Masks always take power-of-two textures of at least 4 x 4.
    const YVector2DT<int> allocated(std::max(4, YDrawerOpenGL::NextPowerOfTwo(width)),
                                    std::max(4, YDrawerOpenGL::NextPowerOfTwo(height)));
    texture.ImageSize = YVector2DT<int>(width, height);
    texture.AllocatedSize = allocated;
    texture.ScaleX = double(width) / allocated.x;
    texture.ScaleY = double(height) / allocated.y;
    const std::vector<uint8_t> padded = PaddedCopy(mask.GetData(), width, height, allocated);
    DiscardErrors();
    YOpenGL().glBindTexture(GL_TEXTURE_2D, texture.Name);
    YOpenGL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    YOpenGL().glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, allocated.x, allocated.y, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                           padded.data());
    CheckUpload();
    SetWrap(false);
    YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
    texture.Uploaded = true;
    texture.Failed = false;
}

// Must run while the new texture is bound. On an error it unbinds the texture and throws with the
// error's words; otherwise it sets linear filtering on the bound texture.
void YOpenGLTexture::CheckUpload()
{
    const GLenum error = YOpenGL().glGetError();
    if (error != GL_NO_ERROR)
    {
        YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
        throw YException("", YString("Error loading OpenGL texture: ") + YString(ErrorText(error)), 0);
    }
    YOpenGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    YOpenGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
