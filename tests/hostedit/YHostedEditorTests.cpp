// The product's editor in the hosts of this repository on a real X server (Xvfb when no display
// is set): the VST 3 view and the VST 2.4 editor are embedded in a window of the host's own X
// connection, sized, resized, turned with xdotool (the change reaches the host) and moved by the
// host's automation, then closed and opened again twenty times without leaving windows, X
// connections, threads or descriptors behind. Where the host needs to know where a control is,
// the same editor is built over the offscreen window system with the same style and fonts.
#include "../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/parameters/YPluginParameters.h"
#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/styles/YTexturedStyle.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Rect.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/xml/YXmlItem.h"
#include "tests/hostedit/YHostedOffscreenEditor.h"
#include "tests/support/YKeptVST3Bundle.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YVST3ParameterByTitle.h"
#include "tests/support/YHostThread.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// ---- The process and the X server ----

int CountEntries(const char* folder, const std::function<bool(const std::string&)>& counts = nullptr)
{
    int count = 0;
    if (DIR* list = opendir(folder))
    {
        while (dirent* entry = readdir(list))
            if (entry->d_name[0] != '.' && (!counts || counts(entry->d_name)))
                ++count;
        closedir(list);
    }
    return count;
}

int CountThreads()
{
    return CountEntries("/proc/self/task");
}

int CountDescriptors()
{
    return CountEntries("/proc/self/fd");
}

int CountSockets()
{
    return CountEntries("/proc/self/fd",
                        [](const std::string& name)
                        {
                            char target[256] = {};
                            const std::string path = "/proc/self/fd/" + name;
                            const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
                            return length > 0 && std::string(target, size_t(length)).rfind("socket:", 0) == 0;
                        });
}

using HostWindow = YX11TolerantHostWindow;

// What the process and the X server hold when it is made: threads, file descriptors, sockets and
// the server's windows; after rounds of opening and closing the editor, no more of them.
class Holdings
{
public:
    explicit Holdings(const HostWindow& host)
        : Host(host), Threads(CountThreads()), Descriptors(CountDescriptors()), Sockets(CountSockets()),
          Windows(host.CountServerWindows())
    {
    }
    void ExpectTheSame() const
    {
        EXPECT_EQ(CountThreads(), Threads);
        EXPECT_EQ(CountDescriptors(), Descriptors);
        EXPECT_EQ(CountSockets(), Sockets);
        EXPECT_EQ(Host.CountServerWindows(), Windows);
    }

private:
    const HostWindow& Host;
    const int Threads, Descriptors, Sockets, Windows;
};

std::string Hex(unsigned long window)
{
    return YX11HostWindow::Hex(window);
}

// Runs an X tool to its end.
int RunTool(const std::string& command)
{
    return std::system(command.c_str());
}

// The environment the library finds its data and a user folder in, and a connection held for
// the whole program: the launcher's X server ends with its last client.
class HostedEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The product's folders of the offscreen editor first, so that they keep the user folder.
        UseProductDataFolders();
        setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
        // A first start's process keeps the folder its parent made.
        if (const char* given = std::getenv("YK_HOSTED_USER_FOLDER"))
            setenv("XDG_DATA_HOME", given, 1);
        else
        {
            char pattern[] = "/tmp/yk_hosted_userXXXXXX";
            UserFolder = mkdtemp(pattern);
            setenv("XDG_DATA_HOME", UserFolder.c_str(), 1);
            AnswerFirstStartQuestions(UserFolder);
            // The style wizard of the first start has been through, leaving the plug-in's
            // default look.
            std::filesystem::create_directories(UserFolder + "/Quorvane/YKestrane");
            std::ofstream(UserFolder + "/Quorvane/YKestrane/StyleSettings.cfg")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleConfiguration InvertColors=\"0\" "
                   "EnableUpperCase=\"0\" ColorScheme=\"3\" EditorMode=\"Buttons\"/>\n";
        }
        Keeper = XOpenDisplay(nullptr);
        ASSERT_NE(Keeper, nullptr) << "No X display.";
    }
    void TearDown() override
    {
        if (Keeper)
            XCloseDisplay(Keeper);
        if (!UserFolder.empty())
            std::filesystem::remove_all(UserFolder);
    }
    // The user has answered the platform report's question already (no).
    static void AnswerFirstStartQuestions(const std::string& folder)
    {
        std::filesystem::create_directories(folder + "/Quorvane");
        std::ofstream(folder + "/Quorvane/YPluginConfiguration.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration PlatformReportEnabled=\"0\"/>\n";
    }

private:
    std::string UserFolder;
    Display* Keeper = nullptr;
};

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new HostedEnvironment);

// ---- Where the controls are: the same editor over the offscreen window system ----

struct Layout
{
    YSize Size;    // the size a new editor opens with
    YSize Minimal; // its smallest size
    YRect Gain;    // the Gain control in window coordinates
    // Buttons of the toolbar by name, in window coordinates.
    std::vector<std::pair<std::string, YRect>> Toolbar;
    YRect Fold;           // the right panel's fold button, the panel folded as the product opens
    YSize Unfolded{0, 0}; // the size the editor takes when a click unfolds the panel
    YRect Refold;         // the fold button then
};

Layout MeasureEditor()
{
    Layout layout;
    YHostedOffscreenEditor offscreen(44100.0);
    if (offscreen.Editor == nullptr)
        return layout;
    offscreen.Pump();
    YPluginEditor& editor = *offscreen.Editor;
    YControl* top = editor.GetControl();
    layout.Size = top->GetSize();
    editor.GetMinimalSize(layout.Minimal.x, layout.Minimal.y);
    YAudioEffectPlugin* effect = offscreen.Plugin->GetEffect();
    for (int i = 0; i < effect->GetParameterCount(); ++i)
        if (effect->GetParameters()[i].Id == YString("Gain"))
            layout.Gain = editor.GetParameters()->GetControl(i)->GetRectInWindow();
    for (const char* name : {"ChannelMode", "MIDI", "Morph", "AGC"})
        if (YControl* button = top->FindControl(name))
            layout.Toolbar.emplace_back(name, button->GetRectInWindow());
    layout.Fold = offscreen.UnfoldRightPanel(0);
    if (!layout.Fold.IsEmpty())
    {
        layout.Unfolded = top->GetSize();
        layout.Refold = top->FindControl("RightPanel")->FindControl("Collapse")->GetRectInWindow();
    }
    return layout;
}

const Layout& EditorLayout()
{
    static const Layout layout = MeasureEditor();
    return layout;
}

// ---- VST 3 ----

// The host's frame around the view: resizes the host's window and tells the view.
class TestPlugFrame : public YVST3Object<vst3::IPlugFrame>
{
public:
    explicit TestPlugFrame(HostWindow& window) : Window(window) {}
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override
    {
        Requests.push_back({size->right - size->left, size->bottom - size->top});
        Window.Resize(Requests.back().x, Requests.back().y);
        view->onSize(size);
        return vst3::kResultOk;
    }
    HostWindow& Window;
    std::vector<YSize> Requests;
};

// One block of silence through the instance, on this thread between the loop's passes.
void ProcessSilence(YVST3PluginLoader& instance)
{
    const int frames = 512;
    std::vector<float> silence(frames);
    std::vector<std::vector<float>> out(size_t(instance.GetChannelCount(vst3::kOutput)), std::vector<float>(frames));
    std::vector<float*> outputs;
    for (auto& channel : out)
        outputs.push_back(channel.data());
    std::vector<const float*> inputs(size_t(instance.GetChannelCount(vst3::kInput)), silence.data());
    instance.Process(inputs.data(), outputs.data(), frames);
}

class VST3HostedEditor : public ::testing::Test
{
protected:
    // The bundle stays loaded to the end of the process, as hosts keep a library whose editor
    // was open (its font engine is not released when it unloads).
    static void SetUpTestSuite() { Module = YKeptVST3Bundle(); }
    static void TearDownTestSuite() { Module.reset(); }
    // A new instance, prepared as a host prepares it.
    static std::unique_ptr<YVST3PluginLoader> NewInstance()
    {
        auto instance = std::make_unique<YVST3PluginLoader>(Module);
        instance->Prepare(48000.0, 512);
        return instance;
    }
    // Runs a check on a new instance whose editor's view shows in a host window of the measured
    // size, Gain painted; the host removes the view and lets it go afterwards.
    static void WithEditorShown(const Layout& layout,
                                const std::function<void(YVST3PluginLoader& instance, vst3::IEditController& controller,
                                                         HostWindow& host)>& check)
    {
        auto instance = NewInstance();
        vst3::IEditController& controller = *instance->GetController();
        vst3::IPlugView* view = controller.createView("editor");
        ASSERT_NE(view, nullptr);
        HostWindow host(layout.Size.x, layout.Size.y);
        ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
        check(*instance, controller, host);
        EXPECT_EQ(view->removed(), vst3::kResultOk);
        EXPECT_EQ(view->release(), 0u);
    }
    static std::shared_ptr<YVST3PluginModule> Module;
};
std::shared_ptr<YVST3PluginModule> VST3HostedEditor::Module;

} // namespace

