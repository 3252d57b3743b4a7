// ykrender against hostile or mistaken input: outputs that are no regular file, write-protected
// outputs, signals and file-size limits during a render, pipes and FIFOs that stall or whose
// other end never comes or goes away, a file written to standard output, a resampled input that
// is still arriving, sample rates and controller times the render cannot hold,
// inputs that deliver no audio or stall, endless state files, a lost data file, and display texts
// a parameter does not take. Each is refused in one line (or handled) and leaves the folder as it
// was.
#include "tests/foundation/files/YTestFolder.h"
#include "tests/tools/ToolTestSupport.h"

#include "hosts/vst3/host/YVST3PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <filesystem>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using ToolTest::Quote;

ToolTest::CommandResult RenderWithData(const std::string& dataFolders, const std::string& arguments)
{
    return ToolTest::Run("XDG_DATA_DIRS=" + Quote(dataFolders) + " " + Quote(YK_RENDER_PROGRAM) + " " + arguments);
}

ToolTest::CommandResult Render(const std::string& arguments)
{
    return RenderWithData(YK_DATA_DIRS, arguments);
}

std::string Bundle()
{
    return "-b " + Quote(YK_VST3_BUNDLE) + " ";
}

// A 16-bit stereo WAV file of silence at any rate, as a header can claim it.
std::string SilentWAV(std::uint32_t rate, int frames)
{
    auto le = [](std::uint32_t value, int bytes)
    {
        std::string text;
        for (int i = 0; i < bytes; ++i)
            text += char((value >> (8 * i)) & 0xff);
        return text;
    };
    const std::uint32_t dataSize = std::uint32_t(frames) * 4;
    return "RIFF" + le(36 + dataSize, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(rate, 4) +
           le(rate * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(dataSize, 4) + std::string(dataSize, '\0');
}

bool IsKind(const std::string& path, mode_t kind, bool followLink = true)
{
    struct stat info;
    return (followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0 &&
           (info.st_mode & S_IFMT) == kind;
}

// The display text of every parameter of the plug-in after it loaded a state file.
std::map<std::string, std::string> TextsOfState(const std::string& bundle, const std::string& statePath)
{
    YScopedEnvironment data("XDG_DATA_DIRS", YK_DATA_DIRS);
    YString path;
    path.SetUTF8(bundle.c_str());
    YVST3PluginLoader loader(path);
    std::ifstream file(statePath, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(loader.SetState(bytes), vst3::kResultOk);
    std::map<std::string, std::string> texts;
    for (int i = 0; i < loader.GetParameterCount(); ++i)
    {
        const YVST3PluginLoader::Parameter parameter = loader.GetParameter(i);
        texts[parameter.Title.ToStdString()] =
            loader.GetParameterText(parameter.Id, loader.GetParameterNormalized(parameter.Id)).ToStdString();
    }
    return texts;
}

class YRenderHostFaults : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + File("in.wav") + " synth 0.5 sine 440 sine 660")
                      .ExitStatus,
                  0);
    }

    // The command fails with exactly this line and leaves the folder with only what it held.
    void ExpectFailure(const ToolTest::CommandResult& result, const std::string& line, int status,
                       const std::vector<std::string>& before)
    {
        EXPECT_EQ(result.ExitStatus, status) << line;
        EXPECT_EQ(result.Errors, "ykrender: " + line + "\n");
        EXPECT_EQ(result.Output, "");
        EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), before) << line;
    }
    void ExpectFailure(const std::string& arguments, const std::string& line, int status = 1)
    {
        const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
        ExpectFailure(Render(arguments), line, status, before);
    }

    std::string File(const std::string& name) const { return Quote(Folder.Native(name)); }

    YTestFolder Folder{"yk-render-faults"};
};

