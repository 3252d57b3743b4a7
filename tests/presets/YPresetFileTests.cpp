// The preset file: its place, its format checked by xmllint and python3's zlib, reading it again
// when another instance changed it, and never losing the presets on disk.
#include "tests/presets/YPresetTestSupport.h"

#include "foundation/files/YPathServices.h"
#include "presets/YPresetFileLock.h"
#include "presets/YPresetFileNotice.h"

#include <filesystem>
#include <fstream>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class YPresetFileTest : public YPresetTest
{
protected:
    // Adds presets named by the list with levels 1, 2, ...
    void AddPresets(YTestPresetManager& manager, YTestSynth& synth, const std::vector<std::string>& names)
    {
        // Level is raised before each add so that every stored preset holds a different value.
        // Because ASSERT_TRUE returns only from this helper, the caller goes on after a failed
        // add.
        for (const std::string& name : names)
        {
            ++synth.Level;
            ASSERT_TRUE(manager.AddPreset(Text(name)));
        }
    }
    // The names of the top-level presets in a fresh manager's reading of the file.
    std::string NamesOnDisk()
    {
        // A separate synth and manager read the file from disk, so the answer cannot come from the
        // test manager's tree in memory.
        YTestSynth synth;
        YTestPresetManager reader;
        reader.Attach(&synth, "YTestSynth");
        reader.LoadXML();
        YPresetList list;
        YPresetManagerBase::CollectPresets(reader.GetPresetTree(), list, false);
        return Names(list);
    }
};

// The script goes through the presets that carry compressed. For each one it joins the hex text
// without whitespace, inflates it with zlib and parses the inner XML. It then prints the outer
// name, the inner name, the inner Level and the first 38 characters, which is exactly the length
// of the utf-8 XML declaration.
const char* const InflateScript = R"(import binascii, sys, zlib
import xml.etree.ElementTree as ET
for preset in ET.parse(sys.argv[1]).getroot().iter('preset'):
    if preset.get('compressed') is None:
        continue
    text = zlib.decompress(binascii.unhexlify(''.join((preset.text or '').split()))).decode('utf-8')
    inner = ET.fromstring(text.encode('utf-8'))
    sys.stdout.write('%s|%s|%s|%s\n' % (preset.get('name'), inner.get('name'), inner.get('Level'),
                                         text[:38]))
)";

} // namespace

TEST_F(YPresetFileTest, FileLiesInTheUserDataFolderNamedByTheIdentifier)
{
    // The file name is the identifier given to Attach with "presets.xml" after it.
    EXPECT_EQ("YTestSynthpresets.xml", Utf8(Manager.GetFileName()));
    EXPECT_EQ(PresetFile(), Utf8(Manager.GetFilePath()));
    ASSERT_TRUE(Manager.AddPreset("First"));
    // The first add creates the file under the user folder.
    EXPECT_TRUE(Root.Exists("user/Quorvane/YTestSynthpresets.xml"));
}

TEST_F(YPresetFileTest, MachineWidePresetsReachTheUserOnFirstUse)
{
    // Only the machine-wide file exists. The first step loads from it and leaves a user copy
    // behind.
    Root.WriteFile(
        "global/Quorvane/YTestSynthpresets.xml",
        "<?xml version=\"1.0\"?><YTestSynthpresets><preset name=\"Factory\" Level=\"9\"/></YTestSynthpresets>");
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(9, Synth.Level);
    EXPECT_TRUE(Root.Exists("user/Quorvane/YTestSynthpresets.xml"));
}

