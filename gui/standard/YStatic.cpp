/*
 * Holds the constructors and painting of the passive controls: texts, labels, links, colour boxes,
 * gradient panels and plain panels. Each constructor picks a control type and input flags, and
 * sets its layout ratios, since a ratio of 0 keeps the control at its content size along that
 * axis. The colour box and the gradient panels draw their shapes first and then let
 * YControlContent paint the text or picture over them. Standard colours are looked up in the
 * drawer when painting, so they follow the current style.
 */
#include "gui/standard/YStatic.h"

#include "foundation/files/YFile.h"
#include "graphics/drawing/YDrawer.h"

namespace
{

// A standard colour with R, G and B scaled (truncated, at most 255), its alpha kept.
YColor Scaled(YColor color, float factor)
{
    // Worked examples: a channel of 200 scaled by 0.8 gives 160, and scaled by 1.5 gives 300,
    // which is capped to 255. The conversion truncates, so 0.8 × 101 = 80.8 becomes 80.
    auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(std::min(255.0f, v * factor)); };
    return YColor(scale(color.R), scale(color.G), scale(color.B), color.A);
}

} // namespace

YStatic::YStatic(YControl* parent, const YString& name, const YContent& content, bool stretch)
    : YControlContent(parent, name, content)
{
    SetControlType(static_cast<int>(YControlType::Static));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
    // Unless stretch is asked for, the horizontal ratio is 0 and the static stays as wide as its
    // content.
    if (!stretch)
        LayoutRatio.x = 0;
}

YLabel::YLabel(YControl* parent, const YString& name, const YContent& content) : YStatic(parent, name, content)
{
    // Labels take no extra space in either direction.
    LayoutPlacement = 1;
    LayoutRatio = {0, 0};
}

YStaticLink::YStaticLink(YControl* parent, const YString& name, const YString& link)
    : YStatic(parent, name, YContent("", 24)), Link(link)
{
    YContentData& data = Content.Edit();
    data.SetText(link);
    data.ColorIndex = static_cast<int32_t>(YStdColor::Red);
    SetFlag(YFlagReceivesInput);
    SetFlag(YFlagNoUpperCase);
}

void YStaticLink::SetLink(const YString& link)
{
    Link = link;
    Content.Edit().SetText(link);
    InvalidateVisibleArea();
}

bool YStaticLink::OnMessage(YWindowMessage& message)
{
    // Any left press opens the link and is consumed, so the base class never sees it.
    if (message.type == YMsgLeftDown)
    {
        Open();
        return true;
    }
    return YStatic::OnMessage(message);
}

void YStaticLink::Open()
{
    // The choice is made on the presence of "@" alone: a target containing it is passed to
    // YFile::ExecuteMail, and anything else goes to YFile::OpenURL.
    if (Link.Find("@") < 0)
        YFile::OpenURL(Link);
    else
        YFile::ExecuteMail(Link, YString());
}

YStaticMultiLine::YStaticMultiLine(YControl* parent, const YString& name, const YString& text, int flags)
    : YStatic(parent, name, YContent("", flags & ~16))
{
    Content.Edit().SetText(text);
    LayoutRatio = {100, 100};
    SetFlag(YFlagNoUpperCase);
}

YColorBox::YColorBox(YControl* parent, const YString& name) : YColorBox(parent, name, YContent("", 24), true) {}

YColorBox::YColorBox(YControl* parent, const YString& name, const YContent& content, bool stretch)
    : YControlContent(parent, name, content)
{
    SetControlType(static_cast<int>(YControlType::NoBackground));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
    if (!stretch)
        LayoutRatio.x = 0;
}

void YColorBox::GetContentSize(int& w, int& h)
{
    // Without content the box still reports 1×1, so layout can give it a size and it stays
    // paintable.
    if (GetContent().IsEmpty())
    {
        w = 1;
        h = 1;
        return;
    }
    YControlContent::GetContentSize(w, h);
}

void YColorBox::Paint(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    rect = {rect.x1 + Inset, rect.y1 + Inset, rect.x2 - Inset, rect.y2 - Inset};
    // An ExplicitColor with alpha 0 counts as unset, and then the standard colour at ColorIndex is
    // used.
    YColor color = ExplicitColor.A != 0 ? ExplicitColor : drawer.GetStdColor(static_cast<YStdColor>(ColorIndex));
    int shapeAlpha = drawer.GetStdColor(YStdColor::Shape).A;
    // The colour's alpha is combined with Alpha and then with the style's shape alpha. With all
    // three at 255: (256·255)>>8 = 255, plus 1 is 256, times 255 is 65280, >>8 gives 255. With
    // Alpha 128: (256·128)>>8 = 128, plus 1 is 129, times 255 is 32895, >>8 gives 128.
    color.A = static_cast<uint8_t>(((((color.A + 1) * Alpha) >> 8) + 1) * shapeAlpha >> 8);
    if (CornerRadius == 0)
        drawer.FillRectangle(rect, color, YColorOp::Alphablend);
    else
        drawer.FillRoundRectangle(rect, CornerRadius, color, YColorOp::Alphablend);
    if (!GetContent().IsEmpty())
        YControlContent::Paint(drawer);
}

