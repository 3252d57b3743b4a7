/*
 * Lays out table rows of cells side by side, each cell a container padded by its inset. A row
 * first gives autosize cells their measured width and fixed cells their pixel width. It then
 * shares what remains among percentage cells and writes each result into the cell's LaidOutWidth.
 * Arrange, GetHeightForWidth and Paint each recompute the column widths from the width they are
 * given. A cell's Paint places its content using the LaidOutHeight set by its last Arrange.
 */
#include "graphics/stml/YSTMLTable.h"

#include <algorithm>
#include <memory>

#include "graphics/drawing/YDrawer.h"

namespace
{

// The unbounded width at which an autosize cell is measured.
constexpr int32_t UnboundedWidth = 0x7FFFFFFF;

// The row width a cell of the percentage needs to be the width wide: ceil(width x 100 / p).
int32_t RowWidthFor(int32_t width, int32_t percent)
{
    // Both callers pass only positive percentages. Width 30 at 40 percent gives (40 + 3000 - 1) /
    // 40 = 75, and 40 percent of 75 is 30.
    return YSTMLClamp((percent + static_cast<int64_t>(width) * 100 - 1) / percent);
}

} // namespace

// Cell

int32_t YSTMLTableCell::Arrange(YSTMLContext& context, int32_t width, int32_t height)
{
    const int32_t inset = GetInset();
    // The content is laid out inside the inset on every side, so width 100 with inset 4 gives 92.
    const int32_t content = YSTMLContainer::Arrange(context, YSTMLClamp(int64_t(width) - 2 * inset),
                                                    YSTMLClamp(int64_t(height) - 2 * inset));
    LaidOutHeight = YSTMLClamp(int64_t(content) + 2 * inset);
    return LaidOutHeight;
}

int32_t YSTMLTableCell::GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth)
{
    const int32_t inset = GetInset();
    const int32_t height =
        YSTMLContainer::GetHeightForWidth(context, YSTMLClamp(int64_t(width) - 2 * inset), usedWidth);
    usedWidth = YSTMLClamp(static_cast<int64_t>(usedWidth) + 2 * inset);
    return YSTMLClamp(static_cast<int64_t>(height) + 2 * inset);
}

int32_t YSTMLTableCell::GetMinimalWidth(YSTMLContext& context)
{
    int32_t width = YSTMLContainer::GetMinimalWidth(context);
    // A pixel or metric width can raise the content's minimum; a percentage is ignored here.
    if (!Width.IsPercent())
        width = std::max(width, Width.GetPixels(*context.Drawer, true));
    return YSTMLClamp(int64_t(width) + 2 * GetInset());
}

int32_t YSTMLTableCell::GetMinimalHeight(YSTMLContext& context)
{
    return YSTMLClamp(int64_t(YSTMLContainer::GetMinimalHeight(context)) + 2 * GetInset());
}

void YSTMLTableCell::Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted)
{
    const bool content = PaintBackground(context, rect, inverted, Border, BorderOpacity);
    const int64_t inset = GetInset();
    // The content height from the last Arrange, without the insets.
    const int64_t height = int64_t(LaidOutHeight) - 2 * inset;
    const int64_t top = rect.y1 + inset;
    const int64_t bottom = rect.y2 - inset;
    int64_t first = top;
    int64_t last = bottom;
    if (VerticalPlacement == 2)
    {
        // Bottom placement makes the content end at the bottom inset, but it never starts above
        // the top inset.
        first = std::max(top, bottom - height + 1);
    }
    else if (VerticalPlacement == 1)
    {
        // Centred on the whole rectangle: rows 0..99 with content height 50 give (0+99+2-50)/2 =
        // 25, so rows 25..74. If that would not start below the top inset, the content fills the
        // space instead.
        const int64_t centred = (int64_t(rect.y1) + rect.y2 + 2 - height) / 2;
        if (centred > top)
        {
            first = centred;
            last = centred + height - 1;
        }
    }
    const YRectT<int> items(YSTMLClamp(rect.x1 + inset), YSTMLClamp(first), YSTMLClamp(rect.x2 - inset),
                            YSTMLClamp(last));
    PaintItems(context, items, content);
}

