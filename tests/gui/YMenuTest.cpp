/*
 * Tests menus, menu bars and the menus that combo edits, edits and value controls open, all on the
 * offscreen window system `System`. Modal menus are driven by a modal script: a callback that runs
 * inside `ShowModal`, gets an iteration count, and here acts only on iteration 0. Other menus are
 * driven by key messages passed straight to `ProcessMessage`, or by injected mouse and key events.
 * `Pump` then delivers the posted events before the text, clipboard or logged events are checked.
 * Some tests save the rendered menu as a PNG and compare pixels against the row background.
 */
#include "YStandardTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YClipboard.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueNumber.h"
#include "gui/standard/YMenu.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The base style with the menu bar's cell metrics.
class MenuBarStyle : public YStyle
{
public:
    // With these metrics each bar cell is its content width plus 4 on the left and 4 on the right,
    // and neighbouring cells overlap by 2. For example, contents 40, 60 and 50 give 150 + 3 * 8 -
    // 2 * 2 = 170.
    int GetMetric(YStdMetric metric) override
    {
        switch (metric)
        {
            case YStdMetric::MenuBarLeftSize:
            case YStdMetric::MenuBarRightSize: return 4;
            case YStdMetric::MenuBarOverlapSize: return 2;
            default: return YStyle::GetMetric(metric);
        }
    }
};

// A content of exactly `width` by 12 pixels, made from an owned bitmap, so a bar cell's width is
// known without measuring any text.
YContent Block(int width)
{
    YContent content;
    content.Edit().SetOwnedBitmap(std::make_unique<YBitmap>(YVector2DT<int>{width, 12}));
    return content;
}

} // namespace

TEST_F(YGuiTest, AHundredItemsOnATwentyRowScreenOpenInFiveColumns)
{
    YMenu menu;
    for (int i = 0; i < 100; i++)
        menu.AddItem(std::make_unique<YMenuItem>(YString("Item ") + YString::FromInteger(i), -1, i));
    int w = 0;
    int h = 0;
    // Measures the menu before its row height is read, because that row height sets the desktop
    // height.
    menu.GetContentSize(w, h);
    int row = menu.GetRowHeight();
    // Desktop coordinates are inclusive, so the usable height is exactly 20 rows; 100 items then
    // need 100 / 20 = 5 columns.
    System->SetDesktopRect({0, 0, 1919, 20 * row - 1});
    // Asks for one column; the measurement below raises that to what the screen height requires.
    menu.SetColumnCount(1);
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.GetColumnCount(), 5);
    EXPECT_EQ(h, 20 * row);
    // Rows fill left to right.
    EXPECT_EQ(menu.GetItemRect(1).y1, menu.GetItemRect(0).y1);
    EXPECT_GT(menu.GetItemRect(1).x1, menu.GetItemRect(0).x1);
    // Five items to a row, so item 5 starts the second row, one row height below item 0.
    EXPECT_EQ(menu.GetItemRect(5).y1, menu.GetItemRect(0).y1 + row);
}

