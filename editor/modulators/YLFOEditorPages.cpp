// The mode pages of the modulator editor besides "Normal": Follower, Envelope, Random and Pitch,
// and the recipe by which each of their value controls is made.
#include "editor/modulators/YLFOEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YSelector.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueScale.h"
#include "modulation/lfo/YLFO.h"
#include "module/YModule.h"

#include <algorithm>
#include <limits>

namespace
{
YContent LFOPageText(const YString& text)
{
    return YGraphTextContent(text, 24);
}

// Returns an empty string when there is no YWindows instance or it has no module, so a help text
// built from it is simply empty and no null pointer is dereferenced.
YString LFOPageDocumentation(const char* key)
{
    YWindows* windows = YWindows::Get();
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// How a value control shows its definition.
enum class LFOPageDisplay
{
    Percents,
    TimeMS,
    Volume,
    FrequencyLog,
    Number,
    // Integer is the only display that binds the definition's AsInt field. Every other display
    // binds AsFloat.
    Integer,
};

// The default of a definition as the row takes it: the row's own, or the definition's when the
// row gives none (NaN).
double LFOPageDefault(double rowDefault, const YPluginParameter& definition)
{
    // NaN is the only value that is unequal to itself, so the test fails only for NaN. Example: a
    // row default of 0.75 is returned as 0.75, while NaN yields definition.AsFloat.Default.
    return rowDefault == rowDefault ? rowDefault : definition.AsFloat.Default;
}

// Rows use this marker to take the default from the parameter definition instead of giving their
// own. The marker is resolved by LFOPageDefault, or by the same self-comparison in the Integer
// branch of AddValueControl.
constexpr double LFOPageParameterDefault = std::numeric_limits<double>::quiet_NaN();
} // namespace

// One row describes one value control. The pages build rows by aggregate initialisation in field
// order, so reordering or inserting fields changes the meaning of every row table in this file.
struct YLFOEditor::ValueRow
{
    const char* Name;
    const char* Caption;
    // Dereferenced without a check in AddValueControl, so every row must point to a parameter.
    YPluginParameter* Definition;
    // Minimum and Maximum are in the field's own units. For Integer rows they are truncated by
    // int() before use.
    double Minimum;
    double Maximum;
    double Default; // NaN: the definition's
    LFOPageDisplay Display;
    const char* Format; // Number and Integer
    // Any other Scale value leaves the value unwrapped.
    int Scale;          // 1 none, 2 square, 4 fourth power
    // Has no effect when Kind is the knob kind. It also needs the control to have a placing
    // layout.
    bool SpanThree;     // in slider and button modes
    YString Help;
};

// Builds a number value linked to the definition's storage and picks its class from Display. It
// sets the increments and default, then optionally wraps the value in a square or fourth-power
// scale. The page's control is created through CreateValueControl with the current Kind. The
// control is then recorded in ValueControls, given its help and bound to automation. Returning the
// control lets callers attach extra handlers, as the Follower timing rows do.
YControl* YLFOEditor::AddValueControl(YControl* parent, const ValueRow& row)
{
    YPluginParameter& definition = *row.Definition;
    YValue* value = nullptr;
    // A generic lambda that casts the wanted double to the type returned by GetNumber. This lets
    // the same call set the default on both the int and the double number classes.
    auto setDefault = [](auto* number, double wanted)
    { number->SetDefaultValue(decltype(number->GetNumber())(wanted)); };
    // Only the floating branch uses this value. The Integer branch falls back to AsInt.Default
    // instead, since AsFloat.Default belongs to the other field.
    const double defaultValue = LFOPageDefault(row.Default, definition);
    if (row.Display == LFOPageDisplay::Integer)
    {
        // The range is truncated toward zero. Example: the Octaves row's -10 and 10 stay -10 and
        // 10.
        auto* number = new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&definition.AsInt.Value), int(row.Minimum),
                                                        int(row.Maximum));
        number->SetFormat(row.Format);
        // This is the same NaN test as LFOPageDefault, but a missing row default falls back to the
        // integer default.
        setDefault(number, row.Default == row.Default ? row.Default : double(definition.AsInt.Default));
        value = number;
    }
    else
    {
        // Every non-Integer display shares this link to AsFloat.Value.
        const YLinkedValue<double> field(&definition.AsFloat.Value);
        YValueNumber<double, double, 0, 0>* number = nullptr;
        switch (row.Display)
        {
            case LFOPageDisplay::Percents: number = new YValuePercents(field, row.Minimum, row.Maximum); break;
            case LFOPageDisplay::TimeMS: number = new YValueTimeMS(field, row.Minimum, row.Maximum); break;
            case LFOPageDisplay::Volume: number = new YValueVolume(field, row.Minimum, row.Maximum); break;
            case LFOPageDisplay::FrequencyLog: number = new YValueFrequencyLog(field, row.Minimum, row.Maximum); break;
            // Reached by Number rows. The row's Format is applied only when one is given,
            // otherwise the number keeps its own format.
            default:
                number = new YValueNumber<double, double, 0, 0>(field, row.Minimum, row.Maximum);
                if (row.Format != nullptr)
                    number->SetFormat(row.Format);
                break;
        }
        // The fine step is 1/2000 of the range and the coarse step ten times that. Example: Level
        // min over -120..0 gives 0.06 and 0.6, and a 0..1 percent row gives 0.0005 and 0.005. An
        // empty or inverted range falls back to 1 and 10.
        const double step = (row.Maximum - row.Minimum) * 0.0005;
        number->SetIncrements(step > 0 ? step : 1.0, step > 0 ? step * 10 : 10.0);
        setDefault(number, defaultValue);
        value = number;
    }
    // The wrapper takes the already configured value, so default and increments are set before
    // wrapping. Scale 2 is used by the time rows and Scale 4 by the band-pass Q.
    if (row.Scale == 2)
        value = new YValueScaleSqr(value, true);
    else if (row.Scale == 4)
        value = new YValueScalePower<4>(value, true);

    // Kind decides which sort of control the parent creates. The caption is translated here, so
    // rows hold untranslated keys.
    YControl* control =
        parent->CreateValueControl(Kind, LFOPageText(YTranslateMessage(row.Caption)), row.Name, value, true);
    // Spans three grid cells in non-knob modes. The layout null check skips spanning when the
    // parent has no layout to place the control in.
    if (row.SpanThree && Kind != YValueControlKnob && control->GetPlacingLayout() != nullptr)
        control->GetPlacingLayout()->SetSpan(control, 3, true);
    // ValueControls collects every value control built by this method, by CreateProjectionPanel
    // and by the Follower threshold.
    ValueControls.push_back(control);
    control->SetHelp(row.Help);
    // Ties the control to the definition for automation, just as the side-chain box and the
    // projection rows are tied.
    BindAutomation(control, definition);
    return control;
}

