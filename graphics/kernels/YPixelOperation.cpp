#include "graphics/kernels/YPixelOperation.h"

#include "graphics/bitmaps/YBitmap.h"

bool PrepareKernelTarget(YBitmap& target)
{
    if (target.IsEmpty())
        return false;
    target.ConvertToDirectColor();
    target.SetModified(true);
    return true;
}

const YBitmap& KernelSource(const YBitmap& source, YBitmap& scratch)
{
    if (!source.IsPaletteMode())
        return source;
    scratch.Assign(source);
    scratch.ConvertToDirectColor();
    return scratch;
}

YKernelTarget::YKernelTarget(YBitmap& bitmap)
    : Pixels(bitmap.GetPixels()), Width(bitmap.GetWidth()), Clip(bitmap.GetClip())
{
}
