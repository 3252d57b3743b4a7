// Export of a folder to a ".ypresets" file, import into a folder (replacing or adding), import
// of every file of a directory, and the authors report.
#include "tests/presets/YPresetTestSupport.h"

#include "foundation/files/YPath.h"
#include "streams/xml/YMLParser.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>

namespace
{

class YPresetImportTest : public YPresetTest
{
protected:
    // The folder of the manager's tree with that name, or the root for "".
    YXmlItem& Folder(const std::string& name)
    {
        Manager.LoadXML();
        YXmlItem& root = Manager.GetPresetTree();
        if (name.empty())
            return root;
        YXmlItem* folder = root.FindSubItemByAttribute("Directory", "Name", Text(name));
        EXPECT_NE(folder, nullptr) << name;
        return *folder;
    }

    std::string Listed(const std::string& folder)
    {
        YPresetList list;
        YPresetManagerBase::CollectPresets(Folder(folder), list, false);
        return Names(list);
    }

    static void ExpectValidXml(const std::string& path)
    {
        int status = 0;
        const std::string output = RunCommand("xmllint --noout '" + path + "' 2>&1", status);
        EXPECT_EQ(status, 0) << output;
    }
};

const char* const Library = R"(<YTestSynthpresets ExchangeIndex="7" LastOnlineExchange="2026-01-02 03:04:05">
  <preset name="Root" Level="1"/>
  <Directory Name="Keys" SharedAttribute0="k">
    <preset name="Piano" Level="2" info="Warm pad"/>
    <preset name="Organ" Level="3"/>
    <Directory Name="Old"><preset name="Rhodes" Level="4"/></Directory>
  </Directory>
  <Directory Name="Pads"><preset name="Piano" Level="9"/></Directory>
</YTestSynthpresets>)";

} // namespace

TEST_F(YPresetImportTest, ExportAndImportRoundTripThroughValidFiles)
{
    WritePresetFile(Library);
    const std::string whole = UserFolder("whole.ypresets");
    const std::string keys = UserFolder("keys.ypresets");
    YPresetManagerBase::ExportFolder(Folder(""), Text(whole));
    YPresetManagerBase::ExportFolder(Folder("Keys"), Text(keys));
    ExpectValidXml(whole);
    ExpectValidXml(keys);
    // The root's export carries the root's attributes.
    YXmlItem exported;
    ASSERT_TRUE(exported.LoadFromFile(Text(whole)));
    EXPECT_EQ(Utf8(exported.GetAttributeWithDefault("ExchangeIndex", "")), "7");
    EXPECT_EQ(Utf8(exported.GetAttributeWithDefault("LastOnlineExchange", "")), "2026-01-02 03:04:05");

    // Adding keeps the folder's presets beside the imported ones, same names included.
    EXPECT_EQ(Manager.ImportFile(Folder("Pads"), Text(keys), false, YString()), 3);
    EXPECT_EQ(Listed("Pads"), "Piano|Piano|Organ|Rhodes");
    // Replacing leaves only the imported ones; the folder keeps its own attributes.
    EXPECT_EQ(Manager.ImportFile(Folder("Pads"), Text(keys), true, YString()), 3);
    EXPECT_EQ(Listed("Pads"), "Piano|Organ|Rhodes");
    EXPECT_EQ(Utf8(Folder("Pads").GetAttributeWithDefault("Name", "")), "Pads");
    ExpectValidXml(PresetFile());

    // The saved file holds the import, and a loaded preset is the exported one.
    YTestPresetManager reader;
    YTestSynth synth;
    reader.Attach(&synth, "YTestSynth");
    reader.LoadXML();
    YXmlItem* rhodes = YPresetManagerBase::FindPreset(reader.GetPresetTree(), "Pads~Old~Rhodes");
    ASSERT_NE(rhodes, nullptr);
    ASSERT_TRUE(reader.LoadPreset(*rhodes, nullptr));
    EXPECT_EQ(synth.Level, 4);
}

TEST_F(YPresetImportTest, InformationIsPutInFrontOfEveryImportedPreset)
{
    WritePresetFile(Library);
    const std::string keys = UserFolder("keys.ypresets");
    YPresetManagerBase::ExportFolder(Folder("Keys"), Text(keys));
    struct Case
    {
        const char* Info;
        const char* Piano;
        const char* Organ;
    } cases[] = {
        {"Author: Jane", "Author: JaneWarm pad", "Author: Jane"},
        {"Author: Jane\n", "Author: Jane\nWarm pad", "Author: Jane"},
    };
    for (const Case& c : cases)
    {
        Manager.ImportFile(Folder("Pads"), Text(keys), true, Text(c.Info));
        YXmlItem& pads = Folder("Pads");
        EXPECT_EQ(Utf8(pads.FindSubItemByAttribute("preset", "name", "Piano")->GetAttributeWithDefault("info", "")),
                  c.Piano);
        EXPECT_EQ(Utf8(pads.FindSubItemByAttribute("preset", "name", "Organ")->GetAttributeWithDefault("info", "")),
                  c.Organ);
    }
}