// Creates a switcher for an enumerated value, with a translated label, and adds it to the parent
// as a labeled control. The switcher is returned for callers that need it, though the pages here
// ignore it.
YControl* YLFOEditor::AddSwitcher(YControl* parent, const char* name, const char* caption, YValue* value,
                                  const YString& help)
{
    auto* switcher = new YSwitcher(parent, name, value, true, true);
    switcher->SetHelp(help);
    parent->AddLabeledControl(LFOPageText(YTranslateMessage(caption)), switcher);
    return switcher;
}

void YLFOEditor::CreateSideChainPanel(YControl* page)
{
    // The panel appears only when the plugin has more input channels than main input channels.
    // Otherwise the page gets no side-chain box at all.
    if (Plugin->GetInputChannels() <= Plugin->GetMainInputChannels())
        return;
    // The switch value is linked as a single byte for the checkbox.
    auto* box = new YCheckBox(page, "SideChain", LFOPageText(YTranslateMessage("Use side-chain")),
                              YLinkedValue<uint8_t>(reinterpret_cast<uint8_t*>(&LFO->SideChain.AsSwitch.Value)));
    box->SetHelp(YTranslateMessage("<name>Use side-chain</name> takes the detection input from the side-chain "
                                   "channels instead of the main input."));
    BindAutomation(box, LFO->SideChain);
    (new YLayoutTop(page))->AddControl(box);
}

