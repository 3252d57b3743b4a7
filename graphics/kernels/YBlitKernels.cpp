/*
 * Implements the three blit families and the pixel packer. Each kernel first rejects or clips the
 * request and then calls PrepareKernelTarget. It takes a 32-bit view of any bitmap source through
 * KernelSource and a local scratch bitmap, then walks the clipped rectangle row by row, handing
 * pixels to YPixelOperation<Op>. Each template is explicitly instantiated for the sixteen drawing
 * operations, so constexpr tables can give the Get functions an instance for a YColorOp chosen at
 * run time.
 */
#include "graphics/kernels/YBlitKernels.h"

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"

namespace
{

// x mod m in 0 to m - 1 for any sign of x.
int Modulo(int64_t x, int m)
{
    // A 64-bit remainder by an int is smaller than m in magnitude, so it fits an int; x = -3, m =
    // 4 gives -3, corrected to 1.
    const int r = static_cast<int>(x % m);
    return r < 0 ? r + m : r;
}

} // namespace

template <YColorOp Op>
void PatBltKernel(YBitmap& target, YRectT<int> rect, const YBitmap& source, const YRectT<int>& tile,
                  const YColor& globalAlpha, int originX, int originY)
{
    // The tile must lie inside the source; what lies outside is not read.
    const YRectT<int> area = tile.Intersect(YRectT<int>(0, 0, source.GetWidth() - 1, source.GetHeight() - 1));
    // Because of short-circuit order, PrepareKernelTarget, which converts the target and marks it
    // modified, runs only when the tile overlaps the source and ClipRectangle has not ended the
    // call.
    if (area.IsEmpty() || target.ClipRectangle(rect) || !PrepareKernelTarget(target))
        return;
    YBitmap scratch;
    // scratch must outlive from, which refers to it when the source is a palette image.
    const YBitmap& from = KernelSource(source, scratch);
    const int tw = area.x2 - area.x1 + 1, th = area.y2 - area.y1 + 1;
    // The tile position of the first pixel follows from the pattern origin.
    const int cx0 = area.x1 + Modulo(int64_t(rect.x1) - originX, tw);
    int cy = area.y1 + Modulo(int64_t(rect.y1) - originY, th);
    const uint32_t g = globalAlpha.A;
    for (int y = rect.y1; y <= rect.y2; ++y)
    {
        if (cy > area.y2)
            cy = area.y1;
        YColor* d = target.GetRow(y);
        const YColor* s = from.GetRow(cy);
        int cx = cx0;
        for (int x = rect.x1; x <= rect.x2; ++x)
        {
            YPixelOperation<Op>::Apply(d[x], s[cx], EffectiveAlpha(s[cx].A, g));
            cx = cx < area.x2 ? cx + 1 : area.x1;
        }
        ++cy;
    }
}

template <YColorOp Op>
void BitBltKernel(YBitmap& target, YRectT<int> rect, const YBitmap& source, YVector2DT<int> sourcePoint,
                  const YColor& globalAlpha)
{
    // The row arithmetic below relies on ClipBlit leaving rect and sourcePoint shifted together,
    // so target row y reads source row sourcePoint.y + (y - rect.y1).
    if (source.IsEmpty() || target.ClipBlit(rect, source, sourcePoint) || !PrepareKernelTarget(target))
        return;
    YBitmap scratch;
    const YBitmap& from = KernelSource(source, scratch);
    const uint32_t g = globalAlpha.A;
    const int columns = rect.x2 - rect.x1 + 1;
    for (int y = rect.y1; y <= rect.y2; ++y)
    {
        YColor* d = target.GetRow(y) + rect.x1;
        const YColor* s = from.GetRow(sourcePoint.y + (y - rect.y1)) + sourcePoint.x;
        YPixelOperation<Op>::ApplyRow(d, s, columns, g);
    }
}

