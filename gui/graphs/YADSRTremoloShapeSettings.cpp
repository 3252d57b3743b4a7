/*
 * Builds the tremolo settings window of an ADSR editor and maps the ADSR's tempo-sync note names
 * to indices. The constructor lays out a behaviour panel at the top and the tremolo shape editor
 * as the client below it. The panel holds the depth, rate and fade-in value controls, a tempo-sync
 * switcher and three check boxes. Each control is linked straight to a field of the ADSR, so an
 * edit writes that field at once. Depth, rate and fade-in then notify the owning YADSREditor
 * through OnTremoloValueChange; the sync switcher, the check boxes and the shape editor call
 * OnBehaviourChange, which recomputes the ADSR.
 */
#include "gui/graphs/YADSRTremoloShapeSettings.h"

#include "dsp/envelopes/YADSR.h"
#include "foundation/core/YException.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueEnum.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueScale.h"
#include "gui/values/YValueUnits.h"

#include <cmath>

const char* YADSRTempoSyncTraits::GetName(int index)
{
    // The index must lie in 0 .. Count - 1, because it is used directly on the name table.
    return YADSR::TempoSyncNames[index];
}

int YADSRTempoSyncTraits::Parse(const YString& text)
{
    // Case-insensitive scan over all Count names, in which the first match wins.
    for (int i = 0; i < Count; ++i)
        if (text.EqualsNoCase(YADSR::TempoSyncNames[i]))
            return i;
    // Any text that matches no name, the empty text included, falls back to index 0, the first
    // name.
    return 0;
}