TEST_F(YGuiTest, ASetColumnCountIsTheLeastAMenuUses)
{
    YMenu menu;
    for (int i = 0; i < 3; i++)
        menu.AddItem(std::make_unique<YMenuItem>("Entry", -1, i));
    // Two columns is more than 3 short items need, and the measurement keeps it as the least.
    menu.SetColumnCount(2);
    int w = 0;
    int h = 0;
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.GetColumnCount(), 2);
    menu.AddSeparator();
    EXPECT_EQ(menu.GetItemCount(), 4);
    YMenu empty;
    // A separator on a menu with no items adds nothing, while one after items counts as an item.
    empty.AddSeparator();
    EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST_F(YGuiTest, EscapeTwoSubMenusDeepClosesTheWholeChain)
{
    YMenu root;
    auto* middle = new YMenu();
    auto* deepest = new YMenu();
    deepest->AddItem(std::make_unique<YMenuItem>("Leaf", -1, 7));
    middle->AddItem(std::make_unique<YMenuItem>("Deeper", -1, 5));
    middle->GetItem(0)->SubMenu = deepest;
    // The items are flagged as owning their sub-menus, and the test never deletes `middle` or
    // `deepest` itself.
    middle->GetItem(0)->OwnsSubMenu = true;
    root.AddItem(std::make_unique<YMenuItem>("Open", -1, 3));
    root.GetItem(0)->SubMenu = middle;
    root.GetItem(0)->OwnsSubMenu = true;
    // An `ASSERT` failing inside the script returns only from the lambda, not from the test.
    System->SetModalScript(
        [&](YControl*, int iteration)
        {
            YWindowMessage key;
            key.type = YMsgKeyDown;
            if (iteration == 0)
            {
                // Right opens the sub-menu of the current row, one level per message.
                key.key = YKeyRight;
                root.ProcessMessage(key);
                ASSERT_EQ(root.GetOpenSubMenu(), middle);
                middle->ProcessMessage(key);
                ASSERT_EQ(middle->GetOpenSubMenu(), deepest);
                EXPECT_TRUE(System->IsVisible(deepest));
                key.key = YKeyEscape;
                // One Escape in the deepest menu closes every menu of the chain.
                deepest->ProcessMessage(key);
            }
        });
    // The tests expect 2 from a chain closed without a choice, and 1 when a row was chosen.
    EXPECT_EQ(root.ShowModal(nullptr), 2);
    EXPECT_EQ(root.GetResult(), -1);
    EXPECT_EQ(root.GetChosenItem(), nullptr);
    EXPECT_FALSE(System->IsVisible(middle));
    EXPECT_FALSE(System->IsVisible(deepest));
}

TEST_F(YGuiTest, AChoiceInASubMenuIsTheRootsResult)
{
    YMenu root;
    auto* sub = new YMenu();
    sub->AddItem(std::make_unique<YMenuItem>("First", -1, 10));
    sub->AddItem(std::make_unique<YMenuItem>("Second", -1, 11));
    root.AddItem(std::make_unique<YMenuItem>("Sub", -1, 1));
    root.GetItem(0)->SubMenu = sub;
    root.GetItem(0)->OwnsSubMenu = true;
    YEventLog log;
    sub->GetItem(1)->SelectEvent.AddHandler(&log, &YEventLog::OnChange);
    System->SetModalScript(
        [&](YControl*, int iteration)
        {
            if (iteration != 0)
                return;
            // Return on a row with a sub-menu opens it and chooses nothing.
            YWindowMessage key;
            key.type = YMsgKeyDown;
            key.key = YKeyReturn;
            // The sub-menu's ids are 10 and 11, so a result of 11 shows that Down moved past the
            // first row.
            root.ProcessMessage(key);
            ASSERT_EQ(root.GetOpenSubMenu(), sub);
            key.key = YKeyDown;
            sub->ProcessMessage(key);
            key.key = YKeyReturn;
            sub->ProcessMessage(key);
        });
    EXPECT_EQ(root.ShowModal(nullptr), 1);
    EXPECT_EQ(root.GetResult(), 11);
    EXPECT_EQ(root.GetChosenItem(), sub->GetItem(1));
    // The row's select event arrives only when posted events are pumped, and it is logged once.
    System->Pump();
    EXPECT_EQ(log.Entries.size(), 1u);
}

