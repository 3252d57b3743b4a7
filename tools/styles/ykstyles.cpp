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
#include "graphics/bitmaps/YStdIconPictures.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace YStyleArt;

namespace
{

// --- Cursors: 32 x 32, black outline around white ---

struct CursorArt
{
    // Passed to CursorShape and used in the resource id "cursor" + Name.
    const char* Name;
    // The hot spot in the 32 x 32 picture, stored as the entry's hotx and hoty attributes.
    int HotX, HotY;
};

// Each cursor is built from the shape kit in 32 x 32 pixel coordinates. A name with no branch of
// its own falls to the final return, the left-right double arrow drawn for "arrowlr". "hollow"
// shares the arrow outline, and "move" and "size" share the four-headed cross.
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
        // d sets where each arrowhead points: 0 up from the tip (15, 2), 1 down from (15, 28), 2
        // left from (2, 15), 3 right from (28, 15). Each triangle's base lies 6 pixels inward and
        // is 10 pixels wide.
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
    // Grows the shape by testing it at the nine offsets of −1.2, 0 and 1.2 pixels in x and y;
    // painted black under the white shape, this leaves a black rim about 1.2 pixels wide.
    Shape outline = [shape](double x, double y)
    {
        for (double dy = -1.2; dy <= 1.2; dy += 1.2)
            for (double dx = -1.2; dx <= 1.2; dx += 1.2)
                if (shape(x + dx, y + dy))
                    return true;
        return false;
    };
    Fill(bitmap, outline, YColor(0, 0, 0, 255));
    // The hollow cursor paints white only where the shape is not still inside after a 1.5-pixel
    // step in each of the four directions, so a white band about 1.5 pixels wide lines the edge
    // and the interior keeps the black of the outline fill.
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
    // Walnut picks the branch each picture function draws; Panel, PanelEdge, Text and Accent
    // become MainColor0 to MainColor3, and Accent also edges the focused states.
    bool Walnut;
    YColor Panel, PanelEdge, Accent, Text, Groove;
};

YColor Mix(YColor a, YColor b, double t)
{
    // Linear per channel, alpha included, then rounded: t = 0.4 from 100 to 200 gives 140.
    auto m = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return YColor(m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A));
}

YColor Scale(YColor c, double f)
{
    // Scales red, green and blue with clamping and keeps alpha: (79, 163, 224) times 1.2 gives
    // (95, 196, 255).
    auto m = [f](int x) { return static_cast<uint8_t>(std::clamp(std::lround(x * f), 0L, 255L)); };
    return YColor(m(c.R), m(c.G), m(c.B), c.A);
}

// A box with a one-pixel light top edge and a dark bottom edge: raised or sunken.
void Bevel(YBitmap& b, double x1, double y1, double x2, double y2, double r, bool raised, int strength)
{
    YColor light(255, 255, 255, static_cast<uint8_t>(strength));
    // The dark edge is half again as opaque as the light one: strength 80 gives alphas 80 and 120.
    YColor dark(0, 0, 0, static_cast<uint8_t>(strength * 3 / 2));
    Shape outer = RoundRect(x1, y1, x2, y2, r);
    // The rounded box minus itself shifted down one pixel leaves its top one-pixel rim; the next
    // line does the same upward for the bottom rim, and raised swaps which rim is light.
    Fill(b, Minus(outer, RoundRect(x1, y1 + 1, x2, y2 + 1, r)), raised ? light : dark);
    Fill(b, Minus(outer, RoundRect(x1, y1 - 1, x2, y2 - 1, r)), raised ? dark : light);
}