TEST_F(VST3HostedEditor, TheViewShowsTheEditorInTheHostsWindowAndTalksToTheHost)
{
    const Layout& layout = EditorLayout();
    ASSERT_GT(layout.Size.x, 0);
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();

    vst3::IPlugView* view = controller.createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    EXPECT_EQ(view->isPlatformTypeSupported(vst3::kPlatformTypeNSView), vst3::kResultFalse);
    EXPECT_EQ(view->canResize(), vst3::kResultTrue);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    EXPECT_EQ(size.right - size.left, layout.Size.x);
    EXPECT_EQ(size.bottom - size.top, layout.Size.y);
    vst3::ViewRect small{0, 0, 100, 100};
    ASSERT_EQ(view->checkSizeConstraint(&small), vst3::kResultOk);
    EXPECT_EQ(small.right, layout.Minimal.x);
    EXPECT_EQ(small.bottom, layout.Minimal.y);

    HostWindow host(size.right, size.bottom);
    TestPlugFrame* frame = new TestPlugFrame(host);
    EXPECT_EQ(view->setFrame(frame), vst3::kResultOk);
    EXPECT_EQ(view->attached(host.View(), vst3::kPlatformTypeNSView), vst3::kResultFalse);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    YWaitFor([&] { return host.ChildShows(); });
    YWaitFor([&] { return host.Painted(layout.Gain); });
    if (const char* shot = std::getenv("YK_HOSTED_SCREENSHOT"))
        RunTool("import -window " + Hex(host.Id) + " '" + shot + "'");

    // The host makes its window larger and tells the view; the editor's window follows, within
    // the screen, which bounds the editor's size.
    const int wider = std::min(60, DisplayWidth(host.Connection, DefaultScreen(host.Connection)) - size.right);
    ASSERT_GT(wider, 0);
    host.Resize(size.right + wider, size.bottom + 40);
    vst3::ViewRect larger{0, 0, size.right + wider, size.bottom + 40};
    EXPECT_EQ(view->onSize(&larger), vst3::kResultOk);
    YWaitFor([&] { return host.ChildSize() == YSize{size.right + wider, size.bottom + 40}; });

    // The wheel over Gain turns it: the host hears of the edit as a closed gesture.
    const vst3::ParamID gain = YVST3ParameterByTitle(controller, "Gain");
    ASSERT_NE(gain, vst3::ParamID(-1));
    const double before = controller.getParamNormalized(gain);
    instance->GetComponentHandler().TakeCalls();
    // One wheel step: a later step still on its way could land after the host's value below.
    host.Click(host.Child(), layout.Gain, "click 4");
    double edited = before;
    YWaitFor(
        [&]
        {
            for (const auto& call : instance->GetComponentHandler().GetCalls())
                if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == gain)
                    edited = call.Value;
            return edited != before;
        });
    EXPECT_GT(edited, before);

    // The host automates Gain (the controller hears of it and the next block carries it): the
    // control shows the new value.
    const std::vector<unsigned long> shown = host.Pixels(layout.Gain);
    ASSERT_TRUE(instance->SetParameter(gain, edited > 0.5 ? 0.1 : 0.9));
    ProcessSilence(*instance);
    YWaitFor([&] { return host.Pixels(layout.Gain) != shown; });

    EXPECT_EQ(view->removed(), vst3::kResultOk);
    YWaitFor([&] { return !host.ChildShows(); });
    EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    frame->release();
}

TEST_F(VST3HostedEditor, OpeningAndClosingTwentyTimesLeavesNothingBehind)
{
    const Layout& layout = EditorLayout();
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    HostWindow host(layout.Size.x, layout.Size.y);
    const auto openAndClose = [&]
    {
        vst3::IPlugView* view = controller.createView("editor");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
        EXPECT_EQ(host.ChildCount(), 1);
        EXPECT_EQ(view->removed(), vst3::kResultOk);
        YWaitFor([&] { return !host.ChildShows(); });
        EXPECT_EQ(view->release(), 0u);
    };
    openAndClose();
    const Holdings held(host);
    for (int round = 0; round < 20; ++round)
        openAndClose();
    held.ExpectTheSame();
    EXPECT_EQ(host.ChildCount(), 0);
}

TEST_F(VST3HostedEditor, TheSizeConstraintAnswersTheSizeTheViewTakesAndTheHostHearsOfASettledSize)
{
    const Layout& layout = EditorLayout();
    auto instance = NewInstance();
    vst3::IPlugView* view = instance->GetController()->createView("editor");
    ASSERT_NE(view, nullptr);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    HostWindow host(size.right, size.bottom);
    const YSize screen{DisplayWidth(host.Connection, DefaultScreen(host.Connection)),
                       DisplayHeight(host.Connection, DefaultScreen(host.Connection))};
    auto* frame = new TestPlugFrame(host);
    ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });

    // Asked sizes, what the constraint makes of them: at least the smallest size, at most the
    // screen (the work area of the server without a window manager).
    struct Case
    {
        YSize Asked, Taken;
    };
    const Case cases[] = {
        {{100, 100}, layout.Minimal},
        {{screen.x + 240, screen.y + 120}, screen},
        {{layout.Minimal.x + 10, screen.y + 50}, {layout.Minimal.x + 10, screen.y}},
        {{layout.Minimal.x + 20, layout.Minimal.y + 30}, {layout.Minimal.x + 20, layout.Minimal.y + 30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Asked.x) + " x " + std::to_string(c.Asked.y));
        vst3::ViewRect constrained{0, 0, c.Asked.x, c.Asked.y};
        ASSERT_EQ(view->checkSizeConstraint(&constrained), vst3::kResultOk);
        EXPECT_EQ((YSize{constrained.right, constrained.bottom}), c.Taken);

        // The host gives the constrained size: the view takes it as it is and asks for nothing.
        frame->Requests.clear();
        host.Resize(c.Taken.x, c.Taken.y);
        EXPECT_EQ(view->onSize(&constrained), vst3::kResultOk);
        vst3::ViewRect got{};
        ASSERT_EQ(view->getSize(&got), vst3::kResultOk);
        EXPECT_EQ((YSize{got.right, got.bottom}), c.Taken);
        EXPECT_TRUE(frame->Requests.empty());
        YWaitFor([&] { return host.ChildSize() == c.Taken; });

        // The host gives the size it asked for: the view settles on the constrained one and asks
        // the host's frame for it.
        vst3::ViewRect unconstrained{0, 0, c.Asked.x, c.Asked.y};
        EXPECT_EQ(view->onSize(&unconstrained), vst3::kResultOk);
        ASSERT_EQ(view->getSize(&got), vst3::kResultOk);
        EXPECT_EQ((YSize{got.right, got.bottom}), c.Taken);
        if (c.Asked == c.Taken)
            EXPECT_TRUE(frame->Requests.empty());
        else
            EXPECT_EQ(frame->Requests, std::vector<YSize>{c.Taken});
        YWaitFor([&] { return host.ChildSize() == c.Taken; });
    }
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    frame->release();
}

namespace
{
// A host's frame that records the sizes the view asks for, from whichever thread asks, and gives
// them to the view at once.
class RecordingPlugFrame : public YVST3Object<vst3::IPlugFrame>
{
public:
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Requests.push_back({size->right - size->left, size->bottom - size->top});
        }
        view->onSize(size);
        return vst3::kResultOk;
    }
    YSize LastRequest()
    {
        std::lock_guard<std::mutex> hold(Lock);
        return Requests.empty() ? YSize{0, 0} : Requests.back();
    }

private:
    std::mutex Lock;
    std::vector<YSize> Requests;
};

// The size a new instance's view opens with after the host gave it the state.
YSize OpenedSizeWithState(const std::shared_ptr<YVST3PluginModule>& module, const std::vector<std::uint8_t>& state)
{
    auto instance = std::make_unique<YVST3PluginLoader>(module);
    EXPECT_EQ(instance->SetState(state), vst3::kResultOk);
    instance->Prepare(48000.0, 512);
    vst3::IPlugView* view = instance->GetController()->createView("editor");
    EXPECT_NE(view, nullptr);
    if (view == nullptr)
        return {0, 0};
    vst3::ViewRect size{};
    EXPECT_EQ(view->getSize(&size), vst3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    return {size.right - size.left, size.bottom - size.top};
}
} // namespace

