/*
 * Implements the base style: fixed metrics, unscaled sizes, zero frame and caption height, and
 * flat painting for every standard control. Caption handling has two stages. GetCaptionSlots
 * decides which slots show, and LayOutCaptionSlots places them from the band's right edge. The
 * rectangle, hit-test, text-band and minimal-width queries each rebuild that layout on every call
 * rather than caching it. PaintBackground chooses the drawing by control type and calls
 * PaintCheckMark and PaintCaptionText. The one font and the icon pictures are created on first
 * request and kept in members for the style's lifetime.
 */
#include "gui/controls/YStyle.h"

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YStdIconPictures.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YScrollBar.h"

#include <algorithm>

namespace
{

// A content as a caption band shows it: in the caption font unless it names a font.
YContent InCaptionFont(YStyle* style, YControl* control, const YContent& content)
{
    // A non-negative font index means the content chose its own font, so it is returned untouched;
    // only a negative index gets the caption font.
    if (content.GetData().Font >= 0)
        return content;
    YContent shown = content;
    shown.Edit().Font = style->GetCaptionFont(control);
    return shown;
}

} // namespace

YStyle::YStyle() = default;

YStyle::~YStyle() = default;

// The base style has no settings, definition or per-control data, so these hooks do nothing.
void YStyle::SaveSettings(YXmlItem&) {}

void YStyle::LoadSettings(YXmlItem&) {}

void YStyle::LoadStyleDefinition(YWindows*) {}

void YStyle::PrepareControlData(YControl*) {}

void YStyle::ReleaseControlData(YControl*) {}

void YStyle::PrepareControl(YControl*) {}

// Any metric not listed here is 0, so a derived style must override this for layouts that need
// those metrics.
int YStyle::GetMetric(YStdMetric metric)
{
    switch (metric)
    {
        case YStdMetric::DefLayoutSpace:
        case YStdMetric::DefGridLayoutSpace:
        case YStdMetric::HSplitterSize:
        case YStdMetric::VSplitterSize: return 4;
        case YStdMetric::MenuBarLeftSize:
        case YStdMetric::MenuBarRightSize: return 6;
        case YStdMetric::DefaultListBoxItemHeight:
        case YStdMetric::DefaultTreeItemHeight: return 18;
        case YStdMetric::ListBoxItemCheckBoxSize:
        case YStdMetric::TreeItemCheckBoxSize: return 12;
        case YStdMetric::MaxStdIconSizeX:
        case YStdMetric::MaxStdIconSizeY: return 14;
        default: return 0;
    }
}

// The base style does not scale: sizes pass through unchanged in both axes.
int YStyle::ScaleX(int size)
{
    return size;
}

int YStyle::ScaleY(int size)
{
    return size;
}

YVector2DT<int> YStyle::GetDefaultSize(YControl*)
{
    return {0, 0};
}

YVector2DT<int> YStyle::GetLayoutBorder(YControl*)
{
    return {0, 0};
}

YVector2DT<int> YStyle::GetMinimalClientSize(YControl*)
{
    return {0, 0};
}

YVector2DT<int> YStyle::GetCollapsedSize(YControl* control)
{
    // Width 0 and the caption's height; with the base caption height of 0 this is {0, 0}.
    return {0, GetCaptionHeight(control)};
}

int YStyle::GetFrameBorder(YControl*)
{
    return 0;
}

// With a zero caption height, GetCaptionRect is empty for every control in the base style, so no
// slots are laid out or painted.
int YStyle::GetCaptionHeight(YControl*)
{
    return 0;
}

int YStyle::GetCheckMarkSpace(YControl* control)
{
    // Only controls of the check-box type get room; with the base icon metric of 14 this is 20
    // pixels, and PaintCheckMark draws a 14-pixel mark in it.
    if (control->GetControlType() != static_cast<int>(YControlType::CheckBox))
        return 0;
    return GetMetric(YStdMetric::MaxStdIconSizeX) + 6;
}