TEST_F(YPresetFileTest, WrittenFilePassesXmllintAndItsPacksInflateWithPython)
{
    // Markup characters and non-ASCII letters in Detail check the escaping inside the packed
    // payload.
    Synth.Detail = Text("Détail <&> \"quoted\"");
    // The names contain "&", angle brackets, non-ASCII letters and "~". They must come back
    // unchanged as attribute values.
    AddPresets(Manager, Synth, {"Plain", "Wärme & <Kälte>", "Bass~Line"});
    // The change adds a plain, unpacked preset to a folder. The expected script output shows that
    // it is packed on write as well.
    ASSERT_TRUE(Manager.ChangePresets(
        [](YXmlItem& root)
        {
            YXmlItem* folder = root.AddSubItem("Directory");
            folder->SetAttribute("Name", "Bass");
            YXmlItem* preset = folder->AddSubItem("preset");
            preset->SetAttribute("name", "Warm pad");
            preset->SetAttribute("Level", "40");
            return true;
        }));

    int status = 0;
    const std::string lint = RunCommand("xmllint --noout '" + PresetFile() + "' 2>&1", status);
    EXPECT_EQ(0, status) << lint;
    // xmllint prints nothing and exits with 0 only for a well-formed file.
    EXPECT_EQ("", lint);

    const std::string script = Root.Native("inflate.py");
    // The temporary stream is flushed and closed at the end of this statement, before python3
    // reads the script.
    std::ofstream(script) << InflateScript;
    const std::string inflated = RunCommand("/usr/bin/python3 '" + script + "' '" + PresetFile() + "' 2>&1", status);
    EXPECT_EQ(0, status) << inflated;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // There is one line per packed preset in file order, with the folder preset last. Each inner
    // XML keeps the outer name and starts with the utf-8 declaration.
    EXPECT_EQ("Plain|Plain|1|" + declaration + "\n" + "Wärme & <Kälte>|Wärme & <Kälte>|2|" + declaration + "\n" +
                  "Bass~Line|Bass~Line|3|" + declaration + "\n" + "Warm pad|Warm pad|40|" + declaration + "\n",
              inflated);

    const std::string file = ReadPresetFile();
    EXPECT_EQ(0u, file.find(declaration));
    EXPECT_NE(std::string::npos, file.find("<YTestSynthpresets>"));
}

