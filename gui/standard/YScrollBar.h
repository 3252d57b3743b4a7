// YScrollBar: an integer range with a position and a page, shown with two arrow zones, two page
// zones and a thumb; owners drive it through SetParameters and its OnChange event. YZoomer: a
// window onto a range of doubles (a page at a position) with an inner scroll bar and zoom buttons.
#pragma once

#include "gui/controls/YControl.h"

class YButton;

class YScrollBar : public YControl
{
public:
    // Orientation 1 is horizontal, anything else vertical.
    YScrollBar(YControl* parent, const YString& name, int orientation = 0, int minimum = 0, int maximum = 100,
               int position = 0, int pageSize = 10, int step = 1);

    void LoadXML(YXmlItem& element) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    void PrepareForDocumentation() override {}
    void Paint(YDrawer& drawer) override;

    void SetOrientation(int orientation);
    bool IsHorizontal() const { return ControlType == static_cast<int>(YControlType::HScrollBar); }
    void SetParameters(int minimum, int maximum, int position, int pageSize, bool notify);
    void SetPosition(int position, bool notify);
    void SetStep(int step) { Step = step; }
    void LineUp(bool notify) { SetPosition(Position - Step, notify); }
    void LineDown(bool notify) { SetPosition(Position + Step, notify); }
    void PageUp(bool notify) { SetPosition(Position - PageSize, notify); }
    void PageDown(bool notify) { SetPosition(Position + PageSize, notify); }
    void ScrollToMinimum(bool notify) { SetPosition(Minimum, notify); }
    void ScrollToMaximum(bool notify) { SetPosition(Maximum, notify); }
    void Deactivate(bool notify);

    // The thumb's pixels for arrow zones of length a and a minimal thumb of length b.
    void ComputeThumb(int a, int b);
    void HandleMouse(int a, YWindowMessage& message);
    YStdCursor HitTest(int a, const YSize& point);

    int GetPosition() const { return Position; }
    int GetPageSize() const { return PageSize; }
    int GetMinimum() const { return Minimum; }
    int GetMaximum() const { return Maximum; }
    int GetStep() const { return Step; }
    int GetThumbStart() const { return ThumbStart; }
    int GetThumbEnd() const { return ThumbEnd; }
    bool IsDragging() const { return Dragging != 0; }

private:
    // The length along the bar and a point's coordinate along it.
    int GetLength() const { return IsHorizontal() ? Size.x : Size.y; }
    int Along(const YSize& point) const { return IsHorizontal() ? point.x : point.y; }

    int32_t Position = 0;
    int32_t PageSize = 10;
    int32_t Minimum = 0;
    int32_t Maximum = 100;
    int32_t Step = 1;
    int32_t ThumbStart = 0;
    int32_t ThumbEnd = 0;
    int32_t GrabOffset = -1;
    int32_t Dragging = 0;
};

class YZoomer : public YControl
{
public:
    YZoomer(YControl* parent, const YString& name);
    // Button flags: 1 zoom in, 2 zoom out, 4 zoom to default.
    YZoomer(YControl* parent, const YString& name, int orientation, int buttons, double minimum, double maximum,
            double minimalPageSize);

    void LoadXML(YXmlItem& element) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }

    void Update(bool notify);
    void SetPosition(bool notify, double position);
    void SetPageSize(bool notify, double size);
    void SetRange(bool notify, double minimum, double maximum, double position, double pageSize);
    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    void ZoomInAt(bool notify, double x);
    void ZoomOutAt(bool notify, double x);
    void ZoomDefault(bool notify);

    double GetPosition() const { return Position; }
    double GetPageSize() const { return PageSize; }
    YScrollBar* GetScrollBar() const { return Bar; }
    YButton* GetZoomInButton() const { return ZoomInButton; }
    YButton* GetZoomOutButton() const { return ZoomOutButton; }
    YButton* GetZoomDefaultButton() const { return ZoomDefaultButton; }
    void SetOutputs(double* position, double* end) { PositionOutput = position, EndOutput = end; }
    void SetControlToRepaint(YControl* control) { Repaint = control; }

    // The inner bar's range: 0 .. Scale.
    static constexpr int Scale = 1073741823;

private:
    void CreateBar(int orientation);
    YButton* CreateZoomButton(const YString& name, YStdIcon icon, void (YZoomer::*handler)(YOnClickParams*));
    void OnScrollBarChange(YOnNotifyParams* params);
    void OnZoomIn(YOnClickParams*) { ZoomIn(true); }
    void OnZoomOut(YOnClickParams*) { ZoomOut(true); }
    void OnZoomDefault(YOnClickParams*) { ZoomDefault(true); }

    YScrollBar* Bar = nullptr;
    YButton* ZoomInButton = nullptr;
    YButton* ZoomOutButton = nullptr;
    YButton* ZoomDefaultButton = nullptr;
    double Minimum = 0;
    double Maximum = 1;
    double MinimalPageSize = 0.1;
    double Position = 0;
    double PageSize = 1;
    double* PositionOutput = nullptr;
    double* EndOutput = nullptr;
    YControl* Repaint = nullptr;
    double ZoomFactor = 0.8;
    double StepFraction = 0.15;
    bool Horizontal = false;
};
