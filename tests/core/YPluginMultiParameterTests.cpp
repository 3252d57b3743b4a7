// The plug-in core with its multiparameters, MIDI controller and note-controller assignments and
// an optional arpeggiator: their host parameters and identifiers, their place in the settings
// document, MIDI driving targets through a block, the multiparameters' stepping and sub-block
// limits, default controllers, randomisation and revalidation.
#include "dsp/midi/YMIDIProcessor.h"
#include "foundation/core/YRandomState.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/core/YCoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Builds the recording test plug-in at 44100 Hz. An arpeggiator passed in is moved into the
// plug-in from the setup callback. With the default of null, the plug-in has none.
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeRecorder(std::unique_ptr<YArp> arp = nullptr)
{
    // The callback takes arp by reference so it can move the unique pointer into the plug-in with
    // SetArp.
    return MakeRecorderPlugin(44100, 4096, {},
                              [&](YQuorvaneAudioEffectPlugin& plugin)
                              {
                                  if (arp)
                                      plugin.SetArp(std::move(arp));
                              });
}

// Linear search of the host parameter list for an exact identifier match. It returns the first
// matching index, or -1 when none matches.
int FindID(YAudioPlugin& plugin, const char* id)
{
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        if (plugin.GetParameterID(i) == YString(id))
            return i;
    // Callers check this -1 with EXPECT_GE or ASSERT_GE against 0 to report a missing identifier.
    return -1;
}

// Binds a multiparameter's first link to a host parameter over Value..MaxValue.
void BindFirst(YAudioEffectPluginToAudioPluginAdapter& plugin, int multi, int target, double low, double high)
{
    // Link 0 must already exist. In the revalidation test, the second link is appended only after
    // this call.
    YMultiParameterParameter& link = plugin.GetMultiParameter(multi)[0];
    // SetParameter takes the plug-in as well as the index. The revalidation test shows the link
    // then carries the target's identifier in ParameterName.
    link.SetParameter(target, plugin);
    link.ParameterEnabled = true;
    // RangeInterval maps the multiparameter's value onto low..high. With low 0.2 and high 0.6, a
    // value of 1.0 gives 0.6, and 0.5 gives 0.2 + 0.5 × 0.4 = 0.4.
    link.FullRange = RangeInterval;
    YStoreValue(link.Value.AsFloat.Value, low);
    YStoreValue(link.MaxValue.AsFloat.Value, high);
}

// Zero-filled buffer of one channel for the given frame count. Only parameter and MIDI effects are
// checked, so silence is enough.
std::vector<float> Silence(int frames)
{
    return std::vector<float>(size_t(frames), 0.0f);
}

TEST(YPluginMultiParameters, HostParametersCarryTheSettingsFormatsIdentifiers)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    // Host identifiers number from 1. The accessors and the stored elements (MultiParameter1,
    // Controller5) number from 0.
    for (const char* id :
         {"MultiParameter 1", "MultiParameter 2", "MultiParameter 1 - Value", "MultiParameter 1 - MaxValue",
          "MultiParameter 1 - Range", "MultiParameter 1 - Switch time", "MultiParameter 1 - Parameter 2 Range",
          "MultiParameter 2 - Parameter 4 Value", "MultiParameter 2 - Speed", "MIDI controllers - Controller 1 Enabled",
          "MIDI controllers - Controller 32 Invert", "MIDI note controllers - Note controller 1 Enabled",
          "MIDI note controllers - Note controller 32 MaxValue"})
        EXPECT_GE(FindID(*plugin, id), 0) << id;
    // Hosts show them by their names, short or full, not by the bare definition ("Value").
    const struct
    {
        const char* Id;
        const char* Name;
    } shown[] = {{"MultiParameter 1", "MultiParameter 1"},
                 {"MultiParameter 1 - MaxValue", "MaxValue"},
                 {"MIDI controllers - Controller 1 Value", "Controller 1 Value"},
                 {"MIDI note controllers - Note controller 32 MaxValue", "Note controller 32 MaxValue"}};
    for (const auto& parameter : shown)
    {
        const int index = FindID(*plugin, parameter.Id);
        ASSERT_GE(index, 0) << parameter.Id;
        EXPECT_EQ(plugin->GetParameterShortName(index), YString(parameter.Name)) << parameter.Id;
        EXPECT_EQ(plugin->GetParameterName(index), YString(parameter.Name)) << parameter.Id;
    }
    // The product has no arpeggiator, so no "Arpeggiator" parameters.
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
        ASSERT_EQ(plugin->GetParameterID(i).Find("Arpeggiator"), -1) << i;
    // The multiparameters' values and speeds keep out of the general randomisation.
    const int value = FindID(*plugin, "MultiParameter 1");
    const int speed = FindID(*plugin, "MultiParameter 1 - Speed");
    // The value parameter must be excluded by the plug-in or by its automation adapter; either one
    // is enough.
    EXPECT_FALSE(plugin->IsParameterRandomizable(value) && plugin->GetAutomationAdapter(value)->IsRandomizable());
    // After randomising with 0.5, the first multiparameter stands at value 0.5 and speed 0.2, as
    // the next two checks expect.
    plugin->GenerateRandomSettings(0.5);
    EXPECT_DOUBLE_EQ(plugin->GetMultiParameter(0).Value.AsFloat.Value, 0.5);
    EXPECT_DOUBLE_EQ(plugin->GetMultiParameter(0).Speed.AsFloat.Value, 0.2);
    // The speed parameter only has to exist here. Its exclusion from randomisation shows through
    // Speed staying at 0.2.
    EXPECT_GE(speed, 0);
}

