/*
 * Keeps a vector of rows, each with a fixed array of 32 cell pointers, and an insertion point that
 * AddControl, NextCell and SetSpan move along a row before wrapping to the next. Each control's
 * layout item data packs its horizontal span in the low 16 bits and its vertical span in the high
 * 16 bits. Arrange and ComputeSize take the same path: they measure the rows, build a stack table
 * of column widths and ratios, widen columns under spanning controls and even out column groups.
 * From there Arrange places the controls, and ComputeSize charges the table size to the
 * accumulators.
 */
#include "gui/layouts/YLayoutGrid.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"

#include <algorithm>

namespace
{

void CheckColumnCount(int columns)
{
    if (columns < 1 || columns > YLayoutGrid::MaximalColumns)
        throw YException("A grid layout has 1 to 32 columns.", YErrorBadArgument);
}

// An empty cell counts as hidden; the result is 0 or 1.
int Visible(const YControl* control)
{
    return control && control->GetFlag(YFlagVisible);
}

// The product is formed in 64 bits so large ratios times extents do not overflow int, and a zero
// divisor yields 0. Example: MulDiv(3, 200, 4) = 150.
int64_t MulDiv(int64_t a, int64_t b, int64_t c)
{
    return c != 0 ? a * b / c : 0;
}

} // namespace

// CheckColumnCount throws before any row is made when the count is outside 1 to 32.
YLayoutGrid::YLayoutGrid(YControl* owner, int columns, int rows) : YLayout(owner), Columns(columns)
{
    CheckColumnCount(columns);
    SetRows(rows);
}

int YLayoutGrid::GetHorizontalSpan(const YControl* control)
{
    // The cast to int16_t makes the low half signed.
    return static_cast<int16_t>(control->GetLayoutItemData() & 0xffff);
}

int YLayoutGrid::GetVerticalSpan(const YControl* control)
{
    return static_cast<int16_t>((control->GetLayoutItemData() >> 16) & 0xffff);
}

void YLayoutGrid::SetVerticalSpan(YControl* control, int span)
{
    // The low half (horizontal span) is kept. Example: data 0x00000003 with span 2 becomes
    // 0x00020003.
    control->SetLayoutItemData(
        static_cast<int32_t>((control->GetLayoutItemData() & 0xffff) | (static_cast<uint32_t>(span & 0xffff) << 16)));
}

void YLayoutGrid::LoadXML(YXmlItem& element)
{
    YLayout::LoadXML(element);
    int value = 0;
    if (YReadIntAttribute(element, "columns", value))
        SetColumns(value);
    if (YReadIntAttribute(element, "rows", value))
        SetRows(value);
    if (YReadIntAttribute(element, "verticalfill", value))
        VerticalFill = value != 0 ? 1 : 0;
    // The group period is read as given; EvenColumnGroups ignores values outside 1 to Columns - 1.
    YReadIntAttribute(element, "columnspancount", ColumnSpanCount);
}

void YLayoutGrid::LoadItemXML(YControl* control, YXmlItem& element)
{
    int value = 0;
    if (YReadIntAttribute(element, "hspan", value))
    {
        // A span is limited to the row, so the insertion point never moves further.
        value = std::clamp(value, 1, Columns);
        // The span is stored without advancing, and the loop then steps the insertion point over
        // the value - 1 cells the control covers.
        SetSpan(control, value, false);
        for (int i = 1; i < value; i++)
            NextCell();
    }
    // A span reaches no further than the most rows a grid is given at once; placing limits it
    // to the rows there are.
    if (YReadIntAttribute(element, "vspan", value))
        SetVerticalSpan(control, std::clamp(value, 1, MaximalRows));
}