TEST_F(VST3HostedEditor, AClickFoldsTheRightPanelTheHostResizesAndTheProjectsStateKeepsIt)
{
    // The product opens with the right panel folded; a click on its button unfolds it, the view
    // asks the host for the wider size, and a project stored now opens unfolded; folded again, the
    // host hears of the narrower size and the project opens folded.
    const Layout& layout = EditorLayout();
    ASSERT_FALSE(layout.Fold.IsEmpty());
    ASSERT_GT(layout.Unfolded.x, layout.Size.x);
    auto instance = NewInstance();
    vst3::IPlugView* view = instance->GetController()->createView("editor");
    ASSERT_NE(view, nullptr);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    ASSERT_EQ((YSize{size.right, size.bottom}), layout.Size);
    HostWindow host(size.right, size.bottom);
    auto* frame = new RecordingPlugFrame;
    ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });

    const auto click = [&](const YRect& button) { host.Click(host.Child(), button); };
    click(layout.Fold);
    // A screen narrower than the unfolded editor holds it at the screen's width.
    const int screen = DisplayWidth(host.Connection, DefaultScreen(host.Connection));
    const YSize unfolded{std::min(layout.Unfolded.x, screen), layout.Unfolded.y};
    YWaitFor([&] { return frame->LastRequest().x > layout.Size.x; });
    vst3::ViewRect got{};
    YWaitFor(
        [&]
        {
            EXPECT_EQ(view->getSize(&got), vst3::kResultOk);
            return YSize{got.right, got.bottom} == unfolded;
        });
    EXPECT_EQ(OpenedSizeWithState(Module, instance->GetState()), unfolded);

    YWaitFor([&] { return host.ChildSize() == unfolded; });
    click(layout.Refold);
    YWaitFor([&] { return frame->LastRequest() == layout.Size; });
    EXPECT_EQ(OpenedSizeWithState(Module, instance->GetState()), layout.Size);

    EXPECT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    frame->release();
}

// ---- VST 3 on the host's run loop ----

namespace
{

// The library's message threads: the framework names its thread.
int CountMessageThreads()
{
    return CountEntries("/proc/self/task",
                        [](const std::string& task)
                        {
                            std::ifstream comm("/proc/self/task/" + task + "/comm");
                            std::string name;
                            std::getline(comm, name);
                            return name == "yk-message";
                        });
}

// A frame that also offers the host's run loop, as Linux hosts do.
class RunLoopPlugFrame : public TestPlugFrame
{
public:
    RunLoopPlugFrame(HostWindow& window, YVST3RunLoop* loop) : TestPlugFrame(window), Loop(loop) {}
    vst3::tresult queryInterface(const vst3::TUID interfaceID, void** object) override
    {
        if (object != nullptr && vst3::IsSameUid(interfaceID, vst3::IRunLoop::iid))
        {
            Loop->addRef();
            *object = static_cast<vst3::IRunLoop*>(Loop);
            return vst3::kResultOk;
        }
        return TestPlugFrame::queryInterface(interfaceID, object);
    }
    YVST3RunLoop* Loop;
};

// Drives the host's run loop on this thread until the condition holds: nothing else runs the
// editor while it is on the host's loop.
void DriveUntil(YVST3RunLoop& loop, const std::function<bool()>& condition, const char* file = __builtin_FILE(),
                int line = __builtin_LINE())
{
    YRunUntil(
        condition, [&] { loop.RunOnce(20); }, {}, file, line);
}

} // namespace

TEST_F(VST3HostedEditor, OnTheHostsRunLoopTheEditorRunsOnTheHostsThreadAndLeavesTheLoopWhenRemoved)
{
    const Layout& layout = EditorLayout();
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    const int messageThreads = CountMessageThreads();
    ASSERT_GE(messageThreads, 1);

    vst3::IPlugView* view = controller.createView("editor");
    ASSERT_NE(view, nullptr);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    HostWindow host(size.right, size.bottom);
    auto* loop = new YVST3RunLoop;
    auto* frame = new RunLoopPlugFrame(host, loop);
    ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);

    // The host's loop has the editor: the library's message thread has stopped, and the view
    // watches its wake-up signal and X connection and runs a timer there.
    EXPECT_EQ(CountMessageThreads(), messageThreads - 1);
    EXPECT_GE(loop->GetEventHandlerCount(), 2);
    EXPECT_EQ(loop->GetTimerCount(), 1);
    DriveUntil(*loop, [&] { return host.ChildShows() && host.Painted(layout.Gain); });

    // The wheel over Gain: the X event is handled on this thread, which hears the edit.
    const vst3::ParamID gain = YVST3ParameterByTitle(controller, "Gain");
    ASSERT_NE(gain, vst3::ParamID(-1));
    const double before = controller.getParamNormalized(gain);
    instance->GetComponentHandler().TakeCalls();
    host.Click(host.Child(), layout.Gain, "click 4");
    double edited = before;
    DriveUntil(*loop,
               [&]
               {
                   for (const auto& call : instance->GetComponentHandler().GetCalls())
                       if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == gain)
                           edited = call.Value;
                   return edited != before;
               });
    for (const auto& call : instance->GetComponentHandler().GetCalls())
        EXPECT_EQ(call.Thread, std::this_thread::get_id());

    // The host's automation, carried by its next block, reaches the control through the editor's
    // timer on the host's loop.
    const std::vector<unsigned long> shown = host.Pixels(layout.Gain);
    ASSERT_TRUE(instance->SetParameter(gain, edited > 0.5 ? 0.1 : 0.9));
    ProcessSilence(*instance);
    DriveUntil(*loop, [&] { return host.Pixels(layout.Gain) != shown; });

    // The host resizes; the editor's window follows on the host's loop.
    const int wider = std::min(40, DisplayWidth(host.Connection, DefaultScreen(host.Connection)) - size.right);
    ASSERT_GT(wider, 0);
    host.Resize(size.right + wider, size.bottom + 30);
    vst3::ViewRect larger{0, 0, size.right + wider, size.bottom + 30};
    EXPECT_EQ(view->onSize(&larger), vst3::kResultOk);
    DriveUntil(*loop, [&] { return host.ChildSize() == YSize{size.right + wider, size.bottom + 30}; });
    EXPECT_EQ(loop->GetCallThreads(), std::vector<std::thread::id>{std::this_thread::get_id()});

    // Removed: nothing is left in the host's loop, the message thread runs again and a pass of
    // the host's loop calls nothing.
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_EQ(loop->GetEventHandlerCount() + loop->GetTimerCount(), 0);
    EXPECT_EQ(CountMessageThreads(), messageThreads);
    EXPECT_EQ(loop->RunOnce(0), 0);
    YWaitFor([&] { return !host.ChildShows(); });
    EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    frame->release();
    EXPECT_EQ(loop->release(), 0u);
}

TEST_F(VST3HostedEditor, AHostThatDeletesTheViewWhileItsTimerIsDueReachesNothing)
{
    const Layout& layout = EditorLayout();
    auto instance = NewInstance();
    const int messageThreads = CountMessageThreads();
    vst3::IPlugView* view = instance->GetController()->createView("editor");
    ASSERT_NE(view, nullptr);
    HostWindow host(layout.Size.x, layout.Size.y);
    auto* loop = new YVST3RunLoop;
    loop->UseManualClock();
    auto* frame = new RunLoopPlugFrame(host, loop);
    ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    DriveUntil(*loop, [&] { return host.ChildShows() && host.Painted(layout.Gain); });

    // The view's timer falls due (its period is well below a second); the host keeps its
    // handler, then deletes the view without removing it first.
    loop->AdvanceClock(1000);
    std::vector<vst3::ITimerHandler*> kept = loop->TakeTimerHandlers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(view->release(), 0u);

    // Nothing of the view is left in the loop, so the due tick calls nothing; a host that calls
    // the handler it kept reaches nothing either.
    EXPECT_EQ(loop->GetEventHandlerCount() + loop->GetTimerCount(), 0);
    EXPECT_EQ(loop->RunOnce(0), 0);
    kept[0]->onTimer();
    EXPECT_EQ(kept[0]->release(), 0u);
    EXPECT_EQ(CountMessageThreads(), messageThreads);
    YWaitFor([&] { return !host.ChildShows(); });
    frame->release();
    EXPECT_EQ(loop->release(), 0u);
}