TEST(YPluginMultiParameters, HostChangesOfTheValueMoveTheTargets)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    const int level = FindParameter(*plugin, "Level");
    ASSERT_GE(level, 0);
    BindFirst(*plugin, 0, level, 0.2, 0.6);
    // Without smoothing the targets follow at once.
    YStoreValue(plugin->GetMultiParameter(0).Speed.AsFloat.Value, 0.0);
    plugin->SetParameter(FindID(*plugin, "MultiParameter 1"), false, 1.0);
    // Value 1.0 with no glide puts the target straight at MaxValue 0.6.
    EXPECT_NEAR(plugin->GetParameter(level), 0.6, 1e-9);
    plugin->SetParameter(FindID(*plugin, "MultiParameter 1"), false, 0.5);
    EXPECT_NEAR(plugin->GetParameter(level), 0.4, 1e-9);
    // With it (0.2 s) they glide there over the following blocks.
    YStoreValue(plugin->GetMultiParameter(0).Speed.AsFloat.Value, 0.2);
    plugin->SetParameter(FindID(*plugin, "MultiParameter 1"), false, 0.0);
    // With a nonzero speed, SetParameter only sets the goal. The target still holds 0.4 until
    // audio is rendered.
    EXPECT_NEAR(plugin->GetParameter(level), 0.4, 1e-9);
    // A quarter second, 11025 frames in blocks of 512, outlasts the 0.2 s glide. The target
    // therefore reaches the low end, 0.2.
    RenderStereo(*plugin, Silence(44100 / 4), Silence(44100 / 4), 512);
    EXPECT_NEAR(plugin->GetParameter(level), 0.2, 1e-9);
}

TEST(YPluginMultiParameters, SmoothingRunsPerSubBlockAndSwitchesShortenThem)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    const int level = FindParameter(*plugin, "Level");
    BindFirst(*plugin, 0, level, 0.0, 1.0);
    YMultiParameter& multi = plugin->GetMultiParameter(0);
    YStoreValue(multi.Speed.AsFloat.Value, 0.5);
    // CurrentValue is where the glide starts and Value is its goal. Both are set directly,
    // bypassing the host parameter.
    multi.CurrentValue = 0.0;
    YStoreValue(multi.Value.AsFloat.Value, 1.0);
    // Half a second of audio at 44.1 kHz glides the whole way.
    RenderStereo(*plugin, Silence(11025), Silence(11025), 512);
    // A quarter second into the 0.5 s glide, the target sits within 0.03 of halfway.
    EXPECT_NEAR(plugin->GetParameter(level), 0.5, 0.03);
    RenderStereo(*plugin, Silence(11025), Silence(11025), 512);
    // The second quarter second completes the glide, and the value lands exactly on 1.0.
    EXPECT_DOUBLE_EQ(plugin->GetParameter(level), 1.0);

    // A running switch cuts the blocks into pieces of the modulation block size.
    multi.Mode = MultiParameterSwitch;
    YStoreValue(multi.SwitchTime.AsFloat.Value, 1.0);
    YStoreValue(multi.Value.AsFloat.Value, 0.0);
    // Position 1.0 with a new Value of 0 starts a switch from the top. A switch time of 1.0
    // outlasts the 4096 frames rendered next, but not the 44100 frames after them.
    multi.Position = 1.0;
    plugin->ModulationBlockSize = 32;
    // Blocks is cleared so that the count covers only the next render. YRecordingEffect::Last is
    // the effect inside the latest recorder.
    YRecordingEffect::Last->Blocks.clear();
    RenderStereo(*plugin, Silence(4096), Silence(4096), 4096);
    // 4096 / 32 = 128 sub-blocks, each reaching the recording effect as a block of its own.
    EXPECT_EQ(YRecordingEffect::Last->Blocks.size(), 128u);
    EXPECT_TRUE(multi.Moving);
    EXPECT_LT(plugin->GetParameter(level), 1.0);
    // Once it stands still, a block reaches the effect whole.
    RenderStereo(*plugin, Silence(44100), Silence(44100), 4096);
    EXPECT_FALSE(multi.Moving);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(level), 0.0);
    YRecordingEffect::Last->Blocks.clear();
    RenderStereo(*plugin, Silence(4096), Silence(4096), 4096);
    // One whole block of 4096 frames arrives once the switch has stopped, so the splitting ended
    // with it.
    EXPECT_EQ(YRecordingEffect::Last->Blocks.size(), 1u);
}

