/*
 * Exercises a tree control by building a small fixed tree, showing it in a window through
 * YShownList, and driving it with injected mouse, wheel and key input or direct calls. Each test
 * then checks the selection, the open branches, the top row, the recorded painter calls or the XML
 * that StoreState writes. MakeTree builds the fixture, and Find locates items by text whether or
 * not their branch is open. VisibleRows reads the current page, and Compact flattens stored XML so
 * it can be compared with a string literal. The fixture's Show sets the row height and runs any
 * extra setup before the root is attached.
 */
#include "YListTestSupport.h"

#include "gui/lists/YTreeControl.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

using YShownTree = YShownList<YTreeControl>;

// Returns the appended child so that calls can chain, as MakeTree does for b1x. The new item is
// handed to the parent as a raw pointer, and the deletion test at the end expects it to be
// destroyed with the tree.
YTreeControlItem* AddTreeItem(YTreeControlItem* parent, const YString& text)
{
    return parent->AppendChild(new YTreeControlItem(YMakeRowTextContent(text)));
}

// A root "Root" with folders A (a1, a2), B (b1 with b1x), C and "Item 0".. "Item n-1" below D.
YTreeControlItem* MakeTree(int items = 0)
{
    // With every branch open, the shown rows are Root 0, A 1, a1 2, a2 3, B 4, b1 5, b1x 6, C 7, D
    // 8, then Item 0 at row 9 and onward. Several tests below count rows from this order.
    auto* root = new YTreeControlItem(YMakeRowTextContent("Root"));
    YTreeControlItem* a = AddTreeItem(root, "A");
    AddTreeItem(a, "a1");
    AddTreeItem(a, "a2");
    YTreeControlItem* b = AddTreeItem(root, "B");
    AddTreeItem(AddTreeItem(b, "b1"), "b1x");
    AddTreeItem(root, "C");
    YTreeControlItem* d = AddTreeItem(root, "D");
    // With the default of zero, D has no children.
    for (int i = 0; i < items; i++)
        AddTreeItem(d, YString("Item ") + YString::FromInteger(i));
    return root;
}

// Walks every item in preorder through the child links, so items inside closed branches are found
// too. Returns the first item whose text matches, or nullptr after the root's last descendant.
YTreeControlItem* Find(YTreeControl* tree, const char* text)
{
    for (YTreeControlItem* walk = tree->GetRoot(); walk;)
    {
        if (walk->GetIdentity() == YString(text))
            return walk;
        // Descends into the first child when there is one. Otherwise it climbs until an ancestor
        // has a following sibling, and moves to that sibling.
        if (walk->GetChildCount() > 0)
            walk = walk->GetChild(0);
        else
        {
            while (walk && !walk->Next)
                walk = walk->Parent;
            // Reaching null means the climb passed the root with no sibling left, which ends the
            // loop.
            walk = walk ? walk->Next : nullptr;
        }
    }
    return nullptr;
}

// The texts of the shown rows from the first visible one.
std::vector<std::string> VisibleRows(YTreeControl* tree)
{
    std::vector<std::string> rows;
    YTreeControlItem* walk = tree->GetFirstVisible();
    // Stops after one page of rows or at the last shown row, whichever comes first. For example, a
    // page of 4 rows starting at Root yields 4 texts.
    for (int i = 0; i < tree->GetRowsPerPage() && walk; i++, walk = tree->GetNextShown(walk))
        rows.push_back(walk->GetIdentity().ToStdString());
    return rows;
}

// Serialises the element, removes every newline and drops anything before the first "<tree". If
// "<tree" is absent, the whole text is returned.
std::string Compact(const YXmlItem& element)
{
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    // Copies exactly GetSize bytes from the stream's buffer into a std::string.
    std::string all(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize()));
    all.erase(std::remove(all.begin(), all.end(), '\n'), all.end());
    std::size_t start = all.find("<tree");
    return start == std::string::npos ? all : all.substr(start);
}