// Builds a collapsed, collapsible panel with an enable caption button bound to the caller's
// project flag, plus Phase and Interval controls shown in degrees. Each mode page passes its own
// flag and parameters and keeps the returned panel in its own projection member.
YControl* YLFOEditor::CreateProjectionPanel(YControl* page, bool& project, YPluginParameter& phase,
                                            YPluginParameter& interval)
{
    auto* panel = new YPanel(page, "Project");
    panel->SetText(YTranslateMessage("Project onto the LFO shape"), int(YCaptionType::Normal));
    panel->SetHelp(YTranslateMessage("<name>Project onto the LFO shape panel</name> puts the value that the "
                                     "modulator generates onto the LFO oscillator shape."));
    // The panel goes into the page's last layout, so callers create a layout just before calling
    // this. With no layout the panel is created but not placed.
    if (!page->GetLayouts().empty())
        page->GetLayouts().back()->AddControl(panel);
    // A four-column grid inside the panel holds the Phase and Interval controls.
    new YLayoutGrid(panel, 4, 0);
    panel->SetFlag(YFlagCollapsable, true);
    panel->SetCollapsed(true);

    YContent enable = LFOPageText(YTranslateMessage("Enable"));
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(&project), panel, 1, enable);
    button->SetHelp(YTranslateMessage("<name><img icon=enable> button</name> enables or disables the projection onto "
                                      "the LFO oscillator shape."));
    panel->AddCaptionButton(button);
    // The button's state is applied only after the button is attached to the panel's caption.
    button->Apply(false);

    // Only Name, Caption, Definition, range, Default and Help are read from these rows. Display,
    // Format, Scale and SpanThree are ignored because the loop builds degree values itself.
    const ValueRow rows[] = {
        {"Phase", "Phase", &phase, 0.0, 1.0, 0.75, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Phase</name> is the offset of zero on the signal curve; 75 % by default, because "
                           "common shapes such as sine or triangle are minimal there.")},
        {"Interval", "Interval", &interval, 0.0, 2.0, 0.5, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Interval</name> is the size of the window on the shape after the phase; 50 % by "
                           "default, because a sine rises from minimum to maximum over half a period.")}};
    // These controls bypass AddValueControl because they need the degree value class. Row.Default
    // is passed straight on without the NaN fallback, so these rows must give a real default.
    for (const ValueRow& row : rows)
    {
        // Phase and interval read as parts of a turn.
        auto* value =
            new YValueDegreesFrom01(YLinkedValue<double>(&row.Definition->AsFloat.Value), row.Minimum, row.Maximum);
        // Example: Phase defaults to 0.75 and Interval to 0.5 in the value's 0..1 and 0..2 ranges.
        value->SetDefaultValue(row.Default);
        YControl* control =
            panel->CreateValueControl(Kind, LFOPageText(YTranslateMessage(row.Caption)), row.Name, value, true);
        control->SetHelp(row.Help);
        ValueControls.push_back(control);
        BindAutomation(control, *row.Definition);
    }
    return panel;
}

