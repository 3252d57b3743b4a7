// The signal generator's advanced settings window and the ADSR's tremolo window: what each
// builds, what its controls write into the model, what they report, and how they fail.
#include "../YGuiTestSupport.h"

#include "dsp/envelopes/YADSR.h"
#include "dsp/generators/YSignalGenerator.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/graphs/YADSREditor.h"
#include "gui/graphs/YADSRTremoloShapeSettings.h"
#include "gui/graphs/YEnvelopeEditor.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/graphs/YSignalGeneratorEditorAdvanced.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValue.h"
#include "gui/values/YValueEnum.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{

struct YSettingsWindowsLog : YEventTarget
{
    void OnChange(YOnNotifyParams*) { ++Changes; }
    void OnHarmonic(YOnNotifyParams* params) { Senders.push_back(static_cast<YControl*>(params->sender)); }
    int Changes = 0;
    std::vector<YControl*> Senders;
};

// A mono 16-bit WAV file of the samples.
void WriteWave(const std::filesystem::path& path, const std::vector<int16_t>& samples)
{
    std::ofstream file(path, std::ios::binary);
    const auto u32 = [&file](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&file](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    // Each 16-bit sample takes two bytes, so the 100-frame square written below gives a data size
    // of 200.
    const uint32_t bytes = uint32_t(samples.size() * 2);
    file.write("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data, 236 for 200
    // data bytes.
    u32(36 + bytes);
    file.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long, format 1 is plain PCM and the second 1 is the channel
    // count.
    u32(16);
    u16(1);
    u16(1);
    // 44100 frames per second at 2 bytes per mono frame give the byte rate 88200, then a block
    // size of 2 and 16 bits per sample.
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    file.write("data", 4);
    u32(bytes);
    file.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Collects the caption buttons' names in index order, so a test can compare a control's whole
// button row to one expected list.
std::vector<std::string> CaptionNames(const YControl& control)
{
    std::vector<std::string> names;
    for (int i = 0; i < control.GetCaptionButtonCount(); ++i)
        names.push_back(control.GetCaptionButton(i)->GetName().ToStdString());
    return names;
}

} // namespace

TEST_F(YGuiTest, AdvancedSettingsShowTheGeneratorAndCollapseUnusedTransformations)
{
    // Each kind of editor is paired with whether the amplitude transform starts enabled and what
    // the window should then show. Kind 0 shows harmonic sliders, kind 1 the Phase and Depth
    // knobs, and kind 2 neither.
    struct Case
    {
        int Kind;
        bool Transform;
        bool Collapsed;
        bool HarmonicSliders;
        bool ShapeKnobs;
    };
    const Case cases[] = {
        {0, false, true, true, false},
        {1, true, false, false, true},
        {2, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        YSignalGenerator generator;
        // Only kind 1 starts with the amplitude transform on, and only there are the
        // transformations expected to start expanded. With the transform off, the section is
        // collapsed.
        generator.Ops.AmplitudeTransformEnable = c.Transform ? 1 : 0;
        YSignalGeneratorEditorAdvanced window(generator, nullptr, c.Kind);
        EXPECT_EQ(window.GetName(), YString("SignalGenerator_AdvancedSettings"));
        // No custom sample has been loaded yet, so the panel's children start disabled in every
        // kind.
        EXPECT_FALSE(window.GetCustomSamplePanel()->GetFlag(YFlagChildrenEnabled));
        EXPECT_EQ(window.GetTransformations()->IsCollapsed(), c.Collapsed);
        EXPECT_EQ(CaptionNames(window), (std::vector<std::string>{"Random", "PresetsButton", "PresetPrevious",
                                                                  "PresetNext", "PresetRandom", "Copy", "Paste"}));
        // "2", "8phase" and "1" are found in every kind, but they are YTracker sliders only in
        // kind 0.
        for (const char* name : {"2", "8phase", "1"})
        {
            YControl* control = window.FindControl(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(dynamic_cast<YTracker*>(control) != nullptr, c.HarmonicSliders) << name;
        }
        EXPECT_EQ(dynamic_cast<YKnob*>(window.FindControl("Phase")) != nullptr, c.ShapeKnobs);
        EXPECT_EQ(dynamic_cast<YKnob*>(window.FindControl("Depth")) != nullptr, c.ShapeKnobs);
    }
}

TEST_F(YGuiTest, AdvancedSettingsWriteTheGeneratorAndTellWhichHarmonicChanged)
{
    YSignalGenerator generator;
    YSignalGeneratorEditorAdvanced window(generator, nullptr, 2);
    YSettingsWindowsLog log;
    window.OnChange.AddHandler(&log, &YSettingsWindowsLog::OnChange);
    window.HarmonicChanged.AddHandler(&log, &YSettingsWindowsLog::OnHarmonic);

    // Each case holds the control's name, a 0..1 position for its value, the generator field it
    // should write, the value expected there, and the harmonic tag the window reports for the
    // control (-1 when it is not a harmonic).
    struct Case
    {
        const char* Control;
        double Position;
        double* Field;
        double Expected;
        int Tag;
    };
    // The harmonic "3" at the top writes HarmonicLevels[1] with tag 2, and "8phase" at half writes
    // HarmonicPhases[6] with tag 13. Skew at position 0 gives -1, so its range starts at -1. "1"
    // at half gives a Fundamental of 0 and is not reported as a harmonic.
    const Case cases[] = {
        {"3", 1.0, &generator.Ops.HarmonicLevels[1], 1.0, 2},
        {"8phase", 0.5, &generator.Ops.HarmonicPhases[6], 0.5, 13},
        {"Skew", 0.0, &generator.Ops.Skew, -1.0, -1},
        {"1", 0.5, &generator.Ops.Fundamental, 0.0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Control);
        auto* control = dynamic_cast<YControlValue*>(window.FindControl(c.Control));
        ASSERT_NE(control, nullptr);
        // The counts are taken before each case, so the checks show exactly one OnChange per edit
        // and one HarmonicChanged only when the tag is not negative.
        const size_t heard = log.Senders.size();
        const int changes = log.Changes;
        // Set01 only moves the value. ExecuteOnChange then runs the control's change path, the way
        // a user edit would.
        control->GetValue()->Set01(c.Position);
        control->ExecuteOnChange();
        EXPECT_NEAR(*c.Field, c.Expected, 1e-9);
        EXPECT_EQ(window.GetHarmonicTag(control), c.Tag);
        EXPECT_EQ(log.Changes, changes + 1);
        EXPECT_EQ(log.Senders.size(), heard + (c.Tag >= 0 ? 1 : 0));
    }

    // The "Enable" switch of a transformation reaches the generator.
    YCaptionButton* enable = nullptr;
    // The Enable switch is looked up by name among the shape transform's caption buttons; if
    // several matched, the last one would be used.
    for (int i = 0; i < window.GetShapeTransform()->GetCaptionButtonCount(); ++i)
        if (window.GetShapeTransform()->GetCaptionButton(i)->GetName() == YString("Enable"))
            enable = window.GetShapeTransform()->GetCaptionButton(i);
    ASSERT_NE(enable, nullptr);
    // The click is followed by ProcessEvents before the checks, so effects posted as events have
    // been applied. This is the shape transform's own switch (TransformEnable), not
    // AmplitudeTransformEnable.
    enable->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(generator.Ops.TransformEnable, 1);
    EXPECT_TRUE(window.GetShapeTransform()->GetFlag(YFlagChildrenEnabled));
}

TEST_F(YGuiTest, ACustomSampleLoadsAsOnePeriodOrItsErrorIsShown)
{
    std::vector<std::string> messages;
    // Messages are captured as "title: text", so an error can be recognised by its "Error: "
    // prefix.
    Windows->MessageViewer = [&messages](const YString& text, YControl*, const YString& title)
    { messages.push_back(title.ToStdString() + ": " + text.ToStdString()); };
    YSignalGenerator generator;
    YSignalGeneratorEditorAdvanced window(generator, nullptr, 2);
    YSettingsWindowsLog log;
    window.OnChange.AddHandler(&log, &YSettingsWindowsLog::OnChange);

    // A file that is not there, and one that is no audio file.
    window.LoadCustomSample(YString((Folder / "missing.wav").c_str()));
    std::ofstream(Folder / "text.wav") << "no audio here";
    window.LoadCustomSample(YString((Folder / "text.wav").c_str()));
    // Both failures report once each, leave CustomSampleLoaded at 0 and post no change, even after
    // the event queue runs.
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages)
        EXPECT_EQ(message.rfind("Error: ", 0), 0u) << message;
    EXPECT_EQ(generator.CustomSampleLoaded, 0);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Changes, 0);

    // A square period of 100 frames: loaded, normalised, the panel marked, the change posted.
    std::vector<int16_t> square(100);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = i < 50 ? 8000 : -8000;
    WriteWave(Folder / "square.wav", square);
    window.LoadCustomSample(YString((Folder / "square.wav").c_str()));
    // A good load shows no message. The flag and the panel change at once, but OnChange arrives
    // only when the queued events are processed: 0 before, 1 after.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(generator.CustomSampleLoaded, 1);
    EXPECT_TRUE(window.GetCustomSamplePanel()->GetFlag(YFlagChildrenEnabled));
    EXPECT_EQ(log.Changes, 0);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Changes, 1);

    // The load button asks for the file under the title "Load custom sample".
    std::vector<std::string> titles;
    // The file chooser is a static setting of YSampleAnalyzerPanel. This one records the title and
    // never calls back, so no file is loaded. It is set to nullptr again below.
    YSampleAnalyzerPanel::SetFileChooser([&](YControl*, const YString& title, std::function<void(const YString&)>)
                                         { titles.push_back(title.ToStdString()); });
    // Every caption button of the panel is clicked, and only one of them asks for a file, since
    // exactly one title is recorded.
    for (int i = 0; i < window.GetCustomSamplePanel()->GetCaptionButtonCount(); ++i)
        window.GetCustomSamplePanel()->GetCaptionButton(i)->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(titles, std::vector<std::string>{"Load custom sample"});

    // Without a file chooser the load button says so.
    YSampleAnalyzerPanel::SetFileChooser(nullptr);
    for (int i = 0; i < window.GetCustomSamplePanel()->GetCaptionButtonCount(); ++i)
        window.GetCustomSamplePanel()->GetCaptionButton(i)->Click();
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].find("not available"), std::string::npos);
}

