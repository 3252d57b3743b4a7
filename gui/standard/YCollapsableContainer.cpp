/*
 * Implements a panel that folds down to its collapse button and back, a progress bar, a scrolling
 * container, and a text viewer that sizes itself to its content, with a window holding it. The
 * fold state lives in a linked bool; ApplyCollapsed swaps the panel's client between the inner
 * container and the button, then tells a splitter or swaps layout ratios, and FitWindow shrinks or
 * regrows the window and lays it out again. Fold changes made through the stored value, seen in
 * PrepareLayout or Actualise, post a Refold event so the window is refitted after the layout under
 * way. YWindowSetUpPause clears the window's prepared flag around such changes and restores it
 * afterwards. YScroller recomputes its container's minimal size on each layout and turns scroll
 * positions into a negative offset of the container.
 */
#include "gui/standard/YCollapsableContainer.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/content/YContentData.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YRenderer.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YSplitter.h"
#include "gui/standard/YXmlNumbers.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{

// Clears a window's set-up mark for a scope, so that changes do not lay it out one by one.
class YWindowSetUpPause
{
public:
    // Remembers whether the window was prepared and clears the flag; a control without a window
    // does nothing.
    explicit YWindowSetUpPause(YControl* control) : Window(control->GetWindow())
    {
        Prepared = Window && Window->GetFlag(YFlagPrepared);
        if (Window)
            Window->SetFlag(YFlagPrepared, false);
    }
    ~YWindowSetUpPause()
    {
        if (Window)
            Window->SetFlag(YFlagPrepared, Prepared);
    }
    // Not copyable, so the flag is restored exactly once.
    YWindowSetUpPause(const YWindowSetUpPause&) = delete;
    YWindowSetUpPause& operator=(const YWindowSetUpPause&) = delete;

private:
    YControl* Window;
    bool Prepared = false;
};