void YLayoutGrid::SetColumns(int columns)
{
    CheckColumnCount(columns);
    // The rows stay, but controls beyond the new count are cleared from them and removed from the
    // layout's list.
    if (columns < Columns)
        for (Row& row : Rows)
            for (int c = columns; c < Columns; c++)
                if (YControl* control = row.Cells[c])
                {
                    row.Cells[c] = nullptr;
                    YLayout::RemoveControl(control);
                }
    Columns = columns;
    // This keeps the insertion column inside the new width.
    InsertColumn = std::min(InsertColumn, Columns - 1);
}

void YLayoutGrid::SetRows(int rows)
{
    // Only the upper bound is checked; a negative count empties the grid through std::max(0,
    // rows).
    if (rows > MaximalRows)
        throw YException("A grid layout has at most 4096 rows.", YErrorBadArgument);
    while (static_cast<int>(Rows.size()) < rows)
        Rows.emplace_back();
    while (static_cast<int>(Rows.size()) > std::max(0, rows))
        Rows.pop_back();
    Rows.shrink_to_fit();
}

void YLayoutGrid::AddRow()
{
    Rows.emplace_back();
    // The insertion point moves to the start of the new row.
    InsertRow = static_cast<int>(Rows.size()) - 1;
    InsertColumn = 0;
}

void YLayoutGrid::NextCell()
{
    // When the insertion point is past the last row, a row is appended and the point lands on its
    // second column.
    if (InsertRow == static_cast<int>(Rows.size()))
    {
        Rows.emplace_back();
        InsertColumn = 1;
    }
    else
    {
        InsertColumn++;
    }
    // Stepping past the last column wraps to the start of the next row.
    if (InsertColumn >= Columns)
    {
        InsertColumn = 0;
        InsertRow++;
    }
}

void YLayoutGrid::SetControlAt(int column, int row, YControl* control)
{
    if (column < 0 || column >= Columns || row < 0 || row >= static_cast<int>(Rows.size()))
        throw YException("Index out of range.");
    // A control already in the cell is removed from the layout's list before the new one takes its
    // place.
    if (YControl* previous = Rows[row].Cells[column])
    {
        Rows[row].Cells[column] = nullptr;
        YLayout::RemoveControl(previous);
    }
    Rows[row].Cells[column] = control;
    AppendControl(control);
    // Both spans are reset to 1 whenever a control is placed in a cell.
    SetSpan(control, 1, false);
    SetVerticalSpan(control, 1);
}

void YLayoutGrid::AddControl(YControl* control)
{
    // A row is appended only when the insertion point has run past the end.
    if (InsertRow >= static_cast<int>(Rows.size()))
    {
        Rows.emplace_back();
        InsertRow = static_cast<int>(Rows.size()) - 1;
        InsertColumn = 0;
    }
    SetControlAt(InsertColumn, InsertRow, control);
    if (++InsertColumn >= Columns)
    {
        InsertColumn = 0;
        InsertRow++;
    }
}

void YLayoutGrid::SetSpan(YControl* control, int span, bool advance)
{
    // The high half (vertical span) is kept and the new span is masked to 16 bits.
    control->SetLayoutItemData(
        static_cast<int32_t>((control->GetLayoutItemData() & 0xffff0000u) | (static_cast<uint32_t>(span) & 0xffff)));
    if (advance)
        for (int i = 1; i < span; i++)
            NextCell();
}

void YLayoutGrid::RemoveControl(YControl* control)
{
    YLayout::RemoveControl(control);
    // Only the first cell holding the control is cleared. A row left with no controls is erased,
    // which shifts the rows below it up one, and the insertion row is lowered by one.
    for (size_t r = 0; r < Rows.size(); r++)
        for (int c = 0; c < Columns; c++)
            if (Rows[r].Cells[c] == control)
            {
                Rows[r].Cells[c] = nullptr;
                bool empty = std::all_of(std::begin(Rows[r].Cells), std::end(Rows[r].Cells),
                                         [](YControl* cell) { return cell == nullptr; });
                if (empty)
                {
                    Rows.erase(Rows.begin() + static_cast<long>(r));
                    Rows.shrink_to_fit();
                    InsertRow--;
                }
                return;
            }
}