YVector2DT<int> YStyle::ClientToOuter(YControl* control, const YVector2DT<int>& client)
{
    return {ClientToOuterExtent(control, 0, client.x), ClientToOuterExtent(control, 1, client.y)};
}

int YStyle::OuterToClientExtent(YControl* control, int axis, int outer)
{
    // Vertically, a caption replaces the top border but the bottom border stays. With border 2 and
    // caption 20, an outer height of 100 leaves 100 - 2 - 20 = 78.
    int border = GetFrameBorder(control);
    int top = axis == 1 && control->GetCaptionType() != 0 ? GetCaptionHeight(control) : border;
    // Horizontally the check-mark room also comes off: outer 100, border 2 and room 20 leave 76.
    // ClientToOuterExtent adds exactly what this subtracts, so each undoes the other.
    return outer - border - top - (axis == 0 ? GetCheckMarkSpace(control) : 0);
}

int YStyle::ClientToOuterExtent(YControl* control, int axis, int client)
{
    int border = GetFrameBorder(control);
    int top = axis == 1 && control->GetCaptionType() != 0 ? GetCaptionHeight(control) : border;
    return client + border + top + (axis == 0 ? GetCheckMarkSpace(control) : 0);
}

void YStyle::ComputeRects(YControl* control, YRectT<int>& inner, YRectT<int>& client)
{
    YVector2DT<int> size = control->GetEffectiveSize();
    int border = GetFrameBorder(control);
    int top = control->GetCaptionType() != 0 ? GetCaptionHeight(control) : border;
    // Coordinates are inclusive. A 100x50 control with border 2 and no caption gets {2, 2, 97,
    // 47}, and a check box moves x1 to 22.
    inner = {border + GetCheckMarkSpace(control), top, size.x - 1 - border, size.y - 1 - border};
    // The base style keeps no padding, so the client rectangle equals the inner one.
    client = inner;
}

YRectT<int> YStyle::GetCaptionRect(YControl* control)
{
    // {0, 0, -1, -1} is the empty rectangle returned for every case where there is no band.
    if (control->GetCaptionType() == 0)
        return {0, 0, -1, -1};
    int height = GetCaptionHeight(control);
    int border = GetFrameBorder(control);
    YVector2DT<int> size = control->GetEffectiveSize();
    if (height <= 0)
        return {0, 0, -1, -1};
    // The band spans between the side borders over rows 0 to height - 1, so it lies over the top
    // frame.
    return {border, 0, size.x - 1 - border, height - 1};
}

std::vector<int> YStyle::GetCaptionSlots(YControl* control)
{
    std::vector<int> slots;
    if (control->GetCaptionType() == 0)
        return slots;
    uint8_t flags = control->GetCaptionFlags();
    // Close, maximize and minimize appear only on a top-level window, meaning a window with no
    // parent, and each needs its caption flag bit (1, 2, 4).
    if (control->IsWindow() && control->GetParent() == nullptr)
    {
        if (flags & 1)
            slots.push_back(YCaptionSlotClose);
        // Maximize also requires that the window is not collapsed, is resizable on both axes and
        // has no background bitmap.
        if ((flags & 2) && !control->IsCollapsed() && control->GetFlag(YFlagResizableX) &&
            control->GetFlag(YFlagResizableY) && !control->HasBackgroundBitmap())
            slots.push_back(YCaptionSlotMaximize);
        if (flags & 4)
            slots.push_back(YCaptionSlotMinimize);
    }
    if (control->GetFlag(YFlagCollapsable))
        slots.push_back(YCaptionSlotCollapse);
    // Flag bit 8 asks for help, but a control using its parent's help shows no help slot.
    if ((flags & 8) && !control->GetFlag(YFlagUseParentHelp))
        slots.push_back(YCaptionSlotHelp);
    // Placed from the last to the first, the caption buttons read left to right as added.
    for (int i = control->GetCaptionButtonCount() - 1; i >= 0; i--)
        if (control->GetCaptionButton(i)->IsShown())
            slots.push_back(i);
    return slots;
}

