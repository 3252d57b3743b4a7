#include "../meters/YMeterTestSupport.h"

#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YEnvelopeGraphMenu.h"
#include "gui/graphs/YGraphEditor.h"

#include <cmath>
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
        menu.Distribute();
    }
    ASSERT_EQ(envelope.GetCount(), 5);
    for (int i = 1; i < envelope.GetCount(); ++i)
        EXPECT_LT(envelope[i - 1].x, envelope[i].x) << i;
    EXPECT_NEAR(envelope[3].x, 0.5, 1e-12);
    YEventProcessor::GetGlobal().ProcessEvents();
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
    EXPECT_EQ(menu.GetDistributeButton(), nullptr);
    ASSERT_NE(menu.GetInsertButton(), nullptr);
    EXPECT_TRUE(menu.GetInsertButton()->IsEnabled());
    menu.SetType(YPointStairs);
    EXPECT_EQ(envelope[0].Type, YPointStairs);
    EXPECT_EQ(envelope[1].Type, YPointStairs);
    EXPECT_NE(envelope[2].Type, YPointStairs);
    // Clear removes the listed points that are not fixed.
    envelope[0].Flags |= YEnvelopePoint::FixedX;
    menu.ClearPoints();
    EXPECT_EQ(envelope.GetCount(), 2);
    YEventProcessor::GetGlobal().ProcessEvents();
    window.Editor->RemoveAllGraphs(false);
}

TEST_F(YGuiTest, EnvelopeEditorCancelRestoresExactlyAndTellsAnOwnerThatHeldItOnItsStack)
{
    YEnvelope envelope(0, 1, 0, 1);
    EnvelopeOf(envelope, {YEnvelopePoint(0, 0), YEnvelopePoint(0.4, 0.3), YEnvelopePoint(1, 1)});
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
        editor.Restore();
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_EQ(envelope.GetCount(), 3);
    EXPECT_EQ(envelope[1].x, 0.4);
    EXPECT_EQ(envelope[1].y, 0.3);
    EXPECT_EQ(envelope[1].c, 0.25);
    EXPECT_EQ(envelope.SnapToGridX, 0);
    ASSERT_FALSE(owner.Heights.empty());
    EXPECT_EQ(owner.Heights.back(), 0.3); // the owner heard of the restored shape
}

TEST_F(YGuiTest, EnvelopeEditorControlWithoutEnvelopeIsDisabled)
{
    YWindow window(nullptr, "holder", "Holder");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* control = new YEnvelopeEditorControl(&window, "shape", nullptr, 200);
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_EQ(control->GetGraph().GetEnvelope().GetCount(), 0);
    YEnvelope envelope(-1, 1, 0, 1);
    envelope.AddPoints(0, 1);
    control->SetEnvelope(&envelope);
    EXPECT_TRUE(control->IsEnabled());
    EXPECT_EQ(&control->GetGraph().GetEnvelope(), &envelope);
}
