#include "YX11TestSupport.h"

#include "presets/YClipboardStore.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sys/wait.h>

namespace
{

// A window with one control filling it, shown.
struct Shown
{
    std::unique_ptr<YWindow> Window;
    YBandsControl* Bands;
};

Shown MakeShownWindow(YSize size = {120, 80})
{
    Shown made;
    made.Window = std::make_unique<YWindow>(nullptr, "w", "Window");
    made.Window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(made.Window.get());
    made.Bands = new YBandsControl(made.Window.get(), size);
    layout->AddControl(made.Bands);
    made.Window->MoveWindow(40, 30);
    made.Window->ShowWindow();
    return made;
}

// The editor as a host adapter makes it: a window control created for embedding, recording the
// sizes its native frame gives it.
class YEmbeddedEditor : public YControl
{
public:
    YEmbeddedEditor() : YControl(nullptr, "editor")
    {
        SetSizeField({200, 100});
        CreateEmbeddedWindow(0, true);
        SetFlag(YFlagAutoSaveState, false);
        YLayoutTop* layout = new YLayoutTop(this);
        layout->AddControl(new YBandsControl(this, {100, 50}));
    }
    void Resize(const YSize& size) override
    {
        Sizes.push_back(size);
        YControl::Resize(size);
    }
    std::vector<YSize> Sizes;
};

// The X parent of a window, as the server sees it.
unsigned long ParentOf(Display* display, unsigned long window)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children)
        XFree(children);
    return parent;
}

} // namespace

TEST_F(YX11Test, AWindowMapsAndAnXdotoolClickReachesItsControl)
{
    Shown made = MakeShownWindow();
    PumpUntil([&] { return System->IsVisible(made.Window.get()); });
    YClickCounter counter;
    made.Bands->OnClick.AddHandler(&counter, &YClickCounter::OnClick);
    YRect rect = made.Bands->GetRectInWindow();
    std::string command = "xdotool mousemove --window " + Hex(System->GetXWindow(made.Window.get())) + " " +
                          std::to_string(rect.x1 + 10) + " " + std::to_string(rect.y1 + 10) + " click 1";
    RunServed(command);
    PumpUntil([&] { return !counter.Clicks.empty(); });
    EXPECT_EQ(counter.Clicks, std::vector<YControl*>{made.Bands});
}

