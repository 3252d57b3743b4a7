// The compound controls of the standard set built on plain containers. YCollapsableContainer: a
// container whose inner part folds away behind a small button to save room; it shrinks and
// regrows its window and may sit in a splitter cell. YProgressBar: the progress of a long
// operation between a minimum and a maximum with its percentage. YScroller: a content container
// larger than the visible area, with a horizontal and a vertical scroll bar. YViewer: a scroller
// showing one multi-line text sized to the proportions of half the screen.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/values/YLinkedValue.h"

class YButton;
class YLayoutSide;
class YScrollBar;
class YSplitter;

class YCollapsableContainer : public YContainer
{
public:
    enum : int
    {
        // The button kinds: 0 and 1 fold the width away, 2 and 3 the height.
        KindHorizontal = 0,
        KindVertical = 2,
    };

    // side: where the button stands while expanded (0 left, 1 right, 2 top, 3 bottom).
    YCollapsableContainer(YControl* parent, const YString& name, int side, int kind);

    // The container whose children fold away.
    YContainer* GetInner() const { return Inner; }
    YButton* GetButton() const { return Button; }
    // Follows a caller's flag, takes a set number of its own, or returns to its own storage.
    void BindCollapsed(const YLinkedValue<bool>& collapsed);
    bool IsFolded() const { return Collapsed.Get(); }
    // Puts the control into a splitter cell whose column and row follow its state.
    void AttachToSplitter(YSplitter* splitter, const YSize& cell);
    // Collapsing shrinks the window by what it grew at the last expansion (default on).
    void SetResizeWindow(bool on) { ResizeWindow = on; }
    // The click of the button: the state inverted, the window resized and laid out, OnChange
    // posted.
    void OnCollapseClick(YOnClickParams* params = nullptr);

    void PrepareLayout() override;
    void Actualise() override;
    void PrepareForDocumentation() override;

private:
    void ApplyCollapsed();
    // A fold the stored value changed: shown at once, the window laid out again afterwards.
    void FollowStoredFold();
    void OnRefold(YOnNotifyParams* params);
    // The window resized for the fold shown and laid out from fresh smallest sizes; OnChange posted.
    void FitWindow(const YSize& before);
    void KeepWindowInWorkArea();

    YNotifyEvent Refold;
    bool RefoldPosted = false;

    YContainer* Inner = nullptr;
    YButton* Button = nullptr;
    YLayoutSide* ButtonLayout = nullptr;
    bool Horizontal = true;
    YLinkedValue<bool> Collapsed{false};
    bool Shown = false;
    bool ResizeWindow = true;
    YSize SizeDifference{-1, -1};
    YSplitter* Splitter = nullptr;
    YSize SplitterCell{0, 0};
    bool RatiosSaved = false;
    YSize CollapsedRatios{0, 0};
    YSize ExpandedRatios{0, 0};
};

class YProgressBar : public YControl
{
public:
    YProgressBar(YControl* parent, const YString& name, double minimum = 0, double maximum = 100);

    // "min", "max" and "value" after the control's attributes.
    void LoadXML(YXmlItem& element) override;
    uint8_t GetStretchFlags() override { return 1; }
    void Paint(YDrawer& drawer) override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }

    // Repaints the strip between the old and the new end while the percentage stays, the whole
    // bar when it changes, nothing for the same value.
    void SetValue(double value);
    double GetValue() const { return Value; }
    double GetMinimum() const { return Minimum; }
    double GetMaximum() const { return Maximum; }
    // (value - minimum) / (maximum - minimum); 1 for an empty range.
    double GetRelativeValue() const;
    double GetRelative(double value) const;
    // The percentage shown: round(100 x relative value), halves up.
    int GetPercent() const;

private:
    double Minimum;
    double Maximum;
    double Value;
};

class YScroller : public YControl
{
public:
    enum : int
    {
        BarHorizontal = 1,
        BarVertical = 2,
    };

    YScroller(YControl* parent, const YString& name, int bars, int controlType);

    // "hscrollbar" and "vscrollbar": non-zero shows that bar.
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 3; }
    void ComputeRects() override;
    void Actualise() override;
    // Wheel messages scroll the vertical bar.
    bool OnMessage(YWindowMessage& message) override;

    YContainer* GetContainer() const { return Container; }
    YScrollBar* GetHorizontalBar() const { return HorizontalBar; }
    YScrollBar* GetVerticalBar() const { return VerticalBar; }

private:
    void OnScrollBarChange(YOnNotifyParams* params);

    YScrollBar* VerticalBar = nullptr;
    YScrollBar* HorizontalBar = nullptr;
    YContainer* Container = nullptr;
};

class YViewer : public YScroller
{
public:
    // With fit the text gets the proportions of half the screen.
    YViewer(YControl* parent, const YString& name, const YContent& content, bool fit);

    YControl* GetText() const { return Text; }

private:
    YControl* Text = nullptr;
};

// A window that presents a text in a viewer with an Ok button; titled "Information" without a
// title of its own.
class YViewerWindow : public YWindow
{
public:
    YViewerWindow(YControl* owner, const YString& name, const YContent& content, const YString& title, int flags = 0);

    YViewer* GetViewer() const { return Viewer; }

private:
    YViewer* Viewer = nullptr;
};