TEST_F(VST3HostedEditor, OpenIdleResizeAndCloseTwentyTimesOnTheHostsRunLoopLeaveNothingBehind)
{
    const Layout& layout = EditorLayout();
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    HostWindow host(layout.Size.x, layout.Size.y);
    auto* loop = new YVST3RunLoop;
    auto* frame = new RunLoopPlugFrame(host, loop);
    const int wider = std::min(24, DisplayWidth(host.Connection, DefaultScreen(host.Connection)) - layout.Size.x);
    ASSERT_GT(wider, 0);
    int rounds = 0;
    const auto round = [&]
    {
        vst3::IPlugView* view = controller.createView("editor");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
        ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        DriveUntil(*loop, [&] { return host.ChildShows() && host.Painted(layout.Gain); });
        // Idle: a few ticks of the host's timer.
        const int calls = loop->GetCallCount();
        DriveUntil(*loop, [&] { return loop->GetCallCount() >= calls + 3; });
        // The editor keeps its size for the next opening: the rounds go larger and back.
        const YSize target = rounds++ % 2 == 0 ? YSize{layout.Size.x + wider, layout.Size.y + wider} : layout.Size;
        host.Resize(target.x, target.y);
        vst3::ViewRect next{0, 0, target.x, target.y};
        ASSERT_EQ(view->checkSizeConstraint(&next), vst3::kResultOk);
        EXPECT_EQ(view->onSize(&next), vst3::kResultOk);
        DriveUntil(*loop, [&] { return host.ChildSize() == target; });
        EXPECT_EQ(view->removed(), vst3::kResultOk);
        EXPECT_EQ(loop->GetEventHandlerCount() + loop->GetTimerCount(), 0);
        YWaitFor([&] { return !host.ChildShows(); });
        EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk);
        EXPECT_EQ(view->release(), 0u);
    };
    round();
    const Holdings held(host);
    for (int i = 0; i < 20; ++i)
        round();
    held.ExpectTheSame();
    EXPECT_EQ(host.ChildCount(), 0);
    frame->release();
    EXPECT_EQ(loop->release(), 0u);
}

// ---- VST 2.4 ----

namespace
{

struct VST2HostState
{
    std::vector<std::pair<vst2::Int32, float>> Automated; // guarded by Lock
    std::vector<YSize> SizeRequests;
    std::mutex Lock;
};
VST2HostState VST2Host;

vst2::IntPtr VST2HostCallback(vst2::Effect*, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void*,
                              float option)
{
    std::lock_guard<std::mutex> hold(VST2Host.Lock);
    switch (opcode)
    {
        case vst2::kHostVersion: return 2400;
        case vst2::kHostAutomate: VST2Host.Automated.emplace_back(index, option); return 0;
        case vst2::kHostSizeWindow: VST2Host.SizeRequests.push_back({index, int(value)}); return 1;
        default: return 0;
    }
}

class VST2Plugin
{
public:
    VST2Plugin()
    {
        static void* library = dlopen(YK_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto entry = library ? reinterpret_cast<vst2::MainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
        Record = entry ? entry(&VST2HostCallback) : nullptr;
    }
    ~VST2Plugin()
    {
        if (Record)
            Dispatch(vst2::kEffectClose);
    }
    vst2::IntPtr Dispatch(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* pointer = nullptr,
                          float option = 0.0f)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, option);
    }
    vst2::Effect* Record = nullptr;
};

int FindVST2Parameter(VST2Plugin& plugin, const char* name)
{
    for (int i = 0; i < plugin.Record->ParameterCount; ++i)
    {
        char text[64] = {};
        plugin.Dispatch(vst2::kEffectGetParameterName, i, 0, text);
        if (std::string(text) == name)
            return i;
    }
    return -1;
}

} // namespace

TEST(VST2HostedEditor, TheEditorOpensInTheHostsWindowTurnsAndClosesTwentyTimes)
{
    const Layout& layout = EditorLayout();
    VST2Plugin plugin;
    ASSERT_NE(plugin.Record, nullptr);
    EXPECT_NE(plugin.Record->Flags & vst2::kEffectHasEditor, 0);
    vst2::Rect* rect = nullptr;
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Right - rect->Left, layout.Size.x);
    EXPECT_EQ(rect->Bottom - rect->Top, layout.Size.y);

    HostWindow host(rect->Right, rect->Bottom);
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host.View()), 1);
    YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
    plugin.Dispatch(vst2::kEffectEditIdle);

    // The wheel over Gain turns it and the host records the automation, which comes with the
    // host's idle calls.
    const int gain = FindVST2Parameter(plugin, "Gain");
    ASSERT_GE(gain, 0);
    const float before = plugin.Record->GetParameter(plugin.Record, gain);
    host.Click(host.Child(), layout.Gain, "click 4");
    YWaitFor(
        [&]
        {
            plugin.Dispatch(vst2::kEffectEditIdle);
            std::lock_guard<std::mutex> hold(VST2Host.Lock);
            for (const auto& [index, value] : VST2Host.Automated)
                if (index == gain && value > before)
                    return true;
            return false;
        });

    // The host's automation moves the control.
    const std::vector<unsigned long> shown = host.Pixels(layout.Gain);
    plugin.Record->SetParameter(plugin.Record, gain, 0.05f);
    YWaitFor(
        [&]
        {
            plugin.Dispatch(vst2::kEffectEditIdle);
            return host.Pixels(layout.Gain) != shown;
        });
    plugin.Dispatch(vst2::kEffectEditClose);
    YWaitFor([&] { return !host.ChildShows(); });

    const Holdings held(host);
    for (int round = 0; round < 20; ++round)
    {
        ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
        ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host.View()), 1);
        YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
        plugin.Dispatch(vst2::kEffectEditIdle);
        plugin.Dispatch(vst2::kEffectEditClose);
        YWaitFor([&] { return !host.ChildShows(); });
    }
    held.ExpectTheSame();
}

TEST(VST2HostedEditor, AHostWindowOfAnotherSizeLeavesTheEditorAtItsOwnSize)
{
    // A VST 2.4 editor decides its size: the host learns it from the rectangle and sizes its
    // window to it. A host's window of another size, smaller than the editor's smallest size or
    // larger than the screen, leaves the editor as it is and asks the host for nothing.
    const Layout& layout = EditorLayout();
    VST2Plugin plugin;
    ASSERT_NE(plugin.Record, nullptr);
    vst2::Rect* rect = nullptr;
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    HostWindow host(rect->Right, rect->Bottom);
    const YSize screen{DisplayWidth(host.Connection, DefaultScreen(host.Connection)),
                       DisplayHeight(host.Connection, DefaultScreen(host.Connection))};
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host.View()), 1);
    YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
    const YSize own = host.ChildSize();
    size_t requests = 0;
    {
        std::lock_guard<std::mutex> hold(VST2Host.Lock);
        requests = VST2Host.SizeRequests.size();
    }
    for (const YSize given : {YSize{300, 200}, YSize{screen.x + 200, screen.y + 100}})
    {
        host.Resize(given.x, given.y);
        // Two rounds: the first idle call of each has the plug-in take what the server holds for
        // it, the second has the server do what that asked.
        for (int round = 0; round < 2; ++round)
        {
            plugin.Dispatch(vst2::kEffectEditIdle);
            plugin.Dispatch(vst2::kEffectEditIdle);
            XSync(host.Connection, False);
        }
        EXPECT_EQ(host.ChildSize(), own);
        ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ((YSize{rect->Right - rect->Left, rect->Bottom - rect->Top}), own);
    }
    {
        std::lock_guard<std::mutex> hold(VST2Host.Lock);
        EXPECT_EQ(VST2Host.SizeRequests.size(), requests);
    }
    plugin.Dispatch(vst2::kEffectEditClose);
    YWaitFor([&] { return !host.ChildShows(); });
}

namespace
{
// Set in the processes the next test starts: each is a new host process.
const char* const FirstOpeningChild = "YK_HOSTED_FIRST_OPENING";
} // namespace

// Run in a process of its own by the test below; does nothing otherwise. Each run opens the
// editor in one of two orders: as hosts that ask for the size first, and as hosts that open the
// editor in a window of 1 x 1, ask for the size after, and then let their window follow the
// plug-in's window (the sizes its configure events carry).
TEST(VST2HostedEditorFirstOpening, InThisProcess)
{
    const char* expected = std::getenv(FirstOpeningChild);
    if (expected == nullptr)
        GTEST_SKIP() << "Runs in the processes of TheFirstOpeningInEveryNewProcessHasTheDefaultSize.";
    int width = 0, height = 0, openFirst = 0;
    ASSERT_EQ(std::sscanf(expected, "%dx%d/%d", &width, &height, &openFirst), 3);
    const YSize size{width, height};
    VST2Plugin plugin;
    ASSERT_NE(plugin.Record, nullptr);
    vst2::Rect* rect = nullptr;
    const auto asked = [&]
    {
        EXPECT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
        return rect != nullptr ? YSize{rect->Right - rect->Left, rect->Bottom - rect->Top} : YSize{0, 0};
    };
    std::unique_ptr<HostWindow> host;
    if (openFirst)
    {
        host = std::make_unique<HostWindow>(1, 1);
        XSelectInput(host->Connection, host->Id, SubstructureNotifyMask);
        ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host->View()), 1);
        EXPECT_EQ(asked(), size);
        host->Resize(size.x, size.y);
    }
    else
    {
        EXPECT_EQ(asked(), size);
        host = std::make_unique<HostWindow>(size.x, size.y);
        XSelectInput(host->Connection, host->Id, SubstructureNotifyMask);
        ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host->View()), 1);
    }
    // One round: the first idle call has the server hand the plug-in what it holds for it, which
    // the plug-in's loop handles before the second runs; the second has the server do what that
    // handling asked. Then the host takes the changes of the plug-in's window, and the host's
    // window of the first kind follows them. A round without any change of the plug-in's window
    // leaves nothing for the plug-in to handle.
    YSize hostSize = size;
    const auto round = [&]
    {
        plugin.Dispatch(vst2::kEffectEditIdle);
        plugin.Dispatch(vst2::kEffectEditIdle);
        XSync(host->Connection, False);
        bool quiet = true;
        while (XPending(host->Connection) > 0)
        {
            XEvent event;
            XNextEvent(host->Connection, &event);
            quiet = false;
            const YSize child{event.xconfigure.width, event.xconfigure.height};
            if (openFirst && event.type == ConfigureNotify && event.xconfigure.window != host->Id &&
                !(child == hostSize))
            {
                hostSize = child;
                host->Resize(child.x, child.y);
            }
        }
        return quiet;
    };
    YWaitFor(
        [&]
        {
            round();
            return host->ChildShows() && host->Painted({0, 0, size.x - 1, 30});
        });
    YRunUntil(
        round, [] {}, "a round without a change of the plug-in's window");
    EXPECT_EQ(asked(), size);
    EXPECT_EQ(host->ChildSize(), size);
    EXPECT_EQ(hostSize, size);
    {
        std::lock_guard<std::mutex> hold(VST2Host.Lock);
        EXPECT_TRUE(VST2Host.SizeRequests.empty());
    }
    plugin.Dispatch(vst2::kEffectEditClose);
}