TEST_F(YGuiTest, MenuBarCellsOverlapByTheStyleMetrics)
{
    MenuBarStyle style;
    YMenuBar* bar = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            w->SetStyle(&style);
            bar = new YMenuBar(w, "bar");
            // Each cell's content is as wide as `width`, and its one drop-down row uses the width
            // as its id.
            for (int width : {40, 60, 50})
            {
                auto* menu = new YMenu();
                menu->AddItem(std::make_unique<YMenuItem>("Entry", -1, width));
                bar->AddItem(std::make_unique<YMenuBar::Item>(Block(width), menu, true, true));
            }
            l->AddControl(bar);
        });
    int w = 0;
    int h = 0;
    bar->GetContentSize(w, h);
    EXPECT_EQ(w, 170);
    // The step from one cell to the next is 40 + 4 + 4 - 2 = 46.
    EXPECT_EQ(bar->GetItemCell(1).x1 - bar->GetItemCell(0).x1, 46);
    // Two presses open and close the drop-down; the item stays highlighted.
    YRectT<int> rect = bar->GetRectInWindow();
    YRectT<int> cell = bar->GetItemCell(1);
    // Cell coordinates are relative to the bar, so the bar's window origin is added. `y` is the
    // middle of the bar.
    int x = rect.x1 + (cell.x1 + cell.x2) / 2;
    int y = (rect.y1 + rect.y2) / 2;
    YMenu* drop = bar->GetItem(1)->SubMenu;
    // A press and release on a cell opens its drop-down and puts the bar into menu mode.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, y);
    EXPECT_TRUE(bar->IsInMenuMode());
    EXPECT_TRUE(System->IsVisible(drop));
    // Escape in the drop-down: no menu event, the item stays highlighted.
    YEventLog log;
    YWindowMessage key;
    key.type = YMsgKeyDown;
    key.key = YKeyEscape;
    // Escape goes to the drop-down itself, not to the bar.
    drop->ProcessMessage(key);
    EXPECT_FALSE(bar->IsInMenuMode());
    EXPECT_FALSE(System->IsVisible(drop));
    EXPECT_EQ(bar->GetCurrent(), 1);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, y);
    EXPECT_TRUE(System->IsVisible(drop));
    // A second click on the cell of the open drop-down closes it.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, y);
    EXPECT_FALSE(System->IsVisible(drop));
    EXPECT_EQ(bar->GetCurrent(), 1);
    panel.Window->SetStyle(nullptr);
}

TEST_F(YGuiTest, AComboEditChoiceSetsTheTextAlsoWhenOnlyItsCaseDiffers)
{
    YRegisterStandardControls();
    YComboEdit* combo = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            // The initial text "b" differs from the item "B" only in case, so the choice must
            // still replace it.
            combo = new YComboEdit(w, "combo", "b");
            combo->SetMinimalClientSize({120, 20});
            l->AddControl(combo);
        });
    YXmlItem element("comboedit");
    YXmlItem* items = element.AddSubItem("items");
    for (const char* text : {"A", "B", "C"})
        items->AddSubItem("item")->SetAttribute("text", text);
    combo->LoadXML(element);
    YMenu* menu = combo->GetMenu();
    ASSERT_EQ(menu->GetItemCount(), 3);
    combo->SetFocus();
    // Down in the focused combo opens its item menu.
    System->InjectKey(panel.Window.get(), YKeyDown);
    EXPECT_TRUE(System->IsVisible(menu));
    // Row 1 is "B" in the order the items were loaded.
    menu->SetCurrent(1);
    YWindowMessage key;
    key.type = YMsgKeyDown;
    key.key = YKeyReturn;
    menu->ProcessMessage(key);
    System->Pump();
    EXPECT_EQ(combo->GetText(), YString("B"));
    // Closing without a choice keeps the text.
    combo->ShowMenu();
    key.key = YKeyEscape;
    // Escape closes the menu without a choice.
    menu->ProcessMessage(key);
    System->Pump();
    EXPECT_EQ(combo->GetText(), YString("B"));
    // Reading the items again replaces them.
    YXmlItem again("comboedit");
    again.AddSubItem("items")->AddSubItem("item")->SetAttribute("text", "Only");
    combo->LoadXML(again);
    EXPECT_EQ(menu->GetItemCount(), 1);
    YXmlItem broken("comboedit");
    // An item with no text attribute makes loading throw.
    broken.AddSubItem("items")->AddSubItem("item");
    EXPECT_THROW(combo->LoadXML(broken), YException);
}