class YTreeControlTest : public YGuiTest
{
protected:
    // A shown tree of rows 18 pixels high, the given number of rows tall.
    static YShownTree Show(int rows, YTreeControlItem* root, const std::function<void(YTreeControl*)>& setUp = {})
    {
        // The window is 160 pixels wide and rows times 18 pixels high, so Show(4, ...) fits four
        // rows. setUp runs before SetRoot, so options such as SetShowRoot and SetItemChecks are
        // already in place when the items arrive.
        return YShownTree({160, rows * 18},
                          [&](YTreeControl* tree)
                          {
                              tree->SetItemHeight(18);
                              tree->SetMinimalVisibleRows(0);
                              if (setUp)
                                  setUp(tree);
                              tree->SetRoot(root);
                          });
    }
    // The centre of an item's row (or a point at an x in it) in window coordinates.
    static YSize RowPoint(YShownTree& shown, YTreeControlItem* item, int x = -1)
    {
        // Records a test failure, tagged with the item's text, when GetItemRect returns a negative
        // value.
        YRectT<int> rect;
        EXPECT_GE(shown.List->GetItemRect(item, rect), 0) << item->GetIdentity().ToStdString();
        // Without an x, the point is the row's middle moved 30 pixels right. For a rect from x 0
        // to 160 and y 18 to 36, the point is (110, 27) before InWindow converts it. A given x is
        // taken as is, but y stays at the row's middle.
        return shown.InWindow({x >= 0 ? x : (rect.x1 + rect.x2) / 2 + 30, (rect.y1 + rect.y2) / 2});
    }
    void Press(YShownTree& shown, YSize point, int type = YMsgLeftDown)
    {
        // Sends the given message, which may be a double click, and then always sends a
        // left-button release at the same point.
        System->InjectMouse(shown.Window.get(), type, point.x, point.y);
        System->InjectMouse(shown.Window.get(), YMsgLeftUp, point.x, point.y);
    }
    void Key(YShownTree& shown, int key)
    {
        // Focuses the list first so that the injected key reaches it.
        shown.List->SetFocus();
        System->InjectKey(shown.Window.get(), key);
    }
    // The x of the expand box and of the check box of an item, in tree coordinates.
    static int ExpandX(YTreeControl* tree, YTreeControlItem* item) { return tree->GetItemColumn(item) - 9; }
    static int CheckX(YTreeControl* tree, YTreeControlItem* item) { return tree->GetItemColumn(item) + 3; }
};

// Records the tree painters' calls.
class YTreeRecordingStyle : public YStyle
{
public:
    // Each painter override records its arguments and draws nothing. A test clears the vectors,
    // repaints and compares what was recorded.
    void PaintListRow(YControl*, YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool current) override
    {
        Rows.push_back({rect.y1, flags, current, drawer.GetVisualState()});
    }
    void PaintTreeLine(YControl*, YDrawer&, int x1, int y1, int x2, int y2) override
    {
        Lines.push_back({x1, y1, x2, y2});
    }
    void PaintTreeExpandBox(YControl*, YDrawer&, YRectT<int> box, int, int, bool open) override
    {
        // Stores the box's left, top and right edges, then 1 if the box is open or 0 if closed.
        // The two unnamed ints are not kept.
        Boxes.push_back({box.x1, box.y1, box.x2, open ? 1 : 0});
    }
    struct Row
    {
        int top;
        uint8_t flags;
        bool current;
        uint8_t state;
    };
    std::vector<Row> Rows;
    std::vector<std::vector<int>> Lines;
    std::vector<std::vector<int>> Boxes;
};

} // namespace

// With the scroll bar hidden, each wheel message moves the selection by exactly one row whatever
// the size of the delta: a negative delta moves down and a positive one moves up. Starting from a2
// at row 3, the cases go to B, b1, back to B and then b1. A delta of 0 is still handled but leaves
// b1 selected.
TEST_F(YTreeControlTest, TheWheelMovesTheSelectionOneRowWithoutAScrollBar)
{
    YShownTree shown = Show(4, MakeTree(20));
    YTreeControl* tree = shown.List;
    tree->SetAllOpen(nullptr, true, true);
    tree->GetScrollBar()->SetVisible(false);
    tree->SetSelected(Find(tree, "a2"), false);
    struct Case
    {
        int delta;
        const char* selected;
    };
    for (const Case& c : {Case{-480, "B"}, Case{-120, "b1"}, Case{50, "B"}, Case{-1, "b1"}, Case{0, "b1"}})
    {
        YWindowMessage wheel;
        wheel.type = YMsgWheel;
        wheel.wheel = c.delta;
        EXPECT_TRUE(tree->OnMessage(wheel));
        EXPECT_EQ(tree->GetSelected()->GetIdentity(), YString(c.selected)) << c.delta;
        // After every wheel step, the selection must be on a row that is currently shown.
        EXPECT_GE(tree->GetVisibleRow(tree->GetSelected()), 0);
    }
}

// With the bar visible, a wheel of -3 over A scrolls instead of moving the selection. The top row
// goes from Root at row 0 to a2 at row 3, while the selection stays on the root.
TEST_F(YTreeControlTest, TheWheelScrollsThroughAVisibleBar)
{
    YShownTree shown = Show(4, MakeTree(20),
                            [](YTreeControl* tree) {
                                tree->GetScrollBar()->SetMinimalClientSize({12, 12});
                            });
    YTreeControl* tree = shown.List;
    tree->SetAllOpen(nullptr, true, true);
    ASSERT_TRUE(tree->GetScrollBar()->IsVisible());
    YSize point = RowPoint(shown, Find(tree, "A"));
    System->InjectWheel(shown.Window.get(), point.x, point.y, -3);
    System->Pump();
    EXPECT_EQ(tree->GetFirstVisible()->GetIdentity(), YString("a2"));
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
}

