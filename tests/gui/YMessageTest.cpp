/*
 * Tests how a window routes keyboard, mouse, drag-and-drop, file-drop and shortcut input to its
 * controls, using events injected through the fixture's System. Most tests build a window holding
 * a top layout of 40x20 recording controls with MakeRow, inject input, and then check focus, mouse
 * capture, recorded message lists or handler results. Clicks and shortcuts are posted rather than
 * delivered at once. Those tests therefore check that nothing has arrived before System->Pump()
 * and that the result is there after it. Small event targets collect delivered senders or keys in
 * vectors for comparison.
 */
#include "YGuiTestSupport.h"

#include "gui/layouts/YLayoutSide.h"

namespace
{

// A window with a row of controls in a top layout, set up and shown.
struct Row
{
    std::unique_ptr<YWindow> Window;
    std::vector<YRecordingControl*> Controls;
};

// Controls are named c0, c1, ... and pushed in layout order, so Controls[i] is control ci. The
// window is owned through the unique_ptr, while the controls are reached only through raw
// pointers.
Row MakeRow(int count)
{
    Row row;
    row.Window = std::make_unique<YWindow>(nullptr, "w", "Window");
    row.Window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(row.Window.get());
    for (int i = 0; i < count; i++)
    {
        auto* control = new YRecordingControl(row.Window.get(), YString("c") + YString::FromInteger(i), {40, 20});
        control->SetLayoutRatio({0, 0});
        layout->AddControl(control);
        row.Controls.push_back(control);
    }
    // Once the window is shown, the first control holds the focus, as the tab test asserts before
    // injecting any key.
    row.Window->ShowWindow();
    return row;
}

// Receives click events.
struct ClickCounter : YEventTarget
{
    // Records each sender in delivery order, so a test can compare the whole sequence with one
    // vector.
    void OnClick(YOnClickParams* params) { Clicks.push_back(static_cast<YControl*>(params->sender)); }
    std::vector<YControl*> Clicks;
};

} // namespace

TEST_F(YGuiTest, TabShiftTabAndArrowsSkipControlsThatCannotTakeTheFocus)
{
    // Control 1 is disabled and control 2 is not a tab stop, so only controls 0 and 3 can take the
    // focus by keyboard.
    Row row = MakeRow(4);
    row.Controls[1]->SetEnabled(false);
    row.Controls[2]->SetFlag(YFlagTabStop, false);
    YControl* window = row.Window.get();
    ASSERT_EQ(window->GetFocusedControl(), row.Controls[0]);
    struct Step
    {
        int key;
        uint8_t modifiers;
        int expected;
    };
    // Trace from control 0: Tab skips 1 and 2 to reach 3, a second Tab wraps to 0, and Shift+Tab
    // from 0 wraps back to 3. The arrow keys then alternate between 0 and 3 in the same way.
    for (const Step& step : {Step{YKeyTab, 0, 3}, Step{YKeyTab, 0, 0}, Step{YKeyTab, YModShift, 3},
                             Step{YKeyLeft, 0, 0}, Step{YKeyDown, 0, 3}, Step{YKeyUp, 0, 0}, Step{YKeyRight, 0, 3}})
    {
        // The third argument is the character: 9 for Tab and 0 for the arrow keys. Each key must
        // report 1, meaning it was handled.
        EXPECT_EQ(System->InjectKey(window, step.key, step.key == YKeyTab ? 9 : 0, step.modifiers), 1);
        EXPECT_EQ(window->GetFocusedControl(), row.Controls[step.expected]) << step.key;
    }
    // Control 3 must have recorded YMsgFocusGained at least once during the steps.
    EXPECT_NE(std::find(row.Controls[3]->Messages.begin(), row.Controls[3]->Messages.end(), YMsgFocusGained),
              row.Controls[3]->Messages.end());
}