TEST_F(YPresetImportTest, AFileThatDoesNotReadChangesNothing)
{
    WritePresetFile(Library);
    Manager.LoadXML();
    const std::string before = ReadPresetFile();
    Root.WriteFile("user/Quorvane/broken.ypresets",
                   "<?xml version=\"1.0\"?>\n<Directory Name=\"X\"><preset name=\"a\"");
    Root.WriteFile("user/Quorvane/nameless.ypresets",
                   "<Directory><Directory><preset name=\"a\"/></Directory></Directory>");
    for (const char* file : {"broken.ypresets", "nameless.ypresets", "missing.ypresets"})
    {
        EXPECT_FALSE(
            ThrownMessage([&] { Manager.ImportFile(Folder("Pads"), Text(UserFolder(file)), false, YString()); })
                .empty())
            << file;
        EXPECT_EQ(Listed("Pads"), "Piano") << file;
    }
    EXPECT_EQ(ReadPresetFile(), before);
}

// A FIFO chosen as the file to import or to export to is refused at once, saying why: opening it
// would wait for its other end, and the host's thread with it. The node stays a FIFO, and a
// device is refused the same way.
TEST_F(YPresetImportTest, ImportAndExportOfAFIFOOrADeviceAreRefusedAtOnce)
{
    WritePresetFile(Library);
    Manager.LoadXML();
    const std::string before = ReadPresetFile();
    const std::string fifo = UserFolder("x.ypresets");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(ThrownMessageOnFIFO(path, [&] { Manager.ImportFile(Folder("Pads"), Text(path), false, YString()); }),
                  "File \"" + path + "\" cannot be read: it is not a regular file but a FIFO, a device or a socket.");
        EXPECT_EQ(Listed("Pads"), "Piano");
        EXPECT_EQ(ThrownMessageOnFIFO(path, [&] { YPresetManagerBase::ExportFolder(Folder("Keys"), Text(path)); }),
                  "File \"" + path +
                      "\" cannot be written: it is not a regular file but a FIFO, a device or a socket.");
    }
    struct stat info;
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(ReadPresetFile(), before);

    // Among the files of a directory it is passed by with its message; the others are merged.
    ExpectValidXml(PresetFile());
    YPresetManagerBase::ExportFolder(Folder("Keys"), Text(UserFolder("keys.ypresets")));
    int added = -1;
    EXPECT_EQ(
        ThrownMessageOnFIFO(fifo, [&] { added = Manager.ImportAllFiles(Folder("Pads"), Text(UserFolder()), nullptr); }),
        "");
    EXPECT_EQ(added, 3);
    EXPECT_EQ(Manager.Errors, std::vector<std::string>{"File \"" + fifo +
                                                       "\" cannot be read: it is not a regular file but a FIFO, "
                                                       "a device or a socket."});
}

TEST_F(YPresetImportTest, AllFilesOfADirectoryAreMergedByCategory)
{
    WritePresetFile(
        R"(<YTestSynthpresets><Directory Name="Bass"><preset name="Sub" Level="1"/></Directory></YTestSynthpresets>)");
    Root.WriteFile(
        "import/a.ypresets",
        R"(<Directory Name="x"><Directory Name="Deep bass"><preset name="Sub" Level="2"/></Directory></Directory>)");
    Root.WriteFile("import/deeper/b.ypresets", R"(<Directory Name="y"><preset name="Lead" Level="3"/></Directory>)");
    Root.WriteFile("import/c.ypresets", "<not closed");
    Root.WriteFile("import/ignored.txt", R"(<Directory><preset name="No" Level="3"/></Directory>)");
    EXPECT_EQ(Manager.ImportAllFiles(Folder(""), Root.Path("import"), nullptr), 2);
    EXPECT_EQ(Listed("Bass"), "Sub|Sub");
    EXPECT_EQ(Listed(""), "Lead|Sub|Sub");
    ASSERT_EQ(Manager.Errors.size(), 1u);
    ExpectValidXml(PresetFile());
}

