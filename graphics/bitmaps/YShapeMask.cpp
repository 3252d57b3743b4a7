/*
 * Shapes are point predicates built as lambdas that capture their parameters by value, so a
 * returned shape does not depend on the caller's variables. The combinators nest them: Union,
 * Minus and Intersect call the inner shapes for every query point. Mask is the only place that
 * rasterises: it samples a shape at 16 points per pixel and stores the fraction of hits as
 * coverage.
 */
#include "graphics/bitmaps/YShapeMask.h"

#include <algorithm>

namespace YShapeMask
{

Shape RoundRect(double x1, double y1, double x2, double y2, double radius)
{
    return [=](double x, double y)
    {
        // How far the point lies outside the rectangle shrunk by the radius on each side, and 0
        // inside it. Only the corners fail the distance test: with x1 = y1 = 0, x2 = y2 = 10 and
        // radius 2, the point (0.5, 0.5) gives 1.5² + 1.5² = 4.5 > 4, so it is cut off.
        double dx = std::max({x1 + radius - x, 0.0, x - (x2 - radius)});
        double dy = std::max({y1 + radius - y, 0.0, y - (y2 - radius)});
        if (x < x1 || x > x2 || y < y1 || y > y2)
            return false;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape Circle(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape Ring(double cx, double cy, double outer, double inner)
{
    return [=](double x, double y)
    {
        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

Shape Capsule(double ax, double ay, double bx, double by, double radius)
{
    return [=](double x, double y)
    {
        double vx = bx - ax, vy = by - ay;
        double length = vx * vx + vy * vy;
        // t is the projection of the point onto segment a-b, clamped to its ends. A zero-length
        // segment uses a, so the capsule becomes a circle.
        double t = length > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / length, 0.0, 1.0) : 0.0;
        double px = ax + t * vx - x, py = ay + t * vy - y;
        return px * px + py * py <= radius * radius;
    };
}

Shape Polygon(std::vector<double> points)
{
    return [points](double x, double y)
    {
        bool inside = false;
        const size_t n = points.size() / 2;
        // Even-odd crossing test over the (x, y) pairs. j trails i, so the first edge tested is
        // the closing edge from the last point to the first.
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            double xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

Shape Ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y)
    {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
    };
}

Shape Union(std::vector<Shape> shapes)
{
    return [shapes](double x, double y)
    {
        for (const Shape& shape : shapes)
            if (shape(x, y))
                return true;
        return false;
    };
}

Shape Minus(Shape a, Shape b)
{
    return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape Intersect(Shape a, Shape b)
{
    return [a, b](double x, double y) { return a(x, y) && b(x, y); };
}

Shape FlipVertically(Shape shape, double side)
{
    // Mirrors the query point, not the shape, so y becomes side - y.
    return [shape, side](double x, double y) { return shape(x, side - y); };
}

void Mask(YAlphaMask& mask, int w, int h, const Shape& shape)
{
    mask.SetSize({w, h});
    for (int y = 0; y < h; y++)
    {
        uint8_t* row = mask.GetRow(y);
        for (int x = 0; x < w; x++)
        {
            int hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            // 0 to 16 hits scale to 0..255. All 16 give 255, and 8 give 127.
            row[x] = static_cast<uint8_t>(hits * 255 / 16);
        }
    }
}

} // namespace YShapeMask
