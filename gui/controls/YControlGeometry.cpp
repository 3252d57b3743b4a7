// The geometry of YControl: minimal sizes, stretch flags, plastic extents, the rectangle pass,
// placement in a layout cell and the size setters.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayout.h"

#include <algorithm>

namespace
{

// A MaximalSize component equal to this value means that axis has no upper limit.
constexpr int NoLimit = 2147483647;

YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

} // namespace

YSize YControl::GetEffectiveSize() const
{
    // A collapsed control uses CollapsedSize axis by axis, but a zero component there keeps the
    // normal size on that axis.
    YSize size = Size;
    if (IsCollapsed())
    {
        if (CollapsedSize.x != 0)
            size.x = CollapsedSize.x;
        if (CollapsedSize.y != 0)
            size.y = CollapsedSize.y;
    }
    return size;
}

// Overlay controls keep Position as is. Free children, not placed by a layout, add the scroll
// offset and the parent's client origin. Placed children already hold parent coordinates and only
// add the scroll offset, unless YFlagNoScrollOffset is set.
YSize YControl::GetPosition() const
{
    if (GetFlag(YFlagOverlay))
        return Position;
    if (!GetFlag(YFlagPlaced))
    {
        YSize position{Position.x + ScrollOffset.x, Position.y + ScrollOffset.y};
        if (Parent)
        {
            position.x += Parent->ClientRect.x1;
            position.y += Parent->ClientRect.y1;
        }
        return position;
    }
    if (GetFlag(YFlagNoScrollOffset))
        return Position;
    return {Position.x + ScrollOffset.x, Position.y + ScrollOffset.y};
}

YRect YControl::GetRectInParent() const
{
    YSize position = GetPosition();
    YSize size = GetEffectiveSize();
    // Rectangles are inclusive: a control at x 10 with width 5 spans 10 to 14.
    return {position.x, position.y, position.x + size.x - 1, position.y + size.y - 1};
}

YRect YControl::GetRectInWindow() const
{
    YSize size = GetEffectiveSize();
    // This is the same rectangle in window coordinates, built from the offset that
    // UpdateWindowOffset stores.
    return {WindowOffset.x, WindowOffset.y, WindowOffset.x + size.x - 1, WindowOffset.y + size.y - 1};
}

void YControl::GetContentSize(int& w, int& h)
{
    w = 0;
    h = 0;
}

// The outputs are zeroed before the virtual GetContentSize runs, so an override that sets nothing
// reports empty content.
void YControl::ComputeContentSize(int& w, int& h)
{
    w = 0;
    h = 0;
    GetContentSize(w, h);
}

uint8_t YControl::GetStretchFlags()
{
    // Bit 1 means the control can stretch horizontally and bit 2 vertically. A visible client
    // control that stretches both ways answers for the whole control; otherwise the client's bits
    // are combined with those of every layout.
    PrepareLayout();
    uint8_t flags = 0;
    if (ClientControl && ClientControl->GetFlag(YFlagVisible))
    {
        flags = ClientControl->GetStretchFlags();
        if (flags == 3)
            return 3;
    }
    for (YLayout* layout : Layouts)
        flags |= layout->GetStretchFlags();
    return flags;
}

int YControl::ComputePlasticSize(int, int)
{
    YString message = YTranslateMessage("Service \"{0}\" is not implemented.");
    message.ReplaceNoCase("{0}", "compute plastic control size");
    // Plastic controls override this; the base version always throws.
    throw YException(message, YErrorNotImplemented);
}

int YControl::GetPlasticExtent(int axis, int outerExtent)
{
    YStyle* style = GetStyle();
    int client = style->OuterToClientExtent(this, axis, outerExtent);
    // Given an extent on one axis, ComputePlasticSize answers the extent on the other. The outer
    // extent is turned into a client extent on the given axis, and the answer is turned back into
    // an outer extent on the opposite axis.
    int result = ComputePlasticSize(axis, client);
    return style->ClientToOuterExtent(this, 1 - axis, result);
}

