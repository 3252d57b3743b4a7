// Rich-text tables: a row (YSTMLTableRow) lays its cells (YSTMLTableCell) out side by side.
// Columns of a fixed width and autosize columns are measured first; percentage columns share
// what is left, and cells without a percentage share the percentage the others leave. A row
// owns its cells; a cell owns its items.
#pragma once

#include <vector>

#include "graphics/stml/YSTMLContainer.h"
#include "graphics/stml/YSTMLSize.h"

class YSTMLTableCell : public YSTMLContainer
{
public:
    YSTMLTableCell() = default;
    YSTMLTableCell(const YSTMLTableCell& other) = default;

    YSTMLItem* Clone() const override { return new YSTMLTableCell(*this); }
    int32_t Arrange(YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth) override;
    int32_t GetMinimalWidth(YSTMLContext& context) override;
    int32_t GetMinimalHeight(YSTMLContext& context) override;
    // Border and fill, then the items placed vertically inside the padding.
    void Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted) override;

    // Padding plus border lines.
    int32_t GetInset() const { return Padding + Border; }

    // Width written by the row.
    int32_t LaidOutWidth = 0;
    // Percent 0: an equal share of what the other cells leave.
    YSTMLSize Width = YSTMLSize::MakePercent(0);
    int16_t Padding = 2;
    uint8_t BorderOpacity = 255;
    // Border lines.
    int16_t Border = 0;
    // YVerticalObjectLayout of the items.
    int32_t VerticalPlacement = 0;
    // The column takes the content's natural width.
    bool Autosize = false;
};

class YSTMLTableRow : public YSTMLItem
{
public:
    YSTMLTableRow() = default;
    YSTMLTableRow(const YSTMLTableRow& other);
    YSTMLTableRow& operator=(const YSTMLTableRow&) = delete;
    ~YSTMLTableRow() override;

    YSTMLItem* Clone() const override { return new YSTMLTableRow(*this); }
    int32_t Arrange(YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth) override;
    int32_t GetMinimalWidth(YSTMLContext& context) override;
    int32_t GetMinimalHeight(YSTMLContext& context) override;
    void Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted) override;
    bool IsMultiLine() const override;

    // Takes the cell over and appends it.
    void AddCell(YSTMLTableCell* cell);
    int GetCellCount() const { return static_cast<int>(Cells.size()); }
    YSTMLTableCell* GetCell(int index) const { return Cells[static_cast<size_t>(index)]; }

    // The widths of the fixed and autosize cells (written into them) and their sum; the open
    // cells' shares of the percentage are written into their widths.
    int32_t MeasureFixedColumns(YSTMLContext& context);
    // Every cell's laid-out width for the available width.
    void ComputeColumnWidths(YSTMLContext& context, int32_t available);

    YSTMLSize Height;
    int16_t Padding = 0;
    uint8_t BorderOpacity = 255;
    int16_t Border = 0;
    int16_t CellSpaces = 0;

private:
    int32_t GetInset() const { return Padding + Border; }
    // The room the cell spaces and the row's own inset take.
    int32_t GetFrame() const;

    std::vector<YSTMLTableCell*> Cells;
};
