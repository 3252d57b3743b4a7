// What the adapters of an ADSR's or a signal generator's values ask of the object's open editor:
// binding an adapter's handler to one of the editor's events (after taking the adapter's handlers
// off it, so that binding again never binds twice), and bringing the editor or one of its parts
// up to date after the host changed a value. The editor layer installs the functions; without
// them nothing happens. Main thread.
#pragma once

#include "foundation/events/YEvent.h"
#include "foundation/events/YItemEventParams.h"

class YControl;

enum class YSpecialEditorEvent
{
    ADSRChange,         // the ADSR editor changed the envelope
    GeneratorChange,    // the generator editor changed the generator
    Transformations,    // a shape operation (phase, skew, full skew, halve) changed
    Phase,              // the wave's phase was dragged
    HarmonicsGenerator, // the harmonics generator's settings changed
    // Item events: the item is the step or the harmonic.
    StepValue,
    StepType,
    HarmonicLevel,
    HarmonicPhase,
    ShapeHarmonicLevel, // the added harmonics, 0 for the second
    ShapeHarmonicPhase,
};

enum class YSpecialEditorPart
{
    Whole,         // the editor refreshes from its object
    Shape,         // the generator editor, then its shape views
    StepSequencer, // the generator editor, then its step sequencer
    Harmonics,     // the generator editor, then its harmonics
};

struct YSpecialEditorSeam
{
    using NotifyHandler = YEvent<YOnNotifyParams>::Handler;
    using ItemHandler = YEvent<YOnBarChangedParams>::Handler;

    void (*ConnectNotify)(YControl* editor, YSpecialEditorEvent event, const NotifyHandler& handler) = nullptr;
    void (*ConnectItem)(YControl* editor, YSpecialEditorEvent event, const ItemHandler& handler) = nullptr;
    void (*Refresh)(YControl* editor, YSpecialEditorPart part) = nullptr;
};

void SetSpecialEditorSeam(const YSpecialEditorSeam& seam);
const YSpecialEditorSeam& GetSpecialEditorSeam();

class YAudioPlugin;

// Binds through the installed seam; false without a seam or without an editor.
bool ConnectSpecialEditor(YControl* editor, YSpecialEditorEvent event,
                          const YSpecialEditorSeam::NotifyHandler& handler);
bool ConnectSpecialEditor(YControl* editor, YSpecialEditorEvent event, const YSpecialEditorSeam::ItemHandler& handler);
// Refreshes an open editor (nothing for null) through the seam. The values the refresh reports to
// the host on this thread are the host's own and are dropped.
void RefreshSpecialEditor(YAudioPlugin* plugin, YControl* editor, YSpecialEditorPart part);
