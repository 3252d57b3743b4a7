/*
 * Shows a row of tabs, and selecting a tab makes its page control the only visible one. Tabs owns
 * a Button per tab; Selected holds the index, which may be bound to a caller's variable. Actualise
 * brings page visibility, scrolling and the per-tab controls into line with Selected, and most
 * changes end in it. When FitAllButtons is set, all tabs share the width equally. Otherwise each
 * tab keeps its measured caption width, the row scrolls by ScrollOffset, and the two repeater
 * buttons are shown. A page can be torn off into its own window: its children move into that
 * window and move back when it closes. Closed windows wait in ClosedPopups until the next
 * ComputeRects.
 */
#include "gui/standard/YTabSet.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/content/YContentData.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YXmlNumbers.h"

#include <algorithm>

namespace
{

// Used for the scroll arrows and the enable button. The enable button uses alpha 60 for its
// unswitched look and full alpha when switched.
YContent TabSetIcon(YStdIcon icon, uint8_t alpha = 255)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    content.Edit().PictureAlpha = alpha;
    return content;
}

} // namespace

YTabSet::Button::Button() = default;

YTabSet::Button::~Button() = default;

// The tab set has a vertical ratio of 0, so it keeps its content height. The two arrow buttons sit
// in side layouts and start visible only in scrolling mode.
YTabSet::YTabSet(YControl* parent, const YString& name, bool fitAllButtons)
    : YControl(parent, name), FitAllButtons(fitAllButtons)
{
    SetControlType(static_cast<int>(YControlType::TabSet));
    SetFlag(YFlagHighlightOnHover);
    LayoutRatio.y = 0;
    LeftButton = new YRepeaterButton(this, "Left", TabSetIcon(YStdIcon::LeftTriangle));
    RightButton = new YRepeaterButton(this, "Right", TabSetIcon(YStdIcon::RightTriangle));
    for (YRepeaterButton* button : {LeftButton, RightButton})
    {
        button->SetFlag(YFlagTabStop, false);
        button->SetFlag(YFlagUseParentHelp);
        button->ClickEvent.AddHandler(this, &YTabSet::OnScrollButton);
        button->SetVisible(!FitAllButtons);
        // At least a small square where the style's icon gives it no size.
        const YSize minimal = button->GetMinimalClientSize();
        button->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
        button->SetLayoutRatio({0, 100});
        button->SetShowBackground(false);
    }
    (new YLayoutLeft(this))->AddControl(LeftButton);
    (new YLayoutRight(this))->AddControl(RightButton);
    ActualiseStyleMetrics();
}

YTabSet::~YTabSet()
{
    // Destroying the menu first also drops its close handler, which points back at this set.
    ContextMenu.reset();
    // A torn-off page's children go with its window: the page may be gone already.
    for (auto& tab : Tabs)
        if (tab->PopupWindow)
            tab->PopupWindow->OnClose.RemoveHandlersOf(this);
    // Each Button owns its popup window, so clearing Tabs destroys any open popup together with
    // the page children moved into it.
    Tabs.clear();
    ClosedPopups.clear();
}

void YTabSet::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    int value = 0;
    // Any nonzero value turns on equal-width tabs.
    if (ReadXmlInt(element, "fitallbuttons", value))
        SetFitAllButtons(value != 0);
    if (YXmlItem* items = element.FindSubItem("items"))
        for (YXmlItem* item : items->GetSubItems())
        {
            // Only sub-items named "item" (in any letter case) become tabs. They have a caption
            // but no page.
            if (YString::CompareNoCase(item->GetName(), "item") != 0)
                continue;
            YContent caption("", 24);
            caption.Edit().LoadXML(*item);
            AddTab(caption, nullptr);
        }
}

// A page is made visible only when it belongs to the first tab; all later pages start hidden.
// Actualise runs for the first tab, or when the window is already prepared; otherwise the next
// ComputeRects does it. The returned pointer stays valid while the tab is in Tabs.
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
    // Negative and too-large indices both give null.
    return index >= 0 && index < GetTabCount() ? Tabs[static_cast<size_t>(index)].get() : nullptr;
}