TEST_F(YGuiTest, DisablingTheFocusedControlMovesTheFocusOn)
{
    Row row = MakeRow(3);
    // The first control has the focus, so disabling it passes the focus to c1; hiding c1 then
    // passes it on to c2.
    row.Controls[0]->SetEnabled(false);
    EXPECT_EQ(row.Window->GetFocusedControl(), row.Controls[1]);
    row.Controls[1]->SetVisible(false);
    EXPECT_EQ(row.Window->GetFocusedControl(), row.Controls[2]);
}

TEST_F(YGuiTest, AClickIsPostedAndDeliveredAfterTheRelease)
{
    Row row = MakeRow(2);
    ClickCounter counter;
    row.Controls[1]->OnClick.AddHandler(&counter, &ClickCounter::OnClick);
    YRectT<int> rect = row.Controls[1]->GetRectInWindow();
    // A press 5 pixels inside the second control focuses it and gives it the mouse capture. The
    // release frees the capture, but the click only reaches the handler at Pump.
    System->InjectMouse(row.Window.get(), YMsgLeftDown, rect.x1 + 5, rect.y1 + 5);
    EXPECT_EQ(row.Window->GetFocusedControl(), row.Controls[1]);
    EXPECT_TRUE(row.Controls[1]->HoldsMouseCapture());
    System->InjectMouse(row.Window.get(), YMsgLeftUp, rect.x1 + 6, rect.y1 + 6);
    EXPECT_FALSE(row.Controls[1]->HoldsMouseCapture());
    EXPECT_TRUE(counter.Clicks.empty());
    System->Pump();
    EXPECT_EQ(counter.Clicks, std::vector<YControl*>{row.Controls[1]});
}

TEST_F(YGuiTest, ADisabledChildLeavesTheMouseToItsParent)
{
    Row row = MakeRow(1);
    row.Controls[0]->SetEnabled(false);
    YRectT<int> rect = row.Controls[0]->GetRectInWindow();
    // Messages recorded during setup are cleared, so the check sees only what the press delivered,
    // and the disabled control must record nothing.
    row.Controls[0]->Messages.clear();
    System->InjectMouse(row.Window.get(), YMsgLeftDown, rect.x1 + 1, rect.y1 + 1);
    EXPECT_TRUE(row.Controls[0]->Messages.empty());
}

TEST_F(YGuiTest, CapturedMessagesGoToTheCapturingControlWhereverThePointerIs)
{
    Row row = MakeRow(2);
    YRectT<int> first = row.Controls[0]->GetRectInWindow();
    YRectT<int> second = row.Controls[1]->GetRectInWindow();
    // The press on the first control captures the mouse, so a later move over the second control
    // is recorded by the first one only.
    System->InjectMouse(row.Window.get(), YMsgLeftDown, first.x1 + 1, first.y1 + 1);
    row.Controls[1]->Messages.clear();
    System->InjectMouse(row.Window.get(), YMsgMouseMove, second.x1 + 1, second.y1 + 1);
    EXPECT_TRUE(row.Controls[1]->Messages.empty());
    EXPECT_EQ(row.Controls[0]->Messages.back(), YMsgMouseMove);
}

namespace
{

// Drags its data onto a receiver; the receiver takes data from sources only.
struct DragSource : YRecordingControl
{
    using YRecordingControl::YRecordingControl;
    // A drag starts on the first move with the left button held, and only if no drag is already
    // running. The message is still passed on so it gets recorded.
    bool OnMessage(YWindowMessage& message) override
    {
        if (message.type == YMsgMouseMove && (message.modifiers & YModLeftButton) && !GetDraggedControl())
            BeginDragDrop();
        return YRecordingControl::OnMessage(message);
    }
    void OnDragFinished(YControl* target, const YSize&, bool accepted) override
    {
        FinishedOn = target;
        Accepted = accepted;
    }
    YString Data = "payload";
    YControl* FinishedOn = nullptr;
    bool Accepted = false;
};

struct DropTarget : YRecordingControl
{
    using YRecordingControl::YRecordingControl;
    // Any dragged control that is a DragSource is accepted, because the non-null cast converts to
    // true.
    bool DragOver(YControl* dragged, const YSize&) override { return dynamic_cast<DragSource*>(dragged); }
    bool Drop(YControl* dragged, const YSize& point) override
    {
        auto* source = dynamic_cast<DragSource*>(dragged);
        if (!source)
            return false;
        Received = source->Data;
        // The test releases at to.x1+5, to.y1+6 and expects {5, 6}, so the point is relative to
        // the target's top-left corner.
        DropPoint = point;
        return true;
    }
    YString Received;
    YSize DropPoint{-1, -1};
};

} // namespace