// A ".ypresets" file whose root holds a chain of folders down to one preset at the given depth
// below the root.
std::string NestedFolders(int presetDepth)
{
    std::string text = "<Directory Name=\"top\">";
    for (int level = 1; level < presetDepth; level++)
        text += "<Directory Name=\"d" + std::to_string(level) + "\">";
    text += "<preset name=\"deep\" Level=\"5\"/>";
    for (int level = 1; level < presetDepth; level++)
        text += "</Directory>";
    return text + "</Directory>";
}

// The library's reader refuses documents nested deeper than YXmlItem::MaximumNesting: an import
// that would make the library that deep is refused before anything is written, and the deepest
// one that fits reads back with its preset.
TEST_F(YPresetImportTest, ImportsTooDeepForTheLibraryAreRefused)
{
    WritePresetFile(Library);
    const int folderDepth = Folder("Pads").GetDepth();
    ASSERT_EQ(folderDepth, 1);
    const int deepest = YXmlItem::MaximumNesting - 1 - folderDepth;
    Root.WriteFile("user/Quorvane/fits.ypresets", NestedFolders(deepest));
    Root.WriteFile("user/Quorvane/deeper.ypresets", NestedFolders(deepest + 1));
    Root.WriteFile("import/deeper.ypresets", NestedFolders(deepest + 1));
    const std::string before = ReadPresetFile();
    for (const bool replace : {false, true})
    {
        EXPECT_NE(
            ThrownMessage([&] { Manager.ImportFile(Folder("Pads"), Text(UserFolder("deeper.ypresets")), replace, {}); })
                .find("nested too deeply"),
            std::string::npos)
            << replace;
        EXPECT_EQ(Listed("Pads"), "Piano") << replace;
        EXPECT_EQ(ReadPresetFile(), before) << replace;
    }
    EXPECT_EQ(Manager.ImportAllFiles(Folder("Pads"), Root.Path("import"), nullptr), 0);
    ASSERT_EQ(Manager.Errors.size(), 1u);
    EXPECT_NE(Manager.Errors[0].find("nested too deeply"), std::string::npos);
    EXPECT_EQ(Listed("Pads"), "Piano");

    EXPECT_EQ(Manager.ImportFile(Folder("Pads"), Text(UserFolder("fits.ypresets")), false, YString()), 1);
    YTestPresetManager reader;
    YTestSynth synth;
    reader.Attach(&synth, "YTestSynth");
    reader.LoadXML();
    YPresetList all;
    YPresetManagerBase::CollectPresets(reader.GetPresetTree(), all, false);
    EXPECT_EQ(Names(all), "Root|Piano|Organ|Rhodes|Piano|deep");
}

// A ".ypresets" file of count packed presets (as a save leaves them: nothing left to pack), each
// with the info text.
std::string PackedPresets(int count, const std::string& info = "i")
{
    std::string text = "<Directory Name=\"many\">";
    text.reserve(static_cast<std::size_t>(count) * (64 + info.size()));
    for (int i = 0; i < count; i++)
        text += "<preset name=\"p" + std::to_string(i) + "\" info=\"" + info + "\" compressed=\"1\">00</preset>";
    return text + "</Directory>";
}

// A ".ypresets" file whose elements hold that many attributes (its root's "Name" among them):
// packed presets of up to a hundred attributes each.
std::string PresetsOfAttributes(int total)
{
    std::string text = "<Directory Name=\"many\">";
    for (int left = total - 1, i = 0; left > 0; i++)
    {
        const int count = std::min(left, 100);
        text += "<preset name=\"p" + std::to_string(i) + "\" info=\"i\" compressed=\"1\"";
        for (int a = 3; a < count; a++)
            text += " x" + std::to_string(a) + "=\"1\"";
        text += ">00</preset>";
        left -= count;
    }
    return text + "</Directory>";
}

