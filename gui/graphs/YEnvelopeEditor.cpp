/*
 * Provides two editors for an envelope held elsewhere, both built on a shared graph editor factory
 * and percent axes. The embeddable control shows an envelope or, given none, a disabled private
 * one. It forwards the graph's changes either posted to the sender's processor or executed. The
 * window keeps a backup copy of the envelope taken at construction, which Cancel restores before
 * executing OnChange. The signal generator window re-attaches its presets under its own name.
 */
#include "gui/graphs/YEnvelopeEditor.h"

#include "foundation/core/YException.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YOkCancelButtonBar.h"

#include <cmath>

namespace
{
// Per-cent labels over a range, every 20 %.
void EnvelopePercentAxis(YAxisRendererList& axis, double minimum, double maximum)
{
    // Endpoints are rounded to whole percents: a range of 0 to 1 gives labels 0, 20 … 100. An
    // empty range such as 0.5 to 0.5 gives 50 to 150, so the axis still has labels.
    const int first = int(std::floor(minimum * 100 + 0.5)), last = int(std::floor(maximum * 100 + 0.5));
    axis.AddPercentItems(first, last > first ? last : first + 100, 20);
}

YGraphEditor* EnvelopeGraphEditor(YControl* parent, YEnvelopeGraph& graph)
{
    auto* editor = new YGraphEditor(parent, "EnvelopeEditorGraph");
    editor->SetHelp(YTranslateMessage("<name>Graph editor</name> lets you edit the envelope graph."));
    editor->AddGraph(&graph, true);
    return editor;
}
} // namespace

YEnvelopeEditorControl::YEnvelopeEditorControl(YControl* parent, const YString& name, YEnvelope* envelope,
                                               int minimalSize)
    : YContainer(parent, name)
{
    // With no envelope the axes are still built over 0 to 1, but they are attached to the editor
    // only when an envelope is given.
    EnvelopePercentAxis(XAxis, envelope ? envelope->MinX : 0, envelope ? envelope->MaxX : 1);
    EnvelopePercentAxis(YAxis, envelope ? envelope->MinY : 0, envelope ? envelope->MaxY : 1);
    Editor = EnvelopeGraphEditor(this, Graph);
    if (minimalSize > 0)
        Editor->SetMinimalClientSize({minimalSize, minimalSize});
    if (envelope != nullptr)
    {
        Editor->XRenderer = &XAxis;
        Editor->YRenderer = &YAxis;
    }
    (new YLayoutClient(this, true))->AddControl(Editor);
    // This must come after Editor exists, because SetEnvelope calls Editor->OnViewChanged.
    SetEnvelope(envelope);
    Graph.OnChange.AddHandler(this, &YEnvelopeEditorControl::OnGraphChange);
    // The presets work on Graph, so they are attached after the graph has its envelope.
    Presets.Attach(&Graph, this);
    YPresetButtons::AddPresetsBar(Presets, this, 0, false);
}

YEnvelopeEditorControl::~YEnvelopeEditorControl()
{
    Graph.Unregister();
}

void YEnvelopeEditorControl::SetEnvelope(YEnvelope* envelope)
{
    Graph.SetEnvelope(envelope, false);
    // A null envelope becomes a fresh empty one inside the graph, so the control is disabled
    // rather than editing it.
    SetEnabled(envelope != nullptr);
    Editor->OnViewChanged();
}

void YEnvelopeEditorControl::OnGraphChange(YOnNotifyParams* params)
{
    // Only the sender is carried over. The change is posted when the source names a processor and
    // executed otherwise.
    YOnNotifyParams forwarded;
    forwarded.sender = params->sender;
    if (params->processor != nullptr)
        OnChange.Post(params->processor, forwarded);
    else
        OnChange.Execute(forwarded);
}

YEnvelopeEditor::YEnvelopeEditor(const YString& name, const YString& caption, YEnvelope& envelope)
    : YWindow(nullptr, name, caption), Edited(envelope)
{
    EnvelopePercentAxis(XAxis, envelope.MinX, envelope.MaxX);
    EnvelopePercentAxis(YAxis, envelope.MinY, envelope.MaxY);
    Graph.SetEnvelope(&envelope, false);
    SetFlag(YFlagSaveSubControlState, false);
    SetFlag(YFlagAutoSaveState, false);
    // The backup is taken before any handler is attached, so it is the envelope exactly as the
    // window received it.
    Backup.CopyFrom(envelope);
    Graph.OnChange.AddHandler(this, &YEnvelopeEditor::OnGraphChange);

    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, true);
    Cancel = bar.Cancel;
    // Cancel restores the envelope before the window closes.
    bar.Cancel->ClickEvent.AddHandler(this, &YEnvelopeEditor::OnCancel);

    Editor = EnvelopeGraphEditor(this, Graph);
    Editor->SetMinimalClientSize({400, 400});
    Editor->XRenderer = &XAxis;
    Editor->YRenderer = &YAxis;
    (new YLayoutClient(this, true))->AddControl(Editor);

    Presets.Attach(&Graph, this);
    YPresetButtons::AddPresetsBar(Presets, this, 1, false);
    YPresetButtons::AddClipboardButtons(Presets, this);
}

YEnvelopeEditor::~YEnvelopeEditor()
{
    Graph.Unregister();
}

void YEnvelopeEditor::Restore()
{
    // Restoring into the edited envelope itself keeps every other holder of it up to date.
    Edited.CopyFrom(Backup);
    Editor->Invalidate();
    // Executed, not posted: a window on its owner's stack is gone before a posted event arrives.
    ExecuteOnChange();
}

void YEnvelopeEditor::OnGraphChange(YOnNotifyParams*)
{
    ExecuteOnChange();
}

void YEnvelopeEditor::OnCancel(YOnClickParams*)
{
    Restore();
}

YSignalGeneratorEnvelopeEditor::YSignalGeneratorEnvelopeEditor(YEnvelope& envelope)
    : YEnvelopeEditor("SignalGenerator_EnvelopeEditor", YTranslateMessage("Edit signal shape"), envelope)
{
    SetHelp(YTranslateMessage("<name>Signal generator custom shape editor</name> controls the custom shape. You can "
                              "edit virtual any shape you can imagine and then blend it with the standard shapes, "
                              "step sequencer etc."));
    // The presets are attached again under PresetName, so this editor's presets are kept apart
    // from the shared envelope presets.
    GetPresets().YPresetManagerT<YEnvelopePresetBase>::Attach(&GetGraph(), PresetName, this);
}
