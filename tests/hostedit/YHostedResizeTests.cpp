// The editor's size in this repository's hosts on an X server, under a window manager: a drag of
// the editor's corner asks the host (VST 3 resizeView, VST 2.4 audioMasterSizeWindow) and the
// editor takes the size the host then gives it, or keeps its own when the host refuses; a size
// that a project's state brings, whatever its numbers, is held between the editor's smallest
// size and the screen, also in the answer before the editor exists.
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Rect.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/host/YVST3RunLoop.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3View.h"

#include "tests/support/YRunUntil.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Embedding = YX11HostWindow::Embedding;

std::vector<uint8_t> InflateState(const std::vector<uint8_t>& compressed)
{
    for (size_t size = size_t(1) << 16; size <= size_t(1) << 24; size *= 4)
    {
        std::vector<uint8_t> plain(size);
        uLongf length = plain.size();
        const int result = uncompress(plain.data(), &length, compressed.data(), compressed.size());
        if (result == Z_OK)
        {
            plain.resize(length);
            return plain;
        }
        if (result != Z_BUF_ERROR)
            break;
    }
    return {};
}

// The state's document with its editor size replaced.
std::vector<uint8_t> WithEditorSize(const std::vector<uint8_t>& compressed, const std::string& size)
{
    const std::vector<uint8_t> plain = InflateState(compressed);
    std::string document(plain.begin(), plain.end());
    const size_t at = document.find(" EditorSize=\"");
    if (at == std::string::npos)
        return {};
    const size_t end = document.find('"', at + 13);
    document.replace(at, end + 1 - at, " EditorSize=\"" + size + "\"");
    return std::vector<uint8_t>(document.begin(), document.end());
}

// Sizes a state may bring: too large, at the ends of the numbers, too small, unreadable.
const char* const HostileSizes[] = {"1000000000,1000000000",
                                    "2147483647,2147483647",
                                    "-2147483648,-2147483648",
                                    "1,1",
                                    "1e999,1e999",
                                    "0,100000",
                                    "100000,0",
                                    "3,2147483647",
                                    "abc,def"};

YSize ScreenSize()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {0, 0};
    const YSize size{DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    XCloseDisplay(display);
    return size;
}

// A drag of the editor's bottom right corner by the distance, as one xdotool command.
std::string CornerDrag(int dx, int dy)
{
    return "mousedown 1 mousemove_relative -- " + std::to_string(dx / 2) + " " + std::to_string(dy / 2) +
           " mousemove_relative -- " + std::to_string(dx - dx / 2) + " " + std::to_string(dy - dy / 2) + " mouseup 1";
}

// ---- VST 3 on the host's run loop ----

// The host's frame: records the sizes the view asks for; agreeing, it sizes its window and the
// view as a host does; refusing, it leaves both.
class SizingFrame : public YVST3Object<vst3::IPlugFrame>
{
public:
    SizingFrame(YVST3RunLoop* loop, YX11HostWindow*& window) : Loop(loop), Window(window) {}
    vst3::tresult queryInterface(const vst3::TUID interfaceID, void** object) override
    {
        if (object != nullptr && vst3::IsSameUid(interfaceID, vst3::IRunLoop::iid))
        {
            Loop->addRef();
            *object = static_cast<vst3::IRunLoop*>(Loop);
            return vst3::kResultOk;
        }
        return YVST3Object<vst3::IPlugFrame>::queryInterface(interfaceID, object);
    }
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override
    {
        Requests.push_back({size->right - size->left, size->bottom - size->top});
        if (!Agrees)
            return vst3::kResultFalse;
        if (Window != nullptr)
            Window->Resize(Requests.back().x, Requests.back().y);
        view->onSize(size);
        return vst3::kResultOk;
    }
    YVST3RunLoop* Loop;
    YX11HostWindow*& Window;
    bool Agrees = true;
    std::vector<YSize> Requests;
};