// Row

YSTMLTableRow::YSTMLTableRow(const YSTMLTableRow& other)
    : YSTMLItem(other), Height(other.Height), Padding(other.Padding), BorderOpacity(other.BorderOpacity),
      Border(other.Border), CellSpaces(other.CellSpaces)
{
    Cells.reserve(other.Cells.size());
    for (const YSTMLTableCell* cell : other.Cells)
        AddCell(new YSTMLTableCell(*cell));
}

YSTMLTableRow::~YSTMLTableRow()
{
    for (YSTMLTableCell* cell : Cells)
        delete cell;
}

void YSTMLTableRow::AddCell(YSTMLTableCell* cell)
{
    // The unique_ptr deletes the cell if push_back throws. Once stored, the row owns the cell and
    // deletes it in its destructor.
    std::unique_ptr<YSTMLTableCell> owned(cell);
    Cells.push_back(cell);
    owned.release();
}

int32_t YSTMLTableRow::GetFrame() const
{
    // Spaces sit between cells, so n cells have n - 1 and an empty row counts none. Three cells
    // with spacing 2 and inset 3 give 4 + 6 = 10.
    const int64_t spaces = static_cast<int64_t>(std::max<size_t>(Cells.size(), 1) - 1) * CellSpaces;
    return YSTMLClamp(spaces + 2 * GetInset());
}

int32_t YSTMLTableRow::MeasureFixedColumns(YSTMLContext& context)
{
    int64_t fixed = 0;
    int64_t percentSum = 0;
    int32_t open = 0;
    for (YSTMLTableCell* cell : Cells)
    {
        const int32_t inset = cell->GetInset();
        if (cell->Autosize)
        {
            // The used width already holds the cell's inset; it is counted once more.
            int32_t used = 0;
            // Measured at an unbounded width, the cell reports the width its content needs.
            cell->GetHeightForWidth(context, UnboundedWidth, used);
            cell->LaidOutWidth = YSTMLClamp(static_cast<int64_t>(used) + 2 * inset);
            fixed += cell->LaidOutWidth;
        }
        else if (cell->Width.IsPercent())
        {
            // A percentage of zero marks an open cell, which takes a share of whatever percentage
            // the others leave.
            if (cell->Width.Value != 0)
                percentSum += cell->Width.Value;
            else
                open++;
        }
        else
        {
            cell->LaidOutWidth =
                YSTMLClamp(static_cast<int64_t>(cell->Width.GetPixels(*context.Drawer, true)) + 2 * inset);
            fixed += cell->LaidOutWidth;
        }
    }
    // The percentage left over, shared among the open cells in order.
    int64_t left = 100 - percentSum;
    for (YSTMLTableCell* cell : Cells)
    {
        if (open == 0)
            break;
        if (cell->Autosize || !cell->Width.IsPercent() || cell->Width.Value != 0)
            continue;
        // Integer shares leave the remainder to later cells, so 50 left among three gives 16, 17,
        // 17. The share is written into Width.Value, so later calls treat these cells as having
        // that percentage.
        const int32_t share = YSTMLClamp(left / open);
        cell->Width.Value = share;
        left -= share;
        open--;
    }
    return YSTMLClamp(fixed);
}

void YSTMLTableRow::ComputeColumnWidths(YSTMLContext& context, int32_t available)
{
    // Percentages apply to the width left after autosize and fixed cells: 300 available and 100
    // fixed leave 200, of which a 25 percent cell gets 50.
    const int32_t rest = YSTMLClamp(static_cast<int64_t>(available) - MeasureFixedColumns(context));
    for (YSTMLTableCell* cell : Cells)
        if (cell->Width.IsPercent() && !cell->Autosize)
            cell->LaidOutWidth = cell->Width.GetWithin(*context.Drawer, rest, true);
}

