/*
 * Tests how the plug-in writes and reads its settings document. The cases cover the keys a fresh
 * instance writes, the defaults loaded from a bare root, and attribute values that are tolerated
 * or rejected. They also cover SaveState and LoadState round trips, the eight preset slots,
 * stepping through library presets, program changes, active presets found through XDG_DATA_DIRS,
 * randomisation and controller resets. The helpers below wrap YXMLStoreContext around a single
 * Store call, with its first flag deciding whether the plug-in writes into the item (true) or
 * reads from it (false). Most tests make fresh plug-ins with MakeProductPlugin or
 * MakeRecorderPlugin and compare StateText before and after, so any change to the state shows up
 * as a difference in the text.
 */
#include "tests/core/YCoreTestSupport.h"

#include "foundation/events/YEventProcessor.h"
#include "module/YLibrary.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{
// Applies a settings tree to the plug-in by running Store with a reading context; the context
// holds only the item's address, so the item must outlive the call.
void Load(YAudioPlugin& plugin, YXmlItem& settings)
{
    YXMLStoreContext context{false, &settings};
    plugin.Store(context);
}

// Captures the plug-in's current settings under a new root element named settings, through the
// same Store call with a writing context; the caller owns the returned tree.
std::unique_ptr<YXmlItem> Stored(YAudioPlugin& plugin)
{
    auto settings = std::make_unique<YXmlItem>();
    settings->SetName("settings");
    YXMLStoreContext context{true, settings.get()};
    plugin.Store(context);
    return settings;
}

// Yields the marker (none) for an absent attribute, so tests can tell a key left out from one
// stored as zero or empty text.
YString Attribute(const YXmlItem& element, const char* name)
{
    return element.GetAttributeWithDefault(name, "(none)");
}

// The parameters a test moves, by name, with normalised values.
void SetByName(YAudioPlugin& plugin, const char* name, double value)
{
    // An unknown name gives a negative index; the gtest assertion returns from this helper only,
    // so the calling test goes on and records the failure.
    const int index = FindParameter(plugin, name);
    ASSERT_GE(index, 0) << name;
    plugin.SetParameter(index, false, value);
}

double GetByName(YAudioPlugin& plugin, const char* name)
{
    // Looks the index up on every call, so the value follows the parameter by name across loads
    // that may rebuild state.
    return plugin.GetParameter(FindParameter(plugin, name));
}
}

// A fresh plug-in's stored document is compared key by key with a fixed table, where (none)
// demands that the key be left out rather than written at its default.
TEST(YPluginState, NewInstanceStoresTheSpecifiedKeys)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto document = Stored(*plugin);
    const YXmlItem& settings = *document;
    // Each entry is an attribute name and the exact text expected in the stored document.
    struct Key
    {
        const char* Name;
        const char* Value;
    } keys[] = {{"Version", "526848"},
                {"MaxLFOBlockSize", "32"},
                {"PresetIndex", "0"},
                {"AGC", "0"},
                {"AGCWindow", "(none)"},
                {"Limiter", "0"},
                {"ChannelMode", "Left + Right"},
                {"Bypass", "(none)"},
                {"SampleAccurateEvents", "(none)"},
                {"ControllersEnabled", "0"},
                {"NoteControllersEnabled", "(none)"},
                {"CollapsedRightPanel", "(none)"},
                {"EditorSize", "0,0"}};
    // The key name is streamed into the failure message, so a mismatch reports which key failed.
    for (const Key& key : keys)
        EXPECT_EQ(Attribute(settings, key.Name), YString(key.Value)) << key.Name;
    // Slots 1 to 7 each get a child Preset1 to Preset7, while the live slot 0 has no child because
    // its settings are the root's own attributes.
    for (int i = 1; i < 8; ++i)
        EXPECT_NE(settings.FindSubItem("Preset" + YString::FromInteger(i)), nullptr) << i;
    EXPECT_EQ(settings.FindSubItem("Preset0"), nullptr);
    // These four children are written even by an instance nobody has touched.
    for (const char* child : {"PreviousNextPresetController", "ProgramChange", "LFOs", "Meters"})
        EXPECT_NE(settings.FindSubItem(child), nullptr) << child;
    // The effect's own parameters are in the same document.
    EXPECT_EQ(Attribute(settings, "parameterModel"), YString("0"));
}