int YStyle::GetCaptionButtonWidth(YControl* control, YCaptionButton* button, int side)
{
    // A button that is not sized from its content takes its own minimal width, scaled; without a
    // positive one it is square, as wide as the band is high.
    if (!button->IsSizeFromContent())
        return button->GetMinimalSize().x > 0 ? ScaleX(button->GetMinimalSize().x) : side;
    // Measured in the caption's font and letter case, in which the button's control paints it.
    int width = 0;
    const YContent& content = button->GetContent();
    // The control's font and letter-case flag are saved here and restored after the measurement,
    // because measuring runs over the control's own settings.
    const int font = control->GetFont();
    const bool lower = control->GetFlag(YFlagNoUpperCase);
    control->SetFont(GetCaptionFont(control));
    // Lower case applies if the control already asks for it or the button is not upper case.
    control->SetFlag(YFlagNoUpperCase, lower || !button->IsUpperCase());
    YRenderer::Measure(control, [&](YDrawer& drawer) { width = content.GetWidth(drawer); });
    control->SetFont(font);
    control->SetFlag(YFlagNoUpperCase, lower);
    // The text is measured, then 4 pixels are added, and the result is never narrower than a
    // square slot.
    return std::max(side, width + 4);
}

std::vector<std::pair<int, YRectT<int>>> YStyle::LayOutCaptionSlots(YControl* control)
{
    std::vector<std::pair<int, YRectT<int>>> placed;
    YRectT<int> band = GetCaptionRect(control);
    if (band.IsEmpty())
        return placed;
    // Standard slots are squares of the band height. In a band from x 2 to 197 with height 20, the
    // first slot takes 178 to 197 and the next 158 to 177.
    const int side = band.y2 - band.y1 + 1;
    int right = band.x2;
    for (int slot : GetCaptionSlots(control))
    {
        int width = side;
        if (slot >= 0)
        {
            YCaptionButton* button = control->GetCaptionButton(slot);
            // A separate button leaves an 8-pixel gap, but only when something, even an unfitting
            // slot, is already placed to its right.
            if (button->IsSeparate() && !placed.empty())
                right -= 8;
            width = GetCaptionButtonWidth(control, button, side);
        }
        YRectT<int> rect{right - width + 1, band.y1, right, band.y2};
        // Once a slot fails to fit, right has already passed band.x1, so every slot after it also
        // gets the empty rectangle.
        if (rect.x1 < band.x1)
            rect = {0, 0, -1, -1};
        placed.emplace_back(slot, rect);
        right -= width;
    }
    return placed;
}

YRectT<int> YStyle::GetCaptionSlotRect(YControl* control, int slot)
{
    // The layout is rebuilt for each query; a slot that is not shown, or that did not fit, ends as
    // the empty rectangle.
    for (const auto& [placedSlot, rect] : LayOutCaptionSlots(control))
        if (placedSlot == slot)
            return rect;
    return {0, 0, -1, -1};
}

int YStyle::GetCaptionSlotAt(YControl* control, const YVector2DT<int>& point)
{
    // Slots are tested in placing order and the first one containing the point wins.
    for (const auto& [slot, rect] : LayOutCaptionSlots(control))
        if (rect.Contains(point))
            return slot;
    return YCaptionSlotNone;
}

int YStyle::GetCaptionButtonAt(YControl* control, const YVector2DT<int>& point)
{
    int slot = GetCaptionSlotAt(control, point);
    // Caption buttons are the non-negative slots; a standard slot, or no slot, maps to -1.
    return slot >= 0 ? slot : -1;
}