// Builds the Follower page from top to bottom. It adds the level rows and optional side-chain,
// then the Dynamics, Bandpass and collapsed Advanced sub-panels. It finishes with a gap and the
// projection panel, stored in FollowerProjection.
void YLFOEditor::BuildFollowerPage()
{
    YControl* page = AddModePage("Follower", YTranslateMessage("<name>Follower mode</name> makes the modulator "
                                                               "follow the input level."));
    YLFOFollower& f = LFO->Follower;
    // Knobs get six columns instead of four, because with knobs the LFOAmount row does not span
    // three cells.
    const bool knobs = Kind == YValueControlKnob;
    new YLayoutGrid(page, knobs ? 6 : 4, 0);
    // Level min and Level max share the -120..0 range with a dB format. Only LFOAmount spans three
    // cells in non-knob modes.
    const ValueRow levels[] = {
        {"LFOAmount", "LFO modulation", &f.LFOAmount, 0.0, 1.0, 0.0, LFOPageDisplay::Percents, nullptr, 1, true,
         YTranslateMessage("<name>LFO modulation</name> is the share of LFO modulation added to the follower: 0 % "
                           "the follower only, 100 % the same as Normal mode. The LFO itself is set up in Normal "
                           "mode.")},
        {"LevelMin", "Level min", &f.LevelMin, -120.0, 0.0, -50.0, LFOPageDisplay::Number, "{+0.2} dB", 1, false,
         YTranslateMessage("<name>Level min</name> is the input level mapped to 0 %. With -50 dB..-20 dB, -50 dB or "
                           "lower gives 0 % and -20 dB or higher 100 %.")},
        {"LevelMax", "Level max", &f.LevelMax, -120.0, 0.0, 0.0, LFOPageDisplay::Number, "{+0.2} dB", 1, false,
         YTranslateMessage("<name>Level max</name> is the input level mapped to 100 %.")}};
    for (const ValueRow& row : levels)
        AddValueControl(page, row);
    // Added after the level rows, so the box follows them on the page when the plugin has
    // side-chain channels.
    CreateSideChainPanel(page);

    YControl* dynamics = AddSubPanel(page, "Dynamics", "Dynamics", int(YCaptionType::Normal), YString());
    // Tracker mode uses two columns and the other kinds four.
    new YLayoutGrid(dynamics, Kind == YValueControlTracker ? 2 : 4, 0);
    // All four timing rows use square scaling and take their help from the module's documentation
    // keys. The result is empty when no module is available.
    const ValueRow timing[] = {{"Attack", "Attack", &f.Attack, 0.0, 1.0, 0.01, LFOPageDisplay::TimeMS, nullptr, 2,
                                false, LFOPageDocumentation("D_Attack")},
                               {"Release", "Release", &f.Release, 0.0, 1.0, 0.1, LFOPageDisplay::TimeMS, nullptr, 2,
                                false, LFOPageDocumentation("D_Release")},
                               {"PeakHold", "Peak hold", &f.Hold, 0.0, 1.0, 0.0, LFOPageDisplay::TimeMS, nullptr, 2,
                                false, LFOPageDocumentation("D_PeakHold")},
                               {"RMSLength", "RMS length", &f.RMSLength, 0.0, 0.1, 0.01, LFOPageDisplay::TimeMS,
                                nullptr, 2, false, LFOPageDocumentation("D_RMSLength")}};
    // Each timing control also reports its changes to OnFollowerTimingChange, which is why the
    // returned control is used here.
    for (const ValueRow& row : timing)
        AddValueControl(dynamics, row)->OnChange.AddHandler(this, &YLFOEditor::OnFollowerTimingChange);
    // The Advanced button sits in its own top layout inside Dynamics and opens the detector
    // settings through OnAdvancedSettings.
    auto* advanced = new YButton(dynamics, "Advanced", LFOPageText(YTranslateMessage("Advanced detector settings")));
    advanced->OnClick.AddHandler(this, &YLFOEditor::OnAdvancedSettings);
    (new YLayoutTop(dynamics))->AddControl(advanced);

    YControl* band = AddSubPanel(page, "BandPass", "Bandpass", int(YCaptionType::Small),
                                 YTranslateMessage("<name>Bandpass</name> lets the follower listen to a band of the "
                                                   "spectrum only, for example 20 Hz to 100 Hz to react mainly to a "
                                                   "bass drum."));
    // Tracker mode uses four columns and the other kinds six.
    new YLayoutGrid(band, Kind == YValueControlTracker ? 4 : 6, 0);
    // Minimum and Maximum share one log-frequency range. Their defaults are the two ends of that
    // range, the state the help text names as band-pass off. Q alone uses fourth-power scaling.
    const ValueRow bandRows[] = {
        {"Minimum", "Minimum", &f.BandPassMin, 1.3010299956639813, 4.301029995663981, 1.3010299956639813,
         LFOPageDisplay::FrequencyLog, nullptr, 1, false,
         YTranslateMessage("<name>Minimum</name> is the high-pass cut-off. The band-pass is off when both limits "
                           "stand at 20 Hz and 20 kHz.")},
        {"Maximum", "Maximum", &f.BandPassMax, 1.3010299956639813, 4.301029995663981, 4.301029995663981,
         LFOPageDisplay::FrequencyLog, nullptr, 1, false,
         YTranslateMessage("<name>Maximum</name> is the low-pass cut-off. The band-pass is off when both limits stand "
                           "at 20 Hz and 20 kHz.")},
        {"Q", "Q", &f.BandPassQ, 0.05, 10.0, 0.7071067811865476, LFOPageDisplay::Number, nullptr, 4, false,
         YTranslateMessage("<name>Q</name> is the bandwidth of the high-pass and low-pass filters.")}};
    for (const ValueRow& row : bandRows)
        AddValueControl(band, row);

    YControl* more = AddSubPanel(page, "Advanced", "Advanced", int(YCaptionType::Small),
                                 YTranslateMessage("<name>Advanced</name> holds more advanced features of the level "
                                                   "follower."));
    // Collapsed from the start, so the extra follower options stay hidden until the user opens
    // them.
    more->SetFlag(YFlagCollapsable, true);
    more->SetCollapsed(true);
    new YLayoutGrid(more, 2, 0);
    AddSwitcher(more, "Mode", "Mode", new YValueLFOFollowerMode(YLinkedValue<int>(&f.FollowerMode)),
                YTranslateMessage("<name>Mode</name> tells how the level is treated: <b>Linear</b> uses the level "
                                  "unchanged (small values), <b>Squared</b> the squared level, <b>Logarithmic</b> "
                                  "the level on a -60 dB..0 dB scale (most natural), <b>Direct</b> takes the audio "
                                  "itself without attack and release, the average of minimum and maximum of each "
                                  "block (for control signals). Example: -40 dB gives 1 %, 10 % and 33 %."));
    // Maximize and its threshold are placed by hand into the sub-panel's two-column grid. The
    // checkbox's horizontal layout ratio is set to 0 while its vertical ratio is kept.
    auto* maximize = new YCheckBox(more, "Maximize", LFOPageText(YTranslateMessage("Maximize")),
                                   YLinkedValue<uint8_t>(reinterpret_cast<uint8_t*>(&f.Maximize)));
    maximize->SetLayoutRatio({0, maximize->GetLayoutRatio().y});
    more->GetLayouts().back()->AddControl(maximize);
    // The threshold is built without AddValueControl: it has a fixed volume display over 0..1 and
    // square scaling. It uses a value-button control when Kind is the value-button kind and a
    // tracker for every other kind, so it never becomes a knob.
    auto* threshold = new YValueVolume(YLinkedValue<double>(&f.Threshold.AsFloat.Value), 0.0, 1.0);
    threshold->SetDefaultValue(f.Threshold.AsFloat.Default);
    YControl* thresholdControl =
        more->NewValueControl(Kind == YValueControlValueButton ? YValueControlValueButton : YValueControlTracker,
                              "Threshold", new YValueScaleSqr(threshold, true), true);
    // The help attached to the threshold control explains Maximize, because the two controls work
    // as one feature.
    thresholdControl->SetHelp(YTranslateMessage("<name>Maximize</name> is a threshold-based maximisation: each input "
                                                "sample counts as 0 or 1 by whether it lies above the threshold, "
                                                "giving fast and sharp transitions."));
    more->GetLayouts().back()->AddControl(thresholdControl);
    // Recorded with the other value controls, but no BindAutomation call is made for it here.
    ValueControls.push_back(thresholdControl);

    AddGap(page);
    // This top layout is what CreateProjectionPanel finds as the page's last layout.
    new YLayoutTop(page);
    FollowerProjection = CreateProjectionPanel(page, f.Project, f.PhaseShift, f.IntervalSize);
}

