/*
 * Keeps one content handle and routes measuring and painting through it: GetContentSize and
 * ComputePlasticSize measure inside YRenderer::Measure, and Paint draws into the client rectangle.
 * A vertical text is rendered lazily by UpdateVerticalText into an alpha mask that then replaces
 * the content. An empty mask marks the text as due for rendering, so SetVerticalText and
 * FreeResources only clear the mask.
 */
#include "gui/standard/YControlContent.h"

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "streams/xml/YXmlItem.h"

YControlContent::YControlContent(YControl* parent, const YString& name, const YContent& content)
    : YControl(parent, name), Content(content)
{
}

void YControlContent::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    // The content is read from the same element as the control's attributes, then announced
    // through OnContentChange like any replacement.
    Content.Edit().LoadXML(element);
    OnContentChange(Content);
}

void YControlContent::FreeResources()
{
    YControl::FreeResources();
    // Made again in the new style's font at the next measurement or paint.
    if (!VerticalText.IsEmpty())
        VerticalMask.SetSize({0, 0});
}

void YControlContent::SetVerticalText(const YString& text, bool counterClockwise)
{
    YTreeLockGuard hold(this, true);
    VerticalText = text;
    CounterClockwise = counterClockwise;
    if (!text.IsEmpty())
        VerticalMask.SetSize({0, 0});
    InvalidateVisibleArea();
}

void YControlContent::UpdateVerticalText()
{
    YVector2DT<int> size = VerticalMask.GetSize();
    // A mask with both sides positive means the text is already rendered, so the mask serves as
    // the cache.
    if (VerticalText.IsEmpty() || (size.x > 0 && size.y > 0))
        return;
    YFont* font = GetStyle()->GetFont(this, static_cast<YStdFont>(GetFont()));
    if (!font)
        return;
    YVector2DT<int> text = font->GetTextSize(VerticalText);
    // A missing font or a text measuring zero on either side leaves the content as it was; the
    // next call tries again.
    if (text.x <= 0 || text.y <= 0)
        return;
    YBitmap flat(text);
    flat.Fill(YColor(0, 0, 0, 0));
    {
        YDrawerToYBitmap drawer(&flat);
        drawer.AlignedTextOut(font, {0, 0, text.x - 1, text.y - 1}, VerticalText, 25, YColor(255, 255, 255, 255),
                              YColorOp::Overlay);
    }
    // Turned: counter-clockwise (x, y) goes to (y, w - 1 - x), clockwise to (h - 1 - y, x).
    YBitmap turned(YVector2DT<int>{text.y, text.x});
    // For a text of 40 by 10 the turned bitmap is 10 by 40. Counter-clockwise, pixel (0, 0) lands
    // in row 39, column 0, the bottom-left corner, so the text reads upward; clockwise it lands in
    // row 0, column 9, the top-right.
    for (int y = 0; y < text.y; y++)
        for (int x = 0; x < text.x; x++)
        {
            const YColor& pixel = flat.GetRow(y)[x];
            if (CounterClockwise)
                turned.GetRow(text.x - 1 - x)[y] = pixel;
            else
                turned.GetRow(x)[text.y - 1 - y] = pixel;
        }
    turned.GetAlphaMask(VerticalMask);
    YContent content;
    YContentData& data = content.Edit();
    data.SetAlphaMask(&VerticalMask);
    data.PictureColorIndex = static_cast<int32_t>(YStdColor::Shape);
    data.PictureFitFlags = 0;
    data.Alignment = YAlignment::CenterCenter;
    // The turned text replaces the whole content directly, with no OnContentChange and no repaint;
    // the previous content is not kept.
    Content = content;
}

void YControlContent::GetContentSize(int& w, int& h)
{
    // Rendered before measuring, so the size is that of the turned text and not of the content it
    // replaces.
    UpdateVerticalText();
    YContent content = GetContent();
    bool plastic = GetFlag(YFlagPlastic);
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           // A plastic control measures width and height separately; otherwise one
                           // size is taken.
                           if (plastic)
                           {
                               w = content.GetWidth(drawer);
                               h = content.GetHeight(drawer);
                           }
                           else
                           {
                               YVector2DT<int> size = content.GetSize(drawer);
                               w = size.x;
                               h = size.y;
                           }
                       });
}

int YControlContent::ComputePlasticSize(int axis, int extent)
{
    YTreeLockGuard hold(this, false);
    YContent content = GetContent();
    int result = 0;
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           // Axis 0 asks for the width that fits the given height; any other axis
                           // asks for the height for the given width.
                           result = axis == 0 ? content.GetWidthForHeight(drawer, extent)
                                              : content.GetHeightForWidth(drawer, extent, nullptr);
                       });
    return result;
}

bool YControlContent::PaintBackground(YDrawer& drawer)
{
    int type = GetControlType();
    // The Empty and NoBackground types draw no background at all, yet still return true.
    if (type != static_cast<int>(YControlType::Empty) && type != static_cast<int>(YControlType::NoBackground))
        return YControl::PaintBackground(drawer);
    return true;
}

void YControlContent::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    UpdateVerticalText();
    PaintContent(drawer, GetContent());
}

void YControlContent::PaintContent(YDrawer& drawer, const YContent& content)
{
    content.Paint(drawer, GetClientRect());
}

YContent YControlContent::GetContent()
{
    YTreeLockGuard hold(this, false);
    return Content;
}

void YControlContent::SetContent(const YContent& content)
{
    YTreeLockGuard hold(this, true);
    Content = content;
    OnContentChange(Content);
    InvalidateVisibleArea();
}

void YControlContent::SetContentNoRepaint(const YContent& content)
{
    // Unlike SetContent, it takes no lock and invalidates nothing.
    Content = content;
    OnContentChange(Content);
}
