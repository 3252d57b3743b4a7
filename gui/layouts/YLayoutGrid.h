// YLayoutGrid places controls in a table of rows and at most 32 columns at the top of the area it
// receives and passes on the area below. Controls are added at an insertion point that moves along
// the row and wraps; a control may span columns and rows (its layout item data holds both spans).
#pragma once

#include "gui/layouts/YLayout.h"

#include <array>
#include <vector>

class YLayoutGrid : public YLayout
{
public:
    static constexpr int MaximalColumns = 32;
    // The most rows a description may ask for at once.
    static constexpr int MaximalRows = 4096;

    // Throws YException for a column count outside 1 to 32 or more than 4096 rows.
    YLayoutGrid(YControl* owner, int columns, int rows);

    void LoadXML(YXmlItem& element) override;
    void LoadItemXML(YControl* control, YXmlItem& element) override;
    void RemoveControl(YControl* control) override;
    void AddControl(YControl* control) override;
    void SetSpan(YControl* control, int span, bool advance) override;
    YRectT<int> Arrange(YControl* owner, const YRectT<int>& area) override;
    void ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer& computer) override;
    uint8_t GetStretchFlags() override;

    // Throws YException for a count outside 1 to 32.
    void SetColumns(int columns);
    // Throws YException above 4096 rows.
    void SetRows(int rows);
    void NextCell();
    void AddRow();
    void SetControlAt(int column, int row, YControl* control);

    int GetColumns() const { return Columns; }
    int GetRowCount() const { return static_cast<int>(Rows.size()); }
    YControl* GetControlAt(int column, int row) const { return Rows[row].Cells[column]; }
    int GetInsertionRow() const { return InsertRow; }
    int GetInsertionColumn() const { return InsertColumn; }
    void SetVerticalFill(bool on) { VerticalFill = on ? 1 : 0; }
    void SetColumnSpanCount(int count) { ColumnSpanCount = count; }

    static int GetHorizontalSpan(const YControl* control);
    static int GetVerticalSpan(const YControl* control);
    static void SetVerticalSpan(YControl* control, int span);

private:
    struct Row
    {
        YControl* Cells[MaximalColumns] = {};
        int Height = 0;
        int Ratio = 0;
        bool AllPlastic = false;
        int64_t HeightsAbove = 0; // the heights of the rows before this one (placement)
    };
    struct Column
    {
        int Width = 0;
        int Ratio = 0;
    };

    using ColumnTable = std::array<Column, MaximalColumns>;

    int LimitedHorizontalSpan(const YControl* control, int column) const;
    int LimitedVerticalSpan(const YControl* control, int row) const;
    bool MeasureRows(SizeComputer* computer);
    void ShareSpan(ColumnTable& columns, int column, int span, int need, bool proportional, int controlRatio);
    void EvenColumnGroups(ColumnTable& columns);
    void MeasurePlasticRows(const ColumnTable& columns);

    int Columns;
    int InsertRow = 0;
    int InsertColumn = 0;
    int ColumnSpanCount = 0;
    uint8_t VerticalFill = 0;
    std::vector<Row> Rows;
};