TEST(YPluginMultiParameters, ControllersAndNoteControllersDriveTheirTargets)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    const int level = FindParameter(*plugin, "Level");
    // A new plug-in starts with controller processing off; settings switch it on.
    EXPECT_FALSE(plugin->ControllersEnabled);
    plugin->ControllersEnabled = true;
    // A record switched on before a target was chosen moves nothing (not the first parameter).
    YStoreValue(plugin->GetController(0).Enabled.AsSwitch.Value, true);
    const double first = plugin->GetParameter(0);
    // Each MIDI entry pairs a frame offset within the rendered buffer with a three-byte message.
    // 0xB0 is a control change on channel 1.
    RenderStereo(*plugin, Silence(256), Silence(256), 256, {{10, {0xB0, 1, 127}}, {20, {0xB0, 1, 0}}});
    EXPECT_DOUBLE_EQ(plugin->GetParameter(0), first);
    YStoreValue(plugin->GetController(0).Enabled.AsSwitch.Value, false);
    YController& controller = plugin->GetController(2);
    YStoreValue(controller.Enabled.AsSwitch.Value, true);
    controller.ParameterName = plugin->GetParameterID(level);
    // RebindParameter resolves the index from the ParameterName just set.
    controller.RebindParameter();
    controller.Controller = 74;
    controller.Channel = 2;
    YStoreValue(controller.Value.AsFloat.Value, 0.2);
    YStoreValue(controller.MaxValue.AsFloat.Value, 0.6);
    // Controller 74 on MIDI channel 2 (status 0xB1) at 127 drives the target to MaxValue; the
    // same controller on channel 1 does nothing.
    RenderStereo(*plugin, Silence(512), Silence(512), 256, {{10, {0xB0, 74, 0}}, {100, {0xB1, 74, 127}}});
    EXPECT_NEAR(plugin->GetParameter(level), 0.6, 1e-9);
    // With ControllersEnabled false, a CC 74 of 0 on channel 2 leaves the target at 0.6, even
    // though the record is still enabled.
    plugin->ControllersEnabled = false;
    RenderStereo(*plugin, Silence(512), Silence(512), 256, {{10, {0xB1, 74, 0}}});
    EXPECT_NEAR(plugin->GetParameter(level), 0.6, 1e-9);
    plugin->ControllersEnabled = true;

    // A switch note controller toggles on each note-on of its key and ignores note-offs.
    YStoreValue(controller.Enabled.AsSwitch.Value, false);
    YNoteController& note = plugin->GetNoteController(0);
    YStoreValue(note.Enabled.AsSwitch.Value, true);
    note.ParameterName = plugin->GetParameterID(level);
    note.RebindParameter();
    note.Mode = NoteControllerSwitch;
    note.Note = 60;
    YStoreValue(note.Value.AsFloat.Value, 0.1);
    YStoreValue(note.MaxValue.AsFloat.Value, 0.9);
    plugin->NoteControllersEnabled = true;
    // Level starts at 0.7, away from both ends, so each toggle visibly moves it.
    plugin->SetParameter(level, false, 0.7);
    // The note-on at frame 5 toggles the target to Value 0.1, and the note-off at frame 50 changes
    // nothing. The next note-on toggles it to MaxValue 0.9.
    RenderStereo(*plugin, Silence(256), Silence(256), 256, {{5, {0x90, 60, 100}}, {50, {0x80, 60, 0}}});
    EXPECT_NEAR(plugin->GetParameter(level), 0.1, 1e-9);
    RenderStereo(*plugin, Silence(256), Silence(256), 256, {{5, {0x90, 60, 100}}});
    EXPECT_NEAR(plugin->GetParameter(level), 0.9, 1e-9);

    // Key tracking follows the last key; pitch bend re-applies it while the note is held.
    note.Mode = NoteControllerLogarithmic;
    note.Note = 48;
    RenderStereo(*plugin, Silence(256), Silence(256), 256, {{5, {0x90, 48, 100}}});
    // 261.6255653 Hz is the pitch of MIDI key 60 in standard tuning, an octave above the key
    // played. With a log scale over three decades from 20 Hz: log10(261.63) − log10(20) ≈ 1.1167;
    // 1.1167 / 3 ≈ 0.372; 0.1 + 0.8 × 0.372 ≈ 0.398.
    const double tracked = 0.1 + 0.8 * (std::log10(261.6255653) - std::log10(20.0)) / 3.0;
    EXPECT_NEAR(plugin->GetParameter(level), tracked, 1e-6);
    // 0xE0 with both data bytes 0x7F is the highest pitch bend on channel 1. The tracked frequency
    // rises, and so does the target.
    RenderStereo(*plugin, Silence(256), Silence(256), 256, {{5, {0xE0, 0x7F, 0x7F}}});
    EXPECT_GT(plugin->GetParameter(level), tracked);
}

