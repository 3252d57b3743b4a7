/*
 * Provides the settings panel for the MIDI reset processor. The panel keeps its own copies of the
 * processor's settings. Reload reads those copies from the processor's atomics, and the check
 * boxes, value controls, channel switcher and enable button are all bound to them. Every change or
 * click calls Apply, which writes the copies back. The processor is linked to the panel for the
 * panel's lifetime, and a seam object lets the processor create panels once RegisterSeam has
 * handed it over.
 */
#include "gui/graphs/YMIDIResetProcessorEditor.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueUnits.h"

namespace
{
// The channel switcher's seventeen entries: the first stands for all channels, the rest for
// channels 1 to 16.
const char* const MIDIResetChannels[17] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                           "9",   "10", "11", "12", "13", "14", "15", "16"};

// The factory the processor calls to build a panel; the parent and kind are passed through
// unchanged.
class YMIDIResetEditorSeam : public YMIDIResetProcessor::EditorSeam
{
public:
    YControl* CreateEditor(YMIDIResetProcessor& processor, YControl* parent, int kind) override
    {
        return new YMIDIResetProcessorEditor(parent, processor, kind);
    }
};

// This object has static storage, so the pointer handed over in RegisterSeam stays valid while the
// program runs.
YMIDIResetEditorSeam MIDIResetEditorSeamInstance;
} // namespace

YMIDIResetProcessorEditor::YMIDIResetProcessorEditor(YControl* parent, YMIDIResetProcessor& processor, int kind)
    : YPanel(parent, "MIDIResetEditor"), Processor(&processor)
{
    // Without a parent the panel is its own window, so it gets a title and its state is not saved
    // automatically.
    if (parent == nullptr)
    {
        SetText(YTranslateMessage("MIDI reset settings"));
        SetFlag(YFlagAutoSaveState, false);
    }
    // Reload runs before any control exists, so each bound control starts from the processor's
    // current settings.
    Reload();
    // The destructor clears this link, so the processor stops pointing at the panel once the panel
    // is gone.
    processor.SetEditorLink(this);
    SetMinimalClientSize({200, 0});
    SetFlag(YFlagSaveSubControlState, false);
    if (parent != nullptr)
        SetText(YTranslateMessage("MIDI reset - (Re)Trigger"), int(YCaptionType::Small));
    SetHelp(YTranslateMessage("<name>MIDI reset panel</name> configures MIDI reset feature, which will reset the "
                              "oscillator when a MIDI note is received. This way you can make the oscillator "
                              "\"in-sync\" with your playing. Note that once you enable it, the oscillator will "
                              "not be in phase-sync with the host."));

    struct Switch
    {
        const char* Name;
        const char* Caption;
        uint8_t* Field;
    };
    // Each check box writes straight into its uint8_t field, and Apply turns a nonzero value into
    // true.
    const Switch switches[] = {{"NoteOn", "Note-on", &NoteOn},
                               {"NoteOnOnlyFirst", "Note-on only first", &NoteOnOnlyFirst},
                               {"NoteOff", "Note-off", &NoteOff},
                               {"NoteOffOnlyLast", "Note-off only last", &NoteOffOnlyLast}};
    auto* column = new YLayoutTop(this);
    for (const Switch& s : switches)
    {
        auto* box = new YCheckBox(this, s.Name, YGraphTextContent(YTranslateMessage(s.Caption), 24),
                                  YLinkedValue<uint8_t>(s.Field));
        box->OnChange.AddHandler(this, &YMIDIResetProcessorEditor::OnSettingChange);
        column->AddControl(box);
    }
    new YLayoutGrid(this, 4, 0);

    YContent enable = YGraphTextContent(YTranslateMessage("Enable"), 24);
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    // The enable button is bound to Enabled and, on click, applies every setting like the other
    // controls do.
    auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(&Enabled), this, 1, enable);
    button->SetHelp(YTranslateMessage("<name><img icon=enable> button</name> enables or disables the feature."));
    button->OnClick.AddHandler(this, &YMIDIResetProcessorEditor::OnSwitchClick);
    AddCaptionButton(button);
    button->Apply(false);

    // Builds a control of the requested kind for a value and attaches help and the change handler.
    // When no control is made for this kind, the value gets neither.
    auto add = [this, kind](YValue* value, const char* label, const char* name, const char* help)
    {
        YControl* control =
            CreateValueControl(kind, YGraphTextContent(YTranslateMessage(label), 24), name, value, true);
        if (control == nullptr)
            return;
        control->SetHelp(YTranslateMessage(help));
        control->OnChange.AddHandler(this, &YMIDIResetProcessorEditor::OnSettingChange);
    };
    // Velocities are fractions 0 .. 1 shown as percents, and their defaults cover the whole range.
    auto* minVelocity = new YValuePercents(YLinkedValue<double>(&MinVelocity), 0, 1);
    minVelocity->SetDefaultValue(0);
    add(minVelocity, "Min velocity", "MinVelocity",
        "<name>Min velocity</name> defines the minimum velocity to reset the oscillator.");
    auto* maxVelocity = new YValuePercents(YLinkedValue<double>(&MaxVelocity), 0, 1);
    maxVelocity->SetDefaultValue(1);
    add(maxVelocity, "Max velocity", "MaxVelocity",
        "<name>Max velocity</name> defines the maximum velocity to reset the oscillator.");
    // Only kind 1 adds further grid layouts between the groups of value controls.
    if (kind == 1)
        new YLayoutGrid(this, 6, 0);
    // Notes are whole MIDI note numbers 0 .. 127, printed as plain numbers, and their defaults
    // cover the whole range.
    auto* minNote = new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&MinNote), 0, 127);
    minNote->SetDefaultValue(0);
    minNote->SetFormat("{0}");
    add(minNote, "Min note", "MinNote", "<name>Min note</name> defines the minimum note to reset the oscillator.");
    auto* maxNote = new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&MaxNote), 0, 127);
    maxNote->SetDefaultValue(127);
    maxNote->SetFormat("{0}");
    add(maxNote, "Max note", "MaxNote", "<name>Max note</name> defines the maximum note to reset the oscillator.");
    // Phase is stored as a 0 .. 1 value and shown through the degrees value type.
    auto* phase = new YValueDegreesFrom01(YLinkedValue<double>(&Phase), 0, 1);
    phase->SetDefaultValue(0);
    add(phase, "Phase", "Phase", "<name>Phase</name> defines initial oscillator phase after reset.");
    if (kind == 1)
        new YLayoutGrid(this, 2, 0);
    auto* channel =
        new YSwitcher(this, "Channel", new YValueTextList(YLinkedValue<int>(&Channel), MIDIResetChannels, 17), true);
    channel->SetHelp(YTranslateMessage("<name>Channel</name> defines note MIDI channel to reset the oscillator."));
    channel->OnChange.AddHandler(this, &YMIDIResetProcessorEditor::OnSettingChange);
    AddLabeledControl(YGraphTextContent(YTranslateMessage("Channel"), 24), channel);
}

