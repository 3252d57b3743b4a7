#include "gui/standard/YControlContent.h"

#include "graphics/drawing/YDrawer.h"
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
    Content.Edit().LoadXML(element);
    OnContentChange(Content);
}

void YControlContent::GetContentSize(int& w, int& h)
{
    YContent content = GetContent();
    bool plastic = GetFlag(YFlagPlastic);
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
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
                           result = axis == 0 ? content.GetWidthForHeight(drawer, extent)
                                              : content.GetHeightForWidth(drawer, extent, nullptr);
                       });
    return result;
}

bool YControlContent::PaintBackground(YDrawer& drawer)
{
    int type = GetControlType();
    if (type != static_cast<int>(YControlType::Empty) && type != static_cast<int>(YControlType::NoBackground))
        return YControl::PaintBackground(drawer);
    return true;
}

void YControlContent::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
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
    Content = content;
    OnContentChange(Content);
}
