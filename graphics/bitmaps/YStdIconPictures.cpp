/*
 * Turns an icon name into an anti-aliased coverage mask by composing YShapeMask shapes. IconShape
 * matches the name against a chain of tests, and the first match wins. Coordinates are written in
 * a unit square and multiplied by the side s, either through Scaled or through the local helpers
 * line, box and frame, which share the stroke radius w. Draw then samples the shape into a size x
 * size mask. Draw's result tells whether the name had a picture of its own or got the fallback
 * mark.
 */
#include "graphics/bitmaps/YStdIconPictures.h"

#include "graphics/bitmaps/YShapeMask.h"

#include <algorithm>
#include <cmath>

namespace YStdIconPictures
{

namespace
{

using namespace YShapeMask;

// The shapes are laid out in a 0-1 square scaled to the side s.
Shape Scaled(double s, std::vector<double> points)
{
    // Points arrive by value, so the caller's list stays in unit coordinates. Every coordinate, x
    // and y alike, is multiplied by s.
    for (double& v : points)
        v *= s;
    return Polygon(points);
}

// Turns the points of a unit-square shape a quarter turn about its centre, direction times.
void TurnAboutCentre(std::vector<double>& p, int direction)
{
    for (size_t i = 0; i < p.size(); i += 2)
    {
        double x = p[i] - 0.5, y = p[i + 1] - 0.5;
        for (int r = 0; r < direction; r++)
        {
            // (x, y) -> (-y, x) about the centre. With y growing downward this is a quarter turn
            // clockwise. The right chevron's tip (0.75, 0.5) becomes (0.5, 0.75), so direction 1
            // points down, 2 left and 3 up.
            double nx = -y, ny = x;
            x = nx;
            y = ny;
        }
        p[i] = x + 0.5;
        p[i + 1] = y + 0.5;
    }
}

Shape Arrow(double s, int direction, double thickness)
{
    // A chevron pointing right, turned for the other directions.
    double t = thickness;
    // Six points: an outer edge from (0.3, 0.15) to the tip (0.75, 0.5) and back to (0.3, 0.85),
    // and an inner edge notched at (0.75 - t, 0.5). Thickness is the chevron's width along x, and
    // 0.12, 0.2 and 0.3 give the thin, normal and thick arrows.
    std::vector<double> p = {0.3, 0.15, 0.3 + t, 0.15, 0.75, 0.5, 0.3 + t, 0.85, 0.3, 0.85, 0.75 - t, 0.5};
    TurnAboutCentre(p, direction);
    return Scaled(s, p);
}

Shape Triangle(double s, int direction)
{
    // A right-pointing triangle with its tip at (0.85, 0.5). It turns like Arrow.
    std::vector<double> p = {0.25, 0.12, 0.85, 0.5, 0.25, 0.88};
    TurnAboutCentre(p, direction);
    return Scaled(s, p);
}

Shape IconShape(const std::string& name, double s, bool& own)
{
    own = true;
    // w is the capsule radius in unit coordinates. 0.8 / s keeps the stroke at least 1.6 pixels
    // wide, and the 0.07 floor takes over from s ≈ 11.4 upward: s = 32 gives a radius of 2.24
    // pixels.
    const double w = std::max(0.07, 0.8 / s); // a stroke of one and a half pixels or more
    // Unit-square end points scaled by s, with the radius w x s, so every line has round caps.
    auto line = [s, w](double ax, double ay, double bx, double by)
    { return Capsule(ax * s, ay * s, bx * s, by * s, w * s); };
    // The corner radius is 8% of the side at every size.
    auto box = [s](double x1, double y1, double x2, double y2)
    { return RoundRect(x1 * s, y1 * s, x2 * s, y2 * s, 0.08 * s); };
    // A box minus a box inset by 1.6 w, leaving a wall of 1.6 w. For s = 32 and w = 0.07 the wall
    // is about 3.6 pixels.
    auto frame = [&](double x1, double y1, double x2, double y2)
    { return Minus(box(x1, y1, x2, y2), box(x1 + w * 1.6, y1 + w * 1.6, x2 - w * 1.6, y2 - w * 1.6)); };
    // c is the icon centre in pixels, used as a coordinate of circles and rings.
    const double c = 0.5 * s;
    // The direction numbers follow TurnAboutCentre: 0 right, 1 down, 2 left, 3 up.
    if (name == "left" || name == "leftthin")
        return Arrow(s, 2, name == "leftthin" ? 0.12 : 0.2);
    if (name == "right" || name == "rightthin")
        return Arrow(s, 0, name == "rightthin" ? 0.12 : 0.2);
    if (name == "up" || name == "upthin")
        return Arrow(s, 3, name == "upthin" ? 0.12 : 0.2);
    if (name == "down" || name == "downthin")
        return Arrow(s, 1, name == "downthin" ? 0.12 : 0.2);
    if (name == "leftthick")
        return Arrow(s, 2, 0.3);
    if (name == "rightthick")
        return Arrow(s, 0, 0.3);
    if (name == "upthick")
        return Arrow(s, 3, 0.3);
    if (name == "downthick")
        return Arrow(s, 1, 0.3);
    if (name == "righttriangle" || name == "play")
        return Triangle(s, 0);
    if (name == "downtriangle" || name == "collapse")
        return Triangle(s, 1);
    if (name == "lefttriangle")
        return Triangle(s, 2);
    if (name == "uptriangle" || name == "eject")
        return Triangle(s, 3);
    if (name == "plus" || name == "add" || name == "zoomin")
        return Union({line(0.5, 0.15, 0.5, 0.85), line(0.15, 0.5, 0.85, 0.5)});
    if (name == "minus" || name == "zoomout" || name == "checkboxgrayed")
        return line(0.18, 0.5, 0.82, 0.5);
    if (name == "mul" || name == "close" || name == "cancel" || name == "delete")
        return Union({line(0.2, 0.2, 0.8, 0.8), line(0.8, 0.2, 0.2, 0.8)});
    if (name == "div")
        return Union({line(0.18, 0.5, 0.82, 0.5), Circle(c, 0.22 * s, 0.09 * s), Circle(c, 0.78 * s, 0.09 * s)});
    if (name == "ok" || name == "checkboxon" || name == "enable")
        return Union({line(0.15, 0.52, 0.4, 0.78), line(0.4, 0.78, 0.86, 0.22)});
    if (name == "checkboxoff")
        return frame(0.1, 0.1, 0.9, 0.9);
    if (name == "maximize" || name == "fullscreen")
        return frame(0.12, 0.12, 0.88, 0.88);
    if (name == "unmaximize")
        return Union({frame(0.1, 0.3, 0.7, 0.9), line(0.3, 0.12, 0.88, 0.12), line(0.88, 0.12, 0.88, 0.7)});
    if (name == "minimize")
        return line(0.18, 0.8, 0.82, 0.8);
    if (name == "pause")
        return Union({box(0.2, 0.15, 0.4, 0.85), box(0.6, 0.15, 0.8, 0.85)});
    if (name == "stop")
        return box(0.18, 0.18, 0.82, 0.82);
    if (name == "record" || name == "bullet1")
        return Circle(c, c, 0.32 * s);
    if (name == "bullet2")
        return Ring(c, c, 0.32 * s, 0.18 * s);
    if (name == "bullet3")
        return box(0.3, 0.3, 0.7, 0.7);
    if (name == "help" || name == "question")
        return Union({Minus(Ring(c, 0.35 * s, 0.26 * s, 0.26 * s - 1.6 * w * s), box(0.0, 0.35, 0.42, 0.7)),
                      line(0.5, 0.6, 0.5, 0.66), Circle(c, 0.86 * s, 0.08 * s)});
    if (name == "list" || name == "menu" || name == "presets")
        return Union({line(0.15, 0.25, 0.85, 0.25), line(0.15, 0.5, 0.85, 0.5), line(0.15, 0.75, 0.85, 0.75)});
    if (name == "grid" || name == "layout")
        return Union({frame(0.1, 0.1, 0.9, 0.9), line(0.5, 0.12, 0.5, 0.88), line(0.12, 0.5, 0.88, 0.5)});
    if (name == "directory" || name == "load" || name == "directoryup")
        return Union({box(0.08, 0.3, 0.92, 0.85), box(0.08, 0.2, 0.45, 0.35)});
    if (name == "save" || name == "saveas" || name == "download" || name == "import")
        return Union({line(0.5, 0.1, 0.5, 0.62), line(0.28, 0.42, 0.5, 0.64), line(0.72, 0.42, 0.5, 0.64),
                      line(0.15, 0.88, 0.85, 0.88)});
    if (name == "upload" || name == "export")
        return Union({line(0.5, 0.64, 0.5, 0.12), line(0.28, 0.34, 0.5, 0.12), line(0.72, 0.34, 0.5, 0.12),
                      line(0.15, 0.88, 0.85, 0.88)});
    if (name == "eye")
        return Union({Minus(Circle(c, c, 0.42 * s), Circle(c, c, 0.3 * s)), Circle(c, c, 0.15 * s)});
    if (name == "lock" || name == "unlock")
    {
        // The open lock's shackle stands lifted and free on the right.
        const bool open = name == "unlock";
        // The open lock's arch sits 0.12 higher. Both legs start at the arch's lower edge, top,
        // and the closed lock's legs reach the body at 0.45.
        const double top = open ? 0.3 : 0.42;
        // The box removes everything from top downward, so only the upper half of the ring remains
        // as the arch.
        Shape shackle = Minus(Ring(c, top * s, 0.25 * s, 0.25 * s - 1.6 * w * s), box(0.0, top, 1.0, 1.0));
        return Union(
            {box(0.2, 0.45, 0.8, 0.9), shackle,
             open ? line(0.25 + 0.8 * w, top, 0.25 + 0.8 * w, 0.45) : line(0.25 + 0.8 * w, top, 0.25 + 0.8 * w, 0.45),
             open ? line(0.75 - 0.8 * w, top, 0.75 - 0.8 * w, top + 0.04)
                  : line(0.75 - 0.8 * w, top, 0.75 - 0.8 * w, 0.45)});
    }
    if (name == "settings" || name == "process" || name == "style")
    {
        // A ring of radius 0.13..0.3 with 8 capsule teeth, one every 45 degrees, each reaching
        // from radius 0.28 to 0.4.
        std::vector<Shape> teeth = {Ring(c, c, 0.3 * s, 0.13 * s)};
        for (int i = 0; i < 8; i++)
        {
            double a = i * M_PI / 4;
            teeth.push_back(Capsule(c + std::cos(a) * 0.28 * s, c + std::sin(a) * 0.28 * s, c + std::cos(a) * 0.4 * s,
                                    c + std::sin(a) * 0.4 * s, 0.08 * s));
        }
        return Union(teeth);
    }
    if (name == "search")
        return Union({Ring(0.42 * s, 0.42 * s, 0.28 * s, 0.28 * s - 1.6 * w * s), line(0.62, 0.62, 0.86, 0.86)});
    if (name == "starfull" || name == "starempty" || name == "default")
    {
        std::vector<double> p, inner;
        for (int i = 0; i < 10; i++)
        {
            // Ten points alternate between the tip radius 0.45 and the notch radius 0.2. They
            // start at -π/2, the top with y downward, around (0.5, 0.53).
            double r = (i % 2 ? 0.2 : 0.45), a = -M_PI / 2 + i * M_PI / 5;
            p.push_back(0.5 + r * std::cos(a));
            p.push_back(0.53 + r * std::sin(a));
            // The empty star: the star without a smaller one inside.
            inner.push_back(0.5 + r * 0.5 * std::cos(a));
            // The inner star has half the radii and sits 0.03 lower than the outer one.
            inner.push_back(0.56 + r * 0.5 * std::sin(a));
        }
        if (name == "starempty")
            return Minus(Scaled(s, p), Scaled(s, inner));
        return Scaled(s, p);
    }
    if (name == "heartfull" || name == "heartempty")
    {
        // Two circles form the lobes and a triangle down to (0.5, 0.88) forms the point.
        Shape heart = Union({Circle(0.32 * s, 0.38 * s, 0.2 * s), Circle(0.68 * s, 0.38 * s, 0.2 * s),
                             Scaled(s, {0.14, 0.46, 0.86, 0.46, 0.5, 0.88})});
        if (name == "heartfull")
            return heart;
        // The empty heart: the heart without a smaller one inside.
        const double f = 0.55, cx = 0.5 * s, cy = 0.52 * s;
        return Minus(heart,
                     [heart, f, cx, cy](double x, double y) { return heart(cx + (x - cx) / f, cy + (y - cy) / f); });
    }
    if (name == "undo" || name == "redo" || name == "rotate" || name == "repeat" || name == "reset")
    {
        // A thin ring with its upper left quarter removed. The half-size triangle lies in the top
        // left quarter square, pointing up (3) for redo and down (1) for the other names.
        Shape arc = Minus(Ring(c, c, 0.38 * s, 0.38 * s - 1.6 * w * s), box(0.0, 0.0, 0.5, 0.45));
        return Union({arc, name == "redo" ? Triangle(s * 0.5, 3) : Triangle(s * 0.5, 1)});
    }
    if (name == "sound" || name == "audio" || name == "mute")
    {
        // A six-point polygon: the box of the speaker and its cone widening to 0.15..0.85.
        Shape speaker = Scaled(s, {0.12, 0.38, 0.3, 0.38, 0.52, 0.15, 0.52, 0.85, 0.3, 0.62, 0.12, 0.62});
        if (name == "mute")
            return Union({speaker, line(0.64, 0.36, 0.9, 0.64), line(0.9, 0.36, 0.64, 0.64)});
        // Only the part of the ring right of x = 0.62 s remains, forming the sound wave.
        return Union({speaker, Minus(Ring(0.5 * s, c, 0.35 * s, 0.35 * s - 1.4 * w * s), box(0.0, 0.0, 0.62, 1.0))});
    }
    if (name == "clock")
        return Union(
            {Ring(c, c, 0.42 * s, 0.42 * s - 1.6 * w * s), line(0.5, 0.5, 0.5, 0.22), line(0.5, 0.5, 0.7, 0.6)});
    if (name == "eq" || name == "graph" || name == "signal")
        return Union({line(0.2, 0.85, 0.2, 0.45), line(0.5, 0.85, 0.5, 0.15), line(0.8, 0.85, 0.8, 0.55)});
    if (name == "bypass" || name == "parallel")
        return Union({line(0.1, 0.5, 0.35, 0.5), line(0.35, 0.5, 0.7, 0.25), line(0.7, 0.5, 0.9, 0.5)});
    if (name == "link" || name == "paperclip")
        return Union({Minus(RoundRect(0.08 * s, 0.32 * s, 0.55 * s, 0.68 * s, 0.18 * s),
                            RoundRect(0.18 * s, 0.42 * s, 0.45 * s, 0.58 * s, 0.08 * s)),
                      Minus(RoundRect(0.45 * s, 0.32 * s, 0.92 * s, 0.68 * s, 0.18 * s),
                            RoundRect(0.55 * s, 0.42 * s, 0.82 * s, 0.58 * s, 0.08 * s))});
    if (name == "pencil" || name == "pen")
        return Union({line(0.2, 0.8, 0.78, 0.22), Scaled(s, {0.1, 0.9, 0.14, 0.72, 0.28, 0.86})});
    if (name == "user")
        return Union({Circle(c, 0.32 * s, 0.18 * s), RoundRect(0.18 * s, 0.58 * s, 0.82 * s, 0.95 * s, 0.2 * s)});
    if (name == "bell")
        return Union({RoundRect(0.25 * s, 0.2 * s, 0.75 * s, 0.75 * s, 0.2 * s), line(0.15, 0.75, 0.85, 0.75),
                      Circle(c, 0.86 * s, 0.08 * s)});
    if (name == "keyboard" || name == "midi")
        return Union({frame(0.05, 0.25, 0.95, 0.75), line(0.35, 0.27, 0.35, 0.55), line(0.65, 0.27, 0.65, 0.55)});
    // A filled head at the tip (tx, ty) of an arrow coming from the direction (dx, dy).
    auto head = [s](double tx, double ty, double dx, double dy, double size)
    {
        const double length = std::hypot(dx, dy);
        const double ux = dx / length, uy = dy / length;
        return Scaled(s, {tx, ty, tx - ux * size - uy * size * 0.8, ty - uy * size + ux * size * 0.8,
                          tx - ux * size + uy * size * 0.8, ty - uy * size - ux * size * 0.8});
    };
    auto arrow = [&](double ax, double ay, double bx, double by)
    {
        const double size = 0.22;
        const double length = std::hypot(bx - ax, by - ay);
        // The shaft stops 0.6 size (0.132) short of the tip, so its round cap stays under the
        // head.
        const double ex = bx - (bx - ax) / length * size * 0.6, ey = by - (by - ay) / length * size * 0.6;
        return Union({line(ax, ay, ex, ey), head(bx, by, bx - ax, by - ay, size)});
    };
    // A page is drawn as a plain frame.
    auto page = [&](double x1, double y1, double x2, double y2) { return frame(x1, y1, x2, y2); };
    auto magnifier = [&](Shape inside) {
        return Union({Ring(0.42 * s, 0.42 * s, 0.3 * s, 0.3 * s - 1.6 * w * s), line(0.64, 0.64, 0.88, 0.88), inside});
    };
    auto clipboard = [&](Shape inside) {
        return Union({frame(0.16, 0.14, 0.84, 0.94), box(0.34, 0.05, 0.66, 0.22), inside});
    };
    auto polyline = [&](const std::vector<double>& p)
    {
        std::vector<Shape> parts;
        // Consecutive pairs of points become strokes that meet in round joints. A list of fewer
        // than two points gives an empty union, which covers nothing.
        for (size_t i = 0; i + 3 < p.size(); i += 2)
            parts.push_back(line(p[i], p[i + 1], p[i + 2], p[i + 3]));
        return Union(parts);
    };
    auto corners = [&](double x1, double y1, double x2, double y2, double length)
    {
        // Eight strokes of the given length: two meeting at each corner of the rectangle.
        return Union({line(x1, y1, x1 + length, y1), line(x1, y1, x1, y1 + length), line(x2, y1, x2 - length, y1),
                      line(x2, y1, x2, y1 + length), line(x1, y2, x1 + length, y2), line(x1, y2, x1, y2 - length),
                      line(x2, y2, x2 - length, y2), line(x2, y2, x2, y2 - length)});
    };
    auto thumb = [&]()
    {
        // A cuff box, a rounded palm and a raised finger capsule, from (0.5, 0.5) up to (0.58,
        // 0.12).
        return Union({box(0.1, 0.48, 0.3, 0.92), RoundRect(0.36 * s, 0.46 * s, 0.86 * s, 0.92 * s, 0.1 * s),
                      Capsule(0.5 * s, 0.5 * s, 0.58 * s, 0.12 * s, 0.1 * s)});
    };
    if (name == "replace")
        return Union({frame(0.06, 0.3, 0.38, 0.7), arrow(0.42, 0.5, 0.7, 0.5), box(0.72, 0.3, 0.96, 0.7)});
    if (name == "moveup")
        return Union({arrow(0.5, 0.78, 0.5, 0.1), line(0.18, 0.9, 0.82, 0.9)});
    if (name == "movedown")
        return Union({arrow(0.5, 0.22, 0.5, 0.9), line(0.18, 0.1, 0.82, 0.1)});
    if (name == "duplicate")
        return Union({frame(0.08, 0.08, 0.62, 0.62), frame(0.38, 0.38, 0.92, 0.92)});
    if (name == "merge")
        return Union({line(0.1, 0.18, 0.45, 0.5), line(0.1, 0.82, 0.45, 0.5), arrow(0.45, 0.5, 0.92, 0.5)});
    if (name == "report")
        return Union({page(0.18, 0.06, 0.82, 0.94), line(0.32, 0.3, 0.68, 0.3), line(0.32, 0.5, 0.68, 0.5),
                      line(0.32, 0.7, 0.56, 0.7)});
    if (name == "collapseh")
        return Union({line(0.18, 0.15, 0.18, 0.85), Scaled(s, {0.86, 0.18, 0.86, 0.82, 0.34, 0.5})});
    if (name == "deletefile")
        return Union({page(0.18, 0.06, 0.82, 0.94), line(0.35, 0.35, 0.65, 0.65), line(0.65, 0.35, 0.35, 0.65)});
    if (name == "selector")
        return corners(0.1, 0.1, 0.9, 0.9, 0.22);
    if (name == "eraser")
        return Union({Minus(Scaled(s, {0.1, 0.62, 0.5, 0.22, 0.9, 0.62, 0.62, 0.9, 0.38, 0.9}),
                            Scaled(s, {0.32, 0.5, 0.56, 0.74, 0.5, 0.8, 0.26, 0.56})),
                      line(0.5, 0.92, 0.92, 0.92)});
    if (name == "hand")
        return Union({RoundRect(0.2 * s, 0.45 * s, 0.82 * s, 0.95 * s, 0.16 * s),
                      Capsule(0.3 * s, 0.5 * s, 0.3 * s, 0.25 * s, 0.07 * s),
                      Capsule(0.45 * s, 0.5 * s, 0.45 * s, 0.1 * s, 0.07 * s),
                      Capsule(0.6 * s, 0.5 * s, 0.6 * s, 0.12 * s, 0.07 * s),
                      Capsule(0.74 * s, 0.5 * s, 0.74 * s, 0.24 * s, 0.07 * s),
                      Capsule(0.2 * s, 0.7 * s, 0.06 * s, 0.5 * s, 0.07 * s)});
    if (name == "aim")
        return Union({Ring(c, c, 0.34 * s, 0.34 * s - 1.5 * w * s), line(0.5, 0.04, 0.5, 0.3),
                      line(0.5, 0.7, 0.5, 0.96), line(0.04, 0.5, 0.3, 0.5), line(0.7, 0.5, 0.96, 0.5),
                      Circle(c, c, 0.06 * s)});
    if (name == "arrow")
        return Scaled(s, {0.26, 0.06, 0.26, 0.8, 0.42, 0.64, 0.56, 0.92, 0.68, 0.86, 0.54, 0.6, 0.76, 0.58});
    if (name == "snaphorizontal")
        return Union({line(0.06, 0.5, 0.94, 0.5), head(0.5, 0.38, 0, 1, 0.22), head(0.5, 0.62, 0, -1, 0.22)});
    if (name == "snapvertical")
        return Union({line(0.5, 0.06, 0.5, 0.94), head(0.38, 0.5, 1, 0, 0.22), head(0.62, 0.5, -1, 0, 0.22)});
    if (name == "fadeout")
        return Scaled(s, {0.08, 0.18, 0.92, 0.82, 0.08, 0.82});
    if (name == "fadein")
        return Scaled(s, {0.08, 0.82, 0.92, 0.18, 0.92, 0.82});
    if (name == "clipboard")
        return clipboard(line(0.5, 0.5, 0.5, 0.5));
    if (name == "clipboardcopy")
        return clipboard(Union({frame(0.3, 0.36, 0.58, 0.64), frame(0.44, 0.5, 0.72, 0.8)}));
    if (name == "clipboardpaste")
        return clipboard(arrow(0.5, 0.34, 0.5, 0.84));
    if (name == "start")
        return Union({line(0.2, 0.15, 0.2, 0.85), Scaled(s, {0.36, 0.15, 0.86, 0.5, 0.36, 0.85})});
    if (name == "rewindleft")
        return Union({Scaled(s, {0.5, 0.2, 0.5, 0.8, 0.08, 0.5}), Scaled(s, {0.92, 0.2, 0.92, 0.8, 0.5, 0.5})});
    if (name == "rewindright")
        return Union({Scaled(s, {0.08, 0.2, 0.08, 0.8, 0.5, 0.5}), Scaled(s, {0.5, 0.2, 0.5, 0.8, 0.92, 0.5})});
    if (name == "nextsong")
        return Union({Scaled(s, {0.12, 0.18, 0.12, 0.82, 0.66, 0.5}), line(0.8, 0.18, 0.8, 0.82)});
    if (name == "prevsong")
        return Union({Scaled(s, {0.88, 0.18, 0.88, 0.82, 0.34, 0.5}), line(0.2, 0.18, 0.2, 0.82)});
    if (name == "input")
        return Union({frame(0.46, 0.14, 0.92, 0.86), arrow(0.04, 0.5, 0.66, 0.5)});
    if (name == "output")
        return Union({frame(0.08, 0.14, 0.54, 0.86), arrow(0.34, 0.5, 0.96, 0.5)});
    if (name == "sidechain")
        return Union({frame(0.12, 0.08, 0.88, 0.56), arrow(0.5, 0.96, 0.5, 0.4)});
    if (name == "invertphase")
        return Union({Ring(c, c, 0.32 * s, 0.32 * s - 1.6 * w * s), line(0.2, 0.86, 0.8, 0.14)});
    if (name == "panic")
    {
        // A warning sign: an exclamation mark cut out of a triangle.
        Shape outer = Scaled(s, {0.5, 0.04, 0.98, 0.92, 0.02, 0.92});
        return Minus(outer, Union({line(0.5, 0.36, 0.5, 0.6), Circle(c, 0.76 * s, 0.07 * s)}));
    }
    if (name == "zoomdefault")
        return magnifier(Circle(0.42 * s, 0.42 * s, 0.09 * s));
    if (name == "serial")
        return Union({box(0.04, 0.34, 0.34, 0.66), line(0.34, 0.5, 0.66, 0.5), box(0.66, 0.34, 0.96, 0.66)});
    if (name == "swap")
        return Union({arrow(0.12, 0.32, 0.9, 0.32), arrow(0.88, 0.68, 0.1, 0.68)});
    if (name == "feedback")
        return Union({polyline({0.1, 0.7, 0.86, 0.7, 0.86, 0.24, 0.3, 0.24}), head(0.1, 0.24, -1, 0, 0.24)});
    if (name == "www")
    {
        // k is the wall thickness of both the outer ring and the meridian ellipse outline, in unit
        // coordinates.
        const double k = 1.5 * w;
        return Union({Ring(c, c, 0.44 * s, (0.44 - k) * s),
                      Minus(Ellipse(c, c, 0.2 * s, 0.44 * s), Ellipse(c, c, (0.2 - k) * s, (0.44 - k) * s)),
                      line(0.08, 0.5, 0.92, 0.5), line(0.16, 0.28, 0.84, 0.28), line(0.16, 0.72, 0.84, 0.72)});
    }
    if (name == "mail")
        return Union({frame(0.06, 0.2, 0.94, 0.8), polyline({0.1, 0.26, 0.5, 0.56, 0.9, 0.26})});
    if (name == "message")
        return Union({Minus(RoundRect(0.06 * s, 0.12 * s, 0.94 * s, 0.7 * s, 0.16 * s),
                            RoundRect((0.06 + 1.6 * w) * s, (0.12 + 1.6 * w) * s, (0.94 - 1.6 * w) * s,
                                      (0.7 - 1.6 * w) * s, 0.1 * s)),
                      Scaled(s, {0.24, 0.66, 0.46, 0.66, 0.22, 0.92})});
    if (name == "phone")
        return Union({Capsule(0.3 * s, 0.7 * s, 0.7 * s, 0.3 * s, 0.09 * s),
                      Capsule(0.12 * s, 0.6 * s, 0.4 * s, 0.88 * s, 0.11 * s),
                      Capsule(0.6 * s, 0.12 * s, 0.88 * s, 0.4 * s, 0.11 * s)});
    if (name == "video")
        return Union({box(0.06, 0.26, 0.64, 0.74), Scaled(s, {0.62, 0.5, 0.94, 0.26, 0.94, 0.74})});
    if (name == "facebook")
        return Union({frame(0.08, 0.08, 0.92, 0.92), line(0.56, 0.9, 0.56, 0.42),
                      Minus(Ring(0.74 * s, 0.42 * s, 0.18 * s, 0.18 * s - 1.6 * w * s), box(0.0, 0.42, 1.0, 1.0)),
                      line(0.4, 0.52, 0.72, 0.52)});
    if (name == "twitter")
        return Union({Ellipse(0.46 * s, 0.58 * s, 0.3 * s, 0.22 * s), Circle(0.7 * s, 0.36 * s, 0.13 * s),
                      Scaled(s, {0.78, 0.28, 0.97, 0.3, 0.8, 0.42}), Scaled(s, {0.22, 0.56, 0.04, 0.3, 0.3, 0.44})});
    if (name == "youtube")
        return Minus(RoundRect(0.04 * s, 0.18 * s, 0.96 * s, 0.82 * s, 0.2 * s),
                     Scaled(s, {0.4, 0.34, 0.66, 0.5, 0.4, 0.66}));
    if (name == "thumbup")
        return thumb();
    if (name == "thumbdown")
        return FlipVertically(thumb(), s);
    if (name == "randomize")
        return Union({frame(0.08, 0.08, 0.92, 0.92), Circle(0.3 * s, 0.3 * s, 0.09 * s), Circle(c, c, 0.09 * s),
                      Circle(0.7 * s, 0.7 * s, 0.09 * s)});
    if (name == "analyse")
        return polyline({0.04, 0.62, 0.22, 0.3, 0.4, 0.74, 0.6, 0.18, 0.8, 0.6, 0.96, 0.42});
    if (name == "normalize")
        return Union({line(0.08, 0.14, 0.92, 0.14), line(0.25, 0.9, 0.25, 0.3), line(0.5, 0.9, 0.5, 0.3),
                      line(0.75, 0.9, 0.75, 0.3)});
    if (name == "dragndrop")
        return Union({corners(0.06, 0.06, 0.7, 0.7, 0.16),
                      Scaled(s, {0.46, 0.42, 0.46, 0.96, 0.6, 0.82, 0.7, 0.98, 0.8, 0.93, 0.7, 0.78, 0.88, 0.76})});
    if (name == "tap")
        return Union({Circle(c, c, 0.12 * s), Ring(c, c, 0.3 * s, 0.3 * s - 1.4 * w * s),
                      Ring(c, c, 0.46 * s, 0.46 * s - 1.4 * w * s)});
    if (name == "morphing")
    {
        // The morphing pad: a square with the point that stands between its corners.
        return Union({frame(0.06, 0.06, 0.94, 0.94), Circle(0.58 * s, 0.42 * s, 0.2 * s)});
    }
    if (name == "network")
        return Union({line(0.5, 0.22, 0.2, 0.78), line(0.5, 0.22, 0.8, 0.78), line(0.2, 0.78, 0.8, 0.78),
                      Circle(c, 0.22 * s, 0.13 * s), Circle(0.2 * s, 0.78 * s, 0.13 * s),
                      Circle(0.8 * s, 0.78 * s, 0.13 * s)});
    if (name == "pin")
        return Union({Minus(Circle(c, 0.38 * s, 0.3 * s), Circle(c, 0.38 * s, 0.11 * s)),
                      Scaled(s, {0.26, 0.52, 0.74, 0.52, 0.5, 0.96})});
    if (name == "book")
        return Union({frame(0.06, 0.18, 0.52, 0.86), frame(0.48, 0.18, 0.94, 0.86), line(0.16, 0.36, 0.4, 0.36),
                      line(0.6, 0.36, 0.84, 0.36), line(0.16, 0.54, 0.4, 0.54), line(0.6, 0.54, 0.84, 0.54)});
    // A name without a picture of its own: a small framed dot, quiet and recognisable as a button mark.
    own = false;
    // Any other name reaches this point, draws a thin ring around a dot and reports that it had no
    // picture of its own.
    return Union({Ring(c, c, 0.4 * s, 0.4 * s - 1.4 * w * s), Circle(c, c, 0.14 * s)});
}

} // namespace

bool Draw(YAlphaMask& mask, const std::string& name, int size)
{
    bool own = false;
    // The mask gets size x size pixels, and the int size becomes the side s of the unit
    // coordinates.
    Mask(mask, size, size, IconShape(name, size, own));
    return own;
}

bool Draw(YAlphaMask& mask, YStdIcon icon, int size)
{
    const int index = static_cast<int>(icon);
    // An icon value outside 0..YStdIconCount - 1 passes the empty name. It matches no test, so the
    // fallback is drawn and false returned.
    return Draw(mask, index >= 0 && index < YStdIconCount ? YStdIconNames[index] : "", size);
}

} // namespace YStdIconPictures
