#include "gui/graphs/YEnvelopeEditor.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YButton.h"

#include <cmath>

namespace
{
// Per-cent labels over a range, every 20 %.
void EnvelopePercentAxis(YAxisRendererList& axis, double minimum, double maximum)
{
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

YCaptionButton* EnvelopeCaptionButton(const char* name, YStdIcon icon, const char* help)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    return new YCaptionButton(name, content, YTranslateMessage(help));
}
} // namespace

YEnvelopeEditorControl::YEnvelopeEditorControl(YControl* parent, const YString& name, YEnvelope* envelope,
                                               int minimalSize)
    : YContainer(parent, name)
{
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
    SetEnvelope(envelope);
    Graph.OnChange.AddHandler(this, &YEnvelopeEditorControl::OnGraphChange);
    Presets.Attach(&Graph, this);
}

YEnvelopeEditorControl::~YEnvelopeEditorControl()
{
    Graph.Unregister();
}

void YEnvelopeEditorControl::SetEnvelope(YEnvelope* envelope)
{
    Graph.SetEnvelope(envelope, false);
    SetEnabled(envelope != nullptr);
    Editor->OnViewChanged();
}

void YEnvelopeEditorControl::OnGraphChange(YOnNotifyParams* params)
{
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
    Backup.CopyFrom(envelope);
    Graph.OnChange.AddHandler(this, &YEnvelopeEditor::OnGraphChange);

    AddOkCancelButtons();
    Cancel = FindControl("buttoncancel");
    if (auto* cancel = dynamic_cast<YButton*>(Cancel))
        cancel->ClickEvent.AddHandler(this, &YEnvelopeEditor::OnCancel);

    Editor = EnvelopeGraphEditor(this, Graph);
    Editor->SetMinimalClientSize({400, 400});
    Editor->XRenderer = &XAxis;
    Editor->YRenderer = &YAxis;
    (new YLayoutClient(this, true))->AddControl(Editor);

    Presets.Attach(&Graph, this);
    struct Button
    {
        const char* Name;
        YStdIcon Icon;
        const char* Help;
        void (YEnvelopeEditor::*Handler)(YOnClickParams*);
    };
    static const Button buttons[] = {
        {"PresetPrevious", YStdIcon::LeftTriangle,
         "<name><img icon=lefttriangle> Left arrow button</name> loads previous preset.", &YEnvelopeEditor::OnPrevious},
        {"PresetNext", YStdIcon::RightTriangle,
         "<name><img icon=righttriangle> Right arrow button</name> loads next preset.", &YEnvelopeEditor::OnNext},
        {"PresetRandom", YStdIcon::Randomize,
         "<name><img icon=randomize> Randomize button</name> loads a random preset.", &YEnvelopeEditor::OnRandom},
        {"Copy", YStdIcon::ClipboardCopy,
         "<name><img icon=clipboardcopy> button</name> copies the settings into the system clipboard.",
         &YEnvelopeEditor::OnCopy},
        {"Paste", YStdIcon::ClipboardPaste,
         "<name><img icon=clipboardpaste> button</name> loads the settings from the system clipboard.",
         &YEnvelopeEditor::OnPaste},
    };
    for (const Button& b : buttons)
    {
        YCaptionButton* button = EnvelopeCaptionButton(b.Name, b.Icon, b.Help);
        button->OnClick.AddHandler(this, b.Handler);
        AddCaptionButton(button);
    }
}

YEnvelopeEditor::~YEnvelopeEditor()
{
    Graph.Unregister();
}

void YEnvelopeEditor::Restore()
{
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

template <class F>
void YEnvelopeEditor::PresetAction(F action)
{
    try
    {
        action();
    }
    catch (const YException& e)
    {
        ShowErrorDialog(e.GetMessage(), this, YString());
    }
}

void YEnvelopeEditor::OnPrevious(YOnClickParams*)
{
    PresetAction([this] { Presets.LoadNextPreset(this, -1); });
}

void YEnvelopeEditor::OnNext(YOnClickParams*)
{
    PresetAction([this] { Presets.LoadNextPreset(this, 1); });
}

void YEnvelopeEditor::OnRandom(YOnClickParams*)
{
    PresetAction([this] { Presets.LoadRandomPreset(this); });
}

void YEnvelopeEditor::OnCopy(YOnClickParams*)
{
    PresetAction([this] { Presets.ClipboardCopy(); });
}

void YEnvelopeEditor::OnPaste(YOnClickParams*)
{
    PresetAction([this] { Presets.ClipboardPaste(); });
}
