// The preset managers of the framework's objects: colours, envelope graphs, ADSR envelopes,
// signal generators and parameter groups, each bound to its object, its name and its file.
#include "tests/presets/YPresetTestSupport.h"

#include "dsp/envelopes/YADSR.h"
#include "dsp/envelopes/YEnvelope.h"
#include "dsp/generators/YSignalGenerator.h"
#include "foundation/core/YRandomState.h"
#include "graphics/content/YContent.h"
#include "plugin/interface/YPlugin.h"
#include "presets/YClipboardStore.h"
#include "presets/managers/YAdvancedSettingsPresetBase.h"
#include "presets/managers/YColorPresetBase.h"
#include "presets/managers/YEnvelopeGraphPresetManager.h"
#include "presets/managers/YHarmonicsGeneratorPresetBase.h"
#include "presets/managers/YModelPresetManagerT.h"
#include "presets/managers/YPresetManagerPluginGroupBase.h"
#include "presets/managers/YStepSequencePresetBase.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace
{

// Keeps the last bytes any manager copied, whatever the format name, so a test can read them back
// or paste them into another manager; the fixture installs one instance for each test.
class YMemoryClipboardStore : public YClipboardStore
{
public:
    void SetData(const YString&, const std::string& bytes) override { Bytes = bytes; }
    // Reports nothing on the clipboard while no bytes are held, so an empty store makes a paste
    // fail rather than load an empty preset.
    bool GetData(const YString&, std::string& bytes) override
    {
        bytes = Bytes;
        return !Bytes.empty();
    }
    std::string Bytes;
};

// Counts successful loads and records the value attribute of each preset it draws a row for,
// before the base class draws the row.
struct YColorEditorModel : YColorPresetBase
{
    void OnPresetLoaded() override { ++Loaded; }
    // The recorded value comes from the item the manager hands over. For a compressed preset it
    // therefore shows that the manager inflated the preset first, since the named preset's own
    // element no longer carries a value at that point.
    bool MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* parent) override
    {
        Drawn = preset.GetAttributeWithDefault("value", YString());
        return YColorPresetBase::MakePresetIcon(preset, row, parent);
    }
    int Loaded = 0;
    YString Drawn;
};

// Starts from the two points (0,0) and (1,1); tests compare the point count against 2 to see that
// a refused load left the graph untouched.
struct YEnvelopeGraphModel : YEnvelopePresetBase
{
    YEnvelopeGraphModel()
    {
        Envelope.AppendPoint(YEnvelopePoint(0, 0));
        Envelope.AppendPoint(YEnvelopePoint(1, 1));
    }
    YEnvelope& GetEnvelope() override { return Envelope; }
    void OnPresetLoaded() override { ++Loaded; }
    YEnvelope Envelope;
    int Loaded = 0;
};

class YPresetInstanceTest : public YPresetTest
{
protected:
    // Every manager in a test copies to and pastes from the in-memory store; the destructor
    // uninstalls it before the member it points to is destroyed.
    YPresetInstanceTest() { YClipboardStore::Install(&Clipboard); }
    ~YPresetInstanceTest() override { YClipboardStore::Install(nullptr); }

    // Overwrites the file in the user folder that a manager reads its presets from, with an XML
    // declaration in front, so a test can set up a preset tree before the manager loads it.
    void WriteFile(const std::string& name, const std::string& body) const
    {
        std::ofstream(UserFolder(name)) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" << body;
    }

