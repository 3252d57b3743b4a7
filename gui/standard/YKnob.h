// The controls that edit one number: YKnob (a rotary knob with a label), YRotator (a knob in the
// rotator look), YValueButton (the value's text over a bar) and YTracker (the slider; with a
// second value, an interval tracker of a bottom and a top limit). The style paints bodies,
// tracks and pointers by control type; these controls paint their texts.
#pragma once

#include "gui/standard/YControlValue.h"

class YKnob : public YControlValueVerticalDragging
{
public:
    YKnob(YControl* parent, const YString& name, YValue* value = nullptr, bool own = false);

    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 1; }
    void Paint(YDrawer& drawer) override;
    void GenerateHelp(YXmlItem& item) override;
    YContent GetValueContent() override { return Label; }
    // Texts beside the body ask for text entry; the body itself is dragged.
    bool IsTextEditPoint(const YSize& point) override;

    void SetLabel(const YContent& label);
    // The label above the body and the value text below it, the knob as wide as the widest of
    // the three; beside the body or on a plate where there is no room.
    void SetTextsAboveAndBelow(bool stacked);

    // Where the label and the value text go: beside the body where the style paints one and the
    // texts fit, else over the body (the value then on a plate that sets it off).
    struct TextPlaces
    {
        YRect Label;
        YRect Value;
        bool OnPlate = false;
    };
    TextPlaces PlaceTexts(YDrawer& drawer);

protected:
    YContent Label;
    bool Stacked = false;
};

class YRotator : public YKnob
{
public:
    YRotator(YControl* parent, const YString& name, YValue* value = nullptr, bool own = false);
};

class YValueButton : public YControlValueVerticalDragging
{
public:
    YValueButton(YControl* parent, const YString& name, YValue* value = nullptr, bool own = false, bool button = false);

    uint8_t GetStretchFlags() override { return 1; }
    void GenerateHelp(YXmlItem& item) override;
};

class YTracker : public YControlValue
{
public:
    YTracker(YControl* parent, const YString& name, YValue* value = nullptr, bool ownValue = false,
             YValue* maximum = nullptr, bool ownMaximum = false);

    uint8_t GetStretchFlags() override { return 1; }
    // The value text goes where the style says, clear of the pointers.
    void Paint(YDrawer& drawer) override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;

    bool IsDragging() const { return GetFlag(YFlagValueDragging); }
    bool IsValueDragging() const { return GetFlag(YFlagValueClickShowsMenu); }

private:
    bool OverValueButton(const YSize& point);

    YSize Anchor{0, 0};
    YSize PressPoint{0, 0};
    double SavedPosition = 0;
    // The last left press dragged the value (its pair with the next press is no double click).
    bool Dragged = false;
    // The last left press was on the value's text and has not moved off it yet.
    bool TextPress = false;
    // The value follows a drag that started on the text.
    bool FromText = false;
};
