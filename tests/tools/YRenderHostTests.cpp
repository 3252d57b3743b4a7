// ykrender run as a user runs it: bad input gives one clear line, a non-zero exit status and no
// output file (an existing one stays as it was); a dry run and the demo write what they should;
// a render equals the same file driven through the VST 3 loader by hand.
#include "tests/foundation/files/YTestFolder.h"
#include "tests/tools/ToolTestSupport.h"

#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using ToolTest::Quote;

// The program with the build's data file where the machine-wide data folders are searched.
ToolTest::CommandResult Render(const std::string& arguments)
{
    // The variable assignment before the program name sets XDG_DATA_DIRS for that one command
    // only. The arguments are appended as given, so callers must quote every path themselves,
    // usually through File.
    return ToolTest::Run("XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) + " " + arguments);
}

// The trailing blank lets the result be joined straight onto the next argument.
std::string Bundle()
{
    return "-b " + Quote(YK_VST3_BUNDLE) + " ";
}

// Each test gets a fresh YTestFolder of its own, and SetUp fills it with in.wav.
class YRenderHost : public testing::Test
{
protected:
    // An ASSERT failing in SetUp stops the test before its body runs, so no test works on a
    // missing in.wav.
    void SetUp() override
    {
        // Half a second at 48 kHz is 24000 frames. Later checks rely on these figures: the "0.50
        // s" in the dry-run line and the 22050 frames after resampling to 44.1 kHz.
        ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + Quote(Folder.Native("in.wav")) +
                                " synth 0.5 sine 440 sine 660")
                      .ExitStatus,
                  0);
    }

    // The command fails with exactly this line and leaves the folder with only what it held.
    void ExpectFailure(const std::string& arguments, const std::string& line, int status = 1)
    {
        // Taken before the run, this sorted list of names shows whether the failing command
        // created or removed any file. File contents are not compared here.
        const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
        const ToolTest::CommandResult result = Render(arguments);
        EXPECT_EQ(result.ExitStatus, status) << arguments;
        // Exactly one line with the program's prefix and one newline: any extra warning or a
        // missing newline fails the check.
        EXPECT_EQ(result.Errors, "ykrender: " + line + "\n") << arguments;
        EXPECT_EQ(result.Output, "") << arguments;
        EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), before) << arguments;
    }

    // File gives the quoted path for the shell. Folder.Native gives the bare path, which is how
    // the program's messages show it.
    std::string File(const std::string& name) const { return Quote(Folder.Native(name)); }

    // As a member, the folder exists before SetUp runs, and every test uses the same name for it.
    YTestFolder Folder{"yk-render"};
};

