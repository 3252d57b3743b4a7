// YCheckGrid: a grid of on/off cells, each bound to a byte of the caller's (not owned; a byte
// that is not 0 is on). Rows and columns may carry labels; cells outside the active range are
// dimmed and fixed; a column or a row may be kept to one cell on; grids linked in a ring line up
// their cells. YTimeLine: a row of labelled points on a line, one per caption of the caller's
// list, the current one emphasised.
#pragma once

#include "foundation/text/YString.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <vector>

class YCheckGrid : public YControl
{
public:
    enum : uint32_t
    {
        // Switching a cell on clears the other cells of its column.
        FlagOnePerColumn = 1,
        // ... of its row; with FlagOnePerColumn of the whole grid.
        FlagOnePerRow = 2,
        // Requests to switch a cell off are carried out.
        FlagMaySwitchOff = 4,
        // Cells are rectangles; otherwise circles, with odd cell sizes.
        FlagSquareCells = 8,
        // Cells touch.
        FlagNoGaps = 16,
        // A click toggles the cell; dragging changes nothing.
        FlagToggle = 32,
    };

    YCheckGrid(YControl* parent, const YString& name, YSize size, bool noBackground);
    ~YCheckGrid() override;

    // Resizes the cell table; new cells are unbound, the active range becomes the whole grid.
    void SetGridSize(YSize size);
    int GetColumnCount() const { return Columns; }
    int GetRowCount() const { return Rows; }
    // Binds a cell to a byte of the caller's (null unbinds it).
    void BindCell(int column, int row, uint8_t* value);
    uint8_t* GetCell(int column, int row) const;
    void SetActiveRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    YRectT<int> GetActiveRange() const { return Active; }
    void SetRowLabel(int row, const YString& label);
    void SetColumnLabel(int column, const YString& label);
    void SetGridFlags(uint32_t flags) { GridFlags = flags; }
    uint32_t GetGridFlags() const { return GridFlags; }
    void SetMarkedRows(const std::vector<int>& rows) { MarkedRows = rows; }
    void SetMarkedColumns(const std::vector<int>& columns) { MarkedColumns = columns; }
    // Puts this grid into the ring of another: all of them use the widest row labels and the
    // tallest cells of the ring.
    void LinkTo(YCheckGrid* other);
    void Unlink();

    // Sets a cell (see the flags), then runs the OnChange handlers and repaints.
    virtual void SetCell(int column, int row, uint8_t value);
    // The cell under a point of the grid (control coordinates) inside the active range, or
    // false.
    bool CellFromPoint(const YSize& point, int& column, int& row);

    // The measured sizes: row-label width, cell height and width, column-label height.
    int GetRowLabelWidth() const { return RowLabelWidth; }
    int GetCellWidth() const { return CellWidth; }
    int GetCellHeight() const { return CellHeight; }
    int GetColumnLabelHeight() const { return ColumnLabelHeight; }
    // The row-label width and cell height used: the largest of the ring.
    int GetSharedRowLabelWidth() const;
    int GetSharedCellHeight() const;

    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 3; }
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override { Invalidate(); }
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;

private:
    void Measure();
    void MeasureWith(YDrawer& drawer);
    // The grid's area: left and top of the cells, width and height (client rectangle based).
    void GetGridArea(int& gx, int& gy, int& width, int& height) const;
    bool IsActive(int column, int row) const;

    int Columns = 0;
    int Rows = 0;
    std::vector<uint8_t*> Cells; // [row * Columns + column]
    YRectT<int> Active{0, 0, -1, -1};
    std::vector<YString> RowLabels;
    std::vector<YString> ColumnLabels;
    bool HasRowLabels = false;
    bool HasColumnLabels = false;
    int RowLabelWidth = 0;
    int CellHeight = 10;
    int CellWidth = 10;
    int ColumnLabelHeight = 0;
    std::vector<int> MarkedRows;
    std::vector<int> MarkedColumns;
    YCheckGrid* NextLinked = this;
    uint32_t GridFlags = FlagMaySwitchOff | FlagSquareCells;
};

class YTimeLine : public YControl
{
public:
    // The list stays the caller's; it may change it and repaint.
    YTimeLine(YControl* parent, const YString& name, const std::vector<YContent>* entries);

    // The caller writes the current index and repaints.
    int CurrentIndex = 0;
    // The font of the current entry's caption; -1: the control's font.
    int CurrentFont = -1;

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;

private:
    const std::vector<YContent>* Entries;
};
