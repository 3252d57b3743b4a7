// The painting kit of the style generator: the shapes of the standard icons, procedural
// textures (dark wood, brushed metal) and the helpers that compose them through the drawer.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/bitmaps/YShapeMask.h"
#include "graphics/drawing/YDrawerToYBitmap.h"

namespace YStyleArt
{

// The shape kit of the standard icons.
using YShapeMask::Capsule;
using YShapeMask::Circle;
using YShapeMask::Ellipse;
using YShapeMask::FlipVertically;
using YShapeMask::Intersect;
using YShapeMask::Mask;
using YShapeMask::Minus;
using YShapeMask::Polygon;
using YShapeMask::Ring;
using YShapeMask::RoundRect;
using YShapeMask::Shape;
using YShapeMask::Union;

// A transparent picture.
YBitmap Empty(int w, int h);
// The colour painted through the shape's coverage.
void Fill(YBitmap& target, const Shape& shape, YColor color);
// The texture painted through the shape's coverage (texture and target of one size).
void FillTexture(YBitmap& target, const Shape& shape, const YBitmap& texture);
// A vertical gradient from top to bottom colour through the shape.
void FillGradient(YBitmap& target, const Shape& shape, YColor top, YColor bottom);

// Textures of the Walnut look.
YBitmap Wood(int w, int h, unsigned seed);
YBitmap BrushedMetal(int w, int h, unsigned seed, int brightness);

} // namespace YStyleArt
