// The "Set" button under the toolbar's AGC switch: with the automatic gain running on the host's
// audio, a click takes the gain it reached into the effect's output gain, which the host hears.
// With Shift, Control and Alt held it does so for every preset of the plug-in's preset manager,
// the automatic gain measuring over windows of 3 s, and writes the preset file once, at the end.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/midi/YControllerEditor.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "editor/toolbar/YPresetGainBatch.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YWindowMessage.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/dialogs/YProgressWindow.h"
#include "modulation/lfo/YLFO.h"
#include "gui/standard/YButton.h"
#include "module/YLibrary.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "presets/YClipboardStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class YAGCSetButtonTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The preset file lives in the user data folder of the initialised library; this thread
        // is the main thread.
        YLibraryInitialize();
        YMainLoop::Stop();
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0, 512);
        ASSERT_NE(Plugin, nullptr);
        // The batch works on every preset of the library: the test's alone, not the shipped ones.
        Plugin->PresetManager.ChangePresets(
            [](YXmlItem& root)
            {
                root.RemoveAllSubItems();
                return true;
            });
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YGuiTest::TearDown();
        YLibraryFinalize();
    }

    YControl* Find(const char* name)
    {
        return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl()->FindControl(name);
    }
    void Click(const char* name)
    {
        YControl* control = Find(name);
        ASSERT_NE(control, nullptr) << name;
        YControl* top = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
        const YRect rect = control->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(top, YMsgLeftDown, x, y);
        System->InjectMouse(top, YMsgLeftUp, x, y);
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    // The effect's output gain in decibels.
    double OutputGain() { return OutputGainOf(*Plugin); }
    static double OutputGainOf(YQuorvaneAudioEffectPlugin& plugin)
    {
        YAudioEffectPlugin* effect = plugin.GetEffect();
        for (int i = 0; i < effect->GetParameterCount(); ++i)
        {
            const YPluginParameter& parameter = effect->GetParameters()[i];
            if (parameter.Type == YPluginParameter::TypeFloat && (parameter.Flags & YPluginParameter::FlagOutputGain))
                return parameter.AsFloat.Value;
        }
        ADD_FAILURE() << "The effect has no output gain.";
        return 0.0;
    }

    // Four seconds of a tone through the plug-in: the automatic gain settles on its level.
    void RenderTone()
    {
        const int frames = 4 * 44100;
        std::vector<float> left(frames), right(frames);
        for (int i = 0; i < frames; ++i)
            left[i] = right[i] = 0.05f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
        RenderStereo(*Plugin, left, right, 512);
    }

    YPluginToolbar& Toolbar() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetToolbar(); }
    std::string PresetFilePath() { return Plugin->PresetManager.GetFilePath().ToStdString(); }
    std::string PresetFileBytes()
    {
        std::ifstream file(PresetFilePath(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Three presets whose output gains lie 10 dB apart, under names that capitalising changes;
    // prepare (when given) changes the settings of preset i before it is added.
    void AddBatchPresets(const std::function<void(size_t)>& prepare = nullptr)
    {
        const std::pair<const char*, double> presets[] = {{"warm hall", -6.0}, {"BRIGHT ROOM", 0.0}, {"  dark  ", 4.0}};
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& [name, decibels] = presets[i];
            double factor = std::pow(10.0, (decibels - OutputGain()) / 20.0);
            Plugin->CorrectOutputGain(&factor);
            ASSERT_NEAR(OutputGain(), decibels, 1e-9);
            if (prepare)
                prepare(i);
            ASSERT_TRUE(Plugin->PresetManager.AddPreset(name));
        }
    }

    // The MIDI controller flags and the first two controllers (enabled, number).
    struct ControllerState
    {
        bool ControllersOn = false, NotesOn = false;
        bool FirstOn = false;
        int FirstNumber = 1;
        bool SecondOn = false;
        int SecondNumber = 1;
        bool operator==(const ControllerState&) const = default;
    };
    ControllerState Controllers() { return ControllersOf(*Plugin); }
    static ControllerState ControllersOf(YQuorvaneAudioEffectPlugin& plugin)
    {
        ControllerState state;
        state.ControllersOn = plugin.ControllersEnabled;
        state.NotesOn = plugin.NoteControllersEnabled;
        state.FirstOn = plugin.GetController(0).Enabled.AsSwitch.Value;
        state.FirstNumber = plugin.GetController(0).Controller;
        state.SecondOn = plugin.GetController(1).Enabled.AsSwitch.Value;
        state.SecondNumber = plugin.GetController(1).Controller;
        return state;
    }
    void SetControllers(const ControllerState& state)
    {
        Plugin->ControllersEnabled = state.ControllersOn;
        Plugin->NoteControllersEnabled = state.NotesOn;
        Plugin->GetController(0).Enabled.AsSwitch.Value = state.FirstOn;
        Plugin->GetController(0).Controller = state.FirstNumber;
        Plugin->GetController(1).Enabled.AsSwitch.Value = state.SecondOn;
        Plugin->GetController(1).Controller = state.SecondNumber;
    }

    // Clicks "Set" with Shift, Control and Alt held; the errors shown are collected.
    void ClickSetForAllPresets()
    {
        Windows->MessageViewer = [this](const YString& text, YControl*, const YString&)
        { Errors.push_back(text.ToStdString()); };
        System->SetModifierState(YPluginToolbar::CommandKey | YPluginToolbar::OptionKey | YPluginToolbar::ShiftKey);
        Click("SetAGC");
        System->SetModifierState(0);
    }

    // What a preset of the file holds when another instance loads it.
    struct StoredPreset
    {
        std::string Name;
        double OutputGain = 0.0;
        std::string MultiParameterName;
        // The targets of the first multiparameter's and the first modulator's links, "-" marking
        // a link that is not enabled.
        std::vector<std::string> MultiParameterLinks, ModulatorLinks;
        ControllerState Controllers;
        // The value of the first multiparameter's first target.
        double Target = 0.0;
    };
    std::vector<StoredPreset> PresetsOnDisk()
    {
        std::vector<StoredPreset> found;
        auto reader = MakeProductPlugin(44100.0, 512);
        if (reader == nullptr)
            return found;
        auto& manager = reader->PresetManager;
        manager.LoadXML();
        YPresetList list;
        YPresetManagerBase::CollectPresets(manager.GetPresetTree(), list, true);
        std::vector<YString> paths;
        for (YXmlItem* preset : list)
            paths.push_back(YPresetManagerBase::GetPresetPath(*preset));
        for (const YString& path : paths)
        {
            YXmlItem* preset = YPresetManagerBase::FindPreset(manager.GetPresetTree(), path);
            EXPECT_NE(preset, nullptr);
            if (preset == nullptr)
                continue;
            StoredPreset stored;
            stored.Name = preset->GetAttributeWithDefault("name", YString()).ToStdString();
            EXPECT_TRUE(manager.LoadPreset(*preset, nullptr)) << stored.Name;
            stored.OutputGain = OutputGainOf(*reader);
            YMultiParameter& multi = reader->GetMultiParameter(0);
            stored.MultiParameterName = multi.Name.ToStdString();
            stored.MultiParameterLinks = LinkTargets(multi);
            stored.ModulatorLinks = LinkTargets((*reader->GetModulators())[0]);
            stored.Controllers = ControllersOf(*reader);
            stored.Target = multi.GetCount() > 0 && multi[0].index >= 0 ? reader->GetParameter(multi[0].index) : -1.0;
            found.push_back(stored);
        }
        return found;
    }
    template <class Links>
    static std::vector<std::string> LinkTargets(Links& links)
    {
        std::vector<std::string> targets;
        for (int i = 0; i < links.GetCount(); ++i)
            targets.push_back(links[i].ParameterEnabled ? links[i].ParameterName.ToStdString() : "-");
        return targets;
    }

    // Host parameters of the effect that links may move: neither the output gain nor the
    // multiparameters' own.
    std::vector<int> LinkableParameters(size_t count)
    {
        std::vector<int> found;
        for (int i = 0; i < Plugin->GetParameterCount() && found.size() < count; ++i)
        {
            const YString id = Plugin->GetParameterID(i);
            if (id.Find("MultiParameter") != 0 && id.Find("Gain") < 0 && id.Find("Bypass") < 0)
                found.push_back(i);
        }
        return found;
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    std::vector<std::string> Errors;
};

} // namespace

TEST_F(YAGCSetButtonTest, SetTakesTheAutomaticGainIntoTheOutputGain)
{
    ASSERT_NE(Find("SetAGC"), nullptr);
    Click("AGC");
    ASSERT_TRUE(Plugin->IsAutomaticGainEnabled());

    // Four seconds of a tone: past the first two, when the gain may only attenuate, the automatic
    // gain matches the output to the input's loudness.
    const int frames = 4 * 44100;
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i)
        left[i] = right[i] = 0.05f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / 44100.0f);
    RenderStereo(*Plugin, left, right, 512);
    const double gain = Plugin->GetOutputStage().GetAutomaticGain();
    ASSERT_GT(gain, 0.0);
    ASSERT_GT(std::fabs(20.0 * std::log10(gain)), 0.01);

    const double before = OutputGain();
    Click("SetAGC");
    EXPECT_NEAR(OutputGain(), before + 20.0 * std::log10(gain), 1e-6);
}

