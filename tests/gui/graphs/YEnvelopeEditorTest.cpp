/*
 * Tests the envelope editing GUI: the point menu's actions, the envelope editor window's restore,
 * a control without an envelope, the menu's non-modal life, grid units chosen in the menu, the
 * grid a graph lends the editor, and the menu's documentation. Most tests put a YEnvelopeGraph
 * over a local envelope into a YGraphEditorTestWindow, or open a YEnvelopeEditor window over the
 * envelope. Mouse input goes through the offscreen window system and posted work through the
 * global event processor, so results are checked after ProcessEvents. Graphs are removed from the
 * editor before the locals are destroyed.
 */
#include "../meters/YMeterTestSupport.h"

#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YEnvelopeGraphMenu.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/controls/YDocumentation.h"
#include "gui/standard/YMenu.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace
{
// Records the senders of a graph's or a window's change events and a point's height then.
struct YEnvelopeChangeRecorder : YEventTarget
{
    std::vector<void*> Senders;
    std::vector<double> Heights;
    YEnvelope* Envelope = nullptr;
    void OnChange(YOnNotifyParams* params)
    {
        Senders.push_back(params->sender);
        // The height of point 1 at the moment of each notification, or -1 while no envelope is set
        // or it has fewer than two points.
        Heights.push_back(Envelope && Envelope->GetCount() > 1 ? (*Envelope)[1].y : -1);
    }
};

void EnvelopeOf(YEnvelope& envelope, std::initializer_list<YEnvelopePoint> points)
{
    for (const YEnvelopePoint& point : points)
        envelope.AppendPoint(point);
    envelope.Validate();
}
} // namespace

TEST_F(YGuiTest, EnvelopeMenuDistributeKeepsThePointsInOrder)
{
    YGraphEditorTestWindow window(System, 401, 201);
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.1, 0.2), YEnvelopePoint(0.2, 0.4),
                          YEnvelopePoint(0.3, 0.5), YEnvelopePoint(1, 1)});
    YEnvelopeGraph graph;
    graph.SetEnvelope(&envelope, false);
    window.Editor->AddGraph(&graph, true);
    // Points 0, 1 and 4 listed: the middle one goes to 0.5, past the two points not listed.
    std::vector<YEnvelopePoint*> list{&envelope[0], &envelope[1], &envelope[4]};
    {
        YEnvelopeGraphMenu menu(*window.Editor, graph, {10, 10}, list, true);
        ASSERT_NE(menu.GetDistributeButton(), nullptr);
        // Listed points 0 (x 0) and 4 (x 1) stay put, and listed point 1 goes halfway between them
        // to 0.5.
        menu.Distribute();
    }
    // The unlisted points at 0.2 and 0.3 are not moved, so the point moved to 0.5 now sits at
    // index 3 and x still rises strictly.
    ASSERT_EQ(envelope.GetCount(), 5);
    for (int i = 1; i < envelope.GetCount(); ++i)
        EXPECT_LT(envelope[i - 1].x, envelope[i].x) << i;
    EXPECT_NEAR(envelope[3].x, 0.5, 1e-12);
    YEventProcessor::GetGlobal().ProcessEvents();
    // The graph is a local declared after the window, so it is destroyed first; removing it from
    // the editor beforehand keeps the editor from holding it.
    window.Editor->RemoveAllGraphs(false);
}