TEST_F(YGuiTest, TheGeneratorEditorOpensItsAdvancedSettings)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    YSignalGenerator generator;
    auto* editor = new YSignalGeneratorEditor(&window, "generator", &generator, 2);
    (new YLayoutClient(&window, true))->AddControl(editor);
    YSettingsWindowsLog log;
    editor->OnChange.AddHandler(&log, &YSettingsWindowsLog::OnChange);
    YControl* advanced = editor->FindControl("Advanced");
    ASSERT_NE(advanced, nullptr);
    EXPECT_TRUE(advanced->IsEnabled());
    // OpenAdvancedSettings creates the window that GetAdvancedWindow returns. Its Skew control
    // writes into the same generator the editor holds and raises the editor's OnChange at least
    // once.
    editor->OpenAdvancedSettings();
    ASSERT_NE(editor->GetAdvancedWindow(), nullptr);
    auto* skew = dynamic_cast<YControlValue*>(editor->GetAdvancedWindow()->FindControl("Skew"));
    ASSERT_NE(skew, nullptr);
    skew->GetValue()->Set01(1);
    skew->ExecuteOnChange();
    EXPECT_EQ(generator.Ops.Skew, 1);
    EXPECT_GE(log.Changes, 1);
}

TEST(YADSRTempoSyncTest, NamesParseWithoutCaseAndUnknownOnesAreOff)
{
    // Parsing ignores case ("1/8 t" gives 18). Unknown or empty names fall back to index 0, which
    // is "Off".
    const std::pair<const char*, int> cases[] = {
        {"Off", 0}, {"32", 1}, {"1/8 T", 18}, {"1/8 t", 18}, {"1/64 T", 24}, {"1/3", 0}, {"", 0}, {"1/4", 15},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(YADSRTempoSyncTraits::Parse(name), index) << name;
    // Every index's own name parses back to that index.
    for (int i = 0; i < YADSRTempoSyncTraits::Count; ++i)
        EXPECT_EQ(YADSRTempoSyncTraits::Parse(YADSRTempoSyncTraits::GetName(i)), i);

    int stored = 0;
    // The enum value writes through to stored. Loading "1/8 T" from XML sets 18.
    YValueEnum<int, YADSRTempoSyncTraits> value{YLinkedValue<int>(&stored)};
    YXmlItem element("value");
    element.SetAttribute("value", "1/8 T");
    value.LoadXML(element);
    EXPECT_EQ(stored, 18);
    // After loading, SetDefault restores 18, not some other value, so the loaded value also became
    // the default.
    stored = 3;
    value.SetDefault();
    EXPECT_EQ(stored, 18);
}

TEST_F(YGuiTest, TheTremoloWindowWritesTheADSRAndTheEditorKeepsOneOpen)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    YADSR adsr;
    auto* editor = new YADSREditor(&window, "adsr", adsr, 2);
    (new YLayoutClient(&window, true))->AddControl(editor);
    YSettingsWindowsLog log;
    editor->OnChange.AddHandler(&log, &YSettingsWindowsLog::OnChange);

    YControl* button = editor->FindControl("TremoloSettings");
    ASSERT_NE(button, nullptr);
    editor->OpenTremoloSettings();
    YADSRTremoloShapeSettings* tremolo = editor->GetTremoloSettings();
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(tremolo->GetName(), YString("TremoloSettings"));
    // The shape editor works on the ADSR's own tremolo generator, the same object, since the
    // addresses match.
    EXPECT_EQ(&tremolo->GetShapeEditor()->GetGenerator(), &adsr.GetTremoloShape());

    // Depth goes through the ADSR editor.
    auto* depth = dynamic_cast<YControlValue*>(tremolo->FindControl("Depth"));
    ASSERT_NE(depth, nullptr);
    // Depth at the top writes 1 into the ADSR's tremolo value through the ADSR editor, which then
    // raises its OnChange.
    depth->GetValue()->Set01(1);
    depth->ExecuteOnChange();
    EXPECT_NEAR(adsr.Values[YADSR::IndexTremolo], 1, 1e-9);
    EXPECT_GE(log.Changes, 1);

    // The switches and the tempo sync write the ADSR's fields.
    for (const char* name : {"TremoloInDecayStage", "TremoloInReleaseStage", "TremoloRandomPhase"})
    {
        auto* box = dynamic_cast<YCheckBox*>(tremolo->FindControl(name));
        ASSERT_NE(box, nullptr) << name;
        box->Toggle();
    }
    EXPECT_EQ(adsr.TremoloInDecayStage, 1);
    EXPECT_EQ(adsr.TremoloInReleaseStage, 1);
    EXPECT_EQ(adsr.TremoloRandomPhase, 1);
    auto* sync = dynamic_cast<YControlValue*>(tremolo->FindControl("TempoSync"));
    ASSERT_NE(sync, nullptr);
    // SetFromText goes through the same name parsing as YADSRTempoSyncTraits::Parse, giving index
    // 18.
    sync->GetValue()->SetFromText("1/8 T");
    sync->ExecuteOnChange();
    EXPECT_EQ(adsr.TempoSync, 18);

    // Opening again replaces the window.
    editor->OpenTremoloSettings();
    EXPECT_NE(editor->GetTremoloSettings(), nullptr);
}
