// The building operations: labelled rows in a two-column grid, value controls by kind and the
// OK/Cancel row with its default buttons.
#include "YStandardTestSupport.h"
#include "gui/controls/YDocumentation.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueNumber.h"

namespace
{

// Builds a content holding the given text, used for labels and captions.
YContent Text(const char* text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

// A number value linked to its own 0.5 over the range 0 to 1. Most tests pass it straight to a
// control. The unknown-kind test holds it in a unique_ptr because no control is made there.
YValue* NewValue()
{
    return new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(0.5), 0.0, 1.0);
}

} // namespace

TEST_F(YGuiTest, ALabelledControlMakesAGridAndFillsItRowByRow)
{
    YWindow window(nullptr, "w", "W");
    auto* first = new YRecordingControl(&window, "gain", {40, 10});
    // The first labelled control creates a two-column grid layout. The second reuses that grid and
    // fills its next row.
    YLabel* firstLabel = window.AddLabeledControl(Text("Gain"), first);
    auto* second = new YRecordingControl(&window, "pan", {40, 10});
    YLabel* secondLabel = window.AddLabeledControl(Text("Pan"), second);

    ASSERT_EQ(window.GetLayouts().size(), 1u);
    auto* grid = dynamic_cast<YLayoutGrid*>(window.GetLayouts().front());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumns(), 2);
    // GetControlAt takes the column first: labels sit in column 0 and controls in column 1.
    EXPECT_EQ(grid->GetControlAt(0, 0), firstLabel);
    EXPECT_EQ(grid->GetControlAt(1, 0), first);
    EXPECT_EQ(grid->GetControlAt(0, 1), secondLabel);
    EXPECT_EQ(grid->GetControlAt(1, 1), second);

    // The label's name is the control's name with "Label" appended.
    EXPECT_EQ(firstLabel->GetName(), YString("gainLabel"));
    EXPECT_EQ(firstLabel->GetContent().GetText(), YString("Gain"));
    EXPECT_EQ(firstLabel->GetLayoutPlacement(), 1);
    EXPECT_EQ(firstLabel->GetLayoutRatio(), YSize(0, 0));
    EXPECT_EQ(first->GetLayoutRatio().x, 100);
    EXPECT_EQ(first->GetLinkedLabel(), firstLabel);
}

TEST_F(YGuiTest, ALabelledControlGoesIntoTheLastLayoutWhateverItIs)
{
    YWindow window(nullptr, "w", "W");
    // This side layout is the window's last layout. The labelled control goes into it, label first
    // and control second, and no grid is created.
    auto* side = new YLayoutLeft(&window);
    auto* control = new YRecordingControl(&window, "c", {10, 10});
    YLabel* label = window.AddLabeledControl(Text("C"), control);
    ASSERT_EQ(window.GetLayouts().size(), 1u);
    ASSERT_EQ(side->GetControlCount(), 2);
    EXPECT_EQ(side->GetControls()[0], label);
    EXPECT_EQ(side->GetControls()[1], control);
}

