// A modulator's envelope and wave as the host hears them: a drag in the modulator editor's ADSR
// editor or wave (signal-generator) editor is one gesture of the host parameters of that
// envelope or wave, each begun before its values and ended after them; the editors' item and
// phase events send the sub-parameters they name; the host's changes of those parameters refresh
// the open editors at the plug-in's next tick and are not sent back.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "YEditorWindowsTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/modulators/YLFOEditor.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YStepSequencerEditor.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YTabSet.h"
#include "modulation/arp/YArp.h"
#include "modulation/lfo/YLFO.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/parameters/YParameterADSRT.h"
#include "modulation/parameters/YParameterSignalGeneratorT.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// The kinds of calls per host index, in order, with repeats folded.
std::map<int, std::vector<std::string>> ByIndex(const std::vector<std::string>& events)
{
    // Groups the recorded host calls by parameter index; each event is a kind, a space, then the
    // index, so "begin 12" gives kind "begin" for index 12.
    std::map<int, std::vector<std::string>> calls;
    for (const std::string& event : events)
    {
        const size_t space = event.find(' ');
        // The first event of an index creates its empty list through the map's operator[]; the
        // text after the space is read as the index.
        std::vector<std::string>& kinds = calls[std::stoi(event.substr(space + 1))];
        const std::string kind = event.substr(0, space);
        // Only a kind unlike the last one of the same index is kept, so "begin 5", "set 5", "set
        // 5", "end 5" fold into begin, set, end, while "set" after "end" would still show as a
        // second gesture.
        if (kinds.empty() || kinds.back() != kind)
            kinds.push_back(kind);
    }
    return calls;
}

// Opens the first modulator's editor over the gesture-recording plug-in and gives each test a
// clean record of host calls, with helpers to find the automation block over a modulator part,
// switch the editor's mode tab, drag a value control with the mouse and check that a block saw
// exactly one gesture per parameter.
class YModulatorShapeHostEditTest : public YGestureEditorTest
{
protected:
    // The base fixture builds the plug-in's editor in the sliders mode.
    YEditorMode Mode() const override { return YEditorMode::Sliders; }
    void SetUp() override
    {
        YGestureEditorTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Opens modulator 0's editor window; the cast assumes the returned window is a YLFOEditor,
        // and the later test relies on a second open with false giving back this same object.
        Window = static_cast<YLFOEditor*>(YLFOEditor::Open(*Plugin, 0, false));
        ASSERT_NE(Window, nullptr);
        // Pumping lays the new window out; the calls the opening made are then dropped from both
        // records, so each test sees only what it causes.
        System->Pump();
        Host.Take();
        Host.Sent.clear();
    }

    YLFO& LFO() { return (*Plugin->GetModulators())[0]; }
    // The adapter of type A over the object.
    template <class A, class T>
    A* Adapter(const T& object)
    {
        // Walks every automation adapter and matches on both the adapter's type and the address of
        // the object it covers, so two parts of one modulator with different adapter types are
        // told apart; nullptr when none matches.
        const auto& adapters = Plugin->GetAutomationAdapters();
        for (int i = 0; i < adapters.GetCount(); ++i)
            if (auto* adapter = dynamic_cast<A*>(adapters[i]); adapter != nullptr && adapter->Object == &object)
                return adapter;
        return nullptr;
    }
    void ShowMode(int tab)
    {
        // Selecting the tab only posts its change; processing the events, relayout and pump are
        // all needed before the chosen mode's editors are visible and have rectangles to click on.
        Window->GetModeContainer()->GetTabSet()->SetSelected(tab, true);
        YEventProcessor::GetGlobal().ProcessEvents();
        Window->Relayout();
        System->Pump();
    }
    // A drag on a value control of the modulator's window: the button goes down left of the
    // value's text, the pointer moves up and right (or down and left) in steps, the button comes up.
    void Drag(YControl* control, YControl* window = nullptr, int direction = 1)
    {
        window = window != nullptr ? window : Window;
        const YRect rect = control->GetRectInWindow();
        // A knob is grabbed 4 pixels in from its left edge, any other control a fifth of its width
        // in, left of the value text.
        const int x = dynamic_cast<YKnob*>(control) != nullptr ? rect.x1 + 4 : rect.x1 + (rect.x2 - rect.x1) / 5;
        const int y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(window, YMsgLeftDown, x, y);
        // Five moves of 4 pixels with the left button held: with direction 1 the pointer goes from
        // (x, y) to (x + 20, y - 20), and with -1 the same distance down and left.
        for (int step = 1; step <= 5; ++step)
            System->InjectMouse(window, YMsgMouseMove, x + 4 * step * direction, y - 4 * step * direction,
                                YModLeftButton);
        // The button comes up where the last move ended, 20 pixels each way from the start, so the
        // release adds no further change.
        System->InjectMouse(window, YMsgLeftUp, x + 20 * direction, y - 20 * direction);
    }
    // Every parameter the host heard of lies in the block and had one gesture: begin, its values,
    // end; the edited one among them.
    void ExpectOneGestureOfTheBlock(const YAudioPlugin::AutomationAdapter& block, int edited)
    {
        // Take empties the call record, so a second check in the same test sees only newer calls.
        const auto calls = ByIndex(Host.Take());
        // The edited sub-parameter, counted from the block's first index, must be among the
        // indexes the host heard.
        ASSERT_TRUE(calls.count(block.FirstIndex + edited)) << edited;
        for (const auto& [index, kinds] : calls)
        {
            EXPECT_GE(index, block.FirstIndex);
            // Every heard index lies inside the block, FirstIndex up to but not including
            // FirstIndex + Count.
            EXPECT_LT(index, block.FirstIndex + block.Count);
            // After folding, several values in a row still read as one "set", so this demands one
            // begin before them and one end after them per index.
            EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "set", "end"})) << index;
        }
        EXPECT_FALSE(Plugin->IsEditGestureOpen());
    }

    // Set in SetUp; the arpeggiator test clears it when it replaces the plug-in.
    YLFOEditor* Window = nullptr;
};

