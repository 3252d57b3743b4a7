// The painting kit of the style generator: anti-aliased shapes as coverage masks, procedural
// textures (dark wood, brushed metal) and the helpers that compose them through the drawer.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"

#include <functional>
#include <vector>

namespace YStyleArt
{

// True where a point (pixel centres at +0.5) lies inside a shape.
using Shape = std::function<bool(double x, double y)>;

// Shapes in pixel coordinates.
Shape RoundRect(double x1, double y1, double x2, double y2, double radius);
Shape Circle(double cx, double cy, double radius);
Shape Ring(double cx, double cy, double outer, double inner);
Shape Capsule(double ax, double ay, double bx, double by, double radius);
Shape Polygon(std::vector<double> points);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Union(std::vector<Shape> shapes);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// The shape mirrored top to bottom in a square of the side.
Shape FlipVertically(Shape shape, double side);

// A w x h coverage mask of the shape, 4 x 4 samples per pixel.
void Mask(YAlphaMask& mask, int w, int h, const Shape& shape);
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