// MakeTree(12) with every branch open has 9 + 12 = 21 rows. End selects row 20, Item 11, and the
// top row becomes 21 - 5 = 16, which is Item 7, so the last page is full.
TEST_F(YTreeControlTest, EndSelectsTheLastRowAndLeavesTheLastPageFull)
{
    YShownTree shown = Show(5, MakeTree(12));
    YTreeControl* tree = shown.List;
    tree->SetAllOpen(nullptr, true, true);
    Key(shown, YKeyEnd);
    EXPECT_EQ(tree->GetSelected()->GetIdentity(), YString("Item 11"));
    EXPECT_EQ(tree->GetFirstVisibleIndex(), tree->GetShownRowCount() - 5);
    EXPECT_EQ(VisibleRows(tree), (std::vector<std::string>{"Item 7", "Item 8", "Item 9", "Item 10", "Item 11"}));
    Key(shown, YKeyHome);
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
    EXPECT_EQ(tree->GetFirstVisibleIndex(), 0);
    struct Step
    {
        int key;
        const char* selected;
    };
    // Page keys move 5 rows within the 5-row page. Down goes to A at row 1, PageDown to b1x at 6
    // and then to Item 2 at 11, and PageUp back to b1x at 6. Up goes to b1 at 5, PageUp stops at
    // Root at 0, and a further Up stays on Root.
    for (const Step& step :
         {Step{YKeyDown, "A"}, Step{YKeyPageDown, "b1x"}, Step{YKeyPageDown, "Item 2"}, Step{YKeyPageUp, "b1x"},
          Step{YKeyUp, "b1"}, Step{YKeyPageUp, "Root"}, Step{YKeyUp, "Root"}})
    {
        Key(shown, step.key);
        EXPECT_EQ(tree->GetSelected()->GetIdentity(), YString(step.selected)) << step.key;
        EXPECT_GE(tree->GetVisibleRow(tree->GetSelected()), 0);
    }
}

// With the root hidden and check boxes on, a2 is renamed B, A is opened and the renamed item is
// checked and selected. The expected XML keeps only the open A and the checked item under it; the
// closed, unchecked folder B does not appear. The leftover attribute and sub-item are gone, so
// StoreState replaces the element's previous content.
TEST_F(YTreeControlTest, TheStoredStateOfATreeHasItsDocumentedForm)
{
    YShownTree shown = Show(6, MakeTree(),
                            [](YTreeControl* tree)
                            {
                                tree->SetShowRoot(false);
                                tree->SetItemChecks(true);
                            });
    YTreeControl* tree = shown.List;
    // The tests call this to start from closed branches before setting the states they need.
    tree->ResetItemStates(tree->GetRoot());
    YTreeControlItem* a = Find(tree, "A");
    YTreeControlItem* b = Find(tree, "a2");
    b->Content = YMakeRowTextContent("B");
    a->SetOpenFlag(true);
    b->SetCheckState(1);
    tree->SetSelected(b, false);
    // Actualise is called before the top row is compared, because the flags above were set on the
    // items directly.
    tree->Actualise();
    ASSERT_EQ(tree->GetFirstVisible(), a);
    YXmlItem stored("tree");
    stored.SetAttribute("leftover", "1");
    stored.AddSubItem("leftover");
    // XML elements keep their attributes in name order.
    EXPECT_TRUE(tree->StoreState(stored));
    EXPECT_EQ(Compact(stored), "<tree open=\"1\"><selected><item id=\"A\"/><item id=\"B\"/></selected>"
                               "<firstvisible><item id=\"A\"/></firstvisible>"
                               "<item id=\"A\" open=\"1\"><item check=\"1\" id=\"B\"/></item></tree>");

    // A rebuilt tree with the same texts takes the state back.
    YShownTree again = Show(6, MakeTree(),
                            [](YTreeControl* other)
                            {
                                other->SetShowRoot(false);
                                other->SetItemChecks(true);
                            });
    YTreeControl* other = again.List;
    // The second tree names a2 "b" and checks the folder B, so loading has to find the path A then
    // B among A's children and also clear B's check.
    Find(other, "a2")->Content = YMakeRowTextContent("b");
    Find(other, "B")->SetCheckState(1);
    YListEventLog log;
    log.Watch(other);
    other->LoadState(stored);
    // Loading posts exactly one event, a selection event, and nothing for the opened branches or
    // checks.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"selection"});
    EXPECT_EQ(other->GetSelected(), Find(other, "b"));
    EXPECT_TRUE(Find(other, "A")->IsOpen());
    EXPECT_FALSE(Find(other, "B")->IsOpen());
    EXPECT_FALSE(Find(other, "b1")->IsOpen());
    EXPECT_EQ(Find(other, "b")->GetCheckState(), 1);
    EXPECT_EQ(Find(other, "B")->GetCheckState(), 0);
    EXPECT_EQ(other->GetFirstVisible(), Find(other, "A"));
    YXmlItem storedAgain("tree");
    other->StoreState(storedAgain);
    // Storing again writes each item's current text, "b", rather than the id that was loaded.
    EXPECT_EQ(Compact(storedAgain), "<tree open=\"1\"><selected><item id=\"A\"/><item id=\"b\"/></selected>"
                                    "<firstvisible><item id=\"A\"/></firstvisible>"
                                    "<item id=\"A\" open=\"1\"><item check=\"1\" id=\"b\"/></item></tree>");
}

