/*
 * Draws and edits a grid of on/off cells, each pointing at a byte the caller owns, and also draws
 * a time line of captions along a horizontal line. SetGridSize lays out the pointer table row by
 * row, MeasureWith derives label and cell sizes from the small standard font, and Paint and
 * CellFromPoint both divide the area from GetGridArea evenly by the column and row counts, so
 * drawn cells and hit cells agree. Mouse messages go through CellFromPoint to SetCell, which
 * applies the one-per-row or one-per-column rules, writes the byte, runs the OnChange handlers and
 * repaints. Grids linked in a ring share the widest row-label width and the tallest cell height.
 * The time line only reads the caller's caption list and gives every entry a slot as wide as the
 * widest caption.
 */
#include "gui/standard/YCheckGrid.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YRenderer.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{

// Returns the colour with its alpha replaced, clamped to 0-255; the callers pass alphas derived
// from the style's shape colour.
YColor CheckGridAlpha(YColor color, int alpha)
{
    color.A = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return color;
}

// MakeContrasting, then the same alpha replacement; used for the grid lines and shading drawn
// against the shape colour.
YColor CheckGridContrast(YColor color, int alpha)
{
    color.MakeContrasting();
    return CheckGridAlpha(color, alpha);
}

} // namespace

// --- Check grid ---

YCheckGrid::YCheckGrid(YControl* parent, const YString& name, YSize size, bool noBackground) : YControl(parent, name)
{
    // The grid is left out of the tab order.
    SetFlag(YFlagTabStop, false);
    if (noBackground)
        SetControlType(static_cast<int>(YControlType::NoBackground));
    // Builds the cell table; every cell starts unbound and the whole grid starts active.
    SetGridSize(size);
}

YCheckGrid::~YCheckGrid()
{
    // Removes the grid from its ring, so the other grids never walk through a destroyed one in
    // GetSharedRowLabelWidth or GetSharedCellHeight.
    Unlink();
}

void YCheckGrid::SetGridSize(YSize size)
{
    // Negative sizes count as zero.
    const int columns = std::max(0, size.x);
    const int rows = std::max(0, size.y);
    // An unchanged size keeps the table, its bindings and the active range as they are.
    if (columns == Columns && rows == Rows && !Cells.empty())
        return;
    // Copies the overlapping top-left block, recomputing each index with its own table's column
    // count because the row stride changes; e.g. going from 3 columns by 2 rows to 2 by 4, columns
    // 0-1 of rows 0-1 keep their bytes and rows 2-3 start unbound.
    std::vector<uint8_t*> cells(static_cast<size_t>(columns * rows), nullptr);
    for (int row = 0; row < std::min(rows, Rows); row++)
        for (int column = 0; column < std::min(columns, Columns); column++)
            cells[static_cast<size_t>(row * columns + column)] = Cells[static_cast<size_t>(row * Columns + column)];
    Cells = std::move(cells);
    Columns = columns;
    Rows = rows;
    // Labels of surviving rows and columns are kept; new ones are empty.
    RowLabels.resize(static_cast<size_t>(rows));
    ColumnLabels.resize(static_cast<size_t>(columns));
    // Resets the active range to the whole grid; with zero columns x2 is -1, so no column is
    // active.
    Active = {0, 0, columns - 1, rows - 1};
}

void YCheckGrid::BindCell(int column, int row, uint8_t* value)
{
    // Out-of-range coordinates are ignored.
    if (column >= 0 && column < Columns && row >= 0 && row < Rows)
        Cells[static_cast<size_t>(row * Columns + column)] = value;
}

uint8_t* YCheckGrid::GetCell(int column, int row) const
{
    // Null both for coordinates outside the grid and for unbound cells; callers test the pointer
    // before writing through it.
    if (column < 0 || column >= Columns || row < 0 || row >= Rows)
        return nullptr;
    return Cells[static_cast<size_t>(row * Columns + column)];
}

void YCheckGrid::SetActiveRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    // Stored as given, not clamped to the grid: IsActive tests against these values, and Paint
    // clamps them only when drawing the range's lines.
    Active = {firstColumn, firstRow, lastColumn, lastRow};
    Invalidate();
}

void YCheckGrid::SetRowLabel(int row, const YString& label)
{
    if (row >= 0 && row < Rows)
        RowLabels[static_cast<size_t>(row)] = label;
}

void YCheckGrid::SetColumnLabel(int column, const YString& label)
{
    if (column >= 0 && column < Columns)
        ColumnLabels[static_cast<size_t>(column)] = label;
}

