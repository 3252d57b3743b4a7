/*
 * Lays out child controls in a grid of cells whose column widths and row heights can be dragged.
 * In each layout pass, ComputeCellMinimums gathers line minimums and wanted widths from the cell
 * controls. DistributeSizes then fits the stored line sizes to the client area, and ComputeRects
 * places the controls and records the divider offsets. HitTestDividers, GetCursor and Paint read
 * those offsets, and a drag changes line sizes through MoveDivider and then relayouts. Line sizes
 * are doubles that persist across passes and through StoreState and LoadState, and they are
 * truncated only when controls are placed.
 */
#include "gui/standard/YSplitter.h"

#include "gui/controls/YStyle.h"
#include "gui/standard/YXmlNumbers.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

YSplitter::YSplitter(YControl* parent, const YString& name, bool framed) : YControl(parent, name)
{
    SetControlType(static_cast<int>(framed ? YControlType::Panel : YControlType::NoBackground));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagHighlightOnHover);
    SetFlag(YFlagHelpGroup);
    SetFlag(YFlagFreeChildrenExtend, false);
    ActualiseStyleMetrics();
}

int YSplitter::ColumnDivider()
{
    // A divider band is the style's splitter thickness plus Margin on each side, and Paint draws
    // the splitter inside that band.
    return GetStyle()->GetMetric(YStdMetric::VSplitterSize) + 2 * Margin;
}
int YSplitter::RowDivider()
{
    return GetStyle()->GetMetric(YStdMetric::HSplitterSize) + 2 * Margin;
}

void YSplitter::ResizeCellGrid(const YSize& size)
{
    int rows = static_cast<int>(Cells.size());
    int columns = rows > 0 ? static_cast<int>(Cells[0].size()) : 0;
    // Resizing is skipped when the shape already matches. Otherwise existing cells keep their row
    // and column indices, and new cells are default-constructed.
    if (rows == size.y && columns == size.x)
        return;
    Cells.resize(size.y);
    for (auto& row : Cells)
        row.resize(size.x);
}

void YSplitter::SetGridSize(const YSize& size)
{
    {
        YTreeLockGuard hold(this, true);
        ResizeCellGrid(size);
        Rows.resize(size.y);
        Columns.resize(size.x);
    }
    // Relayout runs only once the control is prepared; before that, only the data is resized.
    if (GetFlag(YFlagPrepared))
        Relayout();
}

void YSplitter::SetCellControl(const YSize& cell, YControl* control)
{
    YTreeLockGuard hold(this, true);
    Cells[cell.y][cell.x].Control = control;
    if (control)
    {
        // A placed control seeds its column's and row's sizes from its layout ratio. A null
        // control leaves the sizes unchanged.
        Columns[cell.x].Size = control->GetLayoutRatio().x;
        Rows[cell.y].Size = control->GetLayoutRatio().y;
    }
}

bool YSplitter::SetCellExpanded(const YSize& cell, bool expanded)
{
    YTreeLockGuard hold(this, true);
    bool changed = Cells[cell.y][cell.x].Expanded != expanded;
    Cells[cell.y][cell.x].Expanded = expanded;
    // Stretchability is recomputed for every line: a row stretches when any of its cells is
    // expanded, and a column stretches when any cell in it is expanded. The return value tells
    // whether this one cell's flag changed.
    for (size_t i = 0; i < Rows.size(); i++)
        Rows[i].Stretchable = std::any_of(Cells[i].begin(), Cells[i].end(), [](const Cell& c) { return c.Expanded; });
    for (size_t j = 0; j < Columns.size(); j++)
        Columns[j].Stretchable =
            std::any_of(Cells.begin(), Cells.end(), [j](const std::vector<Cell>& row) { return row[j].Expanded; });
    return changed;
}

void YSplitter::FitCellToControl(YControl* control)
{
    YTreeLockGuard hold(this, false);
    for (size_t i = 0; i < Rows.size(); i++)
        for (size_t j = 0; j < Columns.size(); j++)
            if (Cells[i][j].Control == control)
            {
                // Only the first cell that holds the control is fitted, to the control's minimal
                // size plus its layout border on both sides.
                Columns[j].Size = 2 * control->GetLayoutBorder().x + control->GetMinimalSize().x;
                Rows[i].Size = 2 * control->GetLayoutBorder().y + control->GetMinimalSize().y;
                return;
            }
}

