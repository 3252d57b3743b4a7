/*
 * Tests YListBox. It covers row height and column geometry, scrolling, mouse and key selection and
 * row dragging. It also covers check boxes, stored view state, row removal, attached objects,
 * repaint scope, the wheel, empty and very low lists, variable-height rows, generated help and XML
 * descriptions. Most tests build a YShownList from a client size and a setup lambda that fills the
 * list, then use its List, Window and InWindow members. The fixture's helpers turn row indexes
 * into window points and inject presses and keys. YListEventLog records list events as strings;
 * Take hands back what was recorded since the last call.
 */
#include "YListTestSupport.h"

#include "gui/controls/YXmlLoader.h"
#include "gui/standard/YEdit.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

using YShownListBox = YShownList<YListBox>;

class YListBoxTest : public YGuiTest
{
protected:
    // The centre of a shown row in window coordinates.
    static YSize RowPoint(YShownListBox& shown, int index)
    {
        // Centre of the row's rectangle in window coordinates; a row that is not shown has an
        // empty rectangle, which fails the test but still yields a point.
        YRectT<int> row = shown.List->GetItemRect(index);
        EXPECT_FALSE(row.IsEmpty()) << index;
        return shown.InWindow({(row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2});
    }
    void Press(YShownListBox& shown, YSize point, uint8_t modifiers = 0)
    {
        // Down and up at the same point and with the same modifiers make a click without movement.
        System->InjectMouse(shown.Window.get(), YMsgLeftDown, point.x, point.y, modifiers);
        System->InjectMouse(shown.Window.get(), YMsgLeftUp, point.x, point.y, modifiers);
    }
    void Click(YShownListBox& shown, int index, uint8_t modifiers = 0)
    {
        Press(shown, RowPoint(shown, index), modifiers);
    }
    void Key(YShownListBox& shown, int key, uint8_t modifiers = 0)
    {
        // Focus first so the injected key reaches the list.
        shown.List->SetFocus();
        System->InjectKey(shown.Window.get(), key, 0, modifiers);
    }
    static std::vector<int> Selected(YListBox* list)
    {
        // Indexes of selected rows in ascending order, for direct comparison with expected
        // vectors.
        std::vector<int> selected;
        for (int i = 0; i < list->GetItemCount(); i++)
            if (list->IsItemSelected(i))
                selected.push_back(i);
        return selected;
    }
};

// Counts the rows a list paints.
class YCountingListBox : public YListBox
{
public:
    YCountingListBox(YControl* parent, const YString& name) : YListBox(parent, name) {}
    void PaintItem(YDrawer& drawer, const YRectT<int>& rect, int index) override
    {
        // Records the index before painting, so tests can see which rows a repaint touched.
        Painted.push_back(index);
        YListBox::PaintItem(drawer, rect, index);
    }
    std::vector<int> Painted;
};

std::unique_ptr<YXmlItem> ParseXml(const char* text)
{
    auto root = std::make_unique<YXmlItem>();
    YMemoryStream stream;
    // Writes the whole text and rewinds to the start before parsing; a failed load fails the test
    // but the root is still returned.
    stream.Write(text, static_cast<int>(std::char_traits<char>::length(text)));
    stream.Seek(0, YSeekStart);
    EXPECT_TRUE(root->LoadFromStream(stream));
    return root;
}

} // namespace

TEST_F(YListBoxTest, RowHeightsComeFromTheStyleAndNeverFallBelowTheFontLine)
{
    YWindow window(nullptr, "w", "W");
    YListBox list(&window, "list");
    YStyle* style = list.GetStyle();
    // A new list takes its row height from the style's default list row metric and has fixed rows.
    EXPECT_EQ(list.GetItemHeightSetting(), style->GetMetric(YStdMetric::DefaultListBoxItemHeight));
    EXPECT_FALSE(list.HasVariableRows());
    int w = 0;
    int h = 0;
    list.GetContentSize(w, h);
    ASSERT_GT(list.GetFontLineHeight(), 0);
    // Two rows tall without "minvisiblerows".
    EXPECT_EQ(h, 2 * list.GetItemHeight());
    // A height of 2 is raised to the font line height.
    list.SetItemHeight(2);
    EXPECT_EQ(list.GetItemHeight(), list.GetFontLineHeight());
    // Zero switches to variable rows, whose reported height is the font line.
    list.SetItemHeight(0);
    EXPECT_TRUE(list.HasVariableRows());
    EXPECT_EQ(list.GetItemHeight(), list.GetFontLineHeight());
}