namespace
{
// Runs this program's tests that the filter names in a new process, with one more variable in its
// environment (made before the fork: the child only executes); whether they all passed.
bool PassesInANewProcess(const std::string& filter, const std::string& variable)
{
    std::vector<std::string> variables{variable, "--gtest_filter=" + filter};
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.emplace_back(*entry);
    std::vector<char*> environment;
    for (size_t i = 0; i < variables.size(); ++i)
        if (i != 1)
            environment.push_back(variables[i].data());
    environment.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        execle("/proc/self/exe", "test_hostedit", variables[1].c_str(), "--gtest_brief=1", static_cast<char*>(nullptr),
               environment.data());
        _exit(127);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

TEST(VST2HostedEditor, TheFirstOpeningInEveryNewProcessHasTheDefaultSize)
{
    const Layout& layout = EditorLayout();
    ASSERT_GT(layout.Size.x, 0);
    for (int run = 0; run < 6; ++run)
        EXPECT_TRUE(PassesInANewProcess("VST2HostedEditorFirstOpening.*",
                                        std::string(FirstOpeningChild) + "=" + std::to_string(layout.Size.x) + "x" +
                                            std::to_string(layout.Size.y) + "/" + std::to_string(run % 2)))
            << "run " << run;
}

// ---- The toolbar under the pointer ----

namespace
{

} // namespace

TEST_F(VST3HostedEditor, EachToolbarButtonOpensItsWindowOrSaysThatItIsNotAvailable)
{
    const Layout& layout = EditorLayout();
    ASSERT_EQ(layout.Toolbar.size(), 4u);
    WithEditorShown(
        layout,
        [&](YVST3PluginLoader&, vst3::IEditController&, HostWindow& host)
        {
            // The editor may open at a size kept from before: the toolbar stays at its right edge. The
            // host's window keeps that edge on a screen narrower than the editor.
            const int width = host.ChildSize().x, shift = width - layout.Size.x;
            const int screen = DisplayWidth(host.Connection, DefaultScreen(host.Connection));
            host.Resize(width, host.ChildSize().y);
            XMoveWindow(host.Connection, host.Id, std::min(0, screen - width), 0);
            XSync(host.Connection, False);
            const auto onScreen = [&](YRect rect) { return YRect{rect.x1 + shift, rect.y1, rect.x2 + shift, rect.y2}; };

            // The channel-mode menu and the MIDI settings window are built elsewhere: until they are
            // connected, a message box says so; the morphing button opens the ABCD window. Each window
            // closes with the button at its bottom (the box's only one, the morph's Cancel at the right)
            // and the editor goes on.
            for (const auto& [name, rect] : layout.Toolbar)
            {
                if (name == "AGC")
                    continue;
                const std::vector<Window> before = host.TopLevels();
                host.Click(host.Child(), onScreen(rect));
                Window opened = 0;
                YWaitFor([&] { return (opened = host.NewTopLevel(before)) != 0; }, name);
                YX11HostWindow::Shoot(opened, name);
                XWindowAttributes attributes{};
                ASSERT_TRUE(XGetWindowAttributes(host.Connection, opened, &attributes));
                const int x = name == "Morph" ? attributes.width * 3 / 4 : attributes.width / 2;
                host.Pointer(opened, {x, attributes.height - 12}, "click 1");
                YWaitFor([&] { return host.NewTopLevel(before) == 0; }, name);
            }

            // The AGC switch goes through the plug-in: its button is painted switched on.
            const auto agc = std::find_if(layout.Toolbar.begin(), layout.Toolbar.end(),
                                          [](const auto& entry) { return entry.first == "AGC"; });
            ASSERT_NE(agc, layout.Toolbar.end());
            const YRect top = onScreen({agc->second.x1, agc->second.y1, agc->second.x2, agc->second.y1 + 6});
            const std::vector<unsigned long> off = host.Pixels(top);
            host.Click(host.Child(), top);
            YWaitFor([&] { return host.Pixels(top) != off; });
        });
}

TEST_F(VST3HostedEditor, ADragAcrossTheGainBarAndQuickDragsUpEachMoveItForTheHost)
{
    const Layout& layout = EditorLayout();
    WithEditorShown(layout,
                    [&](YVST3PluginLoader& instance, vst3::IEditController& controller, HostWindow& host)
                    {
                        const vst3::ParamID gain = YVST3ParameterByTitle(controller, "Gain");
                        ASSERT_NE(gain, vst3::ParamID(-1));
                        // The value the host was last told.
                        const auto told = [&](double fallback)
                        {
                            for (const auto& call : instance.GetComponentHandler().GetCalls())
                                if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == gain)
                                    fallback = call.Value;
                            return fallback;
                        };
                        const Window child = host.Child();
                        const YSize centre = YX11HostWindow::Centre(layout.Gain);

                        // Across the bar: a quarter of its width to the right.
                        const double before = controller.getParamNormalized(gain);
                        instance.GetComponentHandler().TakeCalls();
                        const int quarter = (layout.Gain.x2 - layout.Gain.x1) / 4;
                        host.Pointer(child, centre,
                                     "mousedown 1 mousemove_relative -- " + std::to_string(quarter) + " 0 mouseup 1");
                        YWaitFor([&] { return told(before) > before + 0.15; });

                        // One drag up, then four more like it from the same place, each as soon as the host
                        // heard the one before end (so that the editor has put the pointer back where it
                        // started): a press that follows a drag pairs with its press into a double click when
                        // quick enough, and is a press of its own. Each moves it as far as the first.
                        double start = controller.getParamNormalized(gain);
                        instance.GetComponentHandler().TakeCalls();
                        const std::string up = "mousedown 1 mousemove_relative -- 0 -3 mouseup 1";
                        host.Pointer(child, centre, up);
                        YWaitFor([&] { return told(start) > start; });
                        const double step = told(start) - start;
                        start = told(start);
                        const auto ended = [&]
                        {
                            int count = 0;
                            for (const auto& call : instance.GetComponentHandler().GetCalls())
                                count += call.Kind == YVST3ComponentHandler::CallKind::EndEdit && call.Id == gain;
                            return count;
                        };
                        YWaitFor([&] { return ended() >= 1; });
                        instance.GetComponentHandler().TakeCalls();
                        const std::string again = "xdotool mousemove --window " + Hex(child) + " " +
                                                  std::to_string(centre.x) + " " + std::to_string(centre.y) + " " + up;
                        for (int drag = 1; drag <= 4; ++drag)
                        {
                            ASSERT_EQ(std::system(again.c_str()), 0);
                            YWaitFor([&] { return ended() >= drag && told(start) > start + (drag - 0.5) * step; });
                            EXPECT_NEAR(told(start), start + drag * step, 1e-9) << "drag " << drag;
                        }
                    });
}

TEST_F(VST3HostedEditor, AValueTypedIntoTheGainBarReachesTheHostInDecibels)
{
    const Layout& layout = EditorLayout();
    WithEditorShown(layout,
                    [&](YVST3PluginLoader& instance, vst3::IEditController& controller, HostWindow& host)
                    {
                        const vst3::ParamID gain = YVST3ParameterByTitle(controller, "Gain");
                        ASSERT_NE(gain, vst3::ParamID(-1));
                        instance.GetComponentHandler().TakeCalls();

                        // A double click on the bar asks for the value; "-3" and Return give -3 dB.
                        const std::vector<Window> before = host.TopLevels();
                        host.DoubleClick(host.Child(), YX11HostWindow::Centre(layout.Gain));
                        Window entry = 0;
                        YWaitFor([&] { return (entry = host.NewTopLevel(before)) != 0; });
                        YX11HostWindow::Keys(entry, "minus 3 Return");
                        YWaitFor([&] { return host.NewTopLevel(before) == 0; });
                        double told = -1;
                        YWaitFor(
                            [&]
                            {
                                for (const auto& call : instance.GetComponentHandler().GetCalls())
                                    if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == gain)
                                        told = call.Value;
                                return told >= 0;
                            });
                        EXPECT_NEAR(told, (-3.0 + 24.0) / 48.0, 1e-9);
                    });
}