// Rounds halves up.
int ProgressRound(double value)
{
    // E.g. 49.5 becomes 50 and -0.5 becomes 0.
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

// --- Collapsable container ---

YCollapsableContainer::YCollapsableContainer(YControl* parent, const YString& name, int side, int kind)
    : YContainer(parent, name)
{
    SetControlType(static_cast<int>(YControlType::Empty));
    // The fold value counts as set from the start; Shown false below means the panel starts
    // unfolded, with the inner container as client.
    Collapsed.MarkSet();
    Inner = new YContainer(this, "Container");
    // Kinds 0 and 1 fold horizontally and use the horizontal collapse icon.
    Horizontal = kind < 2;
    YContent icon;
    icon.Edit().SetStdIcon(Horizontal ? YStdIcon::CollapseH : YStdIcon::Collapse);
    icon.Edit().Alignment = YAlignment::CenterCenter;
    Button = new YButton(this, "Collapse", icon);
    Button->ClickEvent.AddHandler(this, &YCollapsableContainer::OnCollapseClick);
    Button->SetHelp(
        YTranslateMessage("<name><img icon=collapse> Collapse button</name> minimizes or enlarges the panel "
                          "to save space for other editors."));
    const YSize minimal = Button->GetMinimalClientSize();
    // The button is at least 12 by 12; a horizontal fold stretches it vertically, a vertical fold
    // horizontally.
    Button->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
    Button->SetLayoutRatio(Horizontal ? YSize{0, 100} : YSize{100, 0});
    Button->SetShowBackground(false);
    ButtonLayout = new YLayoutSide(this, side);
    ButtonLayout->AddControl(Button);
    SetClientControl(Inner);
    // Shown records the fold actually applied; the fold is applied again whenever it differs from
    // Collapsed.
    Shown = false;
    Refold.AddHandler(this, &YCollapsableContainer::OnRefold);
}

void YCollapsableContainer::BindCollapsed(const YLinkedValue<bool>& collapsed)
{
    // A value bound elsewhere is followed; a set own value is copied into the own binding; an
    // unset own value leaves the binding own and unset, and only that last case is not marked set.
    if (!collapsed.IsOwn())
        Collapsed.Bind(collapsed);
    else if (collapsed.IsSet())
        Collapsed.Set(collapsed.Get());
    else
        Collapsed.BindOwn();
    if (!collapsed.IsOwn() || collapsed.IsSet())
        Collapsed.MarkSet();
    if (Shown != Collapsed.Get())
        ApplyCollapsed();
}

void YCollapsableContainer::AttachToSplitter(YSplitter* splitter, const YSize& cell)
{
    // Records splitter and cell so ApplyCollapsed can expand or collapse that cell.
    splitter->SetCellControl(cell, this);
    Splitter = splitter;
    SplitterCell = cell;
}

void YCollapsableContainer::ApplyCollapsed()
{
    const bool collapsed = Collapsed.Get();
    {
        YWindowSetUpPause pause(this);
        // The button is released from whatever layout places it, since folded it becomes the
        // client and unfolded it returns to the side layout.
        if (Button->GetPlacingLayout())
            Button->GetPlacingLayout()->ReleaseControl(Button);
        Inner->SetVisible(!collapsed);
        if (collapsed)
        {
            // Only when folding an unfolded panel are its minimal and actual sizes dropped to 1 by
            // 1, so the panel can shrink to the button.
            if (!Shown)
            {
                SetMinimalSize({1, 1});
                SetSize({1, 1});
            }
            SetClientControl(Button);
        }
        else
        {
            SetClientControl(Inner);
            ButtonLayout->AddControl(Button);
        }
        Shown = collapsed;
    }
    // Runs after the pause has restored the prepared flag; the cell is fitted to the panel only
    // when SetCellExpanded returns true.
    if (Splitter)
    {
        if (Splitter->SetCellExpanded(SplitterCell, !collapsed))
            Splitter->FitCellToControl(this);
    }
    else if (RatiosSaved)
    {
        // Without a splitter the saved ratios switch; before PrepareLayout has saved them the
        // ratio stays untouched.
        LayoutRatio = collapsed ? CollapsedRatios : ExpandedRatios;
    }
}

void YCollapsableContainer::PrepareLayout()
{
    // On the first layout the current ratios become the unfolded ones, and the folded ones zero
    // the fold axis; e.g. {100, 50} on a horizontal panel folds to {0, 50}.
    if (!RatiosSaved)
    {
        RatiosSaved = true;
        ExpandedRatios = CollapsedRatios = LayoutRatio;
        if (Horizontal)
            CollapsedRatios.x = 0;
        else
            CollapsedRatios.y = 0;
    }
    // A stored fold not yet applied is followed; otherwise a ratio that no longer matches the
    // applied fold is set again.
    if (Shown != Collapsed.Get())
        FollowStoredFold();
    else if (RatiosSaved && !Splitter && LayoutRatio != (Shown ? CollapsedRatios : ExpandedRatios))
        ApplyCollapsed();
}

void YCollapsableContainer::Actualise()
{
    if (Shown != Collapsed.Get())
        FollowStoredFold();
    YContainer::Actualise();
}

void YCollapsableContainer::FollowStoredFold()
{
    ApplyCollapsed();
    // A fold the stored value changed in a window already laid out: the layout under way has the
    // smallest sizes of the old fold, so the window is laid out again afterwards as after a click.
    YControl* window = GetWindow();
    // Only a prepared window with computed minimal sizes needs the second pass; RefoldPosted keeps
    // this to one pending event.
    if (window != nullptr && window->IsWindow() && window->GetFlag(YFlagPrepared) &&
        window->GetFlag(YFlagMinimalSizesComputed) && !RefoldPosted)
    {
        RefoldPosted = true;
        YOnNotifyParams params;
        params.sender = this;
        Refold.Post(&YEventProcessor::GetGlobal(), params);
    }
}

void YCollapsableContainer::OnRefold(YOnNotifyParams*)
{
    RefoldPosted = false;
    // Refits with the current size as the starting size.
    FitWindow(GetWindow()->GetSize());
}

void YCollapsableContainer::PrepareForDocumentation()
{
    YContainer::PrepareForDocumentation();
    // Documentation shows the panel unfolded, through an own value.
    BindCollapsed(YLinkedValue<bool>(false));
}

void YCollapsableContainer::OnCollapseClick(YOnClickParams*)
{
    // The flip goes into the own or bound value and is marked set; the window is then refitted
    // from the size it had before the change.
    Collapsed.Set(!Collapsed.Get());
    Collapsed.MarkSet();
    YControl* window = GetWindow();
    const YSize before = window->GetSize();
    {
        YWindowSetUpPause pause(this);
        ApplyCollapsed();
    }
    FitWindow(before);
}

void YCollapsableContainer::FitWindow(const YSize& before)
{
    YControl* window = GetWindow();
    {
        YWindowSetUpPause pause(this);
        // Shrinking applies only when folding a real window with ResizeWindow on; unfolding leaves
        // the size to the relayout.
        if (ResizeWindow && Collapsed.Get() && window->IsWindow())
        {
            YSize size;
            // Once an unfold has recorded growth, folding gives back that much; e.g. 800 by 600
            // with a recorded 150 by 0 becomes 650 by 600.
            if (SizeDifference.x >= 0)
            {
                size = {before.x - SizeDifference.x, before.y - SizeDifference.y};
            }
            else
            {
                // Otherwise the shrink is the drop in minimal size: GetMinimalSize before
                // ComputeMinimalSizes still returns the sizes from before the fold; e.g. a minimal
                // width falling from 400 to 250 takes 150 off an 800-wide window.
                const YSize minimal = window->GetMinimalSize();
                window->ComputeMinimalSizes();
                const YSize now = window->GetMinimalSize();
                // Only along the fold: the other side keeps what the user gave it.
                size = Horizontal ? YSize{before.x - std::max(0, minimal.x - now.x), before.y}
                                  : YSize{before.x, before.y - std::max(0, minimal.y - now.y)};
            }
            // Negative results are clamped to 0.
            window->SetSizeField({std::max(0, size.x), std::max(0, size.y)});
        }
    }
    // Marks the minimal sizes as stale before the relayout.
    window->SetFlag(YFlagMinimalSizesComputed, false);
    window->Relayout();
    // A native, prepared window also gets its frame synced to the new size.
    if (window->IsWindow() && window->GetFlag(YFlagNativeWindow) && window->GetFlag(YFlagPrepared))
        window->SyncNativeFrame();
    if (!Collapsed.Get())
    {
        const YSize after = window->GetSize();
        // Records how far unfolding grew the window, per axis and never negative, for the next
        // fold to give back.
        SizeDifference = {std::max(0, after.x - before.x), std::max(0, after.y - before.y)};
        KeepWindowInWorkArea();
    }
    PostOnChange();
}

void YCollapsableContainer::KeepWindowInWorkArea()
{
    // A window of its own that unfolding grew past the work area's edge moves back inside, as far
    // as it fits; an embedded one stays where its host put it.
    YControl* window = GetWindow();
    if (!window->IsWindow() || !window->GetFlag(YFlagNativeWindow) || !window->GetFlag(YFlagPrepared) ||
        window->GetFlag(YFlagEmbeddedWindow))
        return;
    const YRect work = window->GetWorkArea();
    // An empty work area leaves the window where it is.
    if (work.IsEmpty())
        return;
    const YSize size = window->GetEffectiveSize(), at = window->GetPosition();
    // Clamps the position so the far edge stays inside; e.g. a work area spanning x 0-1919 and a
    // 600-wide window at 1500 moves it to 1320. A window larger than the area goes to the area's
    // left or top edge.
    const int x = std::max(work.x1, std::min(at.x, work.x2 + 1 - size.x));
    const int y = std::max(work.y1, std::min(at.y, work.y2 + 1 - size.y));
    if (x != at.x || y != at.y)
        window->MoveWindow(x, y);
}

// --- Progress bar ---

YProgressBar::YProgressBar(YControl* parent, const YString& name, double minimum, double maximum)
    : YControl(parent, name), Minimum(minimum), Maximum(maximum), Value(minimum)
{
    SetControlType(static_cast<int>(YControlType::ProgressBar));
    LayoutRatio.y = 0;
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
    ActualiseStyleMetrics();
}

void YProgressBar::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    // Only attributes present change min, max or value; each is read as a double.
    for (auto [key, target] : {std::pair<const char*, double*>{"min", &Minimum}, {"max", &Maximum}, {"value", &Value}})
        if (element.FindAttribute(key))
            *target = element.GetAttributeWithDefault(key, "0").ToDouble();
}