TEST_F(YGuiTest, DragAndDropBetweenTwoControlsDeliversItsData)
{
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(&window);
    auto* source = new DragSource(&window, "source", {40, 20});
    auto* target = new DropTarget(&window, "target", {40, 20});
    for (YControl* control : {static_cast<YControl*>(source), static_cast<YControl*>(target)})
    {
        control->SetLayoutRatio({0, 0});
        layout->AddControl(control);
    }
    window.ShowWindow();
    YRectT<int> from = source->GetRectInWindow();
    YRectT<int> to = target->GetRectInWindow();
    System->InjectMouse(&window, YMsgLeftDown, from.x1 + 2, from.y1 + 2);
    // Moving 2 pixels with the left button down makes DragSource start the drag. The following
    // move brings it over the target.
    System->InjectMouse(&window, YMsgMouseMove, from.x1 + 4, from.y1 + 2, YModLeftButton);
    ASSERT_EQ(YControl::GetDraggedControl(), source);
    System->InjectMouse(&window, YMsgMouseMove, to.x1 + 3, to.y1 + 3, YModLeftButton);
    System->UpdateWindow(&window);
    // The release over the target drops the data, tells the source the target and its acceptance,
    // ends the drag and frees the capture.
    System->InjectMouse(&window, YMsgLeftUp, to.x1 + 5, to.y1 + 6);
    EXPECT_EQ(target->Received, YString("payload"));
    EXPECT_EQ(target->DropPoint, (YSize{5, 6}));
    EXPECT_EQ(source->FinishedOn, target);
    EXPECT_TRUE(source->Accepted);
    EXPECT_EQ(YControl::GetDraggedControl(), nullptr);
    EXPECT_FALSE(source->HoldsMouseCapture());
}

TEST_F(YGuiTest, EscapeCancelsADrag)
{
    Row row = MakeRow(1);
    row.Controls[0]->SetFocus();
    row.Controls[0]->BeginDragDrop();
    // With close-on-escape off, the visibility check confirms the window stays open while Escape
    // ends the drag.
    row.Window->SetFlag(YFlagCloseOnEscape, false);
    EXPECT_EQ(System->InjectKey(row.Window.get(), YKeyEscape), 1);
    EXPECT_EQ(YControl::GetDraggedControl(), nullptr);
    EXPECT_TRUE(System->IsVisible(row.Window.get()));
}

TEST_F(YGuiTest, DroppedFilesGoToTheNearestControlThatAcceptsThem)
{
    struct FileTaker : YRecordingControl
    {
        using YRecordingControl::YRecordingControl;
        // Takes any list of paths and reports success.
        bool AcceptFiles(const std::vector<YString>& paths) override
        {
            Paths = paths;
            return true;
        }
        std::vector<YString> Paths;
    };
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(&window);
    auto* taker = new FileTaker(&window, "taker", {40, 20});
    taker->SetFlag(YFlagAcceptsFiles);
    // Taker has the child inner. The test expects a drop near taker's top-left corner to be taken
    // by taker.
    auto* inner = new YRecordingControl(taker, "inner", {10, 10});
    (void)inner;
    layout->AddControl(taker);
    window.ShowWindow();
    YRectT<int> rect = taker->GetRectInWindow();
    System->InjectMouse(&window, YMsgMouseMove, rect.x1 + 1, rect.y1 + 1);
    EXPECT_TRUE(System->InjectDrop(&window, {"/tmp/a.wav"}));
    ASSERT_EQ(taker->Paths.size(), 1u);
    // Twenty pixels right of taker no control accepts files, so the drop fails and a "Paste Error"
    // alert is recorded.
    System->InjectMouse(&window, YMsgMouseMove, rect.x2 + 20, rect.y1 + 1);
    EXPECT_FALSE(System->InjectDrop(&window, {"/tmp/a.wav"}));
    EXPECT_EQ(System->GetAlerts().back(), YString("Paste Error"));
}

