#include "gui/standard/YTabSet.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YXmlNumbers.h"

#include <algorithm>

YTabSet::YTabSet(YControl* parent, const YString& name, bool fitAllButtons)
    : YControl(parent, name), FitAllButtons(fitAllButtons)
{
    SetControlType(static_cast<int>(YControlType::TabSet));
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    ActualiseStyleMetrics();
}

void YTabSet::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "fitallbuttons", value))
        FitAllButtons = value != 0;
    if (YXmlItem* items = element.FindSubItem("items"))
        for (YXmlItem* item : items->GetSubItems())
        {
            if (YString::CompareNoCase(item->GetName(), "item") != 0)
                continue;
            YContent caption("", 24);
            caption.Edit().LoadXML(*item);
            AddTab(caption, nullptr);
        }
}

YTabSet::Button* YTabSet::AddTab(const YContent& caption, YControl* page)
{
    YTreeLockGuard hold(this, true);
    auto tab = std::make_unique<Button>();
    tab->Page = page;
    tab->Caption = caption;
    if (page)
        page->SetVisible(Tabs.empty());
    Tabs.push_back(std::move(tab));
    if (Tabs.size() == 1 || (GetWindow() && GetWindow()->GetFlag(YFlagPrepared)))
        Actualise();
    return Tabs.back().get();
}

YTabSet::Button* YTabSet::GetTab(int index) const
{
    return index >= 0 && index < GetTabCount() ? Tabs[static_cast<size_t>(index)].get() : nullptr;
}

void YTabSet::BindSelected(const YLinkedValue<int>& selected, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (Tabs.empty())
        return;
    const int index = std::clamp(selected.Get(), 0, GetTabCount() - 1);
    // A caller's variable becomes the set's; a number of its own goes into the current one.
    if (!selected.IsOwn())
        Selected.Bind(selected);
    else if (!selected.IsSet())
        Selected.BindOwn();
    Selected.Set(index);
    // The pages change their visibility without a layout each; the window is laid out once.
    YControl* window = GetWindow();
    const bool prepared = window && window->GetFlag(YFlagPrepared);
    if (window)
        window->SetFlag(YFlagPrepared, false);
    Actualise();
    if (window)
        window->SetFlag(YFlagPrepared, prepared);
    if (prepared)
        window->Relayout();
    if (notify)
        PostOnChange();
}

void YTabSet::Actualise()
{
    if (Actualising)
        return;
    Actualising = true;
    try
    {
        YTreeLockGuard hold(this, true);
        const int selected = std::clamp(Selected.Get(), 0, std::max(0, GetTabCount() - 1));
        for (int i = 0; i < GetTabCount(); i++)
            if (i != selected && Tabs[static_cast<size_t>(i)]->Page)
                Tabs[static_cast<size_t>(i)]->Page->SetVisible(false);
        if (Button* tab = GetTab(selected); tab && tab->Page)
            tab->Page->SetVisible(true);
        Invalidate();
    }
    catch (const YException&)
    {
    }
    Actualising = false;
}

void YTabSet::GetContentSize(int& w, int& h)
{
    w = 0;
    h = 0;
    if (Tabs.empty())
        return;
    YStyle* style = GetStyle();
    const int left = style->GetMetric(YStdMetric::TabSetLeftSize);
    const int right = style->GetMetric(YStdMetric::TabSetRightSize);
    const int overlap = style->GetMetric(YStdMetric::TabSetOverlapSize);
    int widest = 0;
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           for (auto& tab : Tabs)
                           {
                               YVector2DT<int> size = tab->Caption.GetSize(drawer);
                               tab->CaptionWidth = size.x;
                               widest = std::max(widest, size.x + 8);
                               h = std::max(h, size.y + 6);
                           }
                       });
    const int n = GetTabCount();
    w = FitAllButtons ? (left + right + widest) * n - (n - 1) * overlap : left + right + widest;
}

void YTabSet::ComputeRects()
{
    YTreeLockGuard hold(this, true);
    YControl::ComputeRects();
    Actualise();
}