YContent YStyle::GetCaptionSlotContent(YControl* control, int slot)
{
    if (slot >= 0)
        return control->GetCaptionButton(slot)->GetShownContent();
    // Any negative slot that is not one of the first four, YCaptionSlotNone included, shows the
    // help icon.
    YStdIcon icon = slot == YCaptionSlotClose      ? YStdIcon::Close
                    : slot == YCaptionSlotMaximize ? YStdIcon::FullScreen
                    : slot == YCaptionSlotMinimize ? YStdIcon::Minimize
                    : slot == YCaptionSlotCollapse ? YStdIcon::Collapse
                                                   : YStdIcon::Help;
    // The button's frame is the icon's margin: the content's own border would leave a small
    // caption band's button a sliver to shrink the icon into.
    YContent content("", 24);
    content.Edit().SetStdIcon(icon);
    content.Edit().SetBorder({0, 0});
    return content;
}

bool YStyle::IsCaptionSlotSwitched(YControl* control, int slot)
{
    if (slot >= 0)
        return control->GetCaptionButton(slot)->IsSwitched();
    if (slot == YCaptionSlotCollapse)
        return control->IsCollapsed();
    if (slot == YCaptionSlotMaximize)
    {
        // Maximize reads as switched only for a native window that the window system reports
        // maximized; with no YWindows or window system it is false.
        YWindows* windows = YWindows::Get();
        YWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
        return system && control->GetFlag(YFlagNativeWindow) && system->IsMaximized(control);
    }
    return false;
}

YRectT<int> YStyle::GetCaptionTextRect(YControl* control)
{
    YRectT<int> band = GetCaptionRect(control);
    // The text band stops one pixel left of the leftmost placed button; slots that did not fit are
    // skipped so they do not shorten it.
    for (const auto& [slot, button] : LayOutCaptionSlots(control))
        if (!button.IsEmpty())
            band.x2 = std::min(band.x2, button.x1 - 1);
    return band;
}

int YStyle::GetCaptionMinimalWidth(YControl* control)
{
    if (control->GetCaptionType() == 0)
        return 0;
    int height = GetCaptionHeight(control);
    if (height <= 0)
        return 0;
    int width = 0;
    YContent caption = InCaptionFont(this, control, control->GetCaptionContent());
    YRenderer::Measure(control, [&](YDrawer& drawer) { width = caption.GetWidth(drawer); });
    YRectT<int> band = GetCaptionRect(control);
    // If the band has no width, the caption height stands in for the slot side.
    int side = band.IsEmpty() ? height : band.y2 - band.y1 + 1;
    bool first = true;
    for (int slot : GetCaptionSlots(control))
    {
        if (slot < 0)
        {
            width += side;
        }
        else
        {
            YCaptionButton* button = control->GetCaptionButton(slot);
            // The 8-pixel gap follows the same rule as in LayOutCaptionSlots: any slot counted
            // before it, standard ones included, makes the gap apply.
            width += GetCaptionButtonWidth(control, button, side) + (button->IsSeparate() && !first ? 8 : 0);
        }
        first = false;
    }
    // The band's inset on either side, as the caption text is painted.
    return width + 2 * std::max(GetFrameBorder(control), 8);
}

void YStyle::ActualiseCaption(YControl* control)
{
    // Leaving early requires both conditions, so a caption bar made earlier is still updated after
    // the caption type drops to 0.
    if (control->GetCaptionType() == 0 && !control->GetCaptionBar())
        return;
    control->GetOrCreateCaptionBar()->Update();
}

int YStyle::GetCaptionFont(YControl* control)
{
    return control->GetFont();
}

YControl* YStyle::GetCaptionButtonControl(YControl* owner, const YCaptionButton* button)
{
    YCaptionBar* bar = owner->GetCaptionBar();
    return bar ? bar->GetMirror(button) : nullptr;
}

YControl* YStyle::GetCaptionSlotControl(YControl* owner, int slot)
{
    YCaptionBar* bar = owner->GetCaptionBar();
    return bar ? bar->GetSlotControl(slot) : nullptr;
}