void YTabSet::BindSelected(const YLinkedValue<int>& selected, bool notify)
{
    YTreeLockGuard hold(this, true);
    if (Tabs.empty())
        return;
    // Out-of-range values are clamped: with 3 tabs, 7 becomes 2 and -1 becomes 0. With no tabs the
    // call does nothing, not even bind.
    const int index = std::clamp(selected.Get(), 0, GetTabCount() - 1);
    // A torn-off page keeps the selection; its window comes forward.
    if (Tabs[static_cast<size_t>(index)]->PopupWindow)
    {
        OpenTabPopup(index);
        return;
    }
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
    // The flag is restored before the relayout, and the relayout happens only if the window was
    // prepared on entry.
    if (prepared)
        window->Relayout();
    if (notify)
        PostOnChange();
}

void YTabSet::Actualise()
{
    // A nested call returns at once, so the body runs only one level deep. The catch ensures a
    // YException still leaves Actualising cleared.
    if (Actualising)
        return;
    Actualising = true;
    try
    {
        YTreeLockGuard hold(this, true);
        // std::max keeps the upper bound at 0 for an empty set, because std::clamp needs the lower
        // bound not to exceed the upper.
        const int selected = std::clamp(Selected.Get(), 0, std::max(0, GetTabCount() - 1));
        for (int i = 0; i < GetTabCount(); i++)
            if (i != selected && Tabs[static_cast<size_t>(i)]->Page)
                Tabs[static_cast<size_t>(i)]->Page->SetVisible(false);
        if (Button* tab = GetTab(selected); tab && tab->Page)
            tab->Page->SetVisible(true);
        if (!Tabs.empty())
        {
            ScrollTabIntoView(selected);
            UpdateTabControls();
        }
        Invalidate();
    }
    catch (const YException&)
    {
    }
    Actualising = false;
}

// Each tab needs its caption plus any visible extra controls, plus 8 pixels of width and 6 of
// height. CaptionWidth is cached here, and GetTabRect depends on it, so tab rects are only correct
// after a measure.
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
                               if (tab->ExtraControls && tab->ExtraControls->IsVisible())
                               {
                                   tab->ExtraControls->ComputeMinimalSizes();
                                   const YSize extra = tab->ExtraControls->GetMinimalSize();
                                   size.x += extra.x;
                                   size.y = std::max(size.y, extra.y);
                               }
                               widest = std::max(widest, size.x + 8);
                               h = std::max(h, size.y + 6);
                           }
                       });
    const int n = GetTabCount();
    // Worked example with left 10, right 10, overlap 4, widest 60 and 3 tabs: fit-all gives 80·3 −
    // 2·4 = 232. Scrolling mode asks only for room for one tab, 80.
    w = FitAllButtons ? (left + right + widest) * n - (n - 1) * overlap : left + right + widest;
}

void YTabSet::ComputeRects()
{
    YTreeLockGuard hold(this, true);
    YControl::ComputeRects();
    // Popups closed since the last layout are destroyed here, outside their own close events.
    ClosedPopups.clear();
    Actualise();
    UpdateTabControls();
    for (auto& tab : Tabs)
        if (tab->PopupWindow)
            tab->PopupWindow->Relayout();
}

void YTabSet::GetMetrics(int& left, int& right, int& overlap)
{
    YStyle* style = GetStyle();
    // Without a style all three metrics are 0.
    left = style ? style->GetMetric(YStdMetric::TabSetLeftSize) : 0;
    right = style ? style->GetMetric(YStdMetric::TabSetRightSize) : 0;
    overlap = style ? style->GetMetric(YStdMetric::TabSetOverlapSize) : 0;
}

std::vector<int> YTabSet::GetCaptionWidths() const
{
    std::vector<int> widths;
    for (const auto& tab : Tabs)
        widths.push_back(tab->CaptionWidth);
    return widths;
}