// SetOpenPath opens the given item together with its ancestors, so afterwards Root, B, b1 and D
// are open. A and C stay closed.
TEST_F(YTreeControlTest, SelectionAndOpenBranchesSurviveAStoreAndLoad)
{
    YShownTree shown = Show(5, MakeTree(8));
    YTreeControl* tree = shown.List;
    tree->ResetItemStates(tree->GetRoot());
    tree->SetOpenPath(Find(tree, "b1"), true, false);
    tree->SetOpenPath(Find(tree, "D"), true, true);
    tree->SetSelected(Find(tree, "Item 5"), false);
    tree->EnsureVisible(tree->GetSelected());
    YXmlItem stored("tree");
    tree->StoreState(stored);
    // Everything closed and moved elsewhere, then loaded back.
    tree->ResetItemStates(tree->GetRoot());
    tree->SetSelected(tree->GetRoot(), false);
    tree->LoadState(stored);
    EXPECT_EQ(tree->GetSelected(), Find(tree, "Item 5"));
    for (const char* open : {"Root", "B", "b1", "D"})
        EXPECT_TRUE(Find(tree, open)->IsOpen()) << open;
    for (const char* closed : {"A", "C", "Item 0"})
        EXPECT_FALSE(Find(tree, closed)->IsOpen()) << closed;
    EXPECT_GE(tree->GetVisibleRow(tree->GetSelected()), 0);
}

// LoadItemPath follows the stored ids one level at a time, ignoring case, and stops at the last
// item it matched. A gets an extra child A1, so "A1" first matches a1, which comes earlier.
// "missing" stops the walk at B, an empty list gives Root, and the empty id "" also stops at B.
TEST_F(YTreeControlTest, StoredPathsFollowTextsIgnoringCaseAndStopAtAMiss)
{
    YShownTree shown = Show(6, MakeTree());
    YTreeControl* tree = shown.List;
    AddTreeItem(Find(tree, "A"), "A1");
    struct Case
    {
        std::vector<const char*> ids;
        const char* reached;
    };
    for (const Case& c :
         {Case{{"a", "A1"}, "a1"}, Case{{"b", "missing", "b1x"}, "B"}, Case{{}, "Root"}, Case{{"B", "", "b1x"}, "B"}})
    {
        YXmlItem element("tree");
        YXmlItem* selected = element.AddSubItem("selected");
        for (const char* id : c.ids)
            selected->AddSubItem("item")->SetAttribute("id", id);
        EXPECT_EQ(tree->LoadItemPath(element, "selected")->GetIdentity(), YString(c.reached));
    }
    // No stored selection selects the root; the root's stored path is an empty element.
    YXmlItem none("tree");
    // An element with no selected path selects the root.
    tree->LoadState(none);
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
    YXmlItem stored("tree");
    tree->StoreState(stored);
    ASSERT_NE(stored.FindSubItem("selected"), nullptr);
    EXPECT_EQ(stored.FindSubItem("selected")->GetSubItemCount(), 0);
    // Children without a text are never stored.
    YTreeControlItem* c = Find(tree, "C");
    c->Content = YMakeRowTextContent("");
    c->SetOpenFlag(true);
    AddTreeItem(c, "c1");
    YXmlItem withEmpty("tree");
    tree->StoreState(withEmpty);
    EXPECT_EQ(Compact(withEmpty).find("c1"), std::string::npos);
}

// Closing B while its grandchild b1x is selected moves the selection to B. The event log stays
// empty, so no selection event is posted, but OnOpen fires once, for B.
TEST_F(YTreeControlTest, ClosingABranchMovesTheSelectionToItQuietly)
{
    YShownTree shown = Show(6, MakeTree());
    YTreeControl* tree = shown.List;
    tree->SetOpenPath(Find(tree, "b1x"), true, true);
    tree->SetSelected(Find(tree, "b1x"), false);
    YListEventLog log;
    log.Watch(tree);
    std::vector<std::string> opened;
    struct OpenLog : YEventTarget
    {
        void OnOpen(YOnListItemParams<YTreeControlItem*>* params)
        {
            Items.push_back(params->item->GetIdentity().ToStdString());
        }
        std::vector<std::string> Items;
    } openLog;
    // Binds the OnOpen member of the local struct as a handler on the tree's OnOpen event.
    tree->OnOpen.AddHandler(&openLog, &OpenLog::OnOpen);
    tree->ToggleOpen(Find(tree, "B"));
    EXPECT_EQ(tree->GetSelected(), Find(tree, "B"));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(openLog.Items, std::vector<std::string>{"B"});
}