void YStyle::PaintCaptionButton(YControl* owner, YDrawer& drawer, const YRectT<int>& rect, int slot,
                                uint8_t visualState)
{
    // Bit 8 draws a frame in the Shape colour of state 3, whose bit 2 selects the highlighted
    // shape colour.
    if (visualState & 8)
        drawer.Rectangle(rect, GetColor(owner, YStdColor::Shape, 3), YColorOp::Alphablend);
    // The content is inset 2 pixels on the left and right and skipped when that inset leaves
    // nothing.
    YRectT<int> inside{rect.x1 + 2, rect.y1, rect.x2 - 2, rect.y2};
    if (!inside.IsEmpty())
        GetCaptionSlotContent(owner, slot).Paint(drawer, inside);
}

bool YStyle::IsInDragArea(YControl* window, const YVector2DT<int>& point)
{
    // Only rows and slots are checked, not x: any point in the caption rows that is not over a
    // slot counts as the drag area.
    return point.y >= 0 && point.y < GetCaptionHeight(window) && GetCaptionSlotAt(window, point) == YCaptionSlotNone;
}

int YStyle::PreProcessMessage(YControl*, YWindowMessage&)
{
    return 0;
}

YColor YStyle::GetColor(YControl*, YStdColor color, uint8_t visualState)
{
    switch (color)
    {
        // Visual-state bit 1 selects bright text and bit 2 the highlighted shape colour; every
        // other state bit is ignored.
        case YStdColor::Text: return (visualState & 1) ? YColor(230, 230, 230) : YColor(120, 120, 120);
        case YStdColor::Shape: return (visualState & 2) ? YColor(255, 200, 80) : YColor(160, 160, 170);
        case YStdColor::Red: return YColor(220, 60, 60);
        case YStdColor::Green: return YColor(60, 200, 90);
        case YStdColor::Blue: return YColor(70, 110, 220);
    }
    // Reached by any colour the switch does not handle, which gets black.
    return YColor(0, 0, 0);
}

YFont* YStyle::GetFont(YControl*, YStdFont)
{
    // Every standard font gets the same face. FontTried is set before loading, so a load that
    // throws YException is never retried; Font then stays null and callers leave text out.
    if (!FontTried)
    {
        FontTried = true;
        try
        {
            auto font = std::make_unique<YFont>();
            font->LoadSystemFont("DejaVu Sans", false, false, true);
            font->SetSize(12, 0);
            // Font is set only after both loading and sizing succeed, so a failure never leaves a
            // half-made font.
            Font = std::move(font);
        }
        catch (const YException&)
        {
        }
    }
    return Font.get();
}

YAlphaMask* YStyle::GetIcon(YControl*, YStdIcon icon, uint8_t)
{
    const int index = static_cast<int>(icon);
    // An out-of-range icon gets null before the vector is touched.
    if (index < 0 || index >= YStdIconCount)
        return nullptr;
    // The table is sized once, on first use, and each slot is filled only when its icon is first
    // requested.
    if (Icons.empty())
        Icons.resize(YStdIconCount);
    if (!Icons[index])
    {
        auto mask = std::make_unique<YAlphaMask>();
        // The visual state is ignored, so each icon has one picture, drawn at the icon metric (14
        // in the base), never below 1 pixel.
        YStdIconPictures::Draw(*mask, icon, std::max(1, GetMetric(YStdMetric::MaxStdIconSizeY)));
        Icons[index] = std::move(mask);
    }
    return Icons[index].get();
}

YBitmap* YStyle::GetBitmap(YControl*, YStdBitmap, uint8_t)
{
    return nullptr;
}

YColor YStyle::AdaptColor(YControl*, YColor color, uint8_t)
{
    return color;
}

uint8_t YStyle::GetTextShadowAlpha(YControl*)
{
    return 0;
}