void YCheckGrid::LinkTo(YCheckGrid* other)
{
    // Null or this grid itself is ignored.
    if (!other || other == this)
        return;
    // Leaving any current ring first keeps each grid in only one ring.
    Unlink();
    // Splices this grid in right after other in the singly linked circular list.
    NextLinked = other->NextLinked;
    other->NextLinked = this;
}

void YCheckGrid::Unlink()
{
    // Walks the ring to the grid whose NextLinked is this one; a lone grid points to itself, so
    // the loop does not run and the assignments leave it pointing to itself.
    YCheckGrid* before = this;
    while (before->NextLinked != this)
        before = before->NextLinked;
    before->NextLinked = NextLinked;
    NextLinked = this;
}

int YCheckGrid::GetSharedRowLabelWidth() const
{
    // The maximum over every grid of the ring, starting with this one; e.g. an own width of 30
    // with partners of 45 and 20 gives 45.
    int width = RowLabelWidth;
    for (const YCheckGrid* grid = NextLinked; grid != this; grid = grid->NextLinked)
        width = std::max(width, grid->RowLabelWidth);
    return width;
}

int YCheckGrid::GetSharedCellHeight() const
{
    int height = CellHeight;
    for (const YCheckGrid* grid = NextLinked; grid != this; grid = grid->NextLinked)
        height = std::max(height, grid->CellHeight);
    return height;
}

bool YCheckGrid::IsActive(int column, int row) const
{
    return column >= Active.x1 && column <= Active.x2 && row >= Active.y1 && row <= Active.y2;
}

void YCheckGrid::SetCell(int column, int row, uint8_t value)
{
    // Without FlagMaySwitchOff a request for 0 returns here, before OnChange and the repaint.
    if (!(GridFlags & FlagMaySwitchOff) && value == 0)
        return;
    uint8_t* cell = GetCell(column, row);
    // Toggle mode ignores value and the one-per rules and flips the bound byte between 0 and 1.
    if (GridFlags & FlagToggle)
    {
        if (cell)
            *cell = *cell ? 0 : 1;
    }
    else
    {
        if (value)
        {
            const bool perColumn = (GridFlags & FlagOnePerColumn) != 0;
            const bool perRow = (GridFlags & FlagOnePerRow) != 0;
            for (int r = 0; r < Rows; r++)
                for (int c = 0; c < Columns; c++)
                {
                    // Decides per cell whether the rules clear it: both flags clear the whole
                    // grid, one flag clears the target's column or row. The target cell itself is
                    // cleared too and then set below.
                    const bool clear = (perColumn && perRow) || (perColumn && c == column) || (perRow && r == row);
                    if (clear && GetCell(c, r))
                        *GetCell(c, r) = 0;
                }
        }
        // An unbound cell still runs OnChange and the repaint.
        if (cell)
            *cell = value;
    }
    ExecuteOnChange();
    Invalidate();
}

void YCheckGrid::GetGridArea(int& gx, int& gy, int& width, int& height) const
{
    // Uses the ring's shared row-label width, so the cells of linked grids start at the same x;
    // the column-label band is this grid's own.
    gx = ClientRect.x1 + GetSharedRowLabelWidth();
    gy = ClientRect.y1 + ColumnLabelHeight;
    // Width and height are x2 minus left and y2 minus top, one less than the pixel count;
    // CellFromPoint and Paint divide these by the column and row counts.
    width = ClientRect.x2 - gx;
    height = ClientRect.y2 - gy;
}

bool YCheckGrid::CellFromPoint(const YSize& point, int& column, int& row)
{
    column = row = -1;
    int gx = 0, gy = 0, width = 0, height = 0;
    GetGridArea(gx, gy, width, height);
    // A collapsed or empty grid has no cells to hit.
    if (width <= 0 || height <= 0 || Columns <= 0 || Rows <= 0)
        return false;
    if (point.x < gx || point.x > ClientRect.x2 || point.y < gy || point.y > ClientRect.y2)
        return false;
    // Maps the point proportionally: with width 100 and 4 columns, an offset of 60 gives column
    // 60*4/100 = 2. A point on x2 itself gives exactly Columns and is rejected by the test below.
    const int c = (point.x - gx) * Columns / width;
    const int r = (point.y - gy) * Rows / height;
    // The bound checks are needed as well, because the active range may reach past the grid.
    if (!IsActive(c, r) || c >= Columns || r >= Rows)
        return false;
    column = c;
    row = r;
    return true;
}