    // The file passes xmllint, and every compressed preset inflates with Python's zlib into an
    // element; returns the inflated root elements' names and attribute counts, one a line.
    std::string CheckFile(const std::string& name)
    {
        const std::string path = UserFolder(name);
        int status = 0;
        // With --noout, xmllint prints nothing for a well-formed file, so both a zero status and
        // empty output are required; stderr is folded in so any message shows in the failure.
        const std::string lint = RunCommand("xmllint --noout '" + path + "' 2>&1", status);
        EXPECT_EQ(0, status) << lint;
        EXPECT_EQ("", lint);
        // The script requires every preset to be marked compressed and its text to be hex of a
        // zlib stream, with whitespace between the hex digits ignored; an assertion or a decoding
        // error gives a non-zero status.
        const std::string script = Root.Native("inflate.py");
        std::ofstream(script)
            << "import binascii, sys, zlib\n"
               "import xml.etree.ElementTree as ET\n"
               "for preset in ET.parse(sys.argv[1]).getroot().iter('preset'):\n"
               "    assert preset.get('compressed') == '1'\n"
               "    data = zlib.decompress(binascii.unhexlify(''.join((preset.text or '').split())))\n"
               "    inner = ET.fromstring(data)\n"
               "    sys.stdout.write('%s %s\\n' % (preset.get('name'), len(inner.attrib)))\n";
        // Each output line is the preset's name, a space and the number of attributes on the
        // inflated root, so "Half 2\n" means one preset whose content carries two attributes.
        const std::string inflated = RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1", status);
        EXPECT_EQ(0, status) << inflated;
        return inflated;
    }

    YMemoryClipboardStore Clipboard;
};

} // namespace

TEST_F(YPresetInstanceTest, ColourPresetsHoldTheEightDigitValue)
{
    YColorEditorModel editor;
    // The manager takes its file name from the name passed to Attach, here "ycolorpresets.xml".
    YPresetManagerT<YColorPresetBase> manager;
    manager.Attach(&editor, YColorPresetBase::PresetManagerName);
    EXPECT_EQ("ycolorpresets.xml", Utf8(manager.GetFileName()));

    // The clipboard form keeps the colour as RRGGBBAA hex, so red 0x12, green 0xAB, blue 0xCD and
    // alpha 0x80 become "12ABCD80".
    editor.Color = YColor(0x12, 0xAB, 0xCD, 0x80);
    ASSERT_TRUE(manager.AddPreset("Half"));
    ASSERT_TRUE(manager.ClipboardCopy());
    YXmlItem copied;
    ParseXml(copied, Clipboard.Bytes);
    EXPECT_EQ("ycolor", Utf8(copied.GetName()));
    EXPECT_EQ("12ABCD80", Utf8(copied.GetAttributeWithDefault("value", "")));
    EXPECT_EQ("Half 2\n", CheckFile("ycolorpresets.xml")); // "name" and "value"

    struct Row
    {
        const char* Value; // null: no attribute
        YColor Expected;
    } rows[] = {
        {"12ABCD80", YColor(0x12, 0xAB, 0xCD, 0x80)},
        {"12ABCD", YColor(0x12, 0xAB, 0xCD, 255)},
        {nullptr, YColor(0, 0, 0, 255)},
    };
    // Each row starts from colour (1,2,3,4), so a load that left the colour alone would fail the
    // comparison. Six digits mean alpha 255, and a missing value yields opaque black with the load
    // still succeeding.
    for (const Row& row : rows)
    {
        YXmlItem preset("preset");
        if (row.Value != nullptr)
            preset.SetAttribute("value", row.Value);
        editor.Color = YColor(1, 2, 3, 4);
        ASSERT_TRUE(manager.LoadPreset(preset, nullptr));
        EXPECT_TRUE(editor.Color == row.Expected) << (row.Value ? row.Value : "none");
    }
    // Each of the three loads, including the one without a value, reaches OnPresetLoaded once.
    EXPECT_EQ(editor.Loaded, 3);
}

