// The editor's libraries load with the first editor, and each function the plug-in calls in them
// is found then too: a library under the right name that lacks one (another build, a stub) refuses
// the editor while the plug-in keeps processing, where a call into the missing function would end
// the host. Each case runs a host of its own (YEditorProbeHost) whose library path finds a library
// without functions first.
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

struct ProbeResult
{
    std::string Output; // stdout and stderr
    int ExitStatus = -1;
};

// environment: assignments put before the command.
ProbeResult RunProbeHost(const std::string& libraryPath, unsigned long window, const std::string& environment = "")
{
    // A probe that hangs ends the program after a wait's bound, the line written here naming it.
    std::string command = YK_EDITOR_PROBE_HOST " " YK_PLUGIN_LIBRARY " " + std::to_string(window) + " 2>&1";
    if (!libraryPath.empty())
        command = "LD_LIBRARY_PATH='" + libraryPath + "' " + command;
    command = environment + " " + command;
    const YBlockingWait wait("the probe host ends: " + command);
    ProbeResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char piece[4096];
    while (std::fgets(piece, sizeof piece, pipe) != nullptr)
        result.Output += piece;
    result.ExitStatus = pclose(pipe);
    return result;
}

} // namespace

TEST(MissingEditorFunction, ALibraryWithoutTheEditorsFunctionsRefusesTheEditorAndProcessingGoesOn)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    struct Case
    {
        const char* library; // the folder under the symbol-less libraries; empty for none
        const char* missing; // what stderr tells; null when the editor opens
    };
    for (const Case& c : {Case{"", nullptr}, Case{"Xrandr", "is missing from libXrandr.so.2."},
                          Case{"freetype", "is missing from libfreetype.so.6."}})
    {
        const std::string folder = *c.library ? std::string(YK_SYMBOLLESS_LIBRARIES "/") + c.library : "";
        const ProbeResult probe = RunProbeHost(folder, window);
        ASSERT_TRUE(WIFEXITED(probe.ExitStatus)) << c.library << ": the host ended by a signal.\n" << probe.Output;
        EXPECT_EQ(WEXITSTATUS(probe.ExitStatus), 0) << c.library << "\n" << probe.Output;
        EXPECT_NE(probe.Output.find(c.missing ? "editor 0\n" : "editor 1\n"), std::string::npos) << c.library << "\n"
                                                                                                 << probe.Output;
        if (c.missing)
        {
            EXPECT_NE(probe.Output.find(c.missing), std::string::npos) << probe.Output;
        }
        // The plug-in processes after the editor was refused as after it was shown.
        EXPECT_NE(probe.Output.find("processed finite"), std::string::npos) << c.library << "\n" << probe.Output;
        EXPECT_EQ(probe.Output.find("processed finite 0.000"), std::string::npos) << c.library << "\n" << probe.Output;
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

namespace
{

// A "stage" line of the probe host.
struct Stage
{
    long Rss = -1, Hwm = -1, Threads = -1;
    int OpenGL = -1;
};

Stage FindStage(const std::string& output, const std::string& name)
{
    Stage stage;
    const std::size_t at = output.find("stage " + name + " ");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at + 7 + name.size(), "rss %ld hwm %ld threads %ld gl %d", &stage.Rss, &stage.Hwm,
                    &stage.Threads, &stage.OpenGL);
    return stage;
}

} // namespace