// Steps shared by both minimal-size computations: layouts, minimal client size, client control,
// free children, content, trailing space, client and outer size. The full pass (the one over a
// window's tree) also bounds, limits and stores the result.
void YControl::ComputeSizeFromLayouts(bool fullPass)
{
    YStyle* style = GetStyle();
    bool contentLess = true;
    YLayoutSizes sizes;
    if (!fullPass || GetFlag(YFlagUseLayouts))
        for (YLayout* layout : Layouts)
        {
            if (fullPass)
                layout->ComputeMinimalSize(this, sizes);
            else
                layout->ComputeCurrentSize(this, sizes);
        }
    if (MinimalClientSize.x != 0)
        sizes.NeededWidth = std::max(sizes.NeededWidth, style->ScaleX(MinimalClientSize.x));
    if (MinimalClientSize.y != 0)
        sizes.NeededHeight = std::max(sizes.NeededHeight, style->ScaleY(MinimalClientSize.y));
    YControl* client = ClientControl;
    if (client && client->GetFlag(YFlagVisible) && (!fullPass || GetFlag(YFlagUseLayouts)))
    {
        if (client->GetFlag(YFlagPlastic))
        {
            // Two candidates are tried for a plastic client: f and l keep the height and derive
            // the width, while a and e keep the width and derive the height; the one that grows
            // less wins. Example: needed 100 by 50 with a client minimum of 80 by 60. If height 60
            // gives width 120, growth1 is 20 + 10 = 30. If width 100 gives height 70, growth2 is 0
            // + 20 = 20, so 100 by 70 is taken. A tie goes to the second candidate.
            int f = std::max(sizes.NeededHeight, client->MinimalSize.y);
            int l = std::max(sizes.NeededWidth, client->GetPlasticExtent(1, f));
            int a = std::max(sizes.NeededWidth, client->MinimalSize.x);
            int e = std::max(sizes.NeededHeight, client->GetPlasticExtent(0, a));
            int growth1 = std::max(0, l - sizes.NeededWidth) + std::max(0, f - sizes.NeededHeight);
            int growth2 = std::max(0, a - sizes.NeededWidth) + std::max(0, e - sizes.NeededHeight);
            if (growth1 < growth2)
            {
                sizes.NeededWidth = l;
                sizes.NeededHeight = f;
            }
            else
            {
                sizes.NeededWidth = a;
                sizes.NeededHeight = e;
            }
        }
        else
        {
            // The full pass reads the client's freshly computed MinimalSize, with its collapsed
            // size applied; the quick pass reads the client's current effective size.
            YSize extent = fullPass ? client->MinimalSize : client->GetEffectiveSize();
            if (fullPass && client->IsCollapsed())
            {
                if (client->CollapsedSize.x != 0)
                    extent.x = client->CollapsedSize.x;
                if (client->CollapsedSize.y != 0)
                    extent.y = client->CollapsedSize.y;
            }
            sizes.NeededWidth = std::max(sizes.NeededWidth, extent.x);
            sizes.NeededHeight = std::max(sizes.NeededHeight, extent.y);
        }
        // The client's layout border is added on both sides of each axis.
        sizes.NeededWidth += 2 * client->LayoutBorder.x;
        sizes.NeededHeight += 2 * client->LayoutBorder.y;
        contentLess = false;
    }
    bool lowerBound = false;
    YSize bound{0, 0};
    // Free children stretch the needed area out to their far edges. Independent children instead
    // set a lower bound on the final outer size, and only the minimal size of the last visible one
    // is kept.
    if (GetFlag(YFlagFreeChildrenExtend))
        for (YControl* child : Children)
        {
            if (!child->GetFlag(YFlagVisible))
                continue;
            if (fullPass && child->GetFlag(YFlagIndependent))
            {
                lowerBound = true;
                bound = child->MinimalSize;
            }
            if (!child->GetFlag(YFlagOverlay) && !child->GetFlag(YFlagPlaced))
            {
                YSize extent = child->GetEffectiveSize();
                sizes.NeededWidth = std::max(sizes.NeededWidth, child->Position.x + extent.x);
                sizes.NeededHeight = std::max(sizes.NeededHeight, child->Position.y + extent.y);
                contentLess = false;
            }
        }
    int w = 0, h = 0;
    bool skipTrailing = false;
    // YFlagPlasticAdaptSize replaces content measuring with the aspect search of
    // ComputePlasticAdaptSize, seeded with what is needed so far.
    if (fullPass && GetFlag(YFlagPlasticAdaptSize))
    {
        w = sizes.NeededWidth;
        h = sizes.NeededHeight;
        ComputePlasticAdaptSize(w, h);
    }
    else if (fullPass)
    {
        GetContentSize(w, h);
        if (GetFlag(YFlagIgnoreContentWidth))
            w = 0;
        // Content that reports both a width and a height keeps the layouts' trailing space.
        skipTrailing = w != 0 && h != 0;
    }
    else
    {
        ComputeContentSize(w, h);
    }
    sizes.NeededWidth = std::max(sizes.NeededWidth, w);
    sizes.NeededHeight = std::max(sizes.NeededHeight, h);
    // With no client control and no free child counted, the layouts' trailing space is removed
    // from the consumed size.
    if (contentLess && !skipTrailing)
    {
        sizes.ConsumedWidth -= sizes.TrailingLeft + sizes.TrailingRight;
        sizes.ConsumedHeight -= sizes.TrailingTop + sizes.TrailingBottom;
    }
    YSize minimalClient = style->GetMinimalClientSize(this);
    YSize clientSize{std::max(sizes.ConsumedWidth + sizes.NeededWidth, minimalClient.x),
                     std::max(sizes.ConsumedHeight + sizes.NeededHeight, minimalClient.y)};
    YSize outer = style->ClientToOuter(this, clientSize);
    // The quick pass only records the minimum and grows the current size to reach it; it never
    // shrinks the control.
    if (!fullPass)
    {
        MinimalSize = outer;
        SetSize({std::max(outer.x, Size.x), std::max(outer.y, Size.y)});
        return;
    }
    if (IsCollapsed())
    {
        CollapsedSize = style->GetCollapsedSize(this);
        outer = {std::max(outer.x, CollapsedSize.x), std::max(outer.y, CollapsedSize.y)};
    }
    if (lowerBound)
        outer = {std::max(outer.x, bound.x), std::max(outer.y, bound.y)};
    // The whole caption stays readable.
    if (CaptionType != 0 && (HasCaptionContent() || !Text.IsEmpty() || !CaptionButtons.empty()))
        outer.x = std::max(outer.x, style->GetCaptionMinimalWidth(this));
    // Maximal sizes are applied after the collapsed, independent-child and caption bounds, so a
    // maximal size wins over them.
    if (MaximalSize.x != NoLimit)
        outer.x = std::min(outer.x, style->ScaleX(MaximalSize.x));
    if (MaximalSize.y != NoLimit)
        outer.y = std::min(outer.y, style->ScaleY(MaximalSize.y));
    // With YFlagFixedMinimalSize, the stored MinimalSize overrides everything computed above;
    // otherwise the result is stored as the new minimum.
    if (GetFlag(YFlagAutoDetectMinimalSize))
    {
        if (GetFlag(YFlagFixedMinimalSize))
            outer = MinimalSize;
        else
            MinimalSize = outer;
    }
    if (GetFlag(YFlagRatioFromMinimalSize))
        LayoutRatio = MinimalSize;
    if (GetFlag(YFlagAutoSize))
    {
        YSize size{GetFlag(YFlagKeepMinimalWidth) ? outer.x : std::max(outer.x, Size.x),
                   GetFlag(YFlagKeepMinimalHeight) ? outer.y : std::max(outer.y, Size.y)};
        // A window that cannot stretch on an axis is snapped to its minimal extent on that axis,
        // instead of keeping a larger current size.
        if (IsWindow() && !GetFlag(YFlagKeepMinimalWindowSize))
        {
            uint8_t stretch = GetStretchFlags();
            if (!(stretch & 1))
                size.x = outer.x;
            if (!(stretch & 2))
                size.y = outer.y;
        }
        SetSize(size);
    }
}