// A pure function of its arguments. It returns the whole area for an empty list or an invalid
// index.
YRectT<int> YTabSet::ComputeTabRect(const YRectT<int>& area, int index, const std::vector<int>& captionWidths, int left,
                                    int right, int overlap, bool fitAll, int scrollOffset)
{
    const int n = static_cast<int>(captionWidths.size());
    if (n == 0 || index < 0 || index >= n)
        return area;
    const int step = left + right - overlap;
    if (fitAll)
    {
        // Every tab gets the same width; neighbours overlap, the last ends at the area's edge.
        const int available = area.x2 - area.x1 - left - right - (n - 1) * step;
        // Fit-all example with area x1 0 and x2 299, left 10, right 10, overlap 4 and n 3: step is
        // 16 and available is 247. The tabs span 0–102, 98–200 and 196–299, so neighbours share 4
        // pixels.
        return {area.x1 + index * step + index * available / n, area.y1,
                area.x1 + left + right + index * step + (index + 1) * available / n, area.y2};
    }
    // In scrolling mode each tab starts step plus the previous caption width after the previous
    // one. For example, captions of 50 give tab 0 the span 0–69 and tab 1 a start at 66, so they
    // share the overlap.
    int x = area.x1 - scrollOffset;
    for (int i = 0; i < index; i++)
        x += step + captionWidths[static_cast<size_t>(i)];
    return {x, area.y1, x + left + captionWidths[static_cast<size_t>(index)] + right - 1, area.y2};
}

YRectT<int> YTabSet::GetTabRect(int index)
{
    YTreeLockGuard hold(this, false);
    int left = 0, right = 0, overlap = 0;
    GetMetrics(left, right, overlap);
    // Uses the caption widths cached by the last GetContentSize and the current ScrollOffset.
    return ComputeTabRect(ClientRect, index, GetCaptionWidths(), left, right, overlap, FitAllButtons, ScrollOffset);
}

YRectT<int> YTabSet::GetTabsArea()
{
    YTreeLockGuard hold(this, false);
    return ClientRect;
}

YRectT<int> YTabSet::GetTabInnerRect(const YRectT<int>& tab, int left, int right)
{
    return {tab.x1 + left, tab.y1, tab.x2 - right, tab.y2};
}

void YTabSet::SetFitAllButtons(bool on)
{
    YTreeLockGuard hold(this, true);
    if (on == FitAllButtons)
        return;
    FitAllButtons = on;
    // Switching modes always resets the scroll to the start.
    ScrollOffset = 0;
    if (GetWindow() && GetWindow()->GetFlag(YFlagPrepared))
    {
        Actualise();
        GetWindow()->Relayout();
        Invalidate();
    }
    else
    {
        UpdateTabControls();
    }
}

void YTabSet::ScrollTabIntoView(int index)
{
    YTreeLockGuard hold(this, true);
    const int n = GetTabCount();
    // With one tab or none there is nothing to scroll, so the offset is reset even if equal-width
    // mode is on.
    if (n <= 1)
    {
        ScrollOffset = 0;
        return;
    }
    if (FitAllButtons || index < 0 || index >= n)
        return;
    const int old = ScrollOffset;
    const YRectT<int> area = ClientRect;
    // No gap after the last tab.
    const YRectT<int> last = GetTabRect(n - 1);
    if (last.x2 < area.x2)
        ScrollOffset -= area.x2 - last.x2;
    const YRectT<int> tab = GetTabRect(index);
    if (tab.x1 < area.x1 || tab.x2 > area.x2)
    {
        // A tab wider than the area, or one sticking out on the left, is aligned to the left edge;
        // otherwise it is aligned to the right edge. Example: area 0–199 and tab 180–260 give an
        // offset increase of 61, which puts the tab at 119–199.
        if (tab.GetWidth() >= area.GetWidth() || tab.x1 < area.x1)
            ScrollOffset += tab.x1 - area.x1;
        else
            ScrollOffset += tab.x2 - area.x2;
    }
    // The offset never goes negative, which also undoes any over-correction from the gap step
    // above.
    ScrollOffset = std::max(0, ScrollOffset);
    if (ScrollOffset != old)
    {
        Invalidate();
        UpdateTabControls();
    }
}

