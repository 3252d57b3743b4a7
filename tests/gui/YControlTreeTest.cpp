/*
 * Tests of the control tree: how unnamed controls are numbered, how path names are built, the
 * order children are destroyed in, and how deleting and moving children treats focus, layouts and
 * the client control. Further tests cover how visibility, collapse, tab order, minimal sizes and
 * cell placement follow from sizes and flags. Plain tests build bare controls on the stack, and
 * the YGuiTest fixture is used where a window, focus or layout is involved.
 */
#include "YGuiTestSupport.h"

#include "gui/layouts/YLayoutSide.h"

TEST(YControlTree, UnnamedControlsGetConsecutiveSerialNumbers)
{
    YControl root(nullptr, "root");
    YControl* a = new YControl(&root, "");
    YControl* named = new YControl(&root, "named");
    YControl* b = new YControl(&root, "");
    // The named control created between a and b takes no serial number, so b's name, read as an
    // integer, is exactly one more than a's.
    EXPECT_EQ(b->GetName().ToInteger(), a->GetName().ToInteger() + 1);
    EXPECT_EQ(named->GetName(), YString("named"));
    // A control made without a parent is its own window, and its children report it as theirs.
    EXPECT_TRUE(root.IsWindow());
    EXPECT_FALSE(a->IsWindow());
    EXPECT_EQ(a->GetWindow(), &root);
}

TEST(YControlTree, PathNameJoinsTheNamesFromTheRoot)
{
    YControl w(nullptr, "w");
    YControl* p = new YControl(&w, "p");
    YControl* c = new YControl(p, "c");
    EXPECT_EQ(c->GetPathName(56), YString("w_p_c"));
    YControl* longName = new YControl(p, "abcdefghij");
    // Only a name longer than the limit is cut: "abcdefghij" becomes "abcd", while the one-letter
    // names "w" and "p" stay whole.
    EXPECT_EQ(longName->GetPathName(4), YString("w_p_abcd"));
}