// First loads a document with non-default values and checks that two of them took effect, so the
// later return to defaults is a real change and not the starting state.
TEST(YPluginState, RootOnlySettingsLoadTheDefaults)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    // Move away from every default first.
    auto stored = Stored(*plugin);
    YXmlItem& changed = *stored;
    changed.SetAttributeInt("Bypass", 1);
    changed.SetAttributeInt("MaxLFOBlockSize", 8);
    changed.SetAttributeInt("SampleAccurateEvents", 0);
    changed.SetAttributeInt("NoteControllersEnabled", 1);
    changed.SetAttributeInt("CollapsedRightPanel", 0);
    changed.SetAttributeInt("CollapsedMultiParamLFOPanel", 1);
    changed.SetAttribute("AGCWindow", "3");
    // Loading this edited copy of a stored document moves the plug-in off its defaults.
    Load(*plugin, changed);
    ASSERT_TRUE(plugin->IsBypassed());
    ASSERT_EQ(plugin->GetAutomaticGainWindow(), 3.0);

    // A root with a name and nothing else: every key the plug-in reads is missing, so each must
    // fall back to its default.
    YXmlItem root;
    root.SetName("settings");
    Load(*plugin, root);
    // The version read back from a bare root differs from the one a fresh instance stores, so a
    // missing Version attribute loads as a fixed value of its own.
    EXPECT_EQ(plugin->GetContext().VersionNumber, 328448);
    EXPECT_EQ(plugin->GetRequestedChannelMode(), 0);
    EXPECT_FALSE(plugin->IsBypassed());
    EXPECT_EQ(plugin->ModulationBlockSize, 256);
    EXPECT_TRUE(plugin->HasSampleAccurateEvents());
    EXPECT_TRUE(plugin->GetModulators()->Enabled);
    EXPECT_TRUE(plugin->ControllersEnabled);
    EXPECT_FALSE(plugin->NoteControllersEnabled);
    EXPECT_TRUE(plugin->CollapsedRightPanel);
    EXPECT_FALSE(plugin->CollapsedMultiParamLFOPanel);
    EXPECT_EQ(plugin->GetAutomaticGainWindow(), 0.4);
    // Each of slots 1 to 7 is emptied, with no attributes and no children, because the document
    // carries no Preset children.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(plugin->GetSlot(i).GetAttributeCount() + plugin->GetSlot(i).GetSubItemCount(), 0) << i;
}

TEST(YPluginState, AttributesLoadAsTheTableSays)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    // Each case loads a root holding only one attribute and then reads the requested channel mode.
    struct Case
    {
        const char* Key;
        const char* Value;
        int Mode; // expected channel mode, -1: not checked
    } cases[] = {{"ChannelMode", "Surround", 0},
                 {"EnableSurroundProcessing", "1", 0},
                 {"ChannelMode", "Stereo", 4},
                 {"ChannelMode", "nonsense", 0}};
    // A root holding one key leaves every other key at its default. The expectations show that
    // only "Stereo" gives mode 4, while "Surround", the EnableSurroundProcessing switch and an
    // unrecognised name all leave mode 0.
    for (const Case& c : cases)
    {
        YXmlItem settings;
        settings.SetName("settings");
        settings.SetAttribute(c.Key, c.Value);
        Load(*plugin, settings);
        EXPECT_EQ(plugin->GetRequestedChannelMode(), c.Mode) << c.Key << "=" << c.Value;
    }
    YXmlItem sizes;
    sizes.SetName("settings");
    // EditorSize is given with a semicolon between its numbers and EditorSizeEasy with a comma;
    // both are expected to parse, to 800 by 500 and 640 by 480.
    sizes.SetAttribute("EditorSize", "800;500");
    sizes.SetAttribute("EditorSizeEasy", "640,480");
    Load(*plugin, sizes);
    EXPECT_EQ(plugin->EditorSize.x, 800);
    EXPECT_EQ(plugin->EditorSize.y, 500);
    EXPECT_EQ(plugin->EditorSizeEasy.x, 640);
    EXPECT_EQ(plugin->EditorSizeEasy.y, 480);

    // Only slots 0 to 7 exist.
    for (const char* index : {"9", "-1", "8"})
    {
        // Indices 9, -1 and 8 (one past the last slot) each leave slot 0 active; they are not
        // clamped to the nearest slot.
        YXmlItem settings;
        settings.SetName("settings");
        settings.SetAttribute("PresetIndex", index);
        Load(*plugin, settings);
        EXPECT_EQ(plugin->GetActiveSlot(), 0) << index;
    }
    YXmlItem third;
    third.SetName("settings");
    third.SetAttributeInt("PresetIndex", 2);
    Load(*plugin, third);
    EXPECT_EQ(plugin->GetActiveSlot(), 2);
    // After PresetIndex 2 is loaded, slot 2 is the live one, so the store leaves out Preset2 and
    // writes slot 0 as a child.
    const auto stored = Stored(*plugin);
    EXPECT_EQ(stored->FindSubItem("Preset2"), nullptr);
    EXPECT_NE(stored->FindSubItem("Preset0"), nullptr);
}

