// The preset libraries of a multiparameter and of the arpeggiator: the settings travel whole
// (the multiparameter's in a child "Data", the arpeggiator's on the preset itself without its
// switch), the clipboard element is named after the library and only that library takes it, and the arpeggiator's random preset
// finishes with random matrices.
#include "tests/presets/YPresetTestSupport.h"

#include "foundation/core/YRandomState.h"
#include "foundation/threads/YLock.h"
#include "modulation/arp/YArp.h"
#include "modulation/multi/YMultiParameter.h"
#include "presets/YClipboardStore.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{

// Renders an element as the bytes SaveToStream writes, so two states can be compared as plain
// strings and printed in failure messages.
std::string Compact(const YXmlItem& element)
{
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    return std::string(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize()));
}

// Captures every multiparameter setting by storing into a fresh element (a context whose first
// field is true stores, false loads); equal captures before and after a load show the load
// restored everything.
std::string MultiState(YMultiParameter& multi)
{
    YXmlItem element("Data");
    YXMLStoreContext context{true, &element};
    multi.Store(context);
    return Compact(element);
}

// Same capture for the arpeggiator, into an element named "Arp".
std::string ArpState(YArp& arp)
{
    YXmlItem element("Arp");
    YXMLStoreContext context{true, &element};
    arp.Store(context, true);
    return Compact(element);
}

// A name prompt that answers false; the save tests show that this cancels the save and leaves the
// preset element untouched.
bool Cancel(YXmlItem&, int, YControl*)
{
    return false;
}

// Each library is attached under a name that becomes both the prefix of its file in the user
// folder and the name of its clipboard element, as the tests below check.
class YModulationPresetTest : public YPresetTest
{
protected:
    YModulationPresetTest()
    {
        Multi.Presets.Attach(&Multi, "YKestraneMultiParameter");
        Arp.Presets.Attach(&Arp, "YKestraneArp");
    }
    // The prompt is installed through a static call, so it is cleared here to keep a cancelling
    // prompt from reaching later tests.
    ~YModulationPresetTest() override { YPresetNamePrompt::Install(nullptr); }

    // Moves name, group, value and speed off their defaults so a stored state differs visibly from
    // another.
    void ChangeMulti(const char* name, double value, double speed)
    {
        Multi.Name = name;
        Multi.Group = "Group A";
        YStoreValue(Multi.Value.AsFloat.Value, value);
        YStoreValue(Multi.Speed.AsFloat.Value, speed);
    }

    YMultiParameter Multi;
    YArp Arp;
};

} // namespace