class VST3HostedResize : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static auto* const kept = new std::shared_ptr<YVST3PluginModule>(YVST3PluginModule::Open(YK_VST3_BUNDLE));
        Module = *kept;
    }
    static void TearDownTestSuite() { Module.reset(); }

    void SetUp() override
    {
        Instance = std::make_unique<YVST3PluginLoader>(Module);
        Instance->Prepare(48000.0, 512);
        Loop = new YVST3RunLoop;
        Frame = new SizingFrame(Loop, Sized);
    }
    void TearDown() override
    {
        Close();
        Frame->release();
        Loop->release();
        Instance.reset();
    }
    // Opens the view in a toolkit's window of the size the view answers.
    void Open()
    {
        View = Instance->GetController()->createView("editor");
        ASSERT_NE(View, nullptr);
        vst3::ViewRect size{};
        ASSERT_EQ(View->getSize(&size), vst3::kResultOk);
        Host = std::make_unique<YX11TolerantHostWindow>(size.right, size.bottom, Embedding::Toolkit);
        Sized = Host.get();
        Host->WaitStep = [&] { RunOnce(); };
        ASSERT_EQ(View->setFrame(Frame), vst3::kResultOk);
        ASSERT_EQ(View->attached(Host->View(), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        Drive("the editor shows in the host", [&] { return Host->ShownChild() != 0; });
    }
    void Close()
    {
        if (View == nullptr)
            return;
        View->removed();
        View->setFrame(nullptr);
        View->release();
        View = nullptr;
        Sized = nullptr;
        Host.reset();
    }
    void RunOnce()
    {
        Host->ReadEvents();
        Loop->RunOnce(20);
    }
    void Drive(const std::string& what, const std::function<bool()>& condition, const char* file = __builtin_FILE(),
               int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [&] { RunOnce(); }, what, file, line);
    }
    YSize ViewSize()
    {
        vst3::ViewRect size{};
        EXPECT_EQ(View->getSize(&size), vst3::kResultOk);
        return {size.right - size.left, size.bottom - size.top};
    }

    static std::shared_ptr<YVST3PluginModule> Module;
    std::unique_ptr<YVST3PluginLoader> Instance;
    YVST3RunLoop* Loop = nullptr;
    SizingFrame* Frame = nullptr;
    vst3::IPlugView* View = nullptr;
    std::unique_ptr<YX11HostWindow> Host;
    // The host's window that the frame sizes, while the view is open.
    YX11HostWindow* Sized = nullptr;
};
std::shared_ptr<YVST3PluginModule> VST3HostedResize::Module;

} // namespace