void YTabSet::OnScrollButton(YOnClickParams* params)
{
    YTreeLockGuard hold(this, true);
    const int n = GetTabCount();
    if (n == 0)
        return;
    const YRectT<int> area = ClientRect;
    if (params->sender == LeftButton)
    {
        // At offset 0 the left arrow does nothing. Otherwise it brings in the tab before the one
        // at the area's left edge.
        if (ScrollOffset <= 0)
            return;
        const int i = TabFromPoint(area.x1, area.y1);
        ScrollTabIntoView(std::max(i - 1, 0));
    }
    else
    {
        const int i = TabFromPoint(area.x2, area.y2);
        // When no tab lies at the probed edge point, i is -1 and tab 0 is the one scrolled into
        // view.
        ScrollTabIntoView(std::max(std::min(i + 1, n - 1), 0));
    }
}

void YTabSet::UpdateTabControls()
{
    YTreeLockGuard hold(this, true);
    // The arrow buttons are shown only in scrolling mode with at least one tab.
    const bool scrolling = !FitAllButtons && !Tabs.empty();
    for (YRepeaterButton* button : {LeftButton, RightButton})
        if (button->GetFlag(YFlagVisible) != scrolling)
            button->SetVisible(scrolling);
    if (scrolling)
    {
        int left = 0, right = 0, overlap = 0;
        GetMetrics(left, right, overlap);
        const YRectT<int> area = ClientRect;
        // The probe points sit one metric inward from each edge. The left arrow is enabled while
        // the first visible tab is not tab 0, and the right arrow while the tab at the right probe
        // is not the last one.
        const int first = TabFromPoint(area.x1 + right, area.y1);
        const int end = TabFromPoint(area.x2 - left, area.y1);
        LeftButton->SetEnabled(first > 0);
        RightButton->SetEnabled(end >= 0 && end < GetTabCount() - 1);
    }
    int left = 0, right = 0, overlap = 0;
    GetMetrics(left, right, overlap);
    for (int i = 0; i < GetTabCount(); i++)
    {
        Button* tab = Tabs[static_cast<size_t>(i)].get();
        if (tab->EnableTarget)
        {
            if (!tab->EnableButton)
            {
                // Created once, on the first update that finds an EnableTarget. Later, a cleared
                // target only hides the button.
                tab->EnableButton = AddTabButton(i, "Enable", TabSetIcon(YStdIcon::Enable, 60), true);
                tab->EnableButton->SetSwitchable(true);
                tab->EnableButton->SetSwitchedContent(TabSetIcon(YStdIcon::Enable));
                tab->EnableButton->ClickEvent.AddHandler(this, &YTabSet::OnEnableClick);
            }
            tab->EnableButton->SetVisible(true);
            tab->EnableButton->BindSwitched(YLinkedValue<bool>(tab->EnableTarget));
        }
        else if (tab->EnableButton)
        {
            tab->EnableButton->SetVisible(false);
        }
        if (tab->ExtraControls)
        {
            const YRectT<int> inner = GetTabInnerRect(GetTabRect(i), left, right);
            tab->ExtraControls->ComputeMinimalSizes();
            const int c = tab->ExtraControls->GetMinimalSize().x;
            // The extra controls are right-aligned inside the tab, between its side metrics, and
            // span its full height.
            tab->ExtraControls->SetPosition({inner.x2 - c, inner.y1});
            tab->ExtraControls->SetSizeField({c + 1, inner.y2 - inner.y1 + 1});
            tab->ExtraControls->ComputeRects();
        }
    }
}

YButton* YTabSet::AddTabButton(int index, const YString& name, const YContent& content, bool withSpacer)
{
    YTreeLockGuard hold(this, true);
    Button* tab = GetTab(index);
    if (!tab)
        return nullptr;
    // The overlay container and its horizontal layout are created on first use, one pair per tab.
    if (!tab->ExtraControls)
    {
        tab->ExtraControls = new YContainer(this, "Container");
        tab->ExtraControls->SetFlag(YFlagOverlay);
        tab->ExtraLayout = new YLayoutHorizontal(tab->ExtraControls);
    }
    // With withSpacer, a 6×6 spacer separates a new button from the existing ones; the first
    // button gets none.
    if (withSpacer && tab->ExtraControls->GetChildCount() > 0)
        tab->ExtraLayout->AddControl(new YSpacer(tab->ExtraControls, YString(), {6, 6}));
    auto* button = new YButton(tab->ExtraControls, name, content);
    button->SetControlType(static_cast<int>(YControlType::NoBackground));
    button->ActualiseStyleMetrics();
    button->SetFlag(YFlagShowPressedState, false);
    button->SetLayoutRatio({0, button->GetLayoutRatio().y});
    const YSize minimal = button->GetMinimalClientSize();
    button->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
    tab->ExtraLayout->AddControl(button);
    return button;
}

