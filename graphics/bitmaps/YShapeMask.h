// Anti-aliased shapes as coverage masks: a shape tells whether a point lies inside it, and a mask
// samples it 4 x 4 times per pixel. The standard icons and the style generator's pictures are
// composed of these.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"

#include <functional>
#include <vector>

namespace YShapeMask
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

} // namespace YShapeMask