// The library's reader refuses a preset file of more than YXmlItem::MaximumElements elements,
// YMLParser::MaximumAttributes attributes or YXmlItem::MaximumDocumentSize bytes: an import that
// would make the library so large is refused before anything is written, a clear YException
// names the bound, the file and the tree stay as they were, and an import up to the bound is
// saved and reads back whole.
TEST_F(YPresetImportTest, ImportsTooLargeForTheLibraryAreRefused)
{
    WritePresetFile(Library);
    const auto libraryElements = [&] { return Folder("").CountDocument().Elements; };
    const auto readBack = [&]
    {
        YTestPresetManager reader;
        YTestSynth synth;
        reader.Attach(&synth, "YTestSynth");
        reader.LoadXML();
        return reader.GetPresetTree().CountDocument();
    };
    const auto refusal = [](const char* what, std::int64_t count, std::int64_t most)
    {
        return "The presets cannot be imported into this folder: the preset file cannot be written: it would " +
               std::string(what == std::string("bytes") ? "take " : "hold ") + std::to_string(count) + " " + what +
               ", and at most " + std::to_string(most) + " can be read back.";
    };
    const std::int64_t elements = libraryElements();
    // The presets of a file's root come in, not the root itself.
    const int fit = static_cast<int>(YXmlItem::MaximumElements - elements);
    Root.WriteFile("import/1-fits.ypresets", PackedPresets(fit));
    Root.WriteFile("import/2-one-more.ypresets", PackedPresets(1));
    Root.WriteFile("user/Quorvane/one-too-many.ypresets", PackedPresets(fit + 1));
    // As many attributes as a file may hold: with the library's, too many.
    Root.WriteFile("user/Quorvane/attributes.ypresets", PresetsOfAttributes(YMLParser::MaximumAttributes - 2));
    const std::string before = ReadPresetFile();

    // One preset too many, added or in place of the folder's; too many attributes.
    for (const bool replace : {false, true})
    {
        const int pads = replace ? 1 : 0; // the folder's own preset goes
        Root.WriteFile("user/Quorvane/replacing.ypresets", PackedPresets(fit + 1 + pads));
        EXPECT_EQ(ThrownMessage(
                      [&]
                      {
                          Manager.ImportFile(Folder("Pads"),
                                             Text(UserFolder(replace ? "replacing.ypresets" : "one-too-many.ypresets")),
                                             replace, {});
                      }),
                  refusal("elements", YXmlItem::MaximumElements + 1, YXmlItem::MaximumElements))
            << replace;
        EXPECT_EQ(Listed("Pads"), "Piano") << replace;
        EXPECT_TRUE(ReadPresetFile() == before) << replace;
    }
    EXPECT_NE(
        ThrownMessage([&] { Manager.ImportFile(Folder("Pads"), Text(UserFolder("attributes.ypresets")), false, {}); })
            .find("attributes, and at most 999998 can be read back."),
        std::string::npos);
    EXPECT_TRUE(ReadPresetFile() == before);

    // Two files: the first fills the library to the bound, the second is refused on its own.
    EXPECT_EQ(Manager.ImportAllFiles(Folder("Pads"), Root.Path("import"), nullptr), fit);
    ASSERT_EQ(Manager.Errors.size(), 1u);
    EXPECT_EQ(Manager.Errors[0], refusal("elements", YXmlItem::MaximumElements + 1, YXmlItem::MaximumElements));
    EXPECT_EQ(libraryElements(), YXmlItem::MaximumElements);
    EXPECT_EQ(readBack().Elements, YXmlItem::MaximumElements);
}

TEST_F(YPresetImportTest, ImportsTooLongForTheLibraryAreRefused)
{
    WritePresetFile(Library);
    // What one preset of a given info adds to the file, from two imports that differ by it.
    const auto import = [&](std::int64_t infoLength)
    {
        Root.WriteFile("user/Quorvane/long.ypresets",
                       PackedPresets(1, std::string(static_cast<std::size_t>(infoLength), 'i')));
        return Manager.ImportFile(Folder("Pads"), Text(UserFolder("long.ypresets")), false, {});
    };
    const auto fileSize = [&] { return static_cast<std::int64_t>(ReadPresetFile().size()); };
    import(10);
    const std::int64_t first = fileSize();
    import(20);
    const std::int64_t perPreset = fileSize() - first - 20;
    const std::int64_t info = YXmlItem::MaximumDocumentSize - fileSize() - perPreset;
    const std::string before = ReadPresetFile();

    EXPECT_EQ(ThrownMessage([&] { import(info + 1); }),
              "The presets cannot be imported into this folder: the preset file cannot be written: it would take " +
                  std::to_string(YXmlItem::MaximumDocumentSize + 1) + " bytes, and at most " +
                  std::to_string(YXmlItem::MaximumDocumentSize) + " can be read back.");
    EXPECT_TRUE(ReadPresetFile() == before);
    EXPECT_EQ(Listed("Pads"), "Piano|p0|p0");

    EXPECT_EQ(import(info), 1);
    EXPECT_EQ(fileSize(), YXmlItem::MaximumDocumentSize);
    YTestPresetManager reader;
    YTestSynth synth;
    reader.Attach(&synth, "YTestSynth");
    reader.LoadXML();
    YPresetList all;
    YPresetManagerBase::CollectPresets(reader.GetPresetTree(), all, false);
    EXPECT_EQ(Names(all), "Root|Piano|Organ|Rhodes|Piano|p0|p0|p0");
}

