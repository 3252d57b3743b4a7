// The envelope automation adapters and the editor of the envelope: after the host moved a point
// the open graph editor's envelope graph reports a change and the editor repaints; a point dragged
// in the open graph reaches the host as automation of every coordinate, and either side may go
// first.
#include "../../gui/YGuiTestSupport.h"
#include "../../gui/meters/YMeterTestSupport.h"
#include "editor/bars/YEnvelopeEditorRefresh.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "modulation/parameters/YParameterEnvelopeT.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "tests/support/YAllocationCounter.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{

struct YRefreshLog : YEventTarget
{
    void OnChange(YOnNotifyParams* params)
    {
        ++Changes;
        Sender = params->sender;
    }
    int Changes = 0;
    void* Sender = nullptr;
};

// Records what the plug-in reports to the host.
class YEnvelopeLinkHost : public YAudioPluginAdapter
{
public:
    void SendAutomation(int index, double value) override { Sent.emplace_back(index, value); }
    void SendAllAutomation() override {}
    void SendBypassAutomation() override {}
    void GenerateMIDIEvent(int32_t, const YMIDIMessage&) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int, int) override { return false; }

    std::vector<std::pair<int, double>> Sent;
};

// A plug-in whose only parameters are the twenty of an envelope (over a holder), and an open
// graph editor with an envelope graph over the same three points that the adapter knows as its
// editor. The editor layer's refresh and connection are installed.
struct YEnvelopeLinkBench
{
    using Adapter = YParameterEnvelopeT<YParameterEnvelopeBaseHolder>;

    YEnvelope Envelope{0, 1, 0, 1};
    YEnvelopeHolder Holder;
    YPlugin Effect;
    YEnvelopeLinkHost Host;
    YAudioPlugin Plugin;
    Adapter* Shape = new Adapter; // owned by Plugin
    YControl* Open = nullptr;
    std::unique_ptr<YEnvelopeGraph> Graph = std::make_unique<YEnvelopeGraph>();
    std::unique_ptr<YGraphEditorTestWindow> Window;
    YRefreshLog Log;

    explicit YEnvelopeLinkBench(YWindowSystemOffscreen* system, bool temporary = false)
    {
        YInstallEnvelopeEditorRefresh();
        Envelope.AppendPoint(YEnvelopePoint(0, 0));
        Envelope.AppendPoint(YEnvelopePoint(0.5, 0.5));
        Envelope.AppendPoint(YEnvelopePoint(1, 1));
        Holder.Envelope = &Envelope;
        Plugin.SetHostAdapter(&Host);
        Shape->SetUp(&Plugin, &Effect, &Holder, &Open, "Shape", "Shape", 0, Adapter::SubCount);
        Shape->Temporary = temporary;
        Plugin.AddAutomationAdapter(Shape);
        Plugin.BuildParameterTable();
        Window = std::make_unique<YGraphEditorTestWindow>(system, 401, 201);
        Graph->SetEnvelope(&Envelope, false);
        Window->Editor->AddGraph(Graph.get(), true);
        Window->Editor->OnViewChanged();
        Graph->OnChange.AddHandler(&Log, &YRefreshLog::OnChange);
        Open = Window->Editor;
    }
    ~YEnvelopeLinkBench()
    {
        SetEnvelopeEditorRefresh(nullptr);
        SetEnvelopeEditorConnect(nullptr);
        CloseEditor();
    }
    // The editor goes, then its graph, as when the user closes it.
    void CloseEditor()
    {
        Open = nullptr;
        Window.reset();
        Graph.reset();
    }