TEST_F(YPresetInstanceTest, ColourAndEnvelopePresetsWithoutANameGetARow)
{
    YColorEditorModel editor;
    YPresetManagerT<YColorPresetBase> colours;
    colours.Attach(&editor, YColorPresetBase::PresetManagerName);
    YEnvelopeGraphModel graph;
    YEnvelopeGraphPresetManager envelopes;
    // With no name the envelope manager still gets a file of its own, "yenvelopepresets.xml", as
    // the next test shows.
    envelopes.Attach(&graph, nullptr);

    YXmlItem unnamed("preset");
    unnamed.SetAttribute("value", "102030FF");
    // The colour manager and the envelope manager label a preset without a name the same way, even
    // though this one holds a colour that means nothing to the envelope.
    for (YPresetManagerBase* manager : std::initializer_list<YPresetManagerBase*>{&colours, &envelopes})
    {
        YContent row;
        EXPECT_TRUE(manager->MakePresetIcon(unnamed, row, nullptr));
        EXPECT_EQ("Unnamed preset", Utf8(row.GetText()));
    }

    // A named preset is stored compressed; its row is made from what it holds.
    YXmlItem root("ycolorpresets");
    YXmlItem* named = root.AddSubItem("preset");
    named->SetAttribute("name", "Dark");
    named->SetAttribute("value", "0A141E28");
    // CompressPresets returns how many presets it packed; packing moves the value attribute into
    // the compressed body, so the element keeps only its name.
    ASSERT_EQ(1, YPresetManagerBase::CompressPresets(root));
    ASSERT_EQ(nullptr, named->FindAttribute("value"));
    YContent row;
    EXPECT_TRUE(colours.MakePresetIcon(*named, row, nullptr));
    EXPECT_EQ("0A141E28", Utf8(editor.Drawn));
    EXPECT_EQ("Dark", Utf8(row.GetText()));
}

TEST_F(YPresetInstanceTest, ForeignClipboardSettingsChangeNoColourAndNoEnvelope)
{
    // Settings that a signal generator's manager copied.
    YSignalGenerator generator;
    // The generator's manager copies its settings in a form that the colour and envelope managers
    // do not accept.
    YModelPresetManagerT<YSignalGenerator> generatorPresets(generator);
    ASSERT_TRUE(generatorPresets.ClipboardCopy());

    YColorEditorModel editor;
    editor.Color = YColor(9, 8, 7, 6);
    YPresetManagerT<YColorPresetBase> colours;
    colours.Attach(&editor, YColorPresetBase::PresetManagerName);
    // The paste is refused, and the colour stays as it was rather than being set from foreign
    // settings.
    EXPECT_FALSE(colours.ClipboardPaste());
    EXPECT_TRUE(editor.Color == YColor(9, 8, 7, 6));

    YEnvelopeGraphModel graph;
    YEnvelopeGraphPresetManager envelopes;
    envelopes.Attach(&graph, nullptr);
    EXPECT_FALSE(envelopes.ClipboardPaste());
    EXPECT_EQ(graph.Envelope.GetCount(), 2);

    // A stored preset without points (settings of another kind) is refused as well.
    YXmlItem pointless("preset");
    pointless.SetAttribute("value", "FF0000FF");
    // The envelope manager wants Point children; a colour value alone counts as another kind of
    // settings, and OnPresetLoaded is not reached.
    EXPECT_FALSE(envelopes.LoadPreset(pointless, nullptr));
    EXPECT_EQ(graph.Envelope.GetCount(), 2);
    EXPECT_EQ(graph.Loaded, 0);

    // Settings of their own kind are taken.
    ASSERT_TRUE(colours.ClipboardCopy());
    editor.Color = YColor();
    EXPECT_TRUE(colours.ClipboardPaste());
    EXPECT_TRUE(editor.Color == YColor(9, 8, 7, 6));
}

TEST_F(YPresetInstanceTest, EnvelopePresetsAreSharedAndClampedIntoTheRange)
{
    // The two managers share the preset file, so a preset one adds is visible to the other.
    YEnvelopeGraphModel first, second;
    YEnvelopeGraphPresetManager one, two;
    one.Attach(&first, nullptr);
    two.Attach(&second, nullptr);
    EXPECT_EQ("yenvelopepresets.xml", Utf8(one.GetFileName()));

    first.Envelope.InsertPoint(1, YEnvelopePoint(0.25, 0.75));
    ASSERT_TRUE(one.AddPreset("Bump"));
    // find returning 0 means the inflated first line starts with the preset name; the attribute
    // count is not checked here.
    EXPECT_EQ(0u, CheckFile("yenvelopepresets.xml").find("Bump "));

    // The other editor sees the preset and loads it.
    ASSERT_TRUE(two.LoadNextPreset(nullptr, 1));
    ASSERT_EQ(second.Envelope.GetCount(), 3);
    EXPECT_DOUBLE_EQ(second.Envelope[1].x, 0.25);
    EXPECT_DOUBLE_EQ(second.Envelope[1].y, 0.75);
    EXPECT_EQ(second.Loaded, 1);

    // Points outside the graph's range are clamped into it; the preset's range is not taken.
    YXmlItem wide("preset");
    ParseXml(wide, "<preset minx=\"-5\" maxx=\"5\" miny=\"-5\" maxy=\"5\"><Point x=\"-2\" y=\"-3\"/>"
                   "<Point x=\"0.5\" y=\"4\"/><Point x=\"3\" y=\"0.5\"/></preset>");
    // The graph keeps its own 0..1 range on both axes: x values -2 and 3 and y values -3 and 4 end
    // up inside it, and the preset's range of -5..5 is dropped.
    ASSERT_TRUE(two.LoadPreset(wide, nullptr));
    EXPECT_DOUBLE_EQ(second.Envelope.MinX, 0);
    EXPECT_DOUBLE_EQ(second.Envelope.MaxY, 1);
    for (int i = 0; i < second.Envelope.GetCount(); ++i)
    {
        EXPECT_GE(second.Envelope[i].x, 0);
        EXPECT_LE(second.Envelope[i].x, 1);
        EXPECT_GE(second.Envelope[i].y, 0);
        EXPECT_LE(second.Envelope[i].y, 1);
    }
}

