#include "YX11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

std::unique_ptr<YWindow> MakeBandsWindow()
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    layout->AddControl(new YBandsControl(window.get(), {160, 90}));
    window->ShowWindow();
    return window;
}

} // namespace

// Unless the user chose the GPU, a renderer that draws in software (Mesa's llvmpipe on Xvfb) is
// left alone and windows paint through the bitmap drawer; the choice read from the GPU settings
// brings OpenGL back for the windows made after it.
TEST_F(YX11Test, SoftwareOpenGLLeavesPaintingToTheBitmapDrawerUnlessTheUserChoseTheGPU)
{
    YWindows::GPUMode = 1;
    auto automatic = MakeBandsWindow();
    EXPECT_FALSE(System->UsesOpenGL(automatic.get()));
    EXPECT_TRUE(System->GetAlerts().empty());
    EXPECT_EQ(YWindows::GPUMode, 1);
    PumpUntil([&] { return System->IsVisible(automatic.get()); });
    YBitmap shot;
    ASSERT_TRUE(System->GetScreenShot(automatic.get(), &shot));
    EXPECT_EQ(shot.GetSize(), automatic->GetEffectiveSize());

    const std::filesystem::path settings = Windows->GetGPUSettingsPath().ToStdString();
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << "<GPU Enable=\"1\"/>";
    Windows->ReadGPUSettings();
    EXPECT_TRUE(YWindows::GPUModeChosen);
    auto chosen = MakeBandsWindow();
    EXPECT_TRUE(System->UsesOpenGL(chosen.get()));
}

// One test for both, so that GLX meets one display connection only: Mesa keeps a little memory
// for every connection it served, which the leak check would report.
// A failed OpenGL set-up turns the GPU off for the process and tells the user once; with the GPU
// on again, the OpenGL picture of a window, read back with glReadPixels, is the software picture:
// the bands are flat fills, so every channel of every pixel lies within 2 levels of the bitmap
// drawer's.
TEST_F(YX11Test, OpenGLPaintingFallsBackOnFailureAndMatchesTheSoftwarePicture)
{
    // The user chose the GPU: OpenGL draws also through Mesa's software renderer.
    YWindows::GPUModeChosen = true;
    YWindows::GPUMode = 1;
    System->FailNextOpenGLSetUp = true;
    auto failed = MakeBandsWindow();
    EXPECT_EQ(YWindows::GPUMode, 0);
    EXPECT_FALSE(System->UsesOpenGL(failed.get()));
    ASSERT_EQ(System->GetAlerts().size(), 1u);
    EXPECT_NE(System->GetAlerts()[0].ToStdString().find("out of GPU resources"), std::string::npos);
    PumpUntil([&] { return System->IsVisible(failed.get()); });
    YBitmap shot;
    ASSERT_TRUE(System->GetScreenShot(failed.get(), &shot));
    EXPECT_EQ(shot.GetSize(), failed->GetEffectiveSize());
    // Later windows paint by software without a second notice.
    auto software = MakeBandsWindow();
    EXPECT_FALSE(System->UsesOpenGL(software.get()));
    EXPECT_EQ(System->GetAlerts().size(), 1u);

    YWindows::GPUMode = 1;
    auto accelerated = MakeBandsWindow();
    ASSERT_TRUE(System->UsesOpenGL(accelerated.get())) << "No GLX visual on this display.";
    PumpUntil([&] { return System->IsVisible(software.get()) && System->IsVisible(accelerated.get()); });
    YBitmap expected, got;
    ASSERT_TRUE(System->GetScreenShot(software.get(), &expected));
    ASSERT_TRUE(System->GetScreenShot(accelerated.get(), &got));
    ASSERT_EQ(got.GetSize(), expected.GetSize());
    int worst = 0;
    for (int y = 0; y < got.GetHeight(); y++)
        for (int x = 0; x < got.GetWidth(); x++)
        {
            const YColor& a = got.GetRow(y)[x];
            const YColor& b = expected.GetRow(y)[x];
            worst = std::max({worst, std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)});
        }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(System->GetAlerts().size(), 1u);
}