TEST_F(YModulationPresetTest, AMultiParameterPresetHoldsItsSettingsInDataAndLoadsThemBack)
{
    // A second link is added so the link count, not only the scalar settings, must survive the
    // round trip.
    ChangeMulti("Sweep", 0.75, 3.0);
    Multi.AddParameter();
    ASSERT_TRUE(Multi.Presets.AddPreset("Wide"));
    const std::string saved = MultiState(Multi);

    // Change everything and cut back to one link; the inequality proves the later equality comes
    // from the load and not from untouched state.
    ChangeMulti("Other", 0.1, 0.5);
    Multi.Truncate(1);
    ASSERT_NE(MultiState(Multi), saved);

    // The library's own file, read again, with the settings inside "Data".
    Multi.Presets.LoadXML();
    // The tree is read back from the library's file, so the preset found here went through disk.
    YXmlItem* preset = YPresetManagerBase::FindPreset(Multi.Presets.GetPresetTree(), "Wide");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(1, static_cast<int>(std::ifstream(UserFolder("YKestraneMultiParameterpresets.xml")).good()));
    ASSERT_TRUE(Multi.Presets.LoadPreset(*preset, nullptr));
    EXPECT_EQ(saved, MultiState(Multi));
    EXPECT_EQ("Sweep", Utf8(Multi.Name));
    // Two links again, matching the state saved as "Wide".
    EXPECT_EQ(2, Multi.GetCount());

    YXmlItem written("preset");
    // A preset element written directly carries the settings in a "Data" child; the
    // multiparameter's "Name" sits on that child, not on the preset.
    ASSERT_TRUE(Multi.SavePreset(written, 0, nullptr, true));
    const YXmlItem* data = written.FindSubItem("Data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ("Sweep", Utf8(data->GetAttributeWithDefault("Name", YString())));
    EXPECT_EQ(nullptr, written.FindAttribute("Name"));
}

TEST_F(YModulationPresetTest, ACancelledNameLeavesThePresetUnwritten)
{
    YPresetNamePrompt::Install(&Cancel);
    YXmlItem multiPreset("preset");
    // With the cancelling prompt the save returns false and writes neither children nor
    // attributes; the arpeggiator below behaves the same.
    EXPECT_FALSE(Multi.SavePreset(multiPreset, 3, nullptr, false));
    EXPECT_EQ(0, multiPreset.GetSubItems().GetCount());
    EXPECT_EQ(0, multiPreset.GetAttributes().GetCount());
    YXmlItem arpPreset("preset");
    EXPECT_FALSE(Arp.SavePreset(arpPreset, 3, nullptr, false));
    EXPECT_EQ(0, arpPreset.GetSubItems().GetCount());

    // Without a dialog the preset gets the proposed name.
    YPresetNamePrompt::Install(nullptr);
    // With no prompt the save succeeds; passing 3 yields the proposed name "Preset 4".
    ASSERT_TRUE(Multi.SavePreset(multiPreset, 3, nullptr, false));
    EXPECT_EQ("Preset 4", Utf8(multiPreset.GetAttributeWithDefault("name", YString())));
}

TEST_F(YModulationPresetTest, ACopiedMultiParameterPastesIntoAnotherButNotIntoTheArpeggiator)
{
    ChangeMulti("Copied", 0.9, 2.0);
    ASSERT_TRUE(Multi.Presets.ClipboardCopy());
    YXmlItem copied;
    // The copied element is read under the "YPresetManager" key; it is named after the library,
    // holds exactly one "Data" child and no "name" attribute.
    YClipboardStore::GetClipboardXML("YPresetManager", copied);
    EXPECT_EQ("YKestraneMultiParameter", Utf8(copied.GetName()));
    ASSERT_EQ(1, copied.GetSubItems().GetCount());
    EXPECT_EQ("Data", Utf8(copied.GetSubItems()[0]->GetName()));
    EXPECT_EQ(nullptr, copied.FindAttribute("name"));

    YMultiParameter other;
    // A second multiparameter attached under the same library name accepts the paste and takes the
    // copied name and value.
    other.Presets.Attach(&other, "YKestraneMultiParameter");
    ASSERT_TRUE(other.Presets.ClipboardPaste());
    EXPECT_EQ("Copied", Utf8(other.Name));
    EXPECT_NEAR(YLoadValue(other.Value.AsFloat.Value), 0.9, 1e-9);

    // Another library's settings are not the arpeggiator's: refused, nothing changed.
    YStoreValue(Arp.Enabled.AsSwitch.Value, true);
    YStoreValue(Arp.Steps.AsInt.Value, 5);
    const std::string before = ArpState(Arp);
    EXPECT_FALSE(Arp.Presets.ClipboardPaste());
    EXPECT_EQ(before, ArpState(Arp));
}

TEST_F(YModulationPresetTest, AnArpeggiatorPresetKeepsTheSwitchAndLeavesDefaultsOut)
{
    // All defaults: only the five matrices.
    YXmlItem plain("preset");
    // A preset of an untouched arpeggiator has no attributes and exactly the five matrix children,
    // in this order.
    ASSERT_TRUE(Arp.SavePreset(plain, 0, nullptr, true));
    EXPECT_EQ(0, plain.GetAttributes().GetCount()) << Compact(plain);
    std::vector<std::string> children;
    for (const YXmlItem* child : plain.GetSubItems())
        children.push_back(Utf8(child->GetName()));
    EXPECT_EQ(
        (std::vector<std::string>{"Matrix", "OctaveMatrix", "VelocityMatrix", "LengthMatrix", "ProbabilityMatrix"}),
        children);

    // Steps, shuffle, velocity handling and the note matrix are all changed before saving "Busy".
    YStoreValue(Arp.Steps.AsInt.Value, 12);
    YStoreValue(Arp.Shuffle.AsFloat.Value, 0.5);
    Arp.IgnoreVelocity = false;
    Arp.RandomizeNoteMatrix();
    ASSERT_TRUE(Arp.Presets.AddPreset("Busy"));
    // The switch is turned off only for the capture, so the comparison at the end can set it the
    // same way.
    YStoreValue(Arp.Enabled.AsSwitch.Value, false);
    const std::string saved = ArpState(Arp);

    YStoreValue(Arp.Steps.AsInt.Value, 3);
    YStoreValue(Arp.Shuffle.AsFloat.Value, 0.0);
    Arp.IgnoreVelocity = true;
    // Zeroing the note matrix guarantees it differs from the randomised one the preset holds.
    std::memset(Arp.NoteMatrix, 0, sizeof(Arp.NoteMatrix));
    YStoreValue(Arp.Enabled.AsSwitch.Value, true);

    Arp.Presets.LoadXML();
    YXmlItem* preset = YPresetManagerBase::FindPreset(Arp.Presets.GetPresetTree(), "Busy");
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(Arp.Presets.LoadPreset(*preset, nullptr));
    // Loading left the switch on as it was set before the load: the preset does not carry it.
    EXPECT_TRUE(YLoadValue(Arp.Enabled.AsSwitch.Value));
    YStoreValue(Arp.Enabled.AsSwitch.Value, false);
    EXPECT_EQ(saved, ArpState(Arp));
}

TEST_F(YModulationPresetTest, RandomMatricesDrawTheProbabilityMatrixByACoin)
{
    bool sawHeads = false, sawTails = false;
    // Forty seeds are expected to give both coin outcomes, which the last two checks require.
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        // The coin is bit 16 of the state after the other four matrices drew.
        YArp probe;
        YRandomState::Seed(seed);
        probe.RandomizeNoteMatrix();
        probe.RandomizeOctaveMatrix();
        probe.RandomizeMatrix(YArp::MatrixVelocity);
        probe.RandomizeMatrix(YArp::MatrixLength);
        // Advances the probe's final state by one multiply-add step and takes bit 16; the test
        // expects this to be the coin RandomizeMatrices flips for the probability matrix.
        const bool heads = (((YRandomState::GetState() * 214013u + 2531011u) >> 16) & 1u) != 0;

        YArp arp;
        YStoreValue(arp.Steps.AsInt.Value, 7);
        YRandomState::Seed(seed);
        arp.RandomizeMatrices();
        // Identical note and length matrices confirm the full randomisation draws these in the
        // probe's order from the same seed; the step count is left at 7.
        EXPECT_EQ(0, std::memcmp(arp.NoteMatrix, probe.NoteMatrix, sizeof(arp.NoteMatrix)));
        EXPECT_EQ(0, std::memcmp(arp.LengthMatrix, probe.LengthMatrix, sizeof(arp.LengthMatrix)));
        EXPECT_EQ(7, YLoadValue(arp.Steps.AsInt.Value));
        // Tails: every column holds 1 in row 0 and 0 in every other level row; the heads result is
        // not checked here.
        if (!heads)
        {
            sawTails = true;
            for (int c = 0; c < YArp::Columns; ++c)
            {
                EXPECT_EQ(1, arp.ProbabilityMatrix[c]) << seed;
                for (int r = 1; r < YArp::LevelRows; ++r)
                    EXPECT_EQ(0, arp.ProbabilityMatrix[r * YArp::Columns + c]) << seed;
            }
        }
        else
            sawHeads = true;
    }
    EXPECT_TRUE(sawHeads);
    EXPECT_TRUE(sawTails);
}