int YLayoutGrid::LimitedHorizontalSpan(const YControl* control, int column) const
{
    // The span is cut to the columns left in the row and is at least 1, even for a stored 0 or
    // negative span. Example: span 5 at column 30 of 32 gives 2.
    return std::max(1, std::min(GetHorizontalSpan(control), Columns - column));
}

int YLayoutGrid::LimitedVerticalSpan(const YControl* control, int row) const
{
    // The same limit applied to the rows below, counting this one.
    return std::max(1, std::min(GetVerticalSpan(control), static_cast<int>(Rows.size()) - row));
}

// Row heights (from the computer, or from the current extents when none is given), ratios and
// the all-plastic marks; true when some row is all plastic.
bool YLayoutGrid::MeasureRows(SizeComputer* computer)
{
    bool anyAllPlastic = false;
    for (Row& row : Rows)
    {
        // AllPlastic starts true, so a row with no counted control stays marked all plastic.
        row.AllPlastic = true;
        row.Height = 0;
        row.Ratio = 0;
        for (int c = 0; c < Columns; c++)
        {
            YControl* control = row.Cells[c];
            // Controls spanning several rows never set a row's height.
            if (!Visible(control) || GetVerticalSpan(control) > 1)
                continue;
            // Without a computer, the current extent plus the border on both sides is used.
            int height = computer ? computer->GetHeight(control)
                                  : YEffectiveExtent(control, 1) + 2 * control->GetLayoutBorder().y;
            row.Height = std::max(row.Height, height);
            row.Ratio = std::max(row.Ratio, control->GetLayoutRatio().y);
            if (!control->GetFlag(YFlagPlastic))
                row.AllPlastic = false;
        }
        anyAllPlastic = anyAllPlastic || row.AllPlastic;
    }
    return anyAllPlastic;
}

// Widens the columns under a control spanning from column to column + span - 1 until they reach
// need, either by width or through the columns' ratios.
void YLayoutGrid::ShareSpan(ColumnTable& columns, int column, int span, int need, bool proportional, int controlRatio)
{
    int sum = 0;
    bool anyRatio = false;
    // The sum stops at the first ratio column and counts only the widths up to and including it.
    for (int c = column; c < column + span; c++)
    {
        sum += columns[c].Width;
        if (columns[c].Ratio != 0)
        {
            anyRatio = true;
            break;
        }
    }
    if (!anyRatio)
    {
        int extra = need - sum;
        if (extra <= 0)
            return;
        if (!proportional)
        {
            // An even split with the remainder on the first column. Example: extra 10 over span 3
            // gives 4, 3, 3.
            for (int c = column + 1; c < column + span; c++)
                columns[c].Width += extra / span;
            columns[column].Width += extra - (extra / span) * (span - 1);
        }
        else if (sum == 0)
        {
            // When all widths are zero, the first column takes the whole extra and at least the
            // control's ratio.
            columns[column].Width += extra;
            columns[column].Ratio = std::max(columns[column].Ratio, controlRatio);
        }
        else
        {
            // The extra is shared in proportion to the current widths, and the last column with
            // width takes what is left. Example: widths 10 and 30 with extra 20 give 5 and 15.
            for (int c = column; c < column + span && sum > 0; c++)
            {
                int old = columns[c].Width;
                int add = static_cast<int>(MulDiv(old, extra, sum));
                if (sum - old <= 0)
                    add = extra;
                columns[c].Width += add;
                sum -= old;
                extra -= add;
            }
        }
        return;
    }
    // Here the sum counts only the widths up to the first ratio column.
    if (sum >= need)
        return;
    int ratioSum = 0;
    // The fixed columns' widths come off need, and each ratio column grows to its ratio's share of
    // the rest but never shrinks.
    for (int c = column; c < column + span; c++)
    {
        if (columns[c].Ratio == 0)
            need -= columns[c].Width;
        ratioSum += columns[c].Ratio;
    }
    for (int c = column; c < column + span; c++)
        if (columns[c].Ratio != 0)
            columns[c].Width = std::max(columns[c].Width, static_cast<int>(MulDiv(columns[c].Ratio, need, ratioSum)));
}