TEST(YPluginMultiParameters, SettingsRoundTripAndPresetsKeepControllersWhenAsked)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    const int level = FindParameter(*plugin, "Level");
    // Multiparameter index 1 is stored as MultiParameter1 and shown to hosts as "MultiParameter
    // 2". Controller 5 below names it by that host identifier.
    BindFirst(*plugin, 1, level, 0.1, 0.7);
    YMultiParameter& multi = plugin->GetMultiParameter(1);
    multi.Name = "Drive";
    multi.Mode = MultiParameterBanks;
    multi.SetBankCount(5);
    // Bank 4 is the last of the five set just above. Its value is checked after the reload.
    multi[0].Banks[4] = 0.125;
    YController& controller = plugin->GetController(5);
    YStoreValue(controller.Enabled.AsSwitch.Value, true);
    controller.ParameterName = "MultiParameter 2";
    controller.Controller = 21;
    YNoteController& note = plugin->GetNoteController(31);
    YStoreValue(note.Enabled.AsSwitch.Value, true);
    note.Mode = NoteControllerOnOffAllOctaves;
    plugin->NoteControllersEnabled = true;
    plugin->ControllersPreset.ID = "Keys~Drive";
    const std::string state = StateText(*plugin);
    EXPECT_NE(state.find("CurrentPresetID=\"Keys~Drive\""), std::string::npos);
    EXPECT_NE(state.find("<MultiParameter1 "), std::string::npos);
    // Multiparameter 0 is never touched in this test and is absent from the stored state, while
    // the changed records appear.
    EXPECT_EQ(state.find("<MultiParameter0"), std::string::npos);
    EXPECT_NE(state.find("BankCount=\"5\""), std::string::npos);
    EXPECT_NE(state.find("<Controller5 "), std::string::npos);
    EXPECT_NE(state.find("<NoteController31 "), std::string::npos);

    auto other = MakeRecorder();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->LoadState(state.data(), int64_t(state.size())));
    // Storing the reloaded plug-in yields identical text, so a load followed by a store keeps
    // every stored setting.
    EXPECT_EQ(StateText(*other), state);
    // Controller 5 was stored with a name but never rebound here. Loading resolves its index from
    // that name.
    EXPECT_EQ(other->GetController(5).index, FindID(*other, "MultiParameter 2"));
    EXPECT_DOUBLE_EQ(other->GetMultiParameter(1)[0].Banks[4], 0.125);
    EXPECT_TRUE(other->NoteControllersEnabled);
    // From the stored ID "Keys~Drive", the loaded preset name is the part after the tilde.
    EXPECT_EQ(other->ControllersPreset.Name, YString("Drive"));

    // A preset without controllers leaves them while "DoNotLoadFromPresets" is set.
    other->DoNotLoadFromPresets = true;
    // The empty preset element carries no controller records.
    YXmlItem preset("preset");
    other->LoadPreset(preset, nullptr);
    EXPECT_TRUE(other->GetController(5).Enabled.AsSwitch.Value);
    EXPECT_FALSE(other->GetMultiParameter(1).HasTargets()); // multiparameters are not kept
    // A whole state without them resets and disables everything.
    YXmlItem empty("settings");
    YXMLStoreContext clear{false, &empty};
    other->Store(clear);
    EXPECT_FALSE(other->GetController(5).Enabled.AsSwitch.Value);
    EXPECT_FALSE(other->GetNoteController(31).Enabled.AsSwitch.Value);
    // After this reset, ControllersEnabled is true, although a new plug-in starts with it false,
    // while note controllers end up disabled.
    EXPECT_TRUE(other->ControllersEnabled);
    EXPECT_FALSE(other->NoteControllersEnabled);
}