using ADSRAdapter = YParameterADSRT<YParameterSpecialBaseCustom<YADSR>>;
using ShapeAdapter = YParameterSignalGeneratorT<YSignalGeneratorCustomBase>;
using TransformationsAdapter = YParameterSignalGeneratorTransformationsT<YSignalGeneratorCustomBase>;
using StepValuesAdapter = YParameterSignalGeneratorStepSequencerT<YSignalGeneratorCustomBase>;
using StepTypesAdapter = YParameterSignalGeneratorStepSequencerTypesT<YSignalGeneratorCustomBase>;

} // namespace

TEST_F(YModulatorShapeHostEditTest, ADragInTheADSREditorIsOneGestureOfTheEnvelopesParameters)
{
    // The envelope tab shows the ADSR editor, whose attack control must be visible to be dragged.
    ShowMode(int(LFOModeMIDIEnvelope));
    auto* adsr = dynamic_cast<YADSREditor*>(LFO().Envelope.ADSREditor);
    ASSERT_NE(adsr, nullptr);
    const ADSRAdapter* block = Adapter<ADSRAdapter>(LFO().Envelope.ADSR);
    ASSERT_NE(block, nullptr);
    YControl* attack = adsr->GetValueControl("Attack");
    ASSERT_NE(attack, nullptr);
    ASSERT_TRUE(attack->IsVisible());
    const double before = LFO().Envelope.ADSR.Values[YADSR::IndexAttack];
    Drag(attack);
    const double after = LFO().Envelope.ADSR.Values[YADSR::IndexAttack];
    EXPECT_NE(after, before);
    // Sub-parameter 1 of the envelope block is the attack, the same index the loop below reads.
    ExpectOneGestureOfTheBlock(*block, 1);
    // The host heard the attack the envelope has now.
    ASSERT_FALSE(Host.Sent.empty());
    // Stays -1 if the attack's index was never sent; each later send at that index overwrites it,
    // so the last value heard is kept.
    double heard = -1;
    for (const auto& [index, value] : Host.Sent)
        if (index == block->FirstIndex + 1)
            heard = value;
    // The host must get the attack's new value in the block's normalised form.
    EXPECT_DOUBLE_EQ(heard, ADSRAdapter::Normalise(1, after));
}

TEST_F(YModulatorShapeHostEditTest, ADragInTheWaveEditorIsOneGestureOfTheWavesShapeParameters)
{
    // Tab 0 shows the wave editor and its shape control.
    ShowMode(0);
    auto* wave = dynamic_cast<YSignalGeneratorEditor*>(LFO().SignalEditor);
    ASSERT_NE(wave, nullptr);
    const ShapeAdapter* block = Adapter<ShapeAdapter>(LFO().Signal);
    ASSERT_NE(block, nullptr);
    YControl* shape = wave->GetShapeControl();
    ASSERT_TRUE(shape->IsVisible());
    const double before = LFO().Signal.ShapePosition;
    Drag(shape);
    EXPECT_NE(LFO().Signal.ShapePosition, before);
    // Sub-parameter 0 of the shape block is the shape position that was dragged.
    ExpectOneGestureOfTheBlock(*block, 0);
    ASSERT_FALSE(Host.Sent.empty());
    EXPECT_EQ(Host.Sent.back().first, block->FirstIndex + 3);
}