// The automatic gain's window travels with the state, in seconds, left out at its default; a
// state without it, or with a length the analyser cannot take, measures over 0.4 s.
TEST(YPluginState, TheAutomaticGainWindowComesBackWithTheState)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    {
        // The setters run inside a SetupGuard scope. The three out-of-range calls throw and leave
        // the window at 3.0, which is checked once the scope has closed.
        YAudioPlugin::SetupGuard setup(*plugin);
        plugin->SetAutomaticGainEnabled(true);
        plugin->SetAutomaticGainWindow(3.0);
        EXPECT_THROW(plugin->SetAutomaticGainWindow(0.0), YException);
        EXPECT_THROW(plugin->SetAutomaticGainWindow(std::nan("")), YException);
        EXPECT_THROW(plugin->SetAutomaticGainWindow(10.5), YException);
    }
    EXPECT_EQ(plugin->GetAutomaticGainWindow(), 3.0);
    const auto stored = Stored(*plugin);
    // A non-default window is written in its short text form, 3 and not 3.0.
    EXPECT_EQ(Attribute(*stored, "AGCWindow"), YString("3"));

    // Value is the AGCWindow text to write, and Window is the window expected after loading it.
    struct Case
    {
        const char* Value; // nullptr: no attribute
        double Window;
    } cases[] = {{"3", 3.0},  {nullptr, 0.4}, {"2.5", 2.5}, {"0.01", 0.01}, {"10", 10.0},  {"0", 0.4},
                 {"-3", 0.4}, {"1e9", 0.4},   {"nan", 0.4}, {"inf", 0.4},   {"three", 0.4}};
    // Accepted values run from 0.01 up to and including 10. Zero, negative values, 1e9, nan, inf
    // and non-numeric text all fall back to 0.4, which matches the setter refusing 0, nan and 10.5
    // above.
    for (const Case& c : cases)
    {
        // A fresh plug-in for each case, so a value that fails to parse cannot inherit the
        // previous case's window.
        auto fresh = MakeProductPlugin();
        ASSERT_NE(fresh, nullptr);
        YXmlItem settings;
        settings.SetName("settings");
        // AGC is switched on so that the output stage has an active analyser whose window can be
        // checked.
        settings.SetAttributeInt("AGC", 1);
        if (c.Value != nullptr)
            settings.SetAttribute("AGCWindow", c.Value);
        Load(*fresh, settings);
        const char* value = c.Value ? c.Value : "(none)";
        EXPECT_EQ(fresh->GetAutomaticGainWindow(), c.Window) << value;
        // The analyser in force measures over it.
        EXPECT_TRUE(fresh->GetOutputStage().IsAutomaticGainActive()) << value;
        EXPECT_EQ(fresh->GetOutputStage().GetAutomaticGainWindow(), c.Window) << value;
        // Storing again leaves the key out whenever the result is the 0.4 default, including after
        // a rejected value was loaded; otherwise it writes back the same text, so "10" loads as
        // 10.0 and stores as "10". The ternary also keeps the null Value from reaching YString.
        EXPECT_EQ(Attribute(*Stored(*fresh), "AGCWindow"), c.Window == 0.4 ? YString("(none)") : YString(c.Value))
            << value;
    }
}

TEST(YPluginState, StoreLoadStoreGivesTheSameDocument)
{
    auto first = MakeProductPlugin();
    auto second = MakeProductPlugin();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SetByName(*first, "Width", 0.3);
    SetByName(*first, "Model", 1.0);
    SetByName(*first, "Slow/fast switch", 1.0);
    first->ChangeAHPreset(3); // the live state moves to slot D, A keeps the old one
    SetByName(*first, "Width", 0.9);
    // Settings that are not parameters are moved as well, so the chunk must carry more than the
    // parameter values.
    first->ModulationBlockSize = 8;
    first->ProgramChangeEnabled = true;
    first->ProgramChangeFolder = "Live";
    first->PresetSwitchEnabled = true;
    first->PresetSwitchController = 17;
    first->EditorSize = YVector2DT<int>(900, 600);

    // StateText is taken from the first instance right after saving and must equal the second
    // instance's after LoadState, so the binary round trip loses nothing that the text records.
    YMemoryStream chunk;
    first->SaveState(chunk);
    const std::string text = StateText(*first);
    ASSERT_TRUE(second->LoadState(chunk.GetBuffer().GetData(), chunk.GetSize()));
    EXPECT_EQ(StateText(*second), text);
    // Slot 3 is live in the copy, and Width reads 0.9, the value set after the switch, not the 0.3
    // left behind in slot 0.
    EXPECT_EQ(second->GetActiveSlot(), 3);
    EXPECT_NEAR(GetByName(*second, "Width"), 0.9, 1e-9);
}