TEST_F(YGuiTest, ValueControlsByKind)
{
    struct Case
    {
        // Number passed as the kind to CreateValueControl or CreateValueEditor.
        int Kind;
        // Selects CreateValueEditor instead of CreateValueControl.
        bool Editor;
        const char* Class;
        bool Labelled;
    };
    // Only kind 1 differs between the two calls. CreateValueControl makes a knob with no separate
    // label, while CreateValueEditor makes a labelled value button. Kinds 0 and 2 give a tracker
    // and a value button either way.
    const Case cases[] = {
        {0, false, "tracker", true}, {1, false, "knob", false},      {2, false, "valuebutton", true},
        {0, true, "tracker", true},  {1, true, "valuebutton", true}, {2, true, "valuebutton", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << (c.Editor ? " editor" : " control"));
        YWindow window(nullptr, "w", "W");
        YValue* value = NewValue();
        YControl* made = c.Editor ? window.CreateValueEditor(c.Kind, Text("Amount"), "amount", value, true)
                                  : window.CreateValueControl(c.Kind, Text("Amount"), "amount", value, true);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(static_cast<YControlValue*>(made)->GetValue(), value);
        // Classifies the made control by dynamic_cast into one of the expected names, or "other".
        std::string kind = dynamic_cast<YKnob*>(made)          ? "knob"
                           : dynamic_cast<YValueButton*>(made) ? "valuebutton"
                           : dynamic_cast<YTracker*>(made)     ? "tracker"
                                                               : "other";
        EXPECT_EQ(kind, c.Class);
        EXPECT_EQ(made->GetLinkedLabel() != nullptr, c.Labelled);
        EXPECT_EQ(window.FindChild("amountLabel") != nullptr, c.Labelled);
        auto* grid = dynamic_cast<YLayoutGrid*>(window.GetLayouts().front());
        ASSERT_NE(grid, nullptr);
        if (c.Labelled)
        {
            // A labelled control sits in column 1 of row 0, beside its label.
            EXPECT_EQ(grid->GetControlAt(1, 0), made);
        }
        else
        {
            // The knob shows the label itself and covers both columns of its row.
            EXPECT_EQ(static_cast<YKnob*>(made)->GetValueContent().GetText(), YString("Amount"));
            EXPECT_EQ(grid->GetControlAt(0, 0), made);
            EXPECT_EQ(YLayoutGrid::GetHorizontalSpan(made), 2);
            // Because the knob spans two columns, the next insertion point is column 0 of row 1.
            EXPECT_EQ(grid->GetInsertionRow(), 1);
            EXPECT_EQ(grid->GetInsertionColumn(), 0);
        }
    }
}

TEST_F(YGuiTest, AKnobInASideLayoutIgnoresTheSpan)
{
    YWindow window(nullptr, "w", "W");
    auto* side = new YLayoutTop(&window);
    // The same kind 1 that spans two grid columns is added here as a single control, and no grid
    // layout is added.
    YControl* knob = window.CreateValueControl(1, Text("K"), "k", NewValue(), true);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(side->GetControlCount(), 1);
    EXPECT_EQ(window.GetLayouts().size(), 1u);
}

TEST_F(YGuiTest, AnUnknownValueControlKindMakesNothing)
{
    YWindow window(nullptr, "w", "W");
    std::unique_ptr<YValue> value(NewValue());
    // Kinds 3, -1 and 7 are not handled, so nothing is made: no child and no layout.
    EXPECT_EQ(window.CreateValueControl(3, Text("X"), "x", value.get()), nullptr);
    EXPECT_EQ(window.CreateValueEditor(-1, Text("X"), "x", value.get()), nullptr);
    EXPECT_EQ(window.NewValueControl(7, "x", value.get()), nullptr);
    EXPECT_EQ(window.GetChildCount(), 0);
    EXPECT_TRUE(window.GetLayouts().empty());
}

TEST_F(YGuiTest, NewValueControlAddsNoLabelAndNoLayout)
{
    YWindow window(nullptr, "w", "W");
    // Kind 1 with the final true makes a value button here, whereas CreateValueControl's kind 1
    // made a knob.
    YControl* made = window.NewValueControl(1, "v", NewValue(), true);
    ASSERT_NE(dynamic_cast<YValueButton*>(made), nullptr);
    EXPECT_EQ(window.GetChildCount(), 1);
    EXPECT_TRUE(window.GetLayouts().empty());
}