TEST_F(YListBoxTest, FixedRowsInThreeColumnsScrollByWholeLines)
{
    YShownListBox shown({90, 41},
                        [](YListBox* list)
                        {
                            list->SetItemHeight(18);
                            list->SetColumnCount(3);
                            YFillList(list, 7);
                        });
    YListBox* list = shown.List;
    // 41 pixels of client with 18-pixel rows give 2 full lines of 3 columns, so 6 rows are fully
    // visible, and the cut third line raises the visible count to 9.
    ASSERT_EQ(list->GetClientRectangle().y2 - list->GetClientRectangle().y1 + 1, 41);
    EXPECT_EQ(list->GetFullRowLines(), 2);
    EXPECT_EQ(list->GetFullyVisibleItems(), 6);
    EXPECT_EQ(list->GetVisibleItems(), 9);
    EXPECT_EQ(list->GetScrollBar()->GetMaximum(), 9);
    list->SetFirstVisible(4);
    // First visible 4 is moved back to 3, the start of its line of three.
    EXPECT_EQ(list->GetFirstVisible(), 3);
    // Rows stand line by line across the columns.
    YRectT<int> first = list->GetItemRect(3), second = list->GetItemRect(4), below = list->GetItemRect(6);
    EXPECT_EQ(second.y1, first.y1);
    EXPECT_EQ(second.x1, first.x2 + 1);
    EXPECT_EQ(below.y1, first.y1 + 18);
    // Row 2 lies above the first visible line, so it has no rectangle.
    EXPECT_TRUE(list->GetItemRect(2).IsEmpty());
}

TEST_F(YListBoxTest, TheColumnCountFollowsTheWidthAndNeverDropsBelowOne)
{
    struct Case
    {
        int clientWidth;
        int columnWidth;
        int columns;
    };
    // Column counts are width / column width rounded down: 95 / 30 = 3 and 250 / 100 = 2, while 50
    // / 100 = 0 is held at 1. A column width of 0 or -5 acts as 1, giving 60 columns.
    for (const Case& c : {Case{95, 30, 3}, Case{250, 100, 2}, Case{50, 100, 1}, Case{60, 0, 60}, Case{60, -5, 60}})
    {
        YShownListBox shown({c.clientWidth, 60},
                            [&](YListBox* list)
                            {
                                YFillList(list, 5);
                                list->SetComputeColumnCount(true);
                                list->SetColumnWidth(c.columnWidth);
                            });
        // The scroll bar stands beside the client area.
        YRectT<int> client = shown.List->GetClientRectangle();
        // Adds the list's non-client width, its size minus its client width, so the client comes
        // out at exactly c.clientWidth.
        shown.List->SetMinimalClientSize({c.clientWidth + shown.List->GetSize().x - (client.x2 - client.x1 + 1), 60});
        shown.Window->Relayout();
        client = shown.List->GetClientRectangle();
        ASSERT_EQ(client.x2 - client.x1 + 1, c.clientWidth);
        EXPECT_EQ(shown.List->GetColumnCount(), c.columns) << c.clientWidth << " " << c.columnWidth;
    }
    // A count of 0 from a description or a setter is one column.
    auto root = ParseXml(R"(<listbox columncount="0" columnwidth="0"/>)");
    YWindow window(nullptr, "w", "W");
    YListBox list(&window, "list");
    list.LoadXML(*root);
    EXPECT_EQ(list.GetColumnCount(), 1);
    // A column width of 0 from the description is stored as 1.
    EXPECT_EQ(list.GetColumnWidth(), 1);
    list.SetColumnCount(-3);
    EXPECT_EQ(list.GetColumnCount(), 1);
    YFillList(&list, 3);
    list.Actualise();
    // With one column, a point near the top-left hits row 0.
    EXPECT_EQ(list.ItemFromPoint(5, 5), 0);
}

TEST_F(YListBoxTest, AClickBelowTheLastRowSelectsTheLastRow)
{
    YShownListBox shown({100, 120}, [](YListBox* list) { YFillList(list, 3); });
    YListEventLog log;
    log.Watch(shown.List);
    YRectT<int> client = shown.List->GetClientRectangle();
    // A point near the bottom of the 120-pixel client, below the last of the three rows.
    Press(shown, shown.InWindow({client.x1 + 10, client.y2 - 2}));
    EXPECT_EQ(shown.List->GetCurrentIndex(), 2);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"selection"});
    // The current row again changes nothing and posts nothing.
    shown.List->SetSelected(2, true);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(YListBoxTest, ShiftAndCtrlClicksSelectRangesAndSingleRows)
{
    YShownListBox shown({100, 200},
                        [](YListBox* list)
                        {
                            list->SetMultiSelect(true);
                            YFillList(list, 8);
                        });
    YListBox* list = shown.List;
    YListEventLog log;
    log.Watch(list);
    // The first layout selects the current row without an event.
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    EXPECT_TRUE(log.Take().empty());
    struct Step
    {
        int row;
        uint8_t modifiers;
        std::vector<int> selected;
        int current;
    };
    // A plain click selects one row and sets the anchor, and Shift selects from the anchor to the
    // click. Ctrl toggles one row and moves the anchor, so Shift at 6 after Ctrl at 3 gives 3-6.
    // Ctrl+Shift adds the range 0-3, and Ctrl on the only selected row leaves none while keeping
    // it current. Every click, even a repeated plain click on row 4, posts one event.
    for (const Step& step :
         {Step{2, 0, {2}, 2}, Step{5, YModShift, {2, 3, 4, 5}, 5}, Step{7, YModCommand, {2, 3, 4, 5, 7}, 7},
          Step{3, YModCommand, {2, 4, 5, 7}, 3}, Step{6, YModShift, {3, 4, 5, 6}, 6},
          Step{0, YModCommand | YModShift, {0, 1, 2, 3, 4, 5, 6}, 0}, Step{4, 0, {4}, 4}, Step{4, 0, {4}, 4},
          Step{4, YModCommand, {}, 4}})
    {
        Click(shown, step.row, step.modifiers);
        EXPECT_EQ(Selected(list), step.selected) << step.row << " " << int(step.modifiers);
        EXPECT_EQ(list->GetCurrentIndex(), step.current);
        EXPECT_EQ(log.Take(), std::vector<std::string>{"selection"});
    }
    // Ctrl+A selects every row; Return toggles the current one.
    Key(shown, 'A', YModCommand);
    EXPECT_EQ(Selected(list).size(), 8u);
    // Return toggled the current row 4 off; Ctrl+A and Return posted one event each.
    Key(shown, YKeyReturn);
    EXPECT_FALSE(list->IsItemSelected(4));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"selection", "selection"}));
}

