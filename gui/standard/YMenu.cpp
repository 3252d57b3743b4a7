/*
 * Builds menu rows, shows them in popup menu windows, and lays out a horizontal menu bar that
 * drops those menus down. Each YMenuItem holds an STML row of an icon column and a text cell, and
 * may point to a sub-menu it deletes only when OwnsSubMenu is set. Open menus form a chain through
 * ParentMenu and OpenSub. Choosing an item records Chosen and Result on the root, which closes
 * either by EndModal or, when a bar owns it, by sending YMsgMenuResult to that owner. YMenuBar
 * sizes its items from style metrics, opens a drop-down in MenuMode and posts MenuEvent for
 * choices; each bar item hands its menu the address of its SubMenu field so the menu can null it
 * when destroyed.
 */
#include "gui/standard/YMenu.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/stml/YSTML.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/lists/YListBoxBase.h"
#include "gui/standard/YXmlNumbers.h"
#include "streams/xml/YXmlEntityTable.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{

// Space on either side of a row's check box.
constexpr int CheckPadding = 4;

// Null when no YWindows object exists; each caller then falls back to a fixed position or rect.
YWindowSystem* System()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

} // namespace

// --- Items ---

namespace
{

// The icon cell of a row: the standard icon centred, or nothing.
YString IconCell(int icon)
{
    // A negative icon, or one whose name comes back empty, gives an empty cell.
    YString name = icon >= 0 ? GetStdIconName(static_cast<YStdIcon>(icon)) : YString();
    if (name.IsEmpty())
        return YString();
    return YString("<img icon=") + name + " align=center valign=center>";
}

// The markup of a row of the icon column (as wide as the style's widest standard icon) and a
// text cell.
YString RowMarkup(const YString& iconCell, const YString& textCell, bool autosize)
{
    // textCell goes into the markup as is, so callers escape plain text themselves; the autosize
    // attribute is added only when asked for.
    return YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                   "fillalpha=50 padding=3><center>") +
           iconCell + "</center></td><td valign=center" + (autosize ? " autosize=1" : "") + "><left>" + textCell +
           "</td></tr>";
}

// Wraps the row markup in content with a zero border.
YContent RowContent(const YString& iconCell, const YString& textCell, bool autosize)
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetSTMLText(RowMarkup(iconCell, textCell, autosize));
    data.SetBorder({0, 0});
    return content;
}

} // namespace

// Text and hint go in as markup, unescaped: the text in bold and the hint in a following
// paragraph, in an autosized cell.
YMenuItem::YMenuItem(const YString& text, const YString& hint, int icon, int64_t id)
    : Id(id), Content(RowContent(IconCell(icon), YString("<b>") + text + "</b><p>" + hint, true)), Text(text)
{
}

// Plain text is XML-escaped so characters such as < show literally.
YMenuItem::YMenuItem(const YString& text, int icon, int64_t id)
    : Id(id), Content(RowContent(IconCell(icon), EscapeXmlText(text), false)), Text(text)
{
}

// The bitmap becomes image number 0 of the row's own STML document, which passes to the content by
// release; the text is not escaped here.
YMenuItem::YMenuItem(const YString& text, YBitmap* bitmap, int64_t id) : Id(id), Text(text)
{
    // The picture is in the document's table before the markup refers to it.
    auto document = std::make_unique<YSTML>();
    document->AddImage(0, bitmap);
    document->SetText(RowMarkup("<img number=0 align=center valign=center>", text, false));
    YContentData& data = Content.Edit();
    data.SetSTML(document.release());
    data.SetBorder({0, 0});
}

YMenuItem::YMenuItem(const YContent& content, int64_t id) : Id(id), Content(content) {}

// A sub-menu the item does not own is left to whoever created it.
YMenuItem::~YMenuItem()
{
    if (OwnsSubMenu)
        delete SubMenu;
}

std::unique_ptr<YMenuItem> YMenuItem::MakeSeparator()
{
    // A disabled row with no check box and id 0 that holds a horizontal line. Being disabled, it
    // is stepped past by AddItem when it lands under Current, and GetRowFlags never marks it as
    // the current row.
    auto separator = std::make_unique<YMenuItem>(YContent("", 24), 0);
    separator->Content.Edit().SetSTMLText("<hline>");
    separator->Content.Edit().Alignment = YAlignment::LeftCenter;
    separator->Enabled = false;
    separator->HasCheckBox = false;
    return separator;
}

// --- Menu ---