TEST_F(YGuiTest, OkCancelButtonsAreTheOutermostRowAndDefaultButtons)
{
    for (bool noDefault : {false, true})
    {
        SCOPED_TRACE(noDefault ? "no default" : "default");
        YWindow window(nullptr, "w", "W");
        YLayout* inner = new YLayoutTop(&window);
        window.AddOkCancelButtons(noDefault);
        // The button row is placed in front of the existing layouts, so front() is the bottom row
        // and back() is the earlier top layout.
        ASSERT_EQ(window.GetLayouts().size(), 2u);
        auto* row = dynamic_cast<YLayoutBottom*>(window.GetLayouts().front());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(window.GetLayouts().back(), inner);

        auto* ok = dynamic_cast<YButton*>(window.FindChild("buttonok"));
        auto* cancel = dynamic_cast<YButton*>(window.FindChild("buttoncancel"));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        ASSERT_EQ(row->GetControlCount(), 2);
        EXPECT_EQ(row->GetControls()[0], ok);
        EXPECT_EQ(row->GetControls()[1], cancel);
        // OK carries modal value 1 and Cancel carries 2.
        EXPECT_EQ(ok->GetModalValue(), 1);
        EXPECT_EQ(cancel->GetModalValue(), 2);
        // The buttons are 24 pixels high and show standard icons with no text.
        EXPECT_EQ(ok->GetMinimalClientSize().y, 24);
        EXPECT_EQ(ok->GetContent().GetData().PictureKind, YContentData::PictureStdIcon);
        EXPECT_EQ(ok->GetContent().GetData().PictureIndex, static_cast<int32_t>(YStdIcon::Ok));
        EXPECT_EQ(cancel->GetContent().GetData().PictureIndex, static_cast<int32_t>(YStdIcon::Cancel));
        EXPECT_TRUE(ok->GetContent().GetText().IsEmpty());

        int bold = static_cast<int>(YStdFont::Bold);
        if (noDefault)
        {
            EXPECT_TRUE(window.GetDefaultButtons().empty());
            EXPECT_NE(ok->GetFont(), bold);
            EXPECT_NE(cancel->GetFont(), bold);
        }
        else
        {
            // Default buttons are kept in order, OK then Cancel, and both are bold.
            ASSERT_EQ(window.GetDefaultButtons().size(), 2u);
            EXPECT_EQ(window.GetDefaultButtons()[0], ok);
            EXPECT_EQ(window.GetDefaultButtons()[1], cancel);
            EXPECT_EQ(ok->GetFont(), bold);
            EXPECT_EQ(cancel->GetFont(), bold);
            // Adding a button that is already listed returns its index, 1, and adds no duplicate.
            EXPECT_EQ(window.AddDefaultButton(cancel), 1);
            EXPECT_EQ(window.GetDefaultButtons().size(), 2u);
        }
    }
}

TEST_F(YGuiTest, TheOkCancelRowEndsTheModalRun)
{
    struct Case
    {
        const char* Button;
        int Key;
        int Result;
    };
    // A click on either button ends the run with its value; Return goes to the first default button.
    const Case cases[] = {{"buttonok", 0, 1}, {"buttoncancel", 0, 2}, {nullptr, YKeyReturn, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Button ? c.Button : "Return");
        YWindow window(nullptr, "dialog", "Dialog");
        window.SetFlag(YFlagAutoSaveState, false);
        auto* top = new YLayoutTop(&window);
        top->AddControl(new YRecordingControl(&window, "body", {120, 40}));
        window.AddOkCancelButtons(false);
        // The script runs inside the modal loop. Only iteration 0 injects input; later iterations
        // let the loop run until a button ends it.
        System->SetModalScript(
            [&](YControl* shown, int iteration)
            {
                if (iteration != 0)
                    return;
                if (c.Button)
                {
                    YSize center = CenterOf(window.FindChild(c.Button));
                    System->InjectMouse(shown, YMsgLeftDown, center.x, center.y);
                    System->InjectMouse(shown, YMsgLeftUp, center.x, center.y);
                }
                else
                {
                    System->InjectKey(shown, c.Key, '\r');
                }
            });
        // ShowModal returns the modal value of whichever button ended the run.
        EXPECT_EQ(window.ShowModal(nullptr), c.Result);
    }
}

