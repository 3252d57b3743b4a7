// The editor's libraries load with the first editor, and each function the plug-in calls in them
// is found then too: a library under the right name that lacks one (another build, a stub) refuses
// the editor while the plug-in keeps processing, where a call into the missing function would end
// the host. Each case runs a host of its own (YEditorProbeHost) whose library path finds a library
// without functions first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace
{

struct ProbeResult
{
    std::string Output; // stdout and stderr
    int ExitStatus = -1;
};

ProbeResult RunProbeHost(const std::string& libraryPath, unsigned long window)
{
    std::string command = YK_EDITOR_PROBE_HOST " " YK_PLUGIN_LIBRARY " " + std::to_string(window) + " 2>&1";
    if (!libraryPath.empty())
        command = "LD_LIBRARY_PATH='" + libraryPath + "' " + command;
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
            EXPECT_NE(probe.Output.find(c.missing), std::string::npos) << probe.Output;
        // The plug-in processes after the editor was refused as after it was shown.
        EXPECT_NE(probe.Output.find("processed finite"), std::string::npos) << c.library << "\n" << probe.Output;
        EXPECT_EQ(probe.Output.find("processed finite 0.000"), std::string::npos) << c.library << "\n" << probe.Output;
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
