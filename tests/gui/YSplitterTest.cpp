/*
 * Tests the splitter's size distribution on bare line vectors, then divider dragging and cursors
 * on live splitters, and XML loading with state saving. DistributeSizes is called statically on
 * YSplitter::Line vectors built by Lines. The other tests read column and row sizes through
 * GetColumns and GetRows, and set hit points from the client rectangle plus the summed sizes.
 */
#include "YStandardTestSupport.h"

#include "gui/standard/YSplitter.h"
#include "streams/xml/YXmlItem.h"

namespace
{

using Line = YSplitter::Line;

// Each pair is a size and a minimal size, and every line starts as stretchable.
std::vector<Line> Lines(std::initializer_list<std::pair<double, int>> sizes)
{
    std::vector<Line> lines;
    for (const auto& [size, minimum] : sizes)
        lines.push_back({size, minimum, true});
    return lines;
}

} // namespace

TEST_F(YGuiTest, SplitterSizesAreScaledToTheSpaceAndRepairedFromTheSurplus)
{
    // Both lines scale by the same factor: 800 / 400 = 2 gives 200 and 600.
    std::vector<Line> wide = Lines({{100, 51}, {300, 51}});
    YSplitter::DistributeSizes(wide, 800);
    EXPECT_EQ(wide[0].Size, 200);
    EXPECT_EQ(wide[1].Size, 600);
    std::vector<Line> narrow = Lines({{100, 51}, {300, 51}});
    // Scaling to 80 gives 20 and 60 even though each minimum is 51.
    YSplitter::DistributeSizes(narrow, 80);
    EXPECT_EQ(narrow[0].Size, 20);
    EXPECT_EQ(narrow[1].Size, 60);
    // A collapsed line keeps its minimum, the others share the rest.
    std::vector<Line> collapsed = Lines({{100, 21}, {100, 1}, {100, 1}});
    collapsed[0].Stretchable = false;
    // The non-stretchable first line keeps its minimum of 21, and 221 − 21 = 200 is split as 100
    // and 100.
    YSplitter::DistributeSizes(collapsed, 221);
    EXPECT_EQ(collapsed[0].Size, 21);
    EXPECT_EQ(collapsed[1].Size, 100);
    EXPECT_EQ(collapsed[2].Size, 100);
    // All collapsed: even integer shares, the earlier ones taking the floor.
    std::vector<Line> none = Lines({{10, 1}, {10, 1}, {10, 1}});
    for (Line& line : none)
        line.Stretchable = false;
    // 100 / 3 leaves a remainder of one, which goes to the last line: 33, 33, 34.
    YSplitter::DistributeSizes(none, 100);
    EXPECT_EQ(none[0].Size, 33);
    EXPECT_EQ(none[1].Size, 33);
    EXPECT_EQ(none[2].Size, 34);
}

TEST_F(YGuiTest, DraggingASplitterDividerMovesItsNeighbours)
{
    YSplitter* splitter = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            splitter = new YSplitter(w, "split");
            splitter->SetMinimalClientSize({400, 100});
            splitter->SetGridSize({2, 1});
            for (int i = 0; i < 2; i++)
            {
                auto* child = new YRecordingControl(splitter, "c", {50, 20});
                splitter->SetCellControl({i, 0}, child);
            }
            l->AddControl(splitter);
        });
    YControl* window = panel.Window.get();
    double left = splitter->GetColumns()[0].Size;
    double right = splitter->GetColumns()[1].Size;
    YRectT<int> rect = splitter->GetRectInWindow();
    // Three pixels past the first column's end, inside the gap between the two columns.
    int divider = rect.x1 + splitter->GetClientRectangle().x1 + static_cast<int>(left) + 3;
    int y = (rect.y1 + rect.y2) / 2;
    EXPECT_EQ(splitter->GetCursor({divider - rect.x1, y - rect.y1}), YStdCursor::ArrowLR);
    System->InjectMouse(window, YMsgLeftDown, divider, y);
    System->InjectMouse(window, YMsgMouseMove, divider + 30, y, YModLeftButton);
    System->InjectMouse(window, YMsgLeftUp, divider + 30, y);
    // The drag of 30 pixels moves the divider by exactly that much: one column grows as the other
    // shrinks.
    EXPECT_EQ(splitter->GetColumns()[0].Size, left + 30);
    EXPECT_EQ(splitter->GetColumns()[1].Size, right - 30);
    // Never below a minimum.
    System->InjectMouse(window, YMsgLeftDown, divider + 30, y);
    // Dragging far past the right edge stops the second column at its minimal size, and its cell
    // control is resized to the column's size.
    System->InjectMouse(window, YMsgMouseMove, rect.x2 + 100, y, YModLeftButton);
    System->InjectMouse(window, YMsgLeftUp, rect.x2 + 100, y);
    EXPECT_EQ(splitter->GetColumns()[1].Size, splitter->GetColumns()[1].MinimalSize);
    EXPECT_EQ(splitter->GetCellControl({1, 0})->GetSize().x, static_cast<int>(splitter->GetColumns()[1].Size));
}