// OpenGL loads only when it draws. With the default settings on a display whose OpenGL draws in
// software (Xvfb), the editor paints through the bitmap drawer: opening it maps no OpenGL library,
// no Mesa driver and no LLVM, and starts at most the editor's own threads. With the GPU chosen in
// the GPU settings, OpenGL draws.
TEST(EditorLibraries, OpenGLLoadsOnlyWhenTheUserChoseTheGPU)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    // At most the library's message thread; Mesa's would come on top.
    const long extraThreads = 1;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("ykgl" + std::to_string(long(getpid())));
    for (const bool chosen : {false, true})
    {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "Quorvane");
        if (chosen)
            std::ofstream(home / "Quorvane" / "GPU.xml") << "<GPU Enable=\"1\"/>";
        // Mesa keeps two records of its compiled code past the context, which the leak check reports.
        const ProbeResult probe =
            RunProbeHost("", window,
                         "XDG_DATA_DIRS='" YK_DATA_DIRS "' XDG_DATA_HOME='" + home.string() +
                             "' LIBGL_ALWAYS_SOFTWARE=1" + (chosen ? " ASAN_OPTIONS=detect_leaks=0" : ""));
        ASSERT_TRUE(WIFEXITED(probe.ExitStatus)) << probe.Output;
        ASSERT_NE(probe.Output.find("editor 1\n"), std::string::npos) << probe.Output;
        const Stage closed = FindStage(probe.Output, "closed"), asked = FindStage(probe.Output, "asked"),
                    open = FindStage(probe.Output, "open");
        ASSERT_GE(open.Threads, 1) << probe.Output;
        EXPECT_EQ(closed.OpenGL, 0) << probe.Output;
        EXPECT_EQ(open.OpenGL, chosen ? 1 : 0) << chosen << "\n" << probe.Output;
        if (!chosen)
        {
            EXPECT_EQ(asked.OpenGL, 0) << probe.Output;
            EXPECT_LE(open.Threads - closed.Threads, extraThreads) << probe.Output;
        }
    }
    std::filesystem::remove_all(home);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// The first editor of a process: a host asks the editor's rectangle before it opens it and sizes
// its window by the answer. Whatever size the user folder keeps (larger than the screen, far
// larger, tiny, negative, no number), the answer before the open is the size the editor has right
// after it, within the screen, and the editor asks the host for no other size.
TEST(FirstEditorSize, TheRectangleBeforeTheFirstOpenIsTheSizeTheEditorTakes)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("ykfirst" + std::to_string(long(getpid())));
    for (const char* kept :
         {"1000000000,1000000000", "2147483647,2147483647", "3000,2000", "1,1", "100,100", "-500,-300", "nan,nan"})
    {
        SCOPED_TRACE(kept);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "Quorvane" / "YKestrane");
        std::ofstream(home / "Quorvane" / "YKestrane" / "GlobalConfiguration.xml")
            << "<Configuration DefaultSizeYKestrane=\"" << kept << "\"/>";
        const ProbeResult probe =
            RunProbeHost("", window, "XDG_DATA_DIRS='" YK_DATA_DIRS "' XDG_DATA_HOME='" + home.string() + "'");
        ASSERT_TRUE(WIFEXITED(probe.ExitStatus)) << probe.Output;
        ASSERT_NE(probe.Output.find("editor 1\n"), std::string::npos) << probe.Output;
        int asked[2] = {0, 0}, open[2] = {0, 0};
        const std::size_t before = probe.Output.find("rect asked "), after = probe.Output.find("rect open ");
        ASSERT_NE(before, std::string::npos) << probe.Output;
        ASSERT_NE(after, std::string::npos) << probe.Output;
        std::sscanf(probe.Output.c_str() + before, "rect asked %d %d", &asked[0], &asked[1]);
        std::sscanf(probe.Output.c_str() + after, "rect open %d %d", &open[0], &open[1]);
        EXPECT_EQ(asked[0], open[0]) << probe.Output;
        EXPECT_EQ(asked[1], open[1]) << probe.Output;
        EXPECT_GT(asked[0], 4);
        EXPECT_GT(asked[1], 4);
        EXPECT_LE(asked[0], screenWidth);
        EXPECT_LE(asked[1], screenHeight);
        const std::string same = "size window " + std::to_string(asked[0]) + " " + std::to_string(asked[1]) + "\n";
        for (std::size_t at = probe.Output.find("size window "); at != std::string::npos;
             at = probe.Output.find("size window ", at + 1))
            EXPECT_EQ(probe.Output.compare(at, same.size(), same), 0) << probe.Output;
    }
    std::filesystem::remove_all(home);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
