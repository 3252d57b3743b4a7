// YLayout: places some of its owner's children in the owner's client area. A control owns an
// ordered list of layouts: the first receives the client rectangle, places its controls along one
// side (or over all of it) and returns what is left for the next. The size pass walks the same
// list with eight accumulators (YLayoutSizes). A layout never owns the controls it places.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/core/YObject.h"

#include <cstdint>
#include <vector>

class YControl;
class YStyle;
class YXmlItem;

// The accumulators of a size computation, all starting at 0.
struct YLayoutSizes
{
    int ConsumedWidth = 0;
    int ConsumedHeight = 0;
    int NeededWidth = 0;
    int NeededHeight = 0;
    int TrailingLeft = 0;
    int TrailingTop = 0;
    int TrailingRight = 0;
    int TrailingBottom = 0;
};

class YLayout : public YObject
{
public:
    // Measures a placed control by its current or by its minimal size, border included.
    class SizeComputer
    {
    public:
        virtual ~SizeComputer() = default;
        virtual int GetWidth(YControl* control) = 0;
        virtual int GetHeight(YControl* control) = 0;
    };
    class CurrentSizeComputer : public SizeComputer
    {
    public:
        int GetWidth(YControl* control) override;
        int GetHeight(YControl* control) override;
    };
    class MinimalSizeComputer : public SizeComputer
    {
    public:
        int GetWidth(YControl* control) override;
        int GetHeight(YControl* control) override;
    };

    // Appended to the owner's layout list when an owner is given.
    explicit YLayout(YControl* owner);
    ~YLayout() override;
    YLayout(const YLayout&) = delete;
    YLayout& operator=(const YLayout&) = delete;

    virtual void LoadXML(YXmlItem& element);
    virtual void LoadItemXML(YControl* /*control*/, YXmlItem& /*element*/) {}
    virtual int AppendControl(YControl* control);
    virtual void RemoveControl(YControl* control);
    virtual void AddControl(YControl* control);
    virtual void ReleaseControl(YControl* control) { RemoveControl(control); }
    virtual void SetSpan(YControl* /*control*/, int /*span*/, bool /*advance*/) {}
    // Places the controls in the area; returns the rest.
    virtual YRectT<int> Arrange(YControl* /*owner*/, const YRectT<int>& area) { return area; }
    virtual void ComputeSize(YControl* /*owner*/, YLayoutSizes& /*sizes*/, SizeComputer& /*computer*/) {}
    virtual void ComputeMinimalSize(YControl* owner, YLayoutSizes& sizes);
    virtual void ComputeCurrentSize(YControl* owner, YLayoutSizes& sizes);
    // 1: wants to grow horizontally, 2: vertically.
    virtual uint8_t GetStretchFlags() { return 0; }

    // The style's layout spacing plus the layout space; with the control style set, the style of
    // the first placed control's window, and 0 for an empty layout.
    int GetSpace(bool withControlStyle) const;
    int GetGridSpace(bool withControlStyle) const;

    const std::vector<YControl*>& GetControls() const { return Controls; }
    int GetControlCount() const { return static_cast<int>(Controls.size()); }
    YControl* GetOwner() const { return Owner; }
    void DetachOwner() { Owner = nullptr; }
    int GetLayoutSpace() const { return LayoutSpace; }
    void SetLayoutSpace(int space) { LayoutSpace = space; }
    void SetDefaultLayoutBorder(int x, int y)
    {
        DefaultBorderX = x;
        DefaultBorderY = y;
    }

protected:
    YStyle* GetSpacingStyle(bool withControlStyle) const;

    YControl* Owner = nullptr;
    std::vector<YControl*> Controls;
    int LayoutSpace = 0;
    int DefaultBorderX = -1;
    int DefaultBorderY = -1;
};

// The largest size, position, ratio or spacing read from a GUI description (either sign).
constexpr int YMaximalLayoutValue = 100000;

// Helpers of the layouts: a control's effective extent along an axis (collapsed when collapsed and
// not 0), and the decimal integer of an attribute when present, limited to YMaximalLayoutValue.
int YEffectiveExtent(const YControl* control, int axis);
bool YReadIntAttribute(YXmlItem& element, const char* name, int& value);