void YLayoutGrid::EvenColumnGroups(ColumnTable& columns)
{
    // Columns period apart form a group; a period of 0 or less, or of at least the column count,
    // changes nothing.
    int period = ColumnSpanCount;
    if (period <= 0 || period >= Columns)
        return;
    for (int start = 0; start < period; start++)
    {
        bool withRatio = false, withoutRatio = false;
        int widest = 0;
        for (int c = start; c < Columns; c += period)
        {
            (columns[c].Ratio > 0 ? withRatio : withoutRatio) = true;
            widest = std::max(widest, columns[c].Width);
        }
        // In a group that mixes ratio and fixed columns, the ratio columns lose their ratio and
        // take the group's widest width.
        if (withRatio && withoutRatio)
            for (int c = start; c < Columns; c += period)
                if (columns[c].Ratio > 0)
                {
                    columns[c].Ratio = 0;
                    columns[c].Width = widest;
                }
    }
}

// The heights of all-plastic rows are found again from the plastic extent at each column's final
// width. Non-plastic and row-spanning controls are ignored here.
void YLayoutGrid::MeasurePlasticRows(const ColumnTable& columns)
{
    for (Row& row : Rows)
    {
        if (!row.AllPlastic)
            continue;
        row.Height = 0;
        for (int c = 0; c < Columns; c++)
        {
            YControl* control = row.Cells[c];
            if (Visible(control) && control->GetFlag(YFlagPlastic) && GetVerticalSpan(control) <= 1)
                row.Height = std::max(row.Height, control->GetPlasticExtent(0, columns[c].Width));
        }
    }
}