void YControl::ComputeMinimalSizes()
{
    PrepareLayout();
    GetStyle()->PrepareControlData(this);
    // A child that takes another size lays this control out again, which may add caption
    // controls to its children: the list is read afresh at each step.
    for (size_t i = 0; i < Children.size(); i++)
        Children[i]->ComputeMinimalSizes();
    // Children are measured first, so this control's pass reads their fresh minimal sizes.
    ComputeSizeFromLayouts(true);
}

void YControl::ComputeMinimalSize()
{
    PrepareLayout();
    ComputeSizeFromLayouts(false);
}

// This searches for a width whose plastic height matches the work area's aspect, scaled by
// AspectFactor. It starts from two candidates: the content width with its height (w1, h1), and the
// full work-area width with its height (w2, h2). For four rounds it tries a width between them and
// replaces the candidate further from the target. YFlagPlastic is set during the search and
// restored afterwards.
void YControl::ComputePlasticAdaptSize(int& w, int& h)
{
    YTreeLockGuard hold(this, true);
    bool wasPlastic = GetFlag(YFlagPlastic);
    SetFlag(YFlagPlastic);
    int w1 = w, unused = 0;
    GetContentSize(w1, unused);
    int h1 = ComputePlasticSize(0, w1);
    YRect work = Window->GetWorkArea();
    int h2 = ComputePlasticSize(0, GetStyle()->OuterToClientExtent(this, 0, work.GetWidth()));
    int w2 = ComputePlasticSize(1, h2);
    double ratio = static_cast<double>(AspectFactor) * work.GetWidth() / std::max(1, work.GetHeight());
    for (int iteration = 0; iteration < 4; iteration++)
    {
        // The trial width is the mean of the widths each candidate's height would need to hit the
        // ratio. If the trial lands back on a candidate, the plain mean of the two widths is used
        // instead.
        int64_t total = static_cast<int64_t>(h1 * ratio + h2 * ratio + 0.5);
        int trial = static_cast<int>(total / 2);
        int hT = ComputePlasticSize(0, trial);
        int wT = ComputePlasticSize(1, hT);
        if (wT == w1 || wT == w2)
        {
            trial = (w1 + w2) / 2;
            hT = ComputePlasticSize(0, trial);
            wT = ComputePlasticSize(1, hT);
        }
        // Each error is the candidate's height times the ratio, divided by its width. It is
        // inverted when below 1, so mismatches in either direction compare as values of at least
        // 1.
        double e1 = h1 * ratio / std::max(w1, 1);
        double e2 = h2 * ratio / std::max(w2, 1);
        if (e1 < 1 && e1 > 0)
            e1 = 1 / e1;
        if (e2 < 1 && e2 > 0)
            e2 = 1 / e2;
        if (e1 > e2)
        {
            w1 = wT;
            h1 = hT;
        }
        else
        {
            w2 = wT;
            h2 = hT;
        }
    }
    SetFlag(YFlagPlastic, wasPlastic);
    // The second candidate is the result, and it never shrinks the sizes passed in.
    w = std::max(w, w2);
    h = std::max(h, h2);
}