// Builds the Envelope page. It adds LFOAmount and the source selector, the three level rows kept
// in members, the ON and OFF action switchers and an optional side-chain box. Below a gap come the
// ADSR shape editor and the projection panel, stored in EnvelopeProjection.
void YLFOEditor::BuildEnvelopePage()
{
    YControl* page = AddModePage("Envelope", YTranslateMessage("<name>Envelope mode</name> makes the modulator "
                                                               "generate envelopes from input MIDI or from the "
                                                               "audio input level."));
    YLFOEnvelope& e = LFO->Envelope;
    const bool knobs = Kind == YValueControlKnob;
    // Without knobs the four-column grid exists before LFOAmount and the mode selector are added.
    // With knobs the six-column grid is created only after both.
    if (!knobs)
        new YLayoutGrid(page, 4, 0);
    AddValueControl(page, {"LFOAmount", "LFO modulation", &e.LFOAmount, 0.0, 1.0, 0.0, LFOPageDisplay::Percents,
                           nullptr, 1, true,
                           YTranslateMessage("<name>LFO modulation</name> is the share of LFO modulation added to the "
                                             "envelope: 0 % the envelope only, 100 % the same as Normal mode.")});
    auto* mode = new YSelector(page, "Mode", new YValueLFOEnvelopeMode(YLinkedValue<int>(&e.Source)), true);
    // Changing the envelope source triggers OnActualiseRequest.
    mode->OnChange.AddHandler(this, &YLFOEditor::OnActualiseRequest);
    page->AddLabeledControl(LFOPageText(YTranslateMessage("Mode")), mode);
    if (knobs)
        new YLayoutGrid(page, 6, 0);
    else if (mode->GetPlacingLayout() != nullptr)
        mode->GetPlacingLayout()->SetSpan(mode, 3, true);
    // All three rows take their defaults from the parameter definitions through the NaN marker.
    // Both thresholds use square scaling.
    const ValueRow levels[] = {
        {"Threshold On", "Threshold On", &e.ThresholdOn, 0.0, 1.0, LFOPageParameterDefault, LFOPageDisplay::Volume,
         nullptr, 2, false,
         YTranslateMessage("<name>Threshold On</name> is the level that starts the envelope, like a "
                           "note-on.")},
        {"Threshold Off", "Threshold Off", &e.ThresholdOff, 0.0, 1.0, LFOPageParameterDefault, LFOPageDisplay::Volume,
         nullptr, 2, false,
         YTranslateMessage("<name>Threshold Off</name> is the note-off level: after the start the envelope stays in "
                           "sustain until the level falls below it, then releases.")},
        {"RMSLength", "RMS length", &e.RMSLength, 0.0, 0.1, LFOPageParameterDefault, LFOPageDisplay::TimeMS, nullptr, 2,
         false,
         YTranslateMessage("<name>RMS length</name> is the length of the smoothing window over the input: longer "
                           "means steadier triggering and more delay, too short gives erratic note-ons and "
                           "note-offs.")}};
    // The three controls are kept in members, in this order, indexed into the levels table.
    ThresholdOnControl = AddValueControl(page, levels[0]);
    ThresholdOffControl = AddValueControl(page, levels[1]);
    EnvelopeRMSControl = AddValueControl(page, levels[2]);
    // Starts a new grid row after the level controls. When the last layout is not a grid, the cast
    // yields null and nothing happens.
    if (auto* grid = dynamic_cast<YLayoutGrid*>(page->GetLayouts().back()))
        grid->AddRow();

    auto* on = new YValueLFOEnvelopeAction(YLinkedValue<int>(&e.ActionOn));
    // The switcher resets ON to EnvelopeStartSingle and OFF to EnvelopeStopSingle as defaults.
    on->SetDefaultValue(EnvelopeStartSingle);
    AddSwitcher(page, "ActionOn", "Action ON", on,
                YTranslateMessage("<name>Action ON</name> tells what a note-on (audio or MIDI) does: <b>Start "
                                  "single</b> starts once until all keys are released (MIDI only), <b>Start</b> "
                                  "restarts at every key by jumping into the attack where the value matches, <b>Start "
                                  "forced</b> restarts from the very beginning, <b>Ignore</b> does nothing, the stop "
                                  "actions release instead."));
    auto* off = new YValueLFOEnvelopeAction(YLinkedValue<int>(&e.ActionOff));
    off->SetDefaultValue(EnvelopeStopSingle);
    AddSwitcher(page, "ActionOff", "Action OFF", off,
                YTranslateMessage("<name>Action OFF</name> tells what a note-off does: <b>Stop single</b> releases "
                                  "once when the last key is released (MIDI only), <b>Stop</b> releases at every key "
                                  "release, <b>Ignore</b> does nothing, the start actions start instead."));
    CreateSideChainPanel(page);

    AddGap(page);
    // The shape editor is bound to the envelope's ADSR data and uses the same Kind as the value
    // controls.
    auto* adsr = new YADSREditor(page, "Envelope.ADSR", e.ADSR, Kind);
    adsr->SetText(YTranslateMessage("Shape"), int(YCaptionType::Normal));
    // This vertical column becomes the page's last layout, so the projection panel created below
    // is placed in it under the spacer.
    auto* column = new YLayoutVertical(page);
    column->AddControl(adsr);
    ADSREditor = adsr;
    column->AddControl(new YSpacer(page, "Spacer", {10, 10}));
    EnvelopeProjection = CreateProjectionPanel(page, e.Project, e.PhaseShift, e.IntervalSize);
}

