// ykstyles: draws the product's style files at build time.
//
//   ykstyles OUTPUT_FOLDER REGULAR_FONT BOLD_FONT OBLIQUE_FONT
//
// Writes "Base.ystyle" (a calm flat dark style), "Walnut.ystyle" (the product's skin: dark wood
// and brushed metal panels, cream knobs, brass accents) and "settings.xml" naming the default
// style per screen size. Every picture, icon mask and cursor is drawn here; the three faces of
// the font are bundled as the styles' font resources.
#include "YStyleArt.h"
#include "YStyleFileWriter.h"

#include "foundation/core/YException.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace YStyleArt;

namespace
{

// --- Icons: shapes in a 0-1 square ---

Shape Scaled(double s, std::vector<double> points)
{
    for (double& v : points)
        v *= s;
    return Polygon(points);
}

Shape Arrow(double s, int direction, double thickness)
{
    // A chevron pointing right, turned for the other directions.
    double t = thickness;
    std::vector<double> p = {0.3, 0.15, 0.3 + t, 0.15, 0.75, 0.5, 0.3 + t, 0.85, 0.3, 0.85, 0.75 - t, 0.5};
    for (size_t i = 0; i < p.size(); i += 2)
    {
        double x = p[i] - 0.5, y = p[i + 1] - 0.5;
        for (int r = 0; r < direction; r++)
        {
            double nx = -y, ny = x;
            x = nx;
            y = ny;
        }
        p[i] = x + 0.5;
        p[i + 1] = y + 0.5;
    }
    return Scaled(s, p);
}

Shape Triangle(double s, int direction)
{
    std::vector<double> p = {0.25, 0.12, 0.85, 0.5, 0.25, 0.88};
    for (size_t i = 0; i < p.size(); i += 2)
    {
        double x = p[i] - 0.5, y = p[i + 1] - 0.5;
        for (int r = 0; r < direction; r++)
        {
            double nx = -y, ny = x;
            x = nx;
            y = ny;
        }
        p[i] = x + 0.5;
        p[i + 1] = y + 0.5;
    }
    return Scaled(s, p);
}

Shape IconShape(const std::string& name, double s)
{
    const double w = std::max(0.07, 0.8 / s); // a stroke of one and a half pixels or more
    auto line = [s, w](double ax, double ay, double bx, double by)
    { return Capsule(ax * s, ay * s, bx * s, by * s, w * s); };
    auto box = [s](double x1, double y1, double x2, double y2)
    { return RoundRect(x1 * s, y1 * s, x2 * s, y2 * s, 0.08 * s); };
    auto frame = [&](double x1, double y1, double x2, double y2)
    { return Minus(box(x1, y1, x2, y2), box(x1 + w * 1.6, y1 + w * 1.6, x2 - w * 1.6, y2 - w * 1.6)); };
    const double c = 0.5 * s;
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
        const double top = open ? 0.3 : 0.42;
        Shape shackle = Minus(Ring(c, top * s, 0.25 * s, 0.25 * s - 1.6 * w * s), box(0.0, top, 1.0, 1.0));
        return Union(
            {box(0.2, 0.45, 0.8, 0.9), shackle,
             open ? line(0.25 + 0.8 * w, top, 0.25 + 0.8 * w, 0.45) : line(0.25 + 0.8 * w, top, 0.25 + 0.8 * w, 0.45),
             open ? line(0.75 - 0.8 * w, top, 0.75 - 0.8 * w, top + 0.04)
                  : line(0.75 - 0.8 * w, top, 0.75 - 0.8 * w, 0.45)});
    }
    if (name == "settings" || name == "process" || name == "style")
    {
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
            double r = (i % 2 ? 0.2 : 0.45), a = -M_PI / 2 + i * M_PI / 5;
            p.push_back(0.5 + r * std::cos(a));
            p.push_back(0.53 + r * std::sin(a));
            // The empty star: the star without a smaller one inside.
            inner.push_back(0.5 + r * 0.5 * std::cos(a));
            inner.push_back(0.56 + r * 0.5 * std::sin(a));
        }
        if (name == "starempty")
            return Minus(Scaled(s, p), Scaled(s, inner));
        return Scaled(s, p);
    }
    if (name == "heartfull" || name == "heartempty")
    {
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
        Shape arc = Minus(Ring(c, c, 0.38 * s, 0.38 * s - 1.6 * w * s), box(0.0, 0.0, 0.5, 0.45));
        return Union({arc, name == "redo" ? Triangle(s * 0.5, 3) : Triangle(s * 0.5, 1)});
    }
    if (name == "sound" || name == "audio" || name == "mute")
    {
        Shape speaker = Scaled(s, {0.12, 0.38, 0.3, 0.38, 0.52, 0.15, 0.52, 0.85, 0.3, 0.62, 0.12, 0.62});
        if (name == "mute")
            return Union({speaker, line(0.64, 0.36, 0.9, 0.64), line(0.9, 0.36, 0.64, 0.64)});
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
        const double ex = bx - (bx - ax) / length * size * 0.6, ey = by - (by - ay) / length * size * 0.6;
        return Union({line(ax, ay, ex, ey), head(bx, by, bx - ax, by - ay, size)});
    };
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
        for (size_t i = 0; i + 3 < p.size(); i += 2)
            parts.push_back(line(p[i], p[i + 1], p[i + 2], p[i + 3]));
        return Union(parts);
    };
    auto corners = [&](double x1, double y1, double x2, double y2, double length)
    {
        return Union({line(x1, y1, x1 + length, y1), line(x1, y1, x1, y1 + length), line(x2, y1, x2 - length, y1),
                      line(x2, y1, x2, y1 + length), line(x1, y2, x1 + length, y2), line(x1, y2, x1, y2 - length),
                      line(x2, y2, x2 - length, y2), line(x2, y2, x2, y2 - length)});
    };
    auto thumb = [&]()
    {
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
        return Union({Circle(0.22 * s, c, 0.16 * s), arrow(0.4, 0.5, 0.62, 0.5), box(0.66, 0.34, 0.96, 0.66)});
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
    // A name this generator does not know: a small framed dot, quiet and recognisable as a button mark.
    return Union({Ring(c, c, 0.4 * s, 0.4 * s - 1.4 * w * s), Circle(c, c, 0.14 * s)});
}