TEST_F(YPresetFileTest, PresetsSurviveTheRoundTripThroughTheFile)
{
    Synth.Colour = Text("Grün");
    Synth.Detail = Text("line one\nline two & more");
    AddPresets(Manager, Synth, {"Round trip"});
    YTestSynth other;
    YTestPresetManager reader;
    reader.Attach(&other, "YTestSynth");
    // The reader loads the preset on its own from the file, so the non-ASCII attribute value, the
    // newline and the ampersand have all passed through it.
    ASSERT_TRUE(reader.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(1, other.Level);
    EXPECT_EQ("Grün", Utf8(other.Colour));
    EXPECT_EQ("line one\nline two & more", Utf8(other.Detail));
}

TEST_F(YPresetFileTest, FailedWriteKeepsTheOldFileWhole)
{
    AddPresets(Manager, Synth, {"Kept", "Also kept"});
    const std::string before = ReadPresetFile();

    // The writer refuses an element without a name after it wrote the presets before it.
    const std::string message = ThrownMessage(
        [&]
        {
            // The empty element name makes the writer throw after it has already written the
            // earlier presets.
            Manager.ChangePresets(
                [](YXmlItem& root)
                {
                    YXmlItem* folder = root.AddSubItem("Directory");
                    folder->SetAttribute("Name", "Broken");
                    folder->AddSubItem("");
                    return true;
                });
        });
    EXPECT_EQ("XML entity cannot have empty name.", message);
    // The file keeps its old bytes. The user folder holds only the file and its lock, so no partly
    // written file is left behind.
    EXPECT_EQ(before, ReadPresetFile());
    EXPECT_EQ(std::vector<std::string>({"YTestSynthpresets.xml", "YTestSynthpresets.xml.lock"}), UserFiles());

    // The tree is read again from the file; the next save works.
    AddPresets(Manager, Synth, {"After"});
    // After the failure the tree is read again, so the Broken folder is gone and the next add
    // saves normally.
    EXPECT_EQ("Kept|Also kept|After", NamesOnDisk());
    EXPECT_EQ(nullptr, Manager.GetPresetTree().FindSubItemByAttribute("Directory", "Name", "Broken"));
}

TEST_F(YPresetFileTest, FailedSaveXMLKeepsTheOldFileWhole)
{
    AddPresets(Manager, Synth, {"Kept"});
    const std::string before = ReadPresetFile();
    // The tree is changed directly, without ChangePresets, so the same protection must hold for
    // SaveXML on its own.
    Manager.GetPresetTree().AddSubItem("Directory")->AddSubItem("");
    EXPECT_EQ("XML entity cannot have empty name.", ThrownMessage([&] { Manager.SaveXML(); }));
    EXPECT_EQ(before, ReadPresetFile());
    EXPECT_EQ(std::vector<std::string>({"YTestSynthpresets.xml", "YTestSynthpresets.xml.lock"}), UserFiles());
}

TEST_F(YPresetFileTest, FileThatDoesNotReadIsNeverOverwritten)
{
    const std::string good = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<YTestSynthpresets><preset name=\"Mine\" "
                             "Level=\"3\"/></YTestSynthpresets>\n";
    // The damaged contents are: the good file cut 12 characters short, a byte string given with an
    // explicit length so that its zero bytes are kept, plain text, and tags that do not match.
    for (const std::string& damaged :
         {good.substr(0, good.size() - 12), std::string("\x1f\x8b\x08\x00garbage", 12), std::string("no markup"),
          std::string("<YTestSynthpresets><preset name=\"Mine\" Level=\"3\"></YTestSynthpresets>")})
    {
        YTestSynth synth;
        YTestPresetManager manager;
        manager.Attach(&synth, "YTestSynth");
        Root.WriteFile("user/Quorvane/YTestSynthpresets.xml", damaged);

        // An unreadable file gives no preset and raises the flag. Adding and saving then throw
        // instead of writing, and the damaged bytes stay on disk.
        EXPECT_FALSE(manager.LoadNextPreset(nullptr, 1));
        EXPECT_TRUE(manager.IsFileUnreadable());
        const std::string message = ThrownMessage([&] { manager.AddPreset("New"); });
        EXPECT_NE(std::string::npos, message.find("could not be read, so it was left as it is")) << message;
        EXPECT_NE(std::string::npos, ThrownMessage([&] { manager.SaveXML(); }).find("could not be read"));
        EXPECT_EQ(damaged, ReadPresetFile());

        // Repaired, the file reads again and takes the new preset beside the old one.
        Root.WriteFile("user/Quorvane/YTestSynthpresets.xml", good);
        // The same manager reads the repaired file again before adding, clears the flag, and keeps
        // Mine next to the new preset.
        ASSERT_TRUE(manager.AddPreset("New"));
        EXPECT_FALSE(manager.IsFileUnreadable());
        EXPECT_EQ("Mine|New", NamesOnDisk());
    }
}

TEST_F(YPresetFileTest, EmptyFileHoldsNoPresetsSaysSoAndTakesNewOnes)
{
    Root.WriteFile("user/Quorvane/YTestSynthpresets.xml", "");
    // An empty file is not treated as unreadable: it simply holds no presets, and no unreadable
    // message is set.
    EXPECT_FALSE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_FALSE(Manager.IsFileUnreadable());
    EXPECT_EQ(Utf8(Manager.GetUnreadableFileMessage()), "");
    EXPECT_EQ(Utf8(GetEmptyPresetFileMessage(Text(PresetFile()))),
              "The preset file \"" + PresetFile() +
                  "\" is empty, so it holds no presets to show. The first preset you store fills it.");
    AddPresets(Manager, Synth, {"First"});
    EXPECT_EQ("First", NamesOnDisk());
    // The empty-file message is only given while the file has no content.
    EXPECT_EQ(Utf8(GetEmptyPresetFileMessage(Text(PresetFile()))), "");
}

// A preset file that is a FIFO (or a folder) is never opened, which would wait for a writer, nor
// saved over: the presets window says why it shows nothing, and every change says it at once.
TEST_F(YPresetFileTest, APresetFileThatIsNoRegularFileIsToldAndNeverOpened)
{
    for (const bool folder : {false, true})
    {
        SCOPED_TRACE(folder ? "a folder" : "a FIFO");
        YTestSynth synth;
        YTestPresetManager manager;
        manager.Attach(&synth, "YTestSynth");
        // This removes the FIFO or folder left by the previous pass, so mkfifo or mkdir can
        // succeed.
        std::filesystem::remove_all(PresetFile());
        ASSERT_EQ(folder ? ::mkdir(PresetFile().c_str(), 0700) : ::mkfifo(PresetFile().c_str(), 0600), 0);
        // LoadXML is expected to give no thrown message here. It reports the special file only
        // through IsFileUnreadable and GetUnreadableFileMessage.
        EXPECT_EQ(ThrownMessageOnFIFO(PresetFile(), [&] { manager.LoadXML(); }), "");
        EXPECT_TRUE(manager.IsFileUnreadable());
        EXPECT_EQ(Utf8(manager.GetUnreadableFileMessage()),
                  "The preset file \"" + PresetFile() +
                      "\" is not a regular file but a FIFO, a device, a socket or a folder, so no presets can be "
                      "read from it. It is left as it is and nothing is saved over it. Remove it and open the "
                      "presets again.");
        // A special file does not count as an empty one, so only the unreadable message applies.
        EXPECT_EQ(Utf8(GetEmptyPresetFileMessage(Text(PresetFile()))), "");
        const std::string refusal = ThrownMessageOnFIFO(PresetFile(), [&] { manager.AddPreset("New"); });
        EXPECT_NE(std::string::npos, refusal.find("could not be read, so it was left as it is")) << refusal;
        struct stat info;
        // lstat confirms that the FIFO or folder is still in place, so it was neither replaced nor
        // written through.
        ASSERT_EQ(::lstat(PresetFile().c_str(), &info), 0);
        EXPECT_TRUE(folder ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode));
    }
    // Once a regular file is there again, it reads and takes new presets.
    std::filesystem::remove_all(PresetFile());
    // The fixture's Manager has not read the special files, so this add goes straight to a new
    // regular file.
    AddPresets(Manager, Synth, {"After"});
    EXPECT_EQ("After", NamesOnDisk());
}