YPanelGradient::YPanelGradient(YControl* parent, const YString& name, const YContent& content)
    : YStatic(parent, name, content)
{
    SetControlType(static_cast<int>(YControlType::NoBackground));
    LayoutRatio = {100, 100};
}

void YPanelGradient::Paint(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    auto border = [&](int side)
    { return Scaled(drawer.GetStdColor(static_cast<YStdColor>(BorderColorIndex[side])), BorderFactor[side]); };
    // The border lines are one pixel each, drawn in the order left, top, right, bottom. Each one
    // shrinks rect, so the top line starts after the left column, the right line starts below the
    // top line, and the gradient fills only what is left inside.
    if (BorderColorIndex[0] != -1)
    {
        drawer.FillRectangle({rect.x1, rect.y1, rect.x1, rect.y2}, border(0), YColorOp::Alphablend);
        rect.x1++;
    }
    if (BorderColorIndex[2] != -1)
    {
        drawer.FillRectangle({rect.x1, rect.y1, rect.x2, rect.y1}, border(2), YColorOp::Alphablend);
        rect.y1++;
    }
    if (BorderColorIndex[1] != -1)
    {
        drawer.FillRectangle({rect.x2, rect.y1, rect.x2, rect.y2}, border(1), YColorOp::Alphablend);
        rect.x2--;
    }
    if (BorderColorIndex[3] != -1)
    {
        drawer.FillRectangle({rect.x1, rect.y2, rect.x2, rect.y2}, border(3), YColorOp::Alphablend);
        rect.y2--;
    }
    auto fill = [&](const YColor& explicitColor, int32_t index, float factor)
    {
        // A nonzero explicit alpha wins. Otherwise the standard colour is scaled, by default with
        // 0.8 at the top and 0.2 at the bottom. The result is always made opaque.
        YColor color =
            explicitColor.A != 0 ? explicitColor : Scaled(drawer.GetStdColor(static_cast<YStdColor>(index)), factor);
        color.A = 255;
        return color;
    };
    // Orientation 0 runs from the top edge to the bottom edge.
    drawer.FillRectangleGradient(rect, fill(TopColor, TopColorIndex, TopFactor),
                                 fill(BottomColor, BottomColorIndex, BottomFactor), 0, YColorOp::Alphablend);
    YControlContent::Paint(drawer);
}

bool YPanelGradient::OnMessage(YWindowMessage& message)
{
    // OnClick runs on every left press, whether or not SetClickable was called; Clickable only
    // changes the cursor.
    if (message.type == YMsgLeftDown)
        OnClick();
    return YStatic::OnMessage(message);
}

YStdCursor YPanelGradient::GetCursor(const YSize& point)
{
    return Clickable ? YStdCursor::Link : YStatic::GetCursor(point);
}

YPanelGradientRed::YPanelGradientRed(YControl* parent, const YString& name, const YContent& content)
    : YPanelGradient(parent, name, content)
{
    // Both colours have alpha 255, so Paint's fill uses them as they are instead of the scaled
    // standard colours.
    TopColor = YColor(128, 32, 32, 255);
    BottomColor = YColor(64, 0, 0, 255);
    YContentData& data = Content.Edit();
    data.ColorIndex = -1;
    data.Color = YColor(255, 255, 255, 255);
    data.SetBorder({5, 5});
}

YPanelGradientBlack::YPanelGradientBlack(YControl* parent, const YString& name, const YContent& content,
                                         bool wideBorders)
    : YPanelGradient(parent, name, content)
{
    TopColor = YColor(64, 64, 64, 255);
    BottomColor = YColor(0, 0, 0, 255);
    YContentData& data = Content.Edit();
    data.ColorIndex = -1;
    data.Color = YColor(255, 255, 255, 255);
    if (wideBorders)
        data.SetBorder({8, 8});
}

YPanel::YPanel(YControl* parent, const YString& name, bool framed) : YControl(parent, name)
{
    // Only the unframed variant joins the help group and takes its help from its parent.
    SetControlType(static_cast<int>(framed ? YControlType::Panel : YControlType::Empty));
    SetFlag(YFlagTabStop, false);
    if (!framed)
    {
        SetFlag(YFlagHelpGroup);
        SetFlag(YFlagUseParentHelp);
    }
}