void Icon(YAlphaMask& mask, const std::string& name, int size)
{
    Mask(mask, size, size, IconShape(name, size));
}

// --- Cursors: 32 x 32, black outline around white ---

struct CursorArt
{
    const char* Name;
    int HotX, HotY;
};

Shape CursorShape(const std::string& name)
{
    auto line = [](double ax, double ay, double bx, double by, double r) { return Capsule(ax, ay, bx, by, r); };
    Shape arrow = Polygon({1, 1, 1, 19, 5.5, 15, 9, 22, 12, 20.5, 8.8, 13.8, 14.5, 13.8});
    if (name == "arrow" || name == "hollow")
        return arrow;
    if (name == "selection")
        return Union({arrow, RoundRect(15, 17, 25, 25, 1)});
    if (name == "wait")
        return Union({Polygon({6, 2, 22, 2, 14, 14}), Polygon({14, 14, 22, 26, 6, 26}), RoundRect(4, 1, 24, 4, 1),
                      RoundRect(4, 24, 24, 27, 1)});
    if (name == "cross")
        return Union({line(15, 2, 15, 28, 1.4), line(2, 15, 28, 15, 1.4)});
    if (name == "ibeam")
        return Union({line(15, 4, 15, 26, 1.2), line(11, 3, 19, 3, 1.2), line(11, 27, 19, 27, 1.2)});
    if (name == "link")
        return Union({RoundRect(9, 2, 14, 17, 2.5), RoundRect(9, 11, 25, 27, 4), RoundRect(4, 14, 10, 22, 2.5)});
    if (name == "no")
        return Union({Ring(15, 15, 12, 8.5), line(7, 7, 23, 23, 2)});
    if (name == "pen")
        return Union({line(3, 28, 24, 7, 2.4), Polygon({1, 30, 2, 25, 6, 29})});
    if (name == "eraser")
        return Union({Polygon({3, 21, 14, 10, 23, 19, 12, 30}), line(12, 30, 28, 30, 1)});
    if (name == "move" || name == "size")
    {
        std::vector<Shape> parts = {line(15, 3, 15, 27, 1.4), line(3, 15, 27, 15, 1.4)};
        for (auto [x, y, d] : {std::tuple<double, double, int>{15, 2, 0}, {15, 28, 1}, {2, 15, 2}, {28, 15, 3}})
        {
            if (d == 0)
                parts.push_back(Polygon({x, y, x - 5, y + 6, x + 5, y + 6}));
            if (d == 1)
                parts.push_back(Polygon({x, y, x - 5, y - 6, x + 5, y - 6}));
            if (d == 2)
                parts.push_back(Polygon({x, y, x + 6, y - 5, x + 6, y + 5}));
            if (d == 3)
                parts.push_back(Polygon({x, y, x - 6, y - 5, x - 6, y + 5}));
        }
        return Union(parts);
    }
    if (name == "arrowud")
        return Union({line(15, 4, 15, 26, 1.4), Polygon({15, 1, 9, 8, 21, 8}), Polygon({15, 29, 9, 22, 21, 22})});
    return Union({line(4, 15, 26, 15, 1.4), Polygon({1, 15, 8, 9, 8, 21}), Polygon({29, 15, 22, 9, 22, 21})});
}

YBitmap Cursor(const std::string& name)
{
    YBitmap bitmap = Empty(32, 32);
    Shape shape = CursorShape(name);
    Shape outline = [shape](double x, double y)
    {
        for (double dy = -1.2; dy <= 1.2; dy += 1.2)
            for (double dx = -1.2; dx <= 1.2; dx += 1.2)
                if (shape(x + dx, y + dy))
                    return true;
        return false;
    };
    Fill(bitmap, outline, YColor(0, 0, 0, 255));
    if (name == "hollow")
        Fill(bitmap,
             Minus(shape, [shape](double x, double y)
                   { return shape(x - 1.5, y) && shape(x + 1.5, y) && shape(x, y - 1.5) && shape(x, y + 1.5); }),
             YColor(255, 255, 255, 255));
    else
        Fill(bitmap, shape, YColor(255, 255, 255, 255));
    return bitmap;
}

// --- The two looks ---

struct Look
{
    bool Walnut;
    YColor Panel, PanelEdge, Accent, Text, Groove;
};

YColor Mix(YColor a, YColor b, double t)
{
    auto m = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return YColor(m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A));
}

YColor Scale(YColor c, double f)
{
    auto m = [f](int x) { return static_cast<uint8_t>(std::clamp(std::lround(x * f), 0L, 255L)); };
    return YColor(m(c.R), m(c.G), m(c.B), c.A);
}

// A box with a one-pixel light top edge and a dark bottom edge: raised or sunken.
void Bevel(YBitmap& b, double x1, double y1, double x2, double y2, double r, bool raised, int strength)
{
    YColor light(255, 255, 255, static_cast<uint8_t>(strength));
    YColor dark(0, 0, 0, static_cast<uint8_t>(strength * 3 / 2));
    Shape outer = RoundRect(x1, y1, x2, y2, r);
    Fill(b, Minus(outer, RoundRect(x1, y1 + 1, x2, y2 + 1, r)), raised ? light : dark);
    Fill(b, Minus(outer, RoundRect(x1, y1 - 1, x2, y2 - 1, r)), raised ? dark : light);
}