TEST_F(YModulatorShapeHostEditTest, TheWaveEditorsEventsSendTheSubParametersTheyName)
{
    auto* wave = dynamic_cast<YSignalGeneratorEditor*>(LFO().SignalEditor);
    ASSERT_NE(wave, nullptr);
    const auto* transformations = Adapter<TransformationsAdapter>(LFO().Signal);
    const auto* values = Adapter<StepValuesAdapter>(LFO().Signal);
    const auto* types = Adapter<StepTypesAdapter>(LFO().Signal);
    ASSERT_NE(transformations, nullptr);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(types, nullptr);
    struct Case
    {
        const char* Name;
        std::function<void()> Fire;
        std::vector<int> Sent; // host indexes, in order, a value sent beside it first counted once
    };
    // Fires a bar event naming item k, as a click on step k would.
    auto item = [](YEvent<YOnBarChangedParams>& event, int k)
    {
        YOnBarChangedParams params;
        params.item = k;
        event.Execute(params);
    };
    auto notify = [](YEvent<YOnNotifyParams>& event) { event.Execute(YOnNotifyParams{}); };
    // First host index of each block; every expected index in the cases below is counted from one
    // of them.
    const int t = transformations->FirstIndex, v = values->FirstIndex, s = types->FirstIndex;
    const Case cases[] = {
        {"transformation", [&] { notify(wave->AdvancedChanged); }, {t, t + 1, t + 2, t + 3}},
        {"phase", [&] { notify(wave->ViewerChanged); }, {t}},
        {"step value", [&] { item(wave->StepValueChanged, 5); }, {v + 5}},
        {"last step value", [&] { item(wave->StepValueChanged, 31); }, {v + 31}},
        {"step value past the steps", [&] { item(wave->StepValueChanged, 32); }, {}},
        {"step type", [&] { item(wave->StepTypeChanged, 7); }, {s + 7}},
        {"step type before the steps", [&] { item(wave->StepTypeChanged, -1); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Host.Sent.clear();
        c.Fire();
        // Consecutive sends to one index are counted once, which folds the pair a step type sends
        // into a single entry.
        std::vector<int> sent;
        for (const auto& [index, value] : Host.Sent)
            if (sent.empty() || sent.back() != index)
                sent.push_back(index);
        EXPECT_EQ(sent, c.Sent);
    }
    // A step type goes with a value beside it first, so that a host ignoring repeats records it.
    Host.Sent.clear();
    item(wave->StepTypeChanged, 7);
    // Unfolded, the step type gives exactly two sends to its index, the first different from the
    // second and the second the step's type over 36.
    ASSERT_EQ(Host.Sent.size(), 2u);
    EXPECT_NE(Host.Sent[0].second, Host.Sent[1].second);
    EXPECT_DOUBLE_EQ(Host.Sent[1].second, double(LFO().Signal.StepTypes[7]) / 36);
}

TEST_F(YModulatorShapeHostEditTest, TheStepSequencersRandomStepsAndCancelReachTheHostAsOneGestureEach)
{
    ShowMode(0);
    auto* wave = dynamic_cast<YSignalGeneratorEditor*>(LFO().SignalEditor);
    ASSERT_NE(wave, nullptr);
    const auto* values = Adapter<StepValuesAdapter>(LFO().Signal);
    const auto* types = Adapter<StepTypesAdapter>(LFO().Signal);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(types, nullptr);
    YSignalGenerator& signal = LFO().Signal;
    // With 16 steps in use, the arrays are still compared over 32 entries below, so changes past
    // the used steps are also caught.
    signal.StepItemCount = 16;
    wave->OpenStepSequencer();
    YStepSequencerEditor* steps = wave->GetStepSequencerWindow();
    ASSERT_NE(steps, nullptr);
    // Opening the step sequencer may itself send values; those are dropped before the buttons are
    // pressed.
    System->Pump();
    Host.Take();
    Host.Sent.clear();
    // The steps as the window opened, which Cancel must give back at the end.
    const std::vector<uint8_t> typesBefore(signal.StepTypes, signal.StepTypes + 32);
    const std::vector<float> valuesBefore(signal.StepValues, signal.StepValues + 32);

    // Each button is one gesture of every step it changed, whose last value is the step's own.
    for (const char* button : {"RandomShapes", "RandomValues", "cancelbutton"})
    {
        SCOPED_TRACE(button);
        YControl* control = steps->FindControl(button);
        ASSERT_NE(control, nullptr);
        const std::vector<uint8_t> oldTypes(signal.StepTypes, signal.StepTypes + 32);
        const std::vector<float> oldValues(signal.StepValues, signal.StepValues + 32);
        const YRect rect = control->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        // The pointer moves onto the button before pressing it, as a user's hover would.
        System->InjectMouse(steps, YMsgMouseMove, x, y);
        System->InjectMouse(steps, YMsgLeftDown, x, y);
        System->InjectMouse(steps, YMsgLeftUp, x, y);
        // Runs the button's posted handler so its changes and host calls happen before the check.
        YEventProcessor::GetGlobal().ProcessEvents();
        const auto calls = ByIndex(Host.Take());
        // Keeps the last value sent per index, the one the host ends with.
        std::map<int, double> heard;
        for (const auto& [index, value] : Host.Sent)
            heard[index] = value;
        Host.Sent.clear();
        int changed = 0;
        for (int i = 0; i < 32; ++i)
        {
            if (oldTypes[i] != signal.StepTypes[i])
            {
                ++changed;
                ASSERT_TRUE(calls.count(types->FirstIndex + i)) << i;
                // The last type the host heard must be the step's own type in the same normalised
                // form as the event test above.
                EXPECT_DOUBLE_EQ(heard[types->FirstIndex + i], double(signal.StepTypes[i]) / 36) << i;
            }
            if (oldValues[i] != signal.StepValues[i])
            {
                ++changed;
                ASSERT_TRUE(calls.count(values->FirstIndex + i)) << i;
            }
        }
        // Each button must change at least one step, Cancel included, since the random buttons
        // changed them first.
        EXPECT_GT(changed, 0);
        for (const auto& [index, kinds] : calls)
            EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "set", "end"})) << index;
        EXPECT_FALSE(Plugin->IsEditGestureOpen());
    }
    // Cancel gave back the steps the window opened with.
    EXPECT_EQ(std::vector<uint8_t>(signal.StepTypes, signal.StepTypes + 32), typesBefore);
    EXPECT_EQ(std::vector<float>(signal.StepValues, signal.StepValues + 32), valuesBefore);
}

