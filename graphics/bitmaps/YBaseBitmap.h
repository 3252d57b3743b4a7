// YBaseBitmap: what bitmaps and alpha masks share: the size, the clip rectangle that bounds every
// write, the modified flag for the GPU drawer, attached objects and the owned GPU texture.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/containers/YRectT.h"
#include "foundation/containers/YTagSet.h"
#include "foundation/containers/YVector2DT.h"
#include "foundation/core/YObject.h"

class YBaseBitmap
{
public:
    virtual ~YBaseBitmap();

    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    YVector2DT<int> GetSize() const { return YVector2DT<int>(Width, Height); }
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }

    // The area writes may touch, inclusive; empty (0, 0, -1, -1) for an empty image.
    const YRectT<int>& GetClip() const { return Clip; }
    // Sets the clip rectangle, narrowed to the image.
    void SetClip(const YRectT<int>& clip);
    void ResetClip();

    // Set by the operations that change pixels; cleared by the GPU drawer after an upload.
    bool IsModified() const { return Modified; }
    void SetModified(bool modified) { Modified = modified; }

    YTagSet<8>& GetAttached() { return Attached; }

    // The texture descriptor the GPU drawer keeps for this image; owned, null until first drawn.
    YObject* GetTexture() const { return Texture.get(); }
    void SetTexture(YObject* texture) { Texture.reset(texture); }
    void DeleteTexture() { Texture.reset(); }

protected:
    YBaseBitmap() = default;
    YBaseBitmap(const YBaseBitmap&) = delete;
    YBaseBitmap& operator=(const YBaseBitmap&) = delete;

    // Stores a size of at least one pixel each way and makes the clip the whole image, or
    // stores the empty size.
    void SetDimensions(int width, int height);

    int Width = 0;
    int Height = 0;
    YRectT<int> Clip{0, 0, -1, -1};
    bool Modified = false;
    YTagSet<8> Attached;
    std::unique_ptr<YObject> Texture;
};
