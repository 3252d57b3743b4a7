// The render host's command line: the settings each form gives, and a one-line message naming
// the fault for every malformed one.
#include "tools/render/YRenderOptions.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Arguments = std::vector<std::string>;

// Runs Parse on the line and returns the message of the YException it throws, or an empty string
// when the line is accepted, so a case that parses without fault never matches its expected
// message. Only YException is caught; any other exception leaves the test.
std::string ErrorOf(const Arguments& arguments)
{
    try
    {
        // The parsed options are dropped: only whether Parse throws, and with what message,
        // matters here.
        YRenderOptions::Parse(arguments);
    }
    catch (const YException& error)
    {
        return error.GetMessage().ToStdString();
    }
    return "";
}

// One line with every option, in both short and long spellings, and with the value joined by "="
// (--rate=96000) as well as given as the next argument.
TEST(YRenderOptions, ReadsEveryOption)
{
    // -p, --text and -t all add to the one Parameters list, and --cc and -c to the one Controllers
    // list, each in the order the arguments come; the two positional arguments at the end are the
    // input and then the output.
    const YRenderOptions options = YRenderOptions::Parse({"-b",
                                                          "/opt/YKestrane.vst3",
                                                          "--rate=96000",
                                                          "-n",
                                                          "256",
                                                          "-p",
                                                          "Width=0.25",
                                                          "--text",
                                                          "Quality=High",
                                                          "-t",
                                                          "Model=Rotary 2",
                                                          "-s",
                                                          "state.bin",
                                                          "--cc",
                                                          "1=127@2.5",
                                                          "-c",
                                                          "64=0@0",
                                                          "--tail",
                                                          "1.5",
                                                          "-f",
                                                          "24",
                                                          "--no-progress",
                                                          "in.flac",
                                                          "out.wav"});
    EXPECT_EQ(options.BundlePath, "/opt/YKestrane.vst3");
    // The rate is kept as a double, so "96000" compares equal to 96000.0.
    EXPECT_EQ(options.SampleRate, 96000.0);
    EXPECT_EQ(options.BlockLength, 256);
    // Three settings: -p Width, --text Quality and -t Model, in that order.
    ASSERT_EQ(options.Parameters.size(), 3u);
    EXPECT_EQ(options.Parameters[0].Name, "Width");
    // A -p value is a normalised number, not text.
    EXPECT_FALSE(options.Parameters[0].IsText);
    EXPECT_EQ(options.Parameters[0].Value, 0.25);
    EXPECT_EQ(options.Parameters[1].Name, "Quality");
    EXPECT_TRUE(options.Parameters[1].IsText);
    EXPECT_EQ(options.Parameters[1].Text, "High");
    // The text after "=" is kept whole, space included.
    EXPECT_EQ(options.Parameters[2].Text, "Rotary 2");
    EXPECT_EQ(options.StatePath, "state.bin");
    ASSERT_EQ(options.Controllers.size(), 2u);
    EXPECT_EQ(options.Controllers[0].Controller, 1);
    EXPECT_EQ(options.Controllers[0].Value, 127);
    EXPECT_EQ(options.Controllers[0].Seconds, 2.5);
    // Besides its three parsed fields, each controller setting keeps the argument exactly as it
    // was given.
    EXPECT_EQ(options.Controllers[0].Text, "1=127@2.5");
    EXPECT_EQ(options.Controllers[1].Controller, 64);
    EXPECT_EQ(options.TailSeconds, 1.5);
    // "-f 24" selects 24-bit PCM output.
    EXPECT_EQ(options.OutputFormat, YWAVFileWriter::Format::PCM24);
    // --no-progress turns the progress display off entirely rather than leaving it Automatic.
    EXPECT_EQ(options.Progress, YRenderOptions::ProgressMode::Never);
    EXPECT_EQ(options.InputPath, "in.flac");
    EXPECT_EQ(options.OutputPath, "out.wav");
    EXPECT_FALSE(options.Demo);
}

// With only the two files given, every setting keeps its default.
TEST(YRenderOptions, DefaultsKeepTheFileAsItIs)
{
    const YRenderOptions options = YRenderOptions::Parse({"in.wav", "out.wav"});
    // A rate of 0 stands for none asked for; as the test's name says, the file is then kept at its
    // own rate.
    EXPECT_EQ(options.SampleRate, 0.0);
    EXPECT_EQ(options.BlockLength, YRenderOptions::DefaultBlockLength);
    // Without -f the output is 32-bit float.
    EXPECT_EQ(options.OutputFormat, YWAVFileWriter::Format::Float32);
    EXPECT_EQ(options.Progress, YRenderOptions::ProgressMode::Automatic);
    EXPECT_TRUE(options.BundlePath.empty());
}

TEST(YRenderOptions, TheDemoNeedsNoFiles)
{
    // --demo needs no file at all; its output then goes to DefaultDemoOutput.
    EXPECT_EQ(YRenderOptions::Parse({"--demo"}).OutputPath, YRenderOptions::DefaultDemoOutput);
    // The one file after --demo is taken as the output, and no input is set.
    const YRenderOptions named = YRenderOptions::Parse({"--demo", "/tmp/demo.wav"});
    EXPECT_TRUE(named.Demo);
    EXPECT_EQ(named.OutputPath, "/tmp/demo.wav");
    EXPECT_TRUE(named.InputPath.empty());
}