YBitmap WindowPicture(const Look& look)
{
    YBitmap b = Empty(96, 96);
    if (look.Walnut)
    {
        FillTexture(b, RoundRect(0, 0, 96, 96, 6), Wood(96, 96, 17));
        Bevel(b, 0, 0, 96, 96, 6, true, 40);
        Fill(b, Minus(RoundRect(0, 0, 96, 96, 6), RoundRect(1, 1, 95, 95, 5)), YColor(20, 10, 4, 255));
    }
    else
    {
        FillGradient(b, RoundRect(0, 0, 96, 96, 4), YColor(46, 50, 58), YColor(38, 41, 48));
        Fill(b, Minus(RoundRect(0, 0, 96, 96, 4), RoundRect(1, 1, 95, 95, 3)), YColor(20, 22, 26, 255));
    }
    return b;
}

YBitmap CaptionPicture(const Look& look, int height)
{
    YBitmap b = Empty(96, height);
    if (look.Walnut)
    {
        // The highlight along the top follows the rounded corners.
        Shape body = RoundRect(0, 0, 96, height + 8, 6);
        FillTexture(b, body, BrushedMetal(96, height, 5, 150));
        Fill(b, RoundRect(0, height - 2, 96, height, 0), YColor(40, 24, 12, 200));
        Fill(b, Intersect(body, Minus(body, RoundRect(0, 1, 96, height + 9, 6))), YColor(255, 255, 255, 90));
    }
    else
    {
        FillGradient(b, RoundRect(0, 0, 96, height + 8, 4), YColor(70, 78, 92), YColor(54, 60, 72));
        Fill(b, RoundRect(0, height - 1, 96, height, 0), YColor(79, 163, 224, 255));
    }
    return b;
}

YBitmap PanelPicture(const Look& look)
{
    YBitmap b = Empty(64, 64);
    if (look.Walnut)
    {
        // A brushed-metal plate with a chamfered edge and four screws.
        FillTexture(b, RoundRect(0, 0, 64, 64, 5), BrushedMetal(64, 64, 9, 118));
        Bevel(b, 0, 0, 64, 64, 5, true, 70);
        for (auto [x, y] : {std::pair<double, double>{6, 6}, {58, 6}, {6, 58}, {58, 58}})
        {
            FillGradient(b, Circle(x, y, 2.8), YColor(190, 190, 196), YColor(70, 70, 76));
            Fill(b, Capsule(x - 1.6, y + 1.6, x + 1.6, y - 1.6, 0.45), YColor(30, 30, 34, 220));
        }
    }
    else
    {
        FillGradient(b, RoundRect(0, 0, 64, 64, 5), YColor(60, 66, 78), YColor(52, 57, 68));
        Fill(b, Minus(RoundRect(0, 0, 64, 64, 5), RoundRect(1, 1, 63, 63, 4)), YColor(86, 96, 112, 255));
    }
    return b;
}

YBitmap InsetPicture(const Look& look, bool edit, bool focused = false)
{
    YBitmap b = Empty(32, 32);
    if (focused)
    {
        // The focused edit: its inset inside an edge of the accent colour.
        b = InsetPicture(look, edit);
        Fill(b, Minus(RoundRect(0, 0, 32, 32, 4), RoundRect(1.6, 1.6, 30.4, 30.4, 2.6)), look.Accent);
        return b;
    }
    if (look.Walnut)
    {
        FillGradient(b, RoundRect(0, 0, 32, 32, 4), edit ? YColor(28, 20, 14) : YColor(40, 28, 18), YColor(52, 38, 26));
        Bevel(b, 0, 0, 32, 32, 4, false, 60);
    }
    else
    {
        FillGradient(b, RoundRect(0, 0, 32, 32, 3), YColor(30, 33, 38), YColor(36, 40, 46));
        Fill(b, Minus(RoundRect(0, 0, 32, 32, 3), RoundRect(1, 1, 31, 31, 2)), YColor(80, 88, 102, 255));
    }
    return b;
}

// Button states: 0 normal, 1 highlighted, 2 pressed, 3 pressed highlighted, 4 focused, 5 disabled,
// 6 focused and highlighted.
YBitmap ButtonPicture(const Look& look, int state, int w, int h)
{
    YBitmap b = Empty(w, h);
    const double r = h / 4.0;
    Shape body = RoundRect(0.5, 0.5, w - 0.5, h - 0.5, r);
    if (look.Walnut)
    {
        // Pressed is darker than at rest, with or without the pointer over it.
        int brightness = state == 1 || state == 6 ? 178 : state == 2 ? 118 : state == 3 ? 128 : 158;
        if (state == 5)
            brightness = 110;
        YBitmap metal = BrushedMetal(w, h, 23, brightness);
        Fill(b, RoundRect(0, 0, w, h, r + 0.5), YColor(24, 14, 8, 255));
        FillTexture(b, body, metal);
        FillGradient(b, body, YColor(255, 255, 255, state == 2 || state == 3 ? 0 : 60),
                     YColor(0, 0, 0, state == 2 || state == 3 ? 20 : 50));
        Bevel(b, 1, 1, w - 1, h - 1, r, state != 2 && state != 3, 80);
        if (state == 4 || state == 6)
            Fill(b, Minus(RoundRect(1, 1, w - 1, h - 1, r), RoundRect(2.6, 2.6, w - 2.6, h - 2.6, r - 1.5)),
                 YColor(217, 164, 65, 255));
        if (state == 5)
            Fill(b, body, YColor(60, 40, 24, 90));
    }
    else
    {
        // Pressed is darker than at rest, with or without the pointer over it.
        YColor top = state == 1 || state == 6 ? YColor(98, 110, 130)
                     : state == 2             ? YColor(58, 64, 76)
                     : state == 3             ? YColor(64, 72, 86)
                                              : YColor(84, 94, 112);
        YColor bottom = state == 2 ? YColor(66, 73, 88) : state == 3 ? YColor(70, 78, 94) : Scale(top, 0.82);
        if (state == 5)
        {
            top = YColor(64, 68, 76);
            bottom = YColor(58, 62, 70);
        }
        FillGradient(b, body, top, bottom);
        Fill(b, Minus(body, RoundRect(1.5, 1.5, w - 1.5, h - 1.5, r - 1)),
             state == 4 || state == 6 ? YColor(79, 163, 224, 255) : YColor(28, 31, 36, 255));
    }
    return b;
}