YMenu::YMenu(YControl* owner, const YString& name) : YControl(nullptr, name)
{
    // The menu is its own top-level window with no parent control, created at 1x1; the opener
    // sizes and places it before each showing. The flags make it a fixed-size popup that neither
    // centres itself nor saves state.
    CreateWindow(owner, YString(), 0, {0, 0}, {1, 1}, false);
    SetFlag(YFlagResizableX, false);
    SetFlag(YFlagResizableY, false);
    SetResizeBorderSize(0);
    SetFlag(YFlagAutoDetectMinimalSize, false);
    SetFlag(YFlagMoveToScreenCenter, false);
    SetFlag(YFlagAutoSaveState, false);
    SetFlag(YFlagPopup);
    SetCaptionType(0);
    SetCaptionFlags(1);
    SetControlType(static_cast<int>(YControlType::Menu));
    ActualiseStyleMetrics();
}

YMenu::~YMenu()
{
    // A menu-bar item forgets its drop-down, whoever destroys it.
    if (BarItemPointer)
        *BarItemPointer = nullptr;
    // The open sub-menu loses its link back here and the parent forgets this one, so neither keeps
    // a pointer to the destroyed menu.
    if (OpenSub)
        OpenSub->ParentMenu = nullptr;
    if (ParentMenu && ParentMenu->OpenSub == this)
        ParentMenu->OpenSub = nullptr;
    // Clearing the items deletes any owned sub-menus through the item destructors.
    Items.clear();
}

void YMenu::AddItem(std::unique_ptr<YMenuItem> item)
{
    YTreeLockGuard hold(this, true);
    Items.push_back(std::move(item));
    // If the current row is disabled, Current moves on one row, which also opens that row's
    // sub-menu if it has one. With a single disabled item Current stays 0, since MoveCurrent
    // clamps.
    if (!Items[Current]->Enabled)
        MoveCurrent(1);
    Actualise();
}

void YMenu::AddSeparator()
{
    // A separator is never the first row.
    if (!Items.empty())
        AddItem(YMenuItem::MakeSeparator());
}

void YMenu::ClearItems()
{
    YTreeLockGuard hold(this, true);
    // Open sub-menus are hidden before the items go, because an item may own and delete the open
    // one.
    OpenSubMenu(nullptr, 0);
    Items.clear();
    Current = 0;
}

void YMenu::SetColumnCount(int count)
{
    YTreeLockGuard hold(this, true);
    if (count == ColumnCount)
        return;
    // The count is at least 1 and is only a minimum: GetContentSize may raise it to fit the rows
    // and stores the result back.
    ColumnCount = std::max(1, count);
    if (GetFlag(YFlagVisible))
        Actualise();
}

void YMenu::SetItemChecks(bool on)
{
    YTreeLockGuard hold(this, true);
    if (on == ItemChecks)
        return;
    ItemChecks = on;
    if (GetFlag(YFlagVisible))
        Actualise();
}

int YMenu::GetCheckColumnWidth()
{
    // The check box size plus CheckPadding on each side, or 0 when checks are off; GetContentSize
    // and Paint reserve the same width.
    return ItemChecks ? GetStyle()->GetMetric(YStdMetric::ListBoxItemCheckBoxSize) + 2 * CheckPadding : 0;
}

uint8_t YMenu::GetRowFlags(int index) const
{
    const YMenuItem& item = *Items[index];
    // The item's check bits pass through FlagCheckMask; a disabled current row is not marked
    // selected.
    auto flags = static_cast<uint8_t>(item.CheckState & YListBoxItemBaseWithFeatures::FlagCheckMask);
    if (item.Enabled)
        flags |= YListBoxItemBaseWithFeatures::FlagEnabled;
    if (item.Selected || (index == Current && item.Enabled))
        flags |= YListBoxItemBaseWithFeatures::FlagSelected;
    if (item.HasCheckBox)
        flags |= YListBoxItemBaseWithFeatures::FlagHasCheckBox;
    return flags;
}

void YMenu::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YControl::LoadState(element);
    for (const auto& item : Items)
    {
        // Check states and selections are cleared on every item after the base state loads, so
        // none carries over.
        item->CheckState = 0;
        item->Selected = false;
    }
}

void YMenu::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    for (int i = 0; i < element.GetSubItemCount(); i++)
    {
        YXmlItem* child = element.GetSubItemAt(i);
        // Only children named item, in any case, become rows; others are skipped.
        if (!child->GetName().EqualsNoCase("item"))
            continue;
        // icon stays -1 (no icon) when the attribute is absent, and id defaults to 0.
        int icon = -1;
        if (child->FindAttribute("icon"))
            icon = static_cast<int>(ParseStdIcon(child->GetAttributeWithDefault("icon", "")));
        int id = 0;
        ReadXmlInt(*child, "id", id);
        auto item = std::make_unique<YMenuItem>(child->GetAttributeWithDefault("text", ""), icon, id);
        // A child with item children of its own gets a sub-menu loaded from that same element and
        // owned by the new item.
        if (child->FindSubItem("item"))
        {
            auto* sub = new YMenu(nullptr, YString());
            sub->LoadXML(*child);
            item->SubMenu = sub;
            item->OwnsSubMenu = true;
        }
        AddItem(std::move(item));
    }
}