YBitmap WindowPicture(const Look& look)
{
    YBitmap b = Empty(96, 96);
    if (look.Walnut)
    {
        // Wood, then a raised bevel, then a one-pixel dark frame, each drawn over the last.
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
        // A 2-pixel dark line along the bottom edge separates the caption from the window body.
        Fill(b, RoundRect(0, height - 2, 96, height, 0), YColor(40, 24, 12, 200));
        // The body minus itself shifted one pixel down leaves its top one-pixel rim, lit at alpha
        // 90 around the rounded corners.
        Fill(b, Intersect(body, Minus(body, RoundRect(0, 1, 96, height + 9, 6))), YColor(255, 255, 255, 90));
    }
    else
    {
        FillGradient(b, RoundRect(0, 0, 96, height + 8, 4), YColor(70, 78, 92), YColor(54, 60, 72));
        // Base captions end in a one-pixel line of the accent blue.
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
        // Four screws, each 6 pixels in from a corner: a shaded disc of radius 2.8 with a dark
        // diagonal slot.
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
    // The focused edit draws the unfocused edit picture and then a band of the accent colour about
    // 1.6 pixels wide over its edge.
    if (focused)
    {
        // The focused edit: its inset inside an edge of the accent colour.
        b = InsetPicture(look, edit);
        Fill(b, Minus(RoundRect(0, 0, 32, 32, 4), RoundRect(1.6, 1.6, 30.4, 30.4, 2.6)), look.Accent);
        return b;
    }
    if (look.Walnut)
    {
        // edit only changes the top colour of the Walnut gradient; the Base branch ignores it.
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
        // The dark backdrop is half a pixel wider than the body, so a thin dark edge frames the
        // metal.
        Fill(b, RoundRect(0, 0, w, h, r + 0.5), YColor(24, 14, 8, 255));
        FillTexture(b, body, metal);
        // A gloss over the metal: its top is transparent when pressed, so pressed buttons lose the
        // highlight.
        FillGradient(b, body, YColor(255, 255, 255, state == 2 || state == 3 ? 0 : 60),
                     YColor(0, 0, 0, state == 2 || state == 3 ? 20 : 50));
        // Pressed states, 2 and 3, get a sunken bevel; all others get a raised one.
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
        // Unless pressed, the bottom is the top scaled by 0.82: the normal top (84, 94, 112) gives
        // (69, 77, 92).
        YColor bottom = state == 2 ? YColor(66, 73, 88) : state == 3 ? YColor(70, 78, 94) : Scale(top, 0.82);
        if (state == 5)
        {
            top = YColor(64, 68, 76);
            bottom = YColor(58, 62, 70);
        }
        FillGradient(b, body, top, bottom);
        // A 1.5-pixel edge, in the accent blue for focused states and near-black otherwise.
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
    // The gap between box and inner is the edge width, 1.2 pixels for both forms at rest.
    Shape box = radio ? Circle(8, 8, 7.5) : RoundRect(0.5, 0.5, 15.5, 15.5, 3);
    Shape inner = radio ? Circle(8, 8, 6.3) : RoundRect(1.7, 1.7, 14.3, 14.3, 2);
    YColor edge = look.Walnut ? YColor(24, 14, 8, 255) : YColor(24, 26, 30, 255);
    if (focused)
    {
        edge = look.Accent;
        // Focus shrinks the inner shape, widening the accent edge to 1.8 pixels for the square and
        // 1.9 for the circle.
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
    // The square's tick is two capsules meeting at (6.9, 11.2); the radio shows a dot of radius
    // 3.4.
    if (kind == 1)
        Fill(b, radio ? Circle(8, 8, 3.4) : Union({Capsule(4, 8.3, 6.9, 11.2, 1.3), Capsule(6.9, 11.2, 12, 4.8, 1.3)}),
             mark);
    if (kind == 2)
        Fill(b, radio ? Capsule(5, 8, 11, 8, 1.4) : RoundRect(4, 6.8, 12, 9.2, 1),
             Mix(mark, YColor(128, 128, 128, 255), 0.4));
    // The disabled veil covers the whole box after the mark, so it dims the mark too.
    if (disabled)
        Fill(b, box, YColor(128, 128, 128, 90));
    return b;
}

// A cream knob of the Walnut look at a pointer angle, with a soft shadow.
YBitmap CreamKnob(int size, double angle)
{
    YBitmap b = Empty(size, size);
    // The knob radius is 40% of the side: 22.4 pixels for the 56-pixel Walnut knob.
    const double c = size / 2.0, r = size * 0.40;
    // A shadow offset one pixel right and two down, drawn first so everything else covers it.
    Fill(b, Circle(c + 1, c + 2, r + 1.5), YColor(0, 0, 0, 90));
    Fill(b, Circle(c, c, r + 1.2), YColor(40, 26, 14, 255));
    // Skirt, then the cap lit from the top left.
    FillGradient(b, Circle(c, c, r), YColor(236, 226, 202), YColor(168, 150, 118));
    FillGradient(b, Circle(c - 0.6, c - 0.8, r * 0.78), YColor(250, 244, 228), YColor(206, 192, 162));
    Fill(b, Ring(c, c, r * 0.79, r * 0.74), YColor(150, 128, 96, 160));
    // Pixel y grows downward, so angle 0.75π points down-left, 1.5π straight up and 2.25π
    // down-right.
    const double px = std::cos(angle), py = std::sin(angle);
    // The pointer runs from 25% to 72% of the radius; its half-width grows with the size, at 56
    // pixels 56 / 32 + 0.6 = 2.35.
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
        // Eleven ticks from 0.75π across 1.5π, 27 degrees apart; ticks 0, 5 and 10 start at 0.43
        // of the size instead of 0.45, so they are longer.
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
    // Uppercase RRGGBBAA: (79, 163, 224, 255) gives "4FA3E0FF".
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.R, c.G, c.B, c.A);
    return text;
}

// Builds the style's XML definition as text. Every image id it names must match a resource added
// under the same name in WriteStyle, such as "button0" to "button6", "knobstrip" or "thumbhl".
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
    // For each box type and each of off, on and grayed, names three pictures built from the prefix
    // and the mark: for example "checkon", "checkonfocused" and "checkondisabled".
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
    // The four main colours come from the look in the order Panel, PanelEdge, Text, Accent.
    text += "<ystyle InvertColors=\"0\" EnableUpperCase=\"0\" MainColor0=\"" + Hex(look.Panel) + "\" MainColor1=\"" +
            Hex(look.PanelEdge) + "\" MainColor2=\"" + Hex(look.Text) + "\" MainColor3=\"" + Hex(look.Accent) + "\"";
    text +=
        " IconSizeBase=\"14\" IconSize10=\"1\" IconSize14=\"1\" IconSize20=\"1\" xspaceinycontent=\"4\" "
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
    // Walnut buttons are marked inverted, Base buttons not.
    text += "<button contentmovex=\"0\" contentmovey=\"1\"><image borderx=\"6\" bordery=\"3\" " +
            std::string(w ? "inversion=\"Inverted\"" : "inversion=\"Not inverted\"") + ">" + states +
            "</image></button>\n";
    text += "<captionbutton><image>" + states + "</image></captionbutton>\n";
    // Rows, splitters and the check icons of list and tree rows are shaped rectangles and masks.
    const std::string accent = Hex(look.Accent), edge = w ? "F1E6CF60" : "D8DEE960";
    text += "<controlcheckbox iconon=\"icon10_checkboxon\" iconoff=\"icon10_checkboxoff\" "
            "icongrayed=\"icon10_checkboxgrayed\"/>\n";
    // Walnut selected rows use a fixed brown; Base rows use the accent.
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
    // The bytes of each font file, stored unchanged as fontsans, fontsansbold and fontsansoblique,
    // the ids the definition's fonts refer to.
    std::vector<uint8_t> Regular, Bold, Oblique;
};

// A ring of the accent colour around a knob body of the side, for the focused knob.
void FocusRing(YBitmap& b, double centre, double radius, YColor accent)
{
    // A band 1.7 pixels wide outside the given radius.
    Fill(b, Ring(centre, centre, radius + 1.7, radius), accent);
}

// Passes the definition to the file writer first, then adds every picture, mask, cursor and font
// it names, and saves. Adding a picture under a new name only helps if the definition refers to
// it, and renaming one breaks the reference.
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
    // Seven states, 0 to 6, at 48 x 26, matching the ids button0 to button6 in the definition.
    for (int state = 0; state < 7; state++)
        file.AddPicture("button" + std::to_string(state), ButtonPicture(look, state, 48, 26));
    // 3 kinds × 2 box types × 3 pictures (plain, disabled, and focused for the enabled box only)
    // gives 18 pictures.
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
            // The frames are stacked vertically: 31 frames of 56 pixels make a 56 x 1736 strip.
            YBitmap strip = Empty(side, side * knobFrames);
            YBitmap scale = KnobScale(side, YColor(217, 190, 140, 200));
            if (focused)
                FocusRing(scale, side / 2.0, side * 0.40 + 1.6, look.Accent);
            for (int f = 0; f < knobFrames; f++)
            {
                double value = static_cast<double>(f) / (knobFrames - 1);
                // The pointer sweeps the same arc as the scale ticks, so each tenth of the value
                // lands on a tick: frame 15 gives value 0.5 and angle 1.5π, straight up.
                double angle = M_PI * 0.75 + value * M_PI * 1.5;
                YBitmap frame = CreamKnob(side, angle);
                YDrawerToYBitmap drawer(&strip);
                // The scale is drawn into each frame first and the knob over it.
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
            // The Base knob body is the scale with the disc laid over it; the pointer is a
            // separate picture the style draws on top.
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
        // Each bar is a dark rounded outline with a gradient inset by one pixel.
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
            // Only the focused thumb has the accent edge; the others get a translucent black one.
            Fill(thumb, RoundRect(0, 0, 12, 20, 3), kind == 2 ? look.Accent : YColor(0, 0, 0, 160));
            if (look.Walnut)
            {
                // hl only raises the brightness of the thumb under the pointer.
                FillTexture(thumb, RoundRect(1, 1, 11, 19, 2.5), BrushedMetal(12, 20, 31, hl ? 205 : 180));
                Fill(thumb, Capsule(6, 5, 6, 15, 0.6), YColor(70, 36, 14, 230));
            }
            else
            {
                FillGradient(thumb, RoundRect(1, 1, 11, 19, 2.5), hl ? YColor(235, 240, 248) : YColor(205, 212, 224),
                             YColor(150, 160, 176));
                Fill(thumb, Capsule(6, 6, 6, 14, 0.6), YColor(79, 163, 224, 255));
            }
            // Kinds 0, 1 and 2 become "thumb", "thumbhl" and "thumbfocused".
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
        // Horizontal pieces are 32 x 12 and vertical ones 12 x 32; a corner radius of 5.5 rounds
        // the short ends almost fully.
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
        // The shape reaches 30 pixels in a 24-pixel picture, so only the top corners are rounded.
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
            YStdIconPictures::Draw(icon, name, size);
            // Masks are named "icon" + size + "_" + name, the form the definition's icon
            // references such as "icon10_checkboxon" use.
            file.AddMask("icon" + std::to_string(size) + "_" + name, icon);
        }
    const std::pair<const char*, YColor> pictures[] = {{"yes", YColor(80, 170, 80, 255)},
                                                       {"no", YColor(200, 70, 60, 255)},
                                                       {"notice", YColor(70, 130, 200, 255)},
                                                       {"question", YColor(70, 130, 200, 255)},
                                                       {"exclamation", YColor(220, 160, 40, 255)}};
    // Paired by index with the pictures: yes with "ok", no with "close", notice with "bullet1",
    // question with "help", exclamation with "minus".
    const char* marks[] = {"ok", "close", "bullet1", "help", "minus"};
    for (int i = 0; i < 5; i++)
    {
        YBitmap picture = Empty(32, 32);
        // A disc of radius 15, shaded from 1.2 to 0.8 times the colour.
        FillGradient(picture, Circle(16, 16, 15), Scale(pictures[i].second, 1.2), Scale(pictures[i].second, 0.8));
        YAlphaMask mark;
        YStdIconPictures::Draw(mark, marks[i], 20);
        // The 20-pixel mark is painted white into the area from (6, 6) to (25, 25) of the 32-pixel
        // disc.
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
        // The hot spot goes on the returned index entry as attributes.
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
    // Any other argument count prints the usage line and exits with status 2.
    if (argc != 5)
    {
        std::fputs("usage: ykstyles OUTPUT_FOLDER REGULAR_FONT BOLD_FONT OBLIQUE_FONT\n", stderr);
        return 2;
    }
    try
    {
        Faces faces;
        // Each font path is paired with the vector its bytes go into.
        for (auto [file, bytes] : {std::pair<const char*, std::vector<uint8_t>*>{argv[2], &faces.Regular},
                                   {argv[3], &faces.Bold},
                                   {argv[4], &faces.Oblique}})
        {
            std::ifstream fontFile(file, std::ios::binary);
            bytes->assign(std::istreambuf_iterator<char>(fontFile), std::istreambuf_iterator<char>());
            // A missing or empty font file both end with status 1 before any style is written.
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
        // Base is written before Walnut; a YException from either reaches the handler below.
        WriteStyle(base, folder + "/Base.ystyle", faces);
        WriteStyle(walnut, folder + "/Walnut.ystyle", faces);
        std::ofstream settings(folder + "/settings.xml");
        settings << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<styles>\n  <Default>Walnut</Default>\n</styles>\n";
        // Returns 1 when the stream failed to open or to take the text; the file is closed
        // afterwards, when the stream goes out of scope.
        return settings ? 0 : 1;
    }
    catch (const YException& error)
    {
        // Only YException is caught, and it is reported as one line with exit status 1.
        std::fprintf(stderr, "ykstyles: %s\n", error.GetMessage().ToStdString().c_str());
        return 1;
    }
}
