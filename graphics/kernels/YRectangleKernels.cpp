/*
 * Provides vertical-line and rectangle-outline kernels for each colour operation. Each wrapper
 * readies the bitmap, wraps it in a kernel target and runs the matching With routine with the
 * pixel operation for the colour. Per-operation tables of the instances back the Get functions.
 */
#include "graphics/kernels/YRectangleKernels.h"

#include "graphics/bitmaps/YBitmap.h"

template <YColorOp Op>
void DrawVerticalLine(YBitmap& target, int x, int ya, int yb, const YColor& color)
{
    // If the target cannot be readied, nothing is drawn.
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    DrawVerticalLineWith(t, x, ya, yb, YPixelOperation<Op>(color));
}

template <YColorOp Op>
void RectangleKernel(YBitmap& target, const YRectT<int>& rect, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    RectangleKernelWith(t, rect, YPixelOperation<Op>(color));
}

// Explicit instances for every drawing colour operation, which the inline Copy, Overlay and
// AddAndOverflow wrappers and the tables rely on.
#define Y_INSTANTIATE(Op)                                                                                              \
    template void DrawVerticalLine<YColorOp::Op>(YBitmap&, int, int, int, const YColor&);                              \
    template void RectangleKernel<YColorOp::Op>(YBitmap&, const YRectT<int>&, const YColor&);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE

namespace
{

constexpr auto DrawVerticalLines =
    YMakeKernelTable<YDrawVerticalLineFunction>([]<YColorOp Op>() { return &DrawVerticalLine<Op>; });
constexpr auto RectangleKernels =
    YMakeKernelTable<YRectangleKernelFunction>([]<YColorOp Op>() { return &RectangleKernel<Op>; });

} // namespace

YDrawVerticalLineFunction GetDrawVerticalLine(YColorOp op)
{
    return YSelectKernel(DrawVerticalLines, op);
}

YRectangleKernelFunction GetRectangleKernel(YColorOp op)
{
    return YSelectKernel(RectangleKernels, op);
}