TEST_F(YRenderHost, BadInputIsOneClearLineAndNoOutput)
{
    // The name ends in .wav but the contents are text, so only reading the file can reveal that it
    // is not audio.
    Folder.WriteFile("noise.wav", "This is no audio file at all.");
    Folder.MakeFolder("folder.wav");
    // A valid audio file that is refused only for its channel count.
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 3 " + File("three.wav") + " synth 0.1 sine 440").ExitStatus, 0);
    const std::string missing = Folder.Native("missing.wav");
    const std::string out = File("out.wav");

    ExpectFailure(Bundle() + File("missing.wav") + " " + out, "The input file \"" + missing + "\" does not exist.");
    ExpectFailure(Bundle() + File("folder.wav") + " " + out,
                  "The input \"" + Folder.Native("folder.wav") + "\" is a folder, not an audio file.");
    ExpectFailure(Bundle() + File("noise.wav") + " " + out,
                  "The input file \"" + Folder.Native("noise.wav") +
                      "\" cannot be read: Invalid file contents. The stream is not a RIFF standard file.");
    // A bundle path that does not exist gets its own message, separate from a path that exists but
    // is no bundle.
    ExpectFailure("-b " + File("Nowhere.vst3") + " " + File("in.wav") + " " + out,
                  "The plug-in bundle \"" + Folder.Native("Nowhere.vst3") + "\" does not exist.");
    // A file, a device or a folder without the library is there, but no bundle.
    for (const std::string& bundle :
         {Folder.Native("noise.wav"), std::string("/dev/null"), Folder.Native("folder.wav")})
        ExpectFailure("-b " + Quote(bundle) + " " + File("in.wav") + " " + out,
                      "The plug-in bundle \"" + bundle +
                          "\" is not a VST 3 bundle (a folder such as YKestrane.vst3 with its library in "
                          "Contents/x86_64-linux).");
    // The unknown name is rejected before any output is written, with the usage status 2.
    ExpectFailure(Bundle() + "-p Nonsense=0.5 " + File("in.wav") + " " + out,
                  "The plug-in has no parameter \"Nonsense\"; ykrender --list shows them.", 2);
    // "Value" matches several titles, and each one is listed with its identifier in parentheses so
    // the user can pick one.
    ExpectFailure(Bundle() + "-t Value=1 " + File("in.wav") + " " + out,
                  "The parameter name \"Value\" is ambiguous: \"LFO 1 - Value\" (36), \"LFO 2 - Value\" (176), "
                  "\"MultiParameter 1 - Value\" (316), \"MultiParameter 2 - Value\" (330); name one by its title or "
                  "identifier.",
                  2);
    ExpectFailure(Bundle() + "--state " + File("missing.state") + " " + File("in.wav") + " " + out,
                  "The state file \"" + Folder.Native("missing.state") + "\" cannot be opened.");
    ExpectFailure(Bundle() + File("three.wav") + " " + out,
                  "The file has 3 channels; the plug-in takes mono or stereo input.");
    // The output folder is checked even on a dry run without a bundle. Only the direct parent
    // "no/such/folder" is named, not the first folder missing from the path.
    ExpectFailure("--dry " + File("in.wav") + " " + File("no/such/folder/out.wav"),
                  "The folder \"" + Folder.Native("no/such/folder") + "\" of the output file \"" +
                      Folder.Native("no/such/folder/out.wav") + "\" does not exist.");
    ExpectFailure(Bundle() + File("in.wav") + " " + File("no/out.wav"),
                  "The folder \"" + Folder.Native("no") + "\" of the output file \"" + Folder.Native("no/out.wav") +
                      "\" does not exist.");
    // The state file's folder is checked like the output folder's.
    ExpectFailure(Bundle() + "--save-state " + File("no/s.state") + " " + File("in.wav") + " " + out,
                  "The folder \"" + Folder.Native("no") + "\" of the state file \"" + Folder.Native("no/s.state") +
                      "\" does not exist.");
    // With --save-state, no input or output file is needed, and the folder check still applies.
    ExpectFailure(Bundle() + "--save-state " + File("no/s.state"),
                  "The folder \"" + Folder.Native("no") + "\" of the state file \"" + Folder.Native("no/s.state") +
                      "\" does not exist.");
    // Here the parent exists but is a file, so the message differs from the missing-folder case.
    ExpectFailure("--dry " + File("in.wav") + " " + File("in.wav/out.wav"),
                  "The folder \"" + Folder.Native("in.wav") + "\" of the output file \"" +
                      Folder.Native("in.wav/out.wav") + "\" is not a folder.");
    ExpectFailure("--block 0 " + File("in.wav") + " " + out,
                  "The value \"0\" of --block must be a whole number from 1 to 65536.", 2);
    // A single file name is a usage error.
    ExpectFailure(File("in.wav"), "Give one input file and one output file; see ykrender --help.", 2);
}

// ExpectFailure only compares names, so the contents are checked at the end to show the old
// out.wav was neither truncated nor replaced.
TEST_F(YRenderHost, AFailedRenderKeepsThePreviousOutput)
{
    Folder.WriteFile("out.wav", "previous render");
    ExpectFailure(Bundle() + "-p Nonsense=1 " + File("in.wav") + " " + File("out.wav"),
                  "The plug-in has no parameter \"Nonsense\"; ykrender --list shows them.", 2);
    EXPECT_EQ(Folder.ReadFile("out.wav"), "previous render");
}