// ---- A fresh user folder: the first openings ask the platform report's question ----

namespace
{

std::string PluginConfigurationPath()
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvane/YPluginConfiguration.xml";
}

// The answer to the question kept in the user's settings, -1 while there is none.
int KeptAnswer()
{
    std::ifstream file(PluginConfigurationPath());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string key = "PlatformReportEnabled=\"";
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

// For its scope the user has answered nothing yet, as in a fresh user folder; afterwards the
// other tests find the answer "no" again.
class FreshUserFolder
{
public:
    FreshUserFolder() { std::filesystem::remove(PluginConfigurationPath()); }
    ~FreshUserFolder()
    {
        std::ofstream(PluginConfigurationPath())
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration PlatformReportEnabled=\"0\"/>\n";
    }
};

// The window the question's window is transient for, 0 without the hint.
Window TransientFor(Display* connection, Window window)
{
    Window owner = 0;
    return XGetTransientForHint(connection, window, &owner) ? owner : 0;
}

// The host's calls on its UI thread: a new view of the editor; the view attached to the host's
// window.
vst3::IPlugView* CreateView(YHostThread& ui, vst3::IEditController& controller, const char* file = __builtin_FILE(),
                            int line = __builtin_LINE())
{
    return ui.Get<vst3::IPlugView*>(
        "createView", [&] { return controller.createView("editor"); }, file, line);
}
void Attach(YHostThread& ui, vst3::IPlugView* view, const HostWindow& host, const char* file = __builtin_FILE(),
            int line = __builtin_LINE())
{
    ui.Call(
        "attached",
        [&] { EXPECT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk); }, file,
        line);
}

// Clicks the question's "No" (the right one of the two buttons along its bottom).
void AnswerNo(const YX11HostWindow& host, Window question)
{
    const YSize size = host.WindowSize(question);
    host.Pointer(question, {size.x * 3 / 4, size.y - 12}, "click 1");
}

} // namespace

namespace
{
// Set in the processes the next test starts: the question is put once per process.
const char* const QuestionChild = "YK_HOSTED_QUESTION";
} // namespace

TEST(HostedQuestion, EachNewProcessAsksTheQuestionOnce)
{
    for (const char* test : {"VST3HostedEditor.OnAFreshUserFolderTheQuestionShowsAtTheFirstOpeningOnly*",
                             "VST3HostedEditor.OnAFreshUserFolderTheViewOnTheHostsRunLoopAsksOnce*",
                             "VST2HostedEditor.OnAFreshUserFolderTheInstanceClosesWhileTheQuestionShows*"})
        EXPECT_TRUE(PassesInANewProcess(test, std::string(QuestionChild) + "=1")) << test;
}

TEST_F(VST3HostedEditor, OnAFreshUserFolderTheQuestionShowsAtTheFirstOpeningOnlyAndClosedUnansweredKeepsNothing)
{
    if (std::getenv(QuestionChild) == nullptr)
        GTEST_SKIP() << "Runs in a process of its own, started by EachNewProcessAsksTheQuestionOnce.";
    const FreshUserFolder fresh;
    const Layout& layout = EditorLayout();
    YHostThread ui;
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    HostWindow host(layout.Size.x, layout.Size.y);
    const std::vector<Window> before = host.TopLevels();

    // A host that asks for a view and its size is asked nothing.
    vst3::IPlugView* view = CreateView(ui, controller);
    ASSERT_NE(view, nullptr);
    vst3::ViewRect size{};
    ui.Call("getSize", [&] { EXPECT_EQ(view->getSize(&size), vst3::kResultOk); });
    XSync(host.Connection, False);
    EXPECT_EQ(host.NewTopLevel(before), 0u);

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        if (view == nullptr)
            view = CreateView(ui, controller);
        ASSERT_NE(view, nullptr);
        Attach(ui, view, host);
        if (round == 0)
        {
            // The question shows over the host's window while the editor works.
            Window question = 0;
            YWaitFor([&] { return (question = host.NewTopLevel(before)) != 0; });
            EXPECT_EQ(TransientFor(host.Connection, question), host.Id);
            YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
            if (const char* shot = std::getenv("YK_HOSTED_SCREENSHOT"))
                RunTool("import -window " + Hex(question) + " '" + shot + ".question.png'");
        }
        else
        {
            // Put once in the process: the later openings ask nothing.
            YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
            // What the opening left for the main thread has run once the size call returns.
            ui.Call("getSize", [&] { EXPECT_EQ(view->getSize(&size), vst3::kResultOk); });
            XSync(host.Connection, False);
            EXPECT_EQ(host.NewTopLevel(before), 0u);
        }
        // The host closes the editor, the question unanswered: nothing is kept.
        ui.Call("removed", [&] { EXPECT_EQ(view->removed(), vst3::kResultOk); });
        YWaitFor([&] { return !host.ChildShows() && host.NewTopLevel(before) == 0; });
        EXPECT_EQ(KeptAnswer(), -1);
        ui.Call("release", [&] { EXPECT_EQ(view->release(), 0u); });
        view = nullptr;
    }
    ui.Call("terminate", [&] { instance.reset(); });
}

TEST_F(VST3HostedEditor, OnAFreshUserFolderTheViewOnTheHostsRunLoopAsksOnceAndKeepsTheAnswer)
{
    if (std::getenv(QuestionChild) == nullptr)
        GTEST_SKIP() << "Runs in a process of its own, started by EachNewProcessAsksTheQuestionOnce.";
    const FreshUserFolder fresh;
    const Layout& layout = EditorLayout();
    YHostThread ui;
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    HostWindow host(layout.Size.x, layout.Size.y);
    const std::vector<Window> before = host.TopLevels();
    auto* loop = new YVST3RunLoop;
    auto* frame = new RunLoopPlugFrame(host, loop);
    // The host's loop runs on its UI thread until the condition holds.
    const auto drive = [&](const char* what, const std::function<bool()>& condition)
    {
        ui.Call(what,
                [&]
                {
                    YRunUntil(
                        condition, [&] { loop->RunOnce(20); }, what);
                });
    };
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        vst3::IPlugView* view = CreateView(ui, controller);
        ASSERT_NE(view, nullptr);
        ui.Call("setFrame", [&] { EXPECT_EQ(view->setFrame(frame), vst3::kResultOk); });
        Attach(ui, view, host);
        if (round == 0)
        {
            // The user answers "No" while the host's loop serves the editor: the answer is kept.
            Window question = 0;
            drive("the host's loop",
                  [&] {
                      return host.ChildShows() && host.Painted(layout.Gain) &&
                             (question = host.NewTopLevel(before)) != 0;
                  });
            EXPECT_EQ(TransientFor(host.Connection, question), host.Id);
            AnswerNo(host, question);
            drive("the answer", [&] { return KeptAnswer() == 0 && host.NewTopLevel(before) == 0; });
        }
        else
        {
            drive("the host's loop", [&] { return host.ChildShows() && host.Painted(layout.Gain); });
            vst3::ViewRect size{};
            ui.Call("getSize", [&] { EXPECT_EQ(view->getSize(&size), vst3::kResultOk); });
            XSync(host.Connection, False);
            EXPECT_EQ(host.NewTopLevel(before), 0u);
        }
        ui.Call("removed", [&] { EXPECT_EQ(view->removed(), vst3::kResultOk); });
        EXPECT_EQ(loop->GetEventHandlerCount() + loop->GetTimerCount(), 0);
        YWaitFor([&] { return !host.ChildShows() && host.NewTopLevel(before) == 0; });
        ui.Call("setFrame", [&] { EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk); });
        ui.Call("release", [&] { EXPECT_EQ(view->release(), 0u); });
    }
    EXPECT_EQ(KeptAnswer(), 0);
    ui.Call("terminate", [&] { instance.reset(); });
    frame->release();
    EXPECT_EQ(loop->release(), 0u);
}