double YProgressBar::GetRelative(double value) const
{
    // Equal bounds count as complete, which also avoids dividing by zero; values outside the range
    // give results below 0 or above 1, unclamped.
    return Maximum == Minimum ? 1.0 : (value - Minimum) / (Maximum - Minimum);
}

double YProgressBar::GetRelativeValue() const
{
    // Reads Value under a tree lock guard; SetValue takes its guard with true.
    YTreeLockGuard hold(this, false);
    return GetRelative(Value);
}

int YProgressBar::GetPercent() const
{
    // E.g. range 0-200 at 99 gives 0.495, then 49.5, then 50%.
    return ProgressRound(100 * GetRelativeValue());
}

void YProgressBar::SetValue(double value)
{
    YTreeLockGuard hold(this, true);
    // An unchanged value repaints nothing.
    if (value == Value)
        return;
    const double r0 = GetRelative(Value);
    const double r1 = GetRelative(value);
    Value = value;
    // With the same rounded percentage the text stays, so only the strip between the old and new
    // positions along the width is invalidated; e.g. width 201 and a move from 0.30 to 0.304 gives
    // x 60 to 60. A changed percentage repaints the whole visible area.
    if (ProgressRound(100 * r0) == ProgressRound(100 * r1))
    {
        const int w = Size.x;
        const int x0 = static_cast<int>(r0 * (w - 1));
        const int x1 = static_cast<int>(r1 * (w - 1));
        InvalidateRect({std::min(x0, x1), 0, std::max(x0, x1), Size.y - 1});
    }
    else
    {
        InvalidateVisibleArea();
    }
}