TEST_F(YPresetImportTest, AuthorsReportCountsByNameWithoutCase)
{
    YXmlItem folder;
    ParseXml(folder, R"(<Directory Name="F">
      <preset name="a" info="Author: Ann"/>
      <Directory Name="G"><preset name="b" info="Warm&#10;author: ANN&#10;more"/></Directory>
      <preset name="c" info="Bright"/>
      <preset name="d" info="Author: Bob"/>
    </Directory>)");
    EXPECT_EQ(Utf8(YPresetManagerBase::MakeAuthorsReport(folder)), "Total: 4\nUndefined: 1\n\nAnn: 2\nBob: 1");
    YXmlItem empty;
    EXPECT_EQ(Utf8(YPresetManagerBase::MakeAuthorsReport(empty)), "Total: 0\nUndefined: 0\n\n");
}

namespace
{

// An editor layer whose progress windows are recorded; the one made cancels at the given step.
class YProgressRecordingEditor : public YPresetManagerEditor
{
public:
    YPresetManagerWindow* MakePresetWindow(YPresetManagerBase&, YControl*, bool) override { return nullptr; }
    void RunPresetMenu(YPresetManagerBase&, YControl*, bool, std::function<void(int)> chosen) override { chosen(-1); }
    void Relayout(YControl*) override {}
    void ShowError(const YString& message, YControl*) override { Errors.push_back(message.ToStdString()); }
    std::unique_ptr<YPresetProgress> MakeProgress(YControl*, const YString& message, int steps) override
    {
        Messages.push_back(message.ToStdString());
        Steps = steps;
        return std::make_unique<Progress>(*this);
    }

    struct Progress : YPresetProgress
    {
        explicit Progress(YProgressRecordingEditor& editor) : Editor(editor) { Editor.Open++; }
        ~Progress() override { Editor.Open--; }
        void SetMessage(const YString& message) override { Editor.Messages.push_back(message.ToStdString()); }
        void Advance() override
        {
            if (++Editor.Advances == Editor.CancelAt)
                YThrowTranslated("Processing has been cancelled.");
        }
        YProgressRecordingEditor& Editor;
    };

    int CancelAt = 0;
    int Advances = 0;
    int Steps = 0;
    int Open = 0;
    std::vector<std::string> Messages, Errors;
};

// Installs the editor layer for a scope.
struct YInstalledPresetEditor
{
    explicit YInstalledPresetEditor(YPresetManagerEditor* editor) : Previous(YSetPresetManagerEditor(editor)) {}
    ~YInstalledPresetEditor() { YSetPresetManagerEditor(Previous); }
    YPresetManagerEditor* Previous;
};

} // namespace

TEST_F(YPresetImportTest, ImportingADirectoryShowsItsProgressAndACancelKeepsNothing)
{
    const std::string library =
        R"(<YTestSynthpresets><Directory Name="Bass"><preset name="Sub" Level="1"/></Directory></YTestSynthpresets>)";
    for (const int cancelAt : {0, 2})
    {
        SCOPED_TRACE(cancelAt);
        WritePresetFile(library);
        Root.WriteFile("import/a.ypresets", R"(<Directory Name="x"><preset name="One" Level="2"/></Directory>)");
        Root.WriteFile("import/b.ypresets", R"(<Directory Name="y"><preset name="Two" Level="3"/></Directory>)");
        Root.WriteFile("import/c.ypresets", R"(<Directory Name="z"><preset name="Three" Level="4"/></Directory>)");
        YProgressRecordingEditor editor;
        editor.CancelAt = cancelAt;
        const YInstalledPresetEditor installed(&editor);
        // Loaded first: a load may write the file in the manager's own form.
        YXmlItem& root = Folder("");
        const std::string before = ReadPresetFile();
        if (cancelAt == 0)
        {
            EXPECT_EQ(Manager.ImportAllFiles(root, Root.Path("import"), nullptr), 3);
            EXPECT_EQ(editor.Advances, 3);
        }
        else
        {
            EXPECT_EQ(ThrownMessage([&] { Manager.ImportAllFiles(root, Root.Path("import"), nullptr); }),
                      "Processing has been cancelled.");
            EXPECT_EQ(Listed(""), "Sub");
            EXPECT_EQ(ReadPresetFile(), before);
        }
        EXPECT_EQ(editor.Steps, 3);
        EXPECT_EQ(editor.Messages, std::vector<std::string>{"Importing presets"});
        EXPECT_EQ(editor.Open, 0);
    }
}