YRectT<int> YLayoutGrid::Arrange(YControl*, const YRectT<int>& area)
{
    // An empty grid takes nothing and returns the whole area.
    if (Rows.empty())
        return area;
    int rowSpace = GetSpace(true);
    int gap = GetGridSpace(true);
    // 1. Rows.
    bool anyAllPlastic = MeasureRows(nullptr);
    // 2. Vertical fill.
    if (VerticalFill)
    {
        // The fixed rows and the spacing between counted rows come off the height, and the ratio
        // rows share the rest. Example: height 100, rows 20 (fixed), ratio 1, ratio 3, spacing 5
        // give free 70, then rows of 17 and 53; the last ratio row absorbs the rounding.
        int free = area.GetHeight();
        int ratioSum = 0, counted = 0;
        for (const Row& row : Rows)
        {
            if (row.Ratio != 0)
            {
                ratioSum += row.Ratio;
                counted++;
            }
            else if (row.Height > 0)
            {
                free -= row.Height;
                counted++;
            }
        }
        free -= (counted - 1) * rowSpace;
        for (Row& row : Rows)
            if (row.Ratio != 0)
            {
                row.Height = static_cast<int>(MulDiv(row.Ratio, free, ratioSum));
                free -= row.Height;
                ratioSum -= row.Ratio;
            }
    }
    // 3. Column widths.
    // The column table lives on the stack: measuring allocates nothing.
    ColumnTable columns{};
    // In this pass, spanning controls only mark the column as wide, and plastic width is taken at
    // the row's height.
    for (int c = 0; c < Columns; c++)
    {
        int width = 0, ratio = 0;
        bool wide = false;
        for (const Row& row : Rows)
        {
            YControl* control = row.Cells[c];
            if (row.AllPlastic || !Visible(control))
                continue;
            if (LimitedHorizontalSpan(control, c) >= 2)
                wide = true;
            else if (control->GetFlag(YFlagPlastic))
                width = std::max(width, control->GetPlasticExtent(1, row.Height));
            else if (control->GetLayoutRatio().x > 0)
                ratio = std::max(ratio, control->GetLayoutRatio().x);
            else
                width = std::max(width, YEffectiveExtent(control, 0) + 2 * control->GetLayoutBorder().x);
        }
        // A column with no width of its own gets ratio 100 when a spanning control starts in it or
        // the previous column has width.
        if (ratio != 0 || width != 0)
            columns[c] = {width, ratio};
        else if (wide || (c > 0 && columns[c - 1].Width > 0))
            columns[c] = {0, 100};
        else
            columns[c] = {0, 0};
    }
    // 4. Spanning controls.
    for (int c = 0; c < Columns; c++)
        for (const Row& row : Rows)
        {
            YControl* control = row.Cells[c];
            // Spanning controls with a horizontal ratio are skipped; they get width from the ratio
            // share below.
            if (!Visible(control) || control->GetLayoutRatio().x != 0)
                continue;
            int span = LimitedHorizontalSpan(control, c);
            if (span < 2)
                continue;
            int need = control->GetFlag(YFlagPlastic) ? control->GetPlasticExtent(1, row.Height)
                                                      : YEffectiveExtent(control, 0) + 2 * control->GetLayoutBorder().x;
            ShareSpan(columns, c, span, need, false, 0);
        }
    // 5. Column groups.
    EvenColumnGroups(columns);
    // 6. Horizontal share.
    int free = area.GetWidth() - (Columns - 1) * gap;
    int ratioSum = 0;
    for (int c = 0; c < Columns; c++)
    {
        if (columns[c].Ratio == 0)
            free -= columns[c].Width;
        ratioSum += columns[c].Ratio;
    }
    for (int c = 0; c < Columns; c++)
        if (Column& column = columns[c]; column.Ratio > 0)
        {
            column.Width = std::max(column.Width, static_cast<int>(MulDiv(column.Ratio, free, ratioSum)));
            free -= column.Width;
            ratioSum -= column.Ratio;
        }
    // 7. Rows that are all plastic.
    if (anyAllPlastic)
        MeasurePlasticRows(columns);
    // 8. Placement. Each row's sum of the heights above it lets a control spanning many rows be
    // measured in one step.
    int64_t above = 0;
    // Prefix sums of the row heights; afterwards above holds the height of the whole table.
    for (Row& row : Rows)
    {
        row.HeightsAbove = above;
        above += row.Height;
    }
    int y = area.y1;
    for (size_t r = 0; r < Rows.size(); r++)
    {
        const Row& row = Rows[r];
        // A row with no height takes no spacing.
        if (row.Height <= 0)
            continue;
        int x = area.x1;
        for (int c = 0; c < Columns; c++)
        {
            if (YControl* control = row.Cells[c])
            {
                int spanX = LimitedHorizontalSpan(control, c);
                int spanY = LimitedVerticalSpan(control, static_cast<int>(r));
                int width = 0;
                for (int k = 0; k < spanX; k++)
                    width += columns[c + k].Width;
                // Example: heights 10, 20, 30 and a control in row 0 with vertical span 2 give 30
                // - 0 = 30, plus one row spacing. A span that reaches the last row uses the total
                // in above.
                const size_t end = r + static_cast<size_t>(spanY);
                const int height =
                    static_cast<int>((end < Rows.size() ? Rows[end].HeightsAbove : above) - row.HeightsAbove);
                control->PlaceInRect(
                    {x, y, x + width - 1 + (spanX - 1) * gap, y + height - 1 + (spanY - 1) * rowSpace});
            }
            // x moves on for every column, empty cells included, so the columns stay aligned.
            x += columns[c].Width + gap;
        }
        y += row.Height + rowSpace;
    }
    // The area below the grid is returned; y already includes the spacing after the last row.
    return {area.x1, y, area.x2, area.y2};
}