// A host reads back the preset triggers it automated after a state round trip; the load itself
// switches no preset (a following block sees no rising crossing).
TEST(YPluginState, PresetTriggerPositionsComeBackWithoutSwitchingThePreset)
{
    auto first = MakeProductPlugin();
    auto second = MakeProductPlugin();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both trigger positions are set to non-zero values on the first instance only.
    SetByName(*first, "Preset trigger - previous", 0.25);
    SetByName(*first, "Preset trigger - next", 0.8);
    const auto document = Stored(*first);
    const YXmlItem* controller = document->FindSubItem("PreviousNextPresetController");
    ASSERT_NE(controller, nullptr);
    // The trigger positions are stored as attributes of the PreviousNextPresetController child,
    // not at the root.
    EXPECT_DOUBLE_EQ(Attribute(*controller, "NextTrigger").ToDouble(), 0.8);

    // The load copies the first instance's Width over this 0.4, so a preset switch caused by the
    // loaded trigger positions would show up as Width drifting from the first instance's value.
    SetByName(*second, "Width", 0.4);
    Load(*second, *Stored(*first));
    EXPECT_NEAR(GetByName(*second, "Preset trigger - previous"), 0.25, 1e-12);
    EXPECT_NEAR(GetByName(*second, "Preset trigger - next"), 0.8, 1e-12);
    // A silent render followed by processing the queued global events gives any deferred preset
    // switch every chance to happen before Width is compared.
    const std::vector<float> silence(512, 0.0f);
    RenderStereo(*second, silence, silence, 256);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_NEAR(GetByName(*second, "Width"), GetByName(*first, "Width"), 1e-9);

    // A state without them leaves both at rest.
    YXmlItem plain;
    // A root without the controller child returns the triggers to rest; the next trigger is
    // checked to read exactly 0.
    plain.SetName("settings");
    Load(*second, plain);
    EXPECT_EQ(GetByName(*second, "Preset trigger - next"), 0.0);
}

TEST(YPluginState, RejectedChunksLeaveTheStateUntouched)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    SetByName(*plugin, "Width", 0.25);
    // The state text before the loads is the reference that every rejected load must leave intact.
    const std::string before = StateText(*plugin);
    // A duplicated attribute makes the document malformed, whichever copy would win.
    const std::string chunks[] = {"",
                                  "not xml at all",
                                  "<settings",
                                  "<other Width=\"1\"/>",
                                  std::string("\x78\x9c\x01\x02", 4),
                                  "<settings parameterGain=\"1\" Bypass=\"1\" parameterGain=\"0\"/>",
                                  "<settings Bypass=\"1\"><Controllers><Controller0 Enabled=\"1\" Enabled=\"0\"/>"
                                  "</Controllers></settings>"};
    // The rejected inputs are an empty chunk, text that is not XML, an unterminated tag, a root
    // with another name, four raw bytes, and attributes duplicated at the root or deeper. Each one
    // must make LoadState return false and leave the text unchanged.
    for (const std::string& chunk : chunks)
    {
        EXPECT_FALSE(plugin->LoadState(chunk.data(), int64_t(chunk.size()))) << chunk;
        EXPECT_EQ(StateText(*plugin), before) << chunk;
    }
    // A plain document is taken as well as a compressed one.
    const std::string plain = "<settings Bypass=\"1\"/>";
    // A plain document holding only Bypass is accepted and takes effect.
    EXPECT_TRUE(plugin->LoadState(plain.data(), int64_t(plain.size())));
    EXPECT_TRUE(plugin->IsBypassed());
}

// A load reads everything aside before it changes anything: a failure there leaves the
// plug-in as it was.
TEST(YPluginState, ALoadRefusedWhileReadAsideLeavesTheStateAsItWas)
{
    auto plugin = MakeRecorderPlugin();
    ASSERT_NE(plugin, nullptr);
    // The defaults are captured before anything moves, so loading them later must undo each change
    // made below.
    auto defaults = Stored(*plugin);
    const double level = GetByName(*plugin, "Level");
    SetByName(*plugin, "Level", 0.9);
    // Controller 1 and note controller 4 are assigned and enabled, and multiparameter 0 is
    // renamed; none of these records appear in the defaults document.
    plugin->GetController(1).Controller = 33;
    YStoreValue(plugin->GetController(1).Enabled.AsSwitch.Value, true);
    plugin->GetNoteController(4).Note = 70;
    YStoreValue(plugin->GetNoteController(4).Enabled.AsSwitch.Value, true);
    plugin->GetMultiParameter(0).Name = "Moved";
    const std::string before = StateText(*plugin);
    // ThrowAside makes the load fail while the settings are read aside, so LoadPreset returns
    // false and the state text must match the text taken before the load, character for character.
    defaults->SetAttribute("ThrowAside", "1");
    EXPECT_FALSE(plugin->LoadPreset(*defaults, nullptr));
    EXPECT_EQ(StateText(*plugin), before);
    // With the attribute removed, the same document loads, and the checks below show the defaults
    // restored.
    defaults->RemoveAttribute("ThrowAside");
    EXPECT_TRUE(plugin->LoadPreset(*defaults, nullptr));
    EXPECT_NE(StateText(*plugin), before);
    // Records the settings leave out are disabled; a multiparameter they leave out is reset.
    EXPECT_FALSE(YLoadValue(plugin->GetController(1).Enabled.AsSwitch.Value));
    EXPECT_FALSE(YLoadValue(plugin->GetNoteController(4).Enabled.AsSwitch.Value));
    EXPECT_EQ(plugin->GetMultiParameter(0).Name, YString());
    // Level returns to the value read before it was moved to 0.9.
    EXPECT_NEAR(GetByName(*plugin, "Level"), level, 1e-9);
}