TEST(YPluginMultiParameters, DefaultControllersGoToMultiParametersWithTargets)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    plugin->ActivePresetsAvailable = true;
    const int level = FindParameter(*plugin, "Level");
    BindFirst(*plugin, 0, level, 0.0, 1.0);
    BindFirst(*plugin, 1, level, 0.0, 1.0);
    // Both multiparameters have a target. Three records get assigned: controllers 1 and 21 go to
    // the first multiparameter and 22 to the second, each with its index resolved.
    plugin->AssignDefaultControllers();
    struct Expected
    {
        int Record;
        const char* Target;
        int Controller;
    };
    for (const Expected& e :
         {Expected{0, "MultiParameter 1", 1}, Expected{1, "MultiParameter 1", 21}, Expected{2, "MultiParameter 2", 22}})
    {
        YController& c = plugin->GetController(e.Record);
        EXPECT_TRUE(c.Enabled.AsSwitch.Value) << e.Record;
        EXPECT_EQ(c.ParameterName, YString(e.Target)) << e.Record;
        EXPECT_EQ(c.Controller, e.Controller) << e.Record;
        EXPECT_EQ(c.index, FindID(*plugin, e.Target)) << e.Record;
    }
    // Every record from the fourth on stays disabled.
    for (int i = 3; i < YAudioEffectPluginToAudioPluginAdapter::ControllerCount; ++i)
        EXPECT_FALSE(plugin->GetController(i).Enabled.AsSwitch.Value) << i;
}

TEST(YPluginMultiParameters, RandomSettingsResetTheMultiParametersAndNamedOnesTakeRandomValues)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    const int level = FindParameter(*plugin, "Level");
    BindFirst(*plugin, 0, level, 0.0, 1.0);
    BindFirst(*plugin, 1, level, 0.0, 1.0);
    // Only the first multiparameter gets a name. The second keeps its preset 0.3 to show that
    // unnamed ones are skipped.
    plugin->GetMultiParameter(0).Name = "Named";
    YStoreValue(plugin->GetMultiParameter(1).Value.AsFloat.Value, 0.3);
    // Seeding YRandomState makes the drawn value repeatable.
    YRandomState::Seed(99);
    plugin->GenerateRandomSettingsForMultiParameters(1.0);
    EXPECT_NE(plugin->GetMultiParameter(0).Value.AsFloat.Value, 0.5);
    EXPECT_DOUBLE_EQ(plugin->GetMultiParameter(1).Value.AsFloat.Value, 0.3); // unnamed: skipped
    // The drawn value reaches the target at once. With a 0..1 range, the level equals the value.
    EXPECT_NEAR(plugin->GetParameter(level), plugin->GetMultiParameter(0).Value.AsFloat.Value, 1e-9);
    // The general randomisation then clears the multiparameters, including their targets and
    // names.
    plugin->GenerateRandomSettings(1.0);
    EXPECT_FALSE(plugin->GetMultiParameter(0).HasTargets());
    EXPECT_TRUE(plugin->GetMultiParameter(0).Name.IsEmpty());
}