TEST_F(YModulatorShapeHostEditTest, TheHostsChangesRefreshTheOpenEditorsAtTheNextTickAndAreNotSentBack)
{
    ShowMode(int(LFOModeMIDIEnvelope));
    auto* adsr = dynamic_cast<YADSREditor*>(LFO().Envelope.ADSREditor);
    auto* wave = dynamic_cast<YSignalGeneratorEditor*>(LFO().SignalEditor);
    ASSERT_NE(adsr, nullptr);
    ASSERT_NE(wave, nullptr);
    const ADSRAdapter* envelope = Adapter<ADSRAdapter>(LFO().Envelope.ADSR);
    const ShapeAdapter* shape = Adapter<ShapeAdapter>(LFO().Signal);
    ASSERT_NE(envelope, nullptr);
    ASSERT_NE(shape, nullptr);
    auto* attack = dynamic_cast<YControlValue*>(adsr->GetValueControl("Attack"));
    auto* position = dynamic_cast<YControlValue*>(wave->GetShapeControl());
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(position, nullptr);
    // The preview's first point at full level ends the attack (the delay is 0).
    auto attackEnd = [&]
    {
        // Reads the ADSR editor's preview curve; -1 means no point reached full level.
        const YEnvelope& preview = adsr->GetPreview();
        for (int i = 0; i < preview.GetCount(); ++i)
            if (preview[i].y > 0.999)
                return preview[i].x;
        return -1.0;
    };

    Plugin->SetParameter(envelope->FirstIndex + 1, false, 0.5); // 625 ms
    Plugin->SetParameter(shape->FirstIndex, false, 0.5);        // shape 7.5
    // Before the tick the preview still shows the old attack.
    EXPECT_NE(attackEnd(), 0.625);
    // The plug-in's tick is what pulls the host's changes into the open editor.
    Plugin->OnTimer();
    EXPECT_NEAR(attackEnd(), 0.625, 1e-9);
    EXPECT_NEAR(attack->GetValue()->Get01(), 0.5, 1e-9);
    EXPECT_NEAR(position->GetValue()->Get01(), 0.5, 1e-9);
    // Neither the call record nor the sent values may hold anything: the refresh does not echo the
    // host's change back.
    EXPECT_TRUE(Host.Take().empty());
    EXPECT_TRUE(Host.Sent.empty());

    // Closed and opened again, the editor follows the host as before.
    YLFOEditor::Open(*Plugin, 0, true);
    // Changed while the editor is closed; its timer runs with no window to refresh.
    Plugin->SetParameter(envelope->FirstIndex + 1, false, 0.25);
    Plugin->OnTimer();
    // Opening again returns the same window object the fixture holds, so Window and attackEnd stay
    // valid.
    ASSERT_EQ(YLFOEditor::Open(*Plugin, 0, false), Window);
    Plugin->SetParameter(envelope->FirstIndex + 1, false, 0.0);
    Plugin->OnTimer();
    // An attack of 0 puts the preview's first full-level point at 0.
    EXPECT_NEAR(attackEnd(), 0.0, 1e-9);
    EXPECT_TRUE(Host.Take().empty());
    EXPECT_TRUE(Host.Sent.empty());
}