TEST_F(YRenderHost, ADryRunWritesTheInputAsThePlugInWouldGetIt)
{
    // --no-progress keeps standard output down to the single "Wrote" line.
    const ToolTest::CommandResult dry = Render("--dry --no-progress " + File("in.wav") + " " + File("same.wav"));
    ASSERT_EQ(dry.ExitStatus, 0) << dry.Errors;
    // The input is 24-bit, yet the report says 32-bit float because no -f is given.
    EXPECT_EQ(dry.Output, "Wrote " + Folder.Native("same.wav") + " (0.50 s, 48000 Hz, 2 channels, 32-bit float).\n");
    // A relative output is reported from the root.
    const ToolTest::CommandResult relative =
        ToolTest::Run("cd " + Quote(Folder.Native("")) + " && " + Quote(YK_RENDER_PROGRAM) +
                      " --dry --no-progress in.wav relative.wav");
    // The relative name given after cd is reported as the full native path.
    ASSERT_EQ(relative.ExitStatus, 0) << relative.Errors;
    EXPECT_EQ(relative.Output,
              "Wrote " + Folder.Native("relative.wav") + " (0.50 s, 48000 Hz, 2 channels, 32-bit float).\n");
    YAudioBuffer input;
    YAudioBuffer same;
    ToolTest::Load(input, Folder.Native("in.wav"));
    ToolTest::Load(same, Folder.Native("same.wav"));
    // Exact equality: a dry run at the same rate passes every sample through unchanged.
    EXPECT_EQ(ToolTest::Interleave(same), ToolTest::Interleave(input));

    // Resampled, in 24 bits, with a tail of silence.
    const ToolTest::CommandResult resampled =
        Render("--dry -r 44100 -f 24 --tail 0.25 " + File("in.wav") + " " + File("44k.wav"));
    ASSERT_EQ(resampled.ExitStatus, 0) << resampled.Errors;
    EXPECT_EQ(ToolTest::Soxi("-r", Folder.Native("44k.wav")), "44100");
    EXPECT_EQ(ToolTest::Soxi("-b", Folder.Native("44k.wav")), "24");
    // 0.5 s at 44100 Hz is 22050 frames, and the 0.25 s tail adds 11025, giving 33075.
    EXPECT_EQ(ToolTest::Soxi("-s", Folder.Native("44k.wav")), std::to_string(22050 + 11025));

    // The demo needs no input file.
    const ToolTest::CommandResult demo = Render("--demo --dry " + File("demo.wav"));
    ASSERT_EQ(demo.ExitStatus, 0) << demo.Errors;
    EXPECT_EQ(ToolTest::Soxi("-r", Folder.Native("demo.wav")), "48000");
    EXPECT_EQ(ToolTest::Soxi("-c", Folder.Native("demo.wav")), "2");
    // 384000 frames at 48000 Hz is 8 seconds of demo.
    EXPECT_EQ(ToolTest::Soxi("-s", Folder.Native("demo.wav")), "384000");
    // Sorted names: only the files written above exist, so the dry runs wrote nothing else, such
    // as a state or a temporary file.
    EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()),
              (std::vector<std::string>{"44k.wav", "demo.wav", "in.wav", "relative.wav", "same.wav"}));
}