TEST_F(VST3HostedResize, ACornerDragAsksTheHostAndTheEditorTakesItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case
    {
        const char* Name;
        int Dx, Dy;
        bool Agrees;
    };
    const Case cases[] = {
        {"smaller", -160, -90, true},
        {"larger", 120, 70, true},
        {"refused", -100, -60, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Frame->Agrees = c.Agrees;
        Frame->Requests.clear();
        const YSize before = ViewSize();
        const Window editor = Host->ShownChild();
        ASSERT_EQ(Host->ChildSize(), before);
        Host->Pointer(editor, {before.x - 2, before.y - 2}, CornerDrag(c.Dx, c.Dy));
        Drive("the host is asked for the dragged size",
              [&]
              {
                  return !Frame->Requests.empty() && std::abs(Frame->Requests.back().x - (before.x + c.Dx)) <= 4 &&
                         std::abs(Frame->Requests.back().y - (before.y + c.Dy)) <= 4;
              });
        const YSize asked = Frame->Requests.back();
        const YSize taken = c.Agrees ? asked : before;
        Drive("the editor's window has the host's size", [&] { return Host->ChildSize() == taken; });
        EXPECT_EQ(ViewSize(), taken);
    }
}

TEST_F(VST3HostedResize, ASizeAStateBringsIsHeldBetweenTheSmallestSizeAndTheScreen)
{
    // The editor's smallest size, as the view's constraint answers it.
    ASSERT_NO_FATAL_FAILURE(Open());
    vst3::ViewRect smallest{0, 0, 1, 1};
    ASSERT_EQ(View->checkSizeConstraint(&smallest), vst3::kResultOk);
    const YSize minimal{smallest.right, smallest.bottom}, screen = ScreenSize();
    Close();
    ASSERT_GT(minimal.x, 4);
    ASSERT_GT(minimal.y, 4);
    const std::vector<uint8_t> state = Instance->GetState();
    for (const char* size : HostileSizes)
    {
        SCOPED_TRACE(size);
        // A new instance: its editor does not exist when the host asks its size.
        Instance = std::make_unique<YVST3PluginLoader>(Module);
        ASSERT_EQ(Instance->SetState(WithEditorSize(state, size)), vst3::kResultOk);
        Instance->Prepare(48000.0, 512);
        View = Instance->GetController()->createView("editor");
        ASSERT_NE(View, nullptr);
        const YSize answered = ViewSize();
        EXPECT_GE(answered.x, minimal.x);
        EXPECT_GE(answered.y, minimal.y);
        EXPECT_LE(answered.x, screen.x);
        EXPECT_LE(answered.y, screen.y);
        View->release();
        View = nullptr;
        // Opened, the editor takes a size within the same bounds.
        ASSERT_NO_FATAL_FAILURE(Open());
        const YSize opened = ViewSize();
        EXPECT_GE(opened.x, minimal.x);
        EXPECT_GE(opened.y, minimal.y);
        EXPECT_LE(opened.x, screen.x);
        EXPECT_LE(opened.y, screen.y);
        Drive("the editor's window has the editor's size", [&] { return Host->ChildSize() == opened; });
        Close();
    }
}

// ---- VST 2.4: the host calls the editor on this thread ----

namespace
{

struct VST2SizingHost
{
    bool Agrees = true;
    YX11HostWindow* Window = nullptr;
    std::vector<YSize> Requests;
    // How much taller than the editor the host makes the window that holds it.
    int Gap = 0;
    // The host's thread, and the size requests that came on another.
    std::thread::id Thread;
    int Foreign = 0;
};
VST2SizingHost SizingHost;

vst2::IntPtr SizingVST2Host(vst2::Effect*, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void*, float)
{
    if (opcode == vst2::kHostVersion)
        return 2400;
    if (opcode == vst2::kHostSizeWindow)
    {
        if (std::this_thread::get_id() != SizingHost.Thread)
            ++SizingHost.Foreign;
        SizingHost.Requests.push_back({index, int(value)});
        if (!SizingHost.Agrees)
            return 0;
        if (SizingHost.Window != nullptr)
            SizingHost.Window->Resize(index, int(value) + SizingHost.Gap);
        return 1;
    }
    return 0;
}

class VST2HostedResize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SizingHost = {};
        SizingHost.Thread = std::this_thread::get_id();
        ASSERT_NO_FATAL_FAILURE(Make());
    }
    void TearDown() override
    {
        Destroy();
        // The host resizes its window on its own thread only.
        EXPECT_EQ(SizingHost.Foreign, 0) << "size requests came off the host's thread";
    }
    void Make()
    {
        static void* library = dlopen(YK_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto entry = library ? reinterpret_cast<vst2::MainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
        ASSERT_NE(entry, nullptr);
        Record = entry(&SizingVST2Host);
        ASSERT_NE(Record, nullptr);
    }
    void Destroy()
    {
        Close();
        if (Record != nullptr)
            Dispatch(vst2::kEffectClose);
        Record = nullptr;
    }
    vst2::IntPtr Dispatch(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* pointer = nullptr)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, 0.0f);
    }
    YSize Rectangle()
    {
        vst2::Rect* rect = nullptr;
        EXPECT_EQ(Dispatch(vst2::kEffectEditGetRect, 0, 0, &rect), 1);
        if (rect == nullptr)
            return {0, 0};
        return {rect->Right - rect->Left, rect->Bottom - rect->Top};
    }
    void Open()
    {
        const YSize size = Rectangle();
        Host = std::make_unique<YX11TolerantHostWindow>(size.x, size.y, Embedding::Toolkit);
        SizingHost.Window = Host.get();
        Host->WaitStep = [&] { IdleOnce(); };
        ASSERT_EQ(Dispatch(vst2::kEffectEditOpen, 0, 0, Host->View()), 1);
        Idle("the editor shows in the host", [&] { return Host->ShownChild() != 0; });
    }
    void Close()
    {
        if (!Host)
            return;
        Dispatch(vst2::kEffectEditClose);
        SizingHost.Window = nullptr;
        Host.reset();
    }
    void IdleOnce()
    {
        Host->ReadEvents();
        Dispatch(vst2::kEffectEditIdle);
        YWaitStep();
    }
    void Idle(const std::string& what, const std::function<bool()>& condition, const char* file = __builtin_FILE(),
              int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [&] { IdleOnce(); }, what, file, line);
    }
    std::vector<unsigned char> Chunk()
    {
        void* data = nullptr;
        const vst2::IntPtr size = Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        const auto* bytes = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }

    vst2::Effect* Record = nullptr;
    std::unique_ptr<YX11HostWindow> Host;
};

} // namespace

