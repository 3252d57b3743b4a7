// Lists, trees and a tab set on the X window system, operated by xdotool as a user would: the
// panel is read from XML, then rows are clicked, Shift- and Ctrl-clicked, scrolled by the wheel,
// stepped by keys and dragged, and the test waits for the result.
// Before the X headers, whose macros clash with names of these.
#include "gui/controls/YXmlLoader.h"
#include "gui/lists/YListBox.h"
#include "gui/lists/YTreeControl.h"
#include "gui/standard/YStandardControls.h"
#include "gui/standard/YTabSet.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include "YX11TestSupport.h"

#include <string>

namespace
{

// Seven rows of the list show at once, 126 / 18 = 7, so of its ten rows the last three start out
// of view; the tree's two branches start closed, so their children are not shown until opened.
const char* const ListsDescription = R"(<window>
  <top>
    <listbox id="list" multiselect="1" itemmovable="1" itemheight="18" minclientsizex="180" minclientsizey="126">
      <item text="Row 0"/><item text="Row 1"/><item text="Row 2"/><item text="Row 3"/><item text="Row 4"/>
      <item text="Row 5"/><item text="Row 6"/><item text="Row 7"/><item text="Row 8"/><item text="Row 9"/>
    </listbox>
    <treecontrol id="tree" itemheight="18" roottext="Rotary" minclientsizex="180" minclientsizey="108">
      <item text="Horn" open="0"><item text="Treble"/><item text="Middle"/></item>
      <item text="Drum" open="0"><item text="Bass"/></item>
      <item text="Cabinet"/>
    </treecontrol>
    <tabset id="tabs" minclientsizex="240" minclientsizey="24">
      <items><item text="Slow"/><item text="Fast"/><item text="Brake"/></items>
    </tabset>
  </top>
</window>)";

// Builds the window from that XML and keeps pointers to its list, tree and tab set; each test
// drives them through xdotool on the window's X window and waits with PumpUntil for the state the
// input should give.
class YX11ListsTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        // Done before LoadChildrenXML, which builds the controls the XML names.
        YRegisterStandardControls();
        auto root = std::make_unique<YXmlItem>();
        YMemoryStream stream;
        // The text is written without its terminating zero, and the stream is rewound so the load
        // reads it from the start.
        stream.Write(ListsDescription, static_cast<int>(std::char_traits<char>::length(ListsDescription)));
        stream.Seek(0, YSeekStart);
        ASSERT_TRUE(root->LoadFromStream(stream));
        // When the loaded root has no name, the window element is its first sub-item; otherwise
        // the root is that element.
        YXmlItem& document = root->GetName().IsEmpty() ? *root->GetSubItemAt(0) : *root;
        Window = std::make_unique<YWindow>(nullptr, "lists", "Lists");
        Window->SetFlag(YFlagAutoSaveState, false);
        Window->LoadChildrenXML(document, false);
        Window->MoveWindow(40, 30);
        Window->ShowWindow();
        PumpUntil([&] { return System->IsVisible(Window.get()); });
        // The controls are looked up only once the window is visible; a missing id or a failed
        // cast gives null, and the asserts below then stop SetUp.
        List = dynamic_cast<YListBox*>(Window->FindControl("list"));
        Tree = dynamic_cast<YTreeControl*>(Window->FindControl("tree"));
        Tabs = dynamic_cast<YTabSet*>(Window->FindControl("tabs"));
        ASSERT_NE(List, nullptr);
        ASSERT_NE(Tree, nullptr);
        ASSERT_NE(Tabs, nullptr);
    }
    void TearDown() override
    {
        Window.reset();
        YX11Test::TearDown();
    }

    // "x y" in window coordinates of a point given in the control's coordinates.
    static std::string PointText(YControl* control, YSize local)
    {
        // xdotool moves relative to the whole window's X window, so the control's place in that
        // window is added to the local point.
        YRectT<int> rect = control->GetRectInWindow();
        return std::to_string(rect.x1 + local.x) + " " + std::to_string(rect.y1 + local.y);
    }
    std::string MoveTo(YControl* control, YSize local)
    {
        return "mousemove --window " + Hex(System->GetXWindow(Window.get())) + " " + PointText(control, local);
    }
    // The row's centre in the list's own coordinates, the form PointText takes.
    YSize RowCentre(int index)
    {
        YRectT<int> row = List->GetItemRect(index);
        return {(row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2};
    }
    // With no x given, the point lies 20 pixels in from the row's right end; GetItemRect must
    // report the item as shown, with a result of zero or more.
    YSize ItemPoint(YTreeControlItem* item, int x = -1)
    {
        YRectT<int> row;
        EXPECT_GE(Tree->GetItemRect(item, row), 0);
        return {x >= 0 ? x : row.x2 - 20, (row.y1 + row.y2) / 2};
    }
    void Xdotool(const std::string& actions) { RunServed("xdotool " + actions); }
    // Row indices in ascending order, so they compare directly with the expected vectors.
    std::vector<int> Selected()
    {
        std::vector<int> rows;
        for (int i = 0; i < List->GetItemCount(); i++)
            if (List->IsItemSelected(i))
                rows.push_back(i);
        return rows;
    }
    // Only shown items are searched, so a child of a closed branch, such as Treble before Horn
    // opens, gives null.
    YTreeControlItem* TreeItem(const char* text)
    {
        for (YTreeControlItem* walk = Tree->GetFirstShown(); walk; walk = Tree->GetNextShown(walk))
            if (walk->GetIdentity() == YString(text))
                return walk;
        return nullptr;
    }

    std::unique_ptr<YWindow> Window;
    YListBox* List = nullptr;
    YTreeControl* Tree = nullptr;
    YTabSet* Tabs = nullptr;
};