TEST_F(YRenderHost, AStateSavedLoadsBackUnchanged)
{
    const std::string bundle = "-b " + Quote(YK_TEST_BUNDLE) + " ";
    // With only --save-state, nothing is rendered, and the parameter change still ends up in the
    // saved state.
    const ToolTest::CommandResult saved = Render(bundle + "-p Level=0.25 --save-state " + File("first.state"));
    ASSERT_EQ(saved.ExitStatus, 0) << saved.Errors;
    const std::string first = Folder.ReadFile("first.state");
    EXPECT_FALSE(first.empty());
    // The byte count in the message must equal the size of the file on disk.
    EXPECT_EQ(saved.Output, "Wrote the state to " + Folder.Native("first.state") + " (" + std::to_string(first.size()) +
                                " bytes).\n");

    const ToolTest::CommandResult again =
        Render(bundle + "--state " + File("first.state") + " --save-state " + File("second.state"));
    ASSERT_EQ(again.ExitStatus, 0) << again.Errors;
    // The state loaded and saved again is byte for byte the first one, so loading loses nothing
    // that saving writes.
    EXPECT_EQ(Folder.ReadFile("second.state"), first);
}

TEST_F(YRenderHost, ADamagedStateIsRefusedInOneLine)
{
    // Setting Quality gives the saved state a value that differs from the default.
    const ToolTest::CommandResult saved = Render(Bundle() + "-t Quality=High --save-state " + File("good.state"));
    ASSERT_EQ(saved.ExitStatus, 0) << saved.Errors;
    const std::string good = Folder.ReadFile("good.state");
    // Half the bytes plus a foreign suffix; ExpectFailure also checks that third.state never
    // appears.
    Folder.WriteFile("damaged.state", good.substr(0, good.size() / 2) + "damage");
    ExpectFailure(Bundle() + "--state " + File("damaged.state") + " --save-state " + File("third.state"),
                  "The plug-in refuses the state in \"" + Folder.Native("damaged.state") + "\".");
}

TEST_F(YRenderHost, HelpGoesToStandardOutput)
{
    const ToolTest::CommandResult help = Render("--help");
    EXPECT_EQ(help.ExitStatus, 0);
    // rfind with position 0 is a prefix test: the text must start with the usage line.
    EXPECT_EQ(help.Output.rfind("usage: ykrender", 0), 0u);
    EXPECT_EQ(help.Errors, "");
}

// The tables of --list: each a heading, a header line and a row per parameter.
struct ListTable
{
    std::string Heading;
    // The rows follow in the order the program printed them.
    std::vector<std::string> Lines; // the header line first
};

// A blank line re-arms heading mode. In that mode, a line ending in ':' opens a new table, and any
// other line becomes the footer, the last one winning. Every line after a heading goes into that
// table. For example, "A:\nh\nr\n\nsee x\n" gives one table "A:" with lines h and r, and the
// footer "see x".
std::vector<ListTable> ReadTables(const std::string& output, std::string& footer)
{
    std::vector<ListTable> tables;
    std::size_t start = 0;
    bool heading = true;
    while (start < output.size())
    {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        // When no newline is left, the substring takes the rest of the text, and start jumps to
        // the end, which ends the loop.
        start = end == std::string::npos ? output.size() : end + 1;
        if (line.empty())
            heading = true;
        else if (heading && line.back() == ':')
        {
            tables.push_back({line, {}});
            heading = false;
        }
        else if (heading)
            footer = line;
        else
            tables.back().Lines.push_back(line);
    }
    return tables;
}