// In a 4-row window, Root, A, B, C and D take 5 rows. Opening D adds 10 children that cannot fit
// below it, so the test expects D to become the top row.
TEST_F(YTreeControlTest, OpeningABranchThatDoesNotFitKeepsTheBranchInView)
{
    YShownTree shown = Show(4, MakeTree(10));
    YTreeControl* tree = shown.List;
    tree->ResetItemStates(tree->GetRoot());
    tree->SetOpenPath(tree->GetRoot(), true, true);
    YTreeControlItem* d = Find(tree, "D");
    ASSERT_EQ(VisibleRows(tree), (std::vector<std::string>{"Root", "A", "B", "C"}));
    tree->ToggleOpen(d);
    EXPECT_EQ(VisibleRows(tree)[0], "D");
    // A branch whose children fit shows them all below it.
    tree->ToggleOpen(d);
    tree->SetFirstVisible(tree->GetRoot());
    // A's two children fit in the page below A, so the top row stays on Root and the page shows
    // Root, A, a1, a2.
    tree->ToggleOpen(Find(tree, "A"));
    EXPECT_EQ(VisibleRows(tree), (std::vector<std::string>{"Root", "A", "a1", "a2"}));
}

// With the root open, clicking A's expand box opens A and clicking its check box sets it to 1.
// Neither click moves the selection away from the root.
TEST_F(YTreeControlTest, ClicksOnBoxesToggleWithoutSelecting)
{
    YShownTree shown = Show(8, MakeTree(), [](YTreeControl* tree) { tree->SetItemChecks(true); });
    YTreeControl* tree = shown.List;
    tree->ResetItemStates(tree->GetRoot());
    tree->GetRoot()->SetOpenFlag(true);
    // Actualise is needed because the root was opened through its flag, and RowPoint needs current
    // row rectangles.
    tree->Actualise();
    YTreeControlItem* a = Find(tree, "A");
    YTreeControlItem* c = Find(tree, "C");
    c->SetEnabled(false);
    Press(shown, RowPoint(shown, a, ExpandX(tree, a)));
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
    Press(shown, RowPoint(shown, a, CheckX(tree, a)));
    EXPECT_EQ(a->GetCheckState(), 1);
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
    // A disabled item's box takes the click and keeps its state; grayed becomes off.
    Press(shown, RowPoint(shown, c, CheckX(tree, c)));
    EXPECT_EQ(c->GetCheckState(), 0);
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
    // The state 2 is the grayed state in the existing comment above; toggling it yields 0.
    a->SetCheckState(2);
    tree->ToggleCheck(a);
    EXPECT_EQ(a->GetCheckState(), 0);
    // The cursor shows both boxes.
    YRectT<int> row;
    tree->GetItemRect(a, row);
    // GetCursor takes tree coordinates, and row.y1 + 3 lies inside A's row.
    EXPECT_EQ(tree->GetCursor({ExpandX(tree, a), row.y1 + 3}), YStdCursor::Link);
    EXPECT_EQ(tree->GetCursor({CheckX(tree, a), row.y1 + 3}), YStdCursor::Link);
    // Below the last row a click is taken and changes nothing.
    YRectT<int> client = tree->GetClientRectangle();
    // With A open, 7 rows are shown (Root, A, a1, a2, B, C, D) in an 8-row window. A click 1 pixel
    // above the client's bottom edge therefore lands below the last row.
    Press(shown, shown.InWindow({client.x1 + 60, client.y2 - 1}));
    EXPECT_EQ(tree->GetSelected(), tree->GetRoot());
}

// Runs once without auto open and once with it. A single click on B always selects it. Without
// auto open, the double click toggles B; with auto open, the single click has already opened B's
// path and closed A, and the double click leaves B as it was.
TEST_F(YTreeControlTest, ADoubleClickSelectsAndTogglesUnlessAutoOpenOpensThePath)
{
    for (bool autoOpen : {false, true})
    {
        YShownTree shown = Show(8, MakeTree(), [&](YTreeControl* tree) { tree->SetAutoOpen(autoOpen); });
        YTreeControl* tree = shown.List;
        tree->ResetItemStates(tree->GetRoot());
        tree->SetOpenPath(Find(tree, "a1"), true, true);
        YTreeControlItem* b = Find(tree, "B");
        Press(shown, RowPoint(shown, b));
        EXPECT_EQ(tree->GetSelected(), b);
        if (autoOpen)
        {
            // The clicked item's path opens and every other branch closes.
            EXPECT_TRUE(b->IsOpen());
            EXPECT_FALSE(Find(tree, "A")->IsOpen());
        }
        else
            EXPECT_FALSE(b->IsOpen());
        const bool before = b->IsOpen();
        Press(shown, RowPoint(shown, b), YMsgLeftDoubleClick);
        // before records B's state after the single click, so the double click is compared with
        // that state rather than with the initial one.
        EXPECT_EQ(b->IsOpen(), autoOpen ? before : !before) << autoOpen;
        EXPECT_EQ(tree->GetSelected(), b);
    }
}

// The state is stored while b1's path is open, and auto open is switched on only before loading.
// Every branch must still come back closed.
TEST_F(YTreeControlTest, UnderAutoOpenALoadedStateLeavesEveryBranchClosed)
{
    YShownTree shown = Show(8, MakeTree());
    YTreeControl* tree = shown.List;
    tree->SetOpenPath(Find(tree, "b1"), true, true);
    YXmlItem stored("tree");
    tree->StoreState(stored);
    tree->SetAutoOpen(true);
    tree->LoadState(stored);
    for (const char* name : {"A", "B", "b1", "C", "D"})
        EXPECT_FALSE(Find(tree, name)->IsOpen()) << name;
}