void YSplitter::SetWantedWidth(YControl* control, std::function<int()> wanted)
{
    YTreeLockGuard hold(this, true);
    for (auto& row : Cells)
        for (Cell& cell : row)
            if (cell.Control == control)
                cell.WantedWidth = wanted;
}

void YSplitter::ComputeCellMinimums()
{
    // Wanted sizes are rebuilt on every pass, so a callback that returns 0 or less withdraws its
    // request.
    for (Line& column : Columns)
        column.WantedSize = 0;
    for (auto& row : Cells)
        for (size_t j = 0; j < row.size(); j++)
        {
            Cell& cell = row[j];
            if (cell.Control)
            {
                // A positive wanted width raises the column's WantedSize to twice the border plus
                // the width plus one, keeping the largest value over the column's cells.
                if (cell.WantedWidth && j < Columns.size())
                    if (const int wanted = cell.WantedWidth(); wanted > 0)
                        Columns[j].WantedSize =
                            std::max(Columns[j].WantedSize, 2 * cell.Control->GetLayoutBorder().x + wanted + 1);
                cell.MinimalWidth = 2 * cell.Control->GetLayoutBorder().x + cell.Control->GetMinimalSize().x;
                cell.MinimalHeight = 2 * cell.Control->GetLayoutBorder().y + cell.Control->GetMinimalSize().y;
            }
            else
            {
                cell.MinimalWidth = 1;
                cell.MinimalHeight = 1;
            }
        }
    for (size_t i = 0; i < Rows.size(); i++)
    {
        int largest = 0;
        for (const Cell& cell : Cells[i])
            largest = std::max(largest, cell.MinimalHeight);
        // A line's minimum is its largest cell plus one pixel, so cell heights of 20 and 35 give
        // 36. The minimum is 1 when there are no lines across it.
        Rows[i].MinimalSize = Columns.empty() ? 1 : largest + 1;
    }
    for (size_t j = 0; j < Columns.size(); j++)
    {
        int largest = 0;
        for (const auto& row : Cells)
            largest = std::max(largest, row[j].MinimalWidth);
        Columns[j].MinimalSize = Rows.empty() ? 1 : largest + 1;
    }
}

void YSplitter::GetContentSize(int& w, int& h)
{
    ComputeCellMinimums();
    w = 0;
    h = 0;
    for (const Line& column : Columns)
        w += column.MinimalSize;
    for (const Line& row : Rows)
        h += row.MinimalSize;
    // Bands sit only between lines, so n lines add n-1 bands. Minimums of 36 and 50 with a 6-pixel
    // band need 92.
    if (!Columns.empty())
        w += (static_cast<int>(Columns.size()) - 1) * ColumnDivider();
    if (!Rows.empty())
        h += (static_cast<int>(Rows.size()) - 1) * RowDivider();
}

uint8_t YSplitter::GetStretchFlags()
{
    uint8_t flags = 0;
    for (const auto& row : Cells)
        for (const Cell& cell : row)
            if (cell.Control && cell.Control->IsVisible())
            {
                // Only visible controls count: bit 1 is set when some control has a horizontal
                // ratio, and bit 2 when some control has a vertical ratio.
                if (cell.Control->GetLayoutRatio().x > 0)
                    flags |= 1;
                if (cell.Control->GetLayoutRatio().y > 0)
                    flags |= 2;
            }
    return flags;
}

