// A window's renderer: records invalid areas of its controls and paints them. The window owns it.
// YRenderer_YBitmap keeps a cached bitmap per painted control and copies the result into the
// window system's drawer; YRenderer_ToWindow paints straight into that drawer.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/containers/YVector2DT.h"
#include "foundation/core/YObject.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class YBitmap;
class YControl;
class YDrawer;

class YRenderer : public YObject
{
public:
    YRenderer() = default;
    ~YRenderer() override = default;

    virtual void SetControl(YControl* control) { Control = control; }
    virtual void OnRectsChanged(YControl* /*control*/) {}
    // Extends the control's invalid area (painting lock held); true when anything new was marked.
    virtual bool MarkInvalid(YControl* control, const YRectT<int>& rect);
    virtual void Render(YControl* control, const YRectT<int>& clip) = 0;
    virtual void OnControlHidden(YControl* /*control*/) {}
    virtual void FreeControl(YControl* /*control*/) {}
    // Frees every cached picture (a hidden window's); the next paint of the whole window makes them again.
    virtual void FreeAll() {}

    // Paints background and content of a control through a drawer.
    static void PaintControl(YControl* control, YDrawer& drawer);
    // Runs a measurement with a drawer over the control's style (fonts, metrics), painting nothing.
    static void Measure(YControl* control, const std::function<void(YDrawer&)>& measure);

protected:
    YControl* Control = nullptr;
};

class YRenderer_YBitmap : public YRenderer
{
public:
    YRenderer_YBitmap();
    ~YRenderer_YBitmap() override;

    bool MarkInvalid(YControl* control, const YRectT<int>& rect) override;
    void Render(YControl* control, const YRectT<int>& clip) override;
    void OnControlHidden(YControl* control) override { FreeControl(control); }
    void FreeControl(YControl* control) override;
    void FreeAll() override;

    YBitmap* GetCachedBitmap(YControl* control);

private:
    // Where the control's children copy their pictures into the window later in the same pass;
    // the control leaves those parts of its own out.
    void FindPaintedByChildren(YControl* control, const YRectT<int>& area);
    void AddPaintedByChildren(YControl* parent, const YVector2DT<int>& origin, const YRectT<int>& area);
    void ForEachUncovered(const YRectT<int>& area, const std::function<void(const YRectT<int>&)>& copy);

    // The cached picture of each painted control; owned.
    std::map<YControl*, std::unique_ptr<YBitmap>> Bitmaps;
    // Scratch of the window copy, kept between paints: covered rectangles in the control's
    // coordinates, band edges and covered column spans.
    std::vector<YRectT<int>> Covered;
    std::vector<int> Edges;
    std::vector<std::pair<int, int>> Spans;
};

class YRenderer_ToWindow : public YRenderer
{
public:
    bool MarkInvalid(YControl* control, const YRectT<int>& rect) override;
    void Render(YControl* control, const YRectT<int>& clip) override;
};