    YSize At(double x, double y) const
    {
        const YRect rect = Window->Editor->GetRectInWindow();
        return {rect.x1 + int(std::lround(Graph->XToPixel(x))), rect.y1 + int(std::lround(Graph->YToPixel(y)))};
    }
    void Message(int type, const YSize& at, uint8_t modifiers)
    {
        YWindowMessage message;
        message.type = type;
        message.x = at.x;
        message.y = at.y;
        message.modifiers = modifiers;
        Graph->OnMessage(*Window->Editor, message);
    }
    // Drags the middle point to (x, y) with the mouse.
    void DragMiddlePoint(double x, double y)
    {
        Message(YMsgLeftDown, At(Envelope[1].x, Envelope[1].y), YModLeftButton);
        Message(YMsgMouseMove, At(x, y), YModLeftButton);
        Message(YMsgLeftUp, At(x, y), 0);
    }
};

} // namespace

TEST_F(YGuiTest, AnEnvelopeAdapterRefreshesTheOpenGraphEditorOnlyWhenOneIsInstalledAndOpen)
{
    YEnvelope envelope(0, 1, 0, 1);
    envelope.AddPoints(0, 1);
    YEnvelopeHolder holder;
    holder.Envelope = &envelope;
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    YEnvelopeGraph graph;
    graph.SetEnvelope(&envelope, false);
    auto* editor = new YGraphEditor(&window, "graph");
    editor->AddGraph(&graph, false);
    YRefreshLog log;
    graph.OnChange.AddHandler(&log, &YRefreshLog::OnChange);

    YControl* open = nullptr;
    YParameterEnvelopeT<YParameterEnvelopeBaseHolder> adapter;
    adapter.SetUp(nullptr, nullptr, &holder, &open, "Shape", "Shape", 0,
                  YParameterEnvelopeT<YParameterEnvelopeBaseHolder>::SubCount);
    struct Case
    {
        bool Installed;
        bool Open;
        int Changes;
    };
    const Case cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const Case& c : cases)
    {
        SetEnvelopeEditorRefresh(c.Installed ? &YRefreshEnvelopeEditor : nullptr);
        open = c.Open ? editor : nullptr;
        log.Changes = 0;
        adapter.NotifyChange();
        EXPECT_EQ(log.Changes, c.Changes) << c.Installed << c.Open;
    }
    EXPECT_EQ(log.Sender, &graph);
    SetEnvelopeEditorRefresh(nullptr);
    YInstallEnvelopeEditorRefresh();
    log.Changes = 0;
    adapter.NotifyChange();
    EXPECT_EQ(log.Changes, 1);
    SetEnvelopeEditorRefresh(nullptr);
    graph.SetEnvelope(nullptr, false);
}

TEST_F(YGuiTest, ADraggedEnvelopePointReachesTheHostAsEveryCoordinateOncePerChange)
{
    YEnvelopeLinkBench bench(System);
    // Not connected yet: the drag reaches no host.
    bench.DragMiddlePoint(0.4, 0.4);
    EXPECT_GT(bench.Log.Changes, 0);
    EXPECT_TRUE(bench.Host.Sent.empty());

    // Connected twice (the host asks again): still one handler of the adapter on the graph.
    const int others = bench.Graph->OnChange.GetHandlerCount();
    bench.Shape->ConnectEvents();
    bench.Shape->ConnectEvents();
    EXPECT_EQ(bench.Graph->OnChange.GetHandlerCount(), others + 1);
    bench.Log.Changes = 0;
    bench.DragMiddlePoint(0.7, 0.2);
    ASSERT_NEAR(bench.Envelope[1].x, 0.7, 0.01);
    ASSERT_NEAR(bench.Envelope[1].y, 0.2, 0.01);
    ASSERT_GT(bench.Log.Changes, 0);
    const int sub = YEnvelopeLinkBench::Adapter::SubCount;
    ASSERT_EQ(bench.Host.Sent.size(), size_t(sub * bench.Log.Changes));
    // The last change's round: every coordinate in order, with the dragged point where it ended.
    const auto* round = &bench.Host.Sent[bench.Host.Sent.size() - size_t(sub)];
    for (int i = 0; i < sub; ++i)
    {
        EXPECT_EQ(round[i].first, bench.Shape->FirstIndex + i) << i;
        EXPECT_DOUBLE_EQ(round[i].second, bench.Shape->GetParameter(i)) << i;
    }
    EXPECT_NEAR(round[4].second, 0.7, 0.01); // point 2 X
    EXPECT_NEAR(round[5].second, 0.2, 0.01); // point 2 Y

    // Host writes, as on the audio thread, with the editor connected: no allocation, nothing sent
    // and no change event until the refresh.
    bench.Host.Sent.clear();
    bench.Log.Changes = 0;
    bench.Shape->SetParameter(1, false, 0.1);
    {
        YAllocationCounter counter;
        for (const bool fromProcessing : {false, true})
            for (int i = 0; i < sub; ++i)
                bench.Shape->SetParameter(i, fromProcessing, bench.Shape->GetParameter(i));
        EXPECT_EQ(counter.GetCount(), 0);
    }
    EXPECT_EQ(bench.Log.Changes, 0);
    EXPECT_TRUE(bench.Host.Sent.empty());

    // The host moving a point refreshes the graph, whose change is not sent back to the host.
    bench.Log.Changes = 0;
    bench.Shape->SetParameter(5, false, 0.9);
    bench.Shape->NotifyChange();
    EXPECT_NEAR(bench.Envelope[1].y, 0.9, 1e-9);
    EXPECT_EQ(bench.Log.Changes, 1);
    EXPECT_TRUE(bench.Host.Sent.empty());
    EXPECT_EQ(bench.Plugin.GetAutomationSuppressionCount(), 0);
}