TEST_F(YAGCSetButtonTest, SetWithShiftControlAndAltCorrectsEveryPresetAndWritesTheFileOnce)
{
    // A named multiparameter and a modulator, each with a link that is not enabled.
    const std::vector<int> targets = LinkableParameters(3);
    ASSERT_EQ(targets.size(), 3u);
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    ASSERT_NE(Plugin->GetModulators(), nullptr);
    YLFO& modulator = (*Plugin->GetModulators())[0];
    {
        YLockGuard hold(MultiParameterLock);
        multi.Name = "SWELL pedal";
        multi[0].SetParameter(targets[0], *Plugin);
        multi[0].ParameterEnabled = true;
        multi.AddParameter().SetParameter(targets[1], *Plugin);
        multi.AddParameter().SetParameter(targets[2], *Plugin);
        multi[1].ParameterEnabled = false;
    }
    {
        YLockGuard hold(LFOLock());
        modulator[0].SetParameter(targets[0], *Plugin);
        modulator[0].ParameterEnabled = false;
        modulator.AddParameter().SetParameter(targets[2], *Plugin);
    }
    const std::vector<std::string> before3 = LinkTargets(multi);
    const std::string first = before3[0], third = before3[2];
    ASSERT_EQ(LinkTargets(modulator), std::vector<std::string>({"-", third}));

    // The multiparameter's knob stands at 0.8 while its value is still gliding from 0.2: its
    // target is far from where 0.8 puts it.
    {
        YLockGuard hold(MultiParameterLock);
        multi[0].Value.AsFloat.Value = 0.1;
        multi[0].MaxValue.AsFloat.Value = 0.9;
        multi.Speed.AsFloat.Value = 5.0;
        multi.Value.AsFloat.Value = 0.8;
        multi.CurrentValue = 0.2;
    }
    const double targetAtKnob = multi.MapThroughFirstLink(0.8);
    Plugin->SetParameter(targets[0], false, multi.MapThroughFirstLink(0.2));
    ASSERT_GT(std::fabs(Plugin->GetParameter(targets[0]) - targetAtKnob), 0.1);

    // The MIDI settings' first preset: controller 1 on a number of its own defaults.
    const ControllerState midiPreset{true, false, false, 11, true, 74};
    SetControllers(midiPreset);
    {
        YControllerEditor midiSettings(*Plugin);
        ASSERT_TRUE(midiSettings.GetPresetManager().AddPreset("Standard"));
    }
    // Per preset: its controllers, whether the batch names it, and the controllers it ends with.
    struct ControllerCase
    {
        ControllerState Stored;
        bool Named;
        ControllerState Expected;
    };
    const ControllerCase controllerCases[] = {
        // Controller 0 on a number that neither default set gives it: the preset keeps it.
        {{true, false, true, 20, false, 1}, true, {true, false, true, 20, false, 1}},
        // Controller 0 on a default number: the MIDI settings' first preset replaces them.
        {{true, false, true, 11, false, 1}, false, midiPreset},
        // MIDI controllers off: they are reset all the same; note controllers on: kept as they are.
        {{false, false, true, 20, false, 1}, false, {false, false, false, 11, true, 74}},
    };
    AddBatchPresets([&](size_t i) { SetControllers(controllerCases[i].Stored); });
    // Note controllers on: the controllers stay as they are, named or not.
    const ControllerState notes{true, true, true, 20, false, 1};
    SetControllers(notes);
    ASSERT_TRUE(Plugin->PresetManager.AddPreset("organ"));
    YClipboardStore::SetClipboardText("unchanged");
    ASSERT_EQ(Plugin->GetAutomaticGainWindow(), 0.4);

    std::vector<double> before, measured;
    std::vector<ControllerState> controllers;
    int shown = 0;
    Toolbar().PresetBatchMeasurer = [&](YPresetBatchProgress& progress)
    {
        // The batch runs behind its progress window, the automatic gain switched on and measuring
        // over windows of 3 s.
        shown += progress.GetWindow().GetFlag(YFlagVisible) ? 1 : 0;
        EXPECT_TRUE(Plugin->IsAutomaticGainEnabled());
        EXPECT_EQ(Plugin->GetAutomaticGainWindow(), 3.0);
        EXPECT_TRUE(Plugin->GetOutputStage().IsAutomaticGainActive());
        EXPECT_EQ(Plugin->GetOutputStage().GetAutomaticGainWindow(), 3.0);
        // The multiparameter stands at its knob's value, its target with it.
        EXPECT_DOUBLE_EQ(multi.CurrentValue, 0.8);
        EXPECT_DOUBLE_EQ(multi.Value.AppliedValue, 0.8);
        EXPECT_NEAR(Plugin->GetParameter(targets[0]), targetAtKnob, 1e-6);
        controllers.push_back(Controllers());
        before.push_back(OutputGain());
        RenderTone();
        measured.push_back(Plugin->GetOutputStage().GetAutomaticGain());
        Plugin->ComputeOptimalOutputGain();
    };
    ClickSetForAllPresets();
    // The preset that kept its own controllers is named in a message and on the clipboard.
    EXPECT_EQ(Errors, std::vector<std::string>({"Following presets had predefined MIDI:\nwarm hall"}));
    EXPECT_EQ(YClipboardStore::GetClipboardText().ToStdString(), "warm hall");
    ASSERT_EQ(controllers.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(controllers[i], controllerCases[i].Expected) << i;
    EXPECT_EQ(controllers[3], notes);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(measured.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(before[i], (std::vector<double>{-6.0, 0.0, 4.0, 4.0})[i], 1e-9);
    EXPECT_EQ(shown, 4);

    EXPECT_EQ(std::system(("xmllint --noout '" + PresetFilePath() + "' 2>/dev/null").c_str()), 0);
    const auto presets = PresetsOnDisk();
    ASSERT_EQ(presets.size(), 4u);
    const char* const names[] = {"Warm hall", "Bright room", "Dark", "Organ"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(presets[i].Controllers, i < 3 ? controllerCases[i].Expected : notes) << names[i];
        EXPECT_NEAR(presets[i].Target, targetAtKnob, 1e-6) << names[i];
        EXPECT_EQ(presets[i].Name, names[i]);
        // The gain the automatic gain reached over the preset went into the preset's output gain,
        // which brings the presets, up to 10 dB apart before, to about the same loudness (the
        // rotors' swing in level moves the gain reached by a decibel or so).
        EXPECT_NEAR(presets[i].OutputGain, before[i] + 20.0 * std::log10(measured[i]), 1e-3) << names[i];
        EXPECT_NEAR(presets[i].OutputGain, presets[0].OutputGain, 2.0) << names[i];
        // The links that were not enabled are gone; the modulator's first link took the second's
        // target.
        EXPECT_EQ(presets[i].MultiParameterName, "Swell pedal");
        EXPECT_EQ(presets[i].MultiParameterLinks, std::vector<std::string>({first, third}));
        EXPECT_EQ(presets[i].ModulatorLinks, std::vector<std::string>({third}));
    }
    // The last preset is the current one, under its new name.
    EXPECT_EQ(Plugin->PresetManager.GetCurrentPreset().Name.ToStdString(), "Organ");
    // The automatic gain stays on (the plug-in has inputs) and keeps the batch's window.
    EXPECT_TRUE(Plugin->IsAutomaticGainEnabled());
    EXPECT_EQ(Plugin->GetAutomaticGainWindow(), 3.0);
}

TEST_F(YAGCSetButtonTest, TheBatchWritesNothingWhenCancelledOrWhenTheSaveFails)
{
    AddBatchPresets();
    const std::string original = PresetFileBytes();

    // A cancel, confirmed in the progress window during the second preset, stops the run there.
    int measurements = 0;
    Toolbar().PresetBatchMeasurer = [&](YPresetBatchProgress& progress)
    {
        ++measurements;
        if (measurements != 2)
            return;
        YProgressWindow& window = progress.GetWindow();
        window.SetClock([milliseconds = int64_t(1000)]() mutable { return milliseconds += 200; });
        // The question whether to cancel (shown without a modal loop) is answered "Yes".
        Windows->QuestionAsker = [](const YString&, YControl*, bool, const YString&, std::function<void(bool)> answer)
        { answer(true); };
        dynamic_cast<YButton*>(window.FindControl("cancel"))->Click(1, 1);
        progress.Begin(YString(), 4);
        for (int step = 1; step <= 4; ++step)
            progress.SetProgress(step);
        ADD_FAILURE() << "The cancel did not stop the batch.";
    };
    ClickSetForAllPresets();
    EXPECT_EQ(measurements, 2);
    EXPECT_EQ(Errors, std::vector<std::string>({"Processing has been cancelled."}));
    EXPECT_EQ(PresetFileBytes(), original);

    // A save that fails after it began writing keeps the old file whole and is shown.
    Errors.clear();
    measurements = 0;
    Toolbar().PresetBatchMeasurer = [&](YPresetBatchProgress&) { ++measurements; };
    Plugin->PresetManager.GetPresetTree().AddSubItem("Directory")->AddSubItem("");
    ClickSetForAllPresets();
    EXPECT_EQ(measurements, 3);
    EXPECT_EQ(Errors, std::vector<std::string>({"XML entity cannot have empty name."}));
    EXPECT_EQ(PresetFileBytes(), original);
    EXPECT_EQ(std::system(("xmllint --noout '" + PresetFilePath() + "' 2>/dev/null").c_str()), 0);
}