TEST_F(YGuiTest, TheEditsContextMenuCutsThroughTheClipboard)
{
    YEdit* edit = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            edit = new YEdit(w, "edit", "one two");
            edit->SetMinimalClientSize({120, 20});
            l->AddControl(edit);
        });
    edit->SetCursorPos(3);
    // In "one two" the characters 3 to 6 are " two", so cutting them leaves "one" and puts " two"
    // on the clipboard.
    edit->SetSelection(3, 7);
    YRectT<int> rect = edit->GetRectInWindow();
    // A right click inside the edit opens its context menu, which is then read back from the edit.
    System->InjectMouse(panel.Window.get(), YMsgRightDown, rect.x1 + 5, rect.y1 + 5);
    System->InjectMouse(panel.Window.get(), YMsgRightUp, rect.x1 + 5, rect.y1 + 5);
    YMenu* menu = edit->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 4);
    // Cut is enabled here, with a selection present.
    EXPECT_TRUE(menu->GetItem(YEdit::MenuCut)->Enabled);
    menu->SetCurrent(YEdit::MenuCut);
    YWindowMessage key;
    key.type = YMsgKeyDown;
    key.key = YKeyReturn;
    menu->ProcessMessage(key);
    System->Pump();
    EXPECT_EQ(edit->GetText(), YString("one"));
    EXPECT_EQ(YClipboard::GetText(), YString(" two"));
}

TEST_F(YGuiTest, AValueControlOffersItsPositionsInAPlainMenu)
{
    int number = 1;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            // The value ranges from 0 to 4, so the knob's menu has five positions, and the bound
            // `number` starts at 1.
            knob = new YKnob(w, "k", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 4), true);
            knob->SetMinimalClientSize({120, 30});
            l->AddControl(knob);
        });
    YRectT<int> rect = knob->GetRectInWindow();
    int y = (rect.y1 + rect.y2) / 2;
    // The click lands 2 pixels inside the knob's right edge.
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, rect.x2 - 2, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, rect.x2 - 2, y);
    YMenu* menu = nullptr;
    // The knob does not hand its menu back, so the test takes the visible menu from the window
    // list.
    for (YControl* window : Windows->GetWindowList())
        if (auto* found = dynamic_cast<YMenu*>(window))
            if (System->IsVisible(found))
                menu = found;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 5);
    // Row 3 is the value 3 in the 0 to 4 range, which is written through to `number`.
    menu->SetCurrent(3);
    YWindowMessage key;
    key.type = YMsgKeyDown;
    key.key = YKeyReturn;
    menu->ProcessMessage(key);
    System->Pump();
    EXPECT_EQ(number, 3);
}

TEST_F(YGuiTest, AMenuBarItemForgetsADropDownDestroyedElsewhere)
{
    YWindow window(nullptr, "w", "W");
    auto* bar = new YMenuBar(&window, "bar");
    auto* menu = new YMenu();
    bar->AddItem(std::make_unique<YMenuBar::Item>(YContent("File", 25), menu, false, true));
    // The drop-down is deleted behind the bar's back; the bar item must drop its pointer to it
    // rather than keep one that dangles.
    delete menu;
    EXPECT_EQ(bar->GetItem(0)->SubMenu, nullptr);
}

TEST_F(YGuiTest, AMenuBarFromXmlHasDropDownsAndCommands)
{
    YRegisterStandardControls();
    YWindow window(nullptr, "w", "W");
    YXmlItem root("root");
    YXmlItem* bar = root.AddSubItem("menubar");
    // "File" has children, so it becomes a drop-down. "Recent" inside it nests a further sub-menu.
    // "About" has none.
    YXmlItem* file = bar->AddSubItem("item");
    file->SetAttribute("text", "File");
    YXmlItem* open = file->AddSubItem("item");
    open->SetAttribute("text", "Open");
    open->SetAttribute("id", "4");
    YXmlItem* recent = file->AddSubItem("item");
    recent->SetAttribute("text", "Recent");
    recent->AddSubItem("item")->SetAttribute("text", "Song");
    bar->AddSubItem("item")->SetAttribute("text", "About");
    window.LoadChildrenXML(root, false);
    auto* menuBar = dynamic_cast<YMenuBar*>(window.GetChild(0));
    ASSERT_NE(menuBar, nullptr);
    ASSERT_EQ(menuBar->GetItemCount(), 2);
    YMenu* drop = menuBar->GetItem(0)->SubMenu;
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(drop->GetItemCount(), 2);
    // The `id` attribute, given as text, becomes the row's numeric `Id`.
    EXPECT_EQ(drop->GetItem(0)->Id, 4);
    ASSERT_NE(drop->GetItem(1)->SubMenu, nullptr);
    EXPECT_EQ(drop->GetItem(1)->SubMenu->GetItemCount(), 1);
    // A bar item with no child items gets no drop-down; its cell holds only its text.
    EXPECT_EQ(menuBar->GetItem(1)->SubMenu, nullptr);
    EXPECT_EQ(menuBar->GetItem(1)->Content.GetText(), YString("About"));
}