TEST_F(YPresetFileTest, SaveBetweenTwoInstancesKeepsBothPresets)
{
    YTestSynth otherSynth;
    YTestPresetManager other;
    other.Attach(&otherSynth, "YTestSynth");

    AddPresets(Manager, Synth, {"From A"});
    other.LoadXML();
    AddPresets(other, otherSynth, {"From B"});
    // A's tree does not hold B's preset yet; A reads the file again before it writes.
    AddPresets(Manager, Synth, {"From A again"});
    // Each save merges with what is already on disk, so the order follows the saves: A's first
    // preset, then B's, then A's second.
    EXPECT_EQ("From A|From B|From A again", NamesOnDisk());

    // B sees A's second preset at its next step.
    other.GetCurrentPreset().ID = "From B";
    // Stepping forward from B's own preset reads the file again and finds A's second preset next.
    ASSERT_TRUE(other.LoadNextPreset(nullptr, 1));
    EXPECT_EQ("From A again", Utf8(other.GetCurrentPreset().ID));
}

TEST_F(YPresetFileTest, ReplaceFindsThePresetAgainAfterAnotherInstanceMovedIt)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"Keep\" Level=\"1\"/><preset name=\"Target\" "
                    "Level=\"2\"/></YTestSynthpresets>");
    // These two steps make Target the current preset in Manager's tree, which is read before the
    // other instance writes.
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, -1));
    ASSERT_EQ("Keep", Utf8(Manager.GetCurrentPreset().ID));
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    ASSERT_EQ("Target", Utf8(Manager.GetCurrentPreset().ID));

    YTestSynth otherSynth;
    YTestPresetManager other;
    other.Attach(&otherSynth, "YTestSynth");
    // The other instance saves its change to the file, so Manager's tree is out of date when it
    // replaces.
    ASSERT_TRUE(other.ChangePresets(
        [](YXmlItem& root)
        {
            // Another instance puts a preset in front of the target.
            YXmlItem* first = root.AddSubItem("preset");
            first->SetAttribute("name", "Inserted");
            first->SetAttribute("Level", "5");
            return true;
        }));

    Synth.Level = 20;
    // The replace reads the file again and finds Target by name. Inserted is kept, and only Target
    // takes the new Level.
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, false));
    EXPECT_EQ("Keep|Target|Inserted", NamesOnDisk());
    YXmlItem* target = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Target");
    ASSERT_TRUE(Manager.LoadPreset(*target, nullptr));
    EXPECT_EQ(20, Synth.Level);
}