// Builds the Random page. It adds the mode switcher, then the LFOAmount, Speed and Smoothness rows
// and the LFO sync box in its own top layout. It ends with a gap and the projection panel, stored
// in RandomProjection.
void YLFOEditor::BuildRandomPage()
{
    YControl* page = AddModePage("Random", YTranslateMessage("<name>Random mode</name> makes the modulator generate "
                                                             "a pseudo-random sequence that is the same every time. "
                                                             "It depends on <b>Speed</b>, so changing the speed "
                                                             "changes the whole sequence."));
    new YLayoutGrid(page, 4, 0);
    AddSwitcher(page, "Mode", "Mode", new YValueLFORandomMode(YLinkedValue<int>(&LFO->RandomMode)),
                YTranslateMessage("<name>Mode</name>: <b>Smooth</b> gives continuous random modulation whose curve "
                                  "<b>Smoothness</b> shapes from straight lines between the random points (0 %) to a "
                                  "fully smooth curve (100 %); <b>Steps</b> changes in steps at fixed intervals and "
                                  "quantises to as many levels as <b>Smoothness</b> shows in percent (3 % gives the "
                                  "levels 0 %, 50 %, 100 %), at least 2, no quantising at 100 %."));
    // Speed is a percentage over -10..10 with 0 as its default. Smoothness defaults to 1, the top
    // of its range. None of these rows span three cells.
    const ValueRow rows[] = {
        {"LFOAmount", "LFO modulation", &LFO->RandomLFOAmount, 0.0, 1.0, 0.0, LFOPageDisplay::Percents, nullptr, 1,
         false,
         YTranslateMessage("<name>LFO modulation</name> is the share of LFO modulation added to the random generator: "
                           "0 % the randomizer only, 100 % the same as Normal mode.")},
        {"Speed", "Speed", &LFO->RandomSpeed, -10.0, 10.0, 0.0, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Speed</name> of the random changes relative to the current tempo; 0 % is the "
                           "song's tempo.")},
        {"Smoothness", "Smoothness", &LFO->RandomSmoothness, 0.0, 1.0, 1.0, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Smoothness</name> is the amount of smoothing of the random curve against "
                           "abrupt edges.")}};
    for (const ValueRow& row : rows)
        AddValueControl(page, row);
    auto* sync = new YCheckBox(page, "SyncToLFO", LFOPageText(YTranslateMessage("Synchronize to LFO")),
                               YLinkedValue<uint8_t>(reinterpret_cast<uint8_t*>(&LFO->SyncToLFO)));
    sync->SetHelp(YTranslateMessage("<name>Synchronize to LFO</name> synchronises the random sequence to the "
                                    "Normal-mode LFO and so to the host; <b>Speed</b> still applies (+100 % doubles "
                                    "the speed, +200 % quadruples it)."));
    (new YLayoutTop(page))->AddControl(sync);
    // The gap and the fresh top layout make the projection panel land below the sync box.
    AddGap(page);
    new YLayoutTop(page);
    RandomProjection = CreateProjectionPanel(page, LFO->RandomProject, LFO->RandomPhaseShift, LFO->RandomIntervalSize);
}