void YCheckGrid::MeasureWith(YDrawer& drawer)
{
    // Without the small font, labels measure 0 wide and the line height is 0.
    YFont* font = drawer.GetStdFont(YStdFont::Small);
    const int lineHeight = font ? font->GetLineHeight() : 0;
    int widest = 0;
    HasRowLabels = false;
    for (const YString& label : RowLabels)
        if (!label.IsEmpty())
        {
            HasRowLabels = true;
            widest = std::max(widest, font ? font->GetTextWidth(label) : 0);
        }
    // Four pixels beyond the widest label; without row labels there is no label column.
    RowLabelWidth = HasRowLabels ? widest + 4 : 0;
    // Cells are at least 10 scaled pixels tall, and at least one text line tall when rows carry
    // labels.
    CellHeight = HasRowLabels ? std::max(drawer.ScaleY(10), lineHeight) : drawer.ScaleY(10);
    widest = 0;
    HasColumnLabels = false;
    for (const YString& label : ColumnLabels)
        if (!label.IsEmpty())
        {
            HasColumnLabels = true;
            widest = std::max(widest, font ? font->GetTextWidth(label) : 0);
        }
    // Column labels widen every cell to the widest label plus 4.
    CellWidth = HasColumnLabels ? std::max(drawer.ScaleX(10), widest + 4) : drawer.ScaleX(10);
    ColumnLabelHeight = HasColumnLabels ? lineHeight : 0;
    if (!(GridFlags & FlagSquareCells))
    {
        // Circle cells get odd widths and heights, e.g. 10 becomes 11.
        CellWidth |= 1;
        CellHeight |= 1;
    }
}

void YCheckGrid::Measure()
{
    // YRenderer::Measure supplies a drawer for measuring outside of painting.
    YRenderer::Measure(this, [&](YDrawer& drawer) { MeasureWith(drawer); });
}

void YCheckGrid::GetContentSize(int& w, int& h)
{
    // Remeasures so the size reflects the current labels.
    Measure();
    // E.g. 3 columns 11 wide with gaps give 3*(11+4) = 45 plus the ring's row-label width; the
    // height uses the ring's tallest cell.
    const int gap = (GridFlags & FlagNoGaps) ? 0 : 4;
    w = Columns * (CellWidth + gap) + GetSharedRowLabelWidth();
    h = Rows * (GetSharedCellHeight() + gap) + ColumnLabelHeight;
}

void YCheckGrid::ComputeRects()
{
    YControl::ComputeRects();
    // Remeasures after the base class has set the rectangles, so the sizes follow label and font
    // changes.
    Measure();
}