// Every branch returns true, so the base style never stops a control's content from being painted.
bool YStyle::PaintBackground(YControl* control, YDrawer& drawer)
{
    YVector2DT<int> size = control->GetEffectiveSize();
    YRectT<int> whole{0, 0, size.x - 1, size.y - 1};
    uint8_t state = control->GetVisualState();
    switch (static_cast<YControlType>(control->GetControlType()))
    {
        case YControlType::Empty:
        case YControlType::NoBackground: return true;
        case YControlType::Window: drawer.FillRectangle(whole, YColor(48, 52, 60), YColorOp::Copy); return true;
        case YControlType::Panel:
            drawer.FillRectangle(whole, YColor(64, 70, 82), YColorOp::Copy);
            drawer.Rectangle(whole, YColor(96, 104, 120), YColorOp::Copy);
            return true;
        // A static control gets no fill or frame, only its caption text.
        case YControlType::Static: PaintCaptionText(control, drawer, 1 | 8 | 16); return true;
        default:
        {
            // Pressed and switched-on controls sit darker, a highlighted one lighter.
            const YColor fill = (state & 8)   ? YColor(56, 62, 74)
                                : (state & 4) ? YColor(100, 110, 130)
                                              : YColor(84, 92, 108);
            drawer.FillRectangle(whole, fill, YColorOp::Copy);
            drawer.Rectangle(whole, GetColor(control, YStdColor::Shape, state), YColorOp::Copy);
            PaintCheckMark(control, drawer);
            PaintCaptionText(control, drawer, 1 | 8 | 16);
            return true;
        }
    }
}

void YStyle::PaintCheckMark(YControl* control, YDrawer& drawer)
{
    // Both checks are needed: the room comes from the control type, and the check state comes from
    // the YCheckBox object.
    const int space = GetCheckMarkSpace(control);
    auto* box = dynamic_cast<YCheckBox*>(control);
    if (space <= 0 || !box)
        return;
    const uint8_t state = control->GetVisualState();
    const int side = space - 6;
    // The mark sits 3 pixels from the left and is centred vertically. With side 14 and height 24,
    // top is 5 and the rect is {3, 5, 16, 18}.
    const int top = (control->GetEffectiveSize().y - side) / 2;
    const YRectT<int> rect{3, top, 3 + side - 1, top + side - 1};
    const YColor frame = GetColor(control, YStdColor::Shape, state);
    const YColor mark = GetColor(control, YStdColor::Text, state);
    // Any state above grayed is drawn as grayed.
    const int check = std::min<int>(box->GetState(), YCheckGrayed);
    if (box->GetRadioGroup() || box->GetFlag(YFlagCheckRadioButton))
    {
        const YPoint centre{rect.x1 + side / 2, rect.y1 + side / 2};
        drawer.FillCircle(centre, side / 2, YColor(40, 44, 52), YColorOp::Alphablend);
        drawer.Circle(centre, side / 2, frame, YColorOp::Alphablend);
        if (check != YCheckOff)
            drawer.FillCircle(centre, check == YCheckOn ? side / 4 : side / 6, mark, YColorOp::Alphablend);
        return;
    }
    drawer.FillRectangle(rect, YColor(40, 44, 52), YColorOp::Copy);
    drawer.Rectangle(rect, frame, YColorOp::Copy);
    if (check == YCheckOff)
        return;
    const YAlphaMask* icon =
        GetIcon(control, check == YCheckOn ? YStdIcon::CheckBoxOn : YStdIcon::CheckBoxGrayed, state);
    if (icon)
        drawer.AlphaMask(rect, icon, {0, 0}, mark, YColorOp::Alphablend);
}

