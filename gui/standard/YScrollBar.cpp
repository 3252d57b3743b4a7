/*
 * Implements a scroll bar over an inclusive integer range with a page size and a position. It also
 * implements a zoomer that maps a floating-point view window (position and page size within a
 * range) onto such a bar, with optional zoom buttons. The scroll bar clamps Position within
 * Minimum .. Maximum - PageSize + 1 in its setters. It derives the thumb span from the arrow and
 * minimal thumb lengths the style reports, and passes mouse presses to the style. HandleMouse and
 * HitTest use the span left by the last ComputeThumb. The zoomer's Update clamps its doubles and
 * pushes them to the bar, in Scale integer units, and to the buttons' enabled states; the bar's
 * change event flows back through OnScrollBarChange into Update.
 */
#include "gui/standard/YScrollBar.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YXmlNumbers.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{

// Rounds halves toward plus infinity: 2.5 gives 3 and -2.5 gives -2.
double RoundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

// Leaves value untouched and returns false when the attribute is absent, so callers keep their
// defaults.
bool ReadXmlDouble(const YXmlItem& element, const char* name, double& value)
{
    if (!element.FindAttribute(name))
        return false;
    value = element.GetAttributeWithDefault(name, "0").ToDouble();
    return true;
}

} // namespace

YScrollBar::YScrollBar(YControl* parent, const YString& name, int orientation, int minimum, int maximum, int position,
                       int pageSize, int step)
    : YControl(parent, name), PageSize(pageSize), Minimum(minimum), Maximum(maximum), Step(step)
{
    SetFlag(YFlagTabStop, false);
    SetOrientation(orientation);
    SetFlag(YFlagHighlightOnHover);
    SetFlag(YFlagUseParentHelp);
    ActualiseStyleMetrics();
    LayoutPlacement = 0;
    // The initial position goes through the usual clamp, without posting a change.
    SetPosition(position, false);
}

void YScrollBar::SetOrientation(int orientation)
{
    // Orientation 1 is horizontal; any other value is vertical.
    SetControlType(static_cast<int>(orientation == 1 ? YControlType::HScrollBar : YControlType::VScrollBar));
    LayoutRatio = orientation == 1 ? YSize{100, 0} : YSize{0, 100};
    ActualiseStyleMetrics();
}

void YScrollBar::SetParameters(int minimum, int maximum, int position, int pageSize, bool notify)
{
    YTreeLockGuard hold(this, true);
    Minimum = minimum;
    Maximum = maximum;
    // The page never exceeds the number of units. With 0 .. 100 and page 10, positions 0 .. 91
    // remain.
    PageSize = std::max(0, std::min(pageSize, maximum - minimum + 1));
    // Position is clamped against the end first and then against the minimum, so the minimum wins
    // when the page fills the range.
    Position = std::max(minimum, std::min(position, maximum - PageSize + 1));
    // Enabled only while the page is smaller than the unit count: 0 .. 99 with page 100 disables
    // the bar.
    SetEnabled(minimum + PageSize <= maximum);
    InvalidateVisibleArea();
    if (notify)
        PostOnChange();
}

void YScrollBar::SetPosition(int position, bool notify)
{
    YTreeLockGuard hold(this, true);
    // Same clamp as SetParameters. An unchanged position neither repaints nor notifies.
    if (position < Minimum)
        position = Minimum;
    else if (position > Maximum - PageSize + 1)
        position = Maximum + 1 - PageSize;
    if (position == Position)
        return;
    Position = position;
    InvalidateVisibleArea();
    if (notify)
        PostOnChange();
}

void YScrollBar::Deactivate(bool notify)
{
    YTreeLockGuard hold(this, true);
    // A full page over 0 .. 100, then the bar is explicitly disabled.
    SetParameters(0, 100, 0, 100, notify);
    SetEnabled(false);
}