void YControl::AdaptSizes()
{
    for (YControl* child : Children)
        child->AdaptSizes();
    // Children adapt first; only controls with YFlagAdaptSize re-measure themselves, using the
    // quick pass.
    if (GetFlag(YFlagAdaptSize))
        ComputeMinimalSize();
}

void YControl::ComputeRects()
{
    // When caption bit 8 is set, it is cleared unless this control, one of its shown caption
    // buttons, or a visible child offers help; a visible child that is a help group counts. Both
    // searches are skipped when this control is itself a help group.
    if (CaptionType != 0 && (CaptionFlags & 8) && !GetFlag(YFlagUseParentHelp))
    {
        bool help = !HelpText.IsEmpty() || HasHelp();
        if (!help && !GetFlag(YFlagHelpGroup))
            for (const auto& button : CaptionButtons)
                if (button->IsShown() && !button->GetHelp().IsEmpty())
                    help = true;
        if (!help && !GetFlag(YFlagHelpGroup))
            for (YControl* child : Children)
                if (child->GetFlag(YFlagVisible) && (child->GetFlag(YFlagHelpGroup) || !child->HelpText.IsEmpty()))
                    help = true;
        if (!help)
            CaptionFlags &= ~8;
    }
    PrepareLayout();
    GetStyle()->PrepareControlData(this);
    if (Window->Renderer)
        Window->Renderer->OnRectsChanged(this);
    SetFlag(YFlagStyleResources);
    // Children are arranged before the caption is updated and before VisibleArea is computed.
    // VisibleArea reads the parent's own VisibleArea, so a parent must run this before its
    // children.
    ArrangeChildren();
    GetStyle()->ActualiseCaption(this);
    YRect area;
    if (!Parent)
    {
        YSize size = GetEffectiveSize();
        area = {0, 0, size.x - 1, size.y - 1};
    }
    else
    {
        area = GetRectInParent();
        // Layout-placed children clip to the parent's children clip rectangle, free ones to its
        // client rectangle, and overlays to neither. The result is then moved into the control's
        // own coordinates.
        if (!GetFlag(YFlagOverlay))
            area = area.Intersect(GetFlag(YFlagPlaced) ? Parent->ChildrenClipRect : Parent->ClientRect);
        area = area.Intersect(Parent->VisibleArea);
        YSize position = GetPosition();
        area = area.Offset({-position.x, -position.y});
    }
    VisibleArea = area;
}