TEST_F(YListBoxTest, DraggingARowDownReportsEveryStepAndOneMove)
{
    YShownListBox shown({100, 200},
                        [](YListBox* list)
                        {
                            list->SetItemsMovable(true);
                            YFillList(list, 6);
                        });
    YListEventLog log;
    log.Watch(shown.List);
    const int f = 1;
    YSize start = RowPoint(shown, f);
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, start.x, start.y);
    // Discards the events of the press, so only the drag steps are compared.
    log.Take();
    for (int step = 1; step <= 2; step++)
    {
        YSize point = RowPoint(shown, f + step);
        System->InjectMouse(shown.Window.get(), YMsgMouseMove, point.x, point.y, YModLeftButton);
    }
    // Each step reports the grabbed row and the row under the pointer.
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"drag 1 2", "drag 1 3"}));
    log.Entries.clear();
    YSize end = RowPoint(shown, f + 2);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, end.x, end.y);
    // The release reports one move from 1 to 3; Item 1 ends at index 3 and stays current.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"move 1 3"});
    EXPECT_EQ(YRowTexts(shown.List),
              (std::vector<std::string>{"Item 0", "Item 2", "Item 3", "Item 1", "Item 4", "Item 5"}));
    EXPECT_EQ(shown.List->GetCurrentIndex(), 3);
    // A press that moves nothing posts nothing.
    Click(shown, 4);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"selection"});
}

TEST_F(YListBoxTest, DraggingThreeSelectedRowsKeepsTheirOrder)
{
    struct Case
    {
        int to;
        std::vector<std::string> rows;
        std::string move;
    };
    for (const Case& c :
         {Case{3, {"Item 1", "Item 3", "Item 0", "Item 5", "Item 2", "Item 4", "Item 6", "Item 7"}, "move 5 3"},
          Case{7, {"Item 0", "Item 2", "Item 4", "Item 1", "Item 6", "Item 3", "Item 7", "Item 5"}, "move 5 7"},
          Case{0, {"Item 1", "Item 3", "Item 5", "Item 0", "Item 2", "Item 4", "Item 6", "Item 7"}, "move 5 0"}})
    {
        YShownListBox shown({100, 200},
                            [](YListBox* list)
                            {
                                list->SetItemsMovable(true);
                                list->SetMultiSelect(true);
                                YFillList(list, 8);
                            });
        YListEventLog log;
        log.Watch(shown.List);
        // Selects rows 1, 3 and 5, ending with 5 as the current row.
        Click(shown, 1);
        Click(shown, 3, YModCommand);
        Click(shown, 5, YModCommand);
        // The drag takes the selected rows along from the current one.
        YSize grab = RowPoint(shown, 5);
        System->InjectMouse(shown.Window.get(), YMsgLeftDown, grab.x, grab.y);
        log.Take();
        YSize to = RowPoint(shown, c.to);
        System->InjectMouse(shown.Window.get(), YMsgMouseMove, to.x, to.y, YModLeftButton);
        System->InjectMouse(shown.Window.get(), YMsgLeftUp, to.x, to.y);
        std::vector<std::string> events = log.Take();
        // Exactly one move event, naming the grabbed row 5 and the target row.
        EXPECT_EQ(std::count(events.begin(), events.end(), c.move), 1) << c.to;
        EXPECT_EQ(
            std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("move", 0) == 0; }),
            1);
        // In every expected order Items 1, 3 and 5 keep their relative order.
        EXPECT_EQ(YRowTexts(shown.List), c.rows) << c.to;
    }
}

TEST_F(YListBoxTest, ADragAcceptedElsewhereMovesNothingAfterwards)
{
    YShownListBox shown({100, 200},
                        [](YListBox* list)
                        {
                            list->SetItemsMovable(true);
                            YFillList(list, 5);
                        });
    YListEventLog log;
    log.Watch(shown.List);
    YSize start = RowPoint(shown, 0);
    YSize next = RowPoint(shown, 1);
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, start.x, start.y);
    System->InjectMouse(shown.Window.get(), YMsgMouseMove, next.x, next.y, YModLeftButton);
    // Reports the drag as finished, with the last argument true, before the release; the release
    // then performs no move.
    shown.List->OnDragFinished(nullptr, {0, 0}, true);
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, next.x, next.y);
    std::vector<std::string> events = log.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "move 0 1"), 0);
}