TEST_F(YModulationPresetTest, ARandomPresetOfAnEmptyLibraryStillRandomisesTheMatrices)
{
    YArp defaults;
    // Steps is set to 6 to show the random load leaves it alone while still changing the note
    // matrix.
    YStoreValue(Arp.Steps.AsInt.Value, 6);
    YLock lock;
    Arp.ProcessingLock = &lock;
    YRandomState::Seed(77);
    // With no presets in the library the call returns 0, yet the matrices are randomised and no
    // current preset ID is set.
    EXPECT_EQ(0, Arp.Presets.LoadRandomPresetWithRandomizer());
    EXPECT_EQ(6, YLoadValue(Arp.Steps.AsInt.Value));
    EXPECT_NE(0, std::memcmp(Arp.NoteMatrix, defaults.NoteMatrix, sizeof(Arp.NoteMatrix)));
    EXPECT_TRUE(Arp.Presets.GetCurrentPreset().ID.IsEmpty());
}

TEST_F(YModulationPresetTest, TheWrittenFilesPassXmllintAndTheirPresetsInflateWithZlib)
{
    // A preset in each library makes both files exist before they are checked.
    ChangeMulti("Filed", 0.6, 1.0);
    ASSERT_TRUE(Multi.Presets.AddPreset("Multi one"));
    YStoreValue(Arp.Steps.AsInt.Value, 9);
    ASSERT_TRUE(Arp.Presets.AddPreset("Arp one"));

    const std::string script = Root.Native("inflate.py");
    // The script requires every preset element to carry compressed="1", joins its text with
    // whitespace removed, reads it as hex, inflates it with zlib, parses the result as XML and
    // prints the preset name followed by the root's child tags.
    std::ofstream(script) << "import binascii, sys, zlib\n"
                             "import xml.etree.ElementTree as ET\n"
                             "for preset in ET.parse(sys.argv[1]).getroot().iter('preset'):\n"
                             "    assert preset.get('compressed') == '1'\n"
                             "    data = zlib.decompress(binascii.unhexlify(''.join((preset.text or '').split())))\n"
                             "    root = ET.fromstring(data)\n"
                             "    sys.stdout.write('%s %s\\n' % (preset.get('name'), ' '.join(c.tag for c in root)))\n";
    struct Case
    {
        const char* File;
        const char* Expected;
    } cases[] = {
        {"YKestraneMultiParameterpresets.xml", "Multi one Data\n"},
        {"YKestraneArppresets.xml", "Arp one Matrix OctaveMatrix VelocityMatrix LengthMatrix ProbabilityMatrix\n"},
    };
    for (const Case& c : cases)
    {
        const std::string path = UserFolder(c.File);
        int status = 0;
        // xmllint --noout prints nothing for well-formed XML and exits non-zero otherwise; its
        // output goes into the failure message.
        const std::string lint = RunCommand("xmllint --noout '" + path + "' 2>&1", status);
        EXPECT_EQ(0, status) << c.File << lint;
        const std::string inflated = RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1", status);
        EXPECT_EQ(0, status) << inflated;
        // The printed line must match exactly, so a missing or extra child in the inflated preset
        // fails here.
        EXPECT_EQ(c.Expected, inflated) << c.File;
    }
}