// IsStateOnly holds when --save-state is given with neither files nor --demo; the -t setting shows
// that settings still parse in that form.
TEST(YRenderOptions, SavingTheStateAloneNeedsNoFiles)
{
    const YRenderOptions alone = YRenderOptions::Parse({"-t", "Quality=High", "--save-state", "high.state"});
    EXPECT_TRUE(alone.IsStateOnly());
    EXPECT_EQ(alone.SaveStatePath, "high.state");
    // With an input and an output, the state is saved as part of a render, so the line is not
    // state-only.
    const YRenderOptions withRender = YRenderOptions::Parse({"--save-state", "s", "in.wav", "out.wav"});
    EXPECT_FALSE(withRender.IsStateOnly());
    // --demo with --save-state renders the demo as well, so this is not state-only either.
    EXPECT_FALSE(YRenderOptions::Parse({"--demo", "--save-state", "s"}).IsStateOnly());
}

// After "--" every argument is taken as a file, even one that begins with "-".
TEST(YRenderOptions, AFileNamedLikeAnOptionFollowsTheSeparator)
{
    const YRenderOptions options = YRenderOptions::Parse({"--", "-in.wav", "-out.wav"});
    EXPECT_EQ(options.InputPath, "-in.wav");
    EXPECT_EQ(options.OutputPath, "-out.wav");
}

TEST(YRenderOptions, HelpAndListStandAlone)
{
    EXPECT_TRUE(YRenderOptions::Parse({"--help"}).Help);
    // -l parses together with -b and without any files.
    EXPECT_TRUE(YRenderOptions::Parse({"-l", "-b", "x.vst3"}).ListParameters);
    // -l alone leaves ListAll unset; only --list-all sets it.
    EXPECT_FALSE(YRenderOptions::Parse({"-l"}).ListAll);
    const YRenderOptions all = YRenderOptions::Parse({"--list-all"});
    // --list-all sets ListParameters as well as ListAll.
    EXPECT_TRUE(all.ListParameters);
    EXPECT_TRUE(all.ListAll);
}

// Each malformed line must fail with exactly its message, one sentence naming the option and the
// value at fault.
TEST(YRenderOptions, MalformedCommandLinesNameTheFault)
{
    // The table also pins details of the messages: a value option at the end of the line (--block)
    // has no value; "12.5" fails as not whole; an empty name ("=1") fails the NAME=VALUE form; and
    // for conflicting options the message always names --dry first, whichever comes first on the
    // line.
    const struct
    {
        // The arguments after the program name.
        Arguments Line;
        // The exact text expected from the YException.
        const char* Message;
    } cases[] = {
        {{"in.wav"}, "Give one input file and one output file; see ykrender --help."},
        {{"a", "b", "c"}, "Give one input file and one output file; see ykrender --help."},
        {{"--demo", "a.wav", "b.wav"}, "The demo takes at most one file: the output."},
        {{"--frobnicate", "a", "b"}, "The option --frobnicate is unknown; see ykrender --help."},
        {{"a", "b", "--block"}, "The option --block needs a value."},
        {{"-n", "0", "a", "b"}, "The value \"0\" of -n must be a whole number from 1 to 65536."},
        {{"-n", "12.5", "a", "b"}, "The value \"12.5\" of -n must be a whole number from 1 to 65536."},
        {{"--rate", "fast", "a", "b"}, "The value \"fast\" of --rate is not a number."},
        {{"--rate", "10", "a", "b"}, "The sample rate of --rate must lie between 1000 and 768000 Hz."},
        {{"-p", "Width", "a", "b"}, "The value \"Width\" of -p must have the form NAME=VALUE."},
        {{"-p", "=1", "a", "b"}, "The value \"=1\" of -p must have the form NAME=VALUE."},
        {{"-p", "Width=2", "a", "b"},
         "The normalised value \"2\" of -p must lie between 0 and 1; use --text for a display value."},
        {{"--cc", "1=127", "a", "b"}, "The value \"1=127\" of --cc must have the form CONTROLLER=VALUE@SECONDS."},
        {{"--cc", "1=128@0", "a", "b"}, "The value \"128\" of --cc must be a whole number from 0 to 127."},
        {{"--cc", "1=127@-1", "a", "b"}, "The time of --cc \"1=127@-1\" must not be negative."},
        {{"-f", "16", "a", "b"}, "The output format \"16\" is unknown; use float or 24."},
        {{"--demo=yes"}, "The option --demo takes no value."},
        {{"--tail", "-1", "a", "b"}, "The tail of --tail must lie between 0 and 3600 seconds."},
        {{"--help", "a"}, "The option --help takes no files."},
        {{"--save-state", "s", "in.wav"}, "Give one input file and one output file; see ykrender --help."},
        {{"--dry", "--save-state", "s", "a", "b"}, "The options --dry and --save-state exclude each other."},
        {{"--dry", "--list"}, "The options --dry and --list exclude each other."},
        {{"--list-all", "--dry"}, "The options --dry and --list-all exclude each other."},
        {{"--list-all", "a"}, "The option --list-all takes no files."},
        {{"--list-all=1"}, "The option --list-all takes no value."},
    };
    // Every Line is non-empty, so front() is always there to show in the trace which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.Line), c.Message) << c.Line.front();
}
}