TEST_F(YGuiTest, ASplitterFromXmlFillsItsCellsRowByRowAndSavesItsSizes)
{
    YRegisterStandardControls();
    YWindow window(nullptr, "w", "W");
    YXmlItem root("root");
    YXmlItem* element = root.AddSubItem("splitter");
    element->SetAttribute("columns", "2");
    element->SetAttribute("rows", "2");
    for (int i = 0; i < 3; i++)
        element->AddSubItem("spacer");
    // With two columns and two rows, the three spacers fill the cells row by row: (0,0), (1,0),
    // (0,1). Cell (1,1) stays empty.
    window.LoadChildrenXML(root, false);
    auto* splitter = dynamic_cast<YSplitter*>(window.GetChild(0));
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->GetChildCount(), 3);
    EXPECT_EQ(splitter->GetCellControl({0, 0}), splitter->GetChild(0));
    EXPECT_EQ(splitter->GetCellControl({1, 0}), splitter->GetChild(1));
    EXPECT_EQ(splitter->GetCellControl({0, 1}), splitter->GetChild(2));
    EXPECT_EQ(splitter->GetCellControl({1, 1}), nullptr);
    // After regridding to one column and two rows, the state holds row0, row1 and columns0, with
    // one attribute per line of the new grid.
    splitter->SetGridSize({1, 2});
    YXmlItem state("state");
    splitter->StoreState(state);
    EXPECT_NE(state.FindAttribute("row0"), nullptr);
    EXPECT_NE(state.FindAttribute("row1"), nullptr);
    EXPECT_NE(state.FindAttribute("columns0"), nullptr);
    EXPECT_EQ(state.FindAttribute("columns1"), nullptr);
    // Loading an edited row size sets that row to 250 exactly.
    state.SetAttribute("row1", "250");
    splitter->LoadState(state);
    EXPECT_EQ(splitter->GetRows()[1].Size, 250);
}

TEST_F(YGuiTest, TheCursorOverACrossingOfDividersIsSize)
{
    YWindow window(nullptr, "w", "W");
    auto* splitter = new YSplitter(&window, "s");
    splitter->SetGridSize({2, 2});
    splitter->SetSizeField({300, 300});
    splitter->ComputeRects();
    YRectT<int> client = splitter->GetClientRectangle();
    // One pixel past the first column and first row lies in both dividers at once.
    int x = client.x1 + static_cast<int>(splitter->GetColumns()[0].Size) + 1;
    int y = client.y1 + static_cast<int>(splitter->GetRows()[0].Size) + 1;
    EXPECT_EQ(splitter->GetCursor({x, y}), YStdCursor::Size);
    // 20 pixels higher only the vertical divider is hit, giving ArrowLR; 20 to the left only the
    // horizontal one, giving ArrowUD.
    EXPECT_EQ(splitter->GetCursor({x, y - 20}), YStdCursor::ArrowLR);
    EXPECT_EQ(splitter->GetCursor({x - 20, y}), YStdCursor::ArrowUD);
}