TEST_F(YGuiTest, EnvelopeMenuRandomizeKeepsTheRangeAndNamesTheGraph)
{
    YGraphEditorTestWindow window(System, 401, 201);
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 1), YEnvelopePoint(1, 0.95)});
    YEnvelopeGraph graph;
    graph.SetEnvelope(&envelope, false);
    window.Editor->AddGraph(&graph, true);
    YEnvelopeChangeRecorder changes, edits;
    graph.OnChange.AddHandler(&changes, &YEnvelopeChangeRecorder::OnChange);
    graph.OnEdit.AddHandler(&edits, &YEnvelopeChangeRecorder::OnChange);
    std::vector<YEnvelopePoint*> list{&envelope[0], &envelope[1], &envelope[2]};
    {
        YEnvelopeGraphMenu menu(*window.Editor, graph, {10, 10}, list, true);
        // Fifty rounds make it likely that a value outside the envelope's 0..1 height range would
        // show up.
        for (int round = 0; round < 50; ++round)
        {
            menu.Randomize();
            for (int i = 0; i < envelope.GetCount(); ++i)
            {
                ASSERT_GE(envelope[i].y, 0);
                ASSERT_LE(envelope[i].y, 1);
            }
        }
    }
    // The menu is gone when its posted changes arrive: they name the graph.
    YEventProcessor::GetGlobal().ProcessEvents();
    // One OnChange and one OnEdit per Randomize, all delivered after the menu was destroyed, and
    // each edit names the graph as its sender.
    ASSERT_EQ(changes.Senders.size(), 50u);
    ASSERT_EQ(edits.Senders.size(), 50u);
    for (void* sender : edits.Senders)
        EXPECT_EQ(sender, &graph);
    window.Editor->RemoveAllGraphs(false);
}

TEST_F(YGuiTest, EnvelopeMenuOffersItsActionsByTheListedPoints)
{
    YGraphEditorTestWindow window(System, 401, 201);
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)});
    YEnvelopeGraph graph;
    graph.SetEnvelope(&envelope, false);
    window.Editor->AddGraph(&graph, true);
    std::vector<YEnvelopePoint*> two{&envelope[0], &envelope[1]};
    YEnvelopeGraphMenu menu(*window.Editor, graph, {10, 10}, two, true);
    // With two points listed there is no Distribute button, unlike the three-point menu of the
    // first test; Insert is offered and enabled.
    EXPECT_EQ(menu.GetDistributeButton(), nullptr);
    ASSERT_NE(menu.GetInsertButton(), nullptr);
    EXPECT_TRUE(menu.GetInsertButton()->IsEnabled());
    // SetType changes only the listed points, so point 2 keeps its type.
    menu.SetType(YPointStairs);
    EXPECT_EQ(envelope[0].Type, YPointStairs);
    EXPECT_EQ(envelope[1].Type, YPointStairs);
    EXPECT_NE(envelope[2].Type, YPointStairs);
    // Clear removes the listed points that are not fixed.
    envelope[0].Flags |= YEnvelopePoint::FixedX;
    // Point 0 is fixed in x, so only point 1 is removed and three points become two.
    menu.ClearPoints();
    EXPECT_EQ(envelope.GetCount(), 2);
    YEventProcessor::GetGlobal().ProcessEvents();
    window.Editor->RemoveAllGraphs(false);
}

TEST_F(YGuiTest, EnvelopeEditorCancelRestoresExactlyAndTellsAnOwnerThatHeldItOnItsStack)
{
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.4, 0.3), YEnvelopePoint(1, 1)});
    // A curve value on point 1 lets the restore be checked on x, y and c.
    envelope[1].c = 0.25;
    YEnvelopeChangeRecorder owner;
    owner.Envelope = &envelope;
    {
        YEnvelopeEditor editor("Modulator_TransformationShape", "Transformation shape", envelope);
        editor.OnChange.AddHandler(&owner, &YEnvelopeChangeRecorder::OnChange);
        editor.ShowWindow();
        System->Pump();
        // Edits reach the envelope at once.
        envelope[1].y = 0.9;
        envelope.SnapToGridX = 1;
        envelope.AppendPoint(YEnvelopePoint(0.7, 0.1));
        envelope.Validate();
        editor.GetGraph().NotifyChange();
        // Restore brings back the shape the editor was opened with: three points, the original
        // values and SnapToGridX 0.
        editor.Restore();
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_EQ(envelope.GetCount(), 3);
    EXPECT_EQ(envelope[1].x, 0.4);
    EXPECT_EQ(envelope[1].y, 0.3);
    EXPECT_EQ(envelope[1].c, 0.25);
    EXPECT_EQ(envelope.SnapToGridX, 0);
    ASSERT_FALSE(owner.Heights.empty());
    // The owner's last report comes after the restore, so it holds the original height of 0.3
    // rather than the edited 0.9.
    EXPECT_EQ(owner.Heights.back(), 0.3); // the owner heard of the restored shape
}