TEST_F(YListBoxTest, KeysMoveTheCurrentRowAndStopAtTheEnds)
{
    // Twenty rows in a client that fits five.
    YShownListBox shown({100, 5 * 18}, [](YListBox* list) { YFillList(list, 20); });
    YListBox* list = shown.List;
    ASSERT_EQ(list->GetFullyVisibleItems(), 5);
    struct Step
    {
        int key;
        int current;
    };
    // Up at row 0, and Down or PageDown at row 19, stay put. PageDown from 1 goes to 6 and PageUp
    // from 19 to 14, five rows each. Left and Right do not move this single-column list.
    for (const Step& step : {Step{YKeyUp, 0}, Step{YKeyDown, 1}, Step{YKeyPageDown, 6}, Step{YKeyEnd, 19},
                             Step{YKeyDown, 19}, Step{YKeyPageDown, 19}, Step{YKeyPageUp, 14}, Step{YKeyHome, 0},
                             Step{YKeyPageUp, 0}, Step{YKeyLeft, 0}, Step{YKeyRight, 0}})
    {
        Key(shown, step.key);
        EXPECT_EQ(list->GetCurrentIndex(), step.current) << step.key;
        // The current row is always in view.
        EXPECT_GE(list->GetCurrentIndex(), list->GetFirstVisible());
        EXPECT_LT(list->GetCurrentIndex(), list->GetFirstVisible() + list->GetFullyVisibleItems());
    }
}

TEST_F(YListBoxTest, ReturnChecksOrActivatesAndSpaceIsLeftToTheWindow)
{
    YShownListBox shown({100, 100},
                        [](YListBox* list)
                        {
                            list->SetItemChecks(true);
                            YFillList(list, 3);
                            list->GetItem(1)->SetHasCheckBox(false);
                        });
    YListBox* list = shown.List;
    YListEventLog log;
    list->OnItemCheck.AddHandler(&log, &YListEventLog::OnCheck<YListBoxItem>);
    Key(shown, YKeyReturn);
    // Return toggled the check of the current row 0.
    EXPECT_EQ(list->GetItem(0)->GetCheckState(), 1);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"check Item 0"});
    Key(shown, YKeySpace);
    // Space left the check unchanged.
    EXPECT_EQ(list->GetItem(0)->GetCheckState(), 1);
    // A row without a check box: Return goes to the window unless the list has activation handlers.
    list->SetSelected(1, false);
    YWindowMessage message;
    message.type = YMsgKeyDown;
    message.key = YKeyReturn;
    // Row 1 has no check box, and with no activation handler Return is not handled.
    EXPECT_FALSE(list->OnMessage(message));
    list->OnActivate.AddHandler(&log, &YListEventLog::OnActivate);
    // Once an OnActivate handler exists, the list handles Return and posts one activation.
    EXPECT_TRUE(list->OnMessage(message));
    EXPECT_EQ(log.Take(), std::vector<std::string>{"activate"});
}