TEST_F(YGuiTest, MenuRowsAreRichTextAndShowMarkupCharactersAsText)
{
    YMenu menu;
    menu.AddItem(std::make_unique<YMenuItem>("Save preset", "Keeps the rotor settings", 100, 1));
    // "<" and "&" stay literal in the row's text instead of being read as markup.
    menu.AddItem(std::make_unique<YMenuItem>("Horn < Drum & more", 99, 2));
    menu.AddSeparator();
    menu.AddItem(std::make_unique<YMenuItem>("No icon", -1, 3));
    // Index 2 is the separator, so only the rows with text are checked.
    for (int i : {0, 1, 3})
    {
        EXPECT_FALSE(menu.GetItem(i)->Content.IsPlainText()) << i;
        EXPECT_FALSE(menu.GetItem(i)->Content.IsEmpty()) << i;
    }
    EXPECT_EQ(menu.GetItem(1)->Text, YString("Horn < Drum & more"));
    // The two-line row is higher than the one-line rows, and every row is as high as the highest.
    int w = 0, h = 0;
    menu.GetContentSize(w, h);
    int oneLine = 0, twoLines = 0;
    // Row heights come from the contents measured with a drawer for this menu.
    YRenderer::Measure(&menu,
                       [&](YDrawer& drawer)
                       {
                           oneLine = menu.GetItem(1)->Content.GetHeight(drawer);
                           twoLines = menu.GetItem(0)->Content.GetHeight(drawer);
                       });
    EXPECT_GT(twoLines, oneLine);
    // Rows share one height, at least that of the two-line row.
    EXPECT_GE(menu.GetRowHeight(), twoLines);
}

TEST(YMenuIconNameTest, IconNamesReadBackAsTheirIcons)
{
    for (const char* name : {"left", "checkboxoff", "checkboxon", "checkboxgrayed"})
        EXPECT_EQ(GetStdIconName(ParseStdIcon(name)), YString(name));
    // Values outside the known icons give an empty name rather than failing.
    EXPECT_EQ(GetStdIconName(static_cast<YStdIcon>(-1)), YString());
    EXPECT_EQ(GetStdIconName(static_cast<YStdIcon>(100000)), YString());
}

namespace
{

// How far the pixels of a rectangle of the picture lie from the menu's background, summed over
// the colour channels.
long Ink(const YBitmap& picture, const YRect& rect, YColor background)
{
    // Coordinates are inclusive on both ends. A pixel of (10, 20, 30) on a background of (0, 0, 0)
    // adds 60, and a sum of 0 means every pixel matches the background.
    long ink = 0;
    for (int y = rect.y1; y <= rect.y2; y++)
        for (int x = rect.x1; x <= rect.x2; x++)
        {
            const YColor c = picture.GetPixel(x, y);
            ink += std::abs(c.R - background.R) + std::abs(c.G - background.G) + std::abs(c.B - background.B);
        }
    return ink;
}

YMenu* ShownMenu(YWindowSystemOffscreen* system, YMenu& menu)
{
    // The pointer is set to a fixed screen point before the menu is shown with no parent. The pump
    // then delivers the pending events before the window bitmap is read.
    system->SetMousePositionOnScreen({40, 40});
    menu.Show(nullptr);
    system->Pump();
    return &menu;
}

} // namespace

