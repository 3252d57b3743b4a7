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
    menu.GetContentSize(w, h);
    int row = menu.GetRowHeight();
    System->SetDesktopRect({0, 0, 1919, 20 * row - 1});
    menu.SetColumnCount(1);
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.GetColumnCount(), 5);
    EXPECT_EQ(h, 20 * row);
    // Rows fill left to right.
    EXPECT_EQ(menu.GetItemRect(1).y1, menu.GetItemRect(0).y1);
    EXPECT_GT(menu.GetItemRect(1).x1, menu.GetItemRect(0).x1);
    EXPECT_EQ(menu.GetItemRect(5).y1, menu.GetItemRect(0).y1 + row);
}

TEST_F(YGuiTest, ASetColumnCountIsTheLeastAMenuUses)
{
    YMenu menu;
    for (int i = 0; i < 3; i++)
        menu.AddItem(std::make_unique<YMenuItem>("Entry", -1, i));
    menu.SetColumnCount(2);
    int w = 0;
    int h = 0;
    menu.GetContentSize(w, h);
    EXPECT_EQ(menu.GetColumnCount(), 2);
    menu.AddSeparator();
    EXPECT_EQ(menu.GetItemCount(), 4);
    YMenu empty;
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
    middle->GetItem(0)->OwnsSubMenu = true;
    root.AddItem(std::make_unique<YMenuItem>("Open", -1, 3));
    root.GetItem(0)->SubMenu = middle;
    root.GetItem(0)->OwnsSubMenu = true;
    System->SetModalScript(
        [&](YControl*, int iteration)
        {
            YWindowMessage key;
            key.type = YMsgKeyDown;
            if (iteration == 0)
            {
                key.key = YKeyRight;
                root.ProcessMessage(key);
                ASSERT_EQ(root.GetOpenSubMenu(), middle);
                middle->ProcessMessage(key);
                ASSERT_EQ(middle->GetOpenSubMenu(), deepest);
                EXPECT_TRUE(System->IsVisible(deepest));
                key.key = YKeyEscape;
                deepest->ProcessMessage(key);
            }
        });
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
    EXPECT_EQ(bar->GetItemCell(1).x1 - bar->GetItemCell(0).x1, 46);
    // Two presses open and close the drop-down; the item stays highlighted.
    YRectT<int> rect = bar->GetRectInWindow();
    YRectT<int> cell = bar->GetItemCell(1);
    int x = rect.x1 + (cell.x1 + cell.x2) / 2;
    int y = (rect.y1 + rect.y2) / 2;
    YMenu* drop = bar->GetItem(1)->SubMenu;
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, y);
    EXPECT_TRUE(bar->IsInMenuMode());
    EXPECT_TRUE(System->IsVisible(drop));
    // Escape in the drop-down: no menu event, the item stays highlighted.
    YEventLog log;
    YWindowMessage key;
    key.type = YMsgKeyDown;
    key.key = YKeyEscape;
    drop->ProcessMessage(key);
    EXPECT_FALSE(bar->IsInMenuMode());
    EXPECT_FALSE(System->IsVisible(drop));
    EXPECT_EQ(bar->GetCurrent(), 1);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, y);
    EXPECT_TRUE(System->IsVisible(drop));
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
    System->InjectKey(panel.Window.get(), YKeyDown);
    EXPECT_TRUE(System->IsVisible(menu));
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
    menu->ProcessMessage(key);
    System->Pump();
    EXPECT_EQ(combo->GetText(), YString("B"));
    // Reading the items again replaces them.
    YXmlItem again("comboedit");
    again.AddSubItem("items")->AddSubItem("item")->SetAttribute("text", "Only");
    combo->LoadXML(again);
    EXPECT_EQ(menu->GetItemCount(), 1);
    YXmlItem broken("comboedit");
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
    edit->SetSelection(3, 7);
    YRectT<int> rect = edit->GetRectInWindow();
    System->InjectMouse(panel.Window.get(), YMsgRightDown, rect.x1 + 5, rect.y1 + 5);
    System->InjectMouse(panel.Window.get(), YMsgRightUp, rect.x1 + 5, rect.y1 + 5);
    YMenu* menu = edit->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 4);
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
            knob = new YKnob(w, "k", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 4), true);
            knob->SetMinimalClientSize({120, 30});
            l->AddControl(knob);
        });
    YRectT<int> rect = knob->GetRectInWindow();
    int y = (rect.y1 + rect.y2) / 2;
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, rect.x2 - 2, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, rect.x2 - 2, y);
    YMenu* menu = nullptr;
    for (YControl* window : Windows->GetWindowList())
        if (auto* found = dynamic_cast<YMenu*>(window))
            if (System->IsVisible(found))
                menu = found;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 5);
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
    delete menu;
    EXPECT_EQ(bar->GetItem(0)->SubMenu, nullptr);
}

TEST_F(YGuiTest, AMenuBarFromXmlHasDropDownsAndCommands)
{
    YRegisterStandardControls();
    YWindow window(nullptr, "w", "W");
    YXmlItem root("root");
    YXmlItem* bar = root.AddSubItem("menubar");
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
    EXPECT_EQ(drop->GetItem(0)->Id, 4);
    ASSERT_NE(drop->GetItem(1)->SubMenu, nullptr);
    EXPECT_EQ(drop->GetItem(1)->SubMenu->GetItemCount(), 1);
    EXPECT_EQ(menuBar->GetItem(1)->SubMenu, nullptr);
    EXPECT_EQ(menuBar->GetItem(1)->Content.GetText(), YString("About"));
}

TEST_F(YGuiTest, MenuRowsAreRichTextAndShowMarkupCharactersAsText)
{
    YMenu menu;
    menu.AddItem(std::make_unique<YMenuItem>("Save preset", "Keeps the rotor settings", 100, 1));
    menu.AddItem(std::make_unique<YMenuItem>("Horn < Drum & more", 99, 2));
    menu.AddSeparator();
    menu.AddItem(std::make_unique<YMenuItem>("No icon", -1, 3));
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
    YRenderer::Measure(&menu,
                       [&](YDrawer& drawer)
                       {
                           oneLine = menu.GetItem(1)->Content.GetHeight(drawer);
                           twoLines = menu.GetItem(0)->Content.GetHeight(drawer);
                       });
    EXPECT_GT(twoLines, oneLine);
    EXPECT_GE(menu.GetRowHeight(), twoLines);
}

TEST(YMenuIconNameTest, IconNamesReadBackAsTheirIcons)
{
    for (const char* name : {"left", "checkboxoff", "checkboxon", "checkboxgrayed"})
        EXPECT_EQ(GetStdIconName(ParseStdIcon(name)), YString(name));
    EXPECT_EQ(GetStdIconName(static_cast<YStdIcon>(-1)), YString());
    EXPECT_EQ(GetStdIconName(static_cast<YStdIcon>(100000)), YString());
}