void YStyle::PaintCaption(YControl* control, YDrawer& drawer, const YRectT<int>& rect, YStdFont font, uint8_t flags,
                          const YColor* color)
{
    if (rect.IsEmpty())
        return;
    // Caption content takes priority, and the font and colour arguments do not apply to it.
    if (control->HasCaptionContent())
    {
        YContent content = control->GetCaptionContent();
        content.Paint(drawer, rect);
        return;
    }
    YString text = control->GetCaption();
    if (text.IsEmpty())
        return;
    // Without a loadable font the text is left out.
    if (YFont* face = GetFont(control, font))
        drawer.AlignedTextOut(face, rect, text, flags,
                              color ? *color : GetColor(control, YStdColor::Text, control->GetVisualState()),
                              YColorOp::Alphablend);
}

void YStyle::PaintCaptionText(YControl* control, YDrawer& drawer, uint8_t flags)
{
    if (control->HasCaptionContent())
    {
        // The control's font index is passed as the standard font.
        PaintCaption(control, drawer, control->GetInnerRect(), static_cast<YStdFont>(control->GetFont()), flags);
        return;
    }
    YString text = control->GetCaption();
    if (text.IsEmpty())
        return;
    if (YFont* font = GetFont(control, static_cast<YStdFont>(control->GetFont())))
        drawer.AlignedTextOut(font, control->GetInnerRect(), text, flags,
                              GetColor(control, YStdColor::Text, control->GetVisualState()), YColorOp::Alphablend);
}

YRectT<int> YStyle::GetKnobBodyRect(YControl* knob)
{
    YVector2DT<int> size = knob->GetEffectiveSize();
    // The body is min(width, height) wide and always the full control height, so a control
    // narrower than it is high gets a tall body.
    return {0, 0, std::min(size.x, size.y) - 1, size.y - 1};
}

YRectT<int> YStyle::GetTrackerValueButtonRect(YControl*)
{
    return {0, 0, -1, -1};
}

double YStyle::GetTrackerValueAt(YControl* tracker, int x)
{
    // The travel runs between half a height in from either end.
    YVector2DT<int> size = tracker->GetEffectiveSize();
    // For a 200x20 tracker the travel runs from 10 to 189: x = 10 gives 0, x = 189 gives 1, and
    // points beyond either end give values outside 0 to 1.
    int start = size.y / 2;
    int end = size.x - 1 - size.y / 2;
    // A travel of no length returns 0 rather than dividing by zero or a negative span.
    if (end <= start)
        return 0;
    return static_cast<double>(x - start) / (end - start);
}

YRectT<int> YStyle::GetTrackerTextRect(YControl* tracker, YDrawer&, bool& overPointers)
{
    overPointers = false;
    return tracker->GetClientRect();
}

void YStyle::ScrollBarMouse(YScrollBar* bar, YWindowMessage& message)
{
    // The bar does its own handling; the style supplies only the arrow length.
    bar->HandleMouse(GetScrollBarArrowLength(bar), message);
}

YStdCursor YStyle::ScrollBarHitTest(YScrollBar* bar, const YVector2DT<int>& point)
{
    return bar->HitTest(GetScrollBarArrowLength(bar), point);
}

// Square arrow zones as thick as the bar.
int YStyle::GetScrollBarArrowLength(YScrollBar* bar)
{
    YVector2DT<int> size = bar->GetEffectiveSize();
    // The arrow length is the bar's thickness: its height when horizontal, its width when
    // vertical.
    return bar->IsHorizontal() ? size.y : size.x;
}

int YStyle::GetScrollBarMinimalThumb(YScrollBar*)
{
    return 8;
}

void YStyle::PaintSplitter(YControl* splitter, YDrawer& drawer, const YRectT<int>& rect, int, bool highlighted)
{
    YColor color = GetColor(splitter, YStdColor::Shape, splitter->GetVisualState());
    // A splitter that is not highlighted is drawn at a third of the colour's alpha; the kind
    // argument is not used.
    color.A = static_cast<uint8_t>(highlighted ? color.A : color.A / 3);
    drawer.FillRectangle(rect, color, YColorOp::Alphablend);
}