TEST_F(YPresetFileTest, NamelessCurrentPresetKeepsItsAddressWhenPresetsAreAdded)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"Named\" Level=\"1\"/><Directory Name=\"Z\">"
                    "<preset Level=\"3\"/></Directory></YTestSynthpresets>");
    Manager.GetCurrentPreset().ID = "Named";
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    // The nameless preset is addressed by its place in the flat order: Named is 0 and it is 1.
    ASSERT_EQ("~1", Utf8(Manager.GetCurrentPreset().ID));
    // The new top-level preset comes before the folder in the flat order.
    AddPresets(Manager, Synth, {"New"});
    // New is top level, so it comes before folder Z, and the address shifts to "~2".
    EXPECT_EQ("~2", Utf8(Manager.GetCurrentPreset().ID));
    Synth.Level = 30;
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, false));
    YXmlItem& folder = *Manager.GetPresetTree().FindSubItemByAttribute("Directory", "Name", "Z");
    // The replace wrote Level 30 into the nameless preset itself, not into the preset that now
    // holds its old index.
    EXPECT_EQ("30", Utf8(folder.GetSubItemAt(0)->GetAttributeWithDefault("Level", "")));
    // Named keeps 1. New holds 4, because Synth's Level was 3 after loading the nameless preset
    // and AddPresets raised it by one.
    for (const auto& [name, level] : {std::pair<const char*, int>{"Named", 1}, {"New", 4}})
    {
        ASSERT_TRUE(Manager.LoadPreset(*YPresetManagerBase::FindPreset(Manager.GetPresetTree(), name), nullptr));
        EXPECT_EQ(level, Synth.Level) << name;
    }
}

TEST_F(YPresetFileTest, NamelessCurrentPresetIsFoundAgainAfterAnotherInstanceChangedTheFile)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Z\"><preset Level=\"3\"/></Directory>"
                    "</YTestSynthpresets>");
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    // The nameless preset is the only one in the file, so its address is "~0".
    ASSERT_EQ("~0", Utf8(Manager.GetCurrentPreset().ID));
    YTestSynth otherSynth;
    YTestPresetManager other;
    other.Attach(&otherSynth, "YTestSynth");
    // Inserted is top level and is saved by the other instance, so Manager's "~0" now points at a
    // different preset on disk.
    AddPresets(other, otherSynth, {"Inserted"});
    // The nameless preset is now the second in the flat order: replace finds it there.
    Synth.Level = 30;
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, false));
    EXPECT_EQ("~1", Utf8(Manager.GetCurrentPreset().ID));
    YXmlItem* inserted = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Inserted");
    ASSERT_TRUE(Manager.LoadPreset(*inserted, nullptr));
    // Inserted keeps the Level of 1 that the other synth stored, so the replace did not land on
    // it.
    EXPECT_EQ(1, Synth.Level);

    // Another instance removes it: there is no current preset any more.
    ASSERT_TRUE(other.ChangePresets(
        [](YXmlItem& root)
        {
            // This empties folder Z, which takes away the nameless preset that Manager still has
            // as current.
            root.FindSubItemByAttribute("Directory", "Name", "Z")->RemoveAllSubItems();
            return true;
        }));
    // The replace finds no preset at the stored address. It throws and clears the current ID.
    EXPECT_EQ("No preset is selected.", ThrownMessage([&] { Manager.ReplacePreset(nullptr, false); }));
    EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty());
}