// Check marks: kind 0 off, 1 on, 2 grayed; radio boxes are round. A focused box has an edge in
// the accent colour.
YBitmap CheckPicture(const Look& look, int kind, bool radio, bool disabled, bool focused = false)
{
    const int s = 16;
    YBitmap b = Empty(s, s);
    Shape box = radio ? Circle(8, 8, 7.5) : RoundRect(0.5, 0.5, 15.5, 15.5, 3);
    Shape inner = radio ? Circle(8, 8, 6.3) : RoundRect(1.7, 1.7, 14.3, 14.3, 2);
    YColor edge = look.Walnut ? YColor(24, 14, 8, 255) : YColor(24, 26, 30, 255);
    if (focused)
    {
        edge = look.Accent;
        inner = radio ? Circle(8, 8, 5.6) : RoundRect(2.3, 2.3, 13.7, 13.7, 1.6);
    }
    Fill(b, box, edge);
    if (look.Walnut)
        FillGradient(b, inner, YColor(246, 236, 214), YColor(214, 200, 172));
    else
        FillGradient(b, inner, YColor(44, 48, 56), YColor(56, 62, 72));
    YColor mark = look.Walnut ? YColor(120, 64, 24, 255) : YColor(79, 163, 224, 255);
    if (disabled)
        mark = YColor(128, 128, 128, 200);
    if (kind == 1)
        Fill(b, radio ? Circle(8, 8, 3.4) : Union({Capsule(4, 8.3, 6.9, 11.2, 1.3), Capsule(6.9, 11.2, 12, 4.8, 1.3)}),
             mark);
    if (kind == 2)
        Fill(b, radio ? Capsule(5, 8, 11, 8, 1.4) : RoundRect(4, 6.8, 12, 9.2, 1),
             Mix(mark, YColor(128, 128, 128, 255), 0.4));
    if (disabled)
        Fill(b, box, YColor(128, 128, 128, 90));
    return b;
}

// A cream knob of the Walnut look at a pointer angle, with a soft shadow.
YBitmap CreamKnob(int size, double angle)
{
    YBitmap b = Empty(size, size);
    const double c = size / 2.0, r = size * 0.40;
    Fill(b, Circle(c + 1, c + 2, r + 1.5), YColor(0, 0, 0, 90));
    Fill(b, Circle(c, c, r + 1.2), YColor(40, 26, 14, 255));
    // Skirt, then the cap lit from the top left.
    FillGradient(b, Circle(c, c, r), YColor(236, 226, 202), YColor(168, 150, 118));
    FillGradient(b, Circle(c - 0.6, c - 0.8, r * 0.78), YColor(250, 244, 228), YColor(206, 192, 162));
    Fill(b, Ring(c, c, r * 0.79, r * 0.74), YColor(150, 128, 96, 160));
    const double px = std::cos(angle), py = std::sin(angle);
    Fill(b, Capsule(c + px * r * 0.25, c + py * r * 0.25, c + px * r * 0.72, c + py * r * 0.72, size / 32.0 + 0.6),
         YColor(70, 36, 14, 255));
    return b;
}

YBitmap BaseKnob(int size)
{
    YBitmap b = Empty(size, size);
    const double c = size / 2.0, r = size * 0.42;
    Fill(b, Circle(c, c + 1, r + 1), YColor(0, 0, 0, 110));
    Fill(b, Circle(c, c, r + 0.8), YColor(22, 24, 28, 255));
    FillGradient(b, Circle(c, c, r), YColor(92, 102, 120), YColor(50, 55, 66));
    FillGradient(b, Circle(c, c, r * 0.8), YColor(70, 78, 92), YColor(60, 66, 78));
    return b;
}

// Scale marks around a knob: ticks on a 270-degree arc.
YBitmap KnobScale(int size, YColor color)
{
    YBitmap b = Empty(size, size);
    const double c = size / 2.0;
    std::vector<Shape> ticks;
    for (int i = 0; i <= 10; i++)
    {
        double a = M_PI * 0.75 + i * M_PI * 1.5 / 10;
        double inner = size * (i % 5 == 0 ? 0.43 : 0.45), outer = size * 0.49;
        ticks.push_back(Capsule(c + std::cos(a) * inner, c + std::sin(a) * inner, c + std::cos(a) * outer,
                                c + std::sin(a) * outer, 0.55));
    }
    Fill(b, Union(ticks), color);
    return b;
}

std::string Hex(YColor c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.R, c.G, c.B, c.A);
    return text;
}