void YStyle::PaintListRow(YControl* control, YDrawer& drawer, YRectT<int> rect, uint8_t rowFlags, bool current)
{
    // Colours follow the drawer's visual state, not the control's.
    YColor shape = GetColor(control, YStdColor::Shape, drawer.GetVisualState());
    if (rowFlags & 8)
    {
        YColor fill = shape;
        // A selected row is filled at about 90/256 of the shape alpha: 255 gives (256 * 90) >> 8 =
        // 90.
        fill.A = static_cast<uint8_t>(((fill.A + 1) * 90) >> 8);
        drawer.FillRectangle(rect, fill, YColorOp::Alphablend);
    }
    // The focus frame needs both the current row and a focused control.
    if (current && control->IsFocused())
        drawer.Rectangle(rect, shape, YColorOp::Alphablend);
}

void YStyle::PaintItemCheckBox(YControl* control, YDrawer& drawer, uint8_t rowFlags, YRectT<int> rect)
{
    YColor text = GetColor(control, YStdColor::Text, drawer.GetVisualState());
    drawer.Rectangle(rect, text, YColorOp::Alphablend);
    YRectT<int> inside{rect.x1 + 2, rect.y1 + 2, rect.x2 - 2, rect.y2 - 2};
    if (inside.IsEmpty())
        return;
    // State 1 fills the inside fully, state 2 at half alpha, and off or any other value leaves
    // only the frame.
    switch (rowFlags & 3)
    {
        case 1: drawer.FillRectangle(inside, text, YColorOp::Alphablend); break;
        case 2:
        {
            YColor half = text;
            half.A = static_cast<uint8_t>(half.A / 2);
            drawer.FillRectangle(inside, half, YColorOp::Alphablend);
            break;
        }
        default: break;
    }
}

void YStyle::PaintTreeLine(YControl* control, YDrawer& drawer, int x1, int y1, int x2, int y2)
{
    YColor line = GetColor(control, YStdColor::Shape, drawer.GetVisualState());
    // Tree lines use half the shape colour's alpha.
    line.A = static_cast<uint8_t>(line.A / 2);
    drawer.Line({x1, y1}, {x2, y2}, YPen{line, YColorOp::Alphablend, 1});
}

void YStyle::PaintTreeExpandBox(YControl* control, YDrawer& drawer, YRectT<int> box, int cx, int cy, bool open)
{
    YColor shape = GetColor(control, YStdColor::Shape, drawer.GetVisualState());
    YColor back = shape;
    back.A = static_cast<uint8_t>(back.A / 4);
    drawer.FillRectangle(box, back, YColorOp::Alphablend);
    drawer.Rectangle(box, shape, YColorOp::Alphablend);
    // For a box with x2 - x1 = 9 the arm is 9 / 2 - 2 = 2, and it is never below 1.
    int arm = std::max(1, (box.x2 - box.x1) / 2 - 2);
    YPen pen{shape, YColorOp::Alphablend, 1};
    drawer.Line({cx - arm, cy}, {cx + arm, cy}, pen);
    // A closed node adds the vertical stroke to make a plus; an open one shows only the minus.
    if (!open)
        drawer.Line({cx, cy - arm}, {cx, cy + arm}, pen);
}

void YStyle::PaintTabItem(YControl* control, YDrawer& drawer, YRectT<int> rect, bool selected)
{
    YColor shape = GetColor(control, YStdColor::Shape, drawer.GetVisualState());
    YColor fill = shape;
    // With alpha 255 a selected tab is filled at 90 and an unselected one at 24.
    fill.A = static_cast<uint8_t>(selected ? ((fill.A + 1) * 90) >> 8 : ((fill.A + 1) * 24) >> 8);
    drawer.FillRectangle(rect, fill, YColorOp::Alphablend);
    drawer.Rectangle(rect, shape, YColorOp::Alphablend);
}