void YScrollBar::ComputeThumb(int a, int b)
{
    double s = 0;
    double e = 1;
    // An empty or inverted range keeps the thumb across the whole track.
    if (Maximum >= Minimum)
    {
        // s and e are the page's start and end as fractions of the unit count.
        double u = 1.0 / (static_cast<double>(Maximum) - Minimum + 1);
        s = std::clamp((static_cast<double>(Position) - Minimum) * u, 0.0, 1.0);
        e = std::clamp((static_cast<double>(Position) + PageSize - Minimum) * u, 0.0, 1.0);
    }
    // The track lies between the two arrows, each of length a.
    double track = GetLength() - 2 * a;
    s *= track;
    e *= track;
    // A thumb shorter than b is widened evenly on both sides and pushed back inside the track.
    // Example: 100 units, Position 45, page 10, length 220 and a 10 give track 200, s 90 and e
    // 110. With b 30, x is 4.5, giving ThumbStart 96 and ThumbEnd 125.
    if (b > e - s + 1)
    {
        double x = (b - (e - s + 1)) * 0.5;
        s -= x;
        e += x;
        if (s < 0)
        {
            e -= s;
            s = 0;
        }
        if (e > track)
        {
            s -= e - track;
            e = track;
        }
        // A track shorter than b can still push s below zero; s is floored at zero and the thumb
        // covers what remains.
        s = std::max(s, 0.0);
    }
    ThumbStart = a + static_cast<int>(RoundHalfUp(s));
    ThumbEnd = a + static_cast<int>(RoundHalfUp(e));
}

void YScrollBar::HandleMouse(int a, YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    int length = GetLength();
    // d is the pointer's distance along the bar from its start, kept within the bar.
    int d = std::clamp(Along({message.x - rect.x1, message.y - rect.y1}), 0, std::max(0, length - 1));
    // The thumb span is refreshed for this message using the style's minimal thumb length.
    ComputeThumb(a, GetStyle()->GetScrollBarMinimalThumb(this));
    // Outside a drag and grab, a message over an arrow steps one line, and one beside the thumb
    // steps one page toward the pointer. Only a message on the thumb reaches the switch below.
    if (!Dragging && GrabOffset < 0)
    {
        if (d < a)
        {
            LineUp(true);
            return;
        }
        if (d > length - a)
        {
            LineDown(true);
            return;
        }
        if (d < ThumbStart || d > ThumbEnd)
        {
            GrabOffset = -1;
            if (d < ThumbStart)
                PageUp(true);
            else
                PageDown(true);
            return;
        }
    }
    switch (message.type)
    {
        case YMsgLeftDown:
            // The grab offset keeps the pointer on the same spot of the thumb while dragging.
            GrabOffset = d - ThumbStart;
            Dragging = 1;
            break;
        case YMsgLeftUp:
            GrabOffset = -1;
            Dragging = 0;
            break;
        case YMsgMouseMove:
            if (GrabOffset >= 0)
            {
                int track = length - 2 * a;
                // A bar no longer than its arrows has no track to drag along.
                if (track <= 0)
                    break;
                // Example: 100 units, track 200, a 10 and grab 5: d 115 gives position Minimum +
                // 50, which SetPosition then clamps.
                double units = static_cast<double>(Maximum) - Minimum + 1;
                SetPosition(Minimum + static_cast<int>((d - a - GrabOffset) * units / track), true);
            }
            else
            {
                // Without a grab, a move pages toward the pointer.
                GrabOffset = -1;
                if (d < ThumbStart)
                    PageUp(true);
                else
                    PageDown(true);
            }
            break;
        default: break;
    }
}

YStdCursor YScrollBar::HitTest(int a, const YSize& point)
{
    // While dragging, the move cursor shows wherever the pointer is. Otherwise arrows show the
    // link cursor and the thumb the move cursor, using the span from the last ComputeThumb.
    if (Dragging)
        return YStdCursor::Move;
    int d = Along(point);
    if (d < a || d > GetLength() - a)
        return YStdCursor::Link;
    if (d >= ThumbStart && d <= ThumbEnd)
        return YStdCursor::Move;
    return YStdCursor::Arrow;
}

