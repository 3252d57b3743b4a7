// The preset libraries of the modulators: a modulator's own settings, its target list and the
// whole set of modulators, over a plug-in with four named parameters and two modulators.
#include "tests/presets/YPresetTestSupport.h"

#include "modulation/lfo/YModulatorSet.h"
#include "modulation/targets/YModulationNames.h"
#include "modulation/presets/YLFOsPresetBase.h"
#include "modulation/presets/YModulatorPresetManagers.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/modulation/YModulationTestPlugin.h"

#include <fstream>
#include <memory>

namespace
{

// Compact text of a tree.
std::string Compact(const YXmlItem& element)
{
    // The tree is written to memory as UTF-8, with the second argument true, and the buffer's
    // first GetSize bytes become the string, so two states can be compared with one string
    // equality.
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    return std::string(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize()));
}

// The full stored state of a modulator.
std::string FullState(YLFO& lfo)
{
    YXmlItem element("LFO");
    // Store writes the modulator into element through this context, giving the text that tests
    // take before and after an operation to prove a modulator did or did not change.
    YXMLStoreContext context{true, &element};
    lfo.Store(context, true);
    return Compact(element);
}

// Counts the change notifications of a manager.
struct YChangeListener : YEventTarget
{
    // Added to OnPresetChanged around a single load and removed after it, so Count shows how many
    // notifications that one load sent.
    void OnChanged(YPresetNotifyParams*) { ++Count; }
    int Count = 0;
};

// Points the link at the plug-in parameter with this index and switches it on; tests later read
// index to see where a link points after a load.
void SetTarget(YLFOParameter& link, int index, YAudioPlugin& plugin)
{
    link.SetParameter(index, plugin);
    link.ParameterEnabled = true;
}

// The set of modulators with its own library and the command seams it was asked for.
class YTestModulatorSetPresets : public YLFOsPresetBase
{
public:
    using YLFOsPresetBase::YLFOsPresetBase;
    // Each seam only counts its calls, so tests can check that the set's library called back once
    // per load, randomisation or window request without any editor present.
    void OnPresetLoaded() override { ++Loaded; }
    void OnRandomized() override { ++Randomized; }
    void ShowPresets() override { ++Shown; }
    int Loaded = 0;
    int Randomized = 0;
    int Shown = 0;
};

class YModulatorPresetTest : public YPresetTest
{
protected:
    // The set is attached to the plug-in before the managers for its first two modulators are
    // made, both under the same name, and the set's manager is attached to SetPresets; members are
    // built in declaration order, so Plugin, Set and SetPresets already exist when this body runs.
    YModulatorPresetTest()
    {
        Set.Attach(Plugin);
        Managers[0] = std::make_unique<YModulatorPresetManagers>(Set[0], "YKestrane");
        Managers[1] = std::make_unique<YModulatorPresetManagers>(Set[1], "YKestrane");
        SetManager.Attach(&SetPresets, YLFOsPresetBase::PresetManagerName);
    }
    // Clears any name prompt a test installed, so a cancelling prompt cannot carry over into the
    // next test.
    ~YModulatorPresetTest() override { YPresetNamePrompt::Install(nullptr); }

    void WriteFile(const std::string& name, const std::string& body) const
    {
        // Writes an XML declaration and the body straight into the user folder, letting a test
        // seed a library file before a manager reads it.
        std::ofstream(UserFolder(name)) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" << body;
    }

    // The file passes xmllint and every preset in it is packed and inflates with Python's zlib;
    // returns, one a line, each preset's name and its inflated content's compact form.
    std::string CheckFile(const std::string& name)
    {
        const std::string path = UserFolder(name);
        int status = 0;
        // stderr is joined to stdout, so xmllint must both exit with 0 and print nothing, and a
        // warning alone fails the second check.
        const std::string lint = RunCommand("xmllint --noout '" + path + "' 2>&1", status);
        EXPECT_EQ(0, status) << lint;
        EXPECT_EQ("", lint);
        const std::string script = Root.Native("inflate.py");
        // The script asserts that each preset has compressed="1", drops all whitespace from its
        // text, un-hexes and inflates it with zlib, and parses the result as XML; any failure
        // makes Python exit nonzero.
        std::ofstream(script)
            << "import binascii, sys, zlib\n"
               "import xml.etree.ElementTree as ET\n"
               "for preset in ET.parse(sys.argv[1]).getroot().iter('preset'):\n"
               "    assert preset.get('compressed') == '1'\n"
               "    data = zlib.decompress(binascii.unhexlify(''.join((preset.text or '').split())))\n"
               "    ET.fromstring(data)\n"
               "    sys.stdout.write('%s %s\\n' % (preset.get('name'), data.decode('utf-8')))\n";
        // Each output line is the preset name, a space and the inflated XML, so callers can match
        // a prefix such as "Shaky" or search for a fragment of the content.
        const std::string inflated = RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1", status);
        EXPECT_EQ(0, status) << inflated;
        return inflated;
    }

