/*
 * Provides circle, filled circle, round-rectangle and filled round-rectangle kernels for each
 * colour operation. Each wrapper readies the bitmap and builds a kernel target over it. It then
 * passes the geometry unchanged to the matching With routine, along with the pixel operation made
 * from the colour. Per-operation tables of the instances back the four Get functions.
 */
#include "graphics/kernels/YShapeKernels.h"

#include "graphics/bitmaps/YBitmap.h"

template <YColorOp Op>
void CircleKernel(YBitmap& target, const YVector2DT<int>& centre, int radius, const YColor& color)
{
    // A target that cannot be readied draws nothing; the radius is not checked here.
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    CircleKernelWith(t, centre, radius, YPixelOperation<Op>(color));
}

template <YColorOp Op>
void FillCircleKernel(YBitmap& target, const YVector2DT<int>& centre, int radius, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    FillCircleKernelWith(t, centre, radius, YPixelOperation<Op>(color));
}

// The two corners and the radius go to the With routine as given.
template <YColorOp Op>
void RoundRectangleKernel(YBitmap& target, YVector2DT<int> p1, YVector2DT<int> p2, int radius, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    RoundRectangleKernelWith(t, p1, p2, radius, YPixelOperation<Op>(color));
}

template <YColorOp Op>
void FillRoundRectangleKernel(YBitmap& target, YVector2DT<int> p1, YVector2DT<int> p2, int radius, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    FillRoundRectangleKernelWith(t, p1, p2, radius, YPixelOperation<Op>(color));
}

namespace
{

constexpr auto CircleKernels = YMakeKernelTable<YCircleKernelFunction>([]<YColorOp Op>() { return &CircleKernel<Op>; });
// Outline and filled circles share one function type, so each table's contents, not its type,
// decide which shape is drawn.
constexpr auto FillCircleKernels =
    YMakeKernelTable<YCircleKernelFunction>([]<YColorOp Op>() { return &FillCircleKernel<Op>; });
constexpr auto RoundRectangleKernels =
    YMakeKernelTable<YRoundRectangleKernelFunction>([]<YColorOp Op>() { return &RoundRectangleKernel<Op>; });
constexpr auto FillRoundRectangleKernels =
    YMakeKernelTable<YRoundRectangleKernelFunction>([]<YColorOp Op>() { return &FillRoundRectangleKernel<Op>; });

} // namespace

YCircleKernelFunction GetCircleKernel(YColorOp op)
{
    return YSelectKernel(CircleKernels, op);
}

YCircleKernelFunction GetFillCircleKernel(YColorOp op)
{
    return YSelectKernel(FillCircleKernels, op);
}

YRoundRectangleKernelFunction GetRoundRectangleKernel(YColorOp op)
{
    return YSelectKernel(RoundRectangleKernels, op);
}

YRoundRectangleKernelFunction GetFillRoundRectangleKernel(YColorOp op)
{
    return YSelectKernel(FillRoundRectangleKernels, op);
}

// Explicit instances for every drawing colour operation, so the templates can be used from other
// files; the tables above take the addresses of these same instances.
#define Y_INSTANTIATE(Op)                                                                                              \
    template void CircleKernel<YColorOp::Op>(YBitmap&, const YVector2DT<int>&, int, const YColor&);                    \
    template void FillCircleKernel<YColorOp::Op>(YBitmap&, const YVector2DT<int>&, int, const YColor&);                \
    template void RoundRectangleKernel<YColorOp::Op>(YBitmap&, YVector2DT<int>, YVector2DT<int>, int, const YColor&);  \
    template void FillRoundRectangleKernel<YColorOp::Op>(YBitmap&, YVector2DT<int>, YVector2DT<int>, int,              \
                                                         const YColor&);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE
