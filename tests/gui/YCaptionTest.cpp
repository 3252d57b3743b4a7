// Captions of controls: caption contents, caption buttons (list, clicks, saved state, help), and
// the index of children by name.
#include "YGuiTestSupport.h"
#include "gui/controls/YCaptionBar.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YHelp.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutSide.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The base style with a caption band of 20 pixels.
class CaptionStyle : public YStyle
{
public:
    // Gives every control a 20-pixel caption band, so caption rows run from 0 to 19 and the
    // caption tests can check fixed positions.
    int GetCaptionHeight(YControl*) override { return 20; }
};

// Makes a content with an empty text and the given flags, then sets the text through Edit. The
// default flags are 8, which the caption content test checks on the caller's handle afterwards.
YContent Text(const char* text, int flags = 8)
{
    YContent content("", flags);
    content.Edit().SetText(text);
    return content;
}

// Counts clicks and keeps the sender of the last one. The caption tests compare that sender with
// the button's owner.
struct ClickLog : YEventTarget
{
    void OnClick(YOnClickParams* params)
    {
        Clicks++;
        Sender = params->sender;
    }
    int Clicks = 0;
    void* Sender = nullptr;
};

} // namespace

TEST_F(YGuiTest, TheCaptionContentReplacesTheTextUntilTheTextIsSetAgain)
{
    YWindow window(nullptr, "w", "W");
    auto* panel = new YRecordingControl(&window, "p");
    // Without a caption content, GetCaptionContent builds one from the caption text, with text
    // flags 24.
    panel->SetText("Settings", 2);
    YContent plain = panel->GetCaptionContent();
    EXPECT_EQ(plain.GetText(), YString("Settings"));
    EXPECT_EQ(plain.GetData().TextFlags, 24);
    EXPECT_FALSE(panel->HasCaptionContent());

    YContent rich = Text("Rich caption");
    // Once set, the caption content is shown instead of the text. The shown copy has the bit under
    // mask 16 set while the caller's handle keeps flags 8, and GetCaption still returns the old
    // text.
    panel->SetCaptionContent(rich);
    ASSERT_TRUE(panel->HasCaptionContent());
    YContent shown = panel->GetCaptionContent();
    EXPECT_EQ(shown.GetText(), YString("Rich caption"));
    EXPECT_NE(shown.GetData().TextFlags & 16, 0);
    // The caller's own handle keeps its flags.
    EXPECT_EQ(rich.GetData().TextFlags, 8);
    EXPECT_EQ(panel->GetCaption(), YString("Settings"));

    // Setting the same text again still drops the content.
    panel->SetText("Settings", 2);
    EXPECT_FALSE(panel->HasCaptionContent());
    EXPECT_EQ(panel->GetCaptionContent().GetText(), YString("Settings"));
}

TEST_F(YGuiTest, CaptionButtonsAreAddedInsertedAndDeletedWithTheirOwner)
{
    YWindow window(nullptr, "w", "W");
    auto* panel = new YRecordingControl(&window, "p");
    auto* first = new YCaptionButton("first", Text("1"));
    auto* second = new YCaptionButton("second", Text("2"));
    // Added buttons take the panel as their owner.
    panel->AddCaptionButton(first);
    panel->AddCaptionButton(second);
    EXPECT_EQ(first->GetOwner(), panel);
    auto* inserted = new YCaptionButton("inserted", Text("i"));
    // Index -5 puts the button first and 99 puts it last, so the order becomes inserted, first,
    // second, last. The test expects the inserted button to report no owner.
    panel->InsertCaptionButton(-5, inserted);
    auto* last = new YCaptionButton("last", Text("l"));
    panel->InsertCaptionButton(99, last);
    ASSERT_EQ(panel->GetCaptionButtonCount(), 4);
    EXPECT_EQ(panel->GetCaptionButton(0), inserted);
    EXPECT_EQ(panel->GetCaptionButton(1), first);
    EXPECT_EQ(panel->GetCaptionButton(3), last);
    EXPECT_EQ(inserted->GetOwner(), nullptr);
    // Index 4 is past the four buttons and must throw. DeleteCaptionButtons then leaves none.
    EXPECT_THROW(panel->GetCaptionButton(4), YException);
    panel->DeleteCaptionButtons();
    EXPECT_EQ(panel->GetCaptionButtonCount(), 0);
}

TEST_F(YGuiTest, ACaptionButtonClickTogglesItsSwitchAndPostsItsEvent)
{
    CaptionStyle style;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    // The style is set on the window and taken off again at the end of the test, before the local
    // style object goes away.
    window.SetStyle(&style);
    auto* layout = new YLayoutTop(&window);
    auto* panel = new YRecordingControl(&window, "panel", {200, 60});
    panel->SetText("Panel", 2);
    layout->AddControl(panel);
    bool variable = false;
    auto* button = new YCaptionButton("pin", Text("P"));
    // The switch is linked to the local variable, so a click must write true into it.
    button->SetSwitchable(true, &variable);
    panel->AddCaptionButton(button);
    auto* hidden = new YCaptionButton("hidden", Text("H"));
    hidden->SetShown(false);
    panel->AddCaptionButton(hidden);
    auto* plain = new YCaptionButton("plain", Text("X"));
    panel->AddCaptionButton(plain);
    ClickLog log;
    button->OnClick.AddHandler(&log, &ClickLog::OnClick);
    window.ShowWindow();

    // The buttons read left to right as added: the last shown one sits rightmost in the caption
    // band; a hidden one takes no place.
    YRect rect = style.GetCaptionButtonRect(panel, 0);
    YRect last = style.GetCaptionButtonRect(panel, 2);
    ASSERT_FALSE(rect.IsEmpty());
    EXPECT_TRUE(style.GetCaptionButtonRect(panel, 1).IsEmpty());
    EXPECT_EQ(last.x2, panel->GetSize().x - 1);
    EXPECT_EQ(rect.x2, last.x1 - 1);
    EXPECT_EQ(rect.y2, 19);
    EXPECT_LT(style.GetCaptionTextRect(panel).x2, rect.x1);

    YSize offset = panel->GetWindowOffset();
    // Rect coordinates are relative to the panel, so the window offset is added to reach window
    // coordinates at the button's centre.
    int x = offset.x + (rect.x1 + rect.x2) / 2;
    int y = offset.y + (rect.y1 + rect.y2) / 2;
    System->InjectMouse(&window, YMsgLeftDown, x, y);
    System->InjectMouse(&window, YMsgLeftUp, x, y);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(variable);
    EXPECT_TRUE(button->IsChanged());
    EXPECT_EQ(log.Clicks, 1);
    // The click sets the variable, marks the button changed and logs one click whose sender is the
    // panel, not the button.
    EXPECT_EQ(log.Sender, panel);
    // Clicks below the caption do not reach the buttons.
    System->InjectMouse(&window, YMsgLeftDown, x, offset.y + 40);
    System->InjectMouse(&window, YMsgLeftUp, x, offset.y + 40);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(variable);
    EXPECT_EQ(log.Clicks, 1);
    window.SetStyle(nullptr);
}

TEST_F(YGuiTest, TwoQuickClicksOnACaptionButtonClickItTwiceAndLeaveTheWindowAsItIs)
{
    // The second press of a pair quicker than a double click comes as a double click: on a
    // caption button it is a click, not the caption's maximize or fold.
    CaptionStyle style;
    struct Case
    {
        const char* Name;
        bool OnWindow; // the button in the window's caption, else in a collapsable panel's
    };
    for (const Case& c : {Case{"window", true}, Case{"panel", false}})
    {
        SCOPED_TRACE(c.Name);
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        window.SetStyle(&style);
        // Caption type 2 and caption flags 15 are the settings under which the window's caption
        // later shows its maximize button.
        window.SetCaptionType(2);
        window.SetCaptionFlags(15);
        auto* layout = new YLayoutTop(&window);
        auto* panel = new YRecordingControl(&window, "panel", {200, 60});
        panel->SetText("Panel", 2);
        panel->SetFlag(YFlagCollapsable);
        layout->AddControl(panel);
        // The same caption button goes either into the window's caption or into the collapsable
        // panel's caption, depending on the case.
        YControl* owner = c.OnWindow ? static_cast<YControl*>(&window) : panel;
        auto* button = new YCaptionButton("next", Text("N"));
        owner->AddCaptionButton(button);
        ClickLog log;
        button->OnClick.AddHandler(&log, &ClickLog::OnClick);
        window.ShowWindow();
        // Resizable, the window's caption shows its maximize button.
        window.SetFlag(YFlagResizableX);
        window.SetFlag(YFlagResizableY);
        window.Relayout();
        const YRect rect = style.GetCaptionButtonRect(owner, 0);
        ASSERT_FALSE(rect.IsEmpty());
        const YSize offset = owner->GetWindowOffset();
        const int x = offset.x + (rect.x1 + rect.x2) / 2, y = offset.y + (rect.y1 + rect.y2) / 2;
        // The pairs are press then release, and double click then release. Both pairs must count
        // as clicks, and neither may maximize the window or collapse the panel.
        for (const int press : {int(YMsgLeftDown), int(YMsgLeftDoubleClick)})
        {
            System->InjectMouse(&window, press, x, y);
            System->InjectMouse(&window, YMsgLeftUp, x, y);
        }
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(log.Clicks, 2);
        EXPECT_FALSE(System->IsMaximized(&window));
        EXPECT_FALSE(panel->IsCollapsed());
        window.SetStyle(nullptr);
    }
}

TEST_F(YGuiTest, SwitchableCaptionButtonsKeepTheirStateInTheControlsState)
{
    YWindow window(nullptr, "w", "W");
    auto* panel = new YRecordingControl(&window, "panel");
    auto* pin = new YCaptionButton("pin", Text("P"));
    // Only pin is switchable, named and switched on. Plain is not switchable, and the unnamed one
    // has no name to store under.
    pin->SetSwitchable(true);
    pin->SetSwitched(true);
    auto* plain = new YCaptionButton("plain", Text("X"));
    auto* unnamed = new YCaptionButton("", Text("U"));
    unnamed->SetSwitchable(true);
    panel->AddCaptionButton(pin);
    panel->AddCaptionButton(plain);
    panel->AddCaptionButton(unnamed);

    YXmlItem element("state");
    panel->StoreState(element);
    // The state holds the single attribute pin="1". Plain and the unnamed button are left out.
    EXPECT_EQ(element.GetAttributeWithDefault("pin", ""), "1");
    EXPECT_EQ(element.FindAttribute("plain"), nullptr);
    EXPECT_EQ(element.GetAttributeCount(), 1);

    // A missing attribute keeps the state; either way the buttons count as changed.
    pin->SetSwitched(false);
    YXmlItem empty("state");
    panel->LoadState(empty);
    EXPECT_FALSE(pin->IsSwitched());
    EXPECT_TRUE(pin->IsChanged());
    EXPECT_TRUE(plain->IsChanged());
    // Loading the stored element switches pin back on.
    panel->LoadState(element);
    EXPECT_TRUE(pin->IsSwitched());

    // Without the sub-control state the buttons are not loaded.
    pin->SetSwitched(false);
    pin->SetChanged(false);
    // With sub-control state off, LoadState leaves the buttons alone: pin stays off and unchanged.
    panel->SetFlag(YFlagSaveSubControlState, false);
    panel->LoadState(element);
    EXPECT_FALSE(pin->IsSwitched());
    EXPECT_FALSE(pin->IsChanged());
}

TEST_F(YGuiTest, TheHelpOfShownCaptionButtonsComesBeforeTheChildren)
{
    YWindow window(nullptr, "w", "W");
    auto* panel = new YRecordingControl(&window, "panel");
    // Only this button has help text. The hidden one's help must not appear, and the third button
    // has none.
    panel->AddCaptionButton(new YCaptionButton("a", Text("A"), "<name>Pin</name> keeps it."));
    auto* hidden = new YCaptionButton("b", Text("B"), "never listed");
    hidden->SetShown(false);
    panel->AddCaptionButton(hidden);
    panel->AddCaptionButton(new YCaptionButton("c", Text("C")));
    auto* child = new YRecordingControl(panel, "child");
    child->SetHelp("The child.");
    YString help = YHelp::CollectSubControlHelp(panel);
    EXPECT_EQ(help.Find("never listed"), -1);
    int button = help.Find("<name>Pin</name> keeps it.");
    int childHelp = help.Find("The child.");
    ASSERT_GE(button, 0);
    ASSERT_GE(childHelp, 0);
    EXPECT_LT(button, childHelp);
    // The collected help is expected to start with the shown button's help, prefixed by the
    // justify element, ahead of the child's help.
    EXPECT_EQ(help.Find("<justify><s/></justify><name>Pin"), 0);
}

TEST_F(YGuiTest, TheChildrenIndexFindsWhatTheListFinds)
{
    YWindow window(nullptr, "w", "W");
    auto* panel = new YRecordingControl(&window, "panel");
    // Two children differ only in letter case, so lookups by name are expected to ignore case.
    auto* alpha = new YRecordingControl(panel, "Alpha");
    auto* twin = new YRecordingControl(panel, "alpha");
    new YRecordingControl(panel, "beta");
    auto* other = new YRecordingControl(&window, "other");
    new YRecordingControl(other, "moved");

    auto check = [&](const char* name, YControl* expected)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(panel->FindChild(name), expected);
    };
    // Each lookup is checked first by scanning the list and then after BuildChildrenIndex, and
    // both must give the same answers.
    for (bool indexed : {false, true})
    {
        SCOPED_TRACE(indexed ? "indexed" : "list");
        if (indexed)
            panel->BuildChildrenIndex();
        EXPECT_EQ(panel->HasChildrenIndex(), indexed);
        check("ALPHA", alpha);
        check("gamma", nullptr);
    }
    // The index follows new, renamed and deleted children.
    auto* gamma = new YRecordingControl(panel, "Gamma");
    check("gamma", gamma);
    // After the rename, "alpha" finds the twin and "DELTA" finds the renamed child. Deleting each
    // child must remove it from lookups.
    alpha->SetName("delta");
    check("alpha", twin);
    check("DELTA", alpha);
    delete twin;
    check("alpha", nullptr);
    delete alpha;
    check("delta", nullptr);
    // Moving children away empties the index; moving them in fills it.
    other->MoveChildrenTo(panel, false);
    check("moved", panel->GetChild(0));
    check("beta", nullptr);
    EXPECT_EQ(panel->GetChildCount(), 1);
}

TEST_F(YGuiTest, AWindowPaintingThroughOpenGLPaintsStraightIntoTheDrawer)
{
    for (bool backBuffer : {false, true})
    {
        SCOPED_TRACE(backBuffer ? "back buffer" : "no back buffer");
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        window.ShowWindow();
        // A freshly shown window paints through a bitmap renderer.
        ASSERT_NE(dynamic_cast<YRenderer_YBitmap*>(window.GetRenderer()), nullptr);
        // SetToWindowRenderer swaps in the to-window renderer. Whole-window mode is on only when
        // no back buffer is asked for.
        window.SetToWindowRenderer(backBuffer);
        EXPECT_NE(dynamic_cast<YRenderer_ToWindow*>(window.GetRenderer()), nullptr);
        EXPECT_EQ(window.GetFlag(YFlagWholeWindowMode), !backBuffer);
    }
}

TEST_F(YGuiTest, AWindowIsNotDraggedByItsCaptionButtons)
{
    CaptionStyle style;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetStyle(&style);
    window.SetCaptionType(2);
    window.AddCaptionButton(new YCaptionButton("pin", Text("P")));
    auto* layout = new YLayoutTop(&window);
    layout->AddControl(new YRecordingControl(&window, "body", {200, 60}));
    window.ShowWindow();
    // The caption button's rect must exist before drag-area points are tested against it.
    YRect button = style.GetCaptionButtonRect(&window, 0);
    ASSERT_FALSE(button.IsEmpty());
    // A point inside the caption button is not a drag point, and a point 10 pixels to its left in
    // the band is. Row 30 lies below the 20-pixel band and is not a drag point.
    EXPECT_FALSE(style.IsInDragArea(&window, {button.x1 + 2, button.y1 + 2}));
    EXPECT_TRUE(style.IsInDragArea(&window, {button.x1 - 10, button.y1 + 2}));
    EXPECT_FALSE(style.IsInDragArea(&window, {button.x1 - 10, 30}));
    window.SetStyle(nullptr);
}

TEST_F(YGuiTest, TheCaptionShowsTheStandardButtonsThatApply)
{
    CaptionStyle style;
    struct Case
    {
        const char* Name;
        bool Window;
        bool Resizable;
        bool Collapsable;
        bool Help;
        std::vector<int> Slots;
        // The button controls from the right end of the band.
        std::vector<const char*> Controls;
    };
    const Case cases[] = {
        {"window",
         true,
         true,
         false,
         false,
         {YCaptionSlotClose, YCaptionSlotMaximize, YCaptionSlotMinimize, 0},
         {"Close", "Maximize", "Minimize", "Button0"}},
        {"fixed window",
         true,
         false,
         false,
         true,
         {YCaptionSlotClose, YCaptionSlotMinimize, YCaptionSlotHelp, 0},
         {"Close", "Minimize", "Help", "Button0"}},
        {"panel",
         false,
         true,
         true,
         true,
         {YCaptionSlotCollapse, YCaptionSlotHelp, 0},
         {"Collapse", "Help", "Button0"}},
        {"plain panel", false, true, false, false, {0}, {"Button0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        window.SetStyle(&style);
        auto* layout = new YLayoutTop(&window);
        auto* panel = new YRecordingControl(&window, "panel", {200, 60});
        layout->AddControl(panel);
        YControl* target = c.Window ? static_cast<YControl*>(&window) : panel;
        target->SetCaptionType(2);
        target->SetCaptionFlags(15);
        target->SetFlag(YFlagResizableX, c.Resizable);
        target->SetFlag(YFlagResizableY, c.Resizable);
        target->SetFlag(YFlagCollapsable, c.Collapsable);
        if (c.Help)
            target->SetHelp("<name>Target</name> has help.");
        target->AddCaptionButton(new YCaptionButton("own", Text("O")));
        window.ShowWindow();
        // Showing a window makes it resizable along the axes its contents stretch; the caption
        // follows at the next layout.
        target->SetFlag(YFlagResizableX, c.Resizable);
        target->SetFlag(YFlagResizableY, c.Resizable);
        window.Relayout();
        EXPECT_EQ(style.GetCaptionSlots(target), c.Slots);
        // Slots stand side by side from the right end of the band.
        YRect band = style.GetCaptionRect(target);
        int right = band.x2;
        for (int slot : c.Slots)
        {
            YRect rect = style.GetCaptionSlotRect(target, slot);
            EXPECT_EQ(rect.x2, right);
            right = rect.x1 - 1;
        }
        EXPECT_EQ(style.GetCaptionTextRect(target).x2, right);
        // Each button is a control of its own on that place, found there by hit-testing.
        ASSERT_NE(target->GetCaptionBar(), nullptr);
        // Each shown control must carry the case's name and slot, be the target's child in the
        // caption sense, and fill exactly that slot's rect.
        std::vector<YCaptionButtonControl*> shown = target->GetCaptionBar()->GetShownControls();
        ASSERT_EQ(shown.size(), c.Controls.size());
        for (size_t i = 0; i < shown.size(); i++)
        {
            SCOPED_TRACE(c.Controls[i]);
            YCaptionButtonControl* control = shown[i];
            EXPECT_EQ(control->GetName(), YString(c.Controls[i]));
            EXPECT_EQ(control->GetParent(), target);
            EXPECT_EQ(control->GetSlot(), c.Slots[i]);
            EXPECT_EQ(control->GetControlType(), static_cast<int>(YControlType::CaptionButton));
            EXPECT_EQ(style.GetCaptionSlotControl(target, c.Slots[i]), control);
            const YRect rect = style.GetCaptionSlotRect(target, c.Slots[i]);
            EXPECT_EQ(control->GetRectInParent(), rect);
            const YSize offset = target->GetWindowOffset();
            // Hit-testing the slot's centre in window coordinates must return the control itself.
            EXPECT_EQ(window.ControlAtPoint({offset.x + (rect.x1 + rect.x2) / 2, offset.y + (rect.y1 + rect.y2) / 2}),
                      control);
            // The owner's children, name lookup and tab order know nothing of it.
            EXPECT_EQ(window.FindControl(c.Controls[i]), nullptr);
            EXPECT_FALSE(control->CanTakeFocus());
        }
        // The control for caption button 0 is the last shown one, the leftmost in the band.
        EXPECT_EQ(style.GetCaptionButtonControl(target, target->GetCaptionButton(0)), shown.back());
        // Only the panel counts as a child of the window, and the panel has none, so caption
        // controls are not counted as children.
        EXPECT_EQ(target->GetChildCount(), c.Window ? 1 : 0);
        window.SetStyle(nullptr);
    }
}

TEST_F(YGuiTest, ACaptionButtonMadeWhileTheTreeMeasuresItselfLeavesTheMeasuringWhole)
{
    CaptionStyle style;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetStyle(&style);
    auto* layout = new YLayoutTop(&window);
    auto* panel = new YRecordingControl(&window, "panel", {200, 60});
    layout->AddControl(panel);
    panel->SetCaptionType(2);
    auto* inner = new YLayoutTop(panel);
    auto* growing = new YRecordingControl(panel, "growing", {20, 10});
    growing->SetFlag(YFlagAutoSize);
    inner->AddControl(growing);
    inner->AddControl(new YRecordingControl(panel, "after", {20, 10}));
    window.ShowWindow();
    // The button's control is made at the panel's next layout, which the child's growth sets off
    // in the middle of the measuring of the panel's children.
    panel->AddCaptionButton(new YCaptionButton("own", Text("O")));
    growing->Content = {400, 100};
    window.ComputeMinimalSizes();
    // The growing child must reach its new width, the caption must show exactly one control, and
    // the panel must keep its two children.
    EXPECT_GE(growing->GetSize().x, 400);
    ASSERT_NE(panel->GetCaptionBar(), nullptr);
    EXPECT_EQ(panel->GetCaptionBar()->GetShownControls().size(), 1u);
    EXPECT_EQ(panel->GetChildCount(), 2);
    window.SetStyle(nullptr);
}

TEST_F(YGuiTest, CaptionButtonControlsStayOutOfTheStateAndFollowTheirCaptionButtons)
{
    CaptionStyle style;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetStyle(&style);
    window.SetCaptionType(2);
    auto* layout = new YLayoutTop(&window);
    auto* panel = new YRecordingControl(&window, "panel", {200, 60});
    panel->SetCaptionType(2);
    panel->SetFlag(YFlagCollapsable);
    layout->AddControl(panel);
    auto* pin = new YCaptionButton("pin", Text("P"));
    // The pin is switchable, so its switch belongs in the stored state. The controls that show
    // caption buttons do not.
    pin->SetSwitchable(true);
    panel->AddCaptionButton(pin);
    ClickLog log;
    pin->OnClick.AddHandler(&log, &ClickLog::OnClick);
    window.ShowWindow();
    ASSERT_NE(style.GetCaptionButtonControl(panel, pin), nullptr);

    // The window's saved state holds the caption button's switch, and no element of the controls
    // that show the buttons.
    YXmlItem state("state");
    window.StoreState(state);
    // The stored state holds an element for the panel but none named Button0 or Close.
    EXPECT_TRUE(state.HasSubItemRecursive("panel"));
    EXPECT_FALSE(state.HasSubItemRecursive("Button0"));
    EXPECT_FALSE(state.HasSubItemRecursive("Close"));

    // A click on a button whose caption button is gone does nothing, and the next layout drops
    // the control.
    const YRect rect = style.GetCaptionButtonRect(panel, 0);
    const YSize offset = panel->GetWindowOffset();
    const int x = offset.x + (rect.x1 + rect.x2) / 2;
    const int y = offset.y + (rect.y1 + rect.y2) / 2;
    // The rect is read before the caption buttons are deleted, so the click lands where the pin's
    // control still stands. It must log nothing.
    panel->DeleteCaptionButtons();
    System->InjectMouse(&window, YMsgLeftDown, x, y);
    System->InjectMouse(&window, YMsgLeftUp, x, y);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Clicks, 0);
    // After relayout only the collapse control remains, and the panel reports one caption part.
    panel->Relayout();
    const std::vector<YCaptionButtonControl*> shown = panel->GetCaptionBar()->GetShownControls();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetSlot(), YCaptionSlotCollapse);
    EXPECT_EQ(panel->GetCaptionParts().size(), 1u);

    // Moving the children away (a page torn off) leaves the caption's controls with their owner.
    auto* child = new YRecordingControl(&window, "child", {20, 20});
    auto* target = new YRecordingControl(nullptr, "target");
    // Moving the window's children to another control takes the ordinary child along. The close
    // slot's control stays with the window.
    window.MoveChildrenTo(target, false);
    EXPECT_EQ(child->GetParent(), target);
    ASSERT_NE(style.GetCaptionSlotControl(&window, YCaptionSlotClose), nullptr);
    EXPECT_EQ(style.GetCaptionSlotControl(&window, YCaptionSlotClose)->GetParent(), &window);
    // Target is not owned by any window, so the test deletes it, and with it the moved child.
    delete target;
    window.SetStyle(nullptr);
}

TEST_F(YGuiTest, TheStandardCaptionButtonsCollapseMaximizeAndClose)
{
    CaptionStyle style;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetStyle(&style);
    window.SetCaptionType(2);
    auto* layout = new YLayoutTop(&window);
    auto* panel = new YRecordingControl(&window, "panel", {200, 60});
    panel->SetCaptionType(2);
    panel->SetFlag(YFlagCollapsable);
    layout->AddControl(panel);
    window.ShowWindow();
    // Clicks the centre of a slot rect, converted to window coordinates through the control's
    // offset, then processes the global events so the slot's action has run before the caller
    // checks.
    auto click = [&](YControl* control, int slot)
    {
        YRect rect = style.GetCaptionSlotRect(control, slot);
        ASSERT_FALSE(rect.IsEmpty());
        YSize offset = control->GetWindowOffset();
        int x = offset.x + (rect.x1 + rect.x2) / 2;
        int y = offset.y + (rect.y1 + rect.y2) / 2;
        System->InjectMouse(&window, YMsgLeftDown, x, y);
        System->InjectMouse(&window, YMsgLeftUp, x, y);
        YEventProcessor::GetGlobal().ProcessEvents();
    };
    // Two clicks on the panel's collapse slot fold the panel and unfold it again.
    click(panel, YCaptionSlotCollapse);
    EXPECT_TRUE(panel->IsCollapsed());
    click(panel, YCaptionSlotCollapse);
    EXPECT_FALSE(panel->IsCollapsed());
    // A window whose contents do not stretch is not resizable; let it be, and lay it out again.
    window.SetFlag(YFlagResizableX);
    window.SetFlag(YFlagResizableY);
    window.Relayout();
    // Two clicks on the maximize slot maximize the window and restore it, and the window stays
    // visible.
    click(&window, YCaptionSlotMaximize);
    EXPECT_TRUE(System->IsMaximized(&window));
    click(&window, YCaptionSlotMaximize);
    EXPECT_FALSE(System->IsMaximized(&window));
    EXPECT_TRUE(System->IsVisible(&window));
    // The close button in the corner is no resize handle.
    YRect close = style.GetCaptionSlotRect(&window, YCaptionSlotClose);
    // HitTestBorder returns 0 at the close button's centre, so a press there cannot start a
    // resize.
    EXPECT_EQ(window.HitTestBorder({(close.x1 + close.x2) / 2, (close.y1 + close.y2) / 2}), 0);
    // The close slot hides the window.
    click(&window, YCaptionSlotClose);
    EXPECT_FALSE(System->IsVisible(&window));
    window.SetStyle(nullptr);
}

TEST_F(YGuiTest, CaptionButtonsStandLeftOfTheWindowButtonsInTheOrderAdded)
{
    CaptionStyle style;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetStyle(&style);
    window.SetCaptionType(2);
    // Caption flags 1 is the setting under which only the close slot appears among the window's
    // own buttons.
    window.SetCaptionFlags(1);
    window.SetMinimalClientSize({400, 40});
    auto* presets = new YCaptionButton("PresetsButton", Text("Presets and more", 24));
    auto* previous = new YCaptionButton("PresetPrevious", Text("<"));
    // Previous and copy are separate buttons. Next has a fixed width of 30 instead of one taken
    // from its content.
    previous->SetSeparate(true);
    auto* next = new YCaptionButton("PresetNext", Text(">"));
    next->SetSizeFromContent(false);
    next->SetMinimalSize({30, 0});
    auto* copy = new YCaptionButton("Copy", Text("C"));
    copy->SetSeparate(true);
    for (YCaptionButton* button : {presets, previous, next, copy})
        window.AddCaptionButton(button);
    window.ShowWindow();
    // From the right: Close, then the caption buttons from the last added to the first.
    EXPECT_EQ(style.GetCaptionSlots(&window), (std::vector<int>{YCaptionSlotClose, 3, 2, 1, 0}));
    YRect close = style.GetCaptionSlotRect(&window, YCaptionSlotClose);
    YRect rects[4];
    for (int i = 0; i < 4; i++)
    {
        rects[i] = style.GetCaptionButtonRect(&window, i);
        ASSERT_FALSE(rects[i].IsEmpty()) << i;
    }
    EXPECT_EQ(close.x2, window.GetSize().x - 1);
    EXPECT_EQ(close.GetWidth(), 20);
    // A separate button keeps 8 pixels to what stands right of it; a fixed width counts alone.
    EXPECT_EQ(rects[3].x2, close.x1 - 1 - 8);
    EXPECT_EQ(rects[2].x2, rects[3].x1 - 1);
    EXPECT_EQ(rects[2].GetWidth(), 30);
    EXPECT_EQ(rects[1].x2, rects[2].x1 - 1 - 8);
    EXPECT_EQ(rects[0].x2, rects[1].x1 - 1);
    // Previous takes 20 pixels from its one-character content, while presets is wider than 40
    // because of its long text.
    EXPECT_EQ(rects[1].GetWidth(), 20);
    // A button with a long text is as wide as its text.
    EXPECT_GT(rects[0].GetWidth(), 40);
    // A point inside presets maps to slot 0. A point 4 columns right of copy falls in the 8-column
    // gap and maps to no slot.
    EXPECT_EQ(style.GetCaptionSlotAt(&window, {rects[0].x1 + 2, 5}), 0);
    EXPECT_EQ(style.GetCaptionSlotAt(&window, {rects[3].x2 + 4, 5}), YCaptionSlotNone);
    window.SetStyle(nullptr);
}

TEST_F(YGuiTest, AnEnableCaptionButtonDisablesItsTargetOrOnlyTheTargetsChildren)
{
    for (int mode : {0, 1})
    {
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        auto* panel = new YRecordingControl(&window, "panel", {100, 40});
        auto* child = new YRecordingControl(panel, "child", {20, 20});
        auto* label = new YRecordingControl(&window, "label", {20, 20});
        panel->SetLinkedLabel(label);
        bool enabled = false;
        // Mode 0 disables the target itself and its linked label. Mode 1 leaves both enabled and
        // disables only the target's children. Either way the button is named Enable and is
        // switchable.
        auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(&enabled), panel, mode, Text("E"));
        panel->AddCaptionButton(button);
        EXPECT_EQ(button->GetName(), YString("Enable"));
        EXPECT_TRUE(button->IsSwitchable());
        if (mode == 0)
        {
            EXPECT_FALSE(panel->IsEnabled());
            EXPECT_FALSE(label->IsEnabled());
        }
        else
        {
            EXPECT_TRUE(panel->IsEnabled());
            EXPECT_TRUE(label->IsEnabled());
        }
        EXPECT_FALSE(child->IsEnabled());
        // A click on its control in the caption switches it on, also where the target's children
        // count as disabled: the caller's variable first, then the target.
        CaptionStyle style;
        window.SetStyle(&style);
        auto* layout = new YLayoutTop(&window);
        layout->AddControl(panel);
        panel->SetCaptionType(2);
        window.ShowWindow();
        YControl* control = style.GetCaptionButtonControl(panel, button);
        ASSERT_NE(control, nullptr);
        // The caption control is itself enabled only in mode 1, so mode 0 calls Click directly
        // while mode 1 clicks the control with the mouse.
        EXPECT_EQ(control->IsEnabled(), mode != 0);
        if (mode == 0)
            button->Click();
        else
        {
            const YRect rect = style.GetCaptionButtonRect(panel, 0);
            const YSize offset = panel->GetWindowOffset();
            System->InjectMouse(&window, YMsgLeftDown, offset.x + rect.x1 + 2, offset.y + rect.y1 + 2);
            System->InjectMouse(&window, YMsgLeftUp, offset.x + rect.x1 + 2, offset.y + rect.y1 + 2);
        }
        // The linked variable is true right after the click. The target and its child count as
        // enabled only after the global events have been processed.
        EXPECT_TRUE(enabled);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_TRUE(panel->IsEnabled());
        EXPECT_TRUE(child->IsEnabled());
        YXmlItem state("panel");
        panel->StoreState(state);
        // The switched state is stored under the button's name, Enable, as "1".
        EXPECT_EQ(state.GetAttributeWithDefault("Enable", ""), YString("1"));
        window.SetStyle(nullptr);
    }
}

TEST_F(YGuiTest, ADoubleClickOnTheCaptionFoldsOrMaximizes)
{
    CaptionStyle style;
    struct Case
    {
        const char* Name;
        bool Window;
        bool Collapsable;
        uint8_t CaptionFlags;
        bool Collapsed;
        bool Maximized;
    };
    // A double click on the caption text collapses a collapsable target. Otherwise it maximizes
    // only a window whose caption flags allow the maximize button, and leaves a plain panel as it
    // is.
    const Case cases[] = {
        {"collapsable window", true, true, 15, true, false},
        {"window", true, false, 15, false, true},
        {"window without maximize", true, false, 1, false, false},
        {"collapsable panel", false, true, 15, true, false},
        {"panel", false, false, 15, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        YWindow window(nullptr, "w", "W");
        window.SetFlag(YFlagAutoSaveState, false);
        window.SetStyle(&style);
        auto* layout = new YLayoutTop(&window);
        auto* panel = new YRecordingControl(&window, "panel", {200, 60});
        layout->AddControl(panel);
        YControl* target = c.Window ? static_cast<YControl*>(&window) : panel;
        target->SetCaptionType(2);
        target->SetCaptionFlags(c.CaptionFlags);
        target->SetFlag(YFlagCollapsable, c.Collapsable);
        window.ShowWindow();
        // The window is made resizable after showing, without a relayout, before the double click.
        window.SetFlag(YFlagResizableX);
        window.SetFlag(YFlagResizableY);
        const YRect text = style.GetCaptionTextRect(target);
        ASSERT_FALSE(text.IsEmpty());
        const YSize offset = target->GetWindowOffset();
        // The double click lands 4 pixels inside the caption text rect's top-left corner, in
        // window coordinates.
        System->InjectMouse(&window, YMsgLeftDoubleClick, offset.x + text.x1 + 4, offset.y + text.y1 + 4);
        System->InjectMouse(&window, YMsgLeftUp, offset.x + text.x1 + 4, offset.y + text.y1 + 4);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(target->IsCollapsed(), c.Collapsed);
        EXPECT_EQ(System->IsMaximized(&window), c.Maximized);
        window.SetStyle(nullptr);
    }
}