// A load sets processing up again only when something it depends on changed, or settings that
// load in place (the modulators') did; everything else is taken over as it is.
TEST(YPluginState, ALoadSetsProcessingUpOnlyWhenItsBasisChanged)
{
    // Each case names a change, applies it to a recorder plug-in, and says whether loading a
    // document that carries the change must set processing up exactly once.
    struct Case
    {
        const char* name;
        std::function<void(YQuorvaneAudioEffectPlugin&)> change;
        bool setUp;
    };
    const Case cases[] = {
        {"a value", [](YQuorvaneAudioEffectPlugin& p) { SetByName(p, "Level", 0.7); }, false},
        {"assignments",
         [](YQuorvaneAudioEffectPlugin& p)
         {
             p.GetController(2).Controller = 40;
             p.GetMultiParameter(1).Name = "Other";
         },
         false},
        {"the channel mode",
         [](YQuorvaneAudioEffectPlugin& p)
         {
             // The channel mode, the limiter and the window are changed inside a SetupGuard scope,
             // as in the other tests.
             YAudioPlugin::SetupGuard setup(p);
             p.SetRequestedChannelMode(3);
         },
         true},
        {"the limiter",
         [](YQuorvaneAudioEffectPlugin& p)
         {
             YAudioPlugin::SetupGuard setup(p);
             p.SetLimiterEnabled(true);
         },
         true},
        {"the modulation block size", [](YQuorvaneAudioEffectPlugin& p) { p.ModulationBlockSize = 64; }, true},
        {"the automatic gain's window",
         [](YQuorvaneAudioEffectPlugin& p)
         {
             YAudioPlugin::SetupGuard setup(p);
             p.SetAutomaticGainWindow(3.0);
         },
         true},
        {"a modulator",
         [](YQuorvaneAudioEffectPlugin& p)
         {
             // Binds the first LFO's first entry to Level, enables it and sets Mode to 1, so the
             // modulators differ from the original document.
             YLFO& lfo = (*p.GetModulators())[0];
             lfo[0].SetParameter(FindParameter(p, "Level"), p);
             lfo[0].ParameterEnabled = true;
             lfo.Mode = 1;
         },
         true},
    };
    // For each case: store the original, apply the change, then store the changed document and its
    // text. Loading the original back must alter the text, which proves the change was visible.
    // SetUps is counted across loading the changed document only.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto plugin = MakeRecorderPlugin();
        ASSERT_NE(plugin, nullptr);
        YRecordingEffect& effect = *YRecordingEffect::Last;
        auto original = Stored(*plugin);
        c.change(*plugin);
        auto changed = Stored(*plugin);
        const std::string expected = StateText(*plugin);
        Load(*plugin, *original);
        ASSERT_NE(StateText(*plugin), expected);
        // Sampling SetUps just before the second load keeps out setups from construction and from
        // the first load.
        const int setUps = effect.SetUps;
        Load(*plugin, *changed);
        EXPECT_EQ(effect.SetUps - setUps, c.setUp ? 1 : 0);
        EXPECT_EQ(StateText(*plugin), expected);
        // The processing channel mode must follow the requested one on both paths, including when
        // no setup ran.
        EXPECT_EQ(plugin->GetProcessingChannels().ChannelMode, plugin->GetRequestedChannelMode());
    }
}