void YMenu::GetContentSize(int& w, int& h)
{
    w = 0;
    h = 0;
    // Sizes are bounded by the work area: rows wrap at its height and columns stop at its width.
    YRect area = GetWorkArea();
    int maxW = area.GetWidth();
    int maxH = area.GetHeight();
    int extra = 0;
    HasSubMenuItems = false;
    for (const auto& item : Items)
        if (item->SubMenu)
        {
            HasSubMenuItems = true;
            extra = ArrowGap + 8;
            break;
        }
    extra += GetCheckColumnWidth();
    // The uniform row height is at least 18 px.
    int h0 = std::max(GetStyle()->GetMetric(YStdMetric::DefaultListBoxItemHeight), 18);
    int widest = extra + 1;
    RowTops.clear();
    // Natural rows use one column, each row as high as its content. RowTops holds each row's top
    // plus a final total, so heights 20 and 30 give {0, 20, 50} and h = 50.
    if (NaturalRowHeights)
    {
        int top = 0;
        YRenderer::Measure(this,
                           [&](YDrawer& drawer)
                           {
                               for (const auto& item : Items)
                               {
                                   YVector2DT<int> size = item->Content.GetSize(drawer);
                                   RowTops.push_back(top);
                                   top += size.y;
                                   widest = std::max(widest, size.x + extra);
                               }
                           });
        RowTops.push_back(top);
        RowHeight = h0;
        ColumnCount = 1;
        ColumnWidth = widest + 4;
        w = ColumnWidth;
        h = top;
        return;
    }
    int tallest = h0 - 2;
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           for (const auto& item : Items)
                           {
                               int used = 0;
                               // Each item is measured wrapped to the widest room for text, and
                               // widest keeps the width actually used, capped at that room.
                               int height = item->Content.GetHeightForWidth(drawer, maxW - extra, &used);
                               widest = std::max(widest, std::min(used, maxW - extra) + extra);
                               tallest = std::max(tallest, height);
                           }
                       });
    RowHeight = std::max(tallest + 2, h0);
    int count = GetItemCount();
    // For example, 30 items, 500 px of height and 20 px rows give 25 rows per column, so 2 columns
    // and h = 15 * 20 = 300. Columns never drop below ColumnCount or 1, and never exceed how many
    // fit the width.
    int perColumn = std::max(1, maxH / RowHeight);
    int columns = std::max((count + perColumn - 1) / perColumn, ColumnCount);
    columns = std::max(1, std::min(columns, maxW / (widest + 4)));
    // ColumnCount keeps the computed count, which GetItemRect and later SetColumnCount calls use.
    ColumnCount = columns;
    ColumnWidth = widest + 4;
    w = columns * ColumnWidth;
    h = (count + columns - 1) / columns * RowHeight;
}

YRect YMenu::GetItemRect(int index) const
{
    // Out-of-range indexes give an empty rect, so hit tests miss them.
    if (index < 0 || index >= GetItemCount())
        return {0, 0, -1, -1};
    YRect inner = InnerRect;
    // Natural heights use RowTops once measured; until GetContentSize fills it, the uniform grid
    // applies.
    if (NaturalRowHeights && index + 1 < static_cast<int>(RowTops.size()))
        return {inner.x1, inner.y1 + RowTops[index], inner.x1 + ColumnWidth - 1, inner.y1 + RowTops[index + 1] - 1};
    // Rows fill across the columns first: with 2 columns, item 5 is column 1 of row 2.
    int column = index % ColumnCount;
    int row = index / ColumnCount;
    return {inner.x1 + column * ColumnWidth, inner.y1 + row * RowHeight, inner.x1 + (column + 1) * ColumnWidth - 1,
            inner.y1 + (row + 1) * RowHeight - 1};
}

int YMenu::ItemFromPoint(const YSize& point) const
{
    // A linear scan over the item rects; -1 when the point is on no row.
    for (int i = 0; i < GetItemCount(); i++)
        if (GetItemRect(i).Contains(point))
            return i;
    return -1;
}