TEST_F(YPresetFileTest, StaleSaveIsRefusedAndTheFileReadAgain)
{
    AddPresets(Manager, Synth, {"Shared"});
    YTestSynth otherSynth;
    YTestPresetManager other;
    other.Attach(&otherSynth, "YTestSynth");
    AddPresets(other, otherSynth, {"Other's"});
    const std::string before = ReadPresetFile();

    // Manager's tree dates from before the other instance saved, so saving it would lose
    // "Other's".
    Manager.GetPresetTree().AddSubItem("preset")->SetAttribute("name", "Stale");
    const std::string message = ThrownMessage([&] { Manager.SaveXML(); });
    // SaveXML compares the file with the state it last read, refuses, and leaves the file's bytes
    // alone.
    EXPECT_NE(std::string::npos, message.find("was changed by another program")) << message;
    EXPECT_EQ(before, ReadPresetFile());
    Manager.LoadXML();
    YPresetList list;
    YPresetManagerBase::CollectPresets(Manager.GetPresetTree(), list, false);
    EXPECT_EQ("Shared|Other's", Names(list));
}

TEST_F(YPresetFileTest, SaveWithoutReadingDoesNotReplaceAFileOnDisk)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"On disk\" Level=\"1\"/></YTestSynthpresets>");
    const std::string before = ReadPresetFile();
    // Manager never read the file, so saving its empty tree would wipe out the presets on disk,
    // and the save throws instead.
    EXPECT_NE("", ThrownMessage([&] { Manager.SaveXML(); }));
    EXPECT_EQ(before, ReadPresetFile());
}