bool YScrollBar::OnMessage(YWindowMessage& message)
{
    switch (message.type)
    {
        case YMsgLeftDown:
        // Presses and releases always go to the style, which handles the bar's mouse input. Moves
        // go to it only while the left button is held.
        case YMsgLeftUp: GetStyle()->ScrollBarMouse(this, message); return true;
        case YMsgMouseMove:
            if (GetFlag(YFlagLeftHeld))
            {
                GetStyle()->ScrollBarMouse(this, message);
                return true;
            }
            break;
        case YMsgWheel:
        {
            YTreeLockGuard hold(this, true);
            int delta = message.wheel;
            // Step per wheel notch of 120, and at least one step's worth for any smaller nonzero
            // delta. With Step 16: 120 gives 16, -60 gives -16 and 180 gives 24.
            double w = std::abs(delta) >= 120 ? delta / 120.0 : (delta > 0) - (delta < 0);
            int n = static_cast<int>(RoundHalfUp(Step * w));
            // Horizontal bars add and vertical ones subtract, so the same wheel turn moves the two
            // in opposite directions.
            SetPosition(IsHorizontal() ? Position + n : Position - n, true);
            return true;
        }
        case YMsgKeyDown:
            switch (message.key)
            {
                case YKeyHome: ScrollToMinimum(true); return true;
                case YKeyEnd: ScrollToMaximum(true); return true;
                case YKeyPageUp: PageUp(true); return true;
                case YKeyPageDown: PageDown(true); return true;
                // Left and Down step one line down; Right and Up step one line up.
                case YKeyLeft:
                case YKeyDown: LineDown(true); return true;
                case YKeyRight:
                case YKeyUp: LineUp(true); return true;
                default: break;
            }
            break;
        case YMsgKeyUp:
            // Releases of the keys handled above are consumed too, so the base class sees neither
            // the press nor the release.
            switch (message.key)
            {
                case YKeyHome:
                case YKeyEnd:
                case YKeyPageUp:
                case YKeyPageDown:
                case YKeyLeft:
                case YKeyRight:
                case YKeyUp:
                case YKeyDown: return true;
                default: break;
            }
            break;
        default: break;
    }
    return YControl::OnMessage(message);
}

YStdCursor YScrollBar::GetCursor(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    // The style picks the cursor for the point.
    return GetStyle()->ScrollBarHitTest(this, point);
}

void YScrollBar::Paint(YDrawer& drawer)
{
    int a = GetStyle()->GetScrollBarArrowLength(this);
    // Recomputes the thumb before drawing, so the span that HitTest reads follows each paint.
    ComputeThumb(a, GetStyle()->GetScrollBarMinimalThumb(this));
    uint8_t state = GetVisualState();
    YColor shape = GetStyle()->GetColor(this, YStdColor::Shape, state);
    YColor arrows = shape;
    // Arrow boxes use half the shape alpha; the triangles and the thumb use it whole.
    arrows.A = static_cast<uint8_t>(arrows.A / 2);
    YSize size = GetEffectiveSize();
    // An arrow box with a triangle pointing along the bar (direction -1 or +1).
    auto arrow = [&](YRectT<int> box, bool horizontal, int direction)
    {
        drawer.FillRectangle(box, arrows, YColorOp::Alphablend);
        int cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
        // The triangle's half-size is a quarter of the box's shorter side, at least 1. Direction
        // -1 points toward the bar's start.
        int r = std::max(1, std::min(box.x2 - box.x1, box.y2 - box.y1) / 4);
        if (horizontal)
            drawer.FillTriangle({cx + direction * r, cy}, {cx - direction * r, cy - r}, {cx - direction * r, cy + r},
                                shape, YColorOp::Alphablend);
        else
            drawer.FillTriangle({cx, cy + direction * r}, {cx - r, cy - direction * r}, {cx + r, cy - direction * r},
                                shape, YColorOp::Alphablend);
    };
    if (IsHorizontal())
    {
        arrow({0, 0, a - 1, size.y - 1}, true, -1);
        arrow({size.x - a, 0, size.x - 1, size.y - 1}, true, 1);
        // A disabled bar shows only its arrows. The thumb is inset two pixels across the bar.
        if (IsEnabled())
            drawer.FillRectangle({ThumbStart, 2, ThumbEnd, size.y - 3}, shape, YColorOp::Alphablend);
    }
    else
    {
        arrow({0, 0, size.x - 1, a - 1}, false, -1);
        arrow({0, size.y - a, size.x - 1, size.y - 1}, false, 1);
        if (IsEnabled())
            drawer.FillRectangle({2, ThumbStart, size.x - 3, ThumbEnd}, shape, YColorOp::Alphablend);
    }
}