void YTabSet::OnEnableClick(YOnClickParams* params)
{
    YOnTabParams tab;
    tab.sender = this;
    // If no tab owns the sender, tab.item keeps its default.
    for (int i = 0; i < GetTabCount(); i++)
        if (Tabs[static_cast<size_t>(i)]->EnableButton == params->sender)
            tab.item = i;
    // The notification is posted to the global event processor rather than called directly.
    OnTabEnable.Post(&YEventProcessor::GetGlobal(), tab);
    if (GetWindow())
        GetWindow()->Relayout();
}

void YTabSet::OpenTabPopup(int index)
{
    YTreeLockGuard hold(this, true);
    Button* tab = GetTab(index);
    if (!PopupsAllowed || !tab || !tab->Page)
        return;
    // An existing popup is only laid out again and brought to the front.
    if (tab->PopupWindow)
    {
        tab->PopupWindow->Relayout();
        tab->PopupWindow->ShowWindow();
        tab->PopupWindow->BringToFront();
        return;
    }
    // The window name combines the set's name with the tab index. Its state saving is turned off,
    // so popups are not restored by themselves.
    auto window = std::make_unique<YWindow>(GetWindow(), YStringFormatter("TabPopup{0}{1}") << GetName() << index,
                                            tab->Caption.GetText());
    window->SetFlag(YFlagAutoSaveState, false);
    window->SetFlag(YFlagSaveSubControlState, false);
    window->SetCaptionContent(tab->Caption);
    tab->PopupContainer = new YContainer(window.get(), "PopupContainer");
    window->SetClientControl(tab->PopupContainer);
    // The page itself stays in the set; only its children move into the popup container.
    tab->Page->MoveChildrenTo(tab->PopupContainer, true);
    tab->Page->Relayout();
    window->OnClose.AddHandler(this, &YTabSet::OnPopupClose);
    window->ComputeMinimalSizes();
    tab->PopupWindow = std::move(window);
    tab->PopupWindow->ShowWindow();
}

void YTabSet::CloseTabPopup(int index)
{
    YTreeLockGuard hold(this, true);
    Button* tab = GetTab(index);
    if (!PopupsAllowed || !tab || !tab->Page || !tab->PopupWindow)
        return;
    std::unique_ptr<YControl> window = std::move(tab->PopupWindow);
    // The close handler is removed before CloseWindow, so closing from here does not re-enter
    // through OnPopupClose.
    window->OnClose.RemoveHandlersOf(this);
    window->CloseWindow();
    tab->PopupContainer->MoveChildrenTo(tab->Page, true);
    tab->PopupContainer = nullptr;
    tab->Page->Relayout();
    // A window closed from its own close event goes later, not under its event.
    ClosedPopups.push_back(std::move(window));
    if (GetWindow())
        GetWindow()->Relayout();
}

void YTabSet::OnPopupClose(YOnNotifyParams* params)
{
    auto* window = static_cast<YControl*>(params->sender);
    // The sender is matched against each tab's popup, and the matching tab's popup is closed.
    for (int i = 0; i < GetTabCount(); i++)
        if (Tabs[static_cast<size_t>(i)]->PopupWindow.get() == window)
            CloseTabPopup(i);
}

void YTabSet::ShowContextMenu()
{
    ContextMenu.reset();
    // Item ids are the tab indices that OnContextMenuClose reads back as the result.
    ContextMenu = std::make_unique<YMenu>(nullptr, "YTabSetContextMenu");
    {
        YTreeLockGuard hold(this, false);
        for (int i = 0; i < GetTabCount(); i++)
            ContextMenu->AddItem(std::make_unique<YMenuItem>(Tabs[static_cast<size_t>(i)]->Caption, i));
    }
    ContextMenu->OnClose.AddHandler(this, &YTabSet::OnContextMenuClose);
    ContextMenu->Show(this);
}