YMIDIResetProcessorEditor::~YMIDIResetProcessorEditor()
{
    // Unlinking here stops the processor from referring to a deleted panel.
    if (Processor != nullptr)
        Processor->SetEditorLink(nullptr);
}

void YMIDIResetProcessorEditor::RegisterSeam()
{
    YMIDIResetProcessor::SetEditorSeam(&MIDIResetEditorSeamInstance);
}

void YMIDIResetProcessorEditor::Reload()
{
    // With no processor, the panel's copies keep their current values.
    if (Processor == nullptr)
        return;
    Enabled = Processor->Enabled.load();
    NoteOn = Processor->NoteOn.load();
    NoteOnOnlyFirst = Processor->NoteOnOnlyFirst.load();
    NoteOff = Processor->NoteOff.load();
    NoteOffOnlyLast = Processor->NoteOffOnlyLast.load();
    MinVelocity = Processor->MinVelocity.load();
    MaxVelocity = Processor->MaxVelocity.load();
    MinNote = Processor->MinNote.load();
    MaxNote = Processor->MaxNote.load();
    Phase = Processor->Phase.load();
    Channel = Processor->Channel.load();
}

void YMIDIResetProcessorEditor::Apply()
{
    if (Processor == nullptr)
        return;
    // Every field is written, not only the one that changed, so each handler can simply call
    // Apply.
    Processor->Enabled = Enabled;
    Processor->NoteOn = NoteOn != 0;
    Processor->NoteOnOnlyFirst = NoteOnOnlyFirst != 0;
    Processor->NoteOff = NoteOff != 0;
    Processor->NoteOffOnlyLast = NoteOffOnlyLast != 0;
    Processor->MinVelocity = MinVelocity;
    Processor->MaxVelocity = MaxVelocity;
    Processor->MinNote = MinNote;
    Processor->MaxNote = MaxNote;
    Processor->Phase = Phase;
    Processor->Channel = Channel;
}

void YMIDIResetProcessorEditor::OnSettingChange(YOnNotifyParams*)
{
    Apply();
}

void YMIDIResetProcessorEditor::OnSwitchClick(YOnClickParams*)
{
    Apply();
}