TEST_F(YListBoxTest, CheckBoxClicksToggleWithoutChangingTheSelection)
{
    YShownListBox shown({120, 120},
                        [](YListBox* list)
                        {
                            list->SetItemChecks(true);
                            list->SetMultiSelect(true);
                            YFillList(list, 5);
                            list->GetItem(3)->SetEnabled(false);
                            list->GetItem(4)->SetCheckState(2);
                        });
    YListBox* list = shown.List;
    YListEventLog log;
    log.Watch(list);
    auto clickBox = [&](int index)
    {
        YRectT<int> box = list->GetCheckBoxRect(index);
        Press(shown, shown.InWindow({(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2}));
    };
    clickBox(2);
    EXPECT_EQ(list->GetItem(2)->GetCheckState(), 1);
    // Clicking a box checks the row without moving the current row away from 0.
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    // Grayed becomes off; a disabled row does not change.
    clickBox(4);
    // Grayed (2) went to off (0).
    EXPECT_EQ(list->GetItem(4)->GetCheckState(), 0);
    clickBox(3);
    EXPECT_EQ(list->GetItem(3)->GetCheckState(), 0);
    // The disabled row posted nothing; only rows 2 and 4 reported a check.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"check Item 2", "check Item 4"}));
    // The box of a selected row sets every selected enabled row to the opposite of its state.
    Click(shown, 0);
    Click(shown, 1, YModCommand);
    Click(shown, 3, YModCommand);
    clickBox(1);
    EXPECT_EQ(list->GetItem(0)->GetCheckState(), 1);
    EXPECT_EQ(list->GetItem(1)->GetCheckState(), 1);
    // Row 1 was unchecked when its box was clicked: selected enabled rows 0 and 1 became checked,
    // and disabled row 3 stayed at 0.
    EXPECT_EQ(list->GetItem(3)->GetCheckState(), 0);
    // The cursor tells an enabled box from a disabled one.
    YRectT<int> enabled = list->GetCheckBoxRect(0), disabled = list->GetCheckBoxRect(3);
    EXPECT_EQ(list->GetCursor({enabled.x1 + 1, enabled.y1 + 1}), YStdCursor::Link);
    EXPECT_EQ(list->GetCursor({disabled.x1 + 1, disabled.y1 + 1}), YStdCursor::No);
}

TEST_F(YListBoxTest, TheViewStateIsKeyedByTheRowsTexts)
{
    YWindow window(nullptr, "w", "W");
    YListBox list(&window, "list");
    list.SetItemChecks(true);
    list.SetMultiSelect(true);
    for (const char* text : {"Horn", "", "Drum", "Bass"})
        list.AddItem(new YListBoxItem(YMakeRowTextContent(text)));
    list.SetItemSelected(0, false, false);
    list.SetSelected(3, false);
    list.SetItemSelected(3, true, false);
    list.SetItemCheck(2, 2, false);
    list.SetItemCheck(1, 1, false);
    YXmlItem stored("list");
    EXPECT_TRUE(list.StoreState(stored));
    // The current row is stored by its text, "Bass".
    EXPECT_EQ(stored.GetAttributeWithDefault("selected", ""), YString("Bass"));
    // Two sub-items are stored: Drum with its grayed check and no selection, then Bass marked
    // selected. Horn, unselected and unchecked, is not stored, and neither is the checked row with
    // empty text.
    ASSERT_EQ(stored.GetSubItemCount(), 2);
    EXPECT_EQ(stored.GetSubItemAt(0)->GetAttributeWithDefault("id", ""), YString("Drum"));
    EXPECT_EQ(stored.GetSubItemAt(0)->GetAttributeWithDefault("check", ""), YString("2"));
    EXPECT_FALSE(stored.GetSubItemAt(0)->HasAttribute("selected"));
    EXPECT_EQ(stored.GetSubItemAt(1)->GetAttributeWithDefault("selected", ""), YString("1"));

    // A rebuilt list with other letter cases and accents, and a duplicate, takes the state.
    YListBox rebuilt(&window, "rebuilt");
    rebuilt.SetItemChecks(true);
    rebuilt.SetMultiSelect(true);
    for (const char16_t* text : {u"BASS", u"dr\u00fcm", u"Drum", u"horn"})
        rebuilt.AddItem(new YListBoxItem(YMakeRowTextContent(YString(text))));
    rebuilt.SetItemCheck(3, 1, false);
    // Matching ignores letter case and the accent: BASS takes the current row and the selection,
    // and the accented row 1, the first matching Drum, takes its check 2.
    rebuilt.LoadState(stored);
    EXPECT_EQ(rebuilt.GetCurrentIndex(), 0);
    EXPECT_TRUE(rebuilt.GetItem(0)->IsSelected());
    EXPECT_EQ(rebuilt.GetItem(1)->GetCheckState(), 2);
    // The duplicate Drum row gets no check, and horn's check, set before loading, comes back as 0.
    EXPECT_EQ(rebuilt.GetItem(2)->GetCheckState(), 0);
    EXPECT_EQ(rebuilt.GetItem(3)->GetCheckState(), 0);

    // Without check boxes and multi-selection only the current row is stored.
    YListBox plain(&window, "plain");
    plain.AddItem(new YListBoxItem(YMakeRowTextContent("")));
    plain.AddItem(new YListBoxItem(YMakeRowTextContent("Drum")));
    plain.GetItem(1)->SetCheckState(1);
    YXmlItem empty("plain");
    EXPECT_FALSE(plain.StoreState(empty));
    plain.SetSelected(1, false);
    YXmlItem one("plain");
    EXPECT_TRUE(plain.StoreState(one));
    // With Drum current, only the current row is stored; its check is not written, as this list
    // has no item checks.
    EXPECT_EQ(one.GetSubItemCount(), 0);
}

TEST_F(YListBoxTest, RemovingTheCurrentLastRowMakesTheNewLastRowCurrentQuietly)
{
    YShownListBox shown({100, 100}, [](YListBox* list) { YFillList(list, 4); });
    YListEventLog log;
    log.Watch(shown.List);
    shown.List->SetSelected(3, false);
    // Removing the current last row makes row 2 current without an event.
    shown.List->RemoveItemAt(3);
    // An index past the end and a null item are ignored; the count stays 3.
    shown.List->RemoveItemAt(7);
    shown.List->RemoveItem(nullptr);
    EXPECT_EQ(shown.List->GetItemCount(), 3);
    EXPECT_EQ(shown.List->GetCurrentIndex(), 2);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(shown.List->IsItemIndexValid(3));
    EXPECT_TRUE(shown.List->IsItemIndexValid(2));
}

TEST_F(YListBoxTest, AnAttachedObjectLivesAsLongAsItsOwner)
{
    struct Probe : YObject
    {
        explicit Probe(int* counter) : Counter(counter) {}
        ~Probe() override { ++*Counter; }
        int* Counter;
    };
    int deleted = 0;
    {
        YWindow window(nullptr, "w", "W");
        YListBox list(&window, "list");
        auto* owning = new YListBoxItem(YMakeRowTextContent("a"));
        owning->AttachOwned(std::make_unique<Probe>(&deleted));
        auto* referring = new YListBoxItem(YMakeRowTextContent("b"));
        Probe kept(&deleted);
        referring->Attach(&kept);
        list.AddItem(owning);
        list.AddItem(referring);
        list.RemoveItemAt(0);
        // Removing the owning row deleted its probe.
        EXPECT_EQ(deleted, 1);
        list.RemoveItemAt(0);
        // A row that only refers to an object leaves it alive; kept dies with its scope, bringing
        // the count to 2.
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(YListBoxTest, SelectingARowRepaintsTwoRowsNotTheList)
{
    YShownList<YCountingListBox> shown({100, 10 * 18},
                                       [](YCountingListBox* list)
                                       {
                                           for (int i = 0; i < 40; i++)
                                               list->AddItem(new YListBoxItem(YMakeRowTextContent("Row")));
                                       });
    System->Pump();
    // 40 rows in a ten-row client: the first paint covers ten rows.
    EXPECT_EQ(shown.List->Painted.size(), 10u);
    shown.List->Painted.clear();
    shown.List->SetFocus();
    System->Pump();
    // Clears the paint caused by the focus change.
    shown.List->Painted.clear();
    System->InjectKey(shown.Window.get(), YKeyDown);
    System->Pump();
    // Down moves the current row from 0 to 1, and only those two rows repaint.
    EXPECT_EQ(shown.List->Painted, (std::vector<int>{0, 1}));
}

TEST_F(YListBoxTest, TheWheelScrollsThroughTheBarOrMovesTheSelectionWithoutIt)
{
    YShownListBox shown({100, 5 * 18},
                        [](YListBox* list)
                        {
                            list->GetScrollBar()->SetMinimalClientSize({12, 12});
                            YFillList(list, 20);
                        });
    YListBox* list = shown.List;
    ASSERT_TRUE(list->GetScrollBar()->IsVisible());
    YSize point = RowPoint(shown, 1);
    System->InjectWheel(shown.Window.get(), point.x, point.y, -2);
    System->Pump();
    // With the bar shown the wheel scrolls: the first visible row moves to 2 while the current row
    // stays 0.
    EXPECT_EQ(list->GetFirstVisible(), 2);
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    list->GetScrollBar()->SetVisible(false);
    list->SetSelected(10, false);
    struct Case
    {
        int delta;
        int current;
    };
    // Without the bar the wheel moves the current row from 10: -480 is four rows down (14), 50 one
    // row up (13), -50 one down (14), 240 two up (12) and 0 nothing. Deltas smaller than a whole
    // step still move one row.
    for (const Case& c : {Case{-480, 14}, Case{50, 13}, Case{-50, 14}, Case{240, 12}, Case{0, 12}})
    {
        YWindowMessage wheel;
        wheel.type = YMsgWheel;
        wheel.wheel = c.delta;
        EXPECT_TRUE(list->OnMessage(wheel));
        EXPECT_EQ(list->GetCurrentIndex(), c.current) << c.delta;
    }
}

TEST_F(YListBoxTest, HoveringSelectsInASelectOnMoveList)
{
    YShownListBox shown({100, 100},
                        [](YListBox* list)
                        {
                            list->SetSelectOnMove(true);
                            YFillList(list, 4);
                        });
    YSize point = RowPoint(shown, 2);
    System->InjectMouse(shown.Window.get(), YMsgMouseMove, point.x, point.y);
    EXPECT_EQ(shown.List->GetCurrentIndex(), 2);
    System->InjectWheel(shown.Window.get(), point.x, point.y, -1);
    System->Pump();
    // The wheel left the hover selection and the scroll position alone.
    EXPECT_EQ(shown.List->GetCurrentIndex(), 2);
    EXPECT_EQ(shown.List->GetFirstVisible(), 0);
}

TEST_F(YListBoxTest, AnEmptyListPassesMessagesOnAndDisablesItsBar)
{
    YShownListBox shown({100, 100}, [](YListBox*) {});
    // With no rows there is nothing to scroll, and the bar is disabled.
    EXPECT_FALSE(shown.List->GetScrollBar()->IsEnabled());
    // Keys and clicks reach the base control, as for a control that is no list.
    YControl plain(shown.Window.get(), "plain");
    for (int key : {YKeyDown, YKeyReturn, YKeyHome})
    {
        YWindowMessage message;
        message.type = YMsgKeyDown;
        message.key = key;
        YWindowMessage copy = message;
        // The list must answer each key exactly as a plain control does.
        EXPECT_EQ(shown.List->OnMessage(message), plain.OnMessage(copy)) << key;
    }
    EXPECT_EQ(shown.List->GetCurrentIndex(), 0);
    // Any point is outside all rows (-1), and row 0 has no rectangle.
    EXPECT_EQ(shown.List->ItemFromPoint(5, 5), -1);
    EXPECT_TRUE(shown.List->GetItemRect(0).IsEmpty());
}

TEST_F(YListBoxTest, AListLowerThanARowPaintsNoRowButKeysStillWork)
{
    YShownList<YCountingListBox> shown({100, 10},
                                       [](YCountingListBox* list)
                                       {
                                           list->SetItemHeight(18);
                                           // With zero minimal visible rows the client stays at 10
                                           // pixels, below one 18-pixel row.
                                           list->SetMinimalVisibleRows(0);
                                           for (int i = 0; i < 4; i++)
                                               list->AddItem(new YListBoxItem(YMakeRowTextContent("Row")));
                                       });
    System->Pump();
    EXPECT_TRUE(shown.List->Painted.empty());
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(shown.List->GetItemRect(i).IsEmpty());
    shown.List->SetFocus();
    System->InjectKey(shown.Window.get(), YKeyEnd);
    // End and Home still move the current row across all four rows.
    EXPECT_EQ(shown.List->GetCurrentIndex(), 3);
    System->InjectKey(shown.Window.get(), YKeyHome);
    EXPECT_EQ(shown.List->GetCurrentIndex(), 0);
}

TEST_F(YListBoxTest, VariableRowsHitTheRowCutOffAtTheBottom)
{
    YShownListBox shown({150, 50},
                        [](YListBox* list)
                        {
                            list->SetItemHeight(0);
                            YFillList(list, 6);
                        });
    YListBox* list = shown.List;
    ASSERT_TRUE(list->HasVariableRows());
    const int h = list->MeasureItemHeight(0);
    ASSERT_GT(h, 0);
    // 50 is not a multiple of the row height, so the last shown row is cut off.
    ASSERT_NE(50 % h, 0);
    const int partial = 50 / h;
    EXPECT_EQ(list->GetFullyVisibleItems(), partial);
    // 50 / h rounded down rows are whole, and one more is partly shown.
    EXPECT_EQ(list->GetVisibleItems(), partial + 1);
    YRectT<int> cut = list->GetItemRect(partial);
    ASSERT_FALSE(cut.IsEmpty());
    // A press on the client's last line falls in the cut row and selects it.
    Press(shown, shown.InWindow({cut.x1 + 5, list->GetClientRectangle().y2}));
    EXPECT_EQ(list->GetCurrentIndex(), partial);
}

TEST_F(YListBoxTest, EnlargingAListScrolledToTheEndPullsEarlierRowsIntoView)
{
    YWindow window(nullptr, "panel", "Panel");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* list = new YListBox(&window, "list");
    list->SetItemHeight(0);
    list->SetMinimalClientSize({150, 50});
    YFillList(list, 10);
    window.SetClientControl(list);
    window.ShowWindow();
    // Selecting row 9 scrolls the list to its end.
    list->SetSelected(9, false);
    const int first = list->GetFirstVisible();
    ASSERT_GT(first, 0);
    YSize size = window.GetSize();
    // The window grows by 70 pixels; the first visible row must move back while row 9 stays fully
    // inside the client.
    System->SimulateHostResize(&window, size.x, size.y + 70);
    ASSERT_GT(list->GetClientRectangle().y2 - list->GetClientRectangle().y1 + 1, 100);
    EXPECT_LT(list->GetFirstVisible(), first);
    YRectT<int> last = list->GetItemRect(9);
    ASSERT_FALSE(last.IsEmpty());
    EXPECT_LE(last.y2, list->GetClientRectangle().y2);
}

TEST_F(YListBoxTest, RowsOfNoHeightNeitherStallNorDivideByZero)
{
    YShownListBox shown({150, 50},
                        [](YListBox* list)
                        {
                            list->SetItemHeight(0);
                            for (int i = 0; i < 5; i++)
                                list->AddItem(new YListBoxItem(YContent()));
                        });
    YListBox* list = shown.List;
    // A row with empty content measures 1, not 0.
    EXPECT_EQ(list->MeasureItemHeight(0), 1);
    EXPECT_EQ(list->ItemFromPoint(5, -20), 0);
    // Points above or below the rows clamp to the first and last row.
    EXPECT_EQ(list->ItemFromPoint(5, 500), 4);
    // The test only needs this call to return.
    list->EnsureVisible(4);
}

TEST_F(YListBoxTest, TheHelpNamesTheKeysTheListAnswers)
{
    struct Case
    {
        bool multi;
        bool checks;
        bool movable;
        const char* name;
        std::vector<std::string> contains;
        std::vector<std::string> lacks;
    };
    // Single selection with checks names Return for checking. Multi-selection adds Ctrl and Shift
    // clicks and, when movable, dragging. No case mentions Space.
    for (const Case& c :
         {Case{false, true, false, "Listbox", {"<control>Return</control> checks"}, {"Space", "Ctrl", "drag"}},
          Case{true,
               false,
               true,
               "Multi-selection listbox",
               {"Click with Ctrl", "Click with Shift", "drag", "Return"},
               {"Space"}},
          Case{false, false, false, "Listbox", {"Home"}, {"Space", "Return"}}})
    {
        YWindow window(nullptr, "w", "W");
        YListBox list(&window, "list");
        list.SetMultiSelect(c.multi);
        list.SetItemChecks(c.checks);
        list.SetItemsMovable(c.movable);
        YXmlItem help("help");
        list.GenerateHelp(help);
        EXPECT_EQ(help.GetAttributeWithDefault("controlname", ""), YString(c.name));
        std::string all;
        for (YXmlItem* line : help.GetSubItems())
            all += line->GetValue().ToStdString() + "\n";
        for (const std::string& text : c.contains)
            EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
        for (const std::string& text : c.lacks)
            EXPECT_EQ(all.find(text), std::string::npos) << text << " in " << all;
    }
}

TEST_F(YListBoxTest, ADescriptionBuildsTheRowsAndTheirStates)
{
    const char* text = R"(<window><top>
        <listbox id="list" itemchecks="1" multiselect="1" minclientsizex="120" minclientsizey="100">
          <item text="Slow" check="1"/><item text="Fast" enabled="0" hascheckbox="0"/>
          <item text="Brake" selected="1"/>
        </listbox>
      </top></window>)";
    auto root = ParseXml(text);
    // If the parsed root has no name, the document is its first sub-item.
    YXmlItem& document = root->GetName().IsEmpty() ? *root->GetSubItemAt(0) : *root;
    // Registers the standard control types before the description is loaded.
    YRegisterStandardControls();
    YWindow window(nullptr, "panel", "Panel");
    window.SetFlag(YFlagAutoSaveState, false);
    window.LoadChildrenXML(document, false);
    auto* list = dynamic_cast<YListBox*>(window.FindControl("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItem(0)->GetCheckState(), 1);
    EXPECT_FALSE(list->GetItem(1)->IsEnabled());
    // The item attributes check, enabled, hascheckbox and selected set the matching row states.
    EXPECT_FALSE(list->GetItem(1)->HasCheckBox());
    EXPECT_TRUE(list->GetItem(2)->IsSelected());
    EXPECT_TRUE(list->IsMultiSelect());
    EXPECT_TRUE(list->HasItemChecks());
}

TEST_F(YListBoxTest, AMultiLineEditFromADescriptionGrowsWithItsLayoutUnlessToldOtherwise)
{
    auto root = ParseXml(R"(<window><top>
        <multilineedit id="notes" text="One"/>
        <multilineedit id="fixed" layoutratioy="20"/>
      </top></window>)");
    YXmlItem& document = root->GetName().IsEmpty() ? *root->GetSubItemAt(0) : *root;
    YRegisterStandardControls();
    YWindow window(nullptr, "panel", "Panel");
    window.SetFlag(YFlagAutoSaveState, false);
    window.LoadChildrenXML(document, false);
    auto* notes = dynamic_cast<YMultiLineEdit*>(window.FindControl("notes"));
    auto* fixed = dynamic_cast<YMultiLineEdit*>(window.FindControl("fixed"));
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(fixed, nullptr);
    // Stretch flags 3 and a vertical ratio of 100 are expected by default, and an explicit
    // layoutratioy of 20 is kept.
    EXPECT_EQ(notes->GetStretchFlags(), 3);
    EXPECT_EQ(notes->GetLayoutRatio().y, 100);
    EXPECT_EQ(fixed->GetLayoutRatio().y, 20);
    EXPECT_TRUE(notes->HasHelp());
    // Described edits carry the keyboard button; one made in code only when asked.
    EXPECT_NE(notes->FindChild("Key"), nullptr);
    YMultiLineEdit plain(&window, "plain");
    // A multi-line edit made in code has no "Key" child.
    EXPECT_EQ(plain.FindChild("Key"), nullptr);
    EXPECT_EQ(notes->GetText(), YString("One"));
}

TEST_F(YListBoxTest, ADragSourceListStartsADragOfItselfFromARow)
{
    YShownListBox shown({100, 100},
                        [](YListBox* list)
                        {
                            list->SetDragSource(true);
                            list->SetItemsMovable(true);
                            YFillList(list, 4);
                        });
    YListEventLog log;
    log.Watch(shown.List);
    YSize start = RowPoint(shown, 0);
    YSize next = RowPoint(shown, 1);
    System->InjectMouse(shown.Window.get(), YMsgLeftDown, start.x, start.y);
    System->InjectMouse(shown.Window.get(), YMsgMouseMove, next.x, next.y, YModLeftButton);
    // A move with the button down starts dragging the list itself.
    EXPECT_EQ(YControl::GetDraggedControl(), shown.List);
    // The rows stay where they are: the drag carries the whole list.
    EXPECT_EQ(YRowTexts(shown.List)[0], "Item 0");
    System->InjectMouse(shown.Window.get(), YMsgLeftUp, next.x, next.y);
    // The release ends the drag, and no move event is posted.
    EXPECT_EQ(YControl::GetDraggedControl(), nullptr);
    std::vector<std::string> events = log.Take();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("move", 0) == 0; }),
              0);
}