// Records the list's moves.
struct YX11MoveLog : YEventTarget
{
    // Each reported move is stored as the item pair the event carries; the drag test expects one
    // pair, {1, 3}.
    void OnMove(YOnListItemParams<YVector2DT<int>>* params) { Moves.push_back(params->item); }
    std::vector<YVector2DT<int>> Moves;
};

} // namespace

TEST_F(YX11ListsTest, ClicksShiftClicksAndCtrlClicksSelectRows)
{
    Xdotool(MoveTo(List, RowCentre(1)) + " click 1");
    PumpUntil([&] { return List->GetCurrentIndex() == 1 && Selected() == std::vector<int>{1}; });
    // Shift extends the selection from the current row 1 to row 4; Ctrl then adds row 6 without
    // dropping the others and makes it current.
    Xdotool(MoveTo(List, RowCentre(4)) + " keydown shift click 1 keyup shift");
    PumpUntil([&] { return Selected() == (std::vector<int>{1, 2, 3, 4}); });
    Xdotool(MoveTo(List, RowCentre(6)) + " keydown ctrl click 1 keyup ctrl");
    PumpUntil([&] { return Selected() == (std::vector<int>{1, 2, 3, 4, 6}); });
    EXPECT_EQ(List->GetCurrentIndex(), 6);
}

TEST_F(YX11ListsTest, TheWheelAndTheKeysMoveTheCurrentRow)
{
    Xdotool(MoveTo(List, RowCentre(2)) + " click 1");
    PumpUntil([&] { return List->GetCurrentIndex() == 2 && Window->GetFocusedControl() == List; });
    // The list's bar has no width in the base style: the wheel moves the current row.
    Xdotool(MoveTo(List, RowCentre(2)) + " click 5 click 5");
    // One row per notch: two notches from row 2 give row 4.
    PumpUntil([&] { return List->GetCurrentIndex() == 4; });
    Xdotool("key --window " + Hex(System->GetXWindow(Window.get())) + " End");
    PumpUntil([&] { return List->GetCurrentIndex() == 9; });
    // Row 9 as the last of seven shown rows puts row 3 first in view, since 9 - 7 + 1 = 3.
    EXPECT_GE(List->GetFirstVisible(), 3);
    Xdotool("key --window " + Hex(System->GetXWindow(Window.get())) + " Home Down");
    // Home goes to row 0 and scrolls back to the top, then Down steps to row 1.
    PumpUntil([&] { return List->GetCurrentIndex() == 1 && List->GetFirstVisible() == 0; });
}

TEST_F(YX11ListsTest, ARowDraggedDownTwoRowsMovesOnce)
{
    YX11MoveLog log;
    List->OnItemMove.AddHandler(&log, &YX11MoveLog::OnMove);
    YSize from = RowCentre(1);
    YSize to = RowCentre(3);
    // The pointer passes one row below the start before reaching row 3, yet the list reports a
    // single move from row 1 to row 3, after which Row 2 sits at index 1.
    Xdotool(MoveTo(List, from) + " mousedown 1 " + MoveTo(List, {from.x, from.y + 18}) + " " + MoveTo(List, to) +
            " mouseup 1");
    PumpUntil([&] { return !log.Moves.empty(); });
    EXPECT_EQ(log.Moves, (std::vector<YVector2DT<int>>{{1, 3}}));
    EXPECT_EQ(List->GetItem(3)->GetIdentity(), YString("Row 1"));
    EXPECT_EQ(List->GetItem(1)->GetIdentity(), YString("Row 2"));
    EXPECT_EQ(List->GetCurrentIndex(), 3);
}

TEST_F(YX11ListsTest, ATreeOpensByItsExpandBoxAndFollowsTheWheelAndKeys)
{
    YTreeControlItem* horn = TreeItem("Horn");
    ASSERT_NE(horn, nullptr);
    ASSERT_FALSE(horn->IsOpen());
    // The click lands 9 pixels left of the item's column, on its expand box; it opens the branch
    // but leaves the selection on the root.
    Xdotool(MoveTo(Tree, ItemPoint(horn, Tree->GetItemColumn(horn) - 9)) + " click 1");
    PumpUntil([&] { return horn->IsOpen(); });
    EXPECT_EQ(Tree->GetSelected(), Tree->GetRoot());
    // A click on the row selects it; the wheel moves the selection one row per notch.
    Xdotool(MoveTo(Tree, ItemPoint(horn)) + " click 1");
    PumpUntil([&] { return Tree->GetSelected() == horn; });
    Xdotool(MoveTo(Tree, ItemPoint(horn)) + " click 5");
    PumpUntil([&] { return Tree->GetSelected() == TreeItem("Treble"); });
    // Down twice and Return opens the drum.
    Xdotool("key --window " + Hex(System->GetXWindow(Window.get())) + " Down Down Return");
    YTreeControlItem* drum = TreeItem("Drum");
    PumpUntil([&] { return Tree->GetSelected() == drum && drum->IsOpen(); });
}

TEST_F(YX11ListsTest, AClickOnATabSelectsIt)
{
    // Tab 2 is the third, Brake; Left from it then selects tab 1, Fast.
    YRectT<int> tab = Tabs->GetTabRect(2);
    Xdotool(MoveTo(Tabs, {(tab.x1 + tab.x2) / 2, (tab.y1 + tab.y2) / 2}) + " click 1");
    PumpUntil([&] { return Tabs->GetSelected() == 2; });
    Xdotool("key --window " + Hex(System->GetXWindow(Window.get())) + " Left");
    PumpUntil([&] { return Tabs->GetSelected() == 1; });
}