void YSplitter::DistributeSizes(std::vector<Line>& lines, int available)
{
    if (available <= 0)
        return;
    double weight = 0;
    double fixed = 0;
    for (Line& line : lines)
    {
        // No size starts below its minimum. A stretchable line adds its size, at least 1, to the
        // weight. A fixed line snaps to its minimum and reserves that amount, at least 1, from the
        // space.
        line.Size = std::max(line.Size, static_cast<double>(line.MinimalSize));
        if (line.Stretchable)
        {
            weight += std::max(1.0, line.Size);
        }
        else
        {
            line.Size = line.MinimalSize;
            fixed += line.MinimalSize > 0 ? line.MinimalSize : 1;
        }
    }
    double room = std::max(available - fixed, 0.0);
    // With nothing stretchable, the space is dealt out evenly to every line, and the later lines
    // take the remainder: 10 pixels over 3 lines give 3, 3 and 4.
    if (weight < 1)
    {
        int left = available;
        int count = static_cast<int>(lines.size());
        for (Line& line : lines)
        {
            int share = left / count--;
            line.Size = share;
            left -= share;
        }
    }
    else if (weight != room)
    {
        // Otherwise the stretchable sizes share the room in proportion, each clamped to the range
        // 1 to room. Sizes of 1 and 3 with 200 pixels of room become 50 and 150, and the results
        // may stay fractional.
        for (Line& line : lines)
            if (line.Stretchable)
                line.Size = std::max(0.0, std::clamp(line.Size * room / weight, 1.0, std::max(1.0, room)));
    }
    // Lines below their minimum take from the surplus of stretchable ones, when it suffices.
    double shortage = 0;
    double surplus = 0;
    for (const Line& line : lines)
    {
        // Differences are truncated, so a fraction below one pixel counts as neither shortage nor
        // surplus.
        double d = std::trunc(line.Size - line.MinimalSize);
        if (d < 0)
            shortage -= d;
        else
            surplus += d;
    }
    if (shortage > 0 && surplus >= shortage)
        for (Line& line : lines)
        {
            double d = std::trunc(line.Size - line.MinimalSize);
            if (d < 0)
            {
                line.Size = line.MinimalSize;
            }
            else if (line.Stretchable)
            {
                // Earlier stretchable lines give first, each up to its whole excess, until the
                // shortage is covered.
                double t = std::min(d, shortage);
                line.Size -= t;
                shortage -= t;
            }
        }
    // Lines below the size they want take from the stretchable lines' surplus over what those want.
    const auto above = [](const Line& line)
    { return std::trunc(line.Size - std::max(line.WantedSize, line.MinimalSize)); };
    double wanting = 0;
    double spare = 0;
    for (const Line& line : lines)
    {
        const double d = above(line);
        if (line.WantedSize > 0 && line.Stretchable && d < 0)
            wanting -= d;
        else if (line.Stretchable && d > 0)
            spare += d;
    }
    // Give and take start from the same amount, the smaller of the total deficit and the total
    // spare, so the sum of the sizes is kept. For example, a line that wants 120 at size 100, next
    // to a line with 90 to spare, gains 20 while the other line loses 20.
    double give = std::min(wanting, spare);
    double take = give;
    for (Line& line : lines)
    {
        const double d = above(line);
        if (line.WantedSize > 0 && line.Stretchable && d < 0 && give > 0)
        {
            const double t = std::min(-d, give);
            line.Size += t;
            give -= t;
        }
        else if (line.Stretchable && d > 0 && take > 0)
        {
            const double t = std::min(d, take);
            line.Size -= t;
            take -= t;
        }
    }
}

void YSplitter::ComputeRects()
{
    YControl::ComputeRects();
    // An empty grid places nothing after the base pass.
    if (Rows.empty() || Columns.empty())
        return;
    YRect client = GetClientRectangle();
    ComputeCellMinimums();
    int dc = ColumnDivider();
    int dr = RowDivider();
    // Each direction gets the client extent minus all the divider bands.
    DistributeSizes(Columns, client.x2 - client.x1 + 1 - (static_cast<int>(Columns.size()) - 1) * dc);
    DistributeSizes(Rows, client.y2 - client.y1 + 1 - (static_cast<int>(Rows.size()) - 1) * dr);
    // Divider offsets are measured from 0; HitTestDividers and Paint add the client origin to
    // them.
    ColumnDividers.clear();
    RowDividers.clear();
    double x = 0;
    for (size_t j = 0; j < Columns.size(); j++)
    {
        // Each cell ends at the truncated end of its line, and the next line starts after a band.
        // Column sizes of 100.7 and 50 with a 6-pixel band give 0..99, a band at 100..105, then
        // 106..155, because each fraction is dropped at its own step.
        int right = static_cast<int>(std::trunc(x + Columns[j].Size - 1));
        double y = 0;
        for (size_t i = 0; i < Rows.size(); i++)
        {
            int bottom = static_cast<int>(std::trunc(y + Rows[i].Size - 1));
            if (YControl* control = Cells[i][j].Control)
                control->SetRect({static_cast<int>(x), static_cast<int>(y), right, bottom});
            // Row dividers are recorded only for the first column, since every column shares the
            // same row offsets.
            if (j == 0 && i + 1 < Rows.size())
                RowDividers.push_back(bottom + 1);
            y = bottom + dr + 1;
        }
        if (j + 1 < Columns.size())
            ColumnDividers.push_back(right + 1);
        x = right + dc + 1;
    }
}