void YScrollBar::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    int value = 0;
    // A nonzero "vertical" gives orientation 0 (vertical), zero gives 1 (horizontal), and a
    // missing attribute also gives vertical.
    if (ReadXmlInt(element, "vertical", value))
        SetOrientation(value != 0 ? 0 : 1);
    else
        SetOrientation(0);
    // These values are read as stored, without the clamp of SetParameters.
    ReadXmlInt(element, "mmin", Minimum);
    ReadXmlInt(element, "mmax", Maximum);
    ReadXmlInt(element, "pagesize", PageSize);
    ReadXmlInt(element, "increase", Step);
    ReadXmlInt(element, "position", Position);
}

bool YScrollBar::StoreState(YXmlItem& element)
{
    YControl::StoreState(element);
    element.SetAttributeInt("mmin", Minimum);
    element.SetAttributeInt("mmax", Maximum);
    // The position is stored as "pos", the name that LoadState reads.
    element.SetAttributeInt("pos", Position);
    element.SetAttributeInt("pagesize", PageSize);
    return true;
}

void YScrollBar::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    YTreeLockGuard hold(this, true);
    // Missing attributes keep the current values. SetParameters then clamps the combination and
    // posts no change.
    int minimum = Minimum, maximum = Maximum, position = Position, page = PageSize;
    ReadXmlInt(element, "mmin", minimum);
    ReadXmlInt(element, "mmax", maximum);
    ReadXmlInt(element, "pos", position);
    ReadXmlInt(element, "pagesize", page);
    SetParameters(minimum, maximum, position, page, false);
}

// --- Zoomer ---

YZoomer::YZoomer(YControl* parent, const YString& name) : YControl(parent, name)
{
    // A zoomer built this way has no bar or buttons until LoadXML creates them.
    SetControlType(static_cast<int>(YControlType::Empty));
    SetFlag(YFlagTabStop, false);
}

// Starts fully zoomed out, showing the whole range.
YZoomer::YZoomer(YControl* parent, const YString& name, int orientation, int buttons, double minimum, double maximum,
                 double minimalPageSize)
    : YControl(parent, name), Minimum(minimum), Maximum(maximum), MinimalPageSize(minimalPageSize), Position(minimum),
      PageSize(maximum - minimum)
{
    SetControlType(static_cast<int>(YControlType::Empty));
    SetFlag(YFlagTabStop, false);
    CreateBar(orientation);
    // Bit 4 adds the default-zoom button, bit 2 zoom-out and bit 1 zoom-in. Each is laid out as it
    // is created, in this order.
    if (buttons & 4)
        ZoomDefaultButton = CreateZoomButton("ZoomDefault", YStdIcon::ZoomDefault, &YZoomer::OnZoomDefault);
    if (buttons & 2)
        ZoomOutButton = CreateZoomButton("ZoomOut", YStdIcon::ZoomOut, &YZoomer::OnZoomOut);
    if (buttons & 1)
        ZoomInButton = CreateZoomButton("ZoomIn", YStdIcon::ZoomIn, &YZoomer::OnZoomIn);
    // Pushes the initial range to the bar and sets the buttons' enabled states.
    Update(false);
}

void YZoomer::CreateBar(int orientation)
{
    Horizontal = orientation == 1;
    // Update replaces this range.
    Bar = new YScrollBar(this, "ScrollBar", orientation, 0, 100, 0, 10, 1);
    SetClientControl(Bar);
    // At least a thin bar where the style gives it no size.
    YSize minimal = Bar->GetMinimalClientSize();
    Bar->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
    Bar->SetFlag(YFlagUseParentHelp);
    Bar->OnChange.AddHandler(this, &YZoomer::OnScrollBarChange);
}