void YMenu::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    YStyle* style = GetStyle();
    YColor shape = GetColor(YStdColor::Shape);
    const int box = ItemChecks ? style->GetMetric(YStdMetric::ListBoxItemCheckBoxSize) : 0;
    // Each row sets the drawer state from the control's own state and resets the inverted flag;
    // both are restored once all rows are painted.
    const uint8_t saved = drawer.GetVisualState();
    const bool inverted = GetFlag(YFlagInvertedColors);
    for (int i = 0; i < GetItemCount(); i++)
    {
        YRect r = GetItemRect(i);
        const YMenuItem& item = *Items[i];
        const uint8_t flags = GetRowFlags(i);
        uint8_t state = GetVisualState();
        // A disabled row paints with bit 0 of the state cleared.
        if (!item.Enabled)
            state &= static_cast<uint8_t>(~1);
        drawer.SetVisualState(state);
        SetFlag(YFlagInvertedColors, inverted);
        style->PaintListRow(this, drawer, r, flags, i == Current && item.Enabled);
        // The arrow column of ArrowGap + 8 is taken from every row when any item has a sub-menu,
        // so the texts line up.
        if (HasSubMenuItems)
        {
            int w = ArrowGap + 8;
            if (item.SubMenu)
            {
                // A small arrow pointing right.
                int cy = (r.y1 + r.y2) / 2;
                int x = r.x2 - w + ArrowGap / 2;
                // Five one-pixel columns 9, 7, 5, 3 and 1 px high form a triangle pointing right,
                // centred on the row's middle.
                for (int k = 0; k < 5; k++)
                    drawer.FillRectangle({x + k, cy - 4 + k, x + k, cy + 4 - k}, shape, YColorOp::Alphablend);
            }
            r.x2 -= w;
        }
        if (ItemChecks)
        {
            if (item.HasCheckBox)
            {
                // The check box is centred vertically and set CheckPadding in from the row's left.
                const int top = (r.y1 + r.y2 + 1) / 2 - box / 2;
                const int left = r.x1 + CheckPadding;
                style->PaintItemCheckBox(this, drawer, flags, {left, top, left + box - 1, top + box - 1});
            }
            r.x1 += box + 2 * CheckPadding;
        }
        // Natural rows are exactly as high as their contents.
        const int inset = NaturalRowHeights ? 0 : 1;
        item.Content.Paint(drawer, {r.x1 + 3, r.y1 + inset, r.x2 - 1, r.y2 - inset});
    }
    SetFlag(YFlagInvertedColors, inverted);
    drawer.SetVisualState(saved);
}

YStdCursor YMenu::GetCursor(const YSize& point)
{
    // The No cursor off the rows.
    return ItemFromPoint(point) >= 0 ? YStdCursor::Link : YStdCursor::No;
}

void YMenu::PrepareToOpen(YControl* owner)
{
    // The owner's style is taken only when a non-null owner differs from OwnerCurrent.
    if (owner != OwnerCurrent && owner)
        TakeStyleOf(owner);
    int w = 0;
    int h = 0;
    GetContentSize(w, h);
    Resize(GetStyle()->ClientToOuter(this, {w, h}));
    YWindowSystem* system = System();
    // Placed at the pointer and kept on screen, or at the origin when no window system exists.
    MoveInsideScreen(system ? system->GetMousePosition() : YSize{0, 0});
    // The result and chain links start cleared and OwnerControl null, so a menu shown this way
    // closes through EndModal; a bar sets itself as owner separately.
    Chosen = nullptr;
    Result = -1;
    OwnerControl = nullptr;
    ParentMenu = nullptr;
    OpenSub = nullptr;
}

int YMenu::ShowModal(YControl* owner)
{
    PrepareToOpen(owner);
    YControl::ShowModal(owner);
    // 1 when an item was chosen (Result holds its id), 2 when the menu closed without one.
    return Result != -1 ? 1 : 2;
}

void YMenu::Show(YControl* owner)
{
    PrepareToOpen(owner);
    YControl::Show(owner);
}

void YMenu::ShowUnder(YControl* owner, const YRect& field)
{
    PrepareToOpen(owner);
    YSize size = GetEffectiveSize();
    // A menu narrower than the field is widened to it, and the column width grows to share the
    // widened inner area, so 200 px over 2 columns gives at least 100 each.
    if (size.x < field.GetWidth())
    {
        Resize({field.GetWidth(), size.y});
        size = GetEffectiveSize();
        ColumnWidth = std::max(ColumnWidth, InnerRect.GetWidth() / std::max(1, ColumnCount));
    }
    YWindowSystem* system = System();
    const YRect screen = system ? system->GetDesktopRect(nullptr) : YRect{0, 0, 1919, 1079};
    // Opens below the field, or above it when it would pass the screen's bottom and there is room
    // above; either way the position goes through MoveInsideScreen.
    int y = field.y2 + 1;
    if (y + size.y - 1 > screen.y2 && field.y1 - size.y >= screen.y1)
        y = field.y1 - size.y;
    MoveInsideScreen({field.x1, y});
    YControl::Show(owner);
}

YMenu* YMenu::GetRoot()
{
    YMenu* menu = this;
    while (menu->ParentMenu)
        menu = menu->ParentMenu;
    return menu;
}

void YMenu::HideChain()
{
    // The next link is read before OpenSub is cleared, so the walk hides this menu and the whole
    // chain below it.
    for (YMenu* menu = this; menu;)
    {
        YMenu* next = menu->OpenSub;
        menu->HideWindow();
        menu->OpenSub = nullptr;
        menu = next;
    }
}