// The check column shows each row's check state through the style, a row with the selected flag
// is marked like the highlight, and a separator has no check box; the PNG is for looking at.
TEST_F(YGuiTest, MenuRowsShowTheirCheckStatesAndSelectedFlags)
{
    YMenu menu;
    // Turns on the check column, which widens every row.
    menu.SetItemChecks(true);
    const struct
    {
        const char* Text;
        int Check;
        bool Selected;
    } rows[] = {{"First, the highlight", 0, false},
                {"Checked", 1, false},
                {"Grayed", 2, false},
                {"Unchecked", 0, false},
                {"Selected", 0, true},
                {"Checked and selected", 1, true}};
    for (const auto& row : rows)
    {
        // The row's check state and selected flag are set before `AddItem` takes ownership of it.
        auto item = std::make_unique<YMenuItem>(row.Text, -1, 1);
        item->CheckState = row.Check;
        item->Selected = row.Selected;
        menu.AddItem(std::move(item));
    }
    // The separator becomes item 6 and "After the separator" item 7.
    menu.AddSeparator();
    menu.AddItem(std::make_unique<YMenuItem>("After the separator", -1, 2));
    ShownMenu(System, menu);
    YBitmap* picture = System->GetWindowBitmap(&menu);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_menu_checks.png").c_str());
    // Showing the menu highlights row 0, which is why row 0 serves as the highlight sample.
    EXPECT_EQ(menu.GetCurrent(), 0);

    const int box = menu.GetStyle()->GetMetric(YStdMetric::ListBoxItemCheckBoxSize);
    const auto boxRect = [&](int index)
    {
        const YRect r = menu.GetItemRect(index);
        // Centres the box of side `box` in the row, 4 pixels in from its left edge. For a row from
        // y 0 to 19 and a box of 12, top = 10 - 6 = 4, and the box spans y 4 to 15 and x from `x1
        // + 4` to `x1 + 15`.
        const int top = (r.y1 + r.y2 + 1) / 2 - box / 2;
        return YRect{r.x1 + 4, top, r.x1 + 3 + box, top + box - 1};
    };
    const auto boxInside = [&](int index)
    {
        const YRect r = boxRect(index);
        // Drops 2 pixels on each side so the box's frame is left out and only the mark inside is
        // measured.
        return YRect{r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2};
    };
    // The end of a row, right of its text: only the row's background.
    const auto rowEnd = [&](int index)
    {
        const YRect r = menu.GetItemRect(index);
        // A strip 5 pixels wide, ending 2 pixels before the row's right edge and kept 2 pixels off
        // its top and bottom.
        return YRect{r.x2 - 6, r.y1 + 2, r.x2 - 2, r.y2 - 2};
    };
    const YRect plainEnd = rowEnd(3);
    // Row 3 is unchecked, not selected and not current, so its end shows the plain row background.
    const YColor background = picture->GetPixel(plainEnd.x1, plainEnd.y1);
    const long unchecked = Ink(*picture, boxInside(3), background);
    const long checked = Ink(*picture, boxInside(1), background);
    const long grayed = Ink(*picture, boxInside(2), background);
    // The inside of a checked box carries more ink than a grayed one, and a grayed one more than
    // an empty box.
    EXPECT_GT(checked, grayed);
    EXPECT_GT(grayed, unchecked);
    EXPECT_EQ(Ink(*picture, plainEnd, background), 0);
    // The selected flag marks the row as the highlight marks the current one.
    EXPECT_GT(Ink(*picture, rowEnd(4), background), 0);
    // The end of the selected row has the same colour as the end of the highlighted row 0.
    EXPECT_EQ(picture->GetPixel(rowEnd(4).x1, rowEnd(4).y1), picture->GetPixel(rowEnd(0).x1, rowEnd(0).y1));
    // Both rows are selected; only the check state differs.
    EXPECT_GT(Ink(*picture, boxInside(5), background), Ink(*picture, boxInside(4), background));
    // No check box on the separator, one on the row after it.
    EXPECT_EQ(Ink(*picture, boxRect(6), background), 0);
    EXPECT_GT(Ink(*picture, boxRect(7), background), 0);
    // The check column moves the texts right.
    YMenu plain;
    // The plain menu has the same six rows, without the check column, separator or last row.
    for (const auto& row : rows)
        plain.AddItem(std::make_unique<YMenuItem>(row.Text, -1, 1));
    int w = 0, h = 0, wPlain = 0, hPlain = 0;
    menu.GetContentSize(w, h);
    plain.GetContentSize(wPlain, hPlain);
    // The check column adds the box size plus 8 pixels. With a box of 12, for example, the menu is
    // 20 pixels wider.
    EXPECT_EQ(w, wPlain + box + 8);
    // Closes the menu that `ShownMenu` left open.
    menu.CloseMenu(2);
}