YButton* YZoomer::CreateZoomButton(const YString& name, YStdIcon icon, void (YZoomer::*handler)(YOnClickParams*))
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetStdIcon(icon);
    // A four-pixel border along the bar's axis only.
    data.SetBorder(Horizontal ? YVector2DT<int>{4, 0} : YVector2DT<int>{0, 4});
    auto* button = new YButton(this, name, content, this, handler);
    button->SetShowBackground(false);
    button->SetFlag(YFlagUseParentHelp);
    button->SetFlag(YFlagTabStop, false);
    button->SetLayoutPlacement(0);
    YSize minimal = button->GetMinimalClientSize();
    button->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
    // Buttons sit to the right of the bar when it is horizontal and below it when it is vertical.
    YLayout* layout = Horizontal ? static_cast<YLayout*>(new YLayoutRight(this)) : new YLayoutBottom(this);
    layout->AddControl(button);
    return button;
}

void YZoomer::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    // A missing "vertical" means a vertical bar.
    int vertical = 1;
    ReadXmlInt(element, "vertical", vertical);
    ReadXmlDouble(element, "mmin", Minimum);
    ReadXmlDouble(element, "mmax", Maximum);
    ReadXmlDouble(element, "minpagesize", MinimalPageSize);
    ReadXmlDouble(element, "pagesize", PageSize);
    ReadXmlDouble(element, "position", Position);
    // The bar and all three buttons are created after the values are read, whatever those values
    // are.
    CreateBar(vertical != 0 ? 0 : 1);
    ZoomDefaultButton = CreateZoomButton("ZoomDefault", YStdIcon::ZoomDefault, &YZoomer::OnZoomDefault);
    ZoomOutButton = CreateZoomButton("ZoomOut", YStdIcon::ZoomOut, &YZoomer::OnZoomOut);
    ZoomInButton = CreateZoomButton("ZoomIn", YStdIcon::ZoomIn, &YZoomer::OnZoomIn);
    Update(false);
}

void YZoomer::Update(bool notify)
{
    YTreeLockGuard hold(this, true);
    double range = Maximum - Minimum;
    // PageSize is kept within MinimalPageSize .. range, and MinimalPageSize wins when it exceeds
    // the range.
    PageSize = std::max(MinimalPageSize, std::min(PageSize, range));
    // Position is kept within Minimum .. Maximum - PageSize, and Minimum wins when the two
    // conflict.
    Position = std::max(Minimum, std::min(Position, Maximum - PageSize));
    // k converts range units to a fraction; a near-empty range uses 1 to avoid dividing by zero.
    double k = std::fabs(range) < 1e-20 ? 1 : 1 / range;
    if (Bar)
    {
        // The bar counts 0 .. Scale. Range 0 .. 1000, page 250 and position 100 give a bar page of
        // a quarter of Scale (at least 1) and a bar position of a tenth of it.
        int page = static_cast<int>(RoundHalfUp(std::max(1.0, PageSize * k * Scale)));
        Bar->SetParameters(0, Scale, static_cast<int>((Position - Minimum) * k * Scale), page, false);
        // The bar's step is StepFraction of the visible page, in bar units.
        Bar->SetStep(static_cast<int>(k * (StepFraction * PageSize) * Scale));
    }
    const double tolerance = 2.3e-308;
    // Zoom-in stays enabled while the page exceeds its minimum; zoom-out and default stay enabled
    // while the page is smaller than the whole range.
    if (ZoomInButton)
        ZoomInButton->SetEnabled(PageSize > MinimalPageSize + tolerance);
    if (ZoomOutButton)
        ZoomOutButton->SetEnabled(PageSize < range - tolerance);
    if (ZoomDefaultButton)
        ZoomDefaultButton->SetEnabled(PageSize < range - tolerance);
    // Optional external doubles receive the visible window's start and end.
    if (PositionOutput)
        *PositionOutput = Position;
    if (EndOutput)
        *EndOutput = Position + PageSize;
    if (notify)
    {
        PostOnChange();
        // A linked control is repainted together with the notification.
        if (Repaint)
            Repaint->Invalidate();
    }
}