void YMenu::OpenSubMenuOfItem(int index)
{
    YTreeLockGuard hold(this, false);
    if (index < 0 || index >= GetItemCount())
        return;
    const YMenuItem& item = *Items[index];
    // A disabled item, or one without a sub-menu, passes null, which closes any open sub-menu.
    OpenSubMenu(item.Enabled ? item.SubMenu : nullptr, index);
}

void YMenu::OpenSubMenu(YMenu* sub, int index)
{
    YTreeLockGuard hold(this, false);
    // Reopening the same sub-menu does nothing; any other open chain is hidden first, and null
    // only closes.
    if (sub == OpenSub)
        return;
    if (OpenSub)
        OpenSub->HideChain();
    OpenSub = sub;
    if (!sub)
        return;
    sub->TakeStyleOf(this);
    int w = 0;
    int h = 0;
    sub->GetContentSize(w, h);
    sub->Resize(sub->GetStyle()->ClientToOuter(sub, {w, h}));
    YWindowSystem* system = System();
    YRect frame = system ? system->GetFrame(this) : YRect{0, 0, Size.x - 1, Size.y - 1};
    // The sub-menu opens at this menu's right edge, level with the row's top, measured from this
    // window's frame.
    sub->MoveInsideScreen({frame.x1 + Size.x, frame.y1 + GetItemRect(index).y1});
    sub->Chosen = nullptr;
    sub->OpenSub = nullptr;
    sub->ParentMenu = this;
    sub->ShowWindow();
    // This menu comes back to the front after the sub-menu shows, so it keeps the keys until Right
    // brings the sub-menu forward.
    BringToFront();
}

void YMenu::ChooseCurrentItem()
{
    YTreeLockGuard hold(this, false);
    if (Current < 0 || Current >= GetItemCount())
        return;
    YMenuItem* item = Items[Current].get();
    // A row with a sub-menu opens it instead of being chosen.
    if (item->SubMenu)
    {
        OpenSubMenuOfItem(Current);
        return;
    }
    if (!item->Enabled)
        return;
    // The choice is recorded on the root, which also gets Result and closes with code 1, so every
    // menu in the chain shares one outcome.
    YMenu* root = GetRoot();
    root->Chosen = item;
    YOnNotifyParams params;
    params.sender = item;
    item->SelectEvent.Post(&YEventProcessor::GetGlobal(), params);
    root->Result = item->Id;
    root->CloseMenu(1);
}

void YMenu::CloseMenu(int code)
{
    // Hides any sub-menus, then ends the modal loop when no control owns the menu, or else reports
    // the code (1 chosen, 2 cancelled) to the owner as YMsgMenuResult.
    OpenSubMenu(nullptr, 0);
    if (!OwnerControl)
    {
        EndModal(code);
        return;
    }
    YWindowMessage closed;
    closed.type = YMsgMenuResult;
    closed.sender = this;
    closed.value = code;
    OwnerControl->ProcessMessage(closed);
}

void YMenu::SetCurrent(int index)
{
    // Out-of-range and unchanged indexes are ignored.
    if (index == Current || index < 0 || index >= GetItemCount())
        return;
    Current = index;
    InvalidateVisibleArea();
}

bool YMenu::MoveCurrent(int delta)
{
    // The target is clamped to the rows, so Home and End pass the item count, and the method
    // returns false when the clamp leaves Current where it was. Disabled rows can become current,
    // but they are not highlighted and open nothing.
    int index = std::clamp(Current + delta, 0, std::max(0, GetItemCount() - 1));
    if (index == Current)
        return false;
    SetCurrent(index);
    OpenSubMenuOfItem(Current);
    return true;
}