// A menu's stored state is the window's own; loading one, also one that names items, clears the
// rows' checks and selected flags, which the caller sets again for each showing.
TEST_F(YGuiTest, LoadingAMenusStateClearsItsRowsChecksAndSelections)
{
    YMenu menu;
    menu.SetItemChecks(true);
    const struct
    {
        int Check;
        bool Selected;
    } rows[] = {{1, false}, {2, true}, {0, true}, {0, false}};
    for (const auto& row : rows)
    {
        auto item = std::make_unique<YMenuItem>("Row", -1, 1);
        item->CheckState = row.Check;
        item->Selected = row.Selected;
        menu.AddItem(std::move(item));
    }
    YXmlItem state;
    // The stored state carries nothing about the rows' checks or selected flags.
    menu.StoreState(state);
    EXPECT_EQ(state.GetSubItemCount(), 0);
    EXPECT_EQ(state.FindAttribute("selected"), nullptr);
    // Even a state entry that names a row and sets its check and selected flag is not applied to
    // that row.
    YXmlItem* named = state.AddSubItem("item");
    named->SetAttribute("id", "Row");
    named->SetAttributeInt("check", 1);
    named->SetAttributeInt("selected", 1);
    // After loading, every row's check and selected flag is clear.
    menu.LoadState(state);
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        EXPECT_EQ(menu.GetItem(i)->CheckState, 0) << i;
        EXPECT_FALSE(menu.GetItem(i)->Selected) << i;
    }
}

// Check states and the selected flag are the caller's to show: the pointer and the keys move the
// highlight and choose rows as they do in any menu, and a choice leaves the flags as they were.
TEST_F(YGuiTest, CheckedRowsAreChosenByPointerAndKeysLikeAnyRow)
{
    // Runs the same steps with fixed and with natural row heights.
    for (bool natural : {false, true})
    {
        SCOPED_TRACE(natural);
        YMenu menu;
        menu.SetItemChecks(true);
        menu.SetNaturalRowHeights(natural);
        for (int i = 0; i < 4; i++)
        {
            // The row ids are 10 to 13, so the result tells which row was chosen.
            auto item = std::make_unique<YMenuItem>(YString("Row ") + YString::FromInteger(i), -1, 10 + i);
            item->CheckState = i == 2 ? 1 : 0;
            item->Selected = i == 1;
            menu.AddItem(std::move(item));
        }
        // Row 3 is disabled, so the pointer cannot move the highlight onto it.
        menu.GetItem(3)->Enabled = false;
        System->SetModalScript(
            [&](YControl*, int iteration)
            {
                if (iteration != 0)
                    return;
                // The pointer over row 2 highlights it; over the disabled row 3 it stays there.
                const YRect two = menu.GetItemRect(2);
                const YRect three = menu.GetItemRect(3);
                System->InjectMouse(&menu, YMsgMouseMove, (two.x1 + two.x2) / 2, (two.y1 + two.y2) / 2);
                EXPECT_EQ(menu.GetCurrent(), 2);
                System->InjectMouse(&menu, YMsgMouseMove, (three.x1 + three.x2) / 2, (three.y1 + three.y2) / 2);
                EXPECT_EQ(menu.GetCurrent(), 2);
                // Up moves onto the selected row, and Return chooses it.
                System->InjectKey(&menu, YKeyUp);
                EXPECT_EQ(menu.GetCurrent(), 1);
                System->InjectKey(&menu, YKeyReturn);
            });
        System->SetMousePositionOnScreen({40, 40});
        EXPECT_EQ(menu.ShowModal(nullptr), 1);
        // Clears the script so the next `ShowModal` does not run it again.
        System->SetModalScript(nullptr);
        EXPECT_EQ(menu.GetResult(), 11);
        // Choosing a row leaves its selected flag and the other rows' check states as they were.
        EXPECT_TRUE(menu.GetItem(1)->Selected);
        EXPECT_EQ(menu.GetItem(1)->CheckState, 0);
        EXPECT_EQ(menu.GetItem(2)->CheckState, 1);

        // A click on row 0 chooses it.
        System->SetModalScript(
            [&](YControl*, int iteration)
            {
                if (iteration != 0)
                    return;
                const YRect zero = menu.GetItemRect(0);
                const int x = (zero.x1 + zero.x2) / 2, y = (zero.y1 + zero.y2) / 2;
                System->InjectMouse(&menu, YMsgMouseMove, x, y);
                // The pointer is moved onto the row before the press, as a real click would do.
                System->InjectMouse(&menu, YMsgLeftDown, x, y);
                System->InjectMouse(&menu, YMsgLeftUp, x, y);
            });
        EXPECT_EQ(menu.ShowModal(nullptr), 1);
        System->SetModalScript(nullptr);
        EXPECT_EQ(menu.GetResult(), 10);
    }
}