YRectT<int> YTabSet::GetTabRect(int index)
{
    YTreeLockGuard hold(this, false);
    const YRectT<int> area = ClientRect;
    const int n = GetTabCount();
    if (n == 0 || index < 0 || index >= n)
        return area;
    YStyle* style = GetStyle();
    const int left = style->GetMetric(YStdMetric::TabSetLeftSize);
    const int right = style->GetMetric(YStdMetric::TabSetRightSize);
    const int step = left + right - style->GetMetric(YStdMetric::TabSetOverlapSize);
    // Every tab gets the same width; neighbours overlap, the last ends at the area's edge.
    const int available = area.x2 - area.x1 - left - right - (n - 1) * step;
    return {area.x1 + index * step + index * available / n, area.y1,
            area.x1 + left + right + index * step + (index + 1) * available / n, area.y2};
}

int YTabSet::TabFromPoint(int x, int y)
{
    YTreeLockGuard hold(this, false);
    for (int i = 0; i < GetTabCount(); i++)
        if (GetTabRect(i).Contains({x, y}))
            return i;
    return -1;
}

void YTabSet::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    if (Tabs.empty())
        return;
    YStyle* style = GetStyle();
    const int selected = GetSelected();
    const uint8_t state = static_cast<uint8_t>(GetVisualState() & ~4);
    const int left = style->GetMetric(YStdMetric::TabSetLeftSize);
    const int right = style->GetMetric(YStdMetric::TabSetRightSize);
    // The selected tab last, over its neighbours.
    std::vector<int> order;
    for (int i = 0; i < GetTabCount(); i++)
        if (i != selected)
            order.push_back(i);
    order.push_back(selected);
    const uint8_t saved = drawer.GetVisualState();
    for (int i : order)
    {
        YRectT<int> rect = GetTabRect(i);
        YDrawerClipScope clip(drawer);
        clip.Set(rect.Intersect(ClientRect), true);
        if (clip.IsEmpty())
            continue;
        drawer.SetVisualState(static_cast<uint8_t>(state | (i == HotTab ? 4 : 0)));
        style->PaintTabItem(this, drawer, rect, i == selected);
        YRectT<int> caption{rect.x1 + left, rect.y1, rect.x2 - right, rect.y2};
        if (!caption.IsEmpty())
            Tabs[static_cast<size_t>(i)]->Caption.Paint(drawer, caption);
    }
    drawer.SetVisualState(saved);
}

bool YTabSet::OnMessage(YWindowMessage& message)
{
    const YSize point{message.x - WindowOffset.x, message.y - WindowOffset.y};
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            const int tab = TabFromPoint(point.x, point.y);
            if (tab >= 0)
                SetSelected(tab, true);
            return true;
        }
        case YMsgMouseMove:
        {
            YTreeLockGuard hold(this, true);
            const int hot = TabFromPoint(point.x, point.y);
            if (hot != HotTab)
            {
                HotTab = hot;
                Invalidate();
            }
            return true;
        }
        case YMsgMouseLeave:
            if (HotTab >= 0)
            {
                HotTab = -1;
                Invalidate();
            }
            break;
        case YMsgKeyDown:
            if (message.key == YKeyRight || message.key == YKeyLeft)
            {
                const int next = GetSelected() + (message.key == YKeyRight ? 1 : -1);
                if (next >= 0 && next < GetTabCount())
                    SetSelected(next, true);
                return true;
            }
            break;
        case YMsgKeyUp:
            if (message.key == YKeyRight || message.key == YKeyLeft)
                return true;
            break;
        default: break;
    }
    return YControl::OnMessage(message);
}

YStdCursor YTabSet::GetCursor(const YSize& point)
{
    return TabFromPoint(point.x, point.y) >= 0 ? YStdCursor::Link : YControl::GetCursor(point);
}

void YTabSet::GenerateHelp(YXmlItem& item)
{
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Tab-set"));
    item.SetAttribute("control", YTranslateMessage("Tab-set is typically used whereever there is too much to edit, "
                                                   "but not enough space to fit. It can be also used to switch "
                                                   "between possible alternatives."));
    for (const char* text : {"<control>Left mouse button</control> selects a tab.",
                             "<control>Left</control> and <control>right</control> arrow keys select the previous "
                             "and the next tab."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

bool YTabSet::StoreState(YXmlItem& element)
{
    YControl::StoreState(element);
    element.SetAttributeInt("selected", GetSelected());
    return true;
}

void YTabSet::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    int index = GetSelected();
    ReadXmlInt(element, "selected", index);
    if (!Tabs.empty())
    {
        Selected.Set(std::clamp(index, 0, GetTabCount() - 1));
        Actualise();
    }
}
