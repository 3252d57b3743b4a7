/*
 * Tests the side, client, switch, occupy-border and grid layouts and plastic sizing. Most tests
 * create an owner control, attach a layout built with new on that owner and add children with
 * fixed sizes and layout ratios. They then call Arrange on an inclusive rectangle or compute
 * minimal sizes and check the cells and the returned rest area. A 4-pixel spacing between bands
 * and grid cells appears in several expected values. The last test runs the measuring and
 * arranging passes under an allocation counter.
 */
#include "YGuiTestSupport.h"

#include "tests/support/YAllocationCounter.h"
#include "foundation/core/YException.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"

namespace
{

using Rect = YRectT<int>;

// Sets the size directly; in these tests a zero ratio component keeps that size on its axis and a
// non-zero one lets the control stretch.
YControl* MakeChild(YControl* owner, YSize size, YSize ratio)
{
    YControl* child = new YControl(owner, "");
    child->SetSizeField(size);
    child->SetLayoutRatio(ratio);
    return child;
}

Rect CellOf(YControl* control)
{
    return control->GetRectInParent();
}

} // namespace

TEST(YLayoutSideTest, LeftColumnTakesItsWidthAndSpacing)
{
    struct Case
    {
        YSize ratio;
        Rect cell;
    };
    // Ratio {0, 100} stretches the child over the full height 0-99; the width stays 50 in both
    // cases and the rest begins at 50 + 4 spacing = 54.
    for (const Case& test : {Case{{0, 0}, {0, 0, 49, 29}}, Case{{0, 100}, {0, 0, 49, 99}}})
    {
        YControl owner(nullptr, "owner");
        YLayoutLeft* layout = new YLayoutLeft(&owner);
        YControl* child = MakeChild(&owner, {50, 30}, test.ratio);
        layout->AddControl(child);
        Rect rest = layout->Arrange(&owner, {0, 0, 199, 99});
        EXPECT_EQ(CellOf(child), test.cell);
        EXPECT_EQ(rest, (Rect{54, 0, 199, 99}));
    }
}

TEST(YLayoutSideTest, ClientColumnSharesByRatioAndTheLastTakesTheRest)
{
    YControl owner(nullptr, "owner");
    YLayoutVertical* layout = new YLayoutVertical(&owner);
    // With a layout space of -4 the test expects no gap. The 100 pixels are shared 1:2, so a gets
    // 33, the last control takes the remaining 67 and b starts at 33. The empty returned rectangle
    // shows the whole area was used.
    layout->SetLayoutSpace(-4);
    YControl* a = MakeChild(&owner, {10, 10}, {100, 1});
    YControl* b = MakeChild(&owner, {10, 10}, {100, 2});
    layout->AddControl(a);
    layout->AddControl(b);
    EXPECT_EQ(layout->Arrange(&owner, {0, 0, 99, 99}), (Rect{0, 0, -1, -1}));
    EXPECT_EQ(a->GetSize().y, 33);
    EXPECT_EQ(b->GetSize().y, 67);
    EXPECT_EQ(b->GetRectInParent().y1, 33);
}

TEST(YLayoutSideTest, HiddenControlsLeaveTheAreaAndTheSizeAlone)
{
    YControl owner(nullptr, "owner");
    YLayoutRight* layout = new YLayoutRight(&owner);
    YControl* child = MakeChild(&owner, {50, 30}, {0, 0});
    child->SetFlag(YFlagVisible, false);
    layout->AddControl(child);
    // A hidden child consumes neither area nor minimal width.
    EXPECT_EQ(layout->Arrange(&owner, {0, 0, 199, 99}), (Rect{0, 0, 199, 99}));
    YLayoutSizes sizes;
    layout->ComputeMinimalSize(&owner, sizes);
    EXPECT_EQ(sizes.ConsumedWidth, 0);
    EXPECT_EQ(sizes.NeededWidth, 0);
}