void YProgressBar::Paint(YDrawer& drawer)
{
    YContent text("", 25);
    // Paints the rounded percentage as text over the client rectangle.
    text.Edit().SetText(YString::FromInteger(GetPercent()) + "%");
    text.Paint(drawer, ClientRect);
}

void YProgressBar::GenerateHelp(YXmlItem& item)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Progress-bar"));
    item.SetAttribute("control", YTranslateMessage("Progressbar shows state during a time consuming operation. The "
                                                   "operation shall finish when the percentage reaches 100%."));
}

// --- Scroller ---

YScroller::YScroller(YControl* parent, const YString& name, int bars, int controlType) : YControl(parent, name)
{
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
    SetFlag(YFlagFreeChildrenExtend, false);
    SetControlType(controlType);
    // Each bar steps 16 pixels, is shown only if the bars argument asks, sits in its own edge
    // layout and notifies OnScrollBarChange.
    HorizontalBar = new YScrollBar(this, "hscrollbar", 1, 0, 100, 0, 10, 1);
    HorizontalBar->SetStep(16);
    HorizontalBar->SetVisible((bars & BarHorizontal) != 0);
    HorizontalBar->OnChange.AddHandler(this, &YScroller::OnScrollBarChange);
    (new YLayoutBottom(this))->AddControl(HorizontalBar);
    VerticalBar = new YScrollBar(this, "vscrollbar", 0, 0, 100, 0, 10, 1);
    VerticalBar->SetStep(16);
    VerticalBar->SetVisible((bars & BarVertical) != 0);
    VerticalBar->OnChange.AddHandler(this, &YScroller::OnScrollBarChange);
    (new YLayoutRight(this))->AddControl(VerticalBar);
    Container = new YContainer(this, "container");
    ActualiseStyleMetrics();
}

void YScroller::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    int value = 0;
    // Attributes present show or hide the bars; a non-zero value shows.
    if (ReadXmlInt(element, "hscrollbar", value))
        HorizontalBar->SetVisible(value != 0);
    if (ReadXmlInt(element, "vscrollbar", value))
        VerticalBar->SetVisible(value != 0);
}

void YScroller::GetContentSize(int& w, int& h)
{
    const YSize minimal = Container->GetMinimalSize();
    // An axis with a visible bar needs no room for the content, which scrolls there; an axis
    // without one needs the container's minimal size.
    w = HorizontalBar->GetFlag(YFlagVisible) ? 0 : minimal.x;
    h = VerticalBar->GetFlag(YFlagVisible) ? 0 : minimal.y;
}

void YScroller::ComputeRects()
{
    {
        // Recomputes the container's minimal size with the window's prepared flag cleared.
        YWindowSetUpPause pause(this);
        Container->ComputeMinimalSizes();
    }
    YControl::ComputeRects();
    const YSize minimal = Container->GetMinimalSize();
    const YRect client = ClientRect;
    auto fit = [](YScrollBar* bar, int needed, int available, int& offset, int& extent)
    {
        // A hidden bar gives the container the available extent at offset 0.
        if (!bar->GetFlag(YFlagVisible))
        {
            offset = 0;
            extent = available;
            return;
        }
        // Content larger than the space enables the bar over 0 to full with a page of the visible
        // extent; otherwise the bar is disabled with fixed parameters and position 0.
        const int full = std::max(needed, available);
        if (available < full)
        {
            bar->SetParameters(0, full, bar->GetPosition(), available, false);
            bar->SetEnabled(true);
        }
        else
        {
            bar->SetParameters(0, 100, 0, 100, false);
            bar->SetEnabled(false);
        }
        // E.g. needed 500, available 300 and position 120: the container is 500 long and shifted
        // by -120.
        offset = -bar->GetPosition();
        extent = full;
    };
    int x = 0, y = 0, w = 0, h = 0;
    fit(HorizontalBar, minimal.x, client.GetWidth(), x, w);
    fit(VerticalBar, minimal.y, client.GetHeight(), y, h);
    // The container stays at 0,0 and is moved by the scroll offset instead.
    Container->SetPosition({0, 0});
    Container->SetScrollOffset({x, y});
    Container->SetSizeField({w, h});
    Container->ComputeRects();
}