TEST_F(YModulatorShapeHostEditTest, ADragInTheMultiparameterWindowIsOneGesture)
{
    // The multiparameter's first target with a range of its own, whose value the window edits.
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    multi[0].SetParameter(FindParameter(*Plugin, "Width"), *Plugin);
    multi[0].ParameterEnabled = true;
    // The target is given its own interval range instead of the first one, which is what makes the
    // window's Value control editable.
    multi[0].UseFirstRange = false;
    multi[0].FullRange = RangeInterval;
    ASSERT_TRUE(multi.OpenEditor(0, false));
    auto* window = dynamic_cast<YMultiParameterEditor*>(multi.GetEditor());
    ASSERT_NE(window, nullptr);
    // Selecting the target and laying the window out gives the Value control a visible, enabled
    // rectangle.
    window->SelectTarget(0);
    window->Relayout();
    System->Pump();
    YControl* value = window->FindControl("Value");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->IsVisible());
    ASSERT_TRUE(value->IsEnabled());
    // Drops the calls made by opening and setting up the window.
    Host.Take();
    // Mouse events go to the multiparameter's own window, not the modulator editor.
    Drag(value, window);
    const auto calls = ByIndex(Host.Take());
    ASSERT_FALSE(calls.empty());
    for (const auto& [index, kinds] : calls)
        EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "set", "end"})) << index;
    EXPECT_FALSE(Plugin->IsEditGestureOpen());
}

TEST_F(YModulatorShapeHostEditTest, ADragInTheArpeggiatorWindowIsOneGesture)
{
    // The product has no arpeggiator: a plug-in with one, its editor open.
    Plugin.reset();
    // The fixture's window belonged to the old plug-in, so it is cleared before anything could use
    // it.
    Window = nullptr;
    // A plug-in built with an arpeggiator installed through the setup callback.
    Plugin = MakeRecorderPlugin(44100, 512, {},
                                [](YQuorvaneAudioEffectPlugin& plugin) { plugin.SetArp(std::make_unique<YArp>()); });
    ASSERT_NE(Plugin, nullptr);
    // The new plug-in reports to the same recording host the checks read.
    Plugin->SetHostAdapter(&Host);
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    System->Pump();
    YArp* arp = Plugin->GetArp();
    ASSERT_NE(arp, nullptr);
    ASSERT_TRUE(arp->OpenEditor(*Plugin, false));
    auto* window = dynamic_cast<YControl*>(arp->GetEditor());
    ASSERT_NE(window, nullptr);
    window->Relayout();
    System->Pump();
    YControl* length = window->FindControl("NoteLength");
    ASSERT_NE(length, nullptr);
    ASSERT_TRUE(length->IsVisible());
    // Drops the calls from opening the plug-in's editor and the arpeggiator window.
    Host.Take();
    // The note length starts at its top: the drag goes down.
    Drag(length, window, -1);
    // Any parameter the drag touched must show a single begin, set, end and leave no gesture open.
    const auto calls = ByIndex(Host.Take());
    ASSERT_FALSE(calls.empty());
    for (const auto& [index, kinds] : calls)
        EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "set", "end"})) << index;
    EXPECT_FALSE(Plugin->IsEditGestureOpen());
}
