// The envelope automation adapters and the editor of the envelope: after the host moved a point
// the open graph editor's envelope graph reports a change and the editor repaints.
#include "../../gui/YGuiTestSupport.h"
#include "editor/bars/YEnvelopeEditorRefresh.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "modulation/parameters/YParameterEnvelopeT.h"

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