// A device, a link to one and a FIFO are written in place, never replaced by a file.
TEST_F(YRenderHostFaults, OutputsThatAreNoRegularFileAreWrittenInPlace)
{
    ASSERT_EQ(::symlink("/dev/null", Folder.Native("null.wav").c_str()), 0);
    for (const std::string& output : {std::string("/dev/null"), Folder.Native("null.wav")})
    {
        const ToolTest::CommandResult result = Render("--dry " + File("in.wav") + " " + Quote(output));
        EXPECT_EQ(result.ExitStatus, 0) << result.Errors;
        EXPECT_TRUE(IsKind("/dev/null", S_IFCHR));
    }
    EXPECT_TRUE(IsKind(Folder.Native("null.wav"), S_IFLNK, false));

    // Through the plug-in into a FIFO that a reader copies to a file: a whole WAV file arrives.
    ASSERT_EQ(::mkfifo(Folder.Native("pipe.wav").c_str(), 0600), 0);
    const ToolTest::CommandResult piped =
        ToolTest::Run("cat " + File("pipe.wav") + " > " + File("copy.wav") + " & XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) +
                      " " + Quote(YK_RENDER_PROGRAM) + " " + Bundle() + "-f 24 " + File("in.wav") + " " +
                      File("pipe.wav") + "; status=$?; wait; exit $status");
    EXPECT_EQ(piped.ExitStatus, 0) << piped.Errors;
    EXPECT_TRUE(IsKind(Folder.Native("pipe.wav"), S_IFIFO, false));
    EXPECT_EQ(ToolTest::Soxi("-s", Folder.Native("copy.wav")), "24000");
    EXPECT_EQ(ToolTest::Soxi("-b", Folder.Native("copy.wav")), "24");
    EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()),
              (std::vector<std::string>{"copy.wav", "in.wav", "null.wav", "pipe.wav"}));
}

TEST_F(YRenderHostFaults, AWriteProtectedOutputIsRefused)
{
    Folder.WriteFile("out.wav", "previous render");
    ::chmod(Folder.Native("out.wav").c_str(), 0444);
    ExpectFailure("--dry " + File("in.wav") + " " + File("out.wav"),
                  "File \"" + Folder.Native("out.wav") +
                      "\" could not be created. Make sure there is no write-protected file already existing.");
    EXPECT_EQ(Folder.ReadFile("out.wav"), "previous render");
}

// An output or a state of any name a folder takes is written (its temporary beside it is no
// longer); a longer name is refused as too long, nothing left behind.
TEST_F(YRenderHostFaults, OutputsAndStatesOfLongNamesAreWrittenAndTooLongOnesRefused)
{
    for (const std::size_t length : {241, 250, 255})
    {
        SCOPED_TRACE(length);
        const std::string output = std::string(length - 4, 'o') + ".wav";
        const std::string state = std::string(length - 6, 's') + ".state";
        const ToolTest::CommandResult result =
            Render(Bundle() + "--save-state " + File(state) + " " + File("in.wav") + " " + File(output));
        EXPECT_EQ(result.ExitStatus, 0) << result.Errors;
        EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), (std::vector<std::string>{"in.wav", output, state}));
        std::filesystem::remove(Folder.Native(output));
        std::filesystem::remove(Folder.Native(state));
    }
    const std::string tooLong = std::string(256 - 4, 'o') + ".wav";
    ExpectFailure("--dry " + File("in.wav") + " " + File(tooLong),
                  "File \"" + Folder.Native(tooLong) + "\" could not be created: the file name is too long.");
}

// An output that is the input (the same name, another name for it, a link to it) would replace
// what the render reads: refused as a command line at fault, the input left as it was.
TEST_F(YRenderHostFaults, AnOutputThatIsAnInputIsRefused)
{
    const std::string input = Folder.ReadFile("in.wav");
    ASSERT_EQ(::symlink(Folder.Native("in.wav").c_str(), Folder.Native("link.wav").c_str()), 0);
    Folder.WriteFile("song.state", "<state/>");
    struct Case
    {
        std::string Arguments;
        std::string Refused;
    };
    const std::string in = Folder.Native("in.wav");
    for (const Case& refused :
         {Case{File("in.wav") + " " + File("in.wav"), "The output file \"" + in + "\" is the input file"},
          Case{File("in.wav") + " " + Quote(Folder.Native(".") + "/in.wav"),
               "The output file \"" + Folder.Native(".") + "/in.wav\" is the input file"},
          Case{File("in.wav") + " " + File("link.wav"),
               "The output file \"" + Folder.Native("link.wav") + "\" is the input file"},
          Case{File("link.wav") + " " + File("in.wav"), "The output file \"" + in + "\" is the input file"},
          Case{Bundle() + "--state " + File("song.state") + " --save-state " + File("song.state") + " " +
                   File("in.wav") + " " + File("out.wav"),
               "The state file to write \"" + Folder.Native("song.state") + "\" is the state file"}})
        ExpectFailure((refused.Arguments.find("--save-state") == std::string::npos ? "--dry " : "") + refused.Arguments,
                      refused.Refused + "; the render would replace it.", 2);
    EXPECT_EQ(Folder.ReadFile("in.wav"), input);
    EXPECT_EQ(Folder.ReadFile("song.state"), "<state/>");

    // The state saved over the render it follows: a file yet to be made under one name or two,
    // one that exists, a link to it.
    ASSERT_EQ(::symlink(Folder.Native("song.state").c_str(), Folder.Native("state-link.wav").c_str()), 0);
    const std::pair<std::string, std::string> pairs[] = {
        {Folder.Native("o.wav"), Folder.Native("o.wav")},
        {Folder.Native("o.wav"), Folder.Native(".") + "/o.wav"},
        {Folder.Native("song.state"), Folder.Native("song.state")},
        {Folder.Native("state-link.wav"), Folder.Native("song.state")},
    };
    for (const auto& [output, state] : pairs)
        ExpectFailure(
            Bundle() + File("in.wav") + " " + Quote(output) + " --save-state " + Quote(state),
            "The state file to write \"" + state + "\" is the output file; the state would replace the render.", 2);
    EXPECT_EQ(Folder.ReadFile("song.state"), "<state/>");

    // A link to a file not made yet is that file: the state named by a link to the output, or
    // the output by a link (relative, or through a second link) to the state.
    ASSERT_EQ(::symlink("o6.wav", Folder.Native("L").c_str()), 0);
    ASSERT_EQ(::symlink(Folder.Native("L").c_str(), Folder.Native("L2").c_str()), 0);
    const std::pair<std::string, std::string> links[] = {
        {Folder.Native("o6.wav"), Folder.Native("L")},
        {Folder.Native("L"), Folder.Native("o6.wav")},
        {Folder.Native("L2"), Folder.Native("o6.wav")},
        {Folder.Native("o6.wav"), Folder.Native("L2")},
    };
    for (const auto& [output, state] : links)
        ExpectFailure(
            Bundle() + File("in.wav") + " " + Quote(output) + " --save-state " + Quote(state),
            "The state file to write \"" + state + "\" is the output file; the state would replace the render.", 2);
    EXPECT_FALSE(Folder.Exists("o6.wav"));
}