TEST(YLayoutSideTest, ClientLayoutWithoutControlsLeavesNothing)
{
    YControl owner(nullptr, "owner");
    YLayoutHorizontal layout(&owner);
    EXPECT_TRUE(layout.Arrange(&owner, {0, 0, 99, 99}).IsEmpty());
    // The stack-allocated layout is detached from the owner before the end of scope.
    owner.RemoveLayout(&layout);
}

TEST(YLayoutSideTest, OccupyBorderNeverInvertsTheRest)
{
    YControl owner(nullptr, "owner");
    YLayoutOccupyBorder* layout = new YLayoutOccupyBorder(&owner, 60, 70, 60, 70);
    // Left 60 and right 60 exceed the 100-pixel width: 99 - 60 = 39 would fall below x1 = 60, so
    // x2 is held at 60; likewise y2 is held at 70.
    EXPECT_EQ(layout->Arrange(&owner, {0, 0, 99, 99}), (Rect{60, 70, 60, 70}));
    // This layout accepts no controls.
    EXPECT_THROW(layout->AddControl(MakeChild(&owner, {1, 1}, {0, 0})), YException);
}

TEST(YLayoutSideTest, SwitchPlacesTheFirstVisibleControlOverTheArea)
{
    YControl owner(nullptr, "owner");
    YLayoutSwitch* layout = new YLayoutSwitch(&owner);
    YControl* a = MakeChild(&owner, {10, 10}, {0, 0});
    YControl* b = MakeChild(&owner, {10, 10}, {100, 100});
    layout->AddControl(a);
    layout->AddControl(b);
    a->SetFlag(YFlagVisible, false);
    // a is hidden, so b, the first visible control, covers the whole area and nothing is left.
    EXPECT_TRUE(layout->Arrange(&owner, {0, 0, 99, 49}).IsEmpty());
    EXPECT_EQ(CellOf(b), (Rect{0, 0, 99, 49}));
    // Selecting null leaves both controls of the switch hidden.
    layout->Select(nullptr, false);
    EXPECT_FALSE(a->GetFlag(YFlagVisible));
    EXPECT_FALSE(b->GetFlag(YFlagVisible));
}

TEST(YLayoutSideTest, DestroyingALayoutLeavesItsControlsUnplaced)
{
    YControl owner(nullptr, "owner");
    YLayoutTop* layout = new YLayoutTop(&owner);
    YControl* child = MakeChild(&owner, {1, 1}, {0, 0});
    layout->AddControl(child);
    EXPECT_TRUE(child->GetFlag(YFlagPlaced));
    // Deleting the layouts clears the child's placed flag and its placing layout.
    owner.DeleteLayouts();
    EXPECT_FALSE(child->GetFlag(YFlagPlaced));
    EXPECT_EQ(child->GetPlacingLayout(), nullptr);
}

TEST(YLayoutGridTest, AddControlWrapsRowsAtTheColumnCount)
{
    YControl owner(nullptr, "owner");
    YLayoutGrid* grid = new YLayoutGrid(&owner, 2, 0);
    std::vector<YControl*> controls;
    for (int i = 0; i < 5; i++)
    {
        controls.push_back(MakeChild(&owner, {10, 10}, {0, 0}));
        grid->AddControl(controls.back());
    }
    // Five controls in two columns fill rows 0 and 1 and put the fifth at column 0 of row 2;
    // GetControlAt takes the column first.
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetControlAt(0, 2), controls[4]);
    EXPECT_EQ(grid->GetControlAt(1, 2), nullptr);
    EXPECT_EQ(grid->GetInsertionRow(), 2);
    EXPECT_EQ(grid->GetInsertionColumn(), 1);
    // Removing the lone control of the last row drops that row and moves the insertion point back.
    grid->RemoveControl(controls[4]);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetInsertionRow(), 1);
}

