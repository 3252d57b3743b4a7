// Helpers of the meter and graph tests: a drawer that records what is painted and answers fixed
// standard colours, and a window that holds one control of a given size.
#pragma once

#include "../YGuiTestSupport.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/layouts/YLayoutClient.h"

#include <vector>

// Answers Shape (200, 200, 200), Red, Green and Blue at full alpha and records fills, gradients,
// lines and texts in their drawer coordinates.
class YRecordingDrawer : public YDrawer
{
public:
    struct Fill
    {
        YRectT<int> Rect;
        YColor Color;
        YColor Second; // the gradient's end colour
        bool Gradient = false;
        int Mode = 0;
    };
    struct Text
    {
        YRectT<int> Box;
        YString Value;
        YColor Color;
        uint8_t Flags = 0;
    };

    // Besides the colours named in the class comment, Text is answered as (10, 10, 10); any other
    // standard colour gets a default YColor, so tests can match recorded colours exactly.
    static YColor Standard(YStdColor color)
    {
        switch (color)
        {
            case YStdColor::Text: return YColor(10, 10, 10, 255);
            case YStdColor::Shape: return YColor(200, 200, 200, 255);
            case YStdColor::Red: return YColor(255, 0, 0, 255);
            case YStdColor::Green: return YColor(0, 255, 0, 255);
            case YStdColor::Blue: return YColor(0, 0, 255, 255);
        }
        return YColor();
    }

    YColor GetStdColor(YStdColor color) override { return Standard(color); }
    // Texts are recorded only with a font.
    YFont* GetStdFont(YStdFont) override { return TextFont; }
    // Identity scaling keeps recorded coordinates in unscaled pixels.
    int ScaleX(int size) override { return size; }
    int ScaleY(int size) override { return size; }
    YRectT<int> GetClipRectangle() override { return Clip; }
    void SetClipRectangle(const YRectT<int>& rect) override { Clip = rect; }
    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp) override
    {
        // A plain fill stores its colour in both Color and Second with Gradient false, so FillsOf
        // finds it the same way as a gradient's start colour.
        Fills.push_back({rect, color, color, false, 0});
    }
    void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int mode, YColorOp) override
    {
        Fills.push_back({rect, from, to, true, mode});
    }
    void Rectangle(YRectT<int> rect, const YColor& color, YColorOp) override { Outlines.push_back({rect, color}); }
    // Integer and float lines are kept apart, in Lines and LinesF.
    void Line(const YPoint& from, const YPoint& to, const YPen& pen) override { Lines.push_back({from, to, pen}); }
    void LineF(const YPointF& from, const YPointF& to, const YPen& pen) override { LinesF.push_back({from, to, pen}); }
    void LineToF(const YPointF& point, const YPen& pen) override
    {
        // The first LineToF after EndLineTo only places the pen; each later call records a segment
        // from the previous point, so points a, b, c give the segments a-b and b-c.
        if (PenDown)
            LinesF.push_back({PenAt, point, pen});
        PenAt = point;
        PenDown = true;
    }
    void EndLineTo() override { PenDown = false; }
    void PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint&) override
    {
        PolyLines.push_back({points, pen});
    }
    void PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp,
                              const YPoint&) override
    {
        Areas.push_back({points, baseline, color});
    }
    void PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower, const YColor& color,
                                      YColorOp, const YPoint&) override
    {
        Bands.push_back({upper, lower, color});
    }
    void FillCircle(YPoint centre, int radius, const YColor& color, YColorOp) override
    {
        Circles.push_back({centre, radius, color});
    }

    // The fills of one colour.
    std::vector<Fill> FillsOf(const YColor& color) const
    {
        std::vector<Fill> found;
        // A gradient is matched by its start colour only; Second is not compared.
        for (const Fill& fill : Fills)
            if (fill.Color == color)
                found.push_back(fill);
        return found;
    }

    struct LineRecord
    {
        YPoint From, To;
        YPen Pen;
    };
    struct LineFRecord
    {
        YPointF From, To;
        YPen Pen;
    };
    struct PolyLineRecord
    {
        YPointFArray Points;
        YPen Pen;
    };
    struct AreaRecord
    {
        YPointFArray Points;
        int Baseline;
        YColor Color;
    };
    struct BandRecord
    {
        YPointFArray Upper, Lower;
        YColor Color;
    };
    struct CircleRecord
    {
        YPoint Centre;
        int Radius;
        YColor Color;
    };
    struct OutlineRecord
    {
        YRectT<int> Rect;
        YColor Color;
    };

    std::vector<Fill> Fills;
    std::vector<OutlineRecord> Outlines;
    std::vector<LineRecord> Lines;
    std::vector<LineFRecord> LinesF;
    std::vector<PolyLineRecord> PolyLines;
    std::vector<AreaRecord> Areas;
    std::vector<BandRecord> Bands;
    std::vector<CircleRecord> Circles;
    std::vector<Text> Texts;
    // A clip far larger than any test window, so nothing is left out until a test narrows it.
    YRectT<int> Clip{0, 0, 100000, 100000};
    YFont* TextFont = nullptr;

protected:
    void DrawAlignedText(const YFont*, YRectT<int> box, const YString& text, uint8_t flags, const YColor& color,
                         YColorOp) override
    {
        Texts.push_back({box, text, color, flags});
    }

private:
    // LineToF's pen state: the last point and whether a path is open.
    YPointF PenAt;
    bool PenDown = false;
};

// A window that holds one control placed at (0, 0) with the given size.
template <class C>
struct YSizedControl
{
    YWindow Window{nullptr, "window", "Window"};
    C* Control;

    template <class... A>
    YSizedControl(int width, int height, A&&... arguments)
        : Control(new C(&Window, "control", std::forward<A>(arguments)...))
    {
        Window.SetFlag(YFlagAutoSaveState, false);
        Place(width, height);
    }
    void Place(int width, int height)
    {
        // The rectangle is inclusive: a width of 40 spans x 0 to 39.
        Control->SetRect({0, 0, width - 1, height - 1});
        // Children are arranged straight after the resize, so they take their places without a
        // pump.
        Control->ArrangeChildren();
    }
};

// A shown window that holds one graph editor, grown until its graph area has the given size.
struct YGraphEditorTestWindow
{
    YWindow Window{nullptr, "graphs", "Graphs"};
    YGraphEditor* Editor;

    YGraphEditorTestWindow(YWindowSystemOffscreen* system, int areaWidth, int areaHeight)
    {
        Window.SetFlag(YFlagAutoSaveState, false);
        Editor = new YGraphEditor(&Window, "editor");
        (new YLayoutClient(&Window, true))->AddControl(Editor);
        Window.ShowWindow();
        system->Pump();
        // The first pump lays out the editor; the window then grows by the gap between wanted and
        // actual graph area, e.g. an area of 90 x 40 with 101 x 51 wanted adds 11 x 11, and a
        // second pump lays it out again.
        const YRect area = Editor->GetGraphArea();
        const YSize size = Window.GetSize();
        Window.SetSize({size.x + areaWidth - area.GetWidth(), size.y + areaHeight - area.GetHeight()});
        system->Pump();
    }
};