TEST_F(YGuiTest, EnvelopeEditorControlWithoutEnvelopeIsDisabled)
{
    YWindow window(nullptr, "holder", "Holder");
    window.SetFlag(YFlagAutoSaveState, false);
    // With no envelope the control is disabled and its graph shows an empty envelope; SetEnvelope
    // enables it and shows the given envelope itself.
    auto* control = new YEnvelopeEditorControl(&window, "shape", nullptr, 200);
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_EQ(control->GetGraph().GetEnvelope().GetCount(), 0);
    YEnvelope envelope(-1, 1, 0, 1);
    envelope.AddPoints(0, 1);
    control->SetEnvelope(&envelope);
    EXPECT_TRUE(control->IsEnabled());
    EXPECT_EQ(&control->GetGraph().GetEnvelope(), &envelope);
}

namespace
{
// A click of the left button at the centre of a control, sent to its window as the pointer would.
void ClickControl(YWindowSystemOffscreen* system, YControl* control)
{
    const YRect rect = control->GetRectInWindow();
    // The centre of the control's rectangle, in window coordinates, is where the move, press and
    // release all happen.
    const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
    YControl* window = control->GetWindow();
    system->InjectMouse(window, YMsgMouseMove, x, y);
    system->InjectMouse(window, YMsgLeftDown, x, y);
    system->InjectMouse(window, YMsgLeftUp, x, y);
}
} // namespace