TEST_F(YGuiTest, TheOkCancelRowSpansTheWholeWidthBelowTheOtherLayouts)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* left = new YLayoutLeft(&window);
    auto* column = new YRecordingControl(&window, "column", {30, 100});
    left->AddControl(column);
    window.AddOkCancelButtons(true);
    window.ShowWindow();
    YRect ok = window.FindChild("buttonok")->GetRectInWindow();
    YRect body = column->GetRectInWindow();
    // The OK button's top is below the column's bottom, even though the column's layout was added
    // first.
    EXPECT_GT(ok.y1, body.y2);
}

TEST_F(YGuiTest, AButtonForwardsTheDocumentationStepsToItsHandlers)
{
    struct Recorder : YEventTarget
    {
        void OnPrepare(YOnNotifyParams* params) { Prepared.push_back(params->sender); }
        void OnDocument(YOnGenerateDocParams* params)
        {
            Documented.push_back(params->sender);
            Context = params->context;
        }
        std::vector<void*> Prepared;
        std::vector<void*> Documented;
        YDocumentationContext* Context = nullptr;
    } recorder;
    YWindow window(nullptr, "w", "W");
    auto* button = new YButton(&window, "opens", Text("Open"));
    button->OnPrepareDocumentation.AddHandler(&recorder, &Recorder::OnPrepare);
    button->OnGenerateDoc.AddHandler(&recorder, &Recorder::OnDocument);
    window.SetFlag(YFlagAutoSaveState, false);
    (new YLayoutTop(&window))->AddControl(button);
    window.ShowWindow();
    // Preparing the window reaches the button, which notifies its handler once, with itself as
    // sender.
    window.PrepareForDocumentation();
    ASSERT_EQ(recorder.Prepared.size(), 1u);
    EXPECT_EQ(recorder.Prepared[0], button);
    YDocumentationContext context(Folder.c_str());
    button->GenerateDoc(context);
    ASSERT_EQ(recorder.Documented.size(), 1u);
    EXPECT_EQ(recorder.Documented[0], button);
    // Pointer equality shows the handler received the same context object that was passed in.
    EXPECT_EQ(recorder.Context, &context);
}

TEST_F(YGuiTest, ASpacerKeepsItsSizeInALayout)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    // A row of a spacer and a control at the top.
    auto* row = new YLayoutTop(&window);
    auto* spacer = new YSpacer(&window, "gap", {10, 0});
    auto* wide = new YRecordingControl(&window, "wide", {50, 20});
    row->AddControl(spacer);
    row->AddControl(wide);
    window.ShowWindow();
    // Resizing to 300 by 100 after showing does not widen the spacer beyond 10.
    window.SetSize({300, 100});
    EXPECT_EQ(spacer->GetControlType(), 0);
    EXPECT_EQ(spacer->GetMinimalClientSize(), YSize(10, 0));
    EXPECT_EQ(spacer->GetSize().x, 10);
    // The control starts one pixel past the spacer's right edge plus the layout's spacing. For
    // example, if the spacer spans x 0 to 9 and the spacing is 4, the control begins at 14.
    EXPECT_EQ(wide->GetRectInParent().x1, spacer->GetRectInParent().x2 + 1 + row->GetSpace(true));
}

TEST_F(YGuiTest, AContainerOnlyGroupsItsChildren)
{
    YWindow window(nullptr, "w", "W");
    auto* container = new YContainer(&window, "group");
    EXPECT_EQ(container->GetControlType(), 0);
    EXPECT_FALSE(container->GetFlag(YFlagTabStop));
    struct Log : YEventTarget
    {
        void OnChange(YOnNotifyParams* params) { Senders.push_back(params->sender); }
        std::vector<void*> Senders;
    } log;
    container->OnChange.AddHandler(&log, &Log::OnChange);
    // The collapsable flag is set first. SetCollapsed then raises one OnChange, delivered when the
    // global event queue is processed.
    container->SetFlag(YFlagCollapsable);
    container->SetCollapsed(true);
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_EQ(log.Senders.size(), 1u);
    EXPECT_EQ(log.Senders[0], container);
}