TEST(YLayoutGridTest, TwoStretchingColumnsShareTheWidthAfterTheGap)
{
    YControl owner(nullptr, "owner");
    YLayoutGrid* grid = new YLayoutGrid(&owner, 2, 0);
    YControl* a = MakeChild(&owner, {50, 20}, {100, 0});
    YControl* b = MakeChild(&owner, {60, 20}, {100, 0});
    grid->AddControl(a);
    grid->AddControl(b);
    // 205 pixels minus the 4-pixel gap leave 201: a gets 100, b the remaining 101 at x 100 + 4 =
    // 104; the rest starts below the 20-pixel row and its spacing, at y 24.
    Rect rest = grid->Arrange(&owner, {0, 0, 204, 99});
    EXPECT_EQ(a->GetSize().x, 100);
    EXPECT_EQ(b->GetSize().x, 101);
    EXPECT_EQ(b->GetRectInParent().x1, 104);
    EXPECT_EQ(rest, (Rect{0, 24, 204, 99}));
}

TEST(YLayoutGridTest, ColumnCountsOutsideTheRowRecordAreRefused)
{
    YControl owner(nullptr, "owner");
    for (int columns : {0, -1, 33, 1000})
        EXPECT_THROW(YLayoutGrid(nullptr, columns, 0), YException) << columns;
    YLayoutGrid* grid = new YLayoutGrid(&owner, 32, 0);
    for (int columns : {0, 33})
        EXPECT_THROW(grid->SetColumns(columns), YException) << columns;
    // A refused SetColumns leaves the count unchanged.
    EXPECT_EQ(grid->GetColumns(), 32);
    grid->SetColumns(1);
    EXPECT_EQ(grid->GetColumns(), 1);
}

TEST(YLayoutGridTest, HorizontalSpanMovesTheInsertionPoint)
{
    YControl owner(nullptr, "owner");
    YLayoutGrid* grid = new YLayoutGrid(&owner, 3, 0);
    YControl* wide = MakeChild(&owner, {10, 10}, {0, 0});
    grid->AddControl(wide);
    // With true the span covers columns 0 and 1, so the next control lands in column 2.
    grid->SetSpan(wide, 2, true);
    YControl* next = MakeChild(&owner, {10, 10}, {0, 0});
    grid->AddControl(next);
    EXPECT_EQ(grid->GetControlAt(2, 0), next);
}

TEST(YLayoutGridTest, ColumnGroupsEvenOutMixedStretching)
{
    YControl owner(nullptr, "owner");
    YLayoutGrid* grid = new YLayoutGrid(&owner, 4, 0);
    grid->SetColumnSpanCount(2);
    YControl* stretching = MakeChild(&owner, {0, 10}, {100, 0});
    grid->AddControl(stretching);
    for (int width : {60, 80, 40})
        grid->AddControl(MakeChild(&owner, {width, 10}, {0, 0}));
    grid->Arrange(&owner, {0, 0, 999, 99});
    // The stretching control, of zero width, is expected to come out as wide as the widest fixed
    // control, 80.
    EXPECT_EQ(stretching->GetSize().x, 80);
}

TEST(YLayoutGridTest, MinimalSizeOfAWindowWithNestedLayouts)
{
    YControl owner(nullptr, "owner");
    YLayoutGrid* grid = new YLayoutGrid(&owner, 2, 0);
    YControl* label = MakeChild(&owner, {40, 20}, {0, 0});
    YControl* value = new YRecordingControl(&owner, "value", {80, 20});
    value->SetLayoutRatio({100, 0});
    grid->AddControl(label);
    grid->AddControl(value);
    owner.ComputeMinimalSizes();
    // 40 + 4 spacing + 80 = 124.
    EXPECT_EQ(owner.GetMinimalSize().x, 40 + 4 + 80);
    // The grid's spacing below its last row is given back: nothing fills the rest.
    EXPECT_EQ(owner.GetMinimalSize().y, 20);
}