void YControl::ArrangeChildren()
{
    YTreeLockGuard hold(this, true);
    ComputeClientRect();
    UpdateWindowOffset();
    YStyle* style = GetStyle();
    // Collapsed sizes are refreshed before the layouts run, so placement reads current values.
    for (YControl* child : Children)
        if (child->IsCollapsed())
            child->CollapsedSize = style->GetCollapsedSize(child);
    YRect rest = ClientRect;
    // Each layout arranges its controls inside the remaining rectangle and returns what is left;
    // the client control then fills the final remainder.
    for (YLayout* layout : Layouts)
        rest = layout->Arrange(this, rest);
    ClientRect = rest;
    InnerRect = InnerRect.Intersect(rest);
    if (ClientControl)
        ClientControl->PlaceInRect(rest);
}

void YControl::ComputeClientRect()
{
    YTreeLockGuard hold(this, true);
    GetStyle()->ComputeRects(this, InnerRect, ClientRect);
    AdjustAreas(InnerRect, ClientRect);
    ChildrenClipRect = ClientRect;
}

void YControl::UpdateWindowOffset()
{
    YTreeLockGuard hold(this, true);
    if (!Parent)
    {
        WindowOffset = {0, 0};
        return;
    }
    YSize position = GetPosition();
    // WindowOffset is the parent's offset plus this control's position, so the parent's offset
    // must be current first.
    WindowOffset = {Parent->WindowOffset.x + position.x, Parent->WindowOffset.y + position.y};
}

int YControl::PlaceOnAxis(int ratio, int border, int low, int high, bool alignLow, bool alignHigh, int& extent)
{
    // A nonzero ratio or a plastic control fills the cell minus the border; otherwise the extent
    // is kept and aligned low, high or centred. Example: for a cell from 0 to 99 with extent 20
    // and no alignment, the position is 0 + (100 - 20) / 2 = 40. With ratio 100 and border 2, the
    // extent becomes 96 at position 2.
    if (ratio != 0 || GetFlag(YFlagPlastic))
    {
        extent = high - low + 1 - 2 * border;
        return low + border;
    }
    if (alignLow)
        return low + border;
    if (alignHigh)
        return high - border - extent + 1;
    return low + (high - low + 1 - extent) / 2;
}