TEST(VST2HostedEditor, OnAFreshUserFolderTheInstanceClosesWhileTheQuestionShowsAndTheNextAsksNothing)
{
    if (std::getenv(QuestionChild) == nullptr)
        GTEST_SKIP() << "Runs in a process of its own, started by EachNewProcessAsksTheQuestionOnce.";
    const FreshUserFolder fresh;
    const Layout& layout = EditorLayout();
    YHostThread ui;
    HostWindow host(layout.Size.x, layout.Size.y);
    const std::vector<Window> before = host.TopLevels();
    VST2Plugin* plugin = nullptr;
    const auto dispatch = [&](const char* what, vst2::Int32 opcode, void* pointer = nullptr)
    { return ui.Get<vst2::IntPtr>(what, [&] { return plugin->Dispatch(opcode, 0, 0, pointer); }); };
    vst2::Rect* rect = nullptr;

    // The host asks for the editor's size: nothing is asked. An idle call runs on the main thread
    // after what the size call left there.
    plugin = ui.Get<VST2Plugin*>("VSTPluginMain", [] { return new VST2Plugin; });
    ASSERT_NE(plugin->Record, nullptr);
    EXPECT_EQ(dispatch("effEditGetRect", vst2::kEffectEditGetRect, &rect), 1);
    dispatch("effEditIdle", vst2::kEffectEditIdle);
    XSync(host.Connection, False);
    EXPECT_EQ(host.NewTopLevel(before), 0u);

    // The first opening asks; the instance closes while the editor and its question show.
    ASSERT_EQ(dispatch("effEditOpen", vst2::kEffectEditOpen, host.View()), 1);
    Window question = 0;
    YWaitFor([&] { return (question = host.NewTopLevel(before)) != 0; });
    EXPECT_EQ(TransientFor(host.Connection, question), host.Id);
    YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
    ui.Call("effClose", [&] { delete plugin; });
    EXPECT_EQ(KeptAnswer(), -1);
    YWaitFor([&] { return host.NewTopLevel(before) == 0; });

    // Put once in the process: another instance's openings ask nothing.
    plugin = ui.Get<VST2Plugin*>("VSTPluginMain", [] { return new VST2Plugin; });
    ASSERT_NE(plugin->Record, nullptr);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(dispatch("effEditGetRect", vst2::kEffectEditGetRect, &rect), 1);
        ASSERT_EQ(dispatch("effEditOpen", vst2::kEffectEditOpen, host.View()), 1);
        YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
        dispatch("effEditIdle", vst2::kEffectEditIdle);
        XSync(host.Connection, False);
        EXPECT_EQ(host.NewTopLevel(before), 0u);
        dispatch("effEditClose", vst2::kEffectEditClose);
        YWaitFor([&] { return !host.ChildShows(); });
        EXPECT_EQ(KeptAnswer(), -1);
    }
    ui.Call("effClose", [&] { delete plugin; });
}

// ---- Help: F1 over a control shows the help viewer, which no host call waits for ----

namespace
{

// The title an X window shows, empty without one.
std::string WindowTitle(Display* connection, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(connection, window, &name) && name != nullptr)
        title = name;
    if (name != nullptr)
        XFree(name);
    return title;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(VST3HostedEditor, F1OverGainShowsItsHelpWhoseBrowserButtonOpensItsPageAndRemovingTheViewClosesIt)
{
    const Layout& layout = EditorLayout();
    YHostThread ui;
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    vst3::IPlugView* view = CreateView(ui, controller);
    ASSERT_NE(view, nullptr);
    HostWindow host(layout.Size.x, layout.Size.y);
    Attach(ui, view, host);
    YWaitFor([&] { return host.ChildShows() && host.Painted(layout.Gain); });
    const std::vector<Window> before = host.TopLevels();
    const auto f1 = [&] { host.Pointer(host.Child(), YX11HostWindow::Centre(layout.Gain), "key F1"); };

    // F1 over Gain: the viewer of its help text.
    f1();
    Window viewer = 0;
    YWaitFor([&] { return (viewer = host.NewTopLevel(before)) != 0; });
    EXPECT_EQ(WindowTitle(host.Connection, viewer), "Information");
    if (const char* shot = std::getenv("YK_HOSTED_SCREENSHOT"))
        RunTool("import -window " + Hex(viewer) + " '" + shot + ".help.png'");

    // "Display in web browser", the left one of the two buttons along its bottom, writes the page
    // and hands its address to the desktop's opener (here a recorder on the PATH).
    char pattern[] = "/tmp/yk_hosted_openerXXXXXX";
    const std::string bin = mkdtemp(pattern);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.part\"\nmv "
                                        "\"$(dirname \"$0\")/opened.part\" \"$(dirname \"$0\")/opened\"\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(host.Connection, viewer, &attributes));
    host.Pointer(viewer, {attributes.width / 4, attributes.height - 12}, "click 1");
    YWaitFor([&] { return std::filesystem::exists(bin + "/opened"); });
    setenv("PATH", path.c_str(), 1);
    const std::string opened = ReadWhole(bin + "/opened");
    std::filesystem::remove_all(bin);
    ASSERT_EQ(opened.rfind("file://", 0), 0u) << opened;
    const std::filesystem::path page = opened.substr(7);
    EXPECT_NE(ReadWhole(page.string()).find("defines power modification applied on the output signal."),
              std::string::npos)
        << page;
    if (page.parent_path().parent_path().filename() == "Documentations")
        std::filesystem::remove_all(page.parent_path().parent_path());
    YWaitFor([&] { return host.NewTopLevel(before) == 0; });

    // Shown again, the viewer does not hold up the host's removal of the view, and goes with it.
    f1();
    YWaitFor([&] { return host.NewTopLevel(before) != 0; });
    ui.Call("removed", [&] { EXPECT_EQ(view->removed(), vst3::kResultOk); });
    YWaitFor([&] { return !host.ChildShows() && host.NewTopLevel(before) == 0; });
    ui.Call("release", [&] { EXPECT_EQ(view->release(), 0u); });
    ui.Call("terminate", [&] { instance.reset(); });
}

namespace
{
// Set in the processes of the next test: "1" where the style wizard of a first start shows.
const char* const FirstStartChild = "YK_HOSTED_FIRST_START";

// The window titled so in a viewable window (itself or one a window manager's frame holds), 0
// when there is none.
Window TitledWindowIn(Display* connection, Window window, const std::string& title, int depth = 0)
{
    if (WindowTitle(connection, window) == title)
        return window;
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (depth < 3 && XQueryTree(connection, window, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && found == 0; ++i)
            found = TitledWindowIn(connection, children[i], title, depth + 1);
    if (children)
        XFree(children);
    return found;
}

// The style wizard's window among the viewable top-level windows, 0 while there is none.
Window StyleWizardWindow(Display* connection)
{
    for (Window window : YX11HostWindow::ViewableTopLevels(connection))
        if (const Window wizard = TitledWindowIn(connection, window, "User interface configuration wizard"))
            return wizard;
    return 0;
}

// Whether the first window's top-level (a window manager's frame) stacks above the second's.
bool StacksAbove(const YX11HostWindow& host, Window upper, Window lower)
{
    const std::vector<Window> shown = host.TopLevels();
    const auto upperAt = std::find(shown.begin(), shown.end(), host.TopLevelOf(upper));
    const auto lowerAt = std::find(shown.begin(), shown.end(), host.TopLevelOf(lower));
    return upperAt != shown.end() && lowerAt != shown.end() && upperAt > lowerAt;
}
} // namespace

// Run in a process of its own by the test below; does nothing otherwise. The editor opens in
// the plug-in's default look, and the style wizard shows beside it only at the first start.
TEST(VST2HostedEditorFirstStart, InThisProcess)
{
    const char* expected = std::getenv(FirstStartChild);
    if (expected == nullptr)
        GTEST_SKIP() << "Runs in the processes of TheStyleWizardShowsAtTheFirstStartOnly.";
    const bool first = std::string(expected) == "1";
    const std::filesystem::path configuration =
        std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Quorvane/YKestrane/StyleSettings.cfg";
    EXPECT_EQ(std::filesystem::exists(configuration), !first);
    const Layout& layout = EditorLayout();
    VST2Plugin plugin;
    ASSERT_NE(plugin.Record, nullptr);
    vst2::Rect* rect = nullptr;
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    HostWindow host(rect->Right - rect->Left, rect->Bottom - rect->Top, HostWindow::Embedding::Toolkit);
    // The host's call returns without waiting for the wizard.
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host.View()), 1);
    YWaitFor(
        [&]
        {
            plugin.Dispatch(vst2::kEffectEditIdle);
            return host.ChildShows() && host.Painted(layout.Gain);
        });
    // The first start saved a configuration at once, whatever the wizard's end.
    EXPECT_TRUE(std::filesystem::exists(configuration));
    Window moved = 0;
    if (first)
    {
        Window wizard = 0;
        YWaitFor(
            [&]
            {
                plugin.Dispatch(vst2::kEffectEditIdle);
                return (wizard = StyleWizardWindow(host.Connection)) != 0;
            });
        // The host moves the editor's window into a new top-level window of its own and shows it
        // (as Ardour does after the editor opened): the wizard belongs to that one and stays
        // above it.
        const Window second =
            XCreateSimpleWindow(host.Connection, DefaultRootWindow(host.Connection), 0, 0,
                                unsigned(rect->Right - rect->Left), unsigned(rect->Bottom - rect->Top), 0, 0, 0x202020);
        XReparentWindow(host.Connection, host.Id, second, 0, 0);
        XMapWindow(host.Connection, host.Id);
        XUnmapWindow(host.Connection, host.Top);
        XMapWindow(host.Connection, second);
        XSync(host.Connection, False);
        YWaitFor(
            [&]
            {
                plugin.Dispatch(vst2::kEffectEditIdle);
                return host.Shows(host.TopLevelOf(second)) && TransientFor(host.Connection, wizard) == second &&
                       StacksAbove(host, wizard, second);
            },
            "the wizard over the host's new window");
        EXPECT_EQ(TransientFor(host.Connection, wizard), second);
        EXPECT_TRUE(StacksAbove(host, wizard, second));
        moved = second;
    }
    else
    {
        // The wizard's opening is posted while the editor opens: this idle call runs after it on
        // the plug-in's main thread and has the server do what it asked.
        plugin.Dispatch(vst2::kEffectEditIdle);
        EXPECT_EQ(StyleWizardWindow(host.Connection), 0u);
    }
    // The look is the plug-in's default one in either start.
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ((YSize{rect->Right - rect->Left, rect->Bottom - rect->Top}), layout.Size);
    plugin.Dispatch(vst2::kEffectEditClose);
    YWaitFor([&] { return StyleWizardWindow(host.Connection) == 0; });
    if (moved != 0)
        XDestroyWindow(host.Connection, moved);
}