bool YMenu::OnMessage(YWindowMessage& message)
{
    // point is in the menu's client coordinates, offset by WindowOffset.
    YSize point{message.x - WindowOffset.x, message.y - WindowOffset.y};
    switch (message.type)
    {
        case YMsgKeyDown:
            switch (message.key)
            {
                case YKeyReturn:
                case YKeySpace: ChooseCurrentItem(); return true;
                case YKeyEscape:
                    // Escape cancels the whole chain through the root with code 2.
                    Result = -1;
                    GetRoot()->CloseMenu(2);
                    return true;
                case YKeyLeft:
                    // Left in a sub-menu closes it and returns to its parent; in a root owned by a
                    // bar, the bar moves to the neighbouring item.
                    if (ParentMenu)
                    {
                        YMenu* parent = ParentMenu;
                        parent->BringToFront();
                        parent->OpenSub = nullptr;
                        ParentMenu = nullptr;
                        HideChain();
                    }
                    else if (OwnerControl)
                    {
                        OwnerControl->ProcessMessage(message);
                    }
                    return true;
                case YKeyRight:
                    // Right opens the current row's sub-menu and brings it forward, or else passes
                    // to an owning bar.
                    if (Current >= 0 && Current < GetItemCount() && Items[Current]->SubMenu)
                    {
                        OpenSubMenuOfItem(Current);
                        if (OpenSub)
                            OpenSub->BringToFront();
                    }
                    else if (OwnerControl)
                    {
                        OwnerControl->ProcessMessage(message);
                    }
                    return true;
                case YKeyUp: MoveCurrent(-1); return true;
                case YKeyDown: MoveCurrent(1); return true;
                case YKeyHome: MoveCurrent(-GetItemCount()); return true;
                case YKeyEnd: MoveCurrent(GetItemCount()); return true;
                default: break;
            }
            break;
        case YMsgKeyUp:
            switch (message.key)
            {
                case YKeyReturn:
                case YKeyEscape:
                case YKeyLeft:
                case YKeyRight:
                case YKeySpace:
                case YKeyUp:
                case YKeyDown: return true;
                default: break;
            }
            break;
        case YMsgMouseMove:
        case YMsgLeftDown:
        {
            // Hovering or pressing an enabled row other than the current one makes it current and
            // opens its sub-menu, closing any other.
            int index = ItemFromPoint(point);
            if (index >= 0 && Items[index]->Enabled && index != Current)
            {
                SetCurrent(index);
                OpenSubMenuOfItem(index);
            }
            return true;
        }
        case YMsgLeftUp:
        {
            // A release chooses only on the current row, so press, drag and release chooses the
            // row under the release once hovering has made it current.
            int index = ItemFromPoint(point);
            if (index >= 0 && index == Current)
                ChooseCurrentItem();
            return true;
        }
        // Wheel messages are swallowed so the base class does not act on them.
        case YMsgWheel: return true;
        case YMsgActivate:
            // An activation message with no sender, while the popup is still open, closes it as
            // cancelled. A chain owned by a bar, or a menu with an open sub-menu or parent, stays
            // open.
            if (!message.sender && ModalResult == 0 && GetFlag(YFlagPopup))
            {
                YMenu* root = GetRoot();
                if (root->OwnerControl)
                    return true;
                // A menu that opened a sub-menu lost the activation to it: the chain stays open.
                if (OpenSub || ParentMenu)
                    return true;
                Result = -1;
                root->CloseMenu(2);
                return true;
            }
            break;
        default: break;
    }
    return YControl::OnMessage(message);
}

// --- Menu bar ---

YMenuBar::Item::Item(const YContent& content, YMenu* menu, bool owns, bool enabled)
    : Content(content), SubMenu(menu), Owns(owns), Enabled(enabled)
{
    // The menu gets the address of this item's SubMenu field and nulls it if destroyed first;
    // Items holds each Item through unique_ptr, so that address stays fixed.
    if (SubMenu)
        SubMenu->SetBarItem(&SubMenu);
}

YMenuBar::Item::~Item()
{
    // The back link is cut before any delete, so the menu's destructor writes nothing into this
    // item.
    if (!SubMenu)
        return;
    SubMenu->SetBarItem(nullptr);
    if (Owns)
        delete SubMenu;
}

YMenuBar::YMenuBar(YControl* parent, const YString& name) : YControl(parent, name)
{
    SetControlType(static_cast<int>(YControlType::MenuBar));
    LayoutRatio.y = 0;
    SetFlag(YFlagHighlightOnHover);
    ActualiseStyleMetrics();
}

YMenuBar::~YMenuBar()
{
    // Menus forget the bar as owner before the items go, so a menu that outlives the bar sends it
    // no result.
    for (auto& item : Items)
        if (item->SubMenu)
            item->SubMenu->SetOwnerControl(nullptr);
    Items.clear();
}

void YMenuBar::AddItem(std::unique_ptr<Item> item)
{
    YTreeLockGuard hold(this, true);
    Items.push_back(std::move(item));
}

void YMenuBar::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    for (int i = 0; i < element.GetSubItemCount(); i++)
    {
        YXmlItem* child = element.GetSubItemAt(i);
        if (!child->GetName().EqualsNoCase("item"))
            continue;
        // The sub-menu is owned here until its item takes it, so a description that fails to
        // load leaves nothing behind.
        std::unique_ptr<YMenu> menu;
        if (child->FindSubItem("item"))
        {
            menu = std::make_unique<YMenu>(nullptr, YString());
            menu->LoadXML(*child);
        }
        // The item's content is loaded from the same child element that held the sub-menu items.
        YContent content("", 25);
        content.Edit().LoadXML(*child);
        auto item = std::make_unique<Item>(content, menu.release(), true, true);
        AddItem(std::move(item));
    }
}