void YLayoutGrid::ComputeSize(YControl*, YLayoutSizes& sizes, SizeComputer& computer)
{
    int rowSpace = GetSpace(true);
    int gap = GetGridSpace(true);
    // 1. Rows.
    bool anyAllPlastic = MeasureRows(&computer);
    // 2. Columns.
    // The column table lives on the stack: measuring allocates nothing.
    ColumnTable columns{};
    // When no visible control stands outside the all-plastic rows, the accumulators are left
    // untouched.
    bool anyMet = false;
    for (int c = 0; c < Columns; c++)
        for (const Row& row : Rows)
        {
            YControl* control = row.Cells[c];
            if (row.AllPlastic || !Visible(control))
                continue;
            anyMet = true;
            // A spanning control counts for anyMet, but its width is added in the next pass.
            if (LimitedHorizontalSpan(control, c) > 1)
                continue;
            if (control->GetFlag(YFlagPlastic))
            {
                columns[c].Width = std::max(columns[c].Width, control->GetPlasticExtent(1, row.Height));
            }
            else
            {
                columns[c].Width = std::max(columns[c].Width, computer.GetWidth(control));
                columns[c].Ratio = std::max(columns[c].Ratio, control->GetLayoutRatio().x);
            }
        }
    if (!anyMet)
        return;
    // 3. Spanning controls.
    for (int c = 0; c < Columns; c++)
        for (const Row& row : Rows)
        {
            YControl* control = row.Cells[c];
            if (row.AllPlastic || !Visible(control))
                continue;
            int span = LimitedHorizontalSpan(control, c);
            if (span >= 2)
                ShareSpan(columns, c, span, computer.GetWidth(control), true, control->GetLayoutRatio().x);
        }
    // 4. Ratio columns.
    int ratioSum = 0;
    for (int c = 0; c < Columns; c++)
        ratioSum += columns[c].Ratio;
    // The total width is the smallest at which every ratio column gets its width at its ratio's
    // share. Example: ratios 1 and 3 with widths 30 and 60 give 120 and 80, so the total is 120
    // and the widths become 30 and 90.
    int64_t widest = 0;
    for (int c = 0; c < Columns; c++)
        if (columns[c].Ratio > 0)
            widest = std::max(widest, MulDiv(columns[c].Width, ratioSum, columns[c].Ratio));
    for (int c = 0; c < Columns; c++)
        if (columns[c].Ratio > 0)
            columns[c].Width = static_cast<int>(MulDiv(columns[c].Ratio, widest, ratioSum));
    // 5. Rows that are all plastic; 6. column groups.
    if (anyAllPlastic)
        MeasurePlasticRows(columns);
    EvenColumnGroups(columns);
    // 7. Table size.
    int width = (Columns - 1) * gap;
    for (int c = 0; c < Columns; c++)
        width += columns[c].Width;
    int height = 0;
    for (const Row& row : Rows)
        if (row.Height > 0)
            height += row.Height + rowSpace;
    // The last row's spacing is kept, and an empty table still takes one spacing. Example: rows 10
    // and 20 with spacing 5 give 40.
    height = std::max(0, height - rowSpace) + rowSpace;
    // 8. Accumulators.
    sizes.ConsumedHeight += height;
    sizes.NeededHeight -= height;
    sizes.TrailingLeft = 0;
    sizes.TrailingRight = 0;
    sizes.TrailingTop = std::max(0, std::min(rowSpace, -sizes.NeededHeight));
    sizes.NeededHeight = std::max(0, sizes.NeededHeight);
    sizes.NeededWidth = std::max(sizes.NeededWidth, width);
}

uint8_t YLayoutGrid::GetStretchFlags()
{
    uint8_t flags = 0;
    for (const Row& row : Rows)
        for (int c = 0; c < Columns; c++)
        {
            YControl* control = row.Cells[c];
            if (!Visible(control))
                continue;
            uint8_t own = control->GetStretchFlags();
            if (control->GetLayoutRatio().x > 0)
                flags |= own & 1;
            // Vertical stretch is reported only when VerticalFill is on, because only then do row
            // ratios share height.
            if (VerticalFill && control->GetLayoutRatio().y > 0)
                flags |= own & 2;
        }
    return flags;
}