TEST(VST2HostedEditor, TheStyleWizardShowsAtTheFirstStartOnly)
{
    char pattern[] = "/tmp/yk_hosted_firstXXXXXX";
    const std::string folder = mkdtemp(pattern);
    HostedEnvironment::AnswerFirstStartQuestions(folder);
    for (int run = 0; run < 2; ++run)
    {
        std::vector<std::string> variables{std::string(FirstStartChild) + "=" + (run == 0 ? "1" : "0"),
                                           "YK_HOSTED_USER_FOLDER=" + folder};
        for (char** variable = environ; *variable != nullptr; ++variable)
            variables.emplace_back(*variable);
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            execle("/proc/self/exe", "test_hostedit", "--gtest_filter=VST2HostedEditorFirstStart.*", "--gtest_brief=1",
                   static_cast<char*>(nullptr), environment.data());
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run;
    }
    std::filesystem::remove_all(folder);
}

// ---- A message shown on the host's thread leaves the host's loop running ----

namespace
{
// The viewable top-level window titled so among those that were not there before, 0 while none.
Window NewTopLevelTitled(const HostWindow& host, const std::vector<Window>& before, const std::string& title)
{
    for (Window window : YX11HostWindow::ViewableTopLevels(host.Connection))
        if (std::find(before.begin(), before.end(), window) == before.end() &&
            WindowTitle(host.Connection, YX11HostWindow::ClientWindow(window)) == title)
            return window;
    return 0;
}
} // namespace

TEST_F(VST3HostedEditor, ATypedTextThatIsNoValueShowsItsErrorWhileTheHostsRunLoopGoesOn)
{
    const Layout& layout = EditorLayout();
    auto instance = NewInstance();
    vst3::IEditController& controller = *instance->GetController();
    vst3::IPlugView* view = controller.createView("editor");
    ASSERT_NE(view, nullptr);
    HostWindow host(layout.Size.x, layout.Size.y);
    auto* loop = new YVST3RunLoop;
    auto* frame = new RunLoopPlugFrame(host, loop);
    ASSERT_EQ(view->setFrame(frame), vst3::kResultOk);
    ASSERT_EQ(view->attached(host.View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    DriveUntil(*loop, [&] { return host.ChildShows() && host.Painted(layout.Gain); });
    const vst3::ParamID gain = YVST3ParameterByTitle(controller, "Gain");
    ASSERT_NE(gain, vst3::ParamID(-1));
    const double before = controller.getParamNormalized(gain);

    // "abc" into Gain's entry: the error box shows, and every pass of the host's loop returns
    // while it does (a box with a loop of its own would hold the pass that showed it).
    const std::vector<Window> windows = host.TopLevels();
    host.DoubleClick(host.Child(), YX11HostWindow::Centre(layout.Gain));
    Window entry = 0;
    DriveUntil(*loop, [&] { return (entry = host.NewTopLevel(windows)) != 0; });
    YX11HostWindow::Keys(entry, "a b c Return");
    Window box = 0;
    int passes = 0;
    DriveUntil(*loop,
               [&]
               {
                   ++passes;
                   return (box = NewTopLevelTitled(host, windows, "Error")) != 0;
               });
    // The host's loop goes on serving the editor's timer with the box open.
    const int calls = loop->GetCallCount();
    DriveUntil(*loop, [&] { return loop->GetCallCount() > calls + 3; });
    EXPECT_TRUE(host.Shows(box));

    // Its "Close", the default button, takes Return; the value stays.
    YX11HostWindow::Keys(box, "Return");
    DriveUntil(*loop, [&] { return !host.Shows(box) && host.NewTopLevel(windows) == 0; });
    EXPECT_EQ(controller.getParamNormalized(gain), before);

    // The editor goes on: a typed value reaches the host.
    instance->GetComponentHandler().TakeCalls();
    host.DoubleClick(host.Child(), YX11HostWindow::Centre(layout.Gain));
    DriveUntil(*loop, [&] { return (entry = host.NewTopLevel(windows)) != 0; });
    YX11HostWindow::Keys(entry, "minus 3 Return");
    double told = -1;
    DriveUntil(*loop,
               [&]
               {
                   for (const auto& call : instance->GetComponentHandler().GetCalls())
                       if (call.Kind == YVST3ComponentHandler::CallKind::PerformEdit && call.Id == gain)
                           told = call.Value;
                   return told >= 0;
               });
    EXPECT_NEAR(told, (-3.0 + 24.0) / 48.0, 1e-9);

    // Shown again and left open, the box goes with the view's removal.
    host.DoubleClick(host.Child(), YX11HostWindow::Centre(layout.Gain));
    DriveUntil(*loop, [&] { return (entry = host.NewTopLevel(windows)) != 0; });
    YX11HostWindow::Keys(entry, "x Return");
    DriveUntil(*loop, [&] { return (box = NewTopLevelTitled(host, windows, "Error")) != 0; });
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    YWaitFor([&] { return !host.ChildShows() && host.NewTopLevel(windows) == 0; });
    EXPECT_EQ(view->setFrame(nullptr), vst3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    frame->release();
    EXPECT_EQ(loop->release(), 0u);
}

TEST(VST2HostedEditor, ATypedTextThatIsNoValueShowsItsErrorWhileTheHostsIdleCallsReturn)
{
    const Layout& layout = EditorLayout();
    VST2Plugin plugin;
    ASSERT_NE(plugin.Record, nullptr);
    vst2::Rect* rect = nullptr;
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    HostWindow host(rect->Right - rect->Left, rect->Bottom - rect->Top);
    ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditOpen, 0, 0, host.View()), 1);
    const auto idle = [&](const std::function<bool()>& condition)
    {
        YWaitFor(
            [&]
            {
                plugin.Dispatch(vst2::kEffectEditIdle);
                return condition();
            });
    };
    idle([&] { return host.ChildShows() && host.Painted(layout.Gain); });
    const int gain = FindVST2Parameter(plugin, "Gain");
    ASSERT_GE(gain, 0);
    const float before = plugin.Record->GetParameter(plugin.Record, gain);

    const std::vector<Window> windows = host.TopLevels();
    host.DoubleClick(host.Child(), YX11HostWindow::Centre(layout.Gain));
    Window entry = 0;
    idle([&] { return (entry = host.NewTopLevel(windows)) != 0; });
    YX11HostWindow::Keys(entry, "a b c Return");
    Window box = 0;
    idle([&] { return (box = NewTopLevelTitled(host, windows, "Error")) != 0; });
    // The host's idle calls and its questions return while the box shows.
    for (int i = 0; i < 5; ++i)
    {
        plugin.Dispatch(vst2::kEffectEditIdle);
        ASSERT_EQ(plugin.Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
    }
    EXPECT_TRUE(host.Shows(box));
    YX11HostWindow::Keys(box, "Return");
    idle([&] { return !host.Shows(box) && host.NewTopLevel(windows) == 0; });
    EXPECT_EQ(plugin.Record->GetParameter(plugin.Record, gain), before);

    // Left open, the box goes with the editor's close.
    host.DoubleClick(host.Child(), YX11HostWindow::Centre(layout.Gain));
    idle([&] { return (entry = host.NewTopLevel(windows)) != 0; });
    YX11HostWindow::Keys(entry, "x Return");
    idle([&] { return NewTopLevelTitled(host, windows, "Error") != 0; });
    plugin.Dispatch(vst2::kEffectEditClose);
    YWaitFor([&] { return !host.ChildShows() && host.NewTopLevel(windows) == 0; });
}