// In a 3-row window, EnsureVisible on b1x has to open both B and b1 and then scroll until b1x is
// on a shown row. SetFirstVisible on a2 likewise opens A.
TEST_F(YTreeControlTest, ScrollingToAnItemInAClosedBranchOpensItsAncestors)
{
    YShownTree shown = Show(3, MakeTree());
    YTreeControl* tree = shown.List;
    tree->ResetItemStates(tree->GetRoot());
    tree->GetRoot()->SetOpenFlag(true);
    tree->Actualise();
    tree->EnsureVisible(Find(tree, "b1x"));
    EXPECT_TRUE(Find(tree, "B")->IsOpen());
    EXPECT_TRUE(Find(tree, "b1")->IsOpen());
    EXPECT_GE(tree->GetVisibleRow(Find(tree, "b1x")), 0);
    tree->ResetItemStates(tree->GetRoot());
    tree->GetRoot()->SetOpenFlag(true);
    tree->SetFirstVisible(Find(tree, "a2"));
    EXPECT_TRUE(Find(tree, "A")->IsOpen());
}

// With the root hidden, A is the first shown row and becomes the selection. Up, PageUp and Home
// cannot move above A, and SetFirstVisible on the root lands on A.
TEST_F(YTreeControlTest, AHiddenRootIsNeverARow)
{
    YShownTree shown = Show(4, MakeTree(), [](YTreeControl* tree) { tree->SetShowRoot(false); });
    YTreeControl* tree = shown.List;
    tree->ResetItemStates(tree->GetRoot());
    tree->Actualise();
    EXPECT_EQ(tree->GetFirstShown()->GetIdentity(), YString("A"));
    EXPECT_EQ(tree->GetSelected(), Find(tree, "A"));
    for (int key : {YKeyUp, YKeyPageUp, YKeyHome})
    {
        Key(shown, key);
        EXPECT_EQ(tree->GetSelected(), Find(tree, "A")) << key;
    }
    tree->SetFirstVisible(tree->GetRoot());
    EXPECT_EQ(tree->GetFirstVisible(), Find(tree, "A"));
    // Showing it again makes it the top row.
    tree->SetShowRoot(true);
    tree->SetFirstVisible(tree->GetRoot());
    EXPECT_EQ(tree->GetFirstVisible(), tree->GetRoot());
    // A hidden root without children has no rows and no selection.
    YShownTree empty = Show(4, new YTreeControlItem(YMakeRowTextContent("Root")),
                            [](YTreeControl* tree) { tree->SetShowRoot(false); });
    EXPECT_EQ(empty.List->GetSelected(), nullptr);
    EXPECT_EQ(empty.List->GetItemAtY(5), nullptr);
    Key(empty, YKeyPageDown);
    EXPECT_EQ(empty.List->GetSelected(), nullptr);
}

// With A, B and b1 open, the rows are Root, A, a1, a2, B, b1, b1x, C, D. Removing a selected item
// selects the row above it: removing C selects b1x, and removing b1 takes b1x with it and selects
// B. Removing a1 selects A, and removing B while a2 is selected leaves a2 selected.
TEST_F(YTreeControlTest, RemovingTheSelectedItemSelectsTheRowAboveIt)
{
    YShownTree shown = Show(10, MakeTree());
    YTreeControl* tree = shown.List;
    tree->SetOpenPath(Find(tree, "a2"), true, false);
    tree->SetOpenPath(Find(tree, "b1x"), true, true);
    struct Case
    {
        const char* removed;
        const char* selected;
        const char* newSelection;
    };
    for (const Case& c : {Case{"C", "C", "b1x"}, Case{"b1", "b1x", "B"}, Case{"a1", "a1", "A"}, Case{"B", "a2", "a2"}})
    {
        tree->SetSelected(Find(tree, c.selected), false);
        tree->RemoveItem(Find(tree, c.removed), false);
        EXPECT_EQ(Find(tree, c.removed), nullptr);
        ASSERT_NE(tree->GetSelected(), nullptr) << c.removed;
        EXPECT_EQ(tree->GetSelected()->GetIdentity(), YString(c.newSelection)) << c.removed;
    }
    // Removing the root leaves no root and no selection. The following Pump runs anything that was
    // posted afterwards.
    tree->RemoveItem(tree->GetRoot(), true);
    EXPECT_EQ(tree->GetRoot(), nullptr);
    EXPECT_EQ(tree->GetSelected(), nullptr);
    System->Pump();
}

