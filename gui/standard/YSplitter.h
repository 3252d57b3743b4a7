// YSplitter: child controls in a grid of cells whose dividers the user drags. Column widths and
// row heights are weights scaled to the available space at every layout, never below what the
// cells need; a column whose cell wants more than it needs takes it from the others' surplus
// first. Collapsed rows and columns keep their minimal size. The sizes are window state.
#pragma once

#include "gui/controls/YControl.h"

#include <functional>
#include <vector>

class YSplitter : public YControl
{
public:
    struct Cell
    {
        int32_t MinimalWidth = 0;
        int32_t MinimalHeight = 0;
        bool Expanded = true;
        YControl* Control = nullptr;
        // The width the cell's control wants, asked at every layout; none for 0.
        std::function<int()> WantedWidth;
    };
    struct Line
    {
        double Size = 100.0;
        int32_t MinimalSize = 1;
        bool Stretchable = true;
        // Taken from the other lines' surplus over theirs, as far as it goes; 0 for none.
        int32_t WantedSize = 0;
    };

    YSplitter(YControl* parent, const YString& name, bool framed = false);

    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override;
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    void OnCollapsedChange() override { Relayout(); }
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    void SetGridSize(const YSize& size);
    void SetCellControl(const YSize& cell, YControl* control);
    bool SetCellExpanded(const YSize& cell, bool expanded);
    void FitCellToControl(YControl* control);
    // The width the control's cell wants beyond its smallest (its borders added here); null for none.
    void SetWantedWidth(YControl* control, std::function<int()> wanted);
    YControl* GetCellControl(const YSize& cell) const { return Cells[cell.y][cell.x].Control; }
    std::vector<Line>& GetColumns() { return Columns; }
    std::vector<Line>& GetRows() { return Rows; }

    // Fits the sizes of one list into an available length.
    static void DistributeSizes(std::vector<Line>& lines, int available);
    // {column divider, row divider} under a point in control coordinates, -1 for none.
    YSize HitTestDividers(const YSize& point, bool grab);

private:
    void ResizeCellGrid(const YSize& size);
    void ComputeCellMinimums();
    void MoveDivider(std::vector<Line>& lines, int divider, int p, int dividerSize);
    int ColumnDivider();
    int RowDivider();

    std::vector<std::vector<Cell>> Cells;
    std::vector<Line> Rows;
    std::vector<Line> Columns;
    // Where the last layout put each divider, from the client's edge: sizes set since (a cell
    // fitted to its control) take effect at the next layout, the dividers with them.
    std::vector<int> ColumnDividers;
    std::vector<int> RowDividers;
    int32_t DraggedColumn = -1;
    int32_t DraggedRow = -1;
    int32_t GrabX = 0;
    int32_t GrabY = 0;
    int32_t Margin = 2;
};