TEST(YControlTree, DeletingAParentDeletesChildrenFirstChildFirst)
{
    // Static because a local class may use the enclosing function's static variables but not its
    // automatic ones; it is cleared so that a repeated run starts empty.
    static std::vector<std::string> order;
    order.clear();
    struct Noting : YControl
    {
        Noting(YControl* parent, const char* name) : YControl(parent, name) {}
        ~Noting() override { order.push_back(GetName().ToUTF8().GetItems()); }
    };
    auto* root = new YControl(nullptr, "root");
    new Noting(root, "a");
    new Noting(root, "b");
    new Noting(root, "c");
    delete root;
    // The children record themselves in creation order, a before b before c.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(YGuiTest, DeleteChildrenKeepsTheFirstOnesAndClearsALostFocus)
{
    YWindow window(nullptr, "w", "Window");
    std::vector<YControl*> children;
    for (int i = 0; i < 5; i++)
        children.push_back(new YRecordingControl(&window, "", {10, 10}));
    window.InitTabOrder();
    children[3]->SetFocus();
    ASSERT_EQ(window.GetFocusedControl(), children[3]);
    // Keeping two of five children deletes the focused fourth one. Here the call returns true and
    // the window's focus becomes null.
    EXPECT_TRUE(window.DeleteChildren(2));
    ASSERT_EQ(window.GetChildCount(), 2);
    EXPECT_EQ(window.GetChild(0), children[0]);
    EXPECT_EQ(window.GetChild(1), children[1]);
    EXPECT_EQ(window.GetFocusedControl(), nullptr);
}

TEST_F(YGuiTest, DeleteChildrenKeepsAFocusThatStays)
{
    YWindow window(nullptr, "w", "Window");
    YControl* first = new YRecordingControl(&window, "", {10, 10});
    new YRecordingControl(&window, "", {10, 10});
    window.InitTabOrder();
    first->SetFocus();
    // Only the second child goes and the focused first one stays, so the call returns false and
    // the focus is unchanged.
    EXPECT_FALSE(window.DeleteChildren(1));
    EXPECT_EQ(window.GetFocusedControl(), first);
}

TEST_F(YGuiTest, MoveChildrenRewritesTheWindowDownToTheLeaves)
{
    YWindow source(nullptr, "source", "Source");
    YWindow target(nullptr, "target", "Target");
    new YControl(&target, "old");
    YControl* a = new YControl(&source, "a");
    YControl* leaf = new YControl(a, "leaf");
    new YLayoutLeft(&source);
    source.SetClientControl(a);
    // Besides the children, the layout and the client control move to the target. Afterwards the
    // target's own child "old" is not among its children, and the leaf, two levels down, reports
    // the target as its window.
    source.MoveChildrenTo(&target, false);
    EXPECT_EQ(source.GetChildCount(), 0);
    EXPECT_TRUE(source.GetLayouts().empty());
    EXPECT_EQ(source.GetClientControl(), nullptr);
    ASSERT_EQ(target.GetChildCount(), 1);
    EXPECT_EQ(target.GetChild(0), a);
    EXPECT_EQ(leaf->GetWindow(), &target);
    EXPECT_EQ(target.GetClientControl(), a);
    EXPECT_EQ(target.GetLayouts().size(), 1u);
}

TEST(YControlTree, CaptionChangesOfLetterCaseOrAccentsAreKept)
{
    YControl control(nullptr, "c");
    control.SetText("Volume", 2);
    control.SetText("VOLUME", 2);
    // A change of letter case alone is still stored, and so is the change of accent alone below.
    EXPECT_EQ(control.GetCaption(), YString("VOLUME"));
    YString accented = YString(u"Volum\u00e9");
    control.SetText(accented, 2);
    EXPECT_EQ(control.GetCaption(), accented);
}

TEST(YControlTree, VisibilityNeedsVisibleAncestorsAndASize)
{
    YControl root(nullptr, "root");
    root.SetSizeField({100, 100});
    YControl* child = new YControl(&root, "child");
    child->SetSizeField({10, 10});
    EXPECT_TRUE(child->IsVisible());
    root.SetFlag(YFlagVisible, false);
    // Hiding the root hides the child although the child's own flag is untouched, and a zero width
    // hides it as well.
    EXPECT_FALSE(child->IsVisible());
    root.SetFlag(YFlagVisible, true);
    child->SetSizeField({0, 10});
    EXPECT_FALSE(child->IsVisible());
}

TEST(YControlTree, CollapseWhenDisabledCountsOnlyWhileChildrenAreDisabled)
{
    YControl control(nullptr, "c");
    control.SetFlag(YFlagCollapseWhenDisabled);
    EXPECT_FALSE(control.IsCollapsed());
    control.SetFlag(YFlagChildrenEnabled, false);
    // The collapse flag alone does nothing; it takes effect once the control's children are
    // disabled.
    EXPECT_TRUE(control.IsCollapsed());
}

TEST_F(YGuiTest, TabOrderIsAPreOrderRingBackToTheWindow)
{
    YWindow window(nullptr, "w", "Window");
    YControl* a = new YControl(&window, "a");
    YControl* a1 = new YControl(a, "a1");
    YControl* b = new YControl(&window, "b");
    window.InitTabOrder();
    // Pre-order: a is followed by its own child a1 before its sibling b, and the ring closes from
    // b back to the window, forwards and backwards.
    EXPECT_EQ(window.GetNextInTabOrder(), a);
    EXPECT_EQ(a->GetNextInTabOrder(), a1);
    EXPECT_EQ(a1->GetNextInTabOrder(), b);
    EXPECT_EQ(b->GetNextInTabOrder(), &window);
    EXPECT_EQ(window.GetPreviousInTabOrder(), b);
}

TEST_F(YGuiTest, ResizeKeepsAtLeastTheMinimalSize)
{
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(&window);
    auto* child = new YRecordingControl(&window, "child", {50, 30});
    layout->AddControl(child);
    window.ShowWindow();
    YSize minimal = window.GetMinimalSize();
    struct Case
    {
        YSize request;
        YSize result;
    };
    // Each axis is clamped on its own: 400 by 300 is kept, and 0 by 50 and 10 by 10 both become
    // the minimal size. A width 7 above the minimum with a height of 1 keeps the width and raises
    // only the height.
    for (const Case& test : {Case{{400, 300}, {400, 300}}, Case{{0, 50}, minimal}, Case{{10, 10}, minimal},
                             Case{{minimal.x + 7, 1}, {minimal.x + 7, minimal.y}}})
    {
        window.Resize(test.request);
        EXPECT_EQ(window.GetSize(), test.result) << test.request.x << "," << test.request.y;
    }
}

TEST_F(YGuiTest, AFreeChildWidensItsParentAndAPlacedOneDoesNot)
{
    YControl parent(nullptr, "parent");
    YControl* free = new YControl(&parent, "free");
    free->SetPosition({10, 20});
    free->SetSizeField({30, 40});
    free->SetFlag(YFlagAutoSize, false);
    parent.ComputeMinimalSizes();
    // The parent's minimal size is the free child's position plus its size: 10 + 30 = 40 wide and
    // 20 + 40 = 60 high.
    EXPECT_EQ(parent.GetMinimalSize(), (YSize{40, 60}));
    free->SetFlag(YFlagOverlay);
    parent.ComputeMinimalSizes();
    // As an overlay the same child adds nothing, so the parent's minimal size falls to zero.
    EXPECT_EQ(parent.GetMinimalSize(), (YSize{0, 0}));
}

TEST_F(YGuiTest, CentringInACellTruncatesTowardsZero)
{
    YControl parent(nullptr, "parent");
    YControl* child = new YControl(&parent, "child");
    child->SetLayoutRatio({0, 0});
    child->SetLayoutPlacement(static_cast<int>(YAlignment::CenterCenter));
    struct Case
    {
        int width;
        YRectT<int> cell;
        int x;
    };
    // In a cell 20 wide a child 10 wide starts at 5. A child 30 wide overhangs the cell and starts
    // at -4, a negative offset that checks the direction of rounding named by the test.
    for (const Case& test : {Case{10, {0, 0, 20, 9}, 5}, Case{30, {0, 0, 20, 9}, -4}})
    {
        child->SetSizeField({test.width, 10});
        child->PlaceInRect(test.cell);
        EXPECT_EQ(child->GetRectInParent().x1, test.x) << test.width;
    }
    child->SetLayoutPlacement(static_cast<int>(YAlignment::RightCenter));
    child->SetLayoutBorder({3, 0});
    child->SetSizeField({10, 10});
    child->PlaceInRect({0, 0, 20, 9});
    // Right-aligned with a border of 3, the child's right edge lies 3 pixels inside the cell's
    // right edge, at 17.
    EXPECT_EQ(child->GetRectInParent().x2, 20 - 3);
}
