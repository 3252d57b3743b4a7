// The static family: YStatic (a passive text or picture), YLabel (the static in front of a
// control in a labelled row), YStaticLink (opens a web address, file or mail address),
// YStaticMultiLine, the gradient panels, the colour box and the plain framed or empty panel.
#pragma once

#include "gui/standard/YControlContent.h"

class YStatic : public YControlContent
{
public:
    YStatic(YControl* parent, const YString& name, const YContent& content = YContent("", 24), bool stretch = false);
};

class YLabel : public YStatic
{
public:
    YLabel(YControl* parent, const YString& name, const YContent& content = YContent("", 24));
};

class YStaticLink : public YStatic
{
public:
    YStaticLink(YControl* parent, const YString& name, const YString& link = YString());

    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize&) override { return YStdCursor::Link; }
    void Open();
    const YString& GetLink() const { return Link; }
    // A new target, shown as the text.
    void SetLink(const YString& link);

private:
    YString Link;
};

class YStaticMultiLine : public YStatic
{
public:
    YStaticMultiLine(YControl* parent, const YString& name, const YString& text = YString(), int flags = 8);
};

class YColorBox : public YControlContent
{
public:
    YColorBox(YControl* parent, const YString& name);
    YColorBox(YControl* parent, const YString& name, const YContent& content, bool stretch);

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;

    int32_t ColorIndex = static_cast<int32_t>(YStdColor::Shape);
    uint8_t Alpha = 255;
    YColor ExplicitColor{255, 255, 255, 0};
    int32_t CornerRadius = 0;
    int32_t Inset = 0;
};

class YPanelGradient : public YStatic
{
public:
    YPanelGradient(YControl* parent, const YString& name, const YContent& content = YContent("", 24));

    void Paint(YDrawer& drawer) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    void SetClickable() { Clickable = true; }
    virtual void OnClick() { PostOnChange(); }

    int32_t TopColorIndex = static_cast<int32_t>(YStdColor::Shape);
    int32_t BottomColorIndex = static_cast<int32_t>(YStdColor::Shape);
    YColor TopColor{255, 255, 255, 0};
    YColor BottomColor{255, 255, 255, 0};
    // Left, right, top, bottom; -1 = no line.
    int32_t BorderColorIndex[4] = {-1, -1, -1, -1};
    float TopFactor = 0.8f;
    float BottomFactor = 0.2f;
    float BorderFactor[4] = {1, 1, 1, 1};

private:
    bool Clickable = false;
};

class YPanelGradientRed : public YPanelGradient
{
public:
    YPanelGradientRed(YControl* parent, const YString& name, const YContent& content = YContent("", 24));
};

class YPanelGradientBlack : public YPanelGradient
{
public:
    YPanelGradientBlack(YControl* parent, const YString& name, const YContent& content = YContent("", 24),
                        bool wideBorders = false);
};

class YPanel : public YControl
{
public:
    YPanel(YControl* parent, const YString& name, bool framed = true);

    void OnCollapsedChange() override { PostOnChange(); }
};
