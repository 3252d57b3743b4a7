// YBarMeter: a segmented (LED-style) bar that shows value ranges in colours, horizontal or
// vertical by the control's shape, with an optional text button beside it whose click fires the
// bar's event. The ranges stay their owner's: the bar paints them in list order and never
// deletes them.
#pragma once

#include "gui/controls/YControl.h"

#include <vector>

class YButton;

class YBarMeter : public YControl
{
public:
    // A painted part of the bar; Update reads what it shows before every paint.
    class Range
    {
    public:
        virtual ~Range() = default;
        virtual void Paint(YBarMeter& meter, YDrawer& drawer) = 0;
        virtual void Update() = 0;
    };

    // A range of values from From to To, read from the sources when they are set.
    class RangeBase : public Range
    {
    public:
        void Update() override;

        bool Enabled = true;
        double From = 0;
        double To = 0;
        const double* FromSource = nullptr;
        const double* ToSource = nullptr;

    protected:
        // The own colour when its alpha is not 0, else the style's colour of the index.
        static YColor ColorOf(YDrawer& drawer, int index, const YColor& own);
    };

    // First colour up to the threshold, the second above it.
    class Range2Colors : public RangeBase
    {
    public:
        void Paint(YBarMeter& meter, YDrawer& drawer) override;

        int ColorIndex[2] = {1, 2};
        YColor Color[2] = {YColor(255, 255, 255, 0), YColor(255, 255, 255, 0)};
        double Threshold = 0.5;
    };

    // Three colours split at two thresholds (the first not above the second).
    class Range3Colors : public RangeBase
    {
    public:
        void Paint(YBarMeter& meter, YDrawer& drawer) override;

        int ColorIndex[3] = {1, 1, 2};
        YColor Color[3] = {YColor(255, 255, 255, 0), YColor(255, 255, 255, 0), YColor(255, 255, 255, 0)};
        double Threshold[2] = {1.0 / 3, 2.0 / 3};
    };

    // With a text button: a button "text" at the right (buttonOnRight, buttonWidth wide) or at the
    // bottom (buttonHeight high), in the given control font.
    YBarMeter(YControl* parent, const YString& name, bool withTextButton = false, bool buttonOnRight = false,
              int buttonFont = 0, int buttonWidth = 40, int buttonHeight = 16);

    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 3; }
    void Paint(YDrawer& drawer) override;

    // Paints the values from .. to in the colour, segment by segment.
    void PaintRange(YDrawer& drawer, const YColor& color, double from, double to);
    // A bar is horizontal when its client area is wider than high.
    bool IsHorizontal();
    // The second colour of a segment's gradient: bright colours darker, dark ones lighter.
    static YColor ShadeOf(const YColor& color);

    void AddRange(Range* range) { Ranges.push_back(range); }
    void ClearRanges() { Ranges.clear(); }
    const std::vector<Range*>& GetRanges() const { return Ranges; }
    YButton* GetTextButton() const { return TextButton; }

    double Minimum = 0;
    double Maximum = 1;
    int SegmentPitch = 3;
    // Fired with the bar when its text button is clicked.
    YNotifyEvent Event;

private:
    void OnTextClick(YOnClickParams* params);

    YButton* TextButton = nullptr;
    std::vector<Range*> Ranges;
};