// The text of a row's column that starts where the header's name starts, up to the next column.
std::string Column(const std::string& header, const std::string& line, const char* name, const char* next)
{
    // The first match of the name is taken, so each column must be named before any longer name
    // that contains it.
    const std::size_t from = header.find(name);
    // The search for the next name starts after from, so it finds the following column, not the
    // current one.
    const std::size_t to = next != nullptr ? header.find(next, from + 1) : std::string::npos;
    std::string text = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    // Trailing blanks are trimmed. An all-blank field gives npos + 1, which is 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Every column starts where the header's name starts, after two blanks, however long the names.
void ExpectAligned(const ListTable& table)
{
    ASSERT_FALSE(table.Lines.empty()) << table.Heading;
    const std::string& header = table.Lines.front();
    std::vector<std::size_t> starts;
    for (const char* name : {"title", "short title", "value", "values"})
        starts.push_back(name == std::string("values") ? header.find(name, header.find("value") + 1)
                                                       : header.find(std::string("  ") + name) + 2);
    for (const std::string& line : table.Lines)
    {
        // Padding is only used between columns, never after the last one.
        EXPECT_NE(line.back(), ' ') << line;
        for (std::size_t k = 0; k < starts.size(); ++k)
        {
            // The line must reach at least the two blanks before each column start, or substr
            // would have nothing to compare.
            ASSERT_GE(line.size(), starts[k] - 1) << line;
            EXPECT_EQ(line.substr(starts[k] - 2, 2), "  ") << line;
        }
        // The title and the value always show.
        EXPECT_NE(line[starts[0]], ' ') << line;
        EXPECT_NE(line[starts[2]], ' ') << line;
    }
}

// The effect's parameters, aligned, with what --text takes for each: the texts of a list, the
// range of a number. The modulation's and the host's parameters only with --list-all, each under
// its own heading.
TEST_F(YRenderHost, TheListShowsTheEffectsParametersAndTheFullListTheRestUnderTheirHeadings)
{
    // The first part runs --list, the second --list-all, and the footer of the first is checked
    // against the counts of the second.
    const ToolTest::CommandResult list = Render(Bundle() + "--list");
    ASSERT_EQ(list.ExitStatus, 0) << list.Errors;
    EXPECT_EQ(list.Errors, "");
    std::string footer;
    const std::vector<ListTable> tables = ReadTables(list.Output, footer);
    // Plain --list prints the effect's table only, followed by the footer.
    ASSERT_EQ(tables.size(), 1u) << list.Output;
    EXPECT_EQ(tables[0].Heading, "The effect's parameters:");
    ExpectAligned(tables[0]);
    const std::string& header = tables[0].Lines.front();
    std::vector<std::string> titles;
    for (std::size_t i = 1; i < tables[0].Lines.size(); ++i)
    {
        const std::string& line = tables[0].Lines[i];
        // The title ends where the short title column starts.
        const std::string title = Column(header, line, "title", "short title");
        titles.push_back(title);
        // Every row names what --text takes, whether the texts of a list or a range.
        EXPECT_FALSE(Column(header, line, "values", nullptr).empty()) << line;
        const struct
        {
            const char* Title;
            const char* Values;
        } expected[] = {{"Slow/fast switch", "Off, On"},
                        {"Quality", "Normal, High"},
                        {"Gain", "a number from "},
                        {"Model", "Walnut Tower, "}};
        for (const auto& e : expected)
        {
            if (title == e.Title)
            {
                // A prefix is enough: the full lists and ranges are left free.
                EXPECT_EQ(Column(header, line, "values", nullptr).rfind(e.Values, 0), 0u) << line;
            }
        }
    }
    for (const char* title : {"Gain", "Model", "Slow/fast switch", "Quality", "Eq - Bass", "Sync accel"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    // Modulation parameters, such as those titled "LFO 1 - ...", must not appear in the effect's
    // table.
    for (const std::string& title : titles)
        EXPECT_EQ(title.find("LFO "), std::string::npos) << title;
    // Bypass is a host parameter and shows only under --list-all.
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Bypass"), titles.end());
    EXPECT_EQ(footer.rfind("ykrender --list-all lists also the modulation's ", 0), 0u) << footer;

    const ToolTest::CommandResult all = Render(Bundle() + "--list-all");
    ASSERT_EQ(all.ExitStatus, 0) << all.Errors;
    std::string none;
    const std::vector<ListTable> full = ReadTables(all.Output, none);
    // --list-all prints no footer line, so none stays empty.
    EXPECT_EQ(none, "");
    ASSERT_EQ(full.size(), 3u) << all.Output;
    EXPECT_EQ(full[0].Heading, "The effect's parameters:");
    EXPECT_EQ(full[1].Heading, "The modulation's parameters:");
    EXPECT_EQ(full[2].Heading, "The host's parameters (the bypass and the MIDI controllers of --cc):");
    // The effect's table is the one --list shows, aligned to the longer names of the others.
    EXPECT_EQ(full[0].Lines.size(), tables[0].Lines.size());
    // The counts the footer of --list gave.
    EXPECT_EQ(footer, "ykrender --list-all lists also the modulation's " + std::to_string(full[1].Lines.size() - 1) +
                          " parameters and the host's " + std::to_string(full[2].Lines.size() - 1) + ".");
    for (const ListTable& table : full)
        ExpectAligned(table);
    // Every table has its own header, so column positions are taken from each table's first line.
    auto titlesOf = [&](const ListTable& table)
    {
        std::vector<std::string> result;
        for (std::size_t i = 1; i < table.Lines.size(); ++i)
            result.push_back(Column(table.Lines.front(), table.Lines[i], "title", "short title"));
        return result;
    };
    const std::vector<std::string> modulation = titlesOf(full[1]), host = titlesOf(full[2]);
    for (const char* title : {"LFO 1 - Enabled", "MultiParameter 1 - Speed", "Preset trigger - next"})
        EXPECT_NE(std::find(modulation.begin(), modulation.end(), title), modulation.end()) << title;
    for (const char* title : {"Bypass", "Controller 1", "Controller 130"})
        EXPECT_NE(std::find(host.begin(), host.end(), title), host.end()) << title;
    // 131 rows, with Bypass, Controller 1 and Controller 130 among them, as the heading's bypass
    // and MIDI controllers suggest.
    EXPECT_EQ(host.size(), 131u);
}

// A parameter setting as ykrender takes it: by display text or by normalised value.
struct Setting
{
    const char* Name;
    // If Text is set, Value is ignored: both RenderDirectly and Arguments use the text instead.
    const char* Text; // null: Value
    double Value;
};

// The same file, settings and block length driven through the loader by hand: the parameters
// at the start of the first block, the modulation wheel at its frame. Empty when the plug-in
// offers no audio output.
std::vector<float> RenderDirectly(const std::string& bundle, const YAudioBuffer& input, int blockLength,
                                  const std::vector<Setting>& settings, int wheelFrame)
{
    // The loader runs in this process, so the variable is set here for as long as data lives. This
    // gives the plug-in the same data folders as Render does.
    YScopedEnvironment data("XDG_DATA_DIRS", YK_DATA_DIRS);
    YString path;
    path.SetUTF8(bundle.c_str());
    YVST3PluginLoader loader(path);
    // Every input bus, the side-chain included, is set to stereo, with one stereo output bus.
    const std::vector<vst3::SpeakerArrangement> inputBuses(std::size_t(loader.GetAudioBusCount(vst3::kInput)),
                                                           vst3::SpeakerArr::kStereo);
    EXPECT_EQ(loader.SetBusArrangements(inputBuses, {vst3::SpeakerArr::kStereo}), vst3::kResultOk);
    // Offline mode with the block length as its largest block, as ykrender prepares it for -n.
    loader.Prepare(input.GetSampleRate(), blockLength, vst3::kOffline);
    const int channels = loader.GetChannelCount(vst3::kOutput);
    // A plug-in without output channels has nothing to render, and the caller skips it.
    if (channels == 0)
        return {};
    for (const Setting& setting : settings)
    {
        YVST3PluginLoader::Parameter parameter;
        EXPECT_TRUE(loader.FindParameter(setting.Name, parameter)) << setting.Name;
        double value = setting.Value;
        if (setting.Text != nullptr)
        {
            // The text goes through the plug-in's own parser, as -t would have it, and replaces
            // Value.
            EXPECT_TRUE(loader.ParseParameterText(parameter.Id, setting.Text, value)) << setting.Text;
        }
        // Offset 0 puts the setting in force at the first frame of the first block.
        loader.SetParameter(parameter.Id, value, 0);
    }

    std::vector<float> rendered;
    // The buffers are reused for every block. A short last block fills only its first count
    // frames, and only those are copied.
    std::vector<std::vector<float>> outputs(std::size_t(channels), std::vector<float>(std::size_t(blockLength), 0.0f));
    for (int position = 0; position < input.GetLength(); position += blockLength)
    {
        // With 24000 frames and blocks of 100, there are 240 full blocks. A length that is no
        // multiple of the block ends with a shorter one.
        const int count = std::min(blockLength, input.GetLength() - position);
        // The file on the main bus, silence on a side-chain.
        std::vector<const float*> in(std::size_t(loader.GetChannelCount(vst3::kInput)), nullptr);
        in[0] = input.GetChannel(0) + position;
        in[1] = input.GetChannel(1) + position;
        std::vector<float*> out;
        for (auto& channel : outputs)
            out.push_back(channel.data());
        // The wheel is queued only in the block that holds wheelFrame, at its offset within that
        // block. Frame 12000 with blocks of 100 lands in block 120 at offset 0.
        if (wheelFrame >= position && wheelFrame < position + count)
        {
            EXPECT_TRUE(loader.QueueController(wheelFrame - position, 0, 1, 1.0));
        }
        EXPECT_EQ(loader.Process(in.data(), out.data(), count), vst3::kResultOk);
        // Frame by frame with the channels in turn, which is the order Interleave uses for the
        // file.
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                rendered.push_back(outputs[c][i]);
    }
    return rendered;
}

std::string Arguments(const std::vector<Setting>& settings)
{
    std::string arguments;
    for (const Setting& setting : settings)
        arguments += setting.Text != nullptr
                         ? "-t " + Quote(std::string(setting.Name) + "=" + setting.Text) + " "
                         : "-p " + Quote(setting.Name + ("=" + std::to_string(setting.Value))) + " ";
    return arguments;
}

TEST_F(YRenderHost, RenderEqualsTheLoaderDrivenByHand)
{
    const struct
    {
        const char* Bundle;
        std::vector<Setting> Settings;
    } cases[] = {
        {YK_TEST_BUNDLE, {{"Level", nullptr, 0.375}}},
        {YK_TEST_BUNDLE, {{"Level", "0.5", 0.0}}},
        {YK_VST3_BUNDLE, {{"Width", nullptr, 0.75}, {"Quality", "High", 0.0}}},
    };
    YAudioBuffer input;
    ToolTest::Load(input, Folder.Native("in.wav"));
    for (const auto& c : cases)
    {
        const std::vector<float> expected = RenderDirectly(c.Bundle, input, 100, c.Settings, 12000);
        if (expected.empty())
            continue; // a bundle without audio output has nothing to compare
        const ToolTest::CommandResult result = Render("-b " + Quote(c.Bundle) + " -n 100 --cc 1=127@0.25 " +
                                                      Arguments(c.Settings) + File("in.wav") + " " + File("out.wav"));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
        YAudioBuffer output;
        ToolTest::Load(output, Folder.Native("out.wav"));
        // Exact equality: the command must reproduce the hand-driven render bit for bit.
        EXPECT_EQ(ToolTest::Interleave(output), expected) << c.Bundle;
    }
}

TEST_F(YRenderHost, TheSignalGoesThroughThePlugIn)
{
    // The test effect scales by its "Level" (the plug-in base adds a tiny offset against
    // denormals); a mono file feeds both inputs.
    ASSERT_EQ(ToolTest::Run("sox -D -n -r 44100 -c 1 -b 16 " + File("mono.wav") + " synth 0.3 sine 300").ExitStatus, 0);
    const std::string bundle = "-b " + Quote(YK_TEST_BUNDLE) + " ";
    // scaled.wav is overwritten on each pass and checked right after it is written.
    for (const std::string name : {"in.wav", "mono.wav"})
    {
        const ToolTest::CommandResult result =
            Render(bundle + "-n 333 -p Level=0.25 " + File(name) + " " + File("scaled.wav"));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
        YAudioBuffer input;
        YAudioBuffer output;
        ToolTest::Load(input, Folder.Native(name));
        ToolTest::Load(output, Folder.Native("scaled.wav"));
        // A mono input still comes out in two channels.
        ASSERT_EQ(output.GetChannelCount(), 2);
        ASSERT_EQ(output.GetLength(), input.GetLength());
        EXPECT_EQ(output.GetSampleRate(), input.GetSampleRate());
        for (int c = 0; c < 2; ++c)
        {
            // For mono input, both output channels are compared with the single input channel.
            const float* in = input.GetChannel(std::min(c, input.GetChannelCount() - 1));
            for (int i = 0; i < input.GetLength(); ++i)
                ASSERT_NEAR(output.GetChannel(c)[i], in[i] * 0.25f, 1e-12f)
                    << name << " channel " << c << " frame " << i;
        }
    }

    // The demo through a plug-in at unit level is the dry chord.
    ASSERT_EQ(Render(bundle + "--demo " + File("demo.wav")).ExitStatus, 0);
    // The dry demo needs no bundle.
    ASSERT_EQ(Render("--demo --dry " + File("dry.wav")).ExitStatus, 0);
    EXPECT_EQ(ToolTest::DecodeWithSox(Folder.Native("demo.wav")), ToolTest::DecodeWithSox(Folder.Native("dry.wav")));
}

// A model set as a parameter is in force from the first frame, offline: two renders give the
// same output, equal to a render whose state selects the model before the set-up, and the start
// is not dry.
TEST_F(YRenderHost, AModelSetAsAParameterRendersFromTheFirstFrame)
{
    // Three seconds, long enough for the model to have to hold from the start through the whole
    // file.
    ASSERT_EQ(
        ToolTest::Run("sox -D -n -r 44100 -c 2 -b 24 " + File("long.wav") + " synth 3 sine 440 sine 660").ExitStatus,
        0);
    const std::string model = "-t " + Quote("Model=Oak Console") + " ";
    // Both renders save their state to model.state; the second overwrites the first with the same
    // settings.
    for (const char* name : {"first.wav", "second.wav"})
    {
        const ToolTest::CommandResult result =
            Render(Bundle() + model + File("long.wav") + " " + File(name) + " --save-state " + File("model.state"));
        ASSERT_EQ(result.ExitStatus, 0) << result.Errors;
    }
    // Here the model comes only from the loaded state, not from -t.
    const ToolTest::CommandResult stated =
        Render(Bundle() + "-s " + File("model.state") + " " + File("long.wav") + " " + File("stated.wav"));
    ASSERT_EQ(stated.ExitStatus, 0) << stated.Errors;

    const std::vector<float> first = ToolTest::DecodeWithSox(Folder.Native("first.wav"));
    const std::vector<float> input = ToolTest::DecodeWithSox(Folder.Native("long.wav"));
    // Same size as the input: without --tail, the render adds no frames.
    ASSERT_EQ(first.size(), input.size());
    EXPECT_EQ(ToolTest::DecodeWithSox(Folder.Native("second.wav")), first);
    EXPECT_EQ(ToolTest::DecodeWithSox(Folder.Native("stated.wav")), first);
    // Dry audio would be the input itself: every 10 ms stretch of the output differs from it.
    constexpr size_t stretch = 2 * 441;
    // 3 s gives 264600 samples, exactly 300 stretches, so none is cut short.
    for (size_t start = 0; start + stretch <= first.size(); start += stretch)
    {
        double difference = 0;
        for (size_t i = start; i < start + stretch; ++i)
            difference += std::fabs(double(first[i]) - input[i]);
        // Halving the interleaved index gives the frame where the output matched the dry input.
        ASSERT_GT(difference, 1e-3) << "dry at frame " << start / 2;
    }
}
}