void YScroller::Actualise()
{
    // Content changes reach the container's minimal size before the relayout.
    Container->ComputeMinimalSizes();
    Relayout();
}

bool YScroller::OnMessage(YWindowMessage& message)
{
    // Wheel messages always go to the vertical bar.
    if (message.type == YMsgWheel)
        return VerticalBar->OnMessage(message);
    return YControl::OnMessage(message);
}

void YScroller::OnScrollBarChange(YOnNotifyParams*)
{
    // The relayout applies the new bar positions through ComputeRects; a native window is also
    // updated at once.
    Relayout();
    Invalidate();
    if (GetWindow() && GetWindow()->GetFlag(YFlagNativeWindow))
        UpdateWindow();
}

// --- Viewer ---

YViewer::YViewer(YControl* parent, const YString& name, const YContent& content, bool fit)
    : YScroller(parent, name, BarVertical, static_cast<int>(YControlType::Panel))
{
    // 10-pixel margins on each side.
    new YLayoutOccupyBorder(this, 10, 10, 10, 10);
    auto* text = new YStatic(GetContainer(), "static", content);
    Text = text;
    text->SetLayoutRatio({100, 100});
    text->SetMinimalClientSize({200, 0});
    text->SetFlag(YFlagPlastic);
    text->SetFlag(YFlagNoUpperCase);
    GetContainer()->SetClientControl(text);
    // Without fit the text keeps its 200-pixel minimal width.
    if (!fit)
        return;
    const YRect work = GetWorkArea();
    const int screenWidth = work.GetWidth(), screenHeight = work.GetHeight();
    // The limits are half the work area; hh is at least 1 for the division below.
    const int hw = screenWidth / 2, hh = std::max(1, screenHeight / 2);
    YSize chosen{0, 0};
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           YVector2DT<int> size = content.GetSize(drawer);
                           int w = size.x, h = size.y;
                           // Content wider than half the screen wraps at that width; if it then
                           // runs taller than half the screen, the text gets half width and half
                           // height and scrolls.
                           if (w > hw)
                           {
                               int used = hw;
                               h = content.GetHeightForWidth(drawer, hw, &used);
                               w = used;
                               if (h > hh)
                               {
                                   chosen = {w, hh};
                                   return;
                               }
                           }
                           // Otherwise the width gives the text roughly the half-screen's aspect
                           // ratio, and at least an eighth of the screen width: e.g. 300 by 100 in
                           // a 1920 by 1080 area gives sqrt(300*100*960/540) = 230, raised to 240.
                           const int target =
                               std::max(static_cast<int>(std::sqrt(double(w) * h * hw / hh)), screenWidth / 8);
                           int used = target;
                           h = content.GetHeightForWidth(drawer, target, &used);
                           chosen = {used, h};
                       });
    text->SetMinimalClientSize(chosen);
    // The viewer's client holds the text beside the vertical bar, inside the 10-pixel margins.
    GetVerticalBar()->ComputeMinimalSizes();
    SetMinimalClientSize({chosen.x + 20 + GetVerticalBar()->GetMinimalSize().x, chosen.y + 20});
}

// --- Viewer window ---

YViewerWindow::YViewerWindow(YControl* owner, const YString& name, const YContent& content, const YString& title,
                             int flags)
    : YWindow(owner, name, title.IsEmpty() ? YTranslateMessage("Information") : title, flags)
{
    // The title falls back to a translated "Information"; the viewer fits itself to the content
    // and draws no background of its own.
    Viewer = new YViewer(this, "viewer", content, true);
    Viewer->SetControlType(static_cast<int>(YControlType::NoBackground));
    SetClientControl(Viewer);
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, false);
}