TEST_F(YX11Test, TheScreenShowsTheWindowsBitmap)
{
    Shown made = MakeShownWindow();
    PumpUntil(
        [&]
        {
            const YBitmap* bitmap = System->GetWindowBitmap(made.Window.get());
            return System->IsVisible(made.Window.get()) && bitmap->GetWidth() > 0;
        });
    const YBitmap& bitmap = *System->GetWindowBitmap(made.Window.get());
    std::string raw = RunServed("import -window " + Hex(System->GetXWindow(made.Window.get())) + " -depth 8 rgb:-");
    ASSERT_EQ(raw.size(), size_t(bitmap.GetWidth()) * bitmap.GetHeight() * 3);
    int differing = 0;
    for (int y = 0; y < bitmap.GetHeight(); y++)
        for (int x = 0; x < bitmap.GetWidth(); x++)
        {
            const YColor& want = bitmap.GetRow(y)[x];
            const unsigned char* got =
                reinterpret_cast<const unsigned char*>(raw.data()) + (size_t(y) * bitmap.GetWidth() + x) * 3;
            differing += got[0] != want.R || got[1] != want.G || got[2] != want.B;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(YX11Test, AnEditorFollowsTheHostWindowItIsEmbeddedIn)
{
    // The host's side: a window of its own on its own connection.
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    Window hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(host, hostWindow);
    XSync(host, False);

    YEmbeddedEditor editor;
    System->EmbedWindow(&editor, reinterpret_cast<void*>(hostWindow), false);
    editor.ShowWindow();
    unsigned long own = System->GetXWindow(&editor);
    EXPECT_EQ(ParentOf(host, own), hostWindow);
    PumpUntil([&] { return System->IsVisible(&editor); });

    // The host resizes its window; the editor follows.
    XResizeWindow(host, hostWindow, 520, 330);
    XSync(host, False);
    PumpUntil([&] { return editor.GetSize() == YSize{520, 330}; });
    EXPECT_EQ(editor.Sizes.back(), (YSize{520, 330}));

    // Detached, the window goes back to the root, unmapped, and can be embedded again.
    System->EmbedWindow(&editor, nullptr, false);
    EXPECT_EQ(ParentOf(host, own), DefaultRootWindow(host));
    EXPECT_FALSE(System->IsVisible(&editor));
    System->EmbedWindow(&editor, reinterpret_cast<void*>(hostWindow), false);
    EXPECT_EQ(ParentOf(host, own), hostWindow);
    System->EmbedWindow(&editor, nullptr, false);
    XDestroyWindow(host, hostWindow);
    XCloseDisplay(host);
}

// A host that builds its editor window in one top-level and moves it into another after the
// editor's window was shown (as hosts that embed through a socket do): the window stays transient
// for the top-level that holds the editor now, never for one that is gone.
TEST_F(YX11Test, AWindowOfAnEmbeddedEditorFollowsTheHostsTopLevel)
{
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    const Window first = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 400, 300, 0, 0, 0);
    const Window second = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 400, 300, 0, 0, 0);
    const Window holder = XCreateSimpleWindow(host, first, 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(host, holder);
    XMapWindow(host, first);
    XSync(host, False);
    YEmbeddedEditor editor;
    System->EmbedWindow(&editor, reinterpret_cast<void*>(holder), false);
    editor.ShowWindow();
    PumpUntil([&] { return System->IsVisible(&editor); });

    YWindow window(nullptr, "owned", "Owned");
    window.SetFlag(YFlagAutoSaveState, false);
    (new YLayoutTop(&window))->AddControl(new YBandsControl(&window, {80, 40}));
    window.Show(&editor);
    PumpUntil([&] { return System->IsVisible(&window); });
    const auto transientFor = [&]
    {
        Window owner = 0;
        XSync(host, False);
        return XGetTransientForHint(host, System->GetXWindow(&window), &owner) ? owner : Window(0);
    };
    EXPECT_EQ(transientFor(), first);

    // The holder moves to the other top-level, the first goes.
    XReparentWindow(host, holder, second, 0, 0);
    XMapWindow(host, second);
    XDestroyWindow(host, first);
    XSync(host, False);
    // The server's events about it are in this process's queue after one round trip.
    XSync(System->GetDisplay(), False);
    System->DispatchEvents();
    EXPECT_EQ(transientFor(), second);

    window.CloseWindow();
    System->EmbedWindow(&editor, nullptr, false);
    XDestroyWindow(host, second);
    XCloseDisplay(host);
}

TEST_F(YX11Test, AnEditorTakesOnlyTheHostWindowsLatestSize)
{
    // A host that watches the embedded window's size, as hosts that follow a plug-in's own
    // resizing do: a size the editor takes from a stale event would send the host back to it.
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    Window hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 400, 300, 0, 0, 0);
    XSelectInput(host, hostWindow, SubstructureNotifyMask);
    XMapWindow(host, hostWindow);
    XSync(host, False);
    YEmbeddedEditor editor;
    System->EmbedWindow(&editor, reinterpret_cast<void*>(hostWindow), false);
    editor.ShowWindow();
    PumpUntil([&] { return System->IsVisible(&editor); });
    const unsigned long own = System->GetXWindow(&editor);
    const auto takeChildSizes = [&]
    {
        std::vector<YSize> sizes;
        XSync(host, False);
        while (XPending(host) > 0)
        {
            XEvent event;
            XNextEvent(host, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == own)
                sizes.push_back({event.xconfigure.width, event.xconfigure.height});
        }
        return sizes;
    };
    takeChildSizes();

    // Two sizes in a row before the editor hears of the first: it goes straight to the second.
    XResizeWindow(host, hostWindow, 520, 330);
    XResizeWindow(host, hostWindow, 460, 310);
    XSync(host, False);
    PumpUntil([&] { return editor.GetSize() == YSize{460, 310}; });
    // Whatever else the editor's system still has queued changes nothing.
    System->ProcessPendingEvents(nullptr);
    EXPECT_EQ(editor.GetSize(), (YSize{460, 310}));
    EXPECT_EQ(takeChildSizes(), (std::vector<YSize>{YSize{460, 310}}));
    System->EmbedWindow(&editor, nullptr, false);
    XDestroyWindow(host, hostWindow);
    XCloseDisplay(host);
}