TEST_F(YPresetInstanceTest, ADSRPresetsKeepTheCurrentPresetInTheEnvelope)
{
    YADSR adsr;
    // Named after the type, the ADSR manager uses "YADSRpresets.xml"; its current preset is the
    // envelope's own record, so the name is kept in the envelope itself.
    YModelPresetManagerT<YADSR> manager(adsr);
    EXPECT_EQ("YADSRpresets.xml", Utf8(manager.GetFileName()));
    EXPECT_EQ(&manager.GetCurrentPreset(), &adsr.Presets.Current);

    // Store a doubled attack, put the original back, then step to the stored preset: both the
    // doubled value and the name "Slow" must return.
    const double attack = adsr.Values[YADSR::IndexAttack];
    adsr.Values[YADSR::IndexAttack] = attack * 2;
    ASSERT_TRUE(manager.AddPreset("Slow"));
    adsr.Values[YADSR::IndexAttack] = attack;
    ASSERT_TRUE(manager.LoadNextPreset(nullptr, 1));
    EXPECT_DOUBLE_EQ(adsr.Values[YADSR::IndexAttack], attack * 2);
    EXPECT_EQ("Slow", Utf8(adsr.Presets.Current.Name));
    EXPECT_EQ(0u, CheckFile("YADSRpresets.xml").find("Slow "));

    // The randomizer's post-processing runs on the envelope: a draw decides on the tremolo.
    WriteFile("YADSRpresets.xml", "<YADSRpresets><Directory Name=\"Randomizer\"/></YADSRpresets>");
    for (std::uint32_t seed = 0; seed < 6; ++seed)
    {
        adsr.Values[YADSR::IndexTremolo] = 1;
        YRandomState::Seed(seed);
        // The test follows YRandomState as the step state * 214013 + 2531011 modulo 2^32. The
        // first draw after seeding is the coin and the second is the post-processing's. For
        // example, seed 0 gives 2531011 and then 505908858, whose high half, 7719, is divisible by
        // 3, so the tremolo stays 1.
        std::uint32_t state = seed * 214013u + 2531011u; // the coin
        state = state * 214013u + 2531011u;              // the post-processing's draw
        EXPECT_EQ(manager.LoadRandomPresetWithRandomizer(), 0);
        // The tremolo survives only when the second draw's high half is a multiple of 3; otherwise
        // it is switched off.
        EXPECT_EQ(adsr.Values[YADSR::IndexTremolo], (state >> 16) % 3 != 0 ? 0.0 : 1.0) << seed;
    }
}