template <YColorOp Op>
void AlphaMaskKernel(YBitmap& target, YRectT<int> rect, const YAlphaMask& mask, YVector2DT<int> maskPoint,
                     const YColor& color, bool inverted)
{
    if (mask.IsEmpty() || !mask.GetData() || target.ClipBlit(rect, mask, maskPoint) || !PrepareKernelTarget(target))
        return;
    const YPixelOperation<Op> op(color);
    const std::vector<YAlphaMaskRun>* runs = mask.GetRunList();
    // Inverted must visit every pixel, since a mask byte of 0 then paints at full weight; a mask
    // without runs is likewise read byte by byte.
    if (!runs || inverted)
    {
        const int columns = rect.x2 - rect.x1 + 1;
        for (int y = rect.y1; y <= rect.y2; ++y)
        {
            YColor* d = target.GetRow(y) + rect.x1;
            const uint8_t* m = mask.GetRow(maskPoint.y + (y - rect.y1)) + maskPoint.x;
            for (int i = 0; i < columns; ++i)
                op.Paint(d[i], inverted ? 255u - m[i] : m[i]);
        }
        return;
    }
    // Only the runs of covered bytes inside the visible part of the mask.
    const int lastRow = maskPoint.y + (rect.y2 - rect.y1);
    const int lastColumn = maskPoint.x + (rect.x2 - rect.x1);
    // The skip here and the stop test below assume the runs are ordered by Row.
    auto run = runs->begin();
    while (run != runs->end() && run->Row < maskPoint.y)
        ++run;
    for (; run != runs->end() && run->Row <= lastRow; ++run)
    {
        const int first = std::max(run->First, maskPoint.x);
        const int last = std::min(run->Last, lastColumn);
        if (first > last)
            continue;
        // Mask column c lands on column c + shift of the target.
        const int shift = rect.x1 - maskPoint.x;
        YColor* d = target.GetRow(rect.y1 - maskPoint.y + run->Row) + (first + shift);
        const uint8_t* m = mask.GetRow(run->Row) + first;
        for (int i = 0; i <= last - first; ++i)
            op.Paint(d[i], m[i]);
    }
}

// Explicit instantiations let other files call these templates through the header's declarations,
// as the glyph kernel does with AlphaMaskKernel.
#define Y_INSTANTIATE(Op)                                                                                              \
    template void PatBltKernel<YColorOp::Op>(YBitmap&, YRectT<int>, const YBitmap&, const YRectT<int>&, const YColor&, \
                                             int, int);                                                                \
    template void BitBltKernel<YColorOp::Op>(YBitmap&, YRectT<int>, const YBitmap&, YVector2DT<int>, const YColor&);   \
    template void AlphaMaskKernel<YColorOp::Op>(YBitmap&, YRectT<int>, const YAlphaMask&, YVector2DT<int>,             \
                                                const YColor&, bool);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE

namespace
{

constexpr auto PatBltKernels = YMakeKernelTable<YPatBltKernelFunction>([]<YColorOp Op>() { return &PatBltKernel<Op>; });
constexpr auto BitBltKernels = YMakeKernelTable<YBitBltKernelFunction>([]<YColorOp Op>() { return &BitBltKernel<Op>; });
constexpr auto AlphaMaskKernels =
    YMakeKernelTable<YAlphaMaskKernelFunction>([]<YColorOp Op>() { return &AlphaMaskKernel<Op>; });

} // namespace

YPatBltKernelFunction GetPatBltKernel(YColorOp op)
{
    return YSelectKernel(PatBltKernels, op);
}

YBitBltKernelFunction GetBitBltKernel(YColorOp op)
{
    return YSelectKernel(BitBltKernels, op);
}

YAlphaMaskKernelFunction GetAlphaMaskKernel(YColorOp op)
{
    return YSelectKernel(AlphaMaskKernels, op);
}

// Example with shifts 16, 8 and 0: R 1, G 2, B 3 packs to 65536 + 512 + 3 = 66051.
void PackPixelsKernel(const YColor* source, uint32_t* target, int count, int redShift, int greenShift, int blueShift)
{
    for (int x = 0; x < count; x++)
        target[x] = (uint32_t(source[x].R) << redShift) | (uint32_t(source[x].G) << greenShift) |
                    (uint32_t(source[x].B) << blueShift);
}