    // The content of a top-level preset of a manager, unpacked.
    static void Content(YPresetManagerBase& manager, int index, YXmlItem& loaded)
    {
        // LoadXML reads the library from its file first, so the preset looked up by index reflects
        // what was saved; an index out of range throws YException.
        manager.LoadXML();
        YXmlItem& preset = manager.GetPresetByIndex(index);
        // A manager of the same name over a recorder unpacks the preset.
        struct YRecorder
        {
            // Saving is refused; only LoadPreset matters, where the manager hands over the
            // preset's content and its compact text is kept.
            bool SavePreset(YXmlItem&, int, YControl*, bool) { return false; }
            bool LoadPreset(YXmlItem& element, YControl*)
            {
                Text = Compact(element);
                return true;
            }
            std::string Text;
        } recorder;
        // Attached under the same identifier as the manager being read, so it treats the stored
        // preset the same way; the recorded text is then parsed back into loaded.
        YPresetManagerT<YRecorder> reader;
        reader.Attach(&recorder, manager.GetIdentifier());
        reader.LoadPreset(preset, nullptr);
        ParseXml(loaded, recorder.Text);
    }

    // Parameter indexes are 0 Gain, 1 Pan, 2 Drive and 3 Tone; the tests refer to targets by these
    // numbers.
    YModulationTestPlugin Plugin{"Gain", "Pan", "Drive", "Tone"};
    YModulatorSet Set;
    // One pair of managers for each of the set's first two modulators, made in the constructor
    // body once the set is attached.
    std::unique_ptr<YModulatorPresetManagers> Managers[2];
    YTestModulatorSetPresets SetPresets{&Set, &Plugin};
    YPresetManagerT<YLFOsPresetBase> SetManager;
};

} // namespace

