/*
 * Tests a check grid whose cells are each bound to one byte. It covers how window points map to
 * cells, how clicks and drags change the bound bytes under each combination of grid flags,
 * toggling with change notifications, a row-label width shared by linked grids, and a time line's
 * content size. The fixture builds a 4-by-3 grid inside a test panel and binds every cell to one
 * byte of an array in row-major order. It then sends synthetic mouse messages, aimed at cell
 * centres, straight to the grid's message handler. Each test reads the byte array back to see what
 * a message did.
 */
#include "YStandardTestSupport.h"

#include "gui/controls/YRenderer.h"
#include "gui/standard/YCheckGrid.h"

#include <array>

namespace
{

// A grid of bytes bound to every cell, shown in a panel.
struct YGridFixture
{
    // Four columns by three rows gives twelve cells. Bytes is indexed row * Columns + column, so
    // cell (2, 1) is byte 6.
    static constexpr int Columns = 4;
    static constexpr int Rows = 3;
    std::array<uint8_t, Columns * Rows> Bytes{};
    // Grid is declared before Panel, so its nullptr initializer runs first and the lambda's later
    // assignment is not overwritten.
    YCheckGrid* Grid = nullptr;
    YTestPanel Panel;

    // The body dereferences Grid, so it relies on the panel's builder lambda having run inside
    // Panel's constructor. The lambda captures the fixture by reference.
    explicit YGridFixture(uint32_t flags)
        : Panel(
              [&](YControl* window, YLayout* layout)
              {
                  Grid = new YCheckGrid(window, "grid", {Columns, Rows}, true);
                  // At this minimal size, 80 by 60 over 4 by 3 cells gives cells of 20 by 20
                  // pixels.
                  Grid->SetMinimalClientSize({80, 60});
                  layout->AddControl(Grid);
              })
    {
        Grid->SetGridFlags(flags);
        for (int row = 0; row < Rows; row++)
            for (int column = 0; column < Columns; column++)
                Grid->BindCell(column, row, &Bytes[static_cast<size_t>(row * Columns + column)]);
    }
    // Returns a reference, so tests can both read and preset a cell's byte. It uses the same
    // row-major index as BindCell.
    uint8_t& At(int column, int row) { return Bytes[static_cast<size_t>(row * Columns + column)]; }
    // The window point at the middle of a cell.
    YSize CellCentre(int column, int row)
    {
        const YRect client = Grid->GetClientRectangle();
        const int width = client.x2 - client.x1, height = client.y2 - client.y1;
        const YSize offset = Grid->GetRectInWindow().GetTopLeft();
        // (2 * column + 1) / (2 * Columns) of the width is the middle of a cell. With a client
        // width of 80, column 1 lands at 3 * 80 / 8 = 30 pixels from client.x1, midway between 20
        // and 40. Multiplying before dividing keeps integer rounding small. The grid's top-left in
        // its window is added, giving a window point.
        return {offset.x + client.x1 + (2 * column + 1) * width / (2 * Columns),
                offset.y + client.y1 + (2 * row + 1) * height / (2 * Rows)};
    }
    // Hands the message to OnMessage directly rather than through an event queue. It returns
    // whether the grid handled it. The modifiers carry held mouse buttons as well as keys, as the
    // drag tests show.
    bool Send(int type, int column, int row, uint8_t modifiers = 0)
    {
        YWindowMessage message;
        message.type = type;
        const YSize point = CellCentre(column, row);
        message.x = point.x;
        message.y = point.y;
        message.modifiers = modifiers;
        return Grid->OnMessage(message);
    }
};

} // namespace