TEST_F(YGuiTest, AnEnvelopeAdapterConnectsOnlyToAnOpenGraphEditorThroughTheInstalledLink)
{
    struct Case
    {
        bool Installed;
        bool Open;
        bool GraphEditor;
        bool Bound;
    };
    const Case cases[] = {
        {false, true, true, false}, {true, false, true, false}, {true, true, false, false}, {true, true, true, true}};
    for (const Case& c : cases)
    {
        YEnvelopeLinkBench bench(System);
        if (!c.Installed)
            SetEnvelopeEditorConnect(nullptr);
        auto* other = new YControl(bench.Window->Editor->GetParent(), "other"); // owned by the window
        bench.Open = !c.Open ? nullptr : c.GraphEditor ? bench.Window->Editor : other;
        const int before = bench.Graph->OnChange.GetHandlerCount();
        bench.Shape->ConnectEvents();
        EXPECT_EQ(bench.Graph->OnChange.GetHandlerCount(), before + (c.Bound ? 1 : 0))
            << c.Installed << c.Open << c.GraphEditor;
        bench.DragMiddlePoint(0.6, 0.6);
        EXPECT_EQ(bench.Host.Sent.empty(), !c.Bound) << c.Installed << c.Open << c.GraphEditor;
    }
}

TEST_F(YGuiTest, AConnectedEnvelopeAdapterAndItsEditorMayGoInEitherOrder)
{
    for (const bool adapterFirst : {false, true})
    {
        YEnvelopeLinkBench bench(System, true);
        const int before = bench.Graph->OnChange.GetHandlerCount();
        bench.Shape->ConnectEvents();
        ASSERT_EQ(bench.Graph->OnChange.GetHandlerCount(), before + 1);
        ASSERT_EQ(bench.Shape->GetRegisteredEventCount(), 1);
        if (adapterFirst)
        {
            // The plug-in drops its temporary adapters; the open graph keeps working without it.
            bench.Plugin.DestroyTemporaryAutomationAdapters();
            EXPECT_EQ(bench.Graph->OnChange.GetHandlerCount(), before);
            bench.DragMiddlePoint(0.3, 0.8);
            EXPECT_NEAR(bench.Envelope[1].x, 0.3, 0.01);
            EXPECT_TRUE(bench.Host.Sent.empty());
        }
        else
        {
            bench.CloseEditor();
            EXPECT_EQ(bench.Shape->GetRegisteredEventCount(), 0);
            // Reconnecting without an editor binds nothing; the adapter goes with the plug-in.
            bench.Shape->ConnectEvents();
            EXPECT_EQ(bench.Shape->GetRegisteredEventCount(), 0);
        }
    }
}