namespace
{

// A window that takes dropped files and records them.
class YDropWindow : public YWindow
{
public:
    YDropWindow() : YWindow(nullptr, "drop", "Drop")
    {
        SetFlag(YFlagAutoSaveState, false);
        SetFlag(YFlagAcceptsFiles);
        YLayoutTop* layout = new YLayoutTop(this);
        layout->AddControl(new YBandsControl(this));
    }
    bool AcceptFiles(const std::vector<YString>& paths) override
    {
        Dropped = paths;
        return true;
    }
    std::vector<YString> Dropped;
};

// The source side of an XDND drag, as a file manager runs it, on a connection of its own.
class YDragSource
{
public:
    YDragSource()
    {
        Display = XOpenDisplay(nullptr);
        Window = XCreateSimpleWindow(Display, DefaultRootWindow(Display), 0, 0, 10, 10, 0, 0, 0);
        auto atom = [this](const char* name) { return XInternAtom(Display, name, False); };
        Enter = atom("XdndEnter"), Position = atom("XdndPosition"), StatusAtom = atom("XdndStatus");
        Drop = atom("XdndDrop"), Finished = atom("XdndFinished"), Selection = atom("XdndSelection");
        Copy = atom("XdndActionCopy"), UriList = atom("text/uri-list");
        XSetSelectionOwner(Display, Selection, Window, CurrentTime);
        XSync(Display, False);
    }
    ~YDragSource()
    {
        XDestroyWindow(Display, Window);
        XCloseDisplay(Display);
    }

    void Send(unsigned long target, ::Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(Window);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(Display, target, False, NoEventMask, &event);
        XFlush(Display);
    }

    // Handles what the target sent: the status, the request for the data, the end.
    void Serve(const std::string& list)
    {
        while (XPending(Display))
        {
            XEvent event;
            XNextEvent(Display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == StatusAtom)
                Accepted = event.xclient.data.l[1] & 1, StatusSeen = true;
            if (event.type == ClientMessage && event.xclient.message_type == Finished)
                FinishedSeen = true, FinishedAccepted = event.xclient.data.l[1] & 1;
            if (event.type == SelectionRequest)
            {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XChangeProperty(Display, request.requestor, request.property, UriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.property = request.property;
                reply.xselection.time = request.time;
                XSendEvent(Display, request.requestor, False, NoEventMask, &reply);
                XFlush(Display);
            }
        }
    }

    ::Display* Display;
    ::Window Window;
    ::Atom Enter, Position, StatusAtom, Drop, Finished, Selection, Copy, UriList;
    bool StatusSeen = false, Accepted = false, FinishedSeen = false, FinishedAccepted = false;
};

} // namespace

TEST_F(YX11Test, AnXdndDropDeliversThePathsInOrder)
{
    YDropWindow window;
    window.ShowWindow();
    PumpUntil([&] { return System->IsVisible(&window); });
    unsigned long target = System->GetXWindow(&window);
    const std::string list = "file:///tmp/first%20take.wav\r\nfile:///tmp/second.flac\r\n";
    YDragSource source;
    source.Send(target, source.Enter, 5L << 24, long(source.UriList), 0, 0);
    source.Send(target, source.Position, 0, (10 << 16) | 10, CurrentTime, long(source.Copy));
    PumpUntil(
        [&]
        {
            source.Serve(list);
            return source.StatusSeen;
        });
    EXPECT_TRUE(source.Accepted);
    source.Send(target, source.Drop, 0, CurrentTime, 0, 0);
    PumpUntil(
        [&]
        {
            source.Serve(list);
            return source.FinishedSeen;
        });
    EXPECT_TRUE(source.FinishedAccepted);
    ASSERT_EQ(window.Dropped.size(), 2u);
    EXPECT_EQ(window.Dropped[0], YString("/tmp/first take.wav"));
    EXPECT_EQ(window.Dropped[1], YString("/tmp/second.flac"));
}

TEST_F(YX11Test, ADragWithoutFileNamesIsRefused)
{
    YDropWindow window;
    window.ShowWindow();
    PumpUntil([&] { return System->IsVisible(&window); });
    unsigned long target = System->GetXWindow(&window);
    YDragSource source;
    source.Send(target, source.Enter, 5L << 24, long(XA_STRING), 0, 0);
    source.Send(target, source.Position, 0, (10 << 16) | 10, CurrentTime, long(source.Copy));
    PumpUntil(
        [&]
        {
            source.Serve("");
            return source.StatusSeen;
        });
    EXPECT_FALSE(source.Accepted);
    source.Send(target, source.Drop, 0, CurrentTime, 0, 0);
    PumpUntil(
        [&]
        {
            source.Serve("");
            return source.FinishedSeen;
        });
    EXPECT_FALSE(source.FinishedAccepted);
    EXPECT_TRUE(window.Dropped.empty());
}