// An output or state named by a link to a file not there yet is written to that file, as the
// shell's ">" writes it, the link kept. One that cannot be written (its folder does not exist,
// a write-protected file) is refused before anything renders, and nothing is left behind.
TEST_F(YRenderHostFaults, ALinkToAFileNotThereYetIsWrittenThroughOrRefusedFirst)
{
    ASSERT_EQ(::mkdir(Folder.Native("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("elsewhere/o.wav", Folder.Native("out.wav").c_str()), 0);
    ASSERT_EQ(::symlink(Folder.Native("elsewhere/s.state").c_str(), Folder.Native("s.state").c_str()), 0);
    const ToolTest::CommandResult written = Render(Bundle() + "--no-progress " + File("in.wav") + " " +
                                                   File("out.wav") + " --save-state " + File("s.state"));
    ASSERT_EQ(written.ExitStatus, 0) << written.Errors;
    EXPECT_EQ(ToolTest::Soxi("-s", Folder.Native("elsewhere/o.wav")), "24000");
    EXPECT_GT(Folder.ReadFile("elsewhere/s.state").size(), 100u);
    EXPECT_TRUE(IsKind(Folder.Native("out.wav"), S_IFLNK, false));
    EXPECT_TRUE(IsKind(Folder.Native("s.state"), S_IFLNK, false));

    // Into a folder that does not exist: the folder the link leads to is named.
    ASSERT_EQ(::symlink("nowhere/o.wav", Folder.Native("lost.wav").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere/s.state", Folder.Native("lost.state").c_str()), 0);
    ExpectFailure("--dry " + File("in.wav") + " " + File("lost.wav"),
                  "The folder \"" + Folder.Native("nowhere") + "\" of the output file \"" + Folder.Native("lost.wav") +
                      "\" does not exist.");
    ExpectFailure(Bundle() + File("in.wav") + " " + File("new.wav") + " --save-state " + File("lost.state"),
                  "The folder \"" + Folder.Native("nowhere") + "\" of the state file \"" + Folder.Native("lost.state") +
                      "\" does not exist.");

    // A write-protected state, directly or through a link: refused before the render, so that
    // no output is written either, the file kept.
    Folder.WriteFile("elsewhere/locked.state", "previous state");
    ::chmod(Folder.Native("elsewhere/locked.state").c_str(), 0444);
    ASSERT_EQ(::symlink("elsewhere/locked.state", Folder.Native("locked.state").c_str()), 0);
    for (const std::string& state : {Folder.Native("elsewhere/locked.state"), Folder.Native("locked.state")})
        ExpectFailure(Bundle() + File("in.wav") + " " + File("new.wav") + " --save-state " + Quote(state),
                      "File \"" + state +
                          "\" could not be created. Make sure there is no write-protected file already existing.");
    EXPECT_EQ(Folder.ReadFile("elsewhere/locked.state"), "previous state");
}

// A file-size limit fails the write instead of killing the program; a hang-up stops the render
// between blocks. Neither leaves the hidden temporary file behind.
TEST_F(YRenderHostFaults, AFileSizeLimitOrAHangUpLeavesNoTemporaryFile)
{
    const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
    ExpectFailure(ToolTest::Run("ulimit -f 40; XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) +
                                " --dry " + File("in.wav") + " " + File("out.wav")),
                  "Error writing to file \"" + Folder.Native("out.wav") + "\": File too large.", 1, before);

    // The signal comes once the temporary file has grown (the render is under way).
    const std::string script =
        Quote(YK_RENDER_PROGRAM) + " --dry --no-progress --tail 3600 " + File("in.wav") + " " + File("out.wav") +
        " & pid=$!; " + "while kill -0 $pid 2>/dev/null && [ -z \"$(find " + Quote(Folder.GetPath()) +
        " -name '.out.wav.save-*' -size +100k)\" ]; do sleep 0.01; done; " + "kill -HUP $pid; wait $pid";
    ExpectFailure(ToolTest::Run(script), "The render was interrupted.", 1, before);
}

// Each wait for a pipe or a FIFO that is not the input ends with a signal: an output FIFO
// without a reader, an output FIFO or pipe whose reader stalls, a state FIFO without a writer, a
// state read from a silent pipe, a state output FIFO without a reader. The signal comes once
// ykrender waits, and the render ends in time and leaves no temporary file.
TEST_F(YRenderHostFaults, ASignalEndsEveryWaitForAPipeOrAFIFO)
{
    for (const char* fifo : {"out.fifo", "state.fifo", "saved.fifo"})
        ASSERT_EQ(::mkfifo(Folder.Native(fifo).c_str(), 0600), 0);
    const std::string in = Folder.Native("in.wav");
    const std::string out = Folder.Native("out.wav");
    const std::string bundle = YK_VST3_BUNDLE;
    enum PipeEnd
    {
        None,
        SilentInputPipe,        // standard input: a pipe the test holds open and never writes to
        StalledOutputPipe,      // standard output: a pipe the test never reads
        StalledOutputFIFOReader // the test holds out.fifo open for reading and never reads
    };
    const struct
    {
        const char* Name;
        std::vector<std::string> Arguments;
        PipeEnd Ends;
        bool MainThread; // the main thread waits, else the writing thread
        int Signal;
    } cases[] = {
        {"an output FIFO without a reader", {"--dry", in, Folder.Native("out.fifo")}, None, true, SIGTERM},
        {"an output FIFO whose reader stalls",
         {"--dry", "--tail", "60", in, Folder.Native("out.fifo")},
         StalledOutputFIFOReader,
         false,
         SIGINT},
        {"standard output to a pipe whose reader stalls",
         {"--dry", "--tail", "60", in, "/dev/stdout"},
         StalledOutputPipe,
         false,
         SIGTERM},
        {"a state FIFO without a writer",
         {"-b", bundle, "--state", Folder.Native("state.fifo"), in, out},
         None,
         true,
         SIGINT},
        {"the state from a silent pipe",
         {"-b", bundle, "--state", "/dev/stdin", in, out},
         SilentInputPipe,
         true,
         SIGTERM},
        {"a state output FIFO without a reader",
         {"-b", bundle, "--save-state", Folder.Native("saved.fifo")},
         None,
         true,
         SIGINT},
    };
    const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        int pipe[2] = {-1, -1};
        int reader = -1;
        if (c.Ends == SilentInputPipe || c.Ends == StalledOutputPipe)
        {
            ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        }
        if (c.Ends == StalledOutputFIFOReader)
            reader = ::open(Folder.Native("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::vector<std::string> arguments = {YK_RENDER_PROGRAM, "--no-progress"};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        ToolTest::BackgroundProcess render(arguments, {"XDG_DATA_DIRS=" + std::string(YK_DATA_DIRS)},
                                           c.Ends == SilentInputPipe ? pipe[0] : -1,
                                           c.Ends == StalledOutputPipe ? pipe[1] : -1);
        // The test keeps only its own end of a pipe.
        if (c.Ends == SilentInputPipe)
            ::close(pipe[0]);
        if (c.Ends == StalledOutputPipe)
            ::close(pipe[1]);

        EXPECT_TRUE(render.WaitUntilWaiting(c.MainThread)) << render.GetErrors();
        render.Signal(c.Signal);
        render.WaitForExit();
        EXPECT_EQ(render.GetExitStatus(), 1);
        EXPECT_EQ(render.GetErrors(), "ykrender: The render was interrupted.\n");
        EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), before);
        for (int end : {pipe[0], pipe[1], reader})
            if (end >= 0)
                ::close(end);
    }
}

// A reader of the output that goes away fails the render naming the broken pipe; a socket, which
// cannot be opened by its name, is refused at once.
TEST_F(YRenderHostFaults, AFailedWriteNamesItsCause)
{
    const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ToolTest::BackgroundProcess render(
        {YK_RENDER_PROGRAM, "--no-progress", "--dry", "--tail", "60", Folder.Native("in.wav"), "/dev/stdout"}, {}, -1,
        pipe[1]);
    ::close(pipe[1]);
    EXPECT_TRUE(render.WaitUntilWaiting(false)) << render.GetErrors();
    ::close(pipe[0]);
    render.WaitForExit();
    EXPECT_EQ(render.GetExitStatus(), 1);
    EXPECT_EQ(render.GetErrors(),
              "ykrender: Error writing to file \"/dev/stdout\": Broken pipe (its reader went away).\n");
    EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), before);

    // A socket cannot be opened by its name at all: refused at once, not waited for as a FIFO's
    // reader is.
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    ToolTest::BackgroundProcess socket(
        {YK_RENDER_PROGRAM, "--no-progress", "--dry", Folder.Native("in.wav"), "/dev/stdout"}, {}, -1, sockets[1]);
    socket.WaitForExit();
    EXPECT_EQ(socket.GetExitStatus(), 1);
    EXPECT_EQ(socket.GetErrors(), "ykrender: File \"/dev/stdout\" could not be created. Make sure there is no "
                                  "write-protected file already existing.\n");
    ::close(sockets[0]);
    ::close(sockets[1]);
}

// Audio or a state written to standard output holds only the file: the summary goes to stderr.
TEST_F(YRenderHostFaults, AFileOnStandardOutputHoldsNothingElse)
{
    const ToolTest::CommandResult audio = ToolTest::Run(Quote(YK_RENDER_PROGRAM) + " --no-progress --dry " +
                                                        File("in.wav") + " /dev/stdout | cat > " + File("copy.wav"));
    EXPECT_EQ(audio.Output, "");
    EXPECT_EQ(audio.Errors, "Wrote /dev/stdout (0.50 s, 48000 Hz, 2 channels, 32-bit float).\n");
    const std::string copy = Folder.ReadFile("copy.wav");
    ASSERT_GE(copy.size(), 8u);
    std::uint32_t riff = 0;
    for (int i = 3; i >= 0; --i)
        riff = riff << 8 | std::uint8_t(copy[4 + std::size_t(i)]);
    EXPECT_EQ(copy.size(), std::size_t(riff) + 8);
    EXPECT_EQ(ToolTest::Soxi("-s", Folder.Native("copy.wav")), "24000");

    const ToolTest::CommandResult state =
        ToolTest::Run("XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) + " " + Bundle() +
                      "--save-state /dev/stdout | cat > " + File("copy.state"));
    EXPECT_EQ(state.Output, "");
    EXPECT_EQ(state.Errors,
              "Wrote the state to /dev/stdout (" + std::to_string(Folder.ReadFile("copy.state").size()) + " bytes).\n");
}

// A resampled input is rendered as it is read, not read whole first: the output is under way
// while a FIFO still holds back the rest of the input, and a signal then ends the render.
TEST_F(YRenderHostFaults, AResampledInputRendersAsItIsRead)
{
    ASSERT_EQ(
        ToolTest::Run("sox -D -n -r 48000 -c 2 -b 24 " + File("long.wav") + " synth 10 sine 440 sine 660").ExitStatus,
        0);
    const std::string start = Folder.ReadFile("long.wav").substr(0, 100 + 2 * 48000 * 6);
    ASSERT_TRUE(std::filesystem::remove(Folder.Native("long.wav")));
    ASSERT_EQ(::mkfifo(Folder.Native("in.fifo").c_str(), 0600), 0);
    const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
    ToolTest::BackgroundProcess render({YK_RENDER_PROGRAM, "--no-progress", "--dry", "-r", "44100",
                                        Folder.Native("in.fifo"), Folder.Native("out.wav")},
                                       {});
    // The FIFO opens for writing once ykrender opened it for reading.
    int writer = -1;
    ASSERT_TRUE(render.WaitUntil(
        [&]
        {
            writer = ::open(Folder.Native("in.fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        },
        "the FIFO opens for writing"));
    ::fcntl(writer, F_SETFL, 0);
    // Two seconds of the ten the header announces; the FIFO stays open.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    for (std::size_t at = 0; at < start.size();)
    {
        const ssize_t n = ::write(writer, start.data() + at, start.size() - at);
        if (n <= 0)
            break;
        at += std::size_t(n);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);

    EXPECT_TRUE(render.WaitUntil(
        [&]
        {
            for (const std::string& name : ToolTest::ListFolder(Folder.GetPath()))
                if (name.rfind(".out.wav.save-", 0) == 0)
                    return true;
            return false;
        },
        "an output while the input is open"));
    render.Signal(SIGINT);
    render.WaitForExit();
    EXPECT_EQ(render.GetExitStatus(), 1);
    EXPECT_EQ(render.GetErrors(), "ykrender: The render was interrupted.\n");
    EXPECT_EQ(ToolTest::ListFolder(Folder.GetPath()), before);
    ::close(writer);
}

// A FIFO is read once: one that delivers no audio fails the render instead of being opened again
// (which would wait for a writer that never comes).
TEST_F(YRenderHostFaults, AFIFOOfNoAudioFailsWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(Folder.Native("in.fifo").c_str(), 0600), 0);
    const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
    ExpectFailure(ToolTest::Run("printf 'This is no audio at all.' > " + File("in.fifo") +
                                " & XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) + " --dry " +
                                File("in.fifo") + " " + File("out.wav") + "; status=$?; wait; exit $status"),
                  "The input file \"" + Folder.Native("in.fifo") + "\" cannot be read: Format not recognised.", 1,
                  before);
}

// A signal ends a render whose input pipe stalls, while it waits for the header and while it
// waits for more frames, and leaves no temporary file. The writer holds the FIFO open throughout.
TEST_F(YRenderHostFaults, ASignalEndsARenderWhoseInputStalls)
{
    ASSERT_EQ(::mkfifo(Folder.Native("in.fifo").c_str(), 0600), 0);
    const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
    // Opening the FIFO for writing returns once ykrender opened it, its signal handlers set.
    const std::string start = "XDG_DATA_DIRS=" + Quote(YK_DATA_DIRS) + " " + Quote(YK_RENDER_PROGRAM) +
                              " --dry --no-progress " + File("in.fifo") + " " + File("out.wav") + " & pid=$!; exec 3>" +
                              File("in.fifo") + "; ";
    const std::string stop = "kill -TERM $pid; wait $pid; status=$?; exec 3>&-; exit $status";
    ExpectFailure(ToolTest::Run(start + stop), "The render was interrupted.", 1, before);

    // The header and some frames of a longer file, then nothing; the signal comes once the
    // temporary output exists (the render is under way).
    const std::string rendering = "head -c 20000 " + File("in.wav") +
                                  " >&3; while kill -0 $pid 2>/dev/null && [ -z \"$(find " + Quote(Folder.GetPath()) +
                                  " -name '.out.wav.save-*')\" ]; do sleep 0.01; done; ";
    ExpectFailure(ToolTest::Run(start + rendering + stop), "The render was interrupted.", 1, before);
}

// The output's format and the rate are checked before the plug-in is looked for, and
// controller times must lie inside the render.
TEST_F(YRenderHostFaults, RatesAndTimesTheRenderCannotHoldAreRefusedFirst)
{
    Folder.WriteFile("huge.wav", SilentWAV(2147483647u, 100));
    const std::string nowhere = "-b " + File("Nowhere.vst3") + " ";
    ExpectFailure(nowhere + File("huge.wav") + " " + File("out.wav"),
                  "The sample rate of 2147483647 Hz lies outside the 1000 to 768000 Hz the plug-in renders at; "
                  "resample with --rate.");
    ExpectFailure("--dry " + File("huge.wav") + " " + File("out.wav"),
                  "The sample rate cannot be stored in a WAV file.");

    const struct
    {
        const char* Event;
        const char* Line;
    } times[] = {
        {"1=127@1e300", "The time of --cc \"1=127@1e300\" lies past the end of the render (0.50 s)."},
        {"1=127@0.5", "The time of --cc \"1=127@0.5\" lies past the end of the render (0.50 s)."},
        // Placed at the frame it rounds to, the last one's end.
        {"1=127@0.49999", "The time of --cc \"1=127@0.49999\" lies past the end of the render (0.50 s)."},
        {"1=127@inf", "The value \"inf\" of --cc is not a number."},
        {"1=127@nan", "The value \"nan\" of --cc is not a number."},
        {"1=127@-1", "The time of --cc \"1=127@-1\" must not be negative."},
    };
    for (const auto& t : times)
        ExpectFailure(nowhere + "--cc " + t.Event + " " + File("in.wav") + " " + File("out.wav"), t.Line, 2);

    // Inside the render (a tail counts) the event is taken.
    const ToolTest::CommandResult inside =
        Render(Bundle() + "--cc 1=127@0.6 --tail 0.2 " + File("in.wav") + " " + File("out.wav"));
    EXPECT_EQ(inside.ExitStatus, 0) << inside.Errors;
}

// A state file is read up to the plug-in's limit: an endless device or a larger file is refused
// before it fills the memory, and so is a state that inflates past the limit.
TEST_F(YRenderHostFaults, StateFilesAreReadWithinTheLimit)
{
    {
        std::ofstream large(Folder.Native("large.state"), std::ios::binary);
        large.seekp((16 << 20) + 1);
        large.put('\0');
    }
    for (const std::string& path : {std::string("/dev/zero"), Folder.Native("large.state")})
        ExpectFailure(Bundle() + "--state " + Quote(path) + " --save-state " + File("out.state"),
                      "The state file \"" + path + "\" is larger than 16 MB, more than a plug-in state holds.");

    // A valid state followed, inside its zlib stream, by 64 MB of blanks.
    ASSERT_EQ(
        ToolTest::Run("python3 -c " +
                      Quote("import sys, zlib; c = zlib.compressobj(9); "
                            "d = c.compress(b'<settings Bypass=\"1\"/>') + c.compress(b' ' * (64 << 20)) + c.flush(); "
                            "open(sys.argv[1], 'wb').write(d)") +
                      " " + File("bomb.state"))
            .ExitStatus,
        0);
    ExpectFailure(Bundle() + "--state " + File("bomb.state") + " --save-state " + File("out.state"),
                  "The plug-in refuses the state in \"" + Folder.Native("bomb.state") + "\".");
}

// Without its data file the plug-in renders no rotary sound: the render host says so, naming
// where the plug-in looked, and fails. A FIFO in its place does not block the load.
TEST_F(YRenderHostFaults, AMissingOrDamagedDataFileFailsTheRender)
{
    const std::string empty = Folder.Native("empty-share");
    Folder.MakeFolder("empty-share");
    Folder.MakeFolder("fifo-share/Quorvane/Data");
    ASSERT_EQ(::mkfifo(Folder.Native("fifo-share/Quorvane/Data/YKestraneData.dat").c_str(), 0600), 0);
    std::ifstream good(std::string(YK_DATA_DIRS) + "/Quorvane/Data/YKestraneData.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    Folder.WriteFile("damaged-share/Quorvane/Data/YKestraneData.dat", bytes.substr(0, bytes.size() / 2));

    for (const std::string share : {"empty-share", "fifo-share", "damaged-share"})
    {
        const std::vector<std::string> before = ToolTest::ListFolder(Folder.GetPath());
        ExpectFailure(
            RenderWithData(Folder.Native(share), Bundle() + File("in.wav") + " " + File("out.wav")),
            "The plug-in's data file \"" + Folder.Native(share) +
                "/Quorvane/Data/YKestraneData.dat\" is missing or damaged; the plug-in cannot render without it.",
            1, before);
    }
}

// The README's "make a state chunk": settings by text and by value reach the saved state, and a
// display text that is none of the parameter's values fails, naming the values.
TEST_F(YRenderHostFaults, SavedStatesHoldTheSettingsAndTextsMustBeValues)
{
    const ToolTest::CommandResult saved = Render(
        Bundle() + "-t \"Model=Oak Console\" -p Width=0.8 -t Fast=On -t Quality=high --save-state " + File("a.state"));
    ASSERT_EQ(saved.ExitStatus, 0) << saved.Errors;
    std::map<std::string, std::string> texts = TextsOfState(YK_VST3_BUNDLE, Folder.Native("a.state"));
    EXPECT_EQ(texts["Model"], "Oak Console");
    EXPECT_EQ(texts["Width"], "160.0%");
    EXPECT_EQ(texts["Slow/fast switch"], "On");
    EXPECT_EQ(texts["Quality"], "High");

    // The state loads back and is saved again unchanged, switch texts in any case.
    const ToolTest::CommandResult again =
        Render(Bundle() + "--state " + File("a.state") + " -t Fast=off --save-state " + File("b.state"));
    ASSERT_EQ(again.ExitStatus, 0) << again.Errors;
    texts = TextsOfState(YK_VST3_BUNDLE, Folder.Native("b.state"));
    EXPECT_EQ(texts["Model"], "Oak Console");
    EXPECT_EQ(texts["Slow/fast switch"], "Off");

    // The ends of a range themselves are values.
    for (const auto& [gain, width] : {std::pair{"Gain=24", "Width=200%"}, {"Gain=-24 dB", "Width=0"}})
    {
        const ToolTest::CommandResult ends =
            Render(Bundle() + "-t " + Quote(gain) + " -t " + Quote(width) + " --save-state " + File("c.state"));
        ASSERT_EQ(ends.ExitStatus, 0) << ends.Errors;
        texts = TextsOfState(YK_VST3_BUNDLE, Folder.Native("c.state"));
        EXPECT_EQ(texts["Gain"], std::string(gain) == "Gain=24" ? "+24.00 dB" : "-24.00 dB");
        EXPECT_EQ(texts["Width"], std::string(width) == "Width=0" ? "0.00%" : "200.0%");
    }

    const struct
    {
        const char* Setting;
        const char* Line;
    } refused[] = {
        {"Width=abc",
         "The parameter \"Width\" does not take the value \"abc\": it takes a number from 0.00% to 200.0%."},
        {"Quality=Ultra", "The parameter \"Quality\" does not take the value \"Ultra\"; its values are Normal, High."},
        {"Fast=Fast", "The parameter \"Fast\" does not take the value \"Fast\"; its values are Off, On."},
        {"Model=Plywood", "The parameter \"Model\" does not take the value \"Plywood\"; its values are Walnut Tower, "
                          "Oak Console, Black Compact."},
        // A number takes nothing after it but the parameter's unit (or one convertible to it).
        {"Gain=3 Hz", "The parameter \"Gain\" does not take the value \"3 Hz\": it takes a number from -24.00 dB to "
                      "+24.00 dB."},
        {"Gain=3xyz", "The parameter \"Gain\" does not take the value \"3xyz\": it takes a number from -24.00 dB to "
                      "+24.00 dB."},
        {"Gain=3 dBfoo", "The parameter \"Gain\" does not take the value \"3 dBfoo\": it takes a number from "
                         "-24.00 dB to +24.00 dB."},
        {"Gain=3e", "The parameter \"Gain\" does not take the value \"3e\": it takes a number from -24.00 dB to "
                    "+24.00 dB."},
        {"Gain=3.5.5", "The parameter \"Gain\" does not take the value \"3.5.5\": it takes a number from -24.00 dB "
                       "to +24.00 dB."},
        {"Gain=5 dB dB", "The parameter \"Gain\" does not take the value \"5 dB dB\": it takes a number from "
                         "-24.00 dB to +24.00 dB."},
        {"Gain=0x10", "The parameter \"Gain\" does not take the value \"0x10\": it takes a number from -24.00 dB to "
                      "+24.00 dB."},
        {"Gain=0b1", "The parameter \"Gain\" does not take the value \"0b1\": it takes a number from -24.00 dB to "
                     "+24.00 dB."},
        {"Width=50 dB", "The parameter \"Width\" does not take the value \"50 dB\": it takes a number from 0.00% to "
                        "200.0%."},
        // A finite number past an end of the range, in the unit shown or in none.
        {"Gain=99 dB", "The parameter \"Gain\" does not take the value \"99 dB\": it takes a number from -24.00 dB "
                       "to +24.00 dB."},
        {"Gain=24.0001", "The parameter \"Gain\" does not take the value \"24.0001\": it takes a number from "
                         "-24.00 dB to +24.00 dB."},
        {"Gain=-24.001 dB", "The parameter \"Gain\" does not take the value \"-24.001 dB\": it takes a number from "
                            "-24.00 dB to +24.00 dB."},
        {"Width=200.5%", "The parameter \"Width\" does not take the value \"200.5%\": it takes a number from 0.00% "
                         "to 200.0%."},
        {"Width=-1", "The parameter \"Width\" does not take the value \"-1\": it takes a number from 0.00% to "
                     "200.0%."},
        {"Acceleration=30.5 s", "The parameter \"Acceleration\" does not take the value \"30.5 s\": it takes a "
                                "number from 1000 ms to 30000 ms."},
        // A byte that is no UTF-8 inside a name or a list's text matches nothing.
        {"Ga\xffin=3", "The plug-in has no parameter \"Ga\\xFFin\"; ykrender --list shows them."},
        {"Quality=Hi\xffgh",
         "The parameter \"Quality\" does not take the value \"Hi\\xFFgh\"; its values are Normal, High."},
    };
    for (const auto& r : refused)
        ExpectFailure(Bundle() + "-t " + Quote(r.Setting) + " " + File("in.wav") + " " + File("out.wav"), r.Line, 2);
}
}