YSize YSplitter::HitTestDividers(const YSize& point, bool grab)
{
    // The result holds the column divider index in x and the row divider index in y, with -1 where
    // none is hit; both are set at a crossing. With grab, the pointer's offset inside the band is
    // kept so that a drag does not jump.
    YSize hit{-1, -1};
    YRect client = GetClientRectangle();
    if (!client.Contains(point))
        return hit;
    const int dc = ColumnDivider();
    for (int j = 0; j < static_cast<int>(ColumnDividers.size()); j++)
    {
        const int l = client.x1 + ColumnDividers[j];
        if (point.x >= l && point.x < l + dc)
        {
            hit.x = j;
            if (grab)
                GrabX = point.x - l;
            break;
        }
    }
    const int dr = RowDivider();
    for (int i = 0; i < static_cast<int>(RowDividers.size()); i++)
    {
        const int l = client.y1 + RowDividers[i];
        if (point.y >= l && point.y < l + dr)
        {
            hit.y = i;
            if (grab)
                GrabY = point.y - l;
            break;
        }
    }
    return hit;
}

void YSplitter::MoveDivider(std::vector<Line>& lines, int divider, int p, int dividerSize)
{
    // p arrives as the band's new start. Subtracting each earlier line together with its band
    // turns p into the wanted size of the line before the divider.
    for (int k = 0; k < divider; k++)
        p -= static_cast<int>(std::trunc(lines[k].Size + dividerSize));
    Line& first = lines[divider];
    Line& second = lines[divider + 1];
    // Only the two neighbouring lines change, and their truncated sum is kept. The first line is
    // clamped so that both keep their minimums: sizes 100 and 80 with minimums of 30 and a p of
    // 160 give 150 and 30.
    double total = std::trunc(first.Size + second.Size);
    first.Size =
        std::max(static_cast<double>(first.MinimalSize), std::min(static_cast<double>(p), total - second.MinimalSize));
    second.Size = total - first.Size;
}

bool YSplitter::OnMessage(YWindowMessage& message)
{
    YRect rect = GetRectInWindow();
    YSize point{message.x - rect.x1, message.y - rect.y1};
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            YTreeLockGuard hold(this, true);
            // A press on a band starts dragging that column, that row or both. Every press is
            // consumed.
            YSize hit = HitTestDividers(point, true);
            if (hit.x >= 0 || hit.y >= 0)
            {
                DraggedColumn = hit.x;
                DraggedRow = hit.y;
                InvalidateVisibleArea();
            }
            return true;
        }
        case YMsgMouseMove:
            // While the button is held, each move resizes the dragged lines and relayouts, so
            // DistributeSizes runs again on the new sizes.
            if (GetFlag(YFlagLeftHeld))
            {
                YTreeLockGuard hold(this, true);
                if (DraggedColumn >= 0)
                    MoveDivider(Columns, DraggedColumn, point.x - GrabX, ColumnDivider());
                if (DraggedRow >= 0)
                    MoveDivider(Rows, DraggedRow, point.y - GrabY, RowDivider());
                if (DraggedColumn >= 0 || DraggedRow >= 0)
                    Relayout();
                return true;
            }
            break;
        case YMsgLeftUp:
        {
            YTreeLockGuard hold(this, true);
            // A release always ends the drag and repaints the dividers.
            DraggedColumn = -1;
            DraggedRow = -1;
            InvalidateVisibleArea();
            return true;
        }
        default: break;
    }
    return YControl::OnMessage(message);
}