std::string Definition(const Look& look, int knobFrames)
{
    const bool w = look.Walnut;
    std::string captions =
        R"(<smallcaption captionheight="18"><normal><image id="captionsmall" hcorner="8" vcorner="4"/></normal></smallcaption>
      <normalcaption captionheight="24" captionfont="bold"><normal><image id="caption" hcorner="8" vcorner="6"/></normal></normalcaption>
      <largecaption captionheight="30" captionfont="large1"><normal><image id="captionlarge" hcorner="8" vcorner="6"/></normal></largecaption>)";
    std::string states = R"(<normal><image id="button0" hcorner="8" vcorner="8"/></normal>
        <hl><image id="button1" hcorner="8" vcorner="8"/></hl>
        <clicked><image id="button2" hcorner="8" vcorner="8"/></clicked>
        <clickedhl><image id="button3" hcorner="8" vcorner="8"/></clickedhl>
        <focused><image id="button4" hcorner="8" vcorner="8"/></focused>
        <focusedhl><image id="button6" hcorner="8" vcorner="8"/></focusedhl>
        <disabled inversion="Not inverted"><image id="button5" hcorner="8" vcorner="8"/></disabled>)";
    std::string check;
    for (const char* kind : {"checkbox", "radiobutton"})
    {
        std::string prefix = std::string(kind) == "checkbox" ? "check" : "radio";
        check += std::string("<") + kind + R"( contentspace="4"><image borderx="0"><normal/></image>)";
        for (const char* mark : {"off", "on", "grayed"})
            check += std::string("<") + mark + "><normal><image id=\"" + prefix + mark +
                     "\"/></normal><focused><image id=\"" + prefix + mark +
                     "focused\"/></focused><disabled><image id=\"" + prefix + mark + "disabled\"/></disabled></" +
                     mark + ">";
        check += std::string("</") + kind + ">";
    }
    // A focused knob shows a ring of the accent colour around its body.
    std::string knob =
        w ? "<knob enablemultiimage=\"1\"><image><normal><image id=\"knobstrip\"/></normal><focused><image "
            "id=\"knobstripfocused\"/></focused></image></knob>"
            "<rotator enablemultiimage=\"1\"><image><normal><image id=\"knobstrip\"/></normal><focused><image "
            "id=\"knobstripfocused\"/></focused></image></rotator>"
          : "<knob enablepointer=\"1\" selectorratio=\"0.62\"><image><normal><image id=\"knobbody\"/></normal>"
            "<focused><image id=\"knobbodyfocused\"/></focused></image>"
            "<selector><normal><image id=\"knobpointer\"/></normal><disabled><image "
            "id=\"knobpointerdisabled\"/></disabled></selector></knob>"
            "<rotator enablepointer=\"1\" selectorratio=\"0.62\"><image><normal><image "
            "id=\"knobbody\"/></normal><focused><image id=\"knobbodyfocused\"/></focused></image>"
            "<selector><normal><image id=\"knobpointer\"/></normal></selector></rotator>";
    // The tracker's value shows in a box at its right end, clear of the pointer; a focused
    // tracker's pointer has an edge of the accent colour.
    std::string tracker =
        R"(<tracker enablepointer="1" bordersize="2" enablevaluebutton="1"><image><normal><image id="groove" hcorner="4" vcorner="3"/></normal></image>
        <selector><normal><image id="fill" hcorner="4" vcorner="3"/></normal><disabled><image id="filldisabled" hcorner="4" vcorner="3"/></disabled></selector>
        <valuebutton><normal><image id="valuebox" hcorner="6" vcorner="6"/></normal></valuebutton>
        <pointer><normal><image id="thumb"/></normal><hl><image id="thumbhl"/></hl><focused><image id="thumbfocused"/></focused><clicked><image id="thumbhl"/></clicked></pointer></tracker>
      <progressbar bordersize="0"><image><normal><image id="progressgroove" hcorner="5" vcorner="5"/></normal></image>
        <selector><normal><image id="progressfill" hcorner="5" vcorner="5"/></normal></selector></progressbar>)";
    std::string bars =
        R"(<hscrollbar arrowsize="0"><image><normal><image id="hscroll" hcorner="6" vcorner="5"/></normal></image>
        <locator><normal><image id="hthumb" hcorner="6" vcorner="5"/></normal><hl><image id="hthumbhl" hcorner="6" vcorner="5"/></hl></locator></hscrollbar>
      <vscrollbar arrowsize="0"><image><normal><image id="vscroll" hcorner="5" vcorner="6"/></normal></image>
        <locator><normal><image id="vthumb" hcorner="5" vcorner="6"/></normal><hl><image id="vthumbhl" hcorner="5" vcorner="6"/></hl></locator></vscrollbar>)";
    std::string tabs =
        R"(<tabset><image><normal/></image><item><normal><image id="tab" hcorner="6" vcorner="6"/></normal></item>
        <selecteditem><normal><image id="tabselected" hcorner="6" vcorner="6"/></normal></selecteditem></tabset>)";
    if (w)
        tabs.replace(tabs.find("<selecteditem>"), 14, "<selecteditem inversion=\"Inverted\">");
    std::string text;
    text += "<ystyle InvertColors=\"0\" EnableUpperCase=\"0\" MainColor0=\"" + Hex(look.Panel) + "\" MainColor1=\"" +
            Hex(look.PanelEdge) + "\" MainColor2=\"" + Hex(look.Text) + "\" MainColor3=\"" + Hex(look.Accent) + "\"";
    text +=
        " IconSizeBase=\"10\" IconSize10=\"1\" IconSize14=\"1\" IconSize20=\"1\" xspaceinycontent=\"4\" "
        "yspaceinycontent=\"2\""
        " xborderinycontent=\"4\" yborderinycontent=\"2\" deflayoutspace=\"6\" defgridlayoutspace=\"6\" "
        "scrollerlayoutspace=\"4\""
        " labelspace=\"4\" defaultlistboxitemheight=\"18\" listboxitemcheckboxsize=\"14\" defaulttreeitemheight=\"18\""
        " treeitemcheckboxsize=\"14\" tabsetleftsize=\"6\" tabsetrightsize=\"6\" tabsetoverlapsize=\"4\" "
        "menubarleftsize=\"4\""
        " menubarrightsize=\"4\" menubaroverlapsize=\"0\" maxstdiconsizex=\"20\" maxstdiconsizey=\"20\" "
        "maxstdbitmapsizex=\"32\""
        " maxstdbitmapsizey=\"32\" hsplittersize=\"6\" vsplittersize=\"6\" windowbordersizex=\"4\" "
        "windowbordersizey=\"4\">\n";
    text +=
        R"(<defaultcontrolsizes x="60" y="20" buttonx="88" buttony="26" checkboxx="110" checkboxy="20" knobx="56" knoby="56"
        rotatorx="40" rotatory="40" trackerx="140" trackery="22" hscrollbarx="120" hscrollbary="12" vscrollbarx="12" vscrollbary="120"
        editx="120" edity="22" progressbarx="140" progressbary="12"/>
      <minimalcontrolsizes x="12" y="12" buttonx="40" buttony="22" knobx="40" knoby="40" hscrollbary="12"
        vscrollbarx="12"/>
      <fonts><normal id="fontsans" height="12"/><bold id="fontsansbold" height="12" bold="1"/><italic id="fontsansoblique" height="12" italic="1"/>
        <small id="fontsans" height="10"/><large1 id="fontsansbold" height="14" bold="1"/><large2 id="fontsansbold" height="18" bold="1"/>
        <large3 id="fontsansbold" height="24" bold="1"/></fonts>
      <colors red="D04A3C" green="5FAF4E" blue="3F7FD0" disabledalpha="0.45" focusedalpha="1" highlightedalpha="1" clickedalpha="1"/>
      <contentrendering><static textshadowalpha="80"/><button textshadowalpha="60"/><window textshadowalpha="120"/></contentrendering>
)";
    text += "<window><image borderx=\"6\" bordery=\"6\"><normal><image id=\"window\" hcorner=\"10\" "
            "vcorner=\"10\"/></normal></image>" +
            captions + "</window>\n";
    text += "<panel><image borderx=\"8\" bordery=\"8\" deflayoutborderx=\"4\" deflayoutbordery=\"4\"><normal><image "
            "id=\"panel\" hcorner=\"10\" vcorner=\"10\"/></normal></image>" +
            captions + "</panel>\n";
    text += "<control><image borderx=\"3\" bordery=\"3\"><normal><image id=\"inset\" hcorner=\"6\" "
            "vcorner=\"6\"/></normal></image>" +
            captions + "</control>\n";
    text += "<edit><image borderx=\"4\" bordery=\"3\"><normal><image id=\"edit\" hcorner=\"6\" vcorner=\"6\"/></normal>"
            "<focused><image id=\"editfocused\" hcorner=\"6\" vcorner=\"6\"/></focused></image>" +
            captions + "</edit>\n";
    text += "<menu><image borderx=\"2\" bordery=\"2\"><normal><image id=\"inset\" hcorner=\"6\" "
            "vcorner=\"6\"/></normal></image>" +
            captions + "<selecteditem><normal color=\"" + Hex(look.Accent) +
            "\" gradient=\"20\"/></selecteditem><selector><normal color=\"" + Hex(look.Accent) +
            "\" gradient=\"20\"/></selector></menu>\n";
    text += "<button contentmovex=\"0\" contentmovey=\"1\"><image borderx=\"6\" bordery=\"3\" " +
            std::string(w ? "inversion=\"Inverted\"" : "inversion=\"Not inverted\"") + ">" + states +
            "</image></button>\n";
    text += "<captionbutton><image>" + states + "</image></captionbutton>\n";
    // Rows, splitters and the check icons of list and tree rows are shaped rectangles and masks.
    const std::string accent = Hex(look.Accent), edge = w ? "F1E6CF60" : "D8DEE960";
    text += "<controlcheckbox iconon=\"icon10_checkboxon\" iconoff=\"icon10_checkboxoff\" "
            "icongrayed=\"icon10_checkboxgrayed\"/>\n";
    text += "<listcontrol><selecteditem><normal color=\"" + (w ? std::string("8C5A1E") : accent) +
            "\" cornersize=\"3\" gradient=\"28\" inversion=\"Not inverted\"/></selecteditem><selector><normal "
            "rectanglecolor=\"" +
            edge + "\" cornersize=\"3\"/></selector></listcontrol>\n";
    text += "<splitter><vimage><normal color=\"00000040\" gradient=\"0\" rectangleborderx=\"2\"/><clicked color=\"" +
            accent +
            "\" gradient=\"0\" rectangleborderx=\"2\"/></vimage><himage><normal color=\"00000040\" gradient=\"0\" "
            "rectanglebordery=\"2\"/>"
            "<clicked color=\"" +
            accent + "\" gradient=\"0\" rectanglebordery=\"2\"/></himage></splitter>\n";
    text += "<treecontrol parentcrossoffset=\"3\"/>\n";
    text += check + "\n" + knob + "\n" + tracker + "\n" + bars + "\n" + tabs + "\n";
    (void)knobFrames;
    text += "</ystyle>\n";
    return text;
}