int32_t YSTMLTableRow::Arrange(YSTMLContext& context, int32_t width, int32_t height)
{
    const int32_t inset = GetInset();
    ComputeColumnWidths(context, YSTMLClamp(static_cast<int64_t>(width) - GetFrame()));
    int32_t tallest = 0;
    for (YSTMLTableCell* cell : Cells)
        tallest =
            std::max(tallest, cell->Arrange(context, cell->LaidOutWidth, YSTMLClamp(int64_t(height) - 2 * inset)));
    int32_t result = YSTMLClamp(int64_t(tallest) + 2 * inset);
    if (Height.IsSet())
        result = Height.GetAtLeast(*context.Drawer, result, height, false);
    LaidOutHeight = result;
    return result;
}

int32_t YSTMLTableRow::GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth)
{
    // A fixed pixel or metric height answers without laying out the cells.
    if (Height.IsSet() && !Height.IsPercent())
    {
        usedWidth = GetMinimalWidth(context);
        return Height.GetPixels(*context.Drawer, false);
    }
    int64_t used = GetFrame();
    ComputeColumnWidths(context, YSTMLClamp(width - used));
    int32_t tallest = 0;
    int32_t need = 0;
    for (YSTMLTableCell* cell : Cells)
    {
        int32_t cellUsed = 0;
        tallest = std::max(tallest, cell->GetHeightForWidth(context, cell->LaidOutWidth, cellUsed));
        // Autosize and fixed cells add their own width. A percentage cell instead yields the row
        // width at which its share would fit its used width, and the largest of these is added.
        if (cell->Autosize || !cell->Width.IsPercent())
            used += cell->LaidOutWidth;
        else if (cell->Width.Value > 0)
            need = std::max(need, RowWidthFor(cellUsed, cell->Width.Value));
    }
    usedWidth = YSTMLClamp(used + need);
    return YSTMLClamp(int64_t(tallest) + 2 * GetInset());
}

int32_t YSTMLTableRow::GetMinimalWidth(YSTMLContext& context)
{
    int64_t width = MeasureFixedColumns(context);
    int32_t need = 0;
    for (YSTMLTableCell* cell : Cells)
        if (cell->Width.IsPercent() && !cell->Autosize && cell->Width.Value > 0)
            need = std::max(need, RowWidthFor(cell->GetMinimalWidth(context), cell->Width.Value));
    // The fixed widths, plus the row width the neediest percentage cell requires at its minimal
    // width, plus spacing and insets.
    return YSTMLClamp(width + need + GetFrame());
}

int32_t YSTMLTableRow::GetMinimalHeight(YSTMLContext& context)
{
    if (Height.IsSet() && !Height.IsPercent())
        return Height.GetPixels(*context.Drawer, false);
    int32_t tallest = 0;
    for (YSTMLTableCell* cell : Cells)
        tallest = std::max(tallest, cell->GetMinimalHeight(context));
    return YSTMLClamp(int64_t(tallest) + 2 * GetInset());
}

void YSTMLTableRow::Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted)
{
    const bool content = PaintBackground(context, rect, inverted, Border, BorderOpacity);
    const int64_t inset = GetInset();
    ComputeColumnWidths(context, YSTMLClamp(int64_t(rect.x2) - rect.x1 + 1 - GetFrame()));
    // Cells go left to right from inside the row's inset. Each spans the row's height less the
    // insets and is followed by the spacing.
    int64_t x = rect.x1 + inset;
    for (YSTMLTableCell* cell : Cells)
    {
        cell->Paint(context,
                    YRectT<int>(YSTMLClamp(x), YSTMLClamp(rect.y1 + inset), YSTMLClamp(x + cell->LaidOutWidth - 1),
                                YSTMLClamp(rect.y2 - inset)),
                    content);
        x += int64_t(cell->LaidOutWidth) + CellSpaces;
    }
}

bool YSTMLTableRow::IsMultiLine() const
{
    // An empty row is not multi-line.
    return std::any_of(Cells.begin(), Cells.end(), [](const YSTMLTableCell* cell) { return cell->IsMultiLine(); });
}