void YMenuBar::MeasureItems(int height)
{
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           for (auto& item : Items)
                           {
                               // Each item is centred and measured at its natural size. A
                               // multi-line item shorter than height is measured again to fill it,
                               // keeping at least its natural width; with height 0, as
                               // GetContentSize passes, nothing stretches.
                               item->Content.Edit().Alignment = YAlignment::CenterCenter;
                               YVector2DT<int> size = item->Content.GetSize(drawer);
                               item->Width = size.x;
                               item->Height = size.y;
                               if (size.y < height && item->Content.IsMultiLine())
                               {
                                   item->Width = std::max(size.x, item->Content.GetWidthForHeight(drawer, height));
                                   item->Height = height;
                               }
                           }
                       });
}

void YMenuBar::GetContentSize(int& w, int& h)
{
    w = 0;
    h = 0;
    if (Items.empty())
        return;
    // h is still 0 here, so items keep their natural sizes.
    MeasureItems(h);
    YStyle* style = GetStyle();
    int left = style->GetMetric(YStdMetric::MenuBarLeftSize);
    int right = style->GetMetric(YStdMetric::MenuBarRightSize);
    int overlap = style->GetMetric(YStdMetric::MenuBarOverlapSize);
    for (const auto& item : Items)
    {
        w += left + item->Width + right;
        h = std::max(h, static_cast<int>(item->Height));
    }
    // Neighbouring cells overlap by the style's overlap: 3 items 40 px wide, with left and right 6
    // and overlap 4, give 3 * 52 - 2 * 4 = 148.
    w -= (GetItemCount() - 1) * overlap;
}

void YMenuBar::ComputeRects()
{
    YControl::ComputeRects();
    // Items are measured again for the client height the layout gave, so multi-line items fill the
    // bar.
    MeasureItems(ClientRect.GetHeight());
}

YRect YMenuBar::GetItemCell(int index)
{
    YStyle* style = GetStyle();
    int left = style->GetMetric(YStdMetric::MenuBarLeftSize);
    int right = style->GetMetric(YStdMetric::MenuBarRightSize);
    int overlap = style->GetMetric(YStdMetric::MenuBarOverlapSize);
    int x = ClientRect.x1;
    // Each earlier cell moves x by its width less the overlap; index is not checked, so callers
    // keep it in range. Cells span the client height.
    for (int j = 0; j < index; j++)
        x += left + Items[j]->Width + right - overlap;
    return {x, ClientRect.y1, x + left + Items[index]->Width + right - 1, ClientRect.y2};
}

int YMenuBar::ItemFromPoint(int x, int y)
{
    YTreeLockGuard hold(this, false);
    for (int i = 0; i < GetItemCount(); i++)
        if (GetItemCell(i).Contains({x, y}))
            return i;
    return -1;
}

void YMenuBar::Paint(YDrawer& drawer)
{
    YTreeLockGuard hold(this, false);
    int left = GetStyle()->GetMetric(YStdMetric::MenuBarLeftSize);
    int right = GetStyle()->GetMetric(YStdMetric::MenuBarRightSize);
    YColor shape = GetColor(YStdColor::Shape);
    auto paint = [&](int i)
    {
        YRect cell = GetItemCell(i);
        // The cell is clipped to the client rect across, but spans the full control height.
        cell = {std::max(cell.x1, ClientRect.x1), 0, std::min(cell.x2, ClientRect.x2), Size.y - 1};
        if (cell.IsEmpty())
            return;
        if (i == Current)
        {
            YColor highlight = shape;
            // The highlight's alpha is about 90/256 of the shape colour's, so 255 gives 90.
            highlight.A = static_cast<uint8_t>(((highlight.A + 1) * 90) >> 8);
            drawer.FillRectangle(cell, highlight, YColorOp::Alphablend);
        }
        Items[i]->Content.Paint(drawer, {cell.x1 + left, cell.y1, cell.x2 - right, cell.y2});
    };
    // The current item is painted last so its highlight lies over overlapping neighbours.
    for (int i = 0; i < GetItemCount(); i++)
        if (i != Current)
            paint(i);
    if (Current >= 0 && Current < GetItemCount())
        paint(Current);
}

YStdCursor YMenuBar::GetCursor(const YSize& point)
{
    int index = ItemFromPoint(point.x, point.y);
    // The link cursor shows only over enabled items.
    if (index >= 0 && Items[index]->Enabled)
        return YStdCursor::Link;
    return YControl::GetCursor(point);
}

void YMenuBar::CloseMenuOf(int index)
{
    // Hides the drop-down chain of a valid, enabled item that has a menu; otherwise does nothing.
    if (index < 0 || index >= GetItemCount() || !Items[index]->Enabled || !Items[index]->SubMenu)
        return;
    Items[index]->SubMenu->HideChain();
}