void YZoomer::OnScrollBarChange(YOnNotifyParams*)
{
    YTreeLockGuard hold(this, true);
    // Only the position follows the bar and the page stays as it is. Update then reclamps and
    // writes both back to the bar.
    Position = Minimum + (Maximum - Minimum) * Bar->GetPosition() / Scale;
    Update(true);
}

void YZoomer::SetPosition(bool notify, double position)
{
    YTreeLockGuard hold(this, true);
    // An equal value changes nothing and posts nothing.
    if (position == Position)
        return;
    Position = position;
    Update(notify);
}

void YZoomer::SetPageSize(bool notify, double size)
{
    YTreeLockGuard hold(this, true);
    if (size == PageSize)
        return;
    PageSize = size;
    Update(notify);
}

void YZoomer::SetRange(bool notify, double minimum, double maximum, double position, double pageSize)
{
    YTreeLockGuard hold(this, true);
    // All four values are taken as given and clamped together by Update.
    Minimum = minimum;
    Maximum = maximum;
    Position = position;
    PageSize = pageSize;
    Update(notify);
}

void YZoomer::ZoomIn(bool notify)
{
    YTreeLockGuard hold(this, true);
    double page = PageSize;
    // Keeps the centre: page 100 with factor 0.5 becomes 50, and the position moves 25 forward.
    PageSize = ZoomFactor * page;
    Position += (1 - ZoomFactor) * page * 0.5;
    Update(notify);
}

void YZoomer::ZoomOut(bool notify)
{
    YTreeLockGuard hold(this, true);
    // The inverse of ZoomIn: page 50 with factor 0.5 grows to 100 and the position moves 25 back.
    // Update may then clamp it to the range.
    double page = PageSize / ZoomFactor;
    PageSize = page;
    Position -= (1 - ZoomFactor) * page * 0.5;
    Update(notify);
}

void YZoomer::ZoomInAt(bool notify, double x)
{
    YTreeLockGuard hold(this, true);
    // Keeps x at the same fraction of the view: position 0, page 100, x 80 and factor 0.5 give
    // position 40 and page 50, with x still at 80 %.
    PageSize *= ZoomFactor;
    Position = x - (x - Position) * ZoomFactor;
    Update(notify);
}

void YZoomer::ZoomOutAt(bool notify, double x)
{
    YTreeLockGuard hold(this, true);
    // The inverse of ZoomInAt about the same point.
    PageSize /= ZoomFactor;
    Position = x - (x - Position) / ZoomFactor;
    Update(notify);
}

void YZoomer::ZoomDefault(bool notify)
{
    YTreeLockGuard hold(this, true);
    // Shows the whole range.
    PageSize = Maximum - Minimum;
    Position = Minimum;
    Update(notify);
}

bool YZoomer::StoreState(YXmlItem& element)
{
    YControl::StoreState(element);
    StoreDouble(element, "mmin", Minimum);
    StoreDouble(element, "mmax", Maximum);
    StoreDouble(element, "pos", Position);
    StoreDouble(element, "pagesize", PageSize);
    return true;
}

void YZoomer::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    // Missing attributes keep the current values. SetRange clamps them without posting a change.
    double minimum = Minimum, maximum = Maximum, position = Position, page = PageSize;
    ReadXmlDouble(element, "mmin", minimum);
    ReadXmlDouble(element, "mmax", maximum);
    ReadXmlDouble(element, "pos", position);
    ReadXmlDouble(element, "pagesize", page);
    SetRange(false, minimum, maximum, position, page);
}

void YZoomer::GenerateHelp(YXmlItem& item)
{
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Zoomer"));
    item.SetAttribute("control",
                      YTranslateMessage("Zoomer provides a simple way to zoom and move in an enlargeable view. "));
    for (const char* text :
         {"<control>Plus (+) button</control> zooms-in.", "<control>Minus (-) button</control> zooms-out.",
          "<control>Slash (/) button</control> zooms to default ratio, which typically means full "
          "zoom-out."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}
