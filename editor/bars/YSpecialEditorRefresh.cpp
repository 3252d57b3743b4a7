/*
 * Routes the ADSR and signal generator automation adapters to the events and repaints of their
 * open editor. The install step hands SetSpecialEditorSeam three function pointers. The two
 * connect entries look up an event by editor type and event kind and rebind the handler there. The
 * refresh entry actualises the editor and then repaints one generator part. Every lookup yields
 * null for an editor or kind it does not know, and that connect then binds nothing.
 */
#include "editor/bars/YSpecialEditorRefresh.h"

#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"

namespace
{
// Rebinds one handler: the target's earlier handlers on this event go first, so connecting the
// same adapter again leaves it bound once. A null event or target binds nothing.
template <class P>
void Bind(YEvent<P>* event, const typename YEvent<P>::Handler& handler)
{
    if (event == nullptr || handler.target == nullptr)
        return;
    event->RemoveHandlersOf(handler.target);
    event->AddHandler(handler);
}

void ConnectNotify(YControl* editor, YSpecialEditorEvent event, const YSpecialEditorSeam::NotifyHandler& handler)
{
    Bind(YSpecialEditorNotifyEvent(editor, event), handler);
}

void ConnectItem(YControl* editor, YSpecialEditorEvent event, const YSpecialEditorSeam::ItemHandler& handler)
{
    Bind(YSpecialEditorItemEvent(editor, event), handler);
}
} // namespace

void YInstallSpecialEditorRefresh()
{
    YSpecialEditorSeam seam;
    seam.ConnectNotify = &ConnectNotify;
    seam.ConnectItem = &ConnectItem;
    seam.Refresh = &YRefreshSpecialEditor;
    SetSpecialEditorSeam(seam);
}

// An ADSR editor answers only ADSRChange, and a signal generator maps four notify kinds to its own
// events; any other editor or kind yields null.
YEvent<YOnNotifyParams>* YSpecialEditorNotifyEvent(YControl* editor, YSpecialEditorEvent event)
{
    if (auto* adsr = dynamic_cast<YADSREditor*>(editor))
        return event == YSpecialEditorEvent::ADSRChange ? &adsr->OnChange : nullptr;
    auto* generator = dynamic_cast<YSignalGeneratorEditor*>(editor);
    if (generator == nullptr)
        return nullptr;
    switch (event)
    {
        case YSpecialEditorEvent::GeneratorChange: return &generator->OnChange;
        case YSpecialEditorEvent::Transformations: return &generator->AdvancedChanged;
        case YSpecialEditorEvent::Phase: return &generator->ViewerChanged;
        case YSpecialEditorEvent::HarmonicsGenerator: return &generator->HarmonicsChanged;
        default: return nullptr;
    }
}

// Only signal generators have item events, and six kinds map to their step and harmonic change
// events.
YEvent<YOnBarChangedParams>* YSpecialEditorItemEvent(YControl* editor, YSpecialEditorEvent event)
{
    auto* generator = dynamic_cast<YSignalGeneratorEditor*>(editor);
    if (generator == nullptr)
        return nullptr;
    switch (event)
    {
        case YSpecialEditorEvent::StepValue: return &generator->StepValueChanged;
        case YSpecialEditorEvent::StepType: return &generator->StepTypeChanged;
        case YSpecialEditorEvent::HarmonicLevel: return &generator->HarmonicMagnitudeChanged;
        case YSpecialEditorEvent::HarmonicPhase: return &generator->HarmonicPhaseChanged;
        case YSpecialEditorEvent::ShapeHarmonicLevel: return &generator->ShapeHarmonicLevelChanged;
        case YSpecialEditorEvent::ShapeHarmonicPhase: return &generator->ShapeHarmonicPhaseChanged;
        default: return nullptr;
    }
}

// Actualise runs for any editor, but only a signal generator then repaints the named part; other
// parts repaint nothing more.
void YRefreshSpecialEditor(YControl* editor, YSpecialEditorPart part)
{
    if (editor == nullptr)
        return;
    editor->Actualise();
    auto* generator = dynamic_cast<YSignalGeneratorEditor*>(editor);
    if (generator == nullptr)
        return;
    switch (part)
    {
        case YSpecialEditorPart::Shape: generator->InvalidateShapeEditor(); break;
        case YSpecialEditorPart::StepSequencer: generator->InvalidateStepSequencerEditor(); break;
        case YSpecialEditorPart::Harmonics: generator->InvalidateHarmonicsGeneratorEditor(); break;
        default: break;
    }
}