TEST(YPluginState, SlotsSwitchAndComeBackExactly)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    SetByName(*plugin, "Width", 0.2);
    SetByName(*plugin, "Balance", 0.7);
    // Slot A's full text is kept so its attribute values can be compared after switching away and
    // back.
    const std::string a = StateText(*plugin);
    const double widthA = GetByName(*plugin, "Width");

    // Switching to slot 1 records slot 0 as the previous slot.
    plugin->ChangeAHPreset(1);
    EXPECT_EQ(plugin->GetActiveSlot(), 1);
    EXPECT_EQ(plugin->GetPreviousSlot(), 0);
    // An empty slot starts from the settings after initialisation.
    EXPECT_NEAR(GetByName(*plugin, "Width"), plugin->GetParameterDefaultValue(FindParameter(*plugin, "Width")), 1e-9);
    // This value stays in slot 1 when the plug-in switches back to slot 0.
    SetByName(*plugin, "Width", 0.8);

    plugin->ChangeAHPreset(0);
    EXPECT_EQ(plugin->GetActiveSlot(), 0);
    EXPECT_NEAR(GetByName(*plugin, "Width"), widthA, 1e-12);
    // The document differs only in which slot is live: switch back and compare the whole.
    plugin->ChangeAHPreset(1);
    EXPECT_NEAR(GetByName(*plugin, "Width"), 0.8, 1e-9);
    plugin->ChangeAHPreset(8); // program 8 is slot A
    EXPECT_EQ(plugin->GetActiveSlot(), 0);
    // Preset1 is removed from both documents because slot 1 held defaults when text a was taken
    // but holds 0.8 now; only the root's own parameter attributes are compared after that.
    auto storedAgain = Stored(*plugin);
    YXmlItem& restored = *storedAgain;
    restored.RemoveSubItems("Preset1");
    YXmlItem original;
    {
        // Text a is parsed back into a tree through a memory stream, which is rewound to the start
        // before reading.
        YMemoryStream text;
        text.Write(a.data(), int(a.size()));
        text.Seek(0, 0);
        original.LoadFromStream(text);
    }
    original.RemoveSubItems("Preset1");
    EXPECT_EQ(Attribute(restored, "parameterWidth"), Attribute(original, "parameterWidth"));
    EXPECT_EQ(Attribute(restored, "parameterBalance"), Attribute(original, "parameterBalance"));

    // Programs 8 and 10 land on slots 0 and 2, as the slot for a program number beyond the eight
    // slots.
    plugin->ChangeAHPreset(10);
    EXPECT_EQ(plugin->GetActiveSlot(), 2);
}

TEST(YPluginState, AFailingEffectLoadStillSetsUpProcessingAndReportsTheFailure)
{
    UseProductDataFolders();
    // NextOptions is cleared before construction, so the effect made here starts without options
    // set by earlier tests.
    YRecordingEffect::NextOptions = {};
    YQuorvaneAudioEffectPlugin plugin;
    ASSERT_TRUE(plugin.Initialize("R", "R", "R", "Q", &YRecordingEffect::Interface, YVector2DT<int>(100, 100)));
    plugin.SetSampleRate(44100);
    plugin.InitProcessing();
    YXmlItem preset;
    preset.SetName("preset");
    // The Throw attribute makes the effect's load fail, and LoadPreset must report that failure.
    preset.SetAttribute("Throw", "1");
    EXPECT_FALSE(plugin.LoadPreset(preset, nullptr));
    // The locks are free again: the next block reaches the effect instead of passing dry.
    YRecordingEffect::Last->Blocks.clear();
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    RenderStereo(plugin, left, right, 64);
    EXPECT_EQ(YRecordingEffect::Last->Blocks, std::vector<int>{64});

    YXmlItem good;
    good.SetName("preset");
    // SavePreset with index 3 names the preset "Preset 4", counting from one, and
    // CreatePresetNameContent reads that same name back from the saved element.
    EXPECT_TRUE(plugin.SavePreset(good, 3, nullptr, false));
    EXPECT_EQ(Attribute(good, "name"), YString("Preset 4"));
    EXPECT_TRUE(plugin.LoadPreset(good, nullptr));
    YString content;
    EXPECT_TRUE(YAudioEffectPluginToAudioPluginAdapter::CreatePresetNameContent(good, content));
    EXPECT_EQ(content, YString("Preset 4"));
}