TEST_F(YGuiTest, ACheckGridMapsPointsToTheCellsOfItsActiveRange)
{
    YGridFixture fixture(YCheckGrid::FlagMaySwitchOff | YCheckGrid::FlagSquareCells);
    YCheckGrid* grid = fixture.Grid;
    const YRect client = grid->GetClientRectangle();
    // Makes sure the grid has real width before probing its corners.
    ASSERT_GT(client.x2 - client.x1, 8);
    int column = -1, row = -1;
    EXPECT_TRUE(grid->CellFromPoint({client.x1, client.y1}, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    // The last pixel inside the client rectangle is x2 - 1, y2 - 1, and it maps to the last cell
    // (3, 2).
    EXPECT_TRUE(grid->CellFromPoint({client.x2 - 1, client.y2 - 1}, column, row));
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 2);
    // The right and bottom edges lie past the last column and row.
    EXPECT_FALSE(grid->CellFromPoint({client.x2, client.y1}, column, row));
    EXPECT_FALSE(grid->CellFromPoint({client.x1, client.y2}, column, row));
    EXPECT_FALSE(grid->CellFromPoint({client.x1 - 1, client.y1}, column, row));
    // Outside the active range nothing is hit, and clicks go to the base control.
    grid->SetActiveRange(1, 0, 3, 2);
    EXPECT_FALSE(grid->CellFromPoint({client.x1, client.y1}, column, row));
    // The return value is ignored here; only the byte shows whether the grid acted.
    fixture.Send(YMsgLeftDown, 0, 0);
    EXPECT_EQ(fixture.At(0, 0), 0);
    fixture.Send(YMsgLeftDown, 1, 0);
    EXPECT_EQ(fixture.At(1, 0), 1);
}

TEST_F(YGuiTest, ACollapsedCheckGridHasNoCells)
{
    // One or no pixel of grid width or height: every point misses instead of dividing by zero.
    for (const YSize size : {YSize{1, 30}, YSize{30, 1}, YSize{0, 0}})
    {
        // Built with no parent window and sized by hand, so no layout is involved.
        YCheckGrid grid(nullptr, "grid", {4, 3}, true);
        grid.SetSizeField(size);
        // Recomputes the client rectangle from the forced size.
        grid.ComputeRects();
        const YRect client = grid.GetClientRectangle();
        // Scans one pixel beyond the client rectangle on every side.
        for (int y = client.y1 - 1; y <= client.y2 + 1; y++)
            for (int x = client.x1 - 1; x <= client.x2 + 1; x++)
            {
                // Seeded with 5 so that the check below proves a miss writes -1.
                int column = 5, row = 5;
                EXPECT_FALSE(grid.CellFromPoint({x, y}, column, row)) << size.x << "x" << size.y;
                EXPECT_EQ(column, -1);
            }
    }
}

TEST_F(YGuiTest, CheckGridClicksFollowTheGridFlags)
{
    // Free cells: left on, Ctrl+left and right off, dragging paints.
    {
        YGridFixture fixture(YCheckGrid::FlagMaySwitchOff | YCheckGrid::FlagSquareCells);
        EXPECT_TRUE(fixture.Send(YMsgLeftDown, 2, 1));
        EXPECT_EQ(fixture.At(2, 1), 1);
        // With FlagMaySwitchOff set, a left click with YModCommand switches the cell off.
        fixture.Send(YMsgLeftDown, 2, 1, YModCommand);
        EXPECT_EQ(fixture.At(2, 1), 0);
        // A move with the left button held paints the cell under the pointer on; with the right
        // button held it paints it off.
        fixture.Send(YMsgMouseMove, 3, 1, YModLeftButton);
        EXPECT_EQ(fixture.At(3, 1), 1);
        fixture.Send(YMsgMouseMove, 3, 1, YModRightButton);
        EXPECT_EQ(fixture.At(3, 1), 0);
    }
    // One per column without switching off: a right click changes nothing, a left click moves
    // the column's cell.
    {
        YGridFixture fixture(YCheckGrid::FlagOnePerColumn | YCheckGrid::FlagSquareCells);
        fixture.Send(YMsgLeftDown, 1, 0);
        // Without FlagMaySwitchOff, a right click leaves the cell on.
        fixture.Send(YMsgRightDown, 1, 0);
        EXPECT_EQ(fixture.At(1, 0), 1);
        fixture.Send(YMsgLeftDown, 1, 2);
        EXPECT_EQ(fixture.At(1, 0), 0);
        EXPECT_EQ(fixture.At(1, 2), 1);
        int on = 0;
        for (int row = 0; row < YGridFixture::Rows; row++)
            on += fixture.At(1, row);
        EXPECT_EQ(on, 1);
    }
    // One per row and per column: one cell of the whole grid.
    {
        YGridFixture fixture(YCheckGrid::FlagOnePerColumn | YCheckGrid::FlagOnePerRow | YCheckGrid::FlagSquareCells);
        fixture.Send(YMsgLeftDown, 0, 0);
        // (0, 0) and (3, 2) share neither a row nor a column, yet only the later one stays on, so
        // these flags together allow one lit cell in the whole grid.
        fixture.Send(YMsgLeftDown, 3, 2);
        int on = 0;
        for (uint8_t byte : fixture.Bytes)
            on += byte;
        EXPECT_EQ(on, 1);
        EXPECT_EQ(fixture.At(3, 2), 1);
    }
}

TEST_F(YGuiTest, ACheckGridTogglesCellsLogically)
{
    YGridFixture fixture(YCheckGrid::FlagToggle | YCheckGrid::FlagMaySwitchOff | YCheckGrid::FlagSquareCells);
    int changes = 0;
    struct Counter : YEventTarget
    {
        int* Count;
        void OnChange(YOnNotifyParams*) { ++*Count; }
    } counter;
    counter.Count = &changes;
    fixture.Grid->OnChange.AddHandler(&counter, &Counter::OnChange);
    // Any byte that is not 0 is on: a toggle turns it off, and off turns to 1.
    for (uint8_t start : {uint8_t(0), uint8_t(1), uint8_t(7), uint8_t(255)})
    {
        fixture.At(1, 1) = start;
        fixture.Send(YMsgLeftDown, 1, 1);
        // Starts of 7 and 255 show that any nonzero byte counts as on. The first click writes 0
        // and the second writes 1, not the original value.
        EXPECT_EQ(fixture.At(1, 1), start ? 0 : 1) << int(start);
        fixture.Send(YMsgLeftDown, 1, 1);
        EXPECT_EQ(fixture.At(1, 1), start ? 1 : 0) << int(start);
    }
    // Four start values times two clicks give eight notifications, one per click.
    EXPECT_EQ(changes, 8);
    // Dragging in toggle mode changes nothing and runs no handler.
    fixture.Send(YMsgMouseMove, 2, 2, YModLeftButton);
    EXPECT_EQ(fixture.At(2, 2), 0);
    EXPECT_EQ(changes, 8);
}

TEST_F(YGuiTest, LinkedCheckGridsShareTheirRowLabelWidth)
{
    YCheckGrid* grids[3] = {};
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            const char* labels[] = {"C", "Octave", "Velocity level"};
            for (int i = 0; i < 3; i++)
            {
                grids[i] = new YCheckGrid(window, YString("grid") + YString::FromInteger(i), {8, 2}, true);
                grids[i]->SetRowLabel(0, labels[i]);
                if (i > 0)
                    grids[i]->LinkTo(grids[0]);
                layout->AddControl(grids[i]);
            }
        });
    // Grid 2 carries the longest label, so its own label width is the largest.
    const int widest = grids[2]->GetRowLabelWidth();
    EXPECT_GT(widest, grids[0]->GetRowLabelWidth());
    for (YCheckGrid* grid : grids)
    {
        EXPECT_EQ(grid->GetSharedRowLabelWidth(), widest);
        // The first cell starts at the same x in every grid.
        int column = -1, row = -1;
        const YRect client = grid->GetClientRectangle();
        // The point at client.x1 + widest - 1 misses and the point at client.x1 + widest hits. So
        // cells begin right after the shared label column, in every grid, including grid 0 with
        // the shortest label.
        EXPECT_FALSE(grid->CellFromPoint({client.x1 + widest - 1, client.y2 - 1}, column, row));
        EXPECT_TRUE(grid->CellFromPoint({client.x1 + widest, client.y2 - 1}, column, row));
    }
    grids[1]->Unlink();
    // Once unlinked, grid 1 falls back to its own label width.
    EXPECT_EQ(grids[1]->GetSharedRowLabelWidth(), grids[1]->GetRowLabelWidth());
}

TEST_F(YGuiTest, ATimeLineIsAsWideAsItsEntriesTimesTheWidestCaption)
{
    std::vector<YContent> entries;
    YTimeLine* line = nullptr;
    int widths[3] = {};
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            for (const char* text : {"One", "Welcome page", "Two"})
                entries.emplace_back(text, 24);
            line = new YTimeLine(window, "TimeLine", &entries);
            layout->AddControl(line);
        });
    int w = 0, h = 0;
    line->GetContentSize(w, h);
    // Measures each caption with the drawer the line renders with, so the expected width is
    // computed rather than fixed.
    YRenderer::Measure(line,
                       [&](YDrawer& drawer)
                       {
                           for (int i = 0; i < 3; i++)
                               widths[i] = entries[static_cast<size_t>(i)].GetSize(drawer).x;
                       });
    // Three entries times the largest measured caption width.
    EXPECT_EQ(w, 3 * std::max({widths[0], widths[1], widths[2]}));
    EXPECT_GT(h, 16);
    std::vector<YContent> none;
    // With no entries the content size is zero in both directions.
    YTimeLine empty(nullptr, "empty", &none);
    empty.GetContentSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}