TEST_F(YModulatorPresetTest, ManagersAreAttachedUnderTheirNamesAndShareOneFilePerKind)
{
    // The settings and set files are shared across modulators and carry no prefix, while the
    // target list file carries the "YKestrane" name the managers were made with.
    EXPECT_EQ("YModulatorpresets.xml", Utf8(Managers[0]->SettingsManager.GetFileName()));
    EXPECT_EQ("YModulatorpresets.xml", Utf8(Managers[1]->SettingsManager.GetFileName()));
    EXPECT_EQ("YKestraneModulatorParameterspresets.xml", Utf8(Managers[0]->TargetsManager.GetFileName()));
    EXPECT_EQ("YKestraneModulatorParameterspresets.xml", Utf8(Managers[1]->TargetsManager.GetFileName()));
    EXPECT_EQ("YModulatorspresets.xml", Utf8(SetManager.GetFileName()));

    // A preset saved from one modulator is loadable in the other.
    Set[0].Mode = LFOModeRandom;
    // Saving from modulator 0 and stepping manager 1 forward by one loads "Drift" into modulator
    // 1; the current preset name is expected only on the loading modulator.
    ASSERT_TRUE(Managers[0]->SettingsManager.AddPreset("Drift"));
    ASSERT_TRUE(Managers[1]->SettingsManager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(LFOModeRandom, Set[1].Mode);
    EXPECT_EQ("Drift", Utf8(Set[1].Presets.Current.Name));
    EXPECT_EQ("", Utf8(Set[0].Presets.Current.Name));
}

TEST_F(YModulatorPresetTest, AModulatorPresetLeavesEnabledTargetsAndTheTargetListPresetAlone)
{
    YLFO& source = Set[0];
    source.Mode = LFOModeRandom;
    source.Frequency.AsFloat.Value = 3.0;
    source.Enabled.AsSwitch.Value = true;
    SetTarget(source[0], 1, Plugin);
    SetTarget(source.AddParameter(), 2, Plugin);
    source.TargetPresets.Current = {"Wide", "Moves~Wide"};
    ASSERT_TRUE(Managers[0]->SettingsManager.AddPreset("Shaky"));

    // The settings preset must hold neither the Enabled switch, the target links nor the target
    // list record, but must keep the Signal child and the Mode attribute.
    YXmlItem saved;
    Content(Managers[0]->SettingsManager, 0, saved);
    EXPECT_EQ(nullptr, saved.FindAttribute("Enabled"));
    EXPECT_EQ(nullptr, saved.FindSubItem("Parameter"));
    EXPECT_EQ(nullptr, saved.FindSubItem("ParameterListPreset"));
    EXPECT_NE(nullptr, saved.FindSubItem("Signal"));
    EXPECT_EQ("Random", Utf8(saved.GetAttributeWithDefault("Mode", "")));

    struct Row
    {
        bool Enabled;
    } rows[] = {{true}, {false}};
    // Runs once with the target modulator enabled and once disabled; in both rows the load must
    // leave its own Enabled value as it was.
    for (const Row& row : rows)
    {
        YLFO& target = Set[1];
        target.InitSettings();
        target.Enabled.AsSwitch.Value = row.Enabled;
        SetTarget(target[0], 3, Plugin);
        target.TargetPresets.Current = {"Solo", "Solo"};
        // The address of the first link is kept to show that the load leaves the existing link
        // object in place rather than rebuilding the list.
        const YLFOParameter* first = &target[0];
        // The flag is cleared first so the check after the load proves that the load itself set
        // it.
        Plugin.SetReinitialized(false);
        YChangeListener listener;
        // The handler exists only around this one load and is removed before the listener goes out
        // of scope at the end of the iteration.
        Managers[1]->SettingsManager.OnPresetChanged.AddHandler(&listener, &YChangeListener::OnChanged);

        Managers[1]->SettingsManager.LoadXML();
        ASSERT_TRUE(Managers[1]->SettingsManager.LoadPreset(Managers[1]->SettingsManager.GetPresetByIndex(0), nullptr));
        Managers[1]->SettingsManager.OnPresetChanged.RemoveHandlersOf(&listener);
        EXPECT_EQ(LFOModeRandom, target.Mode);
        EXPECT_DOUBLE_EQ(3.0, target.Frequency.AsFloat.Value);
        EXPECT_EQ(row.Enabled, bool(target.Enabled.AsSwitch.Value));
        // The one link to index 3 (Tone), still enabled, and the "Solo" target list record are all
        // expected to survive the settings load.
        ASSERT_EQ(1, target.GetCount());
        EXPECT_EQ(first, &target[0]);
        EXPECT_EQ(3, target[0].index);
        EXPECT_TRUE(target[0].ParameterEnabled);
        EXPECT_EQ("Solo", Utf8(target.TargetPresets.Current.ID));
        EXPECT_TRUE(Plugin.IsReinitialized());
        EXPECT_EQ(1, listener.Count);
    }
    // The saved library must pass the file check, and its first inflated line must start with the
    // preset's name.
    EXPECT_EQ("Shaky", CheckFile("YModulatorpresets.xml").substr(0, 5));
}

TEST_F(YModulatorPresetTest, ModulatorRandomizationDrawsFromTheRandomizerFolders)
{
    // "Plain" lies outside the Randomizer folder, and both presets inside it set frequency 5 and
    // Random mode, so the checks hold whichever one is drawn.
    WriteFile("YModulatorpresets.xml", "<YModulatorpresets>"
                                       "<preset name=\"Plain\" Frequency=\"1\"/>"
                                       "<Directory Name=\"Randomizer\">"
                                       "<preset name=\"Fast A\" Frequency=\"5\" Mode=\"Random\"/>"
                                       "<preset name=\"Fast B\" Frequency=\"5\" Mode=\"Random\"/>"
                                       "</Directory></YModulatorpresets>");
    // Only modulator 0 is enabled; modulator 1 gets a target and its full state is captured first,
    // to show afterwards that it was not touched.
    Set.Enabled = true;
    Set[0].Enabled.AsSwitch.Value = true;
    Set[0].Presets.Current = {"Plain", "Plain"};
    SetTarget(Set[1][0], 2, Plugin);
    const std::string second = FullState(Set[1]);
    Plugin.SetReinitialized(false);

    SetPresets.ExecuteMenuCommand(YLFOsPresetBase::MenuRandomizeEnabled);
    EXPECT_DOUBLE_EQ(5.0, Set[0].Frequency.AsFloat.Value);
    EXPECT_EQ(LFOModeRandom, Set[0].Mode);
    EXPECT_TRUE(Set[0].Enabled.AsSwitch.Value);
    EXPECT_TRUE(Set[0].EnabledApplied);
    EXPECT_GE(Set[0].GetCount(), 1);
    EXPECT_TRUE(Set[0][0].ParameterEnabled);
    // After randomising, the current settings preset ID is expected to be empty rather than the
    // earlier "Plain".
    EXPECT_EQ("", Utf8(Set[0].Presets.Current.ID));
    // The disabled modulator is left alone.
    EXPECT_EQ(second, FullState(Set[1]));
    EXPECT_TRUE(Plugin.IsReinitialized());
    EXPECT_EQ(1, SetPresets.Randomized);
}

TEST_F(YModulatorPresetTest, ATargetListPresetReplacesTheLinksAndKeepsTheFirstObject)
{
    // "Three" holds three Parameter children, while "Own" has none and carries its one link in the
    // preset element's own attributes.
    WriteFile("YKestraneModulatorParameterspresets.xml",
              "<YKestraneModulatorParameterspresets>"
              "<preset name=\"Three\">"
              "<Parameter ParameterName=\"Drive\" Value=\"0.25\" FullRange=\"0\"/>"
              "<Parameter ParameterName=\"Gain\" Invert=\"1\" FullRange=\"0\"/>"
              "<Parameter ParameterName=\"Tone\" MaxValue=\"7\" FullRange=\"0\"/>"
              "</preset>"
              "<preset name=\"Own\" ParameterName=\"Pan\" Value=\"0.3\"/>"
              "</YKestraneModulatorParameterspresets>");
    YLFO& lfo = Set[0];
    lfo.Mode = LFOModeEnvelope;
    lfo.Frequency.AsFloat.Value = 4.0;
    SetTarget(lfo[0], 1, Plugin);
    SetTarget(lfo.AddParameter(), 3, Plugin);
    const YLFOParameter* first = &lfo[0];
    YPresetManagerT<YLFOTargetListPresetBase>& manager = Managers[0]->TargetsManager;

    // Stepping forward by one lands on "Three": the list grows from two links to three (Drive 2,
    // Gain 0 inverted, Tone 3) and the first object is reused.
    ASSERT_TRUE(manager.LoadNextPreset(nullptr, 1));
    ASSERT_EQ(3, lfo.GetCount());
    EXPECT_EQ(first, &lfo[0]);
    EXPECT_EQ(2, lfo[0].index);
    EXPECT_DOUBLE_EQ(0.25, lfo[0].Value.AsFloat.Value);
    EXPECT_EQ(0, lfo[1].index);
    EXPECT_TRUE(lfo[1].Invert);
    EXPECT_EQ(3, lfo[2].index);
    EXPECT_DOUBLE_EQ(1.0, lfo[2].MaxValue.AsFloat.Value);
    EXPECT_EQ("Three", Utf8(lfo.TargetPresets.Current.Name));
    // The modulator's own settings stay.
    EXPECT_EQ(LFOModeEnvelope, lfo.Mode);
    EXPECT_DOUBLE_EQ(4.0, lfo.Frequency.AsFloat.Value);

    // Without "Parameter" children the one link is read from the preset's own attributes.
    ASSERT_TRUE(manager.LoadNextPreset(nullptr, 1));
    ASSERT_EQ(1, lfo.GetCount());
    EXPECT_EQ(first, &lfo[0]);
    EXPECT_EQ(1, lfo[0].index);
    EXPECT_DOUBLE_EQ(0.3, lfo[0].Value.AsFloat.Value);
    EXPECT_DOUBLE_EQ(1.0, lfo[0].MaxValue.AsFloat.Value);
    EXPECT_FALSE(lfo[0].Invert);
}

TEST_F(YModulatorPresetTest, TargetsTravelByIdentifierAndADefaultLinkWritesOnlyItsNameAndRange)
{
    // Links with every value at its default but the target and the inversion.
    YXmlItem links("preset");
    // Only the target names and one inversion are given; after loading and saving, each stored
    // link is expected to carry FullRange="0", its ParameterName and Invert only where set,
    // followed by a Shape child.
    ParseXml(links,
             "<preset><Parameter ParameterName=\"Pan\"/><Parameter ParameterName=\"Tone\" Invert=\"1\"/></preset>");
    ASSERT_TRUE(Managers[0]->TargetsManager.LoadPreset(links, nullptr));
    ASSERT_TRUE(Managers[0]->TargetsManager.AddPreset("Pan and tone"));
    const std::string inflated = CheckFile("YKestraneModulatorParameterspresets.xml");
    EXPECT_NE(std::string::npos, inflated.find("<Parameter FullRange=\"0\" ParameterName=\"Pan\"><Shape")) << inflated;
    EXPECT_NE(std::string::npos, inflated.find("<Parameter FullRange=\"0\" Invert=\"1\" ParameterName=\"Tone\"><Shape"))
        << inflated;

    // Another plug-in whose parameters lie in another order.
    YModulationTestPlugin other{"Tone", "Drive", "Pan", "Gain"};
    YModulatorSet otherSet(1);
    otherSet.Attach(other);
    YModulatorPresetManagers otherManagers(otherSet[0], "YKestrane");
    ASSERT_TRUE(otherManagers.TargetsManager.LoadNextPreset(nullptr, 1));
    ASSERT_EQ(2, otherSet[0].GetCount());
    EXPECT_EQ(2, otherSet[0][0].index);
    EXPECT_EQ(0, otherSet[0][1].index);
    EXPECT_TRUE(otherSet[0][1].Invert);
}

TEST_F(YModulatorPresetTest, AModulatorSetPresetRestoresEveryModulatorsFullState)
{
    Set[0].Enabled.AsSwitch.Value = true;
    Set[0].Mode = LFOModeRandom;
    SetTarget(Set[0][0], 1, Plugin);
    SetTarget(Set[0].AddParameter(), 2, Plugin);
    Set[0].TargetPresets.Current = {"Wide", "Moves~Wide"};
    Set[1].Frequency.AsFloat.Value = 9.0;
    // Full states are captured before saving, so after the load each modulator can be checked
    // against them exactly, target links and target list record included.
    const std::string first = FullState(Set[0]), second = FullState(Set[1]);
    ASSERT_TRUE(SetManager.AddPreset("Both"));

    YXmlItem saved;
    Content(SetManager, 0, saved);
    // A set preset stores one child per modulator, named LFO plus its index, and unlike a
    // modulator's own preset it keeps Enabled, the links and the target list record.
    ASSERT_NE(nullptr, saved.FindSubItem("LFO0"));
    ASSERT_NE(nullptr, saved.FindSubItem("LFO1"));
    EXPECT_EQ("1", Utf8(saved.FindSubItem("LFO0")->GetAttributeWithDefault("Enabled", "")));
    EXPECT_NE(nullptr, saved.FindSubItem("LFO0")->FindSubItem("Parameter"));
    EXPECT_EQ("Moves~Wide", Utf8(saved.FindSubItem("LFO0")
                                     ->FindSubItem("ParameterListPreset")
                                     ->GetAttributeWithDefault("CurrentPresetID", "")));
    EXPECT_NE(std::string::npos, CheckFile("YModulatorspresets.xml").find("<preset name=\"Both\"><LFO0"));

    // Both modulators are changed before the load, so a match with the captured states proves that
    // the preset was applied to each of them.
    Set[0].InitSettings();
    Set[1].Mode = LFOModePitch;
    Plugin.SetReinitialized(false);
    ASSERT_TRUE(SetManager.LoadPreset(SetManager.GetPresetByIndex(0), nullptr));
    EXPECT_EQ(first, FullState(Set[0]));
    EXPECT_EQ(second, FullState(Set[1]));
    EXPECT_EQ("Wide", Utf8(Set[0].TargetPresets.Current.Name));
    EXPECT_TRUE(Plugin.IsReinitialized());
    EXPECT_EQ(1, SetPresets.Loaded);
}

TEST_F(YModulatorPresetTest, AModulatorSetPresetWithoutAModulatorsChildResetsIt)
{
    // The preset holds LFO0 and LFO3 but no LFO1, so modulator 1 must come back at its initial
    // settings; LFO3 matches neither of the two modulators.
    WriteFile("YModulatorspresets.xml", "<YModulatorspresets><preset name=\"Half\">"
                                        "<LFO0 Enabled=\"1\" Mode=\"Pitch\" Frequency=\"2\">"
                                        "<ParameterListPreset CurrentPresetID=\"Moves~Wide\"/>"
                                        "<Parameter ParameterName=\"Drive\" FullRange=\"0\"/></LFO0>"
                                        "<LFO3 Enabled=\"1\" Mode=\"Random\"/>"
                                        "</preset></YModulatorspresets>");
    Set[1].Enabled.AsSwitch.Value = true;
    Set[1].Mode = LFOModeRandom;
    Set[1].Frequency.AsFloat.Value = 6.0;
    SetTarget(Set[1][0], 1, Plugin);
    SetTarget(Set[1].AddParameter(), 2, Plugin);
    Set[1].TargetPresets.Current = {"Wide", "Wide"};

    ASSERT_TRUE(SetManager.LoadNextPreset(nullptr, 1));
    EXPECT_TRUE(Set[0].Enabled.AsSwitch.Value);
    EXPECT_EQ(LFOModePitch, Set[0].Mode);
    // Loading Pitch mode is expected to leave the modulator with a pitch detector.
    EXPECT_NE(nullptr, Set[0].Pitch.GetDetector());
    ASSERT_EQ(1, Set[0].GetCount());
    EXPECT_EQ(2, Set[0][0].index);
    // A record without a name takes the last part of its path.
    EXPECT_EQ("Moves~Wide", Utf8(Set[0].TargetPresets.Current.ID));
    EXPECT_EQ("Wide", Utf8(Set[0].TargetPresets.Current.Name));

    YLFO& reset = Set[1];
    EXPECT_FALSE(reset.Enabled.AsSwitch.Value);
    EXPECT_EQ(LFOModeNormal, reset.Mode);
    // The reset state is expected to be disabled, Normal mode, frequency 0.1, one disabled link
    // and no target list record.
    EXPECT_DOUBLE_EQ(0.1, reset.Frequency.AsFloat.Value);
    ASSERT_EQ(1, reset.GetCount());
    EXPECT_FALSE(reset[0].ParameterEnabled);
    EXPECT_EQ("", Utf8(reset.TargetPresets.Current.ID));
}

TEST_F(YModulatorPresetTest, NewPresetsTakeTheirNameFromThePrompt)
{
    // Without a dialog: "Preset " and the count + 1.
    ASSERT_TRUE(SetManager.AddUnnamedPreset(nullptr));
    ASSERT_TRUE(Managers[0]->TargetsManager.AddUnnamedPreset(nullptr));
    ASSERT_TRUE(Managers[0]->SettingsManager.AddUnnamedPreset(nullptr));
    EXPECT_EQ("Preset 1", Utf8(SetManager.GetPresetByIndex(0).GetAttributeWithDefault("name", "")));
    EXPECT_EQ("Preset 1", Utf8(Managers[0]->TargetsManager.GetPresetByIndex(0).GetAttributeWithDefault("name", "")));

    // A cancelled dialog adds nothing.
    YPresetNamePrompt::Install([](YXmlItem&, int, YControl*) { return false; });
    EXPECT_FALSE(SetManager.AddUnnamedPreset(nullptr));
    EXPECT_FALSE(Managers[0]->SettingsManager.AddUnnamedPreset(nullptr));
    // After reloading, the set library holds only the preset at index 0, so asking for index 1
    // throws.
    SetManager.LoadXML();
    EXPECT_THROW(SetManager.GetPresetByIndex(1), YException);
}

TEST_F(YModulatorPresetTest, TheModulatorMenuSwitchesAndRandomisesTheModulators)
{
    Set.Enabled = true;
    YLFO& lfo = Set[0];
    lfo.Enabled.AsSwitch.Value = true;
    SetTarget(lfo[0], 1, Plugin);
    // The stored value 0.7 differs from the driven value 0.2, so writing the stored value back
    // when the modulators are switched off is visible.
    lfo[0].ValueBackup = 0.7;
    Plugin.At(1).Value = 0.2;

    // Off: the driven parameter goes back to its stored value; on again: nothing moves.
    SetPresets.ExecuteMenuCommand(YLFOsPresetBase::MenuEnableModulators);
    EXPECT_FALSE(Set.Enabled);
    EXPECT_DOUBLE_EQ(0.7, Plugin.At(1).Value);
    Plugin.At(1).Value = 0.4;
    // The write count is taken here, so switching on again can be shown to send no write to the
    // parameter.
    const int writes = Plugin.At(1).Writes;
    SetPresets.ExecuteMenuCommand(YLFOsPresetBase::MenuEnableModulators);
    EXPECT_TRUE(Set.Enabled);
    EXPECT_EQ(writes, Plugin.At(1).Writes);

    // No choice and unknown commands do nothing; "Presets" asks for the window.
    const std::string state = FullState(lfo);
    // These values are expected to change neither the modulator's state nor the randomise and
    // window counters.
    for (int command : {-1, 1, 4, 6})
        SetPresets.ExecuteMenuCommand(command);
    EXPECT_EQ(state, FullState(lfo));
    EXPECT_EQ(0, SetPresets.Randomized + SetPresets.Shown);
    SetPresets.ExecuteMenuCommand(YLFOsPresetBase::MenuPresets);
    EXPECT_EQ(1, SetPresets.Shown);

    // Randomising only the enabled ones with none enabled changes no modulator, but the
    // parameters still jump and the editor is laid out again.
    lfo.Enabled.AsSwitch.Value = false;
    const std::string first = FullState(Set[0]), second = FullState(Set[1]);
    Plugin.SetReinitialized(false);
    SetPresets.ExecuteMenuCommand(YLFOsPresetBase::MenuRandomizeEnabled);
    EXPECT_EQ(first, FullState(Set[0]));
    EXPECT_EQ(second, FullState(Set[1]));
    EXPECT_TRUE(Plugin.IsReinitialized());
    EXPECT_EQ(1, SetPresets.Randomized);

    // The full randomise also calls back once, raising the count to 2.
    SetPresets.ExecuteMenuCommand(YLFOsPresetBase::MenuRandomize);
    EXPECT_EQ(2, SetPresets.Randomized);
}

TEST_F(YModulatorPresetTest, ASetWithoutModulatorsSavesOnlyTheNameAndStillRandomisesItsLayout)
{
    YModulatorSet empty(0);
    empty.Attach(Plugin);
    YTestModulatorSetPresets presets(&empty, &Plugin);
    YPresetManagerT<YLFOsPresetBase> manager;
    manager.Attach(&presets, YLFOsPresetBase::PresetManagerName);
    // With no modulators, the stored preset is expected to have no children and only its name
    // attribute.
    ASSERT_TRUE(manager.AddPreset("Nothing"));
    YXmlItem saved;
    Content(manager, 0, saved);
    EXPECT_EQ(0, saved.GetSubItemCount());
    EXPECT_EQ("Nothing", Utf8(saved.GetAttributeWithDefault("name", "")));
    ASSERT_TRUE(manager.LoadPreset(manager.GetPresetByIndex(0), nullptr));
    EXPECT_EQ(1, presets.Loaded);

    // "Randomize" has nothing to do; "Randomize (only enabled)" still makes the parameters jump.
    presets.ExecuteMenuCommand(YLFOsPresetBase::MenuRandomize);
    EXPECT_EQ(0, presets.Randomized);
    Plugin.SetReinitialized(false);
    presets.ExecuteMenuCommand(YLFOsPresetBase::MenuRandomizeEnabled);
    EXPECT_EQ(1, presets.Randomized);
    EXPECT_TRUE(Plugin.IsReinitialized());
}