TEST_F(YX11Test, TextCopiedHereIsPastedByAnotherProgramAndBack)
{
    YString text;
    text.SetUTF8("Kestrane \xC3\xA9t\xC3\xA9");
    YClipboardStore::SetClipboardText(text);
    std::string pasted = RunServed("xclip -selection clipboard -o -target UTF8_STRING");
    EXPECT_EQ(pasted, "Kestrane \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(YClipboardStore::GetClipboardText().ToStdString(), "Kestrane \xC3\xA9t\xC3\xA9");

    // Another program owns the selection now; this process asks it for the text. xclip stays in
    // the background until it has served one request.
    RunServed("printf 'from xclip\\nline two' | xclip -selection clipboard -i -loops 1 -quiet >/dev/null 2>&1 &"
              " sleep 0");
    PumpUntil(
        [&]
        {
            Display* probe = System->GetDisplay();
            return XGetSelectionOwner(probe, XInternAtom(probe, "CLIPBOARD", False)) != None;
        });
    std::string received;
    PumpUntil(
        [&]
        {
            try
            {
                received = YClipboardStore::GetClipboardText().ToStdString();
            }
            catch (const YException&)
            {
            }
            return received == "from xclip\nline two";
        });
}

namespace
{

// Records the character and key messages it receives; takes none.
class YKeyRecorder : public YControl
{
public:
    explicit YKeyRecorder(YControl* parent) : YControl(parent, "keys") {}
    void GetContentSize(int& w, int& h) override { w = h = 40; }
    bool OnMessage(YWindowMessage& message) override
    {
        if (message.type == YMsgCharacter)
            Seen.push_back("c" + std::to_string(message.character));
        if (message.type == YMsgKeyDown)
            Seen.push_back("k" + std::to_string(message.key) + "/" + std::to_string(message.modifiers));
        return false;
    }
    std::vector<std::string> Seen;
};

} // namespace

TEST_F(YX11Test, KeysAreTranslatedThroughTheKeyTable)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* recorder = new YKeyRecorder(window.get());
    layout->AddControl(recorder);
    window->ShowWindow();
    PumpUntil([&] { return System->IsVisible(window.get()); });
    ASSERT_EQ(window->GetFocusedControl(), recorder);
    RunServed("xdotool key --window " + Hex(System->GetXWindow(window.get())) + " a ctrl+a KP_5 F3 shift+Tab");
    // Ctrl-A: the key alone, with Control as Command; keypad 5: its character, then its key.
    std::vector<std::string> expected{"c97", "k65/0", "k65/16", "c53", "k261/0", "k302/0", "c9", "k9/64"};
    PumpUntil([&] { return recorder->Seen.size() >= expected.size(); });
    EXPECT_EQ(recorder->Seen, expected);
}

// F1 handed on to the window by its embedder, as a toolkit's socket hands on the keys its plug
// does not hold the focus for (sent to the window with no position): the help of the control
// under the pointer shows, wherever the key's own position says it is.
TEST_F(YX11Test, F1HandedOnToTheWindowShowsTheHelpOfTheControlUnderThePointer)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* without = new YKeyRecorder(window.get());
    auto* with = new YKeyRecorder(window.get());
    with->SetHelp("<name>Gain</name> sets the level.");
    layout->AddControl(without);
    layout->AddControl(with);
    window->ShowWindow();
    PumpUntil([&] { return System->IsVisible(window.get()); });
    std::vector<std::string> shown;
    Windows->HelpViewer = [&](const YString& document, YControl*, const YString&)
    {
        shown.push_back(document.ToStdString());
        return false;
    };
    const YRect rect = with->GetRectInWindow();
    const unsigned long own = System->GetXWindow(window.get());
    RunServed("xdotool mousemove --window " + Hex(own) + " " + std::to_string((rect.x1 + rect.x2) / 2) + " " +
              std::to_string((rect.y1 + rect.y2) / 2));
    // The embedder's side: its own connection, the key sent with no position.
    Display* embedder = XOpenDisplay(nullptr);
    ASSERT_NE(embedder, nullptr);
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = embedder;
    key.xkey.window = own;
    key.xkey.root = DefaultRootWindow(embedder);
    key.xkey.same_screen = True;
    key.xkey.keycode = XKeysymToKeycode(embedder, XK_F1);
    XSendEvent(embedder, own, False, NoEventMask, &key);
    XSync(embedder, False);
    XCloseDisplay(embedder);
    // The key is in this process's queue after one round trip.
    XSync(System->GetDisplay(), False);
    System->DispatchEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("sets the level."), std::string::npos);
    Windows->HelpViewer = nullptr;
}