YADSRTremoloShapeSettings::YADSRTremoloShapeSettings(YADSREditor& owner, YADSR& adsr, int kind)
    : YWindow(nullptr, "TremoloSettings", YTranslateMessage("Tremolo settings")), ADSR(adsr)
{
    // Turns off the window's automatic state saving.
    SetFlag(YFlagAutoSaveState, false);

    // Step 1: the behaviour panel.
    auto* settings = new YPanel(this, "Settings");
    settings->SetText(YTranslateMessage("Tremolo behaviour"), int(YCaptionType::Small));
    (new YLayoutTop(this))->AddControl(settings);
    // For kind 1 the behaviour panel's grid has 6 columns; for any other kind it has 2.
    new YLayoutGrid(settings, kind == 1 ? 6 : 2, 0);

    // Step 2: depth, rate and fade-in through the ADSR editor, the tempo sync recomputing.
    auto* depth = new YValuePercents(YLinkedValue<double>(&adsr.Values[YADSR::IndexTremolo]), 0, 1);
    depth->SetDefaultValue(0);
    depth->SetName("value");
    // Rate is held as log10 Hz between -2 and 2, that is 0.01 Hz to 100 Hz, and its default
    // log10(6) stands for 6 Hz.
    auto* rate = new YValueFrequencyLog(YLinkedValue<double>(&adsr.Values[YADSR::IndexTremoloRate]), -2, 2);
    rate->SetDefaultValue(std::log10(6.0));
    // Fade-in ranges from 0 to 10 in the time value's units, and the entry below wraps it in
    // YValueScalePower<4>.
    auto* fadeIn = new YValueTimeMS(YLinkedValue<double>(&adsr.Values[YADSR::IndexTremoloFadeIn]), 0, 10);
    fadeIn->SetDefaultValue(0);
    fadeIn->SetName("value");
    const struct
    {
        const char* Name;
        const char* Label;
        YValue* Value;
        const char* Help;
    } values[] = {
        {"Depth", "Depth", new YValueScaleSqr(depth, true),
         "<name>Depth</name> controls the amount of tremolo mixed in the sustain stage (or potentially before)."},
        {"TremoloRate", "Rate", rate,
         "<name>Rate</name> controls the tremolo rate and is relevant only if tempo sync is not used."},
        {"TremoloFadeIn", "Fade-in", new YValueScalePower<4>(fadeIn, true),
         "<name>Fade-in</name> controls the length of the tremolo fade-in. It is especially useful when you want to "
         "use the random initial phase feature to avoid the initial discontinuity when the tremolo kicks in."},
    };
    // CreateValueControl builds the control that matches the kind. When it yields null, the entry
    // is skipped and gets neither help nor a change handler.
    for (const auto& v : values)
    {
        YControl* control = settings->CreateValueControl(kind, YGraphTextContent(YTranslateMessage(v.Label), 24),
                                                         v.Name, v.Value, true);
        if (control == nullptr)
            continue;
        control->SetHelp(YTranslateMessage(v.Help));
        // These three controls report to the owning editor, not to OnBehaviourChange.
        control->OnChange.AddHandler(&owner, &YADSREditor::OnTremoloValueChange);
    }
    // The switcher offers the Count names of YADSRTempoSyncTraits and writes the chosen index into
    // adsr.TempoSync.
    auto* sync = new YSwitcher(settings, "TempoSync",
                               new YValueEnum<int, YADSRTempoSyncTraits>(YLinkedValue<int>(&adsr.TempoSync)), true);
    sync->SetHelp(YTranslateMessage("<name>Tempo sync</name> lets you synchronize the tremolo to the host's tempo."));
    sync->OnChange.AddHandler(this, &YADSRTremoloShapeSettings::OnBehaviourChange);
    settings->AddLabeledControl(YGraphTextContent(YTranslateMessage("Tempo sync"), 24), sync);

    // Step 3: the behaviour switches.
    const struct
    {
        const char* Name;
        const char* Text;
        uint8_t* Flag;
        const char* Help;
    } switches[] = {
        {"TremoloInDecayStage", "Tremolo starts in decay stage", &adsr.TremoloInDecayStage,
         "<name>Tremolo starts in decay stage</name> starts the tremolo already in the decay stage instead of the "
         "sustain stage (off by default). With it you usually set a longer decay and a longer fade-in, so that the "
         "tremolo comes in while the envelope decays."},
        {"TremoloInReleaseStage", "Tremolo continues in release stage", &adsr.TremoloInReleaseStage,
         "<name>Tremolo continues in release stage</name> makes the tremolo continue with the tremolo in release "
         "stage. By default this is disabled and the tremolo stops as soon as the release stage starts."},
        {"TremoloRandomPhase", "Random initial phase", &adsr.TremoloRandomPhase,
         "<name>Random initial phase</name> starts each note's tremolo at a random phase instead of phase 0 (off by "
         "default), so that chords do not pulse identically. It also switches on a short tremolo fade-in against "
         "the initial discontinuity."},
    };
    // Each check box writes its uint8_t flag in the ADSR directly and recomputes the ADSR when it
    // changes.
    for (const auto& s : switches)
    {
        auto* box = new YCheckBox(settings, s.Name, YGraphTextContent(YTranslateMessage(s.Text), 24),
                                  YLinkedValue<uint8_t>(s.Flag));
        box->SetHelp(YTranslateMessage(s.Help));
        box->OnChange.AddHandler(this, &YADSRTremoloShapeSettings::OnBehaviourChange);
        (new YLayoutTop(settings))->AddControl(box);
    }

    // Step 4: the shape, the window's client.
    Shape = new YSignalGeneratorEditor(this, "TremoloShape", &adsr.GetTremoloShape(), kind);
    Shape->SetText(YTranslateMessage("Tremolo shape"), int(YCaptionType::Small));
    Shape->OnChange.AddHandler(this, &YADSRTremoloShapeSettings::OnBehaviourChange);
    (new YLayoutClient(this, true))->AddControl(Shape);
}

YADSRTremoloShapeSettings::~YADSRTremoloShapeSettings() = default;

void YADSRTremoloShapeSettings::OnBehaviourChange(YOnNotifyParams*)
{
    ADSR.Compute();
}