TEST(YPluginState, PresetStepsAndProgramChangesWalkTheLibrary)
{
    // The library is initialised before the plug-in is made and finalised after its scope closes,
    // so the plug-in is destroyed while the library is still up.
    YLibraryInitialize();
    {
        auto plugin = MakeProductPlugin();
        ASSERT_NE(plugin, nullptr);
        YPresetManagerBase& presets = plugin->PresetManager;
        // Three presets with distinct widths, stored as the library's presets.
        const double widths[] = {0.1, 0.5, 0.9};
        const char* names[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i)
        {
            SetByName(*plugin, "Width", widths[i]);
            // Each AddPreset stores the current settings, so One, Two and Three carry widths 0.1,
            // 0.5 and 0.9.
            ASSERT_TRUE(presets.AddPreset(names[i]));
        }
        // Clearing the current preset makes stepping start from no position. Then +1 lands on the
        // first preset (0.1), and -1 from there wraps round to the last one (Three, 0.9).
        presets.GetCurrentPreset() = YCurrentPreset();
        plugin->ChangePresetByStep(+1);
        EXPECT_NEAR(GetByName(*plugin, "Width"), 0.1, 1e-9);
        plugin->ChangePresetByStep(-1);
        EXPECT_NEAR(GetByName(*plugin, "Width"), 0.9, 1e-9);
        EXPECT_EQ(presets.GetCurrentPreset().Name, YString("Three"));

        // Program changes load from the program folder.
        plugin->ProgramChangeEnabled = true;
        plugin->ProgramChangeFolder = "PROGRAMS";
        // The program folder is a Directory element named PROGRAMS in the preset tree, created if
        // it is absent. Each preset child is filled by StoreSettings with the width of its turn.
        YXmlItem* folder = presets.GetPresetTree().GetOrAddSubItemByAttribute("Directory", "Name", "PROGRAMS");
        for (int i = 0; i < 3; ++i)
        {
            YXmlItem& preset = *folder->AddSubItem("preset");
            preset.SetAttribute("name", names[i]);
            SetByName(*plugin, "Width", widths[i]);
            YXMLStoreContext context{true, &preset};
            plugin->StoreSettings(context);
        }
        // Width is moved to 0.3 so that each program change can be seen to load.
        SetByName(*plugin, "Width", 0.3);
        plugin->ChangeAHPreset(10); // beyond the folder: its last preset
        EXPECT_NEAR(GetByName(*plugin, "Width"), 0.9, 1e-9);
        // Program 1 is the second preset in folder order, Two with width 0.5, so programs count
        // from zero.
        plugin->ChangeAHPreset(1);
        EXPECT_NEAR(GetByName(*plugin, "Width"), 0.5, 1e-9);
        EXPECT_EQ(presets.GetCurrentPreset().Name, YString("Two"));
    }
    YLibraryFinalize();
}

namespace
{
// The hexadecimal body of an active preset: a compressed settings document.
YString ActivePresetBody(const char* attributes)
{
    // Builds a settings root from the given attributes plus CurrentPresetIndex 5, parses it, and
    // saves it compressed. It then wraps the bytes as an element's binary value and returns that
    // value's text.
    const std::string text = std::string("<settings ") + attributes + " CurrentPresetIndex=\"5\"/>";
    YMemoryStream plain;
    plain.Write(text.data(), int(text.size()));
    plain.Seek(0, 0);
    YXmlItem settings;
    settings.LoadFromStream(plain);
    YMemoryStream packed;
    settings.SaveCompressedToStream(packed, "utf-8");
    packed.Seek(0, 0);
    YXmlItem holder;
    holder.SetBinaryValue(packed, false);
    return holder.GetValue();
}
}

TEST(YPluginState, ActivePresetsLoadTheFirstPresetWhenThereAreNoDefaults)
{
    UseProductDataFolders();
    {
        auto plain = MakeProductPlugin();
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(plain->ActivePresetsAvailable); // no list file in the product data
    }
    // A machine-wide folder with the product data and a list of two active presets.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("yk-active-" + std::to_string(getpid()));
    // A temporary folder named after the process id keeps parallel runs apart; the product data is
    // linked into it, not copied.
    std::filesystem::create_directories(root / "Quorvane");
    std::filesystem::create_directory_symlink(std::filesystem::path(YK_DATA_DIRS) / "Quorvane" / "Data",
                                              root / "Quorvane" / "Data");
    YXmlItem list;
    list.SetName("ActivePresets");
    list.SetAttribute("NamePrefix", "Factory: ");
    // Two active presets with different stored widths, Narrow and Wide.
    const char* bodies[] = {"parameterWidth=\"0.4\"", "parameterWidth=\"1.6\""};
    const char* names[] = {"Narrow", "Wide"};
    for (int i = 0; i < 2; ++i)
    {
        YXmlItem& preset = *list.AddSubItem("preset");
        preset.SetAttribute("Name", names[i]);
        preset.SetValue(ActivePresetBody(bodies[i]));
    }
    // The list file is placed beside the linked Data folder under Quorvane.
    list.SaveToFile(YString((root / "Quorvane" / "YKestranepresets.active").string().c_str()), false, "utf-8");

    // The variable must already be set, because a null result from getenv cannot build a
    // std::string; it points at the temporary root only while the plug-in below exists.
    const std::string saved = std::getenv("XDG_DATA_DIRS");
    setenv("XDG_DATA_DIRS", root.c_str(), 1);
    {
        auto plugin = MakeProductPlugin();
        ASSERT_NE(plugin, nullptr);
        // With the list found, construction loads the first active preset and gives its name the
        // list's NamePrefix.
        EXPECT_TRUE(plugin->ActivePresetsAvailable);
        ASSERT_EQ(plugin->ActivePresets.GetCount(), 2);
        EXPECT_EQ(plugin->CurrentActivePresetIndex, 0);
        EXPECT_EQ(plugin->CurrentActivePresetName, YString("Factory: Narrow"));
        EXPECT_FALSE(plugin->EditMode);
        // The stored width 0.4 reads back as the normalised value 0.2, and Wide's 1.6 reads back
        // as 0.8.
        EXPECT_NEAR(plugin->GetParameter(FindParameter(*plugin, "Width")), 0.2, 1e-9);

        // Setting the index and then calling LoadActivePreset switches to Wide.
        plugin->CurrentActivePresetIndex = 1;
        plugin->LoadActivePreset();
        EXPECT_EQ(plugin->CurrentActivePresetIndex, 1);
        EXPECT_NEAR(plugin->GetParameter(FindParameter(*plugin, "Width")), 0.8, 1e-9);
        // The state remembers the active preset by name.
        const auto stored = Stored(*plugin);
        const YXmlItem* active = stored->FindSubItem("ActivePreset");
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(Attribute(*active, "CurrentActivePresetName"), YString("Factory: Wide"));
    }
    // The environment variable is restored and the temporary folder removed after the plug-in is
    // gone.
    setenv("XDG_DATA_DIRS", saved.c_str(), 1);
    std::filesystem::remove_all(root);
}