TEST_F(YPresetFileTest, UnchangedFileIsNotReadAgain)
{
    AddPresets(Manager, Synth, {"One"});
    Manager.GetPresetTree().AddSubItem("preset")->SetAttribute("name", "Memory only");
    // The file is unchanged since the last save, so LoadXML keeps the tree and the preset that
    // exists only in memory.
    Manager.LoadXML();
    EXPECT_NE(nullptr, YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Memory only"));

    // Another writer replaces the file (same size and second or not): it is read again.
    const std::string file = ReadPresetFile();
    // Writing to a new name and renaming it over the file replaces the file with identical bytes.
    // The stamp still sees another file and reads it again.
    Root.WriteFile("user/Quorvane/YTestSynthpresets.xml.new", file);
    ASSERT_EQ(0, std::rename(Root.Native("user/Quorvane/YTestSynthpresets.xml.new").c_str(), PresetFile().c_str()));
    Manager.LoadXML();
    EXPECT_EQ(nullptr, YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Memory only"));
}

TEST_F(YPresetFileTest, UnpackedPresetsArePackedAndWrittenBackOnFirstRead)
{
    WritePresetFile("<presets LastOnlineExchange=\"2024-01-02 03:04:05\"><Directory Name=\"Old\">"
                    "<preset name=\"Unpacked\" info=\"Author: Lee\" Level=\"6\"><Detail>old</Detail></preset>"
                    "</Directory><preset/></presets>");
    // Reading once converts the file. The unpacked preset is packed, its Detail element disappears
    // into the packed text, and the empty preset element is dropped.
    Manager.LoadXML();
    const std::string file = ReadPresetFile();
    EXPECT_NE(std::string::npos, file.find("compressed=\"1\"")) << file;
    EXPECT_EQ(std::string::npos, file.find("<Detail>")) << file;
    EXPECT_EQ(std::string::npos, file.find("<preset/>")) << file;
    // A root of another name is read and written back unchanged.
    EXPECT_NE(std::string::npos, file.find("<presets LastOnlineExchange=\"2024-01-02 03:04:05\">")) << file;

    YXmlItem* preset = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Old~Unpacked");
    ASSERT_NE(nullptr, preset);
    // The info attribute stays on the outer element, outside the packed settings.
    EXPECT_EQ("Author: Lee", Utf8(preset->GetAttributeWithDefault("info", "")));
    ASSERT_TRUE(Manager.LoadPreset(*preset, nullptr));
    EXPECT_EQ(6, Synth.Level);
    EXPECT_EQ("old", Utf8(Synth.Detail));
}

TEST_F(YPresetFileTest, PackedPresetWithoutValueStaysAndFailsToLoad)
{
    WritePresetFile("<YTestSynthpresets><preset name=\"Hollow\" compressed=\"1\"/></YTestSynthpresets>");
    AddPresets(Manager, Synth, {"Good"});
    // Another save keeps the hollow preset as it is. The written attributes come in alphabetical
    // order.
    EXPECT_NE(std::string::npos, ReadPresetFile().find("<preset compressed=\"1\" name=\"Hollow\"/>"));
    YXmlItem* hollow = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Hollow");
    // Loading it fails with a message that names the preset.
    EXPECT_EQ("The preset \"Hollow\" is damaged and cannot be loaded.",
              ThrownMessage([&] { Manager.LoadPreset(*hollow, nullptr); }));
    // Stepping passes over it.
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ("Good", Utf8(Manager.GetCurrentPreset().ID));
}

TEST_F(YPresetFileTest, DeletedFileIsWrittenAgainFromTheTree)
{
    AddPresets(Manager, Synth, {"Survivor"});
    ASSERT_EQ(0, std::remove(PresetFile().c_str()));
    // After the file is deleted, stepping still works from the tree in memory, and the next add
    // writes both presets into a new file.
    EXPECT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    AddPresets(Manager, Synth, {"Second"});
    EXPECT_EQ("Survivor|Second", NamesOnDisk());
}

TEST(YPresetFileLockTests, SecondHolderWaitsAndThenGivesUp)
{
    YTestFolder folder;
    const YString path = folder.Path("Xpresets.xml");
    YPresetFileLock first;
    // The first holder waits 0 and gets the lock.
    first.Acquire(path, 0);
    EXPECT_TRUE(first.IsHeld());
    YPresetFileLock second;
    try
    {
        // The second holder waits 20 and then gives up with an exception, not holding the lock.
        second.Acquire(path, 20);
        ADD_FAILURE() << "The second lock was granted.";
    }
    catch (const YException& exception)
    {
        EXPECT_EQ("The preset file \"" + Utf8(path) + "\" is in use by another program.", Utf8(exception.GetMessage()));
    }
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    second.Acquire(path, 0);
    EXPECT_TRUE(second.IsHeld());
    // The lock lives in a separate file named after the preset file with ".lock" added.
    EXPECT_TRUE(folder.Exists("Xpresets.xml.lock"));
}

TEST(YPresetFileLockTests, FolderWithoutLockFileGoesOnUnlocked)
{
    YPresetFileLock lock;
    // The folder does not exist, so no lock file can be made. Acquire goes on without the lock and
    // without throwing.
    lock.Acquire("/nonexistent-folder-of-the-tests/Xpresets.xml", 0);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(YPresetFileStampTests, StampsCompareSizeTimeAndFile)
{
    YTestFolder folder;
    // A missing file gives Exists as false and the default time.
    const YPresetFileStamp missing = YPresetFileStamp::Read(folder.Path("none.xml"));
    EXPECT_FALSE(missing.Exists);
    EXPECT_EQ(0, CompareDateTime(missing.Modification, YDateTime()));
    folder.WriteFile("a.xml", "12345");
    const YPresetFileStamp first = YPresetFileStamp::Read(folder.Path("a.xml"));
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(5u, first.Size);
    EXPECT_TRUE(first == YPresetFileStamp::Read(folder.Path("a.xml")));
    // Same size, replaced by another file.
    folder.WriteFile("b.xml", "54321");
    ASSERT_EQ(0, std::rename(folder.Native("b.xml").c_str(), folder.Native("a.xml").c_str()));
    // The replacement has the same size, yet the stamps differ, so the comparison looks at more
    // than the size.
    EXPECT_FALSE(first == YPresetFileStamp::Read(folder.Path("a.xml")));

    YDateTime early;
    YDateTime late;
    // One microsecond is enough to order two times.
    late.microseconds = 1;
    EXPECT_EQ(-1, CompareDateTime(early, late));
    EXPECT_EQ(1, CompareDateTime(late, early));
    EXPECT_EQ(0, CompareDateTime(late, late));
}

TEST(YPresetFileWithoutLibraryTests, PathNeedsTheLibraryAndAnIdentifier)
{
    YTestSynth synth;
    YTestPresetManager manager;
    // Without Attach there is no identifier from which to build the path.
    EXPECT_EQ("The preset manager has no identifier.", ThrownMessage([&] { manager.GetFilePath(); }));
    manager.Attach(&synth, "YTestSynth");
    // This plain TEST skips the fixture, so the library stays uninitialised and LoadXML cannot
    // find the file.
    EXPECT_EQ("The preset file cannot be found because the library is not initialised.",
              ThrownMessage([&] { manager.LoadXML(); }));
}

// A process killed at any moment of a save leaves the preset file as it was or as the save wrote
// it, never cut short: xmllint reads it and it holds every preset of one of the two states.
TEST_F(YPresetFileTest, ProcessKilledDuringSavesLeavesAWholeFile)
{
    AddPresets(Manager, Synth, {"First", "Second"});
    // The 20000-character Detail makes every save write more bytes, so a kill is more likely to
    // land in the middle of a write.
    Synth.Detail = Text(std::string(20000, 'x'));
    // The child reports each completed save through a pipe; the parent kills it once it has seen
    // that many, so the kill lands in a later save whatever the machine's load.
    for (int completedSaves : {0, 1, 2, 5, 10, 20, 40})
    {
        // The child inherits Manager and the preset file through fork. It adds presets in an
        // endless loop and writes one byte into the pipe after each completed save.
        int pipeEnds[2];
        ASSERT_EQ(0, pipe(pipeEnds));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeEnds[0]);
            // Saves as fast as it can until it is killed.
            for (int i = 0;; ++i)
            {
                Manager.AddPreset(Text("Filler " + std::to_string(i)));
                const char done = 1;
                if (write(pipeEnds[1], &done, 1) != 1)
                    _exit(1);
            }
        }
        close(pipeEnds[1]);
        int seen = 0;
        char done;
        // The parent counts the bytes until it has seen completedSaves saves. With 0 it kills the
        // child at once.
        while (seen < completedSaves && read(pipeEnds[0], &done, 1) == 1)
            ++seen;
        kill(child, SIGKILL);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have died from the kill, not through _exit after a failed pipe write.
        ASSERT_TRUE(WIFSIGNALED(status));
        // This checks that the pipe did not close early and that all the expected saves really
        // completed.
        ASSERT_EQ(completedSaves, seen);

        int lint = 0;
        const std::string output = RunCommand("xmllint --noout '" + PresetFile() + "' 2>&1", lint);
        EXPECT_EQ(0, lint) << completedSaves << ": " << output;
        const std::string names = NamesOnDisk();
        // Whichever save was interrupted, the file stays well formed and still starts with the
        // parent's two presets. A final check then finds a Filler preset, which shows that the
        // later kills came after real saves.
        EXPECT_EQ(0u, names.find("First|Second")) << completedSaves << ": " << names.substr(0, 80);
    }
    // The later kills came after saves had completed: the test interrupted real saves.
    EXPECT_NE(std::string::npos, NamesOnDisk().find("Filler"));
}