YStdCursor YSplitter::GetCursor(const YSize& point)
{
    YTreeLockGuard hold(this, false);
    // During a drag the dragged indices decide the cursor, so the resize cursor stays even after
    // the pointer leaves the band.
    YSize hit =
        DraggedColumn >= 0 || DraggedRow >= 0 ? YSize{DraggedColumn, DraggedRow} : HitTestDividers(point, false);
    if (hit.x >= 0 && hit.y >= 0)
        return YStdCursor::Size;
    if (hit.x >= 0)
        return YStdCursor::ArrowLR;
    if (hit.y >= 0)
        return YStdCursor::ArrowUD;
    return YControl::GetCursor(point);
}

void YSplitter::Paint(YDrawer& drawer)
{
    YRect client = GetClientRectangle();
    YStyle* style = GetStyle();
    int vertical = style->GetMetric(YStdMetric::VSplitterSize);
    int horizontal = style->GetMetric(YStdMetric::HSplitterSize);
    for (int j = 0; j < static_cast<int>(ColumnDividers.size()); j++)
    {
        const int s = client.x1 + ColumnDividers[j];
        // The splitter is drawn inside the band, after skipping Margin. The style is told which
        // divider is being dragged.
        style->PaintSplitter(this, drawer, {s + Margin, client.y1, s + Margin + vertical - 1, client.y2}, 2,
                             j == DraggedColumn);
    }
    for (int i = 0; i < static_cast<int>(RowDividers.size()); i++)
    {
        const int s = client.y1 + RowDividers[i];
        style->PaintSplitter(this, drawer, {client.x1, s + Margin, client.x2, s + Margin + horizontal - 1}, 1,
                             i == DraggedRow);
    }
}

void YSplitter::LoadXML(YXmlItem& element)
{
    // The base also creates the child elements.
    YControl::LoadXML(element);
    // A background attribute switches between a plain control and no background. Without the
    // attribute, the constructor's type stays.
    int value = 0;
    if (ReadXmlInt(element, "background", value))
        SetControlType(static_cast<int>(value != 0 ? YControlType::Control : YControlType::NoBackground));
    int columns = 1;
    int rows = 1;
    ReadXmlInt(element, "columns", columns);
    ReadXmlInt(element, "rows", rows);
    SetGridSize({columns, rows});
    int k = 0;
    // Children fill the cells row by row, so with 3 columns the fifth child (k 4) goes to column
    // 1, row 1. Children beyond columns×rows get no cell.
    for (YControl* child : Children)
    {
        if (k >= columns * rows)
            break;
        SetCellControl({k % columns, k / columns}, child);
        k++;
    }
}

bool YSplitter::StoreState(YXmlItem& element)
{
    YControl::StoreState(element);
    YTreeLockGuard hold(this, true);
    // Sizes are stored under the names row<i> and columns<j>. LoadState reads the same names, so
    // the two must change together.
    for (size_t i = 0; i < Rows.size(); i++)
        StoreDouble(element, YString("row") + YString::FromInteger(static_cast<int64_t>(i)), Rows[i].Size);
    for (size_t j = 0; j < Columns.size(); j++)
        StoreDouble(element, YString("columns") + YString::FromInteger(static_cast<int64_t>(j)), Columns[j].Size);
    return true;
}

void YSplitter::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    YTreeLockGuard hold(this, true);
    auto load = [&](std::vector<Line>& lines, const char* prefix)
    {
        // Only the attributes that are present overwrite a size. The next layout still passes all
        // sizes through DistributeSizes.
        for (size_t i = 0; i < lines.size(); i++)
        {
            YString name = YString(prefix) + YString::FromInteger(static_cast<int64_t>(i));
            if (element.FindAttribute(name))
                lines[i].Size = element.GetAttributeWithDefault(name, "0").ToDouble();
        }
    };
    load(Rows, "row");
    load(Columns, "columns");
}