void YMenuBar::OpenMenuOf(int index)
{
    // Opens nothing outside MenuMode.
    if (!MenuMode || index < 0 || index >= GetItemCount() || !Items[index]->Enabled || !Items[index]->SubMenu)
        return;
    YMenu* menu = Items[index]->SubMenu;
    YRect cell = GetItemCell(index);
    YRect inWindow = GetRectInWindow();
    YWindowSystem* system = System();
    YRect frame = system ? system->GetFrame(GetWindow()) : YRect{0, 0, 0, 0};
    menu->TakeStyleOf(this);
    int w = 0;
    int h = 0;
    menu->GetContentSize(w, h);
    menu->Resize(menu->GetStyle()->ClientToOuter(menu, {w, h}));
    // The screen position is the cell's left and the bar's bottom within the window, offset by the
    // window frame.
    menu->MoveInsideScreen({cell.x1 + inWindow.x1 + frame.x1, inWindow.y1 + Size.y + frame.y1});
    // The result is reset and the bar set as owner, so the menu reports back with YMsgMenuResult
    // instead of ending a modal loop.
    menu->ResetResult();
    menu->SetOwnerControl(this);
    menu->ShowWindow();
    menu->BringToFront();
    menu->UpdateWindow();
}

void YMenuBar::SetCurrent(int index)
{
    YTreeLockGuard hold(this, true);
    // The old menu closes when the index changes or menu mode is off, and a change repaints and
    // posts a change event. The new item's menu then opens, which OpenMenuOf allows only in
    // MenuMode.
    if (index != Current || !MenuMode)
    {
        CloseMenuOf(Current);
        if (index != Current)
        {
            Current = index;
            InvalidateVisibleArea();
            PostOnChange();
        }
    }
    OpenMenuOf(index);
}

void YMenuBar::PostMenuEvent(YMenu* menu, void* item)
{
    YOnMenuParams params;
    params.sender = this;
    params.menu = menu;
    params.item = item;
    MenuEvent.Post(&YEventProcessor::GetGlobal(), params);
}

bool YMenuBar::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    int x = message.x - rect.x1;
    // Hit tests use the client's vertical middle, so only x decides the item.
    int middle = (ClientRect.y1 + ClientRect.y2) / 2;
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            YTreeLockGuard hold(this, true);
            // A press toggles menu mode. On an item without a menu it instead notifies that item,
            // posts MenuEvent with no menu, and drops the highlight and the mode.
            MenuMode = !MenuMode;
            int index = ItemFromPoint(x, middle);
            if (index >= 0 && !Items[index]->SubMenu)
            {
                YOnNotifyParams params;
                params.sender = Items[index].get();
                Items[index]->NotifyEvent.Post(&YEventProcessor::GetGlobal(), params);
                PostMenuEvent(nullptr, Items[index].get());
                SetCurrent(-1);
                MenuMode = false;
            }
            else
            {
                SetCurrent(index);
            }
            return true;
        }
        // Hovering moves the highlight, and in menu mode opens the hovered item's menu.
        case YMsgMouseMove: SetCurrent(ItemFromPoint(x, middle)); return true;
        case YMsgMouseLeave:
            // The highlight stays while the bar has focus or a menu is open.
            if (!IsFocused() && !MenuMode)
                SetCurrent(-1);
            break;
        case YMsgKeyDown:
            if (message.key == YKeyReturn)
            {
                MenuMode = true;
                OpenMenuOf(Current);
                return true;
            }
            if (message.key == YKeyRight || message.key == YKeyLeft)
            {
                // Left and Right step one item, clamped at the ends.
                int index = Current + (message.key == YKeyRight ? 1 : -1);
                SetCurrent(std::max(0, std::min(index, GetItemCount() - 1)));
                return true;
            }
            // Any other key selects the first item when none is current.
            if (Current < 0)
                SetCurrent(0);
            break;
        case YMsgKeyUp:
            if (message.key == YKeyReturn || message.key == YKeyRight || message.key == YKeyLeft)
                return true;
            if (Current < 0)
                SetCurrent(0);
            break;
        case YMsgFocusGained:
            if (Current < 0)
                SetCurrent(0);
            break;
        case YMsgFocusLost: SetCurrent(-1); break;
        case YMsgMenuResult:
        {
            MenuMode = false;
            auto* menu = static_cast<YMenu*>(message.sender);
            // For code 2 (cancelled), MenuMode is now off, so SetCurrent(Current) closes the menu
            // but keeps the highlight. Otherwise the chosen item is posted and the highlight
            // cleared.
            if (message.value == 2)
            {
                SetCurrent(Current);
            }
            else
            {
                PostMenuEvent(menu, menu ? menu->GetChosenItem() : nullptr);
                SetCurrent(-1);
            }
            // The bar's window comes back to the front after the drop-down closes.
            if (GetWindow())
                GetWindow()->BringToFront();
            return true;
        }
        default: break;
    }
    return YControl::OnMessage(message);
}