// When the item has a check box, Space checks A and leaves it closed, while Return opens A. Once
// the check box is removed, Space toggles the branch, closing A, and the check state stays at 1.
TEST_F(YTreeControlTest, SpaceChecksOrTogglesAndEnterToggles)
{
    YShownTree shown = Show(8, MakeTree(), [](YTreeControl* tree) { tree->SetItemChecks(true); });
    YTreeControl* tree = shown.List;
    tree->ResetItemStates(tree->GetRoot());
    tree->GetRoot()->SetOpenFlag(true);
    YTreeControlItem* a = Find(tree, "A");
    tree->SetSelected(a, false);
    Key(shown, YKeySpace);
    EXPECT_EQ(a->GetCheckState(), 1);
    EXPECT_FALSE(a->IsOpen());
    Key(shown, YKeyReturn);
    EXPECT_TRUE(a->IsOpen());
    a->SetHasCheckBox(false);
    Key(shown, YKeySpace);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(a->GetCheckState(), 1);
}

TEST_F(YTreeControlTest, ConnectorsRunDownOnlyWhereASiblingFollows)
{
    YTreeRecordingStyle style;
    // The style is set inside setUp, so it is already in place for the first paint.
    YShownTree shown = Show(10, MakeTree(), [&](YTreeControl* tree) { tree->GetWindow()->SetStyle(&style); });
    YTreeControl* tree = shown.List;
    tree->SetOpenPath(Find(tree, "b1x"), true, true);
    Find(tree, "C")->SetEnabled(false);
    tree->Invalidate();
    System->Pump();
    // Clears what the full repaint recorded, so that only the calls for b1x's row remain.
    style.Lines.clear();
    style.Rows.clear();
    // b1x: the last child of b1, whose parent B has a following sibling, whose parent Root has none.
    YRectT<int> row;
    tree->GetItemRect(Find(tree, "b1x"), row);
    tree->InvalidateRect(row);
    System->Pump();
    const int x = tree->GetItemColumn(Find(tree, "b1x"));
    // Each level is indented 14 pixels. m = x - 9 is the connector column for b1x's level, m - 14
    // is b1's level and m - 28 is B's level. For x = 60, m is 51, the elbow runs from 51 to 58,
    // and B's line is at 23.
    const int m = x - 14 + 5;
    const int v = (row.y1 + row.y2) / 2;
    // At b1x's level, the line runs from the row's top to its middle and then right, because b1x
    // is the last child. There is no line at b1's level, because b1 is B's only child. A
    // full-height line is drawn at B's level, because C follows B.
    EXPECT_EQ(style.Lines,
              (std::vector<std::vector<int>>{{m, row.y1, m, v}, {m, v, x - 2, v}, {m - 28, row.y1, m - 28, row.y2}}));
    // A disabled row paints without the enabled state; the selected row is flagged.
    tree->SetSelected(Find(tree, "C"), false);
    style.Rows.clear();
    tree->Invalidate();
    System->Pump();
    bool sawDisabled = false;
    for (const YTreeRecordingStyle::Row& painted : style.Rows)
        if (painted.current)
        {
            sawDisabled = true;
            EXPECT_EQ(painted.state & 1, 0);
            EXPECT_EQ(painted.flags & 8, 0);
        }
    EXPECT_TRUE(sawDisabled);
}

// With every branch open, SetPosition(5) makes row 5, b1, the top row. The later call passes the
// same position, 5, with a page of 4 and a range of 0 to the last row, and must post no events.
TEST_F(YTreeControlTest, TheScrollBarMovesTheTopRow)
{
    YShownTree shown = Show(4, MakeTree(10), [](YTreeControl* tree) { tree->SetAllOpen(nullptr, true, false); });
    YTreeControl* tree = shown.List;
    tree->SetAllOpen(nullptr, true, true);
    YListEventLog log;
    log.Watch(tree);
    tree->GetScrollBar()->SetPosition(5, true);
    // Empties the log of SetPosition's events so the next check sees only what SetParameters
    // posts.
    log.Take();
    EXPECT_EQ(tree->GetFirstVisible(), tree->GetItemAtRow(5));
    EXPECT_EQ(tree->GetFirstVisible()->GetIdentity(), YString("b1"));
    // The same position again changes nothing and posts nothing.
    tree->GetScrollBar()->SetParameters(0, tree->GetShownRowCount() - 1, 5, 4, true);
    EXPECT_TRUE(log.Take().empty());
    // The tree has 19 rows, so row 200 has no item.
    EXPECT_EQ(tree->GetItemAtRow(200), nullptr);
}