// With natural row heights every row is as high as its content, in one column however many rows
// there are, and the pointer finds each row inside its own height.
TEST_F(YGuiTest, NaturalRowHeightsKeepEachRowsOwnHeightInOneColumn)
{
    YMenu menu;
    menu.SetNaturalRowHeights(true);
    // Three columns are asked for, but natural heights keep one.
    menu.SetColumnCount(3);
    menu.AddItem(std::make_unique<YMenuItem>("One line", -1, 1));
    menu.AddItem(std::make_unique<YMenuItem>("Caption", "A hint<p>over two lines", -1, 2));
    YContent tall;
    tall.Edit().SetOwnedBitmap(std::make_unique<YBitmap>(YVector2DT<int>{30, 64}));
    menu.AddItem(std::make_unique<YMenuItem>(tall, 3));
    // The separator's measured height may be 0; such rows skip the point checks below.
    menu.AddSeparator();
    menu.AddItem(std::make_unique<YMenuItem>("Last", -1, 4));
    int w = 0, h = 0;
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.GetColumnCount(), 1);
    std::vector<int> heights;
    int widest = 0;
    YRenderer::Measure(&menu,
                       [&](YDrawer& drawer)
                       {
                           for (int i = 0; i < menu.GetItemCount(); i++)
                           {
                               const YVector2DT<int> size = menu.GetItem(i)->Content.GetSize(drawer);
                               heights.push_back(size.y);
                               widest = std::max(widest, size.x);
                           }
                       });
    int sum = 0;
    for (int i = 0; i < menu.GetItemCount(); i++)
    {
        const YRect r = menu.GetItemRect(i);
        EXPECT_EQ(r.y1, menu.GetItemRect(0).y1 + sum) << i;
        // Each row is exactly as high as its own content, and each starts where the rows above it
        // end.
        EXPECT_EQ(r.GetHeight(), heights[size_t(i)]) << i;
        EXPECT_EQ(r.x1, menu.GetItemRect(0).x1) << i;
        if (r.GetHeight() > 0)
        {
            // The top and bottom pixel rows of each row map to that row, so rows neither overlap
            // nor leave gaps.
            EXPECT_EQ(menu.ItemFromPoint({r.x1 + 2, r.y1}), i);
            EXPECT_EQ(menu.ItemFromPoint({r.x1 + 2, r.y2}), i);
        }
        sum += heights[size_t(i)];
    }
    EXPECT_EQ(h, sum);
    EXPECT_GE(w, widest);
    // The third row is the 30 by 64 bitmap, so its natural height is 64.
    EXPECT_EQ(heights[2], 64);
    EXPECT_GT(heights[1], heights[0]);
    ShownMenu(System, menu);
    YBitmap* picture = System->GetWindowBitmap(&menu);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_menu_natural.png").c_str());
    menu.CloseMenu(2);

    // Many rows on a small screen stay one column.
    System->SetDesktopRect({0, 0, 1919, 99});
    for (int i = 0; i < 40; i++)
        menu.AddItem(std::make_unique<YMenuItem>("More", -1, 100 + i));
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.GetColumnCount(), 1);
    EXPECT_GT(h, 100);
}