namespace
{

// A plastic control of a fixed area: its height at a width w is area / w, and back.
struct AreaControl : YControl
{
    AreaControl(YControl* parent, int area) : YControl(parent, "area"), Area(area) { SetFlag(YFlagPlastic); }
    // Height rounds up: area 2000 at extent 200 gives 10, at extent 3 gives 667; extents below 1
    // count as 1, so the divisor is never zero.
    int ComputePlasticSize(int, int extent) override { return (Area + std::max(1, extent) - 1) / std::max(1, extent); }
    int Area;
};

} // namespace

TEST(YLayoutPlasticTest, APlasticClientTakesTheOptionThatGrowsLeast)
{
    YControl owner(nullptr, "owner");
    YLayoutTop* top = new YLayoutTop(&owner);
    YControl* band = MakeChild(&owner, {200, 10}, {0, 0});
    top->AddControl(band);
    auto* client = new AreaControl(&owner, 2000);
    client->SetMinimalSize({10, 10});
    owner.SetClientControl(client);
    owner.ComputeMinimalSizes();
    // Option 2 from the band's width 200: height 2000 / 200 = 10 below the band and its spacing.
    EXPECT_EQ(owner.GetMinimalSize(), (YSize{200, 10 + 4 + 10}));
}

TEST(YLayoutPlasticTest, ABaseControlMarkedPlasticCannotBeMeasured)
{
    YControl owner(nullptr, "owner");
    YControl* plastic = new YControl(&owner, "plastic");
    plastic->SetFlag(YFlagPlastic);
    owner.SetClientControl(plastic);
    EXPECT_THROW(owner.ComputeMinimalSizes(), YException);
}

TEST(YLayoutPlasticTest, PlasticAdaptSizeFollowsTheScreenProportions)
{
    YControl owner(nullptr, "owner");
    struct Wide : AreaControl
    {
        using AreaControl::AreaControl;
        void GetContentSize(int& w, int& h) override
        {
            w = 300;
            h = 0;
        }
    };
    // Area 1920 * 1080 / 100 = 20736; the expected 214 x 97 fits it, as 20736 / 214 rounded up is
    // 97.
    auto* control = new Wide(&owner, 1920 * 1080 / 100);
    control->SetFlag(YFlagPlasticAdaptSize);
    control->ComputeMinimalSizes();
    // Four steps from 300 x 70 and 1886 x 11 towards the 16:9 work area (worked by hand).
    EXPECT_EQ(control->GetMinimalSize(), (YSize{214, 97}));
}

TEST(YLayoutMeasureTest, MeasuringAndArrangingAllocateNothing)
{
    YControl owner(nullptr, "owner");
    YLayoutTop* top = new YLayoutTop(&owner);
    YLayoutGrid* grid = new YLayoutGrid(&owner, 3, 0);
    YLayoutVertical* client = new YLayoutVertical(&owner);
    top->AddControl(MakeChild(&owner, {40, 10}, {100, 0}));
    for (int i = 0; i < 7; i++)
        grid->AddControl(MakeChild(&owner, {20 + i, 12}, {i % 2 ? 100 : 0, 0}));
    // A span with last argument false, unlike the horizontal span tested earlier.
    grid->SetSpan(grid->GetControlAt(0, 1), 2, false);
    client->AddControl(MakeChild(&owner, {10, 10}, {100, 100}));
    YLayoutSizes minimal, current;
    YRectT<int> area{0, 0, 299, 199};
    // Every control and layout exists before the counter starts, so only the measuring and
    // arranging passes are counted.
    YAllocationCounter counter;
    for (YLayout* layout : owner.GetLayouts())
    {
        layout->ComputeMinimalSize(&owner, minimal);
        layout->ComputeCurrentSize(&owner, current);
        // Each layout arranges within what the previous one left.
        area = layout->Arrange(&owner, area);
    }
    EXPECT_EQ(counter.GetCount(), 0);
}