TEST_F(YTreeControlTest, ADescriptionBuildsTheItemsAndTheHelpNamesTheKeys)
{
    YMemoryStream stream;
    // Attributes on the treecontrol element set the hidden root, the check boxes and the root
    // text. The nested item elements become children, and Treble sits at depth 2 below the root at
    // depth 0.
    const char* text = R"(<treecontrol showroot="0" itemchecks="1" roottext="All">
        <item text="Horn" open="1"><item text="Treble" check="1"/></item><item text="Drum" enabled="0"/>
      </treecontrol>)";
    stream.Write(text, static_cast<int>(std::char_traits<char>::length(text)));
    stream.Seek(0, YSeekStart);
    YXmlItem element;
    ASSERT_TRUE(element.LoadFromStream(stream));
    // If the loaded element has no name, it is taken to be a wrapper around the document, and its
    // first sub-item is used instead.
    YXmlItem& document = element.GetName().IsEmpty() ? *element.GetSubItemAt(0) : element;
    YWindow window(nullptr, "w", "W");
    YTreeControl tree(&window, "tree");
    tree.LoadXML(document);
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_FALSE(tree.IsShowRoot());
    EXPECT_TRUE(tree.HasItemChecks());
    EXPECT_EQ(tree.GetRoot()->GetIdentity(), YString("All"));
    EXPECT_EQ(Find(&tree, "Treble")->Depth, 2);
    EXPECT_EQ(Find(&tree, "Treble")->GetCheckState(), 1);
    EXPECT_FALSE(Find(&tree, "Drum")->IsEnabled());
    YXmlItem help("help");
    tree.GenerateHelp(help);
    EXPECT_EQ(help.GetAttributeWithDefault("controlname", ""), YString("Tree-control"));
    // The help is expected to have 5 sub-items, with Enter mentioned in the third and Space in the
    // fourth.
    ASSERT_EQ(help.GetSubItemCount(), 5);
    EXPECT_NE(help.GetSubItemAt(2)->GetValue().ToStdString().find("Enter"), std::string::npos);
    EXPECT_NE(help.GetSubItemAt(3)->GetValue().ToStdString().find("Space"), std::string::npos);
}

TEST_F(YTreeControlTest, ADescriptionSelectsTheLastSelectedItemAndOpensOrClosesAll)
{
    struct Case
    {
        const char* Text;
        const char* Selected;
        bool Open;
        bool Checks;
    };
    // In each case the description is loaded into a fresh window and tree. The test checks the
    // selected item, whether Horn is open, whether item checks are on and that the root is open.
    const Case cases[] = {
        // The later of two selected items wins; "0" on a later item does not clear an earlier one.
        {R"(<treecontrol><item text="Horn" selected="1"><item text="Treble" selected="1"/></item>
            <item text="Drum" selected="0"/></treecontrol>)",
         "Treble", true, false},
        // "open"="0" closes every item even when items said "open"="1"; check boxes shown.
        {R"(<treecontrol open="0" checkboxes="1"><item text="Horn" open="1"><item text="Treble"/></item>
            <item text="Drum" selected="1"/></treecontrol>)",
         "Drum", false, true},
    };
    for (const Case& c : cases)
    {
        YMemoryStream stream;
        stream.Write(c.Text, static_cast<int>(std::char_traits<char>::length(c.Text)));
        stream.Seek(0, YSeekStart);
        YXmlItem element;
        ASSERT_TRUE(element.LoadFromStream(stream));
        YXmlItem& document = element.GetName().IsEmpty() ? *element.GetSubItemAt(0) : element;
        YWindow window(nullptr, "w", "W");
        YTreeControl tree(&window, "tree");
        tree.LoadXML(document);
        ASSERT_NE(tree.GetSelected(), nullptr) << c.Text;
        EXPECT_EQ(tree.GetSelected()->GetIdentity(), YString(c.Selected)) << c.Text;
        EXPECT_EQ(Find(&tree, "Horn")->IsOpen(), c.Open) << c.Text;
        EXPECT_EQ(tree.HasItemChecks(), c.Checks) << c.Text;
        // The root is expected to be open after LoadXML in both cases, including the one whose
        // open attribute is "0".
        EXPECT_TRUE(tree.GetRoot()->IsOpen());
    }
}

// Probe appends its name to the log when it is destroyed. Objects passed to AttachOwned go with
// their item, while the object passed to Attach is not destroyed by the tree.
TEST_F(YTreeControlTest, DeletingAnItemDeletesItsSubtreeAndWhatItOwns)
{
    struct Probe : YObject
    {
        Probe(std::vector<std::string>* log, std::string name) : Log(log), Name(std::move(name)) {}
        ~Probe() override { Log->push_back(Name); }
        std::vector<std::string>* Log;
        std::string Name;
    };
    std::vector<std::string> deleted;
    // kept is declared outside the inner block, so it outlives the tree and adds its name to the
    // log only after the expectation has been checked.
    Probe kept(&deleted, "kept");
    {
        auto* root = new YTreeControlItem(YMakeRowTextContent("Root"));
        YTreeControlItem* a = AddTreeItem(root, "A");
        a->AttachOwned(std::make_unique<Probe>(&deleted, "A"));
        AddTreeItem(a, "a1")->AttachOwned(std::make_unique<Probe>(&deleted, "a1"));
        AddTreeItem(root, "B")->Attach(&kept);
        YWindow window(nullptr, "w", "W");
        // The tree is declared after the window, so it is destroyed first when the block ends,
        // taking the root and all its items with it.
        YTreeControl tree(&window, "tree");
        tree.SetRoot(root);
    }
    // Each item's own object goes before its children's.
    EXPECT_EQ(deleted, (std::vector<std::string>{"A", "a1"}));
}