// The font files the styles carry: the regular face and the bold and oblique ones their bold,
// large and italic fonts use.
struct Faces
{
    std::vector<uint8_t> Regular, Bold, Oblique;
};

// A ring of the accent colour around a knob body of the side, for the focused knob.
void FocusRing(YBitmap& b, double centre, double radius, YColor accent)
{
    Fill(b, Ring(centre, centre, radius + 1.7, radius), accent);
}

void WriteStyle(const Look& look, const std::string& path, const Faces& faces)
{
    const int knobFrames = 31;
    YStyleFileWriter file(Definition(look, knobFrames));
    file.AddPicture("window", WindowPicture(look));
    file.AddPicture("captionsmall", CaptionPicture(look, 18));
    file.AddPicture("caption", CaptionPicture(look, 24));
    file.AddPicture("captionlarge", CaptionPicture(look, 30));
    file.AddPicture("panel", PanelPicture(look));
    file.AddPicture("inset", InsetPicture(look, false));
    file.AddPicture("edit", InsetPicture(look, true));
    file.AddPicture("editfocused", InsetPicture(look, true, true));
    file.AddPicture("valuebox", InsetPicture(look, false));
    for (int state = 0; state < 7; state++)
        file.AddPicture("button" + std::to_string(state), ButtonPicture(look, state, 48, 26));
    for (int kind = 0; kind < 3; kind++)
        for (bool radio : {false, true})
            for (bool disabled : {false, true})
            {
                const char* names[3] = {"off", "on", "grayed"};
                file.AddPicture(std::string(radio ? "radio" : "check") + names[kind] + (disabled ? "disabled" : ""),
                                CheckPicture(look, kind, radio, disabled));
                if (!disabled)
                    file.AddPicture(std::string(radio ? "radio" : "check") + names[kind] + "focused",
                                    CheckPicture(look, kind, radio, false, true));
            }
    // Knobs.
    if (look.Walnut)
    {
        const int side = 56;
        for (bool focused : {false, true})
        {
            YBitmap strip = Empty(side, side * knobFrames);
            YBitmap scale = KnobScale(side, YColor(217, 190, 140, 200));
            if (focused)
                FocusRing(scale, side / 2.0, side * 0.40 + 1.6, look.Accent);
            for (int f = 0; f < knobFrames; f++)
            {
                double value = static_cast<double>(f) / (knobFrames - 1);
                double angle = M_PI * 0.75 + value * M_PI * 1.5;
                YBitmap frame = CreamKnob(side, angle);
                YDrawerToYBitmap drawer(&strip);
                drawer.BitBlt({0, f * side, side - 1, f * side + side - 1}, &scale, {0, 0}, 255, YColorOp::Overlay);
                drawer.BitBlt({0, f * side, side - 1, f * side + side - 1}, &frame, {0, 0}, 255, YColorOp::Overlay);
            }
            file.AddPicture(focused ? "knobstripfocused" : "knobstrip", strip);
        }
    }
    else
    {
        for (bool focused : {false, true})
        {
            YBitmap body = KnobScale(48, YColor(150, 165, 190, 200));
            if (focused)
                FocusRing(body, 24, 48 * 0.42 + 1.4, look.Accent);
            YBitmap disc = BaseKnob(48);
            YDrawerToYBitmap(&body).BitBlt({0, 0, 47, 47}, &disc, {0, 0}, 255, YColorOp::Overlay);
            file.AddPicture(focused ? "knobbodyfocused" : "knobbody", body);
        }
        YBitmap pointer = Empty(8, 8);
        Fill(pointer, Circle(4, 4, 3.2), YColor(79, 163, 224, 255));
        Fill(pointer, Circle(3.4, 3.4, 1.2), YColor(200, 230, 255, 200));
        file.AddPicture("knobpointer", pointer);
        YBitmap dim = Empty(8, 8);
        Fill(dim, Circle(4, 4, 3.2), YColor(110, 118, 130, 255));
        file.AddPicture("knobpointerdisabled", dim);
    }
    // Trackers and progress bars.
    {
        YBitmap groove = Empty(40, 8), fill = Empty(40, 8), fillDisabled = Empty(40, 8);
        Fill(groove, RoundRect(0, 0, 40, 8, 3.5), look.Walnut ? YColor(24, 14, 8, 255) : YColor(22, 24, 28, 255));
        FillGradient(groove, RoundRect(1, 1, 39, 7, 2.5), look.Walnut ? YColor(40, 26, 16) : YColor(34, 37, 43),
                     look.Walnut ? YColor(70, 48, 30) : YColor(48, 52, 60));
        Fill(fill, RoundRect(0, 0, 40, 8, 3.5), look.Walnut ? YColor(60, 36, 10, 255) : YColor(20, 60, 96, 255));
        FillGradient(fill, RoundRect(1, 1, 39, 7, 2.5), look.Walnut ? YColor(240, 196, 104) : YColor(120, 190, 240),
                     look.Walnut ? YColor(178, 120, 40) : YColor(50, 120, 190));
        Fill(fillDisabled, RoundRect(0, 0, 40, 8, 3.5), YColor(60, 60, 64, 255));
        FillGradient(fillDisabled, RoundRect(1, 1, 39, 7, 2.5), YColor(130, 130, 134), YColor(96, 96, 100));
        file.AddPicture("groove", groove);
        file.AddPicture("fill", fill);
        file.AddPicture("filldisabled", fillDisabled);
        for (int kind = 0; kind < 3; kind++)
        {
            // 0 at rest, 1 under the pointer or dragged, 2 focused: edged in the accent colour.
            const bool hl = kind == 1;
            YBitmap thumb = Empty(12, 20);
            Fill(thumb, RoundRect(0, 0, 12, 20, 3), kind == 2 ? look.Accent : YColor(0, 0, 0, 160));
            if (look.Walnut)
            {
                FillTexture(thumb, RoundRect(1, 1, 11, 19, 2.5), BrushedMetal(12, 20, 31, hl ? 205 : 180));
                Fill(thumb, Capsule(6, 5, 6, 15, 0.6), YColor(70, 36, 14, 230));
            }
            else
            {
                FillGradient(thumb, RoundRect(1, 1, 11, 19, 2.5), hl ? YColor(235, 240, 248) : YColor(205, 212, 224),
                             YColor(150, 160, 176));
                Fill(thumb, Capsule(6, 6, 6, 14, 0.6), YColor(79, 163, 224, 255));
            }
            file.AddPicture(kind == 2 ? "thumbfocused" : hl ? "thumbhl" : "thumb", thumb);
        }
        YBitmap pgroove = Empty(24, 12), pfill = Empty(24, 12);
        Fill(pgroove, RoundRect(0, 0, 24, 12, 5), look.Walnut ? YColor(24, 14, 8, 255) : YColor(22, 24, 28, 255));
        FillGradient(pgroove, RoundRect(1, 1, 23, 11, 4), look.Walnut ? YColor(44, 30, 18) : YColor(36, 40, 46),
                     look.Walnut ? YColor(66, 46, 28) : YColor(46, 50, 58));
        Fill(pfill, RoundRect(0, 0, 24, 12, 5), look.Walnut ? YColor(60, 36, 10, 255) : YColor(20, 60, 96, 255));
        FillGradient(pfill, RoundRect(1, 1, 23, 11, 4), look.Walnut ? YColor(246, 210, 130) : YColor(130, 200, 245),
                     look.Walnut ? YColor(170, 112, 36) : YColor(46, 112, 180));
        file.AddPicture("progressgroove", pgroove);
        file.AddPicture("progressfill", pfill);
    }
    // Scroll bars.
    for (bool vertical : {false, true})
    {
        const int w = vertical ? 12 : 32, h = vertical ? 32 : 12;
        YBitmap track = Empty(w, h);
        Fill(track, RoundRect(0, 0, w, h, 5.5), look.Walnut ? YColor(30, 19, 11, 255) : YColor(30, 33, 38, 255));
        for (bool hl : {false, true})
        {
            YBitmap thumb = Empty(w, h);
            if (look.Walnut)
                FillTexture(thumb, RoundRect(1.5, 1.5, w - 1.5, h - 1.5, 4.5), BrushedMetal(w, h, 41, hl ? 200 : 170));
            else
                FillGradient(thumb, RoundRect(1.5, 1.5, w - 1.5, h - 1.5, 4.5),
                             hl ? YColor(130, 140, 158) : YColor(104, 114, 132),
                             hl ? YColor(110, 120, 138) : YColor(86, 96, 112));
            file.AddPicture(std::string(vertical ? "vthumb" : "hthumb") + (hl ? "hl" : ""), thumb);
        }
        file.AddPicture(vertical ? "vscroll" : "hscroll", track);
    }
    // Tabs.
    for (bool selected : {false, true})
    {
        YBitmap tab = Empty(40, 24);
        Shape shape = RoundRect(0.5, 0.5, 39.5, 30, 5);
        if (look.Walnut)
            FillTexture(tab, shape, selected ? BrushedMetal(40, 24, 51, 150) : Wood(40, 24, 61));
        else
            FillGradient(tab, shape, selected ? YColor(84, 94, 112) : YColor(52, 57, 68),
                         selected ? YColor(64, 71, 86) : YColor(46, 50, 60));
        if (selected)
            Fill(tab, RoundRect(4, 0.5, 36, 2.5, 1), look.Accent);
        file.AddPicture(selected ? "tabselected" : "tab", tab);
    }
    // Icons in the sizes the style lists, standard pictures, cursors and the font.
    for (int size : {10, 14, 20})
        for (const char* name : YStdIconNames)
        {
            YAlphaMask icon;
            Icon(icon, name, size);
            file.AddMask("icon" + std::to_string(size) + "_" + name, icon);
        }
    const std::pair<const char*, YColor> pictures[] = {{"yes", YColor(80, 170, 80, 255)},
                                                       {"no", YColor(200, 70, 60, 255)},
                                                       {"notice", YColor(70, 130, 200, 255)},
                                                       {"question", YColor(70, 130, 200, 255)},
                                                       {"exclamation", YColor(220, 160, 40, 255)}};
    const char* marks[] = {"ok", "close", "bullet1", "help", "minus"};
    for (int i = 0; i < 5; i++)
    {
        YBitmap picture = Empty(32, 32);
        FillGradient(picture, Circle(16, 16, 15), Scale(pictures[i].second, 1.2), Scale(pictures[i].second, 0.8));
        YAlphaMask mark;
        Icon(mark, marks[i], 20);
        YDrawerToYBitmap(&picture).AlphaMask({6, 6, 25, 25}, &mark, {0, 0}, YColor(255, 255, 255, 255),
                                             YColorOp::Overlay);
        file.AddPicture(std::string("bitmap") + pictures[i].first, picture);
    }
    const CursorArt cursors[] = {{"arrow", 1, 1},     {"wait", 14, 14}, {"cross", 15, 15}, {"ibeam", 15, 15},
                                 {"link", 11, 2},     {"no", 15, 15},   {"pen", 1, 30},    {"eraser", 4, 22},
                                 {"selection", 1, 1}, {"move", 15, 15}, {"size", 15, 15},  {"arrowud", 15, 15},
                                 {"arrowlr", 15, 15}, {"hollow", 1, 1}};
    for (const CursorArt& cursor : cursors)
    {
        YXmlItem& entry = file.AddPicture(std::string("cursor") + cursor.Name, Cursor(cursor.Name));
        entry.SetAttributeInt("hotx", cursor.HotX);
        entry.SetAttributeInt("hoty", cursor.HotY);
    }
    file.Add("fontsans", faces.Regular);
    file.Add("fontsansbold", faces.Bold);
    file.Add("fontsansoblique", faces.Oblique);
    file.Save(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fputs("usage: ykstyles OUTPUT_FOLDER REGULAR_FONT BOLD_FONT OBLIQUE_FONT\n", stderr);
        return 2;
    }
    try
    {
        Faces faces;
        for (auto [file, bytes] : {std::pair<const char*, std::vector<uint8_t>*>{argv[2], &faces.Regular},
                                   {argv[3], &faces.Bold},
                                   {argv[4], &faces.Oblique}})
        {
            std::ifstream fontFile(file, std::ios::binary);
            bytes->assign(std::istreambuf_iterator<char>(fontFile), std::istreambuf_iterator<char>());
            if (bytes->empty())
            {
                std::fprintf(stderr, "ykstyles: cannot read the font file %s\n", file);
                return 1;
            }
        }
        const std::string folder = argv[1];
        Look base{false,
                  YColor(43, 47, 54),
                  YColor(60, 68, 82),
                  YColor(79, 163, 224),
                  YColor(216, 222, 233),
                  YColor(30, 33, 38)};
        Look walnut{true,
                    YColor(58, 36, 22),
                    YColor(140, 106, 60),
                    YColor(217, 164, 65),
                    YColor(241, 230, 207),
                    YColor(30, 19, 11)};
        WriteStyle(base, folder + "/Base.ystyle", faces);
        WriteStyle(walnut, folder + "/Walnut.ystyle", faces);
        std::ofstream settings(folder + "/settings.xml");
        settings << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<styles>\n  <Default>Walnut</Default>\n</styles>\n";
        return settings ? 0 : 1;
    }
    catch (const YException& error)
    {
        std::fprintf(stderr, "ykstyles: %s\n", error.GetMessage().ToStdString().c_str());
        return 1;
    }
}