TEST_F(VST2HostedResize, ACornerDragAsksTheHostAndTheEditorTakesItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case
    {
        const char* Name;
        int Dx, Dy;
        bool Agrees;
    };
    const Case cases[] = {
        {"smaller", -160, -90, true},
        {"larger", 120, 70, true},
        {"refused", -100, -60, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SizingHost.Agrees = c.Agrees;
        SizingHost.Requests.clear();
        const YSize before = Host->ChildSize();
        Host->Pointer(Host->ShownChild(), {before.x - 2, before.y - 2}, CornerDrag(c.Dx, c.Dy));
        Idle("the host is asked for the dragged size",
             [&]
             {
                 return !SizingHost.Requests.empty() &&
                        std::abs(SizingHost.Requests.back().x - (before.x + c.Dx)) <= 4 &&
                        std::abs(SizingHost.Requests.back().y - (before.y + c.Dy)) <= 4;
             });
        const YSize taken = c.Agrees ? SizingHost.Requests.back() : before;
        Idle("the editor's window has the host's size",
             [&] { return Host->ChildSize() == taken && Host->WindowSize(Host->Id) == taken; });
        EXPECT_EQ(Rectangle(), taken);
    }
}

TEST_F(VST2HostedResize, ASizeAStateBringsIsHeldBetweenTheSmallestSizeAndTheScreen)
{
    const std::vector<unsigned char> compressed = Chunk();
    ASSERT_FALSE(compressed.empty());
    const std::vector<uint8_t> state(compressed.begin(), compressed.end());
    const YSize screen = ScreenSize();
    for (const char* size : HostileSizes)
    {
        SCOPED_TRACE(size);
        Destroy();
        ASSERT_NO_FATAL_FAILURE(Make());
        std::vector<uint8_t> loaded = WithEditorSize(state, size);
        ASSERT_FALSE(loaded.empty());
        ASSERT_EQ(Dispatch(vst2::kEffectSetChunk, 0, vst2::IntPtr(loaded.size()), loaded.data()), 1);
        // Before the editor exists.
        const YSize answered = Rectangle();
        EXPECT_GT(answered.x, 4);
        EXPECT_GT(answered.y, 4);
        EXPECT_LE(answered.x, screen.x);
        EXPECT_LE(answered.y, screen.y);
        // Opened, at most the screen.
        ASSERT_NO_FATAL_FAILURE(Open());
        const YSize opened = Rectangle();
        EXPECT_LE(opened.x, screen.x);
        EXPECT_LE(opened.y, screen.y);
        Idle("the editor's window has the editor's size", [&] { return Host->ChildSize() == opened; });
    }
}

TEST_F(VST2HostedResize, AHostWhoseWindowFollowsTheEditorsWithAGapLeavesItAtItsSize)
{
    // As Ardour's window for a VST 2.4 editor: the editor opens in a window of 1 x 1; the host then
    // asks for the editor's size and gives the window that holds it that size and a few pixels
    // more (its toolkit's share), and sizes it so again whenever the editor's window changes size.
    // The editor opens at its default size, which stays; a corner drag makes it smaller than its
    // default and larger again, and the host's window follows each time.
    const YSize opening = Rectangle();
    SizingHost.Gap = 6;
    Host = std::make_unique<YX11TolerantHostWindow>(1, 1, Embedding::Toolkit);
    SizingHost.Window = Host.get();
    // One round: the editor handles what the server holds for it, then the host takes the
    // changes of the editor's window and follows them; quiet when nothing changed.
    YSize followed{0, 0};
    const auto round = [&]
    {
        Dispatch(vst2::kEffectEditIdle);
        Dispatch(vst2::kEffectEditIdle);
        XSync(Host->Connection, False);
        bool quiet = true;
        while (XPending(Host->Connection) > 0)
        {
            XEvent event;
            XNextEvent(Host->Connection, &event);
            quiet = false;
            if (event.type != ConfigureNotify || event.xconfigure.window == Host->Id ||
                event.xconfigure.window == Host->Top)
                continue;
            const YSize child{event.xconfigure.width, event.xconfigure.height};
            if (!(child == followed))
            {
                followed = child;
                Host->Resize(child.x, child.y + SizingHost.Gap);
            }
        }
        return quiet;
    };
    Host->WaitStep = [&] { round(); };
    ASSERT_EQ(Dispatch(vst2::kEffectEditOpen, 0, 0, Host->View()), 1);
    const YSize asked = Rectangle();
    EXPECT_EQ(asked, opening);
    Host->Resize(asked.x, asked.y + SizingHost.Gap);
    // At the screen's corner, where a larger window stays on the screen.
    XMoveWindow(Host->Connection, Host->Top, 0, 0);
    const auto settle = [&](const char* what)
    { YRunUntil([&] { return Host->ShownChild() != 0 && round(); }, [] {}, what); };
    settle("the editor's window and the host's settle");
    EXPECT_EQ(Host->ChildSize(), opening);
    EXPECT_EQ(Host->WindowSize(Host->Id), (YSize{opening.x, opening.y + SizingHost.Gap}));
    EXPECT_EQ(Rectangle(), opening);

    struct Case
    {
        const char* Name;
        int Dx, Dy;
    };
    const Case cases[] = {{"smaller than the default", -300, -120}, {"larger again", 360, 150}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SizingHost.Requests.clear();
        const YSize before = Host->ChildSize();
        Host->Pointer(Host->ShownChild(), {before.x - 2, before.y - 2}, CornerDrag(c.Dx, c.Dy));
        YRunUntil(
            [&]
            {
                return !SizingHost.Requests.empty() &&
                       std::abs(SizingHost.Requests.back().x - (before.x + c.Dx)) <= 4 &&
                       std::abs(SizingHost.Requests.back().y - (before.y + c.Dy)) <= 4;
            },
            [&] { round(); }, "the host is asked for the dragged size");
        settle("the editor's window and the host's settle after the drag");
        const YSize taken = SizingHost.Requests.back();
        EXPECT_EQ(Host->ChildSize(), taken);
        EXPECT_EQ(Host->WindowSize(Host->Id), (YSize{taken.x, taken.y + SizingHost.Gap}));
        EXPECT_EQ(Rectangle(), taken);
        if (c.Dx < 0)
        {
            EXPECT_LT(taken.x, opening.x);
        }
    }
}