TEST(YPluginMultiParameters, AnArpeggiatorTakesTheNotesAndPlaysTheEffect)
{
    auto plugin = MakeRecorder(std::make_unique<YArp>());
    ASSERT_NE(plugin, nullptr);
    for (const char* id : {"Arpeggiator - Enabled", "Arpeggiator - Steps", "Arpeggiator - Sequence length"})
        EXPECT_GE(FindID(*plugin, id), 0) << id;
    YArp& arp = *plugin->GetArp();
    YStoreValue(arp.Octaves.AsInt.Value, 2);
    // Enabling through the host parameter sets both the Enabled switch and EnabledCopy.
    plugin->SetParameter(FindID(*plugin, "Arpeggiator - Enabled"), false, 1.0);
    ASSERT_TRUE(arp.Enabled.AsSwitch.Value);
    EXPECT_TRUE(arp.EnabledCopy);
    // C, E and G held: the effect hears the generated run, not the chord.
    YRecordingMIDIProcessor& heard = YRecordingEffect::Last->MIDI;
    heard.Keys.clear();
    // 44100 × 60 / 120 / 4 = 5512 frames after integer division, a sixteenth note at 120 beats per
    // minute. Six of them give room for the six expected keys.
    const int sixteenth = 44100 * 60 / 120 / 4;
    RenderStereo(*plugin, Silence(sixteenth * 6), Silence(sixteenth * 6), 512,
                 {{0, {0x90, 48, 127}}, {0, {0x90, 52, 127}}, {0, {0x90, 55, 127}}});
    // With Octaves 2, the held C, E and G are followed by the same three keys twelve semitones up.
    EXPECT_EQ(heard.Keys, (std::vector<int>{48, 52, 55, 60, 64, 67}));

    // The state carries the arpeggiator's settings.
    const std::string state = StateText(*plugin);
    EXPECT_NE(state.find("<Arp "), std::string::npos);
    EXPECT_NE(state.find("Octaves=\"2\""), std::string::npos);
}

TEST(YPluginMultiParameters, ParameterListChangesRebindTargetsAndControllers)
{
    auto plugin = MakeRecorder();
    ASSERT_NE(plugin, nullptr);
    const int level = FindParameter(*plugin, "Level");
    YMultiParameter& multi = plugin->GetMultiParameter(0);
    BindFirst(*plugin, 0, level, 0.0, 1.0);
    YMultiParameterParameter& second = multi.AddParameter();
    second.SetParameter(FindID(*plugin, "MultiParameter 2"), *plugin);
    YController& controller = plugin->GetController(0);
    controller.ParameterName = "MultiParameter 2";
    // Index 0 is stale on purpose, so revalidation has to recompute it from the name.
    controller.index = 0;
    // No parameter has the identifier "Gone". Revalidation drops that link and leaves the second
    // link alone at position 0.
    multi[0].ParameterName = "Gone";
    plugin->RevalidateMultiParameterTargets();
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(multi[0].ParameterName, YString("MultiParameter 2"));
    EXPECT_EQ(controller.index, FindID(*plugin, "MultiParameter 2"));
}
}

TEST(YPluginMultiParameters, ValuesReportedToTheHostAreLearnedByALearningMultiParameter)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const int width = FindParameter(*plugin, "Width");
    const int gain = FindParameter(*plugin, "Gain");
    ASSERT_GE(width, 0);
    ASSERT_GE(gain, 0);
    YMultiParameter& multi = plugin->GetMultiParameter(1);
    multi.Learning = true;
    // Reports go through the YAudioPlugin base reference, the path by which values reach the host.
    YAudioPlugin& base = *plugin;
    for (double v : {0.3, 0.8, 0.5})
        base.SendAutomation(width, v);
    ASSERT_EQ(multi.GetCount(), 1);
    EXPECT_EQ(multi[0].index, width);
    EXPECT_TRUE(multi[0].ParameterEnabled);
    EXPECT_DOUBLE_EQ(multi[0].Value.AsFloat.Value, 0.3);
    EXPECT_DOUBLE_EQ(multi[0].MaxValue.AsFloat.Value, 0.8);
    EXPECT_DOUBLE_EQ(multi[0].Range.AsFloat.Value, 0.5);
    // A second target is appended with banks at the middle, interpolated between them; the other
    // multiparameter learns nothing.
    base.SendAutomation(gain, 0.2);
    ASSERT_EQ(multi.GetCount(), 2);
    EXPECT_EQ(multi[1].index, gain);
    // Bank 5 of the appended link is 0.5, the middle of the range.
    EXPECT_DOUBLE_EQ(multi[1].Banks[5], 0.5);
    EXPECT_TRUE(multi[1].Interpolate);
    EXPECT_EQ(plugin->GetMultiParameter(0).GetCount(), 1);
    // The non-learning multiparameter keeps its one link, still disabled.
    EXPECT_FALSE(plugin->GetMultiParameter(0)[0].ParameterEnabled);
}