TEST(YPluginState, RandomSettingsMoveRandomisableParametersAndTellTheHostOnce)
{
    YRecordingHostAdapter host;
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    // The recording host lets the test count what the plug-in reports: after randomising, Sent
    // must be empty and All at least one.
    plugin->SetHostAdapter(&host);
    const int gain = FindParameter(*plugin, "Gain");
    const int width = FindParameter(*plugin, "Width");
    const double gainBefore = plugin->GetParameter(gain);
    const double widthBefore = plugin->GetParameter(width);
    bool widthMoved = false;
    // Up to five rounds at the full amount, stopping once Width moves, because a random draw may
    // leave it where it was.
    for (int round = 0; round < 5 && !widthMoved; ++round)
    {
        plugin->GenerateRandomSettings(1.0);
        widthMoved = plugin->GetParameter(width) != widthBefore;
    }
    EXPECT_TRUE(widthMoved);
    EXPECT_EQ(plugin->GetParameter(gain), gainBefore); // the output gain takes no part
    EXPECT_TRUE(host.Sent.empty());
    EXPECT_GE(host.All, 1);
}

// Settings whose controllers are all at their defaults bring back controllers that a
// randomisation or an edit moved since.
TEST(YPluginState, DefaultControllersInTheSettingsResetChangedControllers)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    // A fresh document in which every controller sits at its defaults.
    const auto fresh = Stored(*plugin);
    plugin->GenerateRandomSettings(1.0);
    // Controller 3 gets a value, an inversion, a channel, a controller number and a Width binding,
    // and note controller 5 gets a maximum and a note, so neither is at its defaults.
    YController& controller = plugin->GetController(3);
    YStoreValue(controller.Value.AsFloat.Value, 0.25);
    YStoreValue(controller.Invert.AsSwitch.Value, true);
    controller.Channel = 9;
    controller.Controller = 74;
    controller.ParameterName = "Width";
    controller.RebindParameter();
    YNoteController& note = plugin->GetNoteController(5);
    YStoreValue(note.MaxValue.AsFloat.Value, 0.5);
    note.Note = 72;
    ASSERT_FALSE(controller.IsAtDefaults());
    ASSERT_FALSE(note.IsAtDefaults());

    // Loading the fresh document must return every controller and note controller, up to the
    // adapter's counts, to its defaults, including those the randomisation moved.
    Load(*plugin, *fresh);
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::ControllerCount; ++i)
        EXPECT_TRUE(plugin->GetController(i).IsAtDefaults()) << i;
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::NoteControllerCount; ++i)
        EXPECT_TRUE(plugin->GetNoteController(i).IsAtDefaults()) << i;
}

// Every protection the settings window offers survives a state round trip; what lies below the
// shortest sub-block loads as the shortest.
TEST(YPluginState, ModulationBlockSizesSurviveAReload)
{
    // Each pair is the block size saved and the size expected after loading: 0 and -7 load as 1,
    // and every size from 1 upward comes back unchanged.
    const struct
    {
        int32_t Stored;
        int32_t Loaded;
    } cases[] = {{2048, 2048}, {256, 256}, {32, 32}, {8, 8}, {1, 1}, {0, 1}, {-7, 1}};
    for (const auto& c : cases)
    {
        // A fresh pair of plug-ins for each case, so the loaded value cannot come from the
        // previous case.
        auto first = MakeProductPlugin();
        auto second = MakeProductPlugin();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->ModulationBlockSize = c.Stored;
        YMemoryStream chunk;
        first->SaveState(chunk);
        ASSERT_TRUE(second->LoadState(chunk.GetBuffer().GetData(), chunk.GetSize())) << c.Stored;
        EXPECT_EQ(second->ModulationBlockSize, c.Loaded) << c.Stored;
    }
}