TEST_F(YGuiTest, TheCursorFollowsTheResizeBorders)
{
    YWindow window(nullptr, "w", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetMinimalClientSize({300, 200});
    window.ShowWindow();
    window.SetFlag(YFlagResizableX);
    window.SetFlag(YFlagResizableY);
    struct Case
    {
        YSize point;
        YStdCursor cursor;
    };
    // With a 300x200 client area, x=299 on the right edge gives ArrowLR and y=199 on the bottom
    // gives ArrowUD. The corner point 298,198 gives Size, and the centre 150,100 gives the plain
    // Arrow.
    for (const Case& test : {Case{{299, 100}, YStdCursor::ArrowLR}, Case{{150, 199}, YStdCursor::ArrowUD},
                             Case{{298, 198}, YStdCursor::Size}, Case{{150, 100}, YStdCursor::Arrow}})
    {
        System->InjectMouse(&window, YMsgMouseMove, test.point.x, test.point.y);
        EXPECT_EQ(System->GetLastCursor(), test.cursor) << test.point.x << "," << test.point.y;
    }
    // While the window is inactive, even the right border shows the plain Arrow.
    System->InjectActivation(&window, false);
    System->InjectMouse(&window, YMsgMouseMove, 299, 100);
    EXPECT_EQ(System->GetLastCursor(), YStdCursor::Arrow);
    System->InjectActivation(&window, true);
    // A forced cursor overrides the border cursor once the window is active again.
    Windows->ForcedCursor = static_cast<int>(YStdCursor::Wait);
    System->InjectMouse(&window, YMsgMouseMove, 299, 100);
    EXPECT_EQ(System->GetLastCursor(), YStdCursor::Wait);
}

namespace
{

struct ShortcutReceiver : YEventTarget
{
    void OnShortcut(YOnKeyboardShortcutParams* params) { Keys.push_back(params->key); }
    std::vector<int> Keys;
};

} // namespace

TEST_F(YGuiTest, UnhandledKeysReachTheShortcutsOfTheWindow)
{
    Row row = MakeRow(2);
    ShortcutReceiver receiver;
    row.Window->AddKeyboardShortcut('S', YModCommand, false, false, &receiver, &ShortcutReceiver::OnShortcut);
    row.Window->AddKeyboardShortcut('P', 0, true, true, &receiver, &ShortcutReceiver::OnShortcut);
    // Command+S matches the 'S' shortcut, but Command+Shift+S returns 0 because that shortcut was
    // registered with YModCommand alone. Shift+P is handled under the 'P' registration and its two
    // true flags.
    EXPECT_EQ(System->InjectKey(row.Window.get(), 'S', 0, YModCommand), 1);
    EXPECT_EQ(System->InjectKey(row.Window.get(), 'S', 0, YModCommand | YModShift), 0);
    EXPECT_EQ(System->InjectKey(row.Window.get(), 'P', 0, YModShift), 1);
    EXPECT_TRUE(receiver.Keys.empty());
    // Shortcut calls are posted, and at Pump they are delivered in the order the keys were
    // injected.
    System->Pump();
    EXPECT_EQ(receiver.Keys, (std::vector<int>{'S', 'P'}));
}