TEST_F(YPresetInstanceTest, GeneratorRandomPresetsRedrawHarmonicsUnlessTheFolderForbids)
{
    YSignalGenerator generator;
    YModelPresetManagerT<YSignalGenerator> manager(generator);
    EXPECT_EQ("YSignalGeneratorpresets.xml", Utf8(manager.GetFileName()));
    // Harmonics mode and one Compute set up the generator before its harmonicity is watched.
    generator.Mode = YSignalGenerator::ModeHarmonics;
    generator.Compute();

    struct Row
    {
        const char* Folder;
        bool Redrawn;
    } rows[] = {
        {"<Directory Name=\"Randomizer\"><Directory Name=\"A\"/></Directory>", true},
        {"<Directory Name=\"Randomizer\"><Directory Name=\"A\" AllowPostProcessing=\"0\"/></Directory>", false},
    };
    // Harmonicity 0.123 acts as a marker that changes only when the generator is redrawn. Neither
    // folder layout holds presets, so the return is 0 and only AllowPostProcessing="0" on the
    // subfolder decides whether the redraw happens. Seed 42 keeps the runs repeatable.
    for (const Row& row : rows)
    {
        WriteFile("YSignalGeneratorpresets.xml",
                  std::string("<YSignalGeneratorpresets>") + row.Folder + "</YSignalGeneratorpresets>");
        generator.Generator.Harmonicity = 0.123;
        YRandomState::Seed(42);
        EXPECT_EQ(manager.LoadRandomPresetWithRandomizer(), 0);
        EXPECT_EQ(generator.Generator.Harmonicity != 0.123, row.Redrawn) << row.Folder;
    }
}