// The envelope menu leaves the thread's loop running: a right click returns with it open, its
// closing buttons act once it closed, its step sequencer opens over it the same way, and it goes
// with its graph or with the envelope the graph edits, touching nothing of them afterwards.
TEST_F(YGuiTest, TheEnvelopeMenuShowsWithoutALoopAndActsWhenItCloses)
{
    // The five ways the open menu's story can end, each run on a fresh envelope and editor.
    enum class Act
    {
        Insert,
        Steps,
        PointsRemoved,
        EnvelopeReplaced,
        EditorGone
    };
    for (Act act : {Act::Insert, Act::Steps, Act::PointsRemoved, Act::EnvelopeReplaced, Act::EditorGone})
    {
        SCOPED_TRACE(int(act));
        YEnvelope envelope(0, 1, 0, 1);
        EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)});
        auto editor = std::make_unique<YEnvelopeEditor>("EnvelopeWithMenu", "Menu", envelope);
        editor->ShowWindow();
        System->Pump();
        YGraphEditor& graphEditor = *editor->GetGraphEditor();
        YEnvelopeGraph& graph = editor->GetGraph();
        const YRect rect = graphEditor.GetRectInWindow();
        // (0.8, 0.2) lies below the diagonal from (0, 0) to (1, 1), away from every point and
        // segment, so the right click lands on empty space and opens the menu.
        const YSize empty{rect.x1 + int(std::lround(graph.XToPixel(0.8))),
                          rect.y1 + int(std::lround(graph.YToPixel(0.2)))};
        // Any modal loop started during the test fails it at once.
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        System->InjectMouse(editor.get(), YMsgRightDown, empty.x, empty.y);
        System->InjectMouse(editor.get(), YMsgRightUp, empty.x, empty.y);
        YEnvelopeGraphMenu* menu = graph.GetMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->GetFlag(YFlagOpen));
        System->Pump();
        switch (act)
        {
            case Act::Insert:
                ClickControl(System, menu->GetInsertButton());
                // The click only closes the menu; the insertion runs when the close is delivered,
                // taking the count from 3 to 4.
                EXPECT_EQ(envelope.GetCount(), 3) << "inserted once the close is delivered";
                YEventProcessor::GetGlobal().ProcessEvents();
                EXPECT_EQ(envelope.GetCount(), 4);
                break;
            case Act::Steps:
            {
                ClickControl(System, menu->FindControl("StepSequencer"));
                YEventProcessor::GetGlobal().ProcessEvents();
                YControl* steps = menu->GetStepSequencer();
                ASSERT_NE(steps, nullptr);
                // The step sequencer is owned by the menu and the menu stays open under it until
                // the sequencer's Ok.
                EXPECT_EQ(steps->GetOwner(), menu);
                EXPECT_TRUE(menu->GetFlag(YFlagOpen));
                steps->EndModal(int(YModalValue::Ok));
                YEventProcessor::GetGlobal().ProcessEvents();
                // Its Ok makes the envelope the steps and closes the menu.
                EXPECT_EQ(menu->GetStepSequencer(), nullptr);
                EXPECT_FALSE(menu->GetFlag(YFlagOpen));
                EXPECT_GT(envelope.GetCount(), 3);
                break;
            }
            case Act::PointsRemoved:
                // The envelope loses points while the menu lists them all: "Clear" and the
                // point actions work on what is left.
                envelope.RemovePoint(1);
                envelope.RemovePoint(1);
                menu->Randomize();
                menu->Distribute();
                ClickControl(System, menu->GetClearButton());
                YEventProcessor::GetGlobal().ProcessEvents();
                EXPECT_LE(envelope.GetCount(), 1);
                break;
            case Act::EnvelopeReplaced:
            {
                YEnvelope other(0, 1, 0, 1);
                // Replacing the envelope drops the menu; the original envelope is then put back
                // before the editor is torn down.
                graph.SetEnvelope(&other, false);
                EXPECT_EQ(graph.GetMenu(), nullptr);
                graph.SetEnvelope(&envelope, false);
                break;
            }
            // The editor and its graph go while the menu is open.
            case Act::EditorGone: editor.reset(); break;
        }
        // After every case, once posted events have run, no envelope menu or step sequencer window
        // may still be open.
        YEventProcessor::GetGlobal().ProcessEvents();
        System->SetModalScript(nullptr);
        for (YControl* window : Windows->GetWindowList())
            if (window->GetName() == YString("EnvelopeMenu") ||
                window->GetName() == YString("EnvelopeStepSequencerEditor"))
                EXPECT_FALSE(window->GetFlag(YFlagOpen)) << window->GetName().ToStdString();
    }
}