// Builds the Pitch page. It adds the output frequency range and optional side-chain box, then the
// Shift, Auto-tune and collapsed Detector sub-panels. The Auto-tune panel is kept in
// AutoTunePanel.
void YLFOEditor::BuildPitchPage()
{
    YControl* page =
        AddModePage("Pitch", YTranslateMessage("<name>Pitch mode</name> makes the modulator detect the pitch of the "
                                               "input."));
    YLFOPitch& p = LFO->Pitch;
    const bool knobs = Kind == YValueControlKnob;
    new YLayoutGrid(page, knobs ? 6 : 4, 0);
    // These bounds are the same as the follower's band-pass range. They are used by all four
    // frequency rows on this page.
    constexpr double low = 1.3010299956639813, high = 4.301029995663981;
    const ValueRow levels[] = {
        {"LFOAmount", "LFO modulation", &p.LFOAmount, 0.0, 1.0, 0.0, LFOPageDisplay::Percents, nullptr, 1, true,
         YTranslateMessage("<name>LFO modulation</name> is the share of LFO modulation added to the pitch detector: "
                           "0 % the detector only, 100 % the same as Normal mode.")},
        {"MinFrequency", "Min frequency", &p.MinFrequency, low, high, low, LFOPageDisplay::FrequencyLog, nullptr, 1,
         false,
         YTranslateMessage("<name>Min frequency</name> is the detected frequency that gives the targets their minimum "
                           "value.")},
        {"MaxFrequency", "Max frequency", &p.MaxFrequency, low, high, high, LFOPageDisplay::FrequencyLog, nullptr, 1,
         false,
         YTranslateMessage("<name>Max frequency</name> is the detected frequency that gives the targets their maximum "
                           "value.")}};
    for (const ValueRow& row : levels)
        AddValueControl(page, row);
    CreateSideChainPanel(page);

    YControl* shift = AddSubPanel(page, "Shift", "Shift", int(YCaptionType::Small),
                                  YTranslateMessage("<name>Shift</name> shifts the detected frequency; the three "
                                                    "controls do the same in different units."));
    // Tracker mode uses two columns and the other kinds six.
    new YLayoutGrid(shift, Kind == YValueControlTracker ? 2 : 6, 0);
    // Octaves and Semitones are Integer rows bound to AsInt with a signed format. Cents is a
    // floating Number row with one decimal.
    const ValueRow shifts[] = {
        {"Octaves", "Octaves", &p.ShiftOctaves, -10, 10, 0, LFOPageDisplay::Integer, "{+0}", 1, false,
         YTranslateMessage("<name>Octaves</name> shifts the detected pitch by whole octaves.")},
        {"Semitones", "Semitones", &p.ShiftSemitones, -24, 24, 0, LFOPageDisplay::Integer, "{+0}", 1, false,
         YTranslateMessage("<name>Semitones</name> shifts the detected pitch by semitones.")},
        {"Cents", "Cents", &p.ShiftCents, -100.0, 100.0, 0.0, LFOPageDisplay::Number, "{+0.1}", 1, false,
         YTranslateMessage("<name>Cents</name> shifts the detected pitch by cents of a semitone.")}};
    for (const ValueRow& row : shifts)
        AddValueControl(shift, row);

    AutoTunePanel = AddSubPanel(page, "Auto-tune", "Auto-tune", int(YCaptionType::Small),
                                YTranslateMessage("<name>Auto-tune</name> adjusts the detected pitch the way an "
                                                  "automatic tuner does; the input signal itself is not changed."));
    YContent enable = LFOPageText(YTranslateMessage("Enable"));
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    // The enable button writes the auto-tune flag directly and sits in the panel's caption, just
    // as the projection enable button does.
    auto* tune = new YCaptionButtonEnable(YLinkedValue<bool>(&p.AutoTuneEnable), AutoTunePanel, 1, enable);
    tune->SetHelp(YTranslateMessage("<name><img icon=enable> button</name> switches the auto-tuner on and off."));
    AutoTunePanel->AddCaptionButton(tune);
    tune->Apply(false);
    // The grid is created after the caption button, so it lays out only the Speed and Depth rows.
    new YLayoutGrid(AutoTunePanel, 4, 0);
    const ValueRow tuning[] = {
        {"Speed", "Speed", &p.AutoTuneSpeed, 0.0, 1.0, 0.5, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Speed</name> tells how fast the tuning follows a change of note; faster is "
                           "immediately in tune but less natural.")},
        {"Depth", "Depth", &p.AutoTuneDepth, 0.0, 1.0, 0.5, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Depth</name> tells how exactly in tune the result is: 100 % exactly, less tolerates "
                           "more deviation.")}};
    for (const ValueRow& row : tuning)
        AddValueControl(AutoTunePanel, row);

    YControl* detector = AddSubPanel(page, "Detector", "Detector", int(YCaptionType::Small),
                                     YTranslateMessage("<name>Detector</name> holds the parameters of the pitch "
                                                       "detection, to fit the detector to the material."));
    detector->SetFlag(YFlagCollapsable, true);
    // Collapsed from the start, like the follower's Advanced panel.
    detector->SetCollapsed(true);
    new YLayoutGrid(detector, 4, 0);
    // The range comes from the definition itself. Ordering it with min and max keeps Minimum below
    // Maximum even if the definition stores its bounds reversed.
    const double stabilizationLow = std::min(p.Stabilization.AsFloat.Min, p.Stabilization.AsFloat.Max);
    const double stabilizationHigh = std::max(p.Stabilization.AsFloat.Min, p.Stabilization.AsFloat.Max);
    // The two recognition frequencies share the page's log bounds with their own defaults. The
    // remaining four rows take their defaults from the definitions through the NaN marker.
    const ValueRow rows[] = {
        {"MinFrequencyRec", "Min frequency", &p.MinFrequencyRec, low, high, 1.6989700043360187,
         LFOPageDisplay::FrequencyLog, nullptr, 1, false,
         YTranslateMessage("<name>Min frequency</name> is the lowest frequency accepted as a pitch; anything lower "
                           "counts as an error and is ignored.")},
        {"MaxFrequencyRec", "Max frequency", &p.MaxFrequencyRec, low, high, 3.3010299956639813,
         LFOPageDisplay::FrequencyLog, nullptr, 1, false,
         YTranslateMessage("<name>Max frequency</name> is the highest frequency accepted as a pitch; above 2200 Hz the "
                           "detector's search that avoids harmonics is switched off.")},
        {"Stabilization", "Stabilization", &p.Stabilization, stabilizationLow, stabilizationHigh,
         LFOPageParameterDefault, LFOPageDisplay::TimeMS, nullptr, 1, false,
         YTranslateMessage("<name>Stabilization</name> tells how fast the pitch may make larger jumps, against short "
                           "inharmonic passages such as in voice.")},
        {"Speed", "Speed", &p.Speed, 0.0, 1.0, LFOPageParameterDefault, LFOPageDisplay::Percents, nullptr, 1, false,
         YTranslateMessage("<name>Speed</name> tells how fast the pitch may change at all.")},
        {"Accuracy", "Accuracy", &p.Accuracy, 0.0, 1.0, LFOPageParameterDefault, LFOPageDisplay::Percents, nullptr, 1,
         false,
         YTranslateMessage("<name>Accuracy</name> trades the speed and accuracy of the detection against CPU "
                           "load.")},
        {"Threshold", "Threshold", &p.Threshold, 0.0, 1.0, LFOPageParameterDefault, LFOPageDisplay::Volume, nullptr, 1,
         false,
         YTranslateMessage("<name>Threshold</name> is the minimum input level for the pitch to change, against the "
                           "unstable starts and ends of notes and the noise between them.")}};
    // None of the detector rows span three cells or use scaling, so each fills one cell of the
    // four-column grid.
    for (const ValueRow& row : rows)
        AddValueControl(detector, row);
}