TEST_F(YPresetInstanceTest, GroupPresetsHoldWhatThePluginWritesForTheGroup)
{
    // A plug-in whose group storage writes and reads one value per group.
    struct YGroupPlugin : YPlugin
    {
        // Writes the group index it is given and the current value, so a stored preset ends up
        // with the attributes name, Group and Value.
        void SaveGroup(int first, YXmlItem* element) override
        {
            element->SetAttributeInt("Group", first);
            element->SetAttributeInt("Value", Value);
        }
        // GetRequiredAttribute fails on a preset without Value; the manager turns that into a
        // false load.
        void LoadGroup(int first, YXmlItem* element) override
        {
            LoadedGroup = first;
            Value = static_cast<int>(element->GetRequiredAttribute("Value").ToInteger());
        }
        int Value = 0;
        int LoadedGroup = -1;
    } plugin;

    // The group base binds the plug-in to group 3, and that index reaches both SaveGroup and
    // LoadGroup as their first argument.
    YPresetManagerPluginGroupBase group(&plugin, 3);
    YPresetManagerT<YPresetManagerPluginGroupBase> manager;
    manager.Attach(&group, "YTestGroup");
    plugin.Value = 17;
    ASSERT_TRUE(manager.AddPreset("Seventeen"));
    plugin.Value = 0;
    ASSERT_TRUE(manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(plugin.Value, 17);
    EXPECT_EQ(plugin.LoadedGroup, 3);
    EXPECT_EQ("Seventeen 3\n", CheckFile("YTestGrouppresets.xml")); // "name", "Group", "Value"

    // The plug-in's error passes on as a failed load.
    YXmlItem empty("preset");
    EXPECT_FALSE(manager.LoadPreset(empty, nullptr));

    // Without a plug-in nothing is stored or loaded.
    YPresetManagerPluginGroupBase none;
    YPresetManagerT<YPresetManagerPluginGroupBase> unbound;
    unbound.Attach(&none, "YTestGroup");
    EXPECT_FALSE(unbound.AddPreset("None"));
    EXPECT_FALSE(unbound.LoadPreset(empty, nullptr));
}

// Runs on the shared synth fixture; an unnamed preset is stored without a name attribute but still
// counts as a top-level preset.
TEST_F(YPresetTest, UnnamedPresetsAndTopLevelPresetsByIndex)
{
    // A refused store (a cancelled name prompt) adds nothing and writes nothing.
    Synth.RefuseSave = true;
    EXPECT_FALSE(Manager.AddUnnamedPreset(nullptr));
    // A refused store may leave no file at all, or a file without any preset element.
    EXPECT_TRUE(UserFiles().empty() || ReadPresetFile().find("<preset") == std::string::npos);
    Synth.RefuseSave = false;
    Synth.Level = 5;
    ASSERT_TRUE(Manager.AddUnnamedPreset(nullptr));
    ASSERT_TRUE(Manager.AddPreset("Named"));
    EXPECT_EQ(Synth.LastPresetCount, 0);
    // The unnamed preset added first sits at index 0 with the synth's Level as its content; the
    // named one follows at index 1.
    EXPECT_EQ(nullptr, Manager.GetPresetByIndex(0).FindAttribute("name"));
    EXPECT_EQ("5", Utf8(Manager.GetPresetByIndex(0).GetAttributeWithDefault("Level", "")));
    EXPECT_EQ("Named", Utf8(Manager.GetPresetByIndex(1).GetAttributeWithDefault("name", "")));
    EXPECT_NE(ReadPresetFile().find("Level=\"5\""), std::string::npos);

    // The folder's preset "In" is not counted: indices run over top-level presets only, so "B" is
    // index 1, and indices 2 and -1 throw.
    WritePresetFile("<YTestSynthpresets><preset name=\"A\" Level=\"1\"/><Directory Name=\"F\"><preset name=\"In\" "
                    "Level=\"9\"/></Directory><preset name=\"B\" Level=\"2\"/></YTestSynthpresets>");
    Manager.LoadXML();
    EXPECT_EQ("A", Utf8(Manager.GetPresetByIndex(0).GetAttributeWithDefault("name", "")));
    EXPECT_EQ("B", Utf8(Manager.GetPresetByIndex(1).GetAttributeWithDefault("name", "")));
    EXPECT_EQ("Preset hasn't been found.", ThrownMessage([&] { Manager.GetPresetByIndex(2); }));
    EXPECT_EQ("Preset hasn't been found.", ThrownMessage([&] { Manager.GetPresetByIndex(-1); }));
}

TEST_F(YPresetInstanceTest, GeneratorEditorPresetFilesReadWithXmllintAndZlib)
{
    YSignalGenerator generator;
    // The four managers bound to one generator each write a separate file, named as the checks
    // below list.
    YStepSequencePresetBase steps(&generator);
    YHarmonicsGeneratorPresetBase harmonics(generator);
    YAdvancedSettingsPresetBase advanced(generator);
    YPresetManagerT<YStepSequencePresetBase> stepPresets;
    YPresetManagerT<YHarmonicsGeneratorPresetBase> harmonicsPresets;
    YPresetManagerT<YAdvancedSettingsPresetBase> advancedPresets;
    YModelPresetManagerT<YSignalGenerator> generatorPresets(generator);
    stepPresets.Attach(&steps, YStepSequencePresetBase::PresetManagerName);
    harmonicsPresets.Attach(&harmonics, YHarmonicsGeneratorPresetBase::PresetManagerName);
    advancedPresets.Attach(&advanced, YAdvancedSettingsPresetBase::PresetManagerName);

    // A custom sample, so that the advanced preset carries a compressed value inside its
    // compressed body.
    std::vector<float> custom(YSignalGenerator::TableSize);
    for (int i = 0; i < YSignalGenerator::TableSize; ++i)
        custom[i] = std::sin(i * 0.01f);
    YXmlItem source("preset");
    // The last argument stores the floats compressed inside the CustomSample element, so once the
    // advanced preset is itself packed the value is compressed twice.
    source.AddSubItem("CustomSample")->SetBinaryValueFromMemory(custom.data(), int(custom.size() * 4), true);
    source.FindSubItem("CustomSample")->SetAttribute("Depth", "0.5");
    ASSERT_TRUE(advancedPresets.LoadPreset(source, nullptr));
    generator.SampleAvailable = 1;

    // The name with & and < has to be escaped in the file for xmllint to accept it and for Python
    // to read it back as written.
    ASSERT_TRUE(stepPresets.AddPreset("Steps & <more>"));
    ASSERT_TRUE(harmonicsPresets.AddPreset("Harmonics"));
    ASSERT_TRUE(advancedPresets.AddPreset("Advanced"));
    ASSERT_TRUE(generatorPresets.AddPreset("Shape"));
    EXPECT_EQ(0u, CheckFile("YStepSequencepresets.xml").find("Steps & <more> "));
    EXPECT_EQ(0u, CheckFile("YSignalGenerator_HarmonicGeneratorpresets.xml").find("Harmonics "));
    EXPECT_EQ(0u, CheckFile("YSignalGenerator_AdvancedSettingspresets.xml").find("Advanced "));
    EXPECT_EQ(0u, CheckFile("YSignalGeneratorpresets.xml").find("Shape "));

    // The custom sample inside the advanced preset inflates to one table of floats.
    const std::string script = Root.Native("custom.py");
    // The script inflates the outer preset body, then the CustomSample text, and unpacks the bytes
    // as little-endian floats, printing the byte count and two of the values.
    std::ofstream(script)
        << "import binascii, struct, sys, zlib\n"
           "import xml.etree.ElementTree as ET\n"
           "preset = ET.parse(sys.argv[1]).getroot().find('preset')\n"
           "inner = ET.fromstring(zlib.decompress(binascii.unhexlify(''.join(preset.text.split()))))\n"
           "data = zlib.decompress(binascii.unhexlify(''.join(inner.find('CustomSample').text.split())))\n"
           "values = struct.unpack('<%df' % (len(data) // 4), data)\n"
           "sys.stdout.write('%d %.4f %.4f\\n' % (len(data), values[100], values[8191]))\n";
    int status = 0;
    const std::string output = RunCommand("/usr/bin/python3 '" + script + "' '" +
                                              UserFolder("YSignalGenerator_AdvancedSettingspresets.xml") + "' 2>&1",
                                          status);
    EXPECT_EQ(0, status) << output;
    char expected[64];
    // 32768 bytes is 8192 floats of four bytes each; the expected values use the same float sine,
    // printed to four places as the script prints them.
    std::snprintf(expected, sizeof expected, "32768 %.4f %.4f\n", std::sin(100 * 0.01f), std::sin(8191 * 0.01f));
    EXPECT_EQ(expected, output);
}

TEST_F(YPresetInstanceTest, EnvelopeStoringItsOwnRangeLeavesNoDefaultRange)
{
    YEnvelopeGraphModel graph;
    // With StoreRange set and the default range, the saved preset carries none of the lowercase
    // range attributes.
    graph.Envelope.StoreRange = 1;
    YXmlItem preset("preset");
    ASSERT_TRUE(graph.SavePreset(preset, 0, nullptr, true));
    for (const char* name : {"minx", "maxx", "miny", "maxy"})
        EXPECT_EQ(preset.FindAttribute(name), nullptr) << name;

    graph.Envelope.MaxY = 4;
    YXmlItem wide("preset");
    ASSERT_TRUE(graph.SavePreset(wide, 0, nullptr, true));
    // A widened range is written under "MaxY"; only the first character is compared, so the
    // number's exact formatting does not matter.
    EXPECT_EQ("4", Utf8(wide.GetAttributeWithDefault("MaxY", "")).substr(0, 1));
    // Loading the first preset, saved while the range was the default, brings MaxY back to 1.
    ASSERT_TRUE(graph.LoadPreset(preset, nullptr));
    EXPECT_DOUBLE_EQ(graph.Envelope.MaxY, 1);
}

TEST_F(YPresetInstanceTest, RandomColourIsOneOfTheRandomizerColours)
{
    WriteFile("ycolorpresets.xml",
              "<ycolorpresets><Directory Name=\"Randomizer\"><preset name=\"R\" value=\"FF0000FF\"/>"
              "<preset name=\"G\" value=\"00FF00FF\"/><preset name=\"B\" value=\"0000FFFF\"/>"
              "</Directory></ycolorpresets>");
    YColorEditorModel editor;
    YPresetManagerT<YColorPresetBase> manager;
    manager.Attach(&editor, YColorPresetBase::PresetManagerName);
    // Forty seeds give different picks; every load must end on one of the three Randomizer
    // colours, and the call is expected to return 3 each time.
    for (std::uint32_t seed = 0; seed < 40; ++seed)
    {
        YRandomState::Seed(seed);
        ASSERT_EQ(manager.LoadRandomPresetWithRandomizer(), 3);
        const YColor c = editor.Color;
        EXPECT_TRUE(c == YColor(255, 0, 0) || c == YColor(0, 255, 0) || c == YColor(0, 0, 255)) << seed;
    }
}

TEST_F(YPresetInstanceTest, RandomHarmonicsPresetsDrawFreshGeneratorSettings)
{
    YSignalGenerator generator;
    YHarmonicsGeneratorPresetBase harmonics(generator);
    YPresetManagerT<YHarmonicsGeneratorPresetBase> manager;
    manager.Attach(&harmonics, YHarmonicsGeneratorPresetBase::PresetManagerName);
    // The sample path must survive every random load, whatever is redrawn.
    generator.SampleFilePath = "/nowhere/sample.wav";
    struct Row
    {
        const char* Body;
        bool Redrawn;
    } rows[] = {
        {"", true}, // no presets at all: nothing loads, the settings are drawn all the same
        {"<Directory Name=\"Randomizer\"><Directory Name=\"A\" AllowPostProcessing=\"0\">"
         "<preset name=\"a\" Harmonicity=\"0.5\"/><preset name=\"b\" Harmonicity=\"0.5\"/></Directory></Directory>",
         false},
        {"<Directory Name=\"Randomizer\"><Directory Name=\"A\">"
         "<preset name=\"a\" Harmonicity=\"0.5\"/><preset name=\"b\" Harmonicity=\"0.5\"/></Directory></Directory>",
         true},
    };
    for (const Row& row : rows)
    {
        WriteFile("YSignalGenerator_HarmonicGeneratorpresets.xml",
                  std::string("<YSignalGenerator_HarmonicGeneratorpresets>") + row.Body +
                      "</YSignalGenerator_HarmonicGeneratorpresets>");
        // Generator seed 77 acts as a marker that changes only when fresh generator settings are
        // drawn; YRandomState is reseeded to 3 so each row starts from the same state.
        generator.Generator.Harmonicity = 0.5;
        generator.Generator.Seed = 77;
        YRandomState::Seed(3);
        manager.LoadRandomPresetWithRandomizer();
        EXPECT_EQ(generator.Generator.Seed != 77, row.Redrawn) << row.Body;
        EXPECT_EQ("/nowhere/sample.wav", Utf8(generator.SampleFilePath));
    }
}

TEST_F(YPresetInstanceTest, ModelsCarryTheirCurrentPresetThroughTheClipboardAndTheirState)
{
    // A generator whose state named its current preset before a manager was attached keeps it.
    YSignalGenerator source;
    YXmlItem state("Generator");
    ParseXml(state, "<Generator Mode=\"Normal\" CurrentPresetID=\"Bass~Wobble\"/>");
    // The state names a current preset before any manager exists; the manager built afterwards
    // takes it up, and the name is the part after the "~".
    source.LoadXML(state);
    YModelPresetManagerT<YSignalGenerator> sourcePresets(source);
    EXPECT_EQ("Bass~Wobble", Utf8(sourcePresets.GetCurrentPreset().ID));
    EXPECT_EQ("Wobble", Utf8(sourcePresets.GetCurrentPreset().Name));

    // A paste takes over the copied generator's current preset.
    ASSERT_TRUE(sourcePresets.ClipboardCopy());
    YSignalGenerator target;
    YModelPresetManagerT<YSignalGenerator> targetPresets(target);
    // A paste into a fresh generator carries the copied current preset ID along with the settings.
    ASSERT_TRUE(targetPresets.ClipboardPaste());
    EXPECT_EQ("Bass~Wobble", Utf8(target.Presets.Current.ID));
    EXPECT_EQ("Wobble", Utf8(targetPresets.GetCurrentPreset().Name));

    // So does an envelope's; one copied without a current preset empties the target's.
    YADSR first, second;
    YModelPresetManagerT<YADSR> firstPresets(first), secondPresets(second);
    second.Presets.Current.ID = "Old";
    second.Presets.Current.Name = "Old";
    // The first envelope has no current preset, so pasting its copy clears "Old" from the second
    // instead of leaving it.
    ASSERT_TRUE(firstPresets.ClipboardCopy());
    ASSERT_TRUE(secondPresets.ClipboardPaste());
    EXPECT_TRUE(secondPresets.GetCurrentPreset().ID.IsEmpty());
    EXPECT_TRUE(secondPresets.GetCurrentPreset().Name.IsEmpty());
}