void YControl::PlaceInRect(const YRect& cell)
{
    // Placement 16 fills the cell minus the border on both axes; otherwise bits 1 and 2 align
    // horizontally, and bits 4 and 8 align vertically.
    if (LayoutPlacement == 16)
    {
        Position = {cell.x1 + LayoutBorder.x, cell.y1 + LayoutBorder.y};
        Size = {cell.GetWidth() - 2 * LayoutBorder.x, cell.GetHeight() - 2 * LayoutBorder.y};
    }
    else
    {
        YSize effective = GetEffectiveSize();
        int width = effective.x;
        int height = effective.y;
        Position.x = PlaceOnAxis(LayoutRatio.x, LayoutBorder.x, cell.x1, cell.x2, LayoutPlacement & 1,
                                 LayoutPlacement & 2, width);
        Position.y = PlaceOnAxis(LayoutRatio.y, LayoutBorder.y, cell.y1, cell.y2, LayoutPlacement & 4,
                                 LayoutPlacement & 8, height);
        Size.x = width;
        // A collapsed control keeps its stored height.
        if (!IsCollapsed())
            Size.y = height;
    }
    UpdateWindowOffset();
}

void YControl::Relayout()
{
    YTreeLockGuard hold(this, true);
    // Nothing is laid out until the window is prepared. A window redoes its whole preparation,
    // while a visible control only repaints and recomputes its rectangles.
    if (!Window->GetFlag(YFlagPrepared))
        return;
    if (IsWindow())
    {
        PrepareWindow();
    }
    else if (IsVisible())
    {
        InvalidateVisibleArea();
        RecomputeRects();
    }
}

void YControl::SetSize(const YSize& size)
{
    YTreeLockGuard hold(this, true);
    if (size == Size)
        return;
    Size = size;
    if (IsWindow())
    {
        // A native window is clamped to the work area after the relayout, and its native frame is
        // synced only once the window is prepared.
        if (GetFlag(YFlagPrepared))
            Relayout();
        if (GetFlag(YFlagNativeWindow))
        {
            YRect work = GetWorkArea();
            Size = {std::min(Size.x, work.GetWidth()), std::min(Size.y, work.GetHeight())};
            if (GetFlag(YFlagPrepared))
                SyncNativeFrame();
        }
        return;
    }
    if (!Window->GetFlag(YFlagPrepared))
        return;
    // A layout-placed control changes its parent's arrangement, so the parent recomputes its
    // rectangles; a free control only repaints.
    if (GetFlag(YFlagPlaced) && Parent)
    {
        Parent->RecomputeRects();
        Parent->InvalidateVisibleArea();
    }
    else
    {
        InvalidateVisibleArea();
    }
}

void YControl::SetRect(const YRect& rect)
{
    YTreeLockGuard hold(this, true);
    Position = rect.GetTopLeft();
    Resize(rect.GetSize());
    SyncNativeFrame();
}

void YControl::Resize(const YSize& size)
{
    YTreeLockGuard hold(this, true);
    if (size == Size)
        return;
    // A non-positive extent on either axis resets the size to MinimalSize. Otherwise a collapsed
    // control keeps its size, and any other size is raised to at least the minimum.
    if (size.x <= 0 || size.y <= 0)
        Size = MinimalSize;
    else if (!IsCollapsed())
        Size = {std::max(size.x, MinimalSize.x), std::max(size.y, MinimalSize.y)};
    if (Window->GetFlag(YFlagPrepared))
        Relayout();
}

YRect YControl::GetClientRect()
{
    return InnerRect;
}

YRect YControl::GetWorkArea()
{
    YWindowSystem* system = GetSystem();
    // Without a window system, a fixed rectangle is returned.
    if (!system)
        return {0, 0, 1919, 1079};
    return system->GetDesktopRect(Window);
}