void YCheckGrid::Paint(YDrawer& drawer)
{
    // Also guards columnEdge and rowEdge below, which divide by these counts.
    if (Columns <= 0 || Rows <= 0)
        return;
    int gx = 0, gy = 0, width = 0, height = 0;
    GetGridArea(gx, gy, width, height);
    const YRectT<int> client = ClientRect;
    const YColor shape = drawer.GetStdColor(YStdColor::Shape);
    const int a = shape.A;
    const YColor full = shape;
    // The alphas scale with the shape colour's own alpha: at 255, dim and faint get
    // (255*40+40)/256 = 40, line gets 120, and shade, derived from line's 120, gets
    // (120*20+20)/256 = 9.
    const YColor dim = CheckGridAlpha(shape, (a * 40 + 40) / 256);
    const YColor line = CheckGridContrast(shape, (a * 120 + 120) / 256);
    const YColor faint = CheckGridContrast(shape, (a * 40 + 40) / 256);
    const YColor shade = CheckGridAlpha(line, (line.A * 20 + 20) / 256);
    const YColorOp blend = YColorOp::Alphablend;
    // Edges split the area proportionally, so cells differ by at most a pixel and match the
    // mapping in CellFromPoint.
    auto columnEdge = [&](int k) { return gx + k * width / Columns; };
    auto rowEdge = [&](int j) { return gy + j * height / Rows; };
    YFont* font = drawer.GetStdFont(YStdFont::Small);

    // Labels, dimmed outside the active range.
    if (HasColumnLabels && font)
        for (int k = 0; k < Columns; k++)
            if (!ColumnLabels[static_cast<size_t>(k)].IsEmpty())
                drawer.AlignedTextOut(font, {columnEdge(k), client.y1, columnEdge(k + 1), gy},
                                      ColumnLabels[static_cast<size_t>(k)], 25,
                                      k >= Active.x1 && k <= Active.x2 ? full : dim, blend);
    if (HasRowLabels && font)
        for (int j = 0; j < Rows; j++)
            if (!RowLabels[static_cast<size_t>(j)].IsEmpty())
                drawer.AlignedTextOut(font, {client.x1, rowEdge(j), gx, rowEdge(j + 1)},
                                      RowLabels[static_cast<size_t>(j)], 25,
                                      j >= Active.y1 && j <= Active.y2 ? full : dim, blend);
    // Grid lines, then every second column and row shaded.
    for (int k = 0; k <= Columns; k++)
        drawer.FillRectangle({columnEdge(k), gy, columnEdge(k), client.y2}, faint, blend);
    // Like the columns, Rows + 1 one-pixel lines, including both outer edges.
    for (int j = 0; j <= Rows; j++)
        drawer.FillRectangle({gx, rowEdge(j), client.x2, rowEdge(j)}, faint, blend);
    // Odd-numbered columns and rows get the shade, e.g. columns 1 and 3 of five.
    if (Columns >= 2)
        for (int k = 1; k < Columns; k += 2)
            drawer.FillRectangle({columnEdge(k), gy, columnEdge(k + 1), client.y2}, shade, blend);
    if (Rows >= 2)
        for (int j = 1; j < Rows; j += 2)
            drawer.FillRectangle({gx, rowEdge(j), client.x2, rowEdge(j + 1)}, shade, blend);
    // The active range's lines.
    const int ax1 = columnEdge(std::max(0, Active.x1)), ax2 = columnEdge(std::min(Columns, Active.x2 + 1));
    // The active range is clamped to the grid here, so a range reaching past it is outlined only
    // up to the grid's outer edges, in the stronger line colour.
    const int ay1 = rowEdge(std::max(0, Active.y1)), ay2 = rowEdge(std::min(Rows, Active.y2 + 1));
    for (int k = std::max(0, Active.x1); k <= std::min(Columns, Active.x2 + 1); k++)
        drawer.FillRectangle({columnEdge(k), ay1, columnEdge(k), ay2}, line, blend);
    for (int j = std::max(0, Active.y1); j <= std::min(Rows, Active.y2 + 1); j++)
        drawer.FillRectangle({ax1, rowEdge(j), ax2, rowEdge(j)}, line, blend);
    // Marked rows and columns.
    for (int j : MarkedRows)
        if (j >= 0 && j < Rows)
            drawer.FillRectangle({ax1, rowEdge(j), ax2, rowEdge(j + 1)}, faint, blend);
    // Marked rows and columns, with out-of-range indices skipped, are shaded only across the
    // active range's extent.
    for (int k : MarkedColumns)
        if (k >= 0 && k < Columns)
            drawer.FillRectangle({columnEdge(k), ay1, columnEdge(k + 1), ay2}, faint, blend);
    // The cells that are on.
    const int inset = (GridFlags & FlagNoGaps) ? 1 : 2;
    // Cells that are on are filled inset by 1 pixel without gaps, else by 2; cells outside the
    // active range draw dim.
    for (int j = 0; j < Rows; j++)
        for (int k = 0; k < Columns; k++)
        {
            const uint8_t* cell = GetCell(k, j);
            if (!cell || !*cell)
                continue;
            const YColor color = IsActive(k, j) ? full : dim;
            const YRectT<int> box{columnEdge(k), rowEdge(j), columnEdge(k + 1), rowEdge(j + 1)};
            if (GridFlags & FlagSquareCells)
                drawer.FillRectangle({box.x1 + inset, box.y1 + inset, box.x2 - inset, box.y2 - inset}, color, blend);
            else
            {
                // Half the smaller cell dimension less 4; e.g. cells 20 by 15 give 7 - 4 = 3, and
                // cells under 10 pixels in either dimension get no circle.
                const int radius = std::min(height / Rows / 2, width / Columns / 2) - 4;
                if (radius > 0)
                    drawer.FillCircle({(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2}, radius, color, blend);
            }
        }
}

void YCheckGrid::GenerateHelp(YXmlItem& item)
{
    YControl::GenerateHelp(item);
    // Adds the control's name, a description and one item per mouse action, each translated.
    item.SetAttribute("controlname", YTranslateMessage("Check grid"));
    item.SetAttribute("control", YTranslateMessage("Check grid controls a grid of on/off values."));
    for (const char* text : {"<control>Left mouse button</control> toggles value of an item.",
                             "<control>Left mouse button</control> click and drag turns the items on.",
                             "<control>Right mouse button</control> click and drag turns the items off. You can also "
                             "use the <control>left mouse button while holding ctrl key</control>."})
        item.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

bool YCheckGrid::OnMessage(YWindowMessage& message)
{
    // Converts window coordinates into control coordinates before hit testing.
    const YSize point{message.x - WindowOffset.x, message.y - WindowOffset.y};
    int column = -1, row = -1;
    const bool mouse = message.type == YMsgLeftDown || message.type == YMsgLeftDoubleClick ||
                       message.type == YMsgRightDown || message.type == YMsgRightDoubleClick ||
                       message.type == YMsgMouseMove;
    // Non-mouse messages and mouse messages outside an active cell go to the base class;
    // everything handled below returns true.
    if (!mouse || !CellFromPoint(point, column, row))
        return YControl::OnMessage(message);
    // The command modifier turns a left click or a left drag into switching off.
    const bool off = (message.modifiers & YModCommand) != 0;
    switch (message.type)
    {
        case YMsgLeftDown:
        case YMsgLeftDoubleClick: SetCell(column, row, off ? 0 : 1); break;
        case YMsgRightDown:
        case YMsgRightDoubleClick: SetCell(column, row, 0); break;
        default:
            // Moves in toggle mode change nothing, so a drag over a cell does not flip it again
            // after the click.
            if (GridFlags & FlagToggle)
                break;
            // A move with the left button held switches cells on (off with command), with the
            // right button held off; a move with no button is still consumed.
            if (message.modifiers & YModLeftButton)
                SetCell(column, row, off ? 0 : 1);
            else if (message.modifiers & YModRightButton)
                SetCell(column, row, 0);
            break;
    }
    return true;
}

YStdCursor YCheckGrid::GetCursor(const YSize& point)
{
    int column = -1, row = -1;
    // The link cursor shows over active cells; elsewhere the base class decides.
    return CellFromPoint(point, column, row) ? YStdCursor::Link : YControl::GetCursor(point);
}

// --- Time line ---

YTimeLine::YTimeLine(YControl* parent, const YString& name, const std::vector<YContent>* entries)
    : YControl(parent, name), Entries(entries)
{
    // Display only: no background, no tab stop, no input.
    SetControlType(static_cast<int>(YControlType::NoBackground));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
    LayoutRatio.y = 0;
    LayoutBorder.y = 10;
}

void YTimeLine::GetContentSize(int& w, int& h)
{
    w = h = 0;
    // A missing or empty list measures 0 by 0.
    if (!Entries || Entries->empty())
        return;
    // Measures every entry in CurrentFont when one is set, so the slots fit the emphasised
    // caption, then restores the control's font.
    const int font = Font;
    if (CurrentFont != -1)
        Font = CurrentFont;
    int widest = 0, tallest = 0;
    YRenderer::Measure(this,
                       [&](YDrawer& drawer)
                       {
                           for (const YContent& entry : *Entries)
                           {
                               const YVector2DT<int> size = entry.GetSize(drawer);
                               widest = std::max(widest, size.x);
                               tallest = std::max(tallest, size.y);
                           }
                       });
    Font = font;
    // Every entry gets a slot as wide as the widest caption; the 16 extra pixels hold the line and
    // dots, which Paint places 8 pixels above the bottom.
    w = static_cast<int>(Entries->size()) * widest;
    h = tallest + 16;
}

void YTimeLine::Paint(YDrawer& drawer)
{
    if (!Entries || Entries->empty())
        return;
    const YRectT<int> client = ClientRect;
    const int n = static_cast<int>(Entries->size());
    // Slot width, e.g. a 301-pixel client with 3 entries gives 100.
    const int cell = (client.x2 - client.x1 + 1) / n;
    const YColor color = drawer.GetStdColor(YStdColor::Shape);
    const int lineY = client.y2 - 8;
    // The line runs from the first slot's centre to the last's.
    drawer.FillRectangle({client.x1 + cell / 2, lineY, client.x2 - cell / 2, lineY}, color, YColorOp::Alphablend);
    for (int i = 0; i < n; i++)
    {
        const bool current = i == CurrentIndex;
        const int left = client.x1 + i * (client.x2 - client.x1) / n;
        // The current entry's dot has radius 4, the others 2.
        drawer.FillCircle({left + cell / 2, lineY}, current ? 4 : 2, color, YColorOp::Alphablend);
        // Alpha and font are set on a local YContent before painting: 255 for the current entry,
        // 150 for the others.
        YContent caption = (*Entries)[static_cast<size_t>(i)];
        YContentData& data = caption.Edit();
        data.Alpha = data.PictureAlpha = current ? 255 : 150;
        if (current && CurrentFont != -1)
            data.Font = CurrentFont;
        // Captions fill the slot down to 16 pixels above the bottom, leaving room for the line.
        caption.Paint(drawer, {left, client.y1, left + cell, client.y2 - 16});
    }
}