TEST_F(YGuiTest, EnvelopeGridUnitsChosenInTheMenuSnapADraggedPoint)
{
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)});
    YEnvelopeEditor editor("EnvelopeUnits", "Units", envelope);
    editor.ShowWindow();
    System->Pump();
    YGraphEditor& graphEditor = *editor.GetGraphEditor();
    YEnvelopeGraph& graph = editor.GetGraph();
    const auto at = [&](double x, double y)
    {
        const YRect rect = graphEditor.GetRectInWindow();
        return YSize{rect.x1 + int(std::lround(graph.XToPixel(x))), rect.y1 + int(std::lround(graph.YToPixel(y)))};
    };
    const auto drag = [&](double fromX, double fromY, double toX)
    {
        // The drag keeps the height fixed and moves only along x, holding the left button during
        // the move.
        const YSize from = at(fromX, fromY), to = at(toX, fromY);
        System->InjectMouse(&editor, YMsgMouseMove, from.x, from.y);
        System->InjectMouse(&editor, YMsgLeftDown, from.x, from.y);
        System->InjectMouse(&editor, YMsgMouseMove, to.x, to.y, YModLeftButton);
        System->InjectMouse(&editor, YMsgLeftUp, to.x, to.y);
        System->Pump();
    };

    // The editor's own percent grid: snapped to 30 %.
    envelope.SnapToGridX = 1;
    // With SnapToGridX set, the point dragged from 0.5 to 0.3 lands exactly on 0.3.
    drag(0.5, 0.5, 0.3);
    EXPECT_NEAR(envelope[1].x, 0.3, 1e-9);

    // The menu, opened by the right button on empty space: "SnapX" offers "Disable" and 3 .. 16;
    // the user picks 4, then closes the menu with Ok.
    std::vector<int64_t> offered;
    // Ids and check states are copied while the units menu is open and checked after it has
    // closed.
    std::vector<int> checks;
    bool unitsShown = false;
    // Neither the menu nor the units menu runs a modal loop: each click returns with it open.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    const YSize empty = at(0.8, 0.2);
    System->InjectMouse(&editor, YMsgRightDown, empty.x, empty.y);
    System->InjectMouse(&editor, YMsgRightUp, empty.x, empty.y);
    YEnvelopeGraphMenu* menu = graph.GetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->GetFlag(YFlagOpen));
    // The menu belongs to the editor's window.
    EXPECT_EQ(menu->GetOwner(), editor.GetWindow());
    System->Pump();
    ASSERT_NE(menu->GetSnapUnitsButton(0), nullptr);
    unitsShown = true;
    ClickControl(System, menu->GetSnapUnitsButton(0));
    YEventProcessor::GetGlobal().ProcessEvents();
    YMenu* unitsMenu = menu->GetSnapUnitsMenu();
    ASSERT_NE(unitsMenu, nullptr);
    EXPECT_TRUE(unitsMenu->HasItemChecks());
    for (int i = 0; i < unitsMenu->GetItemCount(); ++i)
    {
        offered.push_back(unitsMenu->GetItem(i)->Id);
        checks.push_back(unitsMenu->GetItem(i)->CheckState);
    }
    {
        // Row 2 carries id 4: the rows are 0 ("Disable") followed by 3 to 16.
        const YRect item = unitsMenu->GetItemRect(2);
        const int x = (item.x1 + item.x2) / 2, y = (item.y1 + item.y2) / 2;
        System->InjectMouse(unitsMenu, YMsgMouseMove, x, y);
        System->InjectMouse(unitsMenu, YMsgLeftDown, x, y);
        System->InjectMouse(unitsMenu, YMsgLeftUp, x, y);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    // Picking a row closes the units menu and writes the units to the envelope at once, before the
    // menu's Ok.
    EXPECT_EQ(menu->GetSnapUnitsMenu(), nullptr);
    EXPECT_EQ(envelope.OverrideUnitsX, 4);
    ClickControl(System, menu->FindControl("okbutton"));
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_FALSE(menu->GetFlag(YFlagOpen));
    System->SetModalScript(nullptr);
    ASSERT_TRUE(unitsShown);
    ASSERT_EQ(offered.size(), 15u);
    for (size_t i = 0; i < offered.size(); ++i)
    {
        // Fifteen rows: id 0, then i + 2 for rows 1 to 14, giving 3 to 16.
        EXPECT_EQ(offered[i], i == 0 ? 0 : int64_t(i) + 2) << i;
        // "Disable", the current setting, is the checked row.
        EXPECT_EQ(checks[i], i == 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(envelope.OverrideUnitsX, 4);
    EXPECT_EQ(envelope.OverrideUnitsY, 0);
    // Only the x units were chosen, so no y override renderer is installed.
    EXPECT_EQ(graphEditor.YOverrideRenderer, nullptr);
    System->Pump();

    // Now the axis shows four units at 0, 1/3, 2/3 and 1, and the point snaps to them.
    auto* units = dynamic_cast<YAxisRendererList*>(graphEditor.XOverrideRenderer);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->GetCount(), 4);
    EXPECT_EQ(units->GetText(0), YString("1"));
    // Four units span three intervals, so they sit at 0, 1/3, 2/3 and 1, and the first one reads
    // "1".
    EXPECT_NEAR(units->GetPosition(1), 1.0 / 3, 1e-12);
    drag(0.3, 0.5, 0.31);
    EXPECT_NEAR(envelope[1].x, 1.0 / 3, 1e-9);
    // Only the units are grid positions, none of the editor's subdivisions between them.
    for (const auto& [to, snapped] : {std::pair{0.26, 1.0 / 3}, std::pair{0.6, 2.0 / 3}})
    {
        drag(envelope[1].x, 0.5, to);
        EXPECT_NEAR(envelope[1].x, snapped, 1e-9) << to;
    }
    // The point goes back to 1/3, the start of the next drag.
    drag(envelope[1].x, 0.5, 0.31);

    // "Disable" gives the editor its own grid back.
    {
        std::vector<YEnvelopePoint*> none;
        // A menu with no listed points serves only to call SetSnapUnits(0, 0), which clears the
        // units and the override renderer.
        YEnvelopeGraphMenu menu(graphEditor, graph, {10, 10}, none, true);
        menu.SetSnapUnits(0, 0);
    }
    EXPECT_EQ(envelope.OverrideUnitsX, 0);
    EXPECT_EQ(graphEditor.XOverrideRenderer, nullptr);
    System->Pump();
    drag(1.0 / 3, 0.5, 0.31);
    // The editor's own grid now puts 0.31 on 0.3 instead of 1/3.
    EXPECT_NEAR(envelope[1].x, 0.3, 1e-9);
    YEventProcessor::GetGlobal().ProcessEvents();
}

TEST_F(YGuiTest, EnvelopeGraphLendsItsGridToTheEditorOnlyWhileItIsShown)
{
    // Counts 2 and 101 install nothing; a graph leaving the editor takes its axes and lock back.
    YGraphEditorTestWindow window(System, 401, 201);
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(1, 1)});
    {
        YEnvelopeGraph graph;
        graph.SetEnvelope(&envelope, false);
        window.Editor->AddGraph(&graph, true);
        // Units of 2 and 101 install no override, and 0 clears it; 100 below is accepted.
        for (int units : {2, 101, 0})
        {
            envelope.OverrideUnitsY = units;
            graph.UpdateGridOverrides(*window.Editor);
            EXPECT_EQ(window.Editor->YOverrideRenderer, nullptr) << units;
        }
        envelope.OverrideUnitsY = 100;
        graph.UpdateGridOverrides(*window.Editor);
        EXPECT_NE(window.Editor->YOverrideRenderer, nullptr);
        // An installed override also sets the editor's data lock.
        EXPECT_NE(window.Editor->DataLock, nullptr);
        System->Pump();
    }
    // The graph's scope has ended: the override and lock are gone and the editor's subdivisions
    // read 4.
    EXPECT_EQ(window.Editor->YOverrideRenderer, nullptr);
    EXPECT_EQ(window.Editor->DataLock, nullptr);
    EXPECT_EQ(window.Editor->YSubdivisions, 4);
    // A full repaint shows the editor draws without the graph's overrides.
    window.Window.Invalidate();
    System->Pump();
}

TEST_F(YGuiTest, EnvelopeGraphDocumentsItsMenu)
{
    YGraphEditorTestWindow window(System, 401, 201);
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.5, 0.5), YEnvelopePoint(1, 1)});
    YEnvelopeGraph graph;
    graph.SetEnvelope(&envelope, false);
    window.Editor->AddGraph(&graph, true);
    // The images folder must exist before documentation is generated, since the menu's picture is
    // written there.
    std::filesystem::create_directories(Folder / "images");
    YDocumentationContext context(YString::InitCopy((Folder / "images").c_str()));
    graph.GenerateDoc(*window.Editor, context);
    // The page is the menu's, with its picture.
    EXPECT_GE(context.Page.Find("<h1>Envelope graph menu</h1>"), 0) << context.Page.ToStdString();
    EXPECT_TRUE(std::filesystem::exists(Folder / "images" / "EnvelopeMenu.png"));
    // Generating the menu's page and picture leaves the envelope's three points as they were.
    EXPECT_EQ(envelope.GetCount(), 3);
    window.Editor->RemoveAllGraphs(false);
}