void YTabSet::OnContextMenuClose(YOnNotifyParams*)
{
    // A negative result means nothing was chosen, and the selection stays as it is.
    if (!ContextMenu || ContextMenu->GetResult() < 0)
        return;
    SetSelected(static_cast<int>(ContextMenu->GetResult()), false);
    PostOnChange();
}

int YTabSet::TabFromPoint(int x, int y)
{
    YTreeLockGuard hold(this, false);
    // Tabs are tested in index order, so where neighbours overlap, the lower index wins. Paint,
    // however, draws the selected tab on top.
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
    // Bit 4 of the visual state is cleared for all tabs and set again only for HotTab.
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
        // Tabs scrolled wholly outside the client area get an empty clip and are skipped.
        clip.Set(rect.Intersect(ClientRect), true);
        if (clip.IsEmpty())
            continue;
        drawer.SetVisualState(static_cast<uint8_t>(state | (i == HotTab ? 4 : 0)));
        style->PaintTabItem(this, drawer, rect, i == selected);
        // The caption is inset by the side metrics. A tab too narrow to leave any room shows no
        // caption.
        YRectT<int> caption{rect.x1 + left, rect.y1, rect.x2 - right, rect.y2};
        if (!caption.IsEmpty())
            Tabs[static_cast<size_t>(i)]->Caption.Paint(drawer, caption);
    }
    drawer.SetVisualState(saved);
}

int YTabSet::PreProcessMessage(YWindowMessage& message)
{
    if (message.type == YMsgKeyDown || message.type == YMsgKeyUp)
    {
        YTreeLockGuard hold(this, false);
        Button* tab = Tabs.empty() ? nullptr : GetTab(GetSelected());
        // Key events are first offered as shortcuts to the selected tab's page; returning 1 marks
        // them as consumed.
        if (tab && tab->Page && tab->Page->AnswerShortcut(message, message.type == YMsgKeyDown))
            return 1;
    }
    return YControl::PreProcessMessage(message);
}

bool YTabSet::OnMessage(YWindowMessage& message)
{
    // The message coordinates are turned into control coordinates before any hit test.
    const YSize point{message.x - WindowOffset.x, message.y - WindowOffset.y};
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            const int tab = ClientRect.Contains(point) ? TabFromPoint(point.x, point.y) : -1;
            if (tab >= 0)
            {
                Button* button = GetTab(tab);
                // A plain click selects the tab. A click with the command modifier on a tab that
                // has a page toggles its popup instead.
                if (!(message.modifiers & YModCommand) || !button->Page)
                    SetSelected(tab, true);
                else if (button->PopupWindow)
                    CloseTabPopup(tab);
                else
                    OpenTabPopup(tab);
            }
            YTreeLockGuard hold(this, true);
            const int hot = TabFromPoint(point.x, point.y);
            if (hot != HotTab)
            {
                HotTab = hot;
                Invalidate();
            }
            return true;
        }
        case YMsgRightDown: return true;
        case YMsgRightUp:
            // In scrolling mode the right button lists all tabs in a menu; in equal-width mode it
            // tears off the tab under the pointer.
            if (!FitAllButtons)
                ShowContextMenu();
            else if (const int tab = TabFromPoint(point.x, point.y); tab >= 0)
                OpenTabPopup(tab);
            return true;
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
            // The arrow keys move the selection by one and stop at either end without wrapping;
            // the matching key-up is consumed too.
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
    for (const char* text :
         {"<control>Left mouse button</control> selects a tab.",
          "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in a popup "
          "window. This comes handy when you want to have multiple tabs visible at the same time.",
          "<control>Left and right arrows</control> select neighboring tab.",
          "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs."})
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
    // The attribute is read into the current selection, and the result is clamped. Selected is set
    // directly, so no change is posted and no popup is brought forward. With no tabs the stored
    // value is ignored.
    int index = GetSelected();
    ReadXmlInt(element, "selected", index);
    if (!Tabs.empty())
    {
        Selected.Set(std::clamp(index, 0, GetTabCount() - 1));
        Actualise();
    }
}
