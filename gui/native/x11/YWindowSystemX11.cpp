#include "gui/native/x11/YWindowSystemX11.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "module/YLibrary.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/time/YTimer.h"
#include "graphics/bitmaps/YCursor.h"
#include "graphics/kernels/YBlitKernels.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YMessageComposer.h"
#include "gui/controls/YRenderer.h"
#include "gui/controls/YWindowMessage.h"
#include "gui/controls/YWindows.h"
#include "gui/controls/YWindowsModule.h"
#include "gui/standard/YClipboard.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/native/x11/YClipboardX11.h"
#include "gui/native/x11/YX11KeyTable.h"
#include "plugin/base/YAudioPlugin.h"

#include "graphics/opengl/YOpenGLFunctions.h"
#include "graphics/fonts/YFreeTypeFunctions.h"
#include "graphics/pictures/YPictureLibraries.h"
#include "gui/native/x11/YX11Functions.h"
#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace
{

// The native cursor made once per style cursor, attached to it under 'DC3W'.
constexpr uint32_t CursorTag = 0x44433357;

class YX11Cursor : public YObject
{
public:
    YX11Cursor(::Display* display, Cursor cursor) : Display(display), Native(cursor) {}
    ~YX11Cursor() override
    {
        if (Native)
            YXlib().XFreeCursor(Display, Native);
    }
    ::Display* Display;
    Cursor Native;
};

// X errors of the library's own connection are recorded, not fatal; other connections keep the
// handler that was installed before.
::Display* OwnDisplay = nullptr;
int LastError = 0;
XErrorHandler Previous = nullptr;

int OnXError(::Display* display, XErrorEvent* error)
{
    if (display == OwnDisplay)
    {
        LastError = error->error_code;
        return 0;
    }
    return Previous ? Previous(display, error) : 0;
}

uint8_t HeldButtons(unsigned int state)
{
    uint8_t held = 0;
    if (state & Button1Mask)
        held |= YModLeftButton;
    if (state & Button2Mask)
        held |= YModMiddleButton;
    if (state & Button3Mask)
        held |= YModRightButton;
    return held;
}

uint8_t Modifiers(unsigned int state, int type)
{
    return YMessageComposer::ComposeModifiers(HeldButtons(state), state & ControlMask, state & Mod1Mask,
                                              state & ShiftMask, type);
}

// The module tick of a modal run when no window module ticks: the posted events and the moves of
// invalid regions to the windows go on in the nested loop.
class YModalTick : public YTimer
{
public:
    explicit YModalTick(YWindows* windows) : Windows(windows) { StartTimer(YWindowsModule::TickMilliseconds); }
    ~YModalTick() override { StopTimer(); }
    void OnTimer() override
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        if (Windows)
            Windows->OnTimer();
    }

private:
    YWindows* Windows;
};

// The top-level window of the application that owns a window: the outermost ancestor that a
// window manager manages (it carries WM_STATE), else the child of the root.
Window FindTopLevel(::Display* display, Window window, Atom wmState)
{
    Window managed = None, topmost = window;
    for (int depth = 0; depth < 64 && window != None; depth++)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (YXlib().XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                       &after, &data) == Success &&
            type != None)
            managed = window;
        if (data)
            YXlib().XFree(data);
        Window root = None, parent = None, *children = nullptr;
        unsigned int childCount = 0;
        if (!YXlib().XQueryTree(display, window, &root, &parent, &children, &childCount))
            break;
        if (children)
            YXlib().XFree(children);
        if (parent == root || parent == None)
        {
            topmost = window;
            break;
        }
        window = parent;
    }
    return managed != None ? managed : topmost;
}

bool HasProperty(::Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = YXlib().XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                                                  &format, &count, &after, &data) == Success &&
                       type != None;
    if (data)
        YXlib().XFree(data);
    return found;
}

} // namespace

struct YWindowSystemX11::Atoms
{
    explicit Atoms(::Display* display)
    {
        auto get = [display](const char* name) { return YXlib().XInternAtom(display, name, False); };
        Protocols = get("WM_PROTOCOLS");
        DeleteWindow = get("WM_DELETE_WINDOW");
        NetName = get("_NET_WM_NAME");
        Utf8 = get("UTF8_STRING");
        MotifHints = get("_MOTIF_WM_HINTS");
        WindowType = get("_NET_WM_WINDOW_TYPE");
        TypeDialog = get("_NET_WM_WINDOW_TYPE_DIALOG");
        WorkArea = get("_NET_WORKAREA");
        ActiveWindow = get("_NET_ACTIVE_WINDOW");
        Supported = get("_NET_SUPPORTED");
        CurrentDesktop = get("_NET_CURRENT_DESKTOP");
        WMState = get("WM_STATE");
        XdndAware = get("XdndAware");
        XdndEnter = get("XdndEnter");
        XdndPosition = get("XdndPosition");
        XdndStatus = get("XdndStatus");
        XdndLeave = get("XdndLeave");
        XdndDrop = get("XdndDrop");
        XdndFinished = get("XdndFinished");
        XdndSelection = get("XdndSelection");
        XdndActionCopy = get("XdndActionCopy");
        XdndTypeList = get("XdndTypeList");
        UriList = get("text/uri-list");
        DropProperty = get("YK_DROP");
        XEmbed = get("_XEMBED");
    }
    Atom Protocols, DeleteWindow, NetName, Utf8, MotifHints, WindowType, TypeDialog, WorkArea, ActiveWindow, WMState,
        Supported, CurrentDesktop;
    Atom XdndAware, XdndEnter, XdndPosition, XdndStatus, XdndLeave, XdndDrop, XdndFinished, XdndSelection,
        XdndActionCopy, XdndTypeList, UriList, DropProperty, XEmbed;
};

struct YWindowSystemX11::Descriptor
{
    Window XWindow = 0;
    Colormap ColorMap = 0;
    Visual* WindowVisual = nullptr;
    int Depth = 0;
    GC Context = nullptr;
    YBitmap Bitmap;
    YDrawerToYBitmap Drawer;
    // The presented picture: a shared-memory image when the server has MIT-SHM.
    XImage* Image = nullptr;
    XShmSegmentInfo Shm{};
    bool ShmAttached = false;
    // OpenGL painting: the window's context (sharing textures) and its drawer.
    GLXContext GLContext = nullptr;
    std::unique_ptr<YDrawerOpenGL> GLDrawer;
    YRectT<int> Dirty{0, 0, -1, -1};
    YRectT<int> SavedFrame{0, 0, -1, -1};
    YVector2DT<int> Position{0, 0};
    // The size last asked of the server, and the first request serial whose configure events
    // show it: older ones are stale and are not handed on.
    YVector2DT<int> Size{0, 0};
    unsigned long ConfigureSerial = 0;
    bool Mapped = false;
    bool Maximized = false;
    bool Embedded = false;
    bool FocusOnMap = false;
    bool ModalAborted = false;
    // A pop-up (menu, drop-down list): shown without the window manager and without the input
    // focus; while it is open it holds the pointer and the keyboard.
    bool Popup = false;
    // Set once the window is override-redirect.
    bool OverrideRedirect = false;
    Window Host = 0;
    // An embedded window takes the size of the host's window; one that keeps its own size is
    // followed by the host's window instead (VST 2.4).
    bool FollowsHost = true;
    // The last press, for synthesised double clicks.
    unsigned int LastButton = 0;
    Time LastPressTime = 0;
    int LastX = 0, LastY = 0;
    // The source window of a drag over this window (XDND).
    Window DragSource = 0;
    bool DragAccepted = false;
    // The buttons pressed in this window and not yet released. The focus may move while one is
    // held (a window manager's answer to the press): the window is told it lost the activation
    // once the last one comes up, so that a drag goes on.
    unsigned int HeldButtons = 0;
    bool DeactivateOnRelease = false;
    // The embedder of an embedded window that speaks XEmbed (a toolkit's socket), which gives
    // the keyboard on request; 0 without one.
    Window Embedder = 0;
    // The top-level window an owned window was last made transient for, and whether it was on
    // the screen then.
    Window TransientTarget = 0;
    bool TargetShown = false;
};

YWindowSystemX11::YWindowSystemX11(const char* displayName)
{
    Display = YXlib().XOpenDisplay(displayName);
    if (!Display)
        throw YException("Could not open the X display.");
    OwnDisplay = Display;
    Previous = YXlib().XSetErrorHandler(OnXError);
    Screen = DefaultScreen(Display);
    Root = RootWindow(Display, Screen);
    Names = std::make_unique<Atoms>(Display);
    int major, minor;
    Bool pixmaps;
    HaveShm = YXext().XShmQueryVersion(Display, &major, &minor, &pixmaps);
    // Auto-repeat sends presses without releases, as other systems do.
    YXlib().XkbSetDetectableAutoRepeat(Display, True, nullptr);
    int eventBase, errorBase;
    HaveRandR = YXrandr().XRRQueryExtension(Display, &eventBase, &errorBase) &&
                YXrandr().XRRQueryVersion(Display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
    Clipboard = std::make_unique<YClipboardX11>(Display, Root);
    YClipboardStore::Install(Clipboard.get());
    YClipboard::SetProvider(Clipboard.get());
    Watch = YMainThread::AddWatch(ConnectionNumber(Display), [this] { DispatchEvents(); });
}

YWindowSystemX11::~YWindowSystemX11()
{
    YMainThread::RemoveWatch(Watch);
    while (!Descriptors.empty())
        DestroyWindow(Descriptors.begin()->first);
    YClipboard::SetProvider(nullptr);
    YClipboardStore::Install(nullptr);
    Clipboard.reset();
    for (unsigned long cursor : SystemCursors)
        if (cursor)
            YXlib().XFreeCursor(Display, cursor);
    if (SharedContext)
        YGLX().glXDestroyContext(Display, static_cast<GLXContext>(SharedContext));
    YXlib().XSync(Display, False);
    YXlib().XSetErrorHandler(Previous);
    OwnDisplay = nullptr;
    YXlib().XCloseDisplay(Display);
}

void YWindowSystemX11::InstallAsDefault()
{
    YWindows::WindowSystemFactory = []() -> std::unique_ptr<YWindowSystem>
    { return std::make_unique<YWindowSystemX11>(); };
    YAudioPlugin::SetWindowSystemStarter(
        []
        {
            YWindows::CreateInstance(YGetModule(), nullptr, nullptr, nullptr);
            return YWindows::Get() != nullptr;
        });
}

int YWindowSystemX11::GetConnectionDescriptor() const
{
    return ConnectionNumber(Display);
}

void YWindowSystemX11::Pump()
{
    if (YMainLoop::IsRunning() && !YMainThread::IsCurrent())
        YMainThread::Wake();
    else
        YMainLoop::Pump(0);
}

YWindowSystemDescription YWindowSystemX11::GetDescription()
{
    YWindowSystemDescription description;
    description.description = "X11 window system";
    description.attribution = "Xlib, MIT-SHM, GLX and Xcursor";
    return description;
}

void YWindowSystemX11::Initialize(YWindows* windows)
{
    Windows = windows;
}

void YWindowSystemX11::ShowAlert(const YString& text)
{
    Alerts.push_back(text);
    std::fprintf(stderr, "%s\n", text.ToStdString().c_str());
    if (AlertHook)
        AlertHook(text);
}

YRectT<int> YWindowSystemX11::GetMonitorRect(const YRectT<int>* rect)
{
    YRectT<int> screen{0, 0, DisplayWidth(Display, Screen) - 1, DisplayHeight(Display, Screen) - 1};
    if (!HaveRandR)
        return screen;
    int count = 0;
    XRRMonitorInfo* monitors = YXrandr().XRRGetMonitors(Display, Root, True, &count);
    if (!monitors)
        return screen;
    int chosen = -1;
    if (rect)
    {
        int x = (rect->x1 + rect->x2) / 2, y = (rect->y1 + rect->y2) / 2;
        for (int i = 0; i < count && chosen < 0; i++)
            if (x >= monitors[i].x && x < monitors[i].x + monitors[i].width && y >= monitors[i].y &&
                y < monitors[i].y + monitors[i].height)
                chosen = i;
    }
    for (int i = 0; i < count && chosen < 0; i++)
        if (monitors[i].primary)
            chosen = i;
    if (chosen < 0 && count > 0)
        chosen = 0;
    if (chosen >= 0 && monitors[chosen].width > 0 && monitors[chosen].height > 0)
        screen = {monitors[chosen].x, monitors[chosen].y, monitors[chosen].x + monitors[chosen].width - 1,
                  monitors[chosen].y + monitors[chosen].height - 1};
    YXrandr().XRRFreeMonitors(monitors);
    return screen;
}

YRectT<int> YWindowSystemX11::GetDesktopRect(YControl* window)
{
    // The monitor that shows the window, or the primary one.
    YRectT<int> frame{0, 0, -1, -1};
    if (Descriptor* descriptor = window ? Find(window) : nullptr)
    {
        Window child;
        int x = 0, y = 0;
        YVector2DT<int> size = descriptor->Size;
        if (YXlib().XTranslateCoordinates(Display, descriptor->XWindow, Root, 0, 0, &x, &y, &child))
            frame = {x, y, x + std::max(1, size.x) - 1, y + std::max(1, size.y) - 1};
    }
    YRectT<int> desktop = GetMonitorRect(frame.IsEmpty() ? nullptr : &frame);
    // Within the window manager's work area of the current desktop (panels and docks left out).
    long current = 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (YXlib().XGetWindowProperty(Display, Root, Names->CurrentDesktop, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        current = reinterpret_cast<const long*>(data)[0];
    if (data)
        YXlib().XFree(data);
    data = nullptr;
    if (current >= 0 && current < 64 &&
        YXlib().XGetWindowProperty(Display, Root, Names->WorkArea, current * 4, 4, False, XA_CARDINAL, &type, &format,
                                   &count, &after, &data) == Success &&
        data && format == 32 && count == 4)
    {
        const long* area = reinterpret_cast<const long*>(data);
        if (area[2] > 0 && area[3] > 0)
        {
            YRectT<int> work{int(std::max(long(desktop.x1), area[0])), int(std::max(long(desktop.y1), area[1])),
                             int(std::min(long(desktop.x2), area[0] + area[2] - 1)),
                             int(std::min(long(desktop.y2), area[1] + area[3] - 1))};
            if (!work.IsEmpty())
                desktop = work;
        }
    }
    if (data)
        YXlib().XFree(data);
    return desktop;
}

YWindowSystemX11::Descriptor* YWindowSystemX11::Find(YControl* window)
{
    auto found = Descriptors.find(window);
    return found == Descriptors.end() ? nullptr : found->second.get();
}

YWindowSystemX11::Descriptor* YWindowSystemX11::FindByXWindow(unsigned long xwindow, YControl** window)
{
    for (auto& [control, descriptor] : Descriptors)
        if (descriptor->XWindow == xwindow)
        {
            *window = control;
            return descriptor.get();
        }
    return nullptr;
}

unsigned long YWindowSystemX11::GetXWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor ? descriptor->XWindow : 0;
}

const YBitmap* YWindowSystemX11::GetWindowBitmap(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor ? &descriptor->Bitmap : nullptr;
}

void* YWindowSystemX11::GetNativeWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && !descriptor->Embedded ? reinterpret_cast<void*>(descriptor->XWindow) : nullptr;
}

void* YWindowSystemX11::GetView(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor ? reinterpret_cast<void*>(descriptor->XWindow) : nullptr;
}

void YWindowSystemX11::CreateWindow(YControl* window, const YString& title, int, const YVector2DT<int>& position,
                                    const YVector2DT<int>& size, bool embedded)
{
    auto descriptor = std::make_unique<Descriptor>();
    descriptor->Position = position;
    descriptor->Size = size;
    descriptor->Embedded = embedded;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask;
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
    // With OpenGL drawing, a double-buffered GLX visual; else the screen's default one.
    const bool gpu = WantsOpenGL();
    Visual* visual = DefaultVisual(Display, Screen);
    int depth = DefaultDepth(Display, Screen);
    if (gpu)
    {
        int wanted[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
        if (XVisualInfo* info = YGLX().glXChooseVisual(Display, Screen, wanted))
        {
            visual = info->visual;
            depth = info->depth;
            descriptor->ColorMap = YXlib().XCreateColormap(Display, Root, visual, AllocNone);
            attributes.colormap = descriptor->ColorMap;
            mask |= CWColormap;
            YXlib().XFree(info);
        }
    }
    descriptor->XWindow = YXlib().XCreateWindow(Display, Root, position.x, position.y, std::max(1, size.x),
                                                std::max(1, size.y), 0, depth, InputOutput, visual, mask, &attributes);
    descriptor->WindowVisual = visual;
    descriptor->Depth = depth;
    Window xwindow = descriptor->XWindow;
    descriptor->Context = YXlib().XCreateGC(Display, xwindow, 0, nullptr);
    YXlib().XSetWMProtocols(Display, xwindow, &Names->DeleteWindow, 1);
    // A borderless window: the framework draws its own frame and caption.
    long hints[5] = {2, 0, 0, 0, 0};
    YXlib().XChangeProperty(Display, xwindow, Names->MotifHints, Names->MotifHints, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(hints), 5);
    YXlib().XChangeProperty(Display, xwindow, Names->WindowType, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&Names->TypeDialog), 1);
    // Placed where the framework says, not where a window manager would like.
    XSizeHints sizeHints{};
    sizeHints.flags = PPosition | USPosition;
    sizeHints.x = position.x;
    sizeHints.y = position.y;
    YXlib().XSetWMNormalHints(Display, xwindow, &sizeHints);
    std::string name = title.ToStdString();
    YXlib().XChangeProperty(Display, xwindow, Names->NetName, Names->Utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    YXlib().XStoreName(Display, xwindow, name.c_str());
    Descriptor& made = *descriptor;
    Descriptors[window] = std::move(descriptor);
    // OpenGL painting when the GPU mode allows; a failed set-up turns the GPU off for the process.
    if (gpu)
    {
        try
        {
            SetUpOpenGL(window, made);
        }
        catch (const YException& error)
        {
            YWindows::GPUMode = 0;
            ShowAlert(YString("Sorry, your system is out of GPU resources. The software will switch to CPU "
                              "emulated mode. Please consider buying a modern graphics card. Check software "
                              "settings or documentation about disabling this message by permanently switching to "
                              "CPU emulated mode.\n\nInformation: ") +
                      error.GetMessage());
        }
    }
    YXlib().XFlush(Display);
}

void YWindowSystemX11::LoadLibraries()
{
    YXlib();
    YXext();
    YXrandr();
    YXcursor();
    YFreeType();
    YPNG();
    YJPEG();
}

namespace
{
// Loads the OpenGL libraries; false (with the reason on stderr) when they cannot be, and the
// windows then paint without them.
bool LoadOpenGL()
{
    try
    {
        YGLX();
        YOpenGL();
        YGLEW();
        return true;
    }
    catch (const YException& error)
    {
        std::fprintf(stderr, "%s\n", error.GetMessage().ToStdString().c_str());
        return false;
    }
}
} // namespace

bool YWindowSystemX11::WantsOpenGL()
{
    if (YWindows::GPUMode == 0)
        return false;
    // A renderer that draws in software redraws whole windows, far slower than the bitmap drawer,
    // and costs the host its libraries and threads: it is used only when the user chose the GPU.
    // Without that choice OpenGL is loaded and asked only where a graphics card may serve it.
    if (!YWindows::GPUModeChosen && !MayHaveHardwareOpenGL())
        return false;
    if (OpenGLLoaded < 0)
        OpenGLLoaded = LoadOpenGL() ? 1 : 0;
    if (OpenGLLoaded == 0)
        return false;
    return YWindows::GPUModeChosen || !IsSoftwareRenderer();
}

bool YWindowSystemX11::MayHaveHardwareOpenGL()
{
    if (HardwareOpenGL >= 0)
        return HardwareOpenGL == 1;
    HardwareOpenGL = 0;
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software != nullptr && *software != 0 && std::strcmp(software, "0") != 0)
        return false;
    int opcode = 0, event = 0, error = 0;
    if (!YXlib().XQueryExtension(Display, "DRI3", &opcode, &event, &error) &&
        !YXlib().XQueryExtension(Display, "DRI2", &opcode, &event, &error))
        return false;
    std::error_code failed;
    for (std::filesystem::directory_iterator entry("/dev/dri", failed), end; !failed && entry != end;
         entry.increment(failed))
        if (entry->path().filename().string().rfind("renderD", 0) == 0 &&
            access(entry->path().c_str(), R_OK | W_OK) == 0)
            HardwareOpenGL = 1;
    return HardwareOpenGL == 1;
}

bool YWindowSystemX11::IsSoftwareRenderer()
{
    if (SoftwareRenderer >= 0)
        return SoftwareRenderer == 1;
    SoftwareRenderer = 0;
    // A context on a small window of its own says which renderer the screen's OpenGL uses.
    int wanted[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* info = YGLX().glXChooseVisual(Display, Screen, wanted);
    if (!info)
        return false;
    XSetWindowAttributes attributes{};
    attributes.colormap = YXlib().XCreateColormap(Display, Root, info->visual, AllocNone);
    attributes.border_pixel = 0;
    Window probe = YXlib().XCreateWindow(Display, Root, 0, 0, 1, 1, 0, info->depth, InputOutput, info->visual,
                                         CWColormap | CWBorderPixel, &attributes);
    GLXContext context = YGLX().glXCreateContext(Display, info, nullptr, True);
    if (context && YGLX().glXMakeCurrent(Display, probe, context))
    {
        const char* renderer = reinterpret_cast<const char*>(YOpenGL().glGetString(GL_RENDERER));
        std::string name = renderer ? renderer : "";
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"})
            if (name.find(software) != std::string::npos)
                SoftwareRenderer = 1;
        YGLX().glXMakeCurrent(Display, None, nullptr);
    }
    if (context)
        YGLX().glXDestroyContext(Display, context);
    YXlib().XDestroyWindow(Display, probe);
    YXlib().XFreeColormap(Display, attributes.colormap);
    YXlib().XFree(info);
    YXlib().XFlush(Display);
    return SoftwareRenderer == 1;
}

bool YWindowSystemX11::SetUpOpenGL(YControl* window, Descriptor& descriptor)
{
    if (FailNextOpenGLSetUp)
    {
        FailNextOpenGLSetUp = false;
        throw YException("The OpenGL drawer could not be set up.");
    }
    XWindowAttributes attributes;
    YXlib().XGetWindowAttributes(Display, descriptor.XWindow, &attributes);
    XVisualInfo pattern{};
    pattern.visualid = YXlib().XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = YXlib().XGetVisualInfo(Display, VisualIDMask, &pattern, &count);
    if (!visual)
        return false;
    int doubleBuffered = 0;
    YGLX().glXGetConfig(Display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
    // The shared context holds the textures of every window.
    if (!SharedContext)
        SharedContext = YGLX().glXCreateContext(Display, visual, nullptr, True);
    GLXContext context = SharedContext
                             ? YGLX().glXCreateContext(Display, visual, static_cast<GLXContext>(SharedContext), True)
                             : nullptr;
    YXlib().XFree(visual);
    if (!context || !doubleBuffered)
    {
        if (context)
            YGLX().glXDestroyContext(Display, context);
        return false;
    }
    descriptor.GLContext = context;
    descriptor.GLDrawer = std::make_unique<YDrawerOpenGL>();
    YGLX().glXMakeCurrent(Display, descriptor.XWindow, context);
    bool ready = descriptor.GLDrawer->Setup(YWindows::GPUMode == 1);
    YGLX().glXMakeCurrent(Display, None, nullptr);
    if (!ready)
    {
        descriptor.GLDrawer.reset();
        YGLX().glXDestroyContext(Display, context);
        descriptor.GLContext = nullptr;
        throw YException("The OpenGL entry points could not be loaded.");
    }
    window->SetToWindowRenderer(descriptor.GLDrawer->GetFrameBuffer() != 0 && !descriptor.GLDrawer->NeedsFullRepaint());
    return true;
}

bool YWindowSystemX11::UsesOpenGL(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->GLContext;
}

void YWindowSystemX11::FreeImage(Descriptor& descriptor)
{
    if (!descriptor.Image)
        return;
    if (descriptor.ShmAttached)
    {
        YXext().XShmDetach(Display, &descriptor.Shm);
        YXlib().XSync(Display, False);
        XDestroyImage(descriptor.Image);
        shmdt(descriptor.Shm.shmaddr);
        descriptor.ShmAttached = false;
    }
    else
    {
        XDestroyImage(descriptor.Image);
    }
    descriptor.Image = nullptr;
}

void YWindowSystemX11::SizeImage(Descriptor& descriptor)
{
    int width = descriptor.Bitmap.GetWidth(), height = descriptor.Bitmap.GetHeight();
    if (descriptor.Image && descriptor.Image->width == width && descriptor.Image->height == height)
        return;
    FreeImage(descriptor);
    if (width <= 0 || height <= 0)
        return;
    Visual* visual = descriptor.WindowVisual;
    int depth = descriptor.Depth;
    if (HaveShm)
    {
        XImage* image =
            YXext().XShmCreateImage(Display, visual, depth, ZPixmap, nullptr, &descriptor.Shm, width, height);
        if (image)
        {
            descriptor.Shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
            if (descriptor.Shm.shmid >= 0)
            {
                descriptor.Shm.shmaddr = image->data = static_cast<char*>(shmat(descriptor.Shm.shmid, nullptr, 0));
                descriptor.Shm.readOnly = False;
                LastError = 0;
                bool attached =
                    image->data != reinterpret_cast<char*>(-1) && YXext().XShmAttach(Display, &descriptor.Shm);
                YXlib().XSync(Display, False);
                // The segment goes once both sides let go of it.
                shmctl(descriptor.Shm.shmid, IPC_RMID, nullptr);
                if (attached && LastError == 0)
                {
                    descriptor.Image = image;
                    descriptor.ShmAttached = true;
                    return;
                }
                if (image->data != reinterpret_cast<char*>(-1))
                    shmdt(image->data);
            }
            image->data = nullptr;
            XDestroyImage(image);
        }
        // A server that cannot share memory with this process (a remote display) gets plain images.
        HaveShm = false;
    }
    char* data = static_cast<char*>(std::malloc(size_t(width) * height * 4));
    descriptor.Image = YXlib().XCreateImage(Display, visual, depth, ZPixmap, 0, data, width, height, 32, 0);
    if (!descriptor.Image)
        std::free(data);
}

void YWindowSystemX11::Present(Descriptor& descriptor, const YRectT<int>& rect)
{
    SizeImage(descriptor);
    XImage* image = descriptor.Image;
    if (!image)
        return;
    YRectT<int> area{std::max(0, rect.x1), std::max(0, rect.y1), std::min(image->width - 1, rect.x2),
                     std::min(image->height - 1, rect.y2)};
    if (area.IsEmpty())
        return;
    // R, G, B, A bytes to the visual's pixels (BGRX on the common little-endian TrueColor visuals).
    unsigned long red = image->red_mask, green = image->green_mask, blue = image->blue_mask;
    auto shift = [](unsigned long mask)
    {
        int s = 0;
        while (mask && !(mask & 1))
        {
            mask >>= 1;
            s++;
        }
        return s;
    };
    int redShift = shift(red), greenShift = shift(green), blueShift = shift(blue);
    for (int y = area.y1; y <= area.y2; y++)
    {
        const YColor* source = descriptor.Bitmap.GetRow(y);
        uint32_t* target = reinterpret_cast<uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
        PackPixelsKernel(source + area.x1, target + area.x1, area.x2 - area.x1 + 1, redShift, greenShift, blueShift);
    }
    int width = area.x2 - area.x1 + 1, height = area.y2 - area.y1 + 1;
    if (descriptor.ShmAttached)
        YXext().XShmPutImage(Display, descriptor.XWindow, descriptor.Context, image, area.x1, area.y1, area.x1, area.y1,
                             width, height, False);
    else
        YXlib().XPutImage(Display, descriptor.XWindow, descriptor.Context, image, area.x1, area.y1, area.x1, area.y1,
                          width, height);
}

void YWindowSystemX11::PaintView(YControl* window, Descriptor& descriptor, YBitmap* readBack)
{
    YVector2DT<int> size = window->GetEffectiveSize();
    YRectT<int> rect = descriptor.Dirty;
    descriptor.Dirty = {0, 0, -1, -1};
    if (descriptor.GLContext)
    {
        // Double buffering: every frame paints the whole window; a read-back takes the frame
        // before it is swapped to the screen.
        YGLX().glXMakeCurrent(Display, descriptor.XWindow, descriptor.GLContext);
        descriptor.GLDrawer->BeginPaint({size.x, size.y});
        window->MarkAllInvalidForRenderer();
        window->PerformPaintDispatch();
        descriptor.GLDrawer->EndPaint();
        if (readBack)
            descriptor.GLDrawer->GetScreenShot(*readBack);
        YGLX().glXSwapBuffers(Display, descriptor.XWindow);
        YGLX().glXMakeCurrent(Display, None, nullptr);
        return;
    }
    // A new size reallocates the bitmap and repaints the whole window once.
    if (descriptor.Bitmap.GetSize() != size)
    {
        descriptor.Bitmap = YBitmap(size);
        descriptor.Bitmap.Fill(YColor(255, 255, 255, 255));
        window->MarkAllInvalidForRenderer();
        rect = {0, 0, size.x - 1, size.y - 1};
    }
    descriptor.Drawer.SetBitmap(&descriptor.Bitmap);
    window->PerformPaintDispatch();
    Present(descriptor, rect);
}

void YWindowSystemX11::PaintMarkedWindows()
{
    std::vector<YControl*> marked;
    for (auto& [window, descriptor] : Descriptors)
        if (descriptor->Mapped && !descriptor->Dirty.IsEmpty())
            marked.push_back(window);
    for (YControl* window : marked)
        if (Descriptor* descriptor = Find(window))
            PaintView(window, *descriptor);
}

void YWindowSystemX11::DestroyWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    if (descriptor->GLContext)
    {
        YGLX().glXMakeCurrent(Display, None, nullptr);
        descriptor->GLDrawer->Reset();
        YGLX().glXDestroyContext(Display, descriptor->GLContext);
    }
    FreeImage(*descriptor);
    if (descriptor->Host)
        YXlib().XSelectInput(Display, descriptor->Host, NoEventMask);
    YXlib().XFreeGC(Display, descriptor->Context);
    YXlib().XDestroyWindow(Display, descriptor->XWindow);
    if (descriptor->ColorMap)
        YXlib().XFreeColormap(Display, descriptor->ColorMap);
    YXlib().XFlush(Display);
    Descriptors.erase(window);
    ForgetPopup(window);
}

void YWindowSystemX11::PrepareChangeStyle(YControl* window)
{
    if (Descriptor* descriptor = Find(window))
        YXlib().XUndefineCursor(Display, descriptor->XWindow);
}

unsigned long YWindowSystemX11::GetTransientTarget(YControl* owner)
{
    Descriptor* ownerDescriptor = owner ? Find(owner) : nullptr;
    if (!ownerDescriptor)
        return None;
    if (!ownerDescriptor->Embedded)
        return ownerDescriptor->XWindow;
    // A window of an embedded editor belongs to the host's window, which the manager knows.
    if (!ownerDescriptor->Host)
        return None;
    LastError = 0;
    const Window topLevel = FindTopLevel(Display, ownerDescriptor->Host, Names->WMState);
    return LastError == 0 ? topLevel : None;
}

void YWindowSystemX11::WatchHostWindows()
{
    // The host's windows above an embedded editor, up to the screen: a host may map, reparent
    // or replace them after the editor's windows were shown.
    LastError = 0;
    for (auto& [window, descriptor] : Descriptors)
    {
        Window current = descriptor->Embedded ? descriptor->Host : None;
        for (int depth = 0; depth < 64 && current != None && current != Root; depth++)
        {
            Window root = None, parent = None, *children = nullptr;
            unsigned int count = 0;
            if (!YXlib().XQueryTree(Display, current, &root, &parent, &children, &count))
                break;
            if (children)
                YXlib().XFree(children);
            // The top-level one also says when the window manager takes it up (its WM_STATE).
            YXlib().XSelectInput(Display, current,
                                 parent == root ? StructureNotifyMask | PropertyChangeMask : StructureNotifyMask);
            current = parent;
        }
    }
}

void YWindowSystemX11::RefreshTransientHints()
{
    // Set again even when unchanged: the window manager then takes the owner it may not have
    // managed yet when the window was shown.
    LastError = 0;
    for (auto& [window, descriptor] : Descriptors)
        if (!descriptor->Embedded && !descriptor->Popup && descriptor->Mapped && window->GetOwner())
            if (const Window target = GetTransientTarget(window->GetOwner()); target != None)
            {
                YXlib().XSetTransientForHint(Display, descriptor->XWindow, target);
                // A host window that came on the screen after the owned window went above it:
                // the owned window goes back on top of it.
                XWindowAttributes attributes{};
                const bool shown =
                    YXlib().XGetWindowAttributes(Display, target, &attributes) && attributes.map_state == IsViewable &&
                    (HasProperty(Display, target, Names->WMState) || !WindowManagerSupports(Names->ActiveWindow));
                if (shown && (target != descriptor->TransientTarget || !descriptor->TargetShown))
                    YXlib().XRaiseWindow(Display, descriptor->XWindow);
                descriptor->TransientTarget = target;
                descriptor->TargetShown = shown;
            }
    WatchHostWindows();
    YXlib().XFlush(Display);
}

void YWindowSystemX11::SetOwnerWindow(YControl* window, YControl* owner, bool)
{
    Descriptor* descriptor = Find(window);
    if (descriptor && !descriptor->Embedded)
        YXlib().XSetTransientForHint(Display, descriptor->XWindow, GetTransientTarget(owner));
}

void YWindowSystemX11::EmbedWindow(YControl* window, void* hostView, bool keepSize)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    Window host = static_cast<Window>(reinterpret_cast<uintptr_t>(hostView));
    if (descriptor->Host && descriptor->Host != host)
        YXlib().XSelectInput(Display, descriptor->Host, NoEventMask);
    if (host)
    {
        // The host's window may go away at any time; its errors are recorded, not fatal.
        LastError = 0;
        descriptor->Embedded = true;
        if (descriptor->Host != host)
            descriptor->Embedder = 0;
        descriptor->Host = host;
        descriptor->FollowsHost = !keepSize;
        // The host window's size, followed unless the window keeps its own.
        YXlib().XSelectInput(Display, host, StructureNotifyMask);
        YXlib().XReparentWindow(Display, descriptor->XWindow, host, 0, 0);
        YXlib().XMapWindow(Display, descriptor->XWindow);
        RefreshTransientHints();
    }
    else
    {
        YXlib().XUnmapWindow(Display, descriptor->XWindow);
        YXlib().XReparentWindow(Display, descriptor->XWindow, Root, 0, 0);
        descriptor->Host = 0;
        descriptor->Embedder = 0;
        descriptor->Mapped = false;
    }
    YXlib().XSync(Display, False);
}

bool YWindowSystemX11::IsVisible(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->Mapped;
}

void YWindowSystemX11::SetTitle(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    std::string name = window->GetCaption().ToStdString();
    YXlib().XChangeProperty(Display, descriptor->XWindow, Names->NetName, Names->Utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    YXlib().XStoreName(Display, descriptor->XWindow, name.c_str());
    YXlib().XFlush(Display);
}

void YWindowSystemX11::KeepFromWindowManager(YControl* window, Descriptor& descriptor, bool popup)
{
    // Menus are pop-ups however they are shown (Show below).
    popup = popup || window->GetControlType() == static_cast<int>(YControlType::Menu);
    if (descriptor.Embedded || descriptor.OverrideRedirect || !popup)
        return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    YXlib().XChangeWindowAttributes(Display, descriptor.XWindow, CWOverrideRedirect, &attributes);
    descriptor.OverrideRedirect = true;
}

void YWindowSystemX11::Move(YControl* window, const YVector2DT<int>& point)
{
    if (Descriptor* descriptor = Find(window); descriptor && !descriptor->Embedded)
    {
        KeepFromWindowManager(window, *descriptor);
        descriptor->Position = point;
        YXlib().XMoveWindow(Display, descriptor->XWindow, point.x, point.y);
        YXlib().XFlush(Display);
    }
    window->SetPosition(point);
}

void YWindowSystemX11::Resize(YControl* window, const YRectT<int>& rect)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    YVector2DT<int> size{rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1};
    if (size.x <= 0 || size.y <= 0)
        return;
    if (descriptor->Embedded)
    {
        if (size != descriptor->Size)
        {
            descriptor->ConfigureSerial = NextRequest(Display);
            YXlib().XResizeWindow(Display, descriptor->XWindow, size.x, size.y);
        }
    }
    else
    {
        KeepFromWindowManager(window, *descriptor);
        descriptor->Position = {rect.x1, rect.y1};
        descriptor->ConfigureSerial = NextRequest(Display);
        YXlib().XMoveResizeWindow(Display, descriptor->XWindow, rect.x1, rect.y1, size.x, size.y);
    }
    descriptor->Size = size;
    YXlib().XFlush(Display);
}

YRectT<int> YWindowSystemX11::GetFrame(YControl* window)
{
    Descriptor* descriptor = Find(window);
    YVector2DT<int> size = window->GetEffectiveSize();
    if (!descriptor || descriptor->Embedded)
        return {0, 0, size.x - 1, size.y - 1};
    return {descriptor->Position.x, descriptor->Position.y, descriptor->Position.x + size.x - 1,
            descriptor->Position.y + size.y - 1};
}

void YWindowSystemX11::Maximize(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || descriptor->Embedded || descriptor->Maximized)
        return;
    descriptor->Maximized = true;
    descriptor->SavedFrame = GetFrame(window);
    window->SetRect(window->GetWorkArea());
}

void YWindowSystemX11::Restore(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || descriptor->Embedded)
        return;
    if (IsMinimized(window))
    {
        YXlib().XMapRaised(Display, descriptor->XWindow);
        descriptor->Maximized = false;
    }
    else if (descriptor->Maximized)
    {
        descriptor->Maximized = false;
        if (!descriptor->SavedFrame.IsEmpty())
            window->SetRect(descriptor->SavedFrame);
    }
}

void YWindowSystemX11::Minimize(YControl* window)
{
    if (Descriptor* descriptor = Find(window); descriptor && !descriptor->Embedded)
        YXlib().XIconifyWindow(Display, descriptor->XWindow, Screen);
}

bool YWindowSystemX11::IsMaximized(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->Maximized;
}

bool YWindowSystemX11::IsMinimized(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || descriptor->Embedded)
        return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (YXlib().XGetWindowProperty(Display, descriptor->XWindow, Names->WMState, 0, 2, False, Names->WMState, &type,
                                   &format, &count, &after, &data) == Success &&
        data && count >= 1)
        iconic = reinterpret_cast<const long*>(data)[0] == IconicState;
    if (data)
        YXlib().XFree(data);
    return iconic;
}

void YWindowSystemX11::Show(YControl* window, bool activate)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    // Windows that take dropped files announce XDND version 5.
    if (window->GetFlag(YFlagAcceptsFiles))
    {
        long version = 5;
        YXlib().XChangeProperty(Display, descriptor->XWindow, Names->XdndAware, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&version), 1);
    }
    // Menus are pop-ups however they are shown (a window shown modeless drops its pop-up flag
    // while it is shown).
    descriptor->Popup =
        (window->GetFlag(YFlagPopup) || window->GetControlType() == static_cast<int>(YControlType::Menu)) &&
        !descriptor->Embedded;
    if (descriptor->Popup)
    {
        // The window that holds the focus keeps it: the pop-up takes the keys through a grab once
        // it is on the screen.
        KeepFromWindowManager(window, *descriptor, true);
        Popups.erase(std::remove(Popups.begin(), Popups.end(), window), Popups.end());
        Popups.push_back(window);
        activate = false;
    }
    if (!descriptor->Embedded)
    {
        // A pop-up goes on the screen where and as large as the framework has it, whatever
        // became of earlier requests.
        const YVector2DT<int> size = window->GetEffectiveSize();
        if (descriptor->Popup && size.x > 0 && size.y > 0)
        {
            descriptor->Size = size;
            descriptor->ConfigureSerial = NextRequest(Display);
            YXlib().XMoveResizeWindow(Display, descriptor->XWindow, descriptor->Position.x, descriptor->Position.y,
                                      size.x, size.y);
        }
        // The owner's top-level window as it is now: an editor may have moved to another
        // host window since the owner was set.
        if (!descriptor->Popup && window->GetOwner())
        {
            YXlib().XSetTransientForHint(Display, descriptor->XWindow, GetTransientTarget(window->GetOwner()));
            WatchHostWindows();
        }
        YXlib().XMapRaised(Display, descriptor->XWindow);
    }
    descriptor->FocusOnMap = activate;
    YXlib().XFlush(Display);
}

void YWindowSystemX11::GrabForPopups()
{
    // The pointer and the keyboard go to the newest pop-up on the screen: presses outside the
    // application's windows come to it, and every key.
    for (auto popup = Popups.rbegin(); popup != Popups.rend(); ++popup)
    {
        Descriptor* descriptor = Find(*popup);
        if (!descriptor || !descriptor->Mapped)
            continue;
        LastError = 0;
        YXlib().XGrabPointer(Display, descriptor->XWindow, True,
                             ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                             None, None, CurrentTime);
        YXlib().XGrabKeyboard(Display, descriptor->XWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        YXlib().XFlush(Display);
        return;
    }
    YXlib().XUngrabPointer(Display, CurrentTime);
    YXlib().XUngrabKeyboard(Display, CurrentTime);
    YXlib().XFlush(Display);
}

void YWindowSystemX11::ForgetPopup(YControl* window)
{
    auto found = std::find(Popups.begin(), Popups.end(), window);
    if (found == Popups.end())
        return;
    Popups.erase(found);
    GrabForPopups();
}

void YWindowSystemX11::ClosePopupsOnPress(YControl* pressed, bool outside)
{
    // As when the application loses the focus: each pop-up is told it is no longer active (a
    // menu of its own closes), and a press outside the application also takes the activation
    // from the window with the focus (a menu bar closes its menu).
    std::vector<YControl*> open(Popups.rbegin(), Popups.rend());
    for (YControl* popup : open)
        if (popup != pressed && Find(popup) && std::find(Popups.begin(), Popups.end(), popup) != Popups.end())
            YMessageComposer::SendActivation(popup, false);
    if (!outside)
        return;
    Window focus = 0;
    int revert = 0;
    YXlib().XGetInputFocus(Display, &focus, &revert);
    YControl* focused = nullptr;
    if (Descriptor* descriptor = FindByXWindow(focus, &focused); descriptor && !descriptor->Popup)
        YMessageComposer::SendActivation(focused, false);
    if (!Popups.empty())
    {
        // Pop-ups that stay open let the pointer go all the same.
        YXlib().XUngrabPointer(Display, CurrentTime);
        YXlib().XUngrabKeyboard(Display, CurrentTime);
        YXlib().XFlush(Display);
    }
}

void YWindowSystemX11::Close(YControl* window, bool)
{
    if (Descriptor* descriptor = Find(window); descriptor && !descriptor->Embedded)
    {
        YXlib().XUnmapWindow(Display, descriptor->XWindow);
        YXlib().XFlush(Display);
    }
    ForgetPopup(window);
}

int YWindowSystemX11::BringToFront(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (descriptor && !descriptor->Embedded)
    {
        YXlib().XRaiseWindow(Display, descriptor->XWindow);
        if (descriptor->Mapped && !descriptor->Popup)
            Activate(*descriptor);
        YXlib().XFlush(Display);
    }
    return YMessageComposer::SendActivation(window, true);
}

bool YWindowSystemX11::WindowManagerSupports(unsigned long atom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (YXlib().XGetWindowProperty(Display, Root, Names->Supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                                   &after, &data) == Success &&
        data && format == 32)
    {
        const long* atoms = reinterpret_cast<const long*>(data);
        found = std::find(atoms, atoms + count, long(atom)) != atoms + count;
    }
    if (data)
        YXlib().XFree(data);
    return found;
}

void YWindowSystemX11::Activate(Descriptor& descriptor)
{
    LastError = 0;
    if (!descriptor.Embedded && WindowManagerSupports(Names->ActiveWindow))
    {
        // A request from an application (source 1); the manager decides and focuses.
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = descriptor.XWindow;
        message.xclient.message_type = Names->ActiveWindow;
        message.xclient.format = 32;
        message.xclient.data.l[0] = 1;
        message.xclient.data.l[1] = CurrentTime;
        YXlib().XSendEvent(Display, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    }
    else
    {
        YXlib().XSetInputFocus(Display, descriptor.XWindow, RevertToParent, CurrentTime);
    }
}

YControl* YWindowSystemX11::GetWindowUnderCursor()
{
    // Down the stack of windows under the pointer, topmost first at every level, to the first
    // one of this system (an embedded one lies inside its host's windows).
    Window current = Root;
    for (int depth = 0; depth < 32; depth++)
    {
        Window rootReturn, child = None;
        int rootX, rootY, x, y;
        unsigned int mask;
        if (!YXlib().XQueryPointer(Display, current, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) ||
            child == None)
            return nullptr;
        YControl* window = nullptr;
        if (Descriptor* descriptor = FindByXWindow(child, &window); descriptor && descriptor->Mapped)
            return window;
        current = child;
    }
    return nullptr;
}

void YWindowSystemX11::RunModal(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    descriptor->ModalAborted = false;
    ModalDepth++;
    // A window module's own timer ticks in the nested loop; without one a tick of this run's own
    // does its work.
    std::unique_ptr<YModalTick> tick;
    if (!Windows || !dynamic_cast<YWindowsModule*>(Windows->Module))
        tick = std::make_unique<YModalTick>(Windows);
    // The nested loop: the main loop's passes keep the module tick, posted events and this
    // connection running until the run is aborted; input to other windows is blocked by the
    // framework's modal rules. A stop of the message thread cancels the run, as does a host's
    // call that closes or deletes windows: neither waits for the user.
    const YMainLoop::NestedRun nested;
    try
    {
        while ((descriptor = Find(window)) && !descriptor->ModalAborted)
        {
            if (YMainLoop::IsStopping() || YMainLoop::IsEndingNestedRuns())
            {
                AbortModal(window, static_cast<int>(YModalValue::Cancel));
                break;
            }
            YMainLoop::Pump(25);
        }
    }
    catch (...)
    {
        ModalDepth--;
        throw;
    }
    ModalDepth--;
}

void YWindowSystemX11::AbortModal(YControl* window, int result)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || window->GetModalResult() != 0)
        return;
    window->SetModalResult(result);
    descriptor->ModalAborted = true;
    YMainThread::Wake();
}

void YWindowSystemX11::Invalidate(YControl* window, const YRectT<int>& rect)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || rect.IsEmpty())
        return;
    if (descriptor->Dirty.IsEmpty())
        descriptor->Dirty = rect;
    else
        descriptor->Dirty = {std::min(descriptor->Dirty.x1, rect.x1), std::min(descriptor->Dirty.y1, rect.y1),
                             std::max(descriptor->Dirty.x2, rect.x2), std::max(descriptor->Dirty.y2, rect.y2)};
    // Painted after the events of this pass ("display if needed").
    YMainThread::Wake();
}

void YWindowSystemX11::UpdateWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (descriptor && descriptor->Mapped && !descriptor->Dirty.IsEmpty())
    {
        PaintView(window, *descriptor);
        YXlib().XFlush(Display);
    }
}

void YWindowSystemX11::ReleasePaintBuffers(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || descriptor->Mapped)
        return;
    // Made again at the window's size by its next paint.
    FreeImage(*descriptor);
    descriptor->Bitmap = YBitmap();
}

YDrawer* YWindowSystemX11::GetDrawer(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return nullptr;
    if (descriptor->GLDrawer)
    {
        descriptor->GLDrawer->SetClipRectangle(
            {0, 0, descriptor->GLDrawer->GetWidth() - 1, descriptor->GLDrawer->GetHeight() - 1});
        return descriptor->GLDrawer.get();
    }
    descriptor->Drawer.SetBitmap(&descriptor->Bitmap);
    descriptor->Drawer.SetClipRectangle({0, 0, descriptor->Bitmap.GetWidth() - 1, descriptor->Bitmap.GetHeight() - 1});
    return &descriptor->Drawer;
}

bool YWindowSystemX11::GetScreenShot(YControl* window, YBitmap* bitmap)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return false;
    YVector2DT<int> size = window->GetEffectiveSize();
    for (int i = 0; i < 2; i++)
    {
        window->MarkAllInvalidForRenderer();
        descriptor->Dirty = {0, 0, size.x - 1, size.y - 1};
        PaintView(window, *descriptor, i == 1 && descriptor->GLContext ? bitmap : nullptr);
    }
    if (!descriptor->GLContext)
    {
        *bitmap = descriptor->Bitmap;
        for (int y = 0; y < bitmap->GetHeight(); y++)
        {
            YColor* row = bitmap->GetRow(y);
            for (int x = 0; x < bitmap->GetWidth(); x++)
                row[x].A = 255;
        }
    }
    YXlib().XFlush(Display);
    return true;
}

void YWindowSystemX11::SetCursor(YControl* window, YCursor* cursor, YStdCursor value)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    // Without a picture given, the window's style has the cursor of the type.
    if (!cursor)
        if (auto* style = dynamic_cast<YBaseStyle*>(window->GetStyle()); style && int(value) >= 0 && int(value) <= 13)
            cursor = style->GetStdCursor(value);
    auto* native = cursor ? static_cast<YX11Cursor*>(cursor->GetAttached().GetObject(CursorTag)) : nullptr;
    if (cursor && !native)
    {
        Cursor made = 0;
        if (YBitmap* image = cursor->GetImage(); image && image->GetWidth() > 0 && image->GetPixels())
        {
            XcursorImage* picture = YXcursor().XcursorImageCreate(image->GetWidth(), image->GetHeight());
            if (picture)
            {
                picture->xhot = std::clamp<int>(cursor->HotSpotX, 0, image->GetWidth() - 1);
                picture->yhot = std::clamp<int>(cursor->HotSpotY, 0, image->GetHeight() - 1);
                // Premultiplied ARGB.
                for (int y = 0; y < image->GetHeight(); y++)
                {
                    const YColor* row = image->GetRow(y);
                    for (int x = 0; x < image->GetWidth(); x++)
                    {
                        uint32_t a = row[x].A;
                        picture->pixels[y * image->GetWidth() + x] = (a << 24) | ((row[x].R * a / 255) << 16) |
                                                                     ((row[x].G * a / 255) << 8) | (row[x].B * a / 255);
                    }
                }
                made = YXcursor().XcursorImageLoadCursor(Display, picture);
                YXcursor().XcursorImageDestroy(picture);
            }
        }
        native = new YX11Cursor(Display, made);
        if (!cursor->GetAttached().SetObject(CursorTag, native, true))
        {
            delete native;
            return;
        }
    }
    Cursor shown = native ? native->Native : 0;
    if (!shown)
    {
        // The system cursor of the type.
        static const unsigned int Shapes[14] = {XC_left_ptr,
                                                XC_left_ptr,
                                                XC_crosshair,
                                                XC_xterm,
                                                XC_hand2,
                                                XC_fleur,
                                                XC_left_ptr,
                                                XC_left_ptr,
                                                XC_left_ptr,
                                                XC_left_ptr,
                                                XC_sb_h_double_arrow,
                                                XC_sb_v_double_arrow,
                                                XC_sb_h_double_arrow,
                                                XC_left_ptr};
        int index = static_cast<int>(value);
        if (index < 0 || index > 13)
            return;
        if (!SystemCursors[index])
            SystemCursors[index] = YXlib().XCreateFontCursor(Display, Shapes[index]);
        shown = SystemCursors[index];
    }
    YXlib().XDefineCursor(Display, descriptor->XWindow, shown);
    YXlib().XFlush(Display);
}

void YWindowSystemX11::ResetCursor(YControl* window)
{
    if (Descriptor* descriptor = Find(window))
        YXlib().XUndefineCursor(Display, descriptor->XWindow);
}

YVector2DT<int> YWindowSystemX11::GetMousePosition()
{
    Window rootReturn, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned int mask;
    YXlib().XQueryPointer(Display, Root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

YVector2DT<int> YWindowSystemX11::GetMousePositionInWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return {0, 0};
    Window rootReturn, child;
    int rootX, rootY, x = 0, y = 0;
    unsigned int mask;
    YXlib().XQueryPointer(Display, descriptor->XWindow, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    if (x < -10000 || x > 10000)
        return {0, 0};
    return {x, y};
}

bool YWindowSystemX11::SetMousePosition(YControl* window, const YVector2DT<int>& point)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return false;
    YXlib().XWarpPointer(Display, None, descriptor->XWindow, 0, 0, 0, 0, point.x, point.y);
    YXlib().XFlush(Display);
    return true;
}

uint8_t YWindowSystemX11::GetModifiers()
{
    Window rootReturn, child;
    int rootX, rootY, x, y;
    unsigned int mask = 0;
    YXlib().XQueryPointer(Display, Root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return Modifiers(mask, -1);
}

int32_t YWindowSystemX11::DispatchEvents()
{
    int32_t count = 0;
    while (YXlib().XPending(Display))
    {
        XEvent event;
        YXlib().XNextEvent(Display, &event);
        count++;
        try
        {
            HandleEvent(event);
        }
        catch (const YException&)
        {
        }
        catch (...)
        {
            ReportSystemException(MakeSystemExceptionText("YWindowSystemX11::DispatchEvents"));
        }
    }
    PaintMarkedWindows();
    YXlib().XFlush(Display);
    return count;
}

void YWindowSystemX11::Synchronize()
{
    YXlib().XSync(Display, False);
}

void YWindowSystemX11::HandleHostConfigure(XEvent& event)
{
    for (auto& [window, descriptor] : Descriptors)
        if (descriptor->Host == event.xconfigure.window && descriptor->FollowsHost)
        {
            // The host's window as it is now: an event queued before a later size is stale, and a
            // host that follows the embedded window's size would be sent back to it.
            YVector2DT<int> size{event.xconfigure.width, event.xconfigure.height};
            XWindowAttributes attributes{};
            LastError = 0;
            if (YXlib().XGetWindowAttributes(Display, descriptor->Host, &attributes) && LastError == 0)
                size = {attributes.width, attributes.height};
            if (size != descriptor->Size)
            {
                descriptor->Size = size;
                descriptor->ConfigureSerial = NextRequest(Display);
                YXlib().XResizeWindow(Display, descriptor->XWindow, size.x, size.y);
            }
        }
}

void YWindowSystemX11::HandleEvent(XEvent& event)
{
    if (Clipboard->HandleEvent(event))
        return;
    YControl* window = nullptr;
    Descriptor* descriptor = FindByXWindow(event.xany.window, &window);
    if (event.type == ConfigureNotify && !descriptor)
    {
        HandleHostConfigure(event);
        return;
    }
    // A host window above an embedded editor was mapped, taken up by the window manager, moved to
    // another parent or destroyed:
    // the editor's windows stay transient for the top-level window that holds it now.
    if (!descriptor && (event.type == MapNotify || event.type == ReparentNotify || event.type == DestroyNotify ||
                        (event.type == PropertyNotify && event.xproperty.atom == Names->WMState)))
    {
        RefreshTransientHints();
        return;
    }
    if (!descriptor)
        return;
    switch (event.type)
    {
        case Expose:
            Invalidate(window, {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width - 1,
                                event.xexpose.y + event.xexpose.height - 1});
            break;
        case MapNotify:
            descriptor->Mapped = true;
            window->MarkAllInvalidForRenderer();
            Invalidate(window, {0, 0, window->GetEffectiveSize().x - 1, window->GetEffectiveSize().y - 1});
            if (descriptor->FocusOnMap)
            {
                descriptor->FocusOnMap = false;
                Activate(*descriptor);
            }
            if (descriptor->Popup && std::find(Popups.begin(), Popups.end(), window) != Popups.end())
                GrabForPopups();
            break;
        case UnmapNotify: descriptor->Mapped = false; break;
        case ConfigureNotify:
        {
            // Events from before the last size this system asked for are stale.
            if (event.xconfigure.serial < descriptor->ConfigureSerial)
                break;
            YVector2DT<int> size{event.xconfigure.width, event.xconfigure.height};
            if (!descriptor->Embedded && !event.xconfigure.send_event)
                descriptor->Position = {event.xconfigure.x, event.xconfigure.y};
            descriptor->Size = size;
            // The native frame changed size (a host or window manager resized it).
            if (size != window->GetEffectiveSize())
                window->Resize(size);
            break;
        }
        case ButtonPress:
        case ButtonRelease: HandleButton(window, *descriptor, event); break;
        case MotionNotify:
        {
            // Only the latest of a run of moves counts; a move after a button event stays after it.
            XEvent next;
            while (YXlib().XEventsQueued(Display, QueuedAlready) > 0 && YXlib().XPeekEvent(Display, &next) == 0 &&
                   next.type == MotionNotify && next.xmotion.window == descriptor->XWindow)
                YXlib().XNextEvent(Display, &event);
            // A press the pointer moved away from (a drag) is no first click of a double click.
            if (descriptor->LastButton != 0 && (std::abs(event.xmotion.x - descriptor->LastX) > DoubleClickPixels ||
                                                std::abs(event.xmotion.y - descriptor->LastY) > DoubleClickPixels))
                descriptor->LastButton = 0;
            YMessageComposer::SendMouse(window, YMsgMouseMove, event.xmotion.x, event.xmotion.y,
                                        Modifiers(event.xmotion.state, YMsgMouseMove));
            break;
        }
        case KeyPress:
        case KeyRelease: HandleKey(window, *descriptor, event); break;
        case EnterNotify:
            if (!window->GetBlockingWindow())
                window->UpdateCursor();
            break;
        case LeaveNotify:
        {
            // The pointer left the window: nothing in it stays under the pointer. While a button
            // is held the window keeps the pointer (a drag) until the button comes up.
            const XCrossingEvent& crossing = event.xcrossing;
            if (crossing.mode == NotifyNormal && crossing.detail != NotifyInferior &&
                !(crossing.state & (Button1Mask | Button2Mask | Button3Mask)))
                window->OnMouseLeave();
            break;
        }
        case FocusOut:
            if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior)
                Deactivate(window, *descriptor);
            break;
        case FocusIn:
            if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior)
                descriptor->DeactivateOnRelease = false;
            break;
        case ClientMessage: HandleClientMessage(window, *descriptor, event); break;
        case SelectionNotify: HandleDropData(window, *descriptor, event); break;
        default: break;
    }
}

void YWindowSystemX11::HandleButton(YControl* window, Descriptor& descriptor, XEvent& event)
{
    const XButtonEvent& button = event.xbutton;
    bool press = event.type == ButtonPress;
    // Buttons 4 and 5 turn the wheel; 6 and 7 (horizontal) and the releases of the wheel are left out.
    if (button.button >= 4)
    {
        if (press && button.button <= 5)
            YMessageComposer::SendWheel(window, button.x, button.y, button.button == 4 ? 1.0 : -1.0,
                                        Modifiers(button.state, YMsgWheel));
        return;
    }
    // With a pop-up open, a press elsewhere closes it; a press outside the application's windows
    // (which the pop-up's grab brings here) goes nowhere else.
    if (!Popups.empty() && button.button <= 3)
    {
        const YVector2DT<int> size = window->GetEffectiveSize();
        const bool outside = button.x < 0 || button.y < 0 || button.x >= size.x || button.y >= size.y;
        if (press && (outside || !descriptor.Popup))
            ClosePopupsOnPress(outside ? nullptr : window, descriptor.Popup && outside);
        if (descriptor.Popup && outside)
            return;
    }
    // Left, middle, right: the framework's 0, 2, 1.
    static const int Offsets[4] = {0, 0, 2, 1};
    int offset = Offsets[button.button];
    int type;
    if (!press)
    {
        type = YMsgLeftUp + offset;
        descriptor.HeldButtons &= ~(1u << button.button);
    }
    else
    {
        bool doubleClick = descriptor.LastButton == button.button &&
                           button.time - descriptor.LastPressTime <= Time(DoubleClickMilliseconds) &&
                           std::abs(button.x - descriptor.LastX) <= DoubleClickPixels &&
                           std::abs(button.y - descriptor.LastY) <= DoubleClickPixels;
        type = (doubleClick ? YMsgLeftDoubleClick : YMsgLeftDown) + offset;
        // A third press starts a new pair.
        descriptor.LastButton = doubleClick ? 0 : button.button;
        descriptor.LastPressTime = button.time;
        descriptor.LastX = button.x;
        descriptor.LastY = button.y;
        descriptor.HeldButtons |= 1u << button.button;
        // Click to focus, when the window takes keyboard input. An embedded window asks an
        // embedder that speaks XEmbed for the keyboard; without one it takes the focus when the
        // click is over, so that nothing the window manager does about it ends a drag.
        if (!descriptor.Embedded)
        {
            LastError = 0;
            YXlib().XSetInputFocus(Display, descriptor.XWindow, RevertToParent, button.time);
        }
        else if (descriptor.Embedder && Windows && Windows->EnablePluginKeyboardInput)
        {
            SendXEmbed(descriptor, XEmbedRequestFocus, button.time);
        }
    }
    const unsigned long xwindow = descriptor.XWindow;
    const bool embedded = descriptor.Embedded, embedder = descriptor.Embedder != 0;
    YMessageComposer::SendMouse(window, type, button.x, button.y, Modifiers(button.state, type));
    // The last button came up: the drag is over.
    const unsigned int held = (Button1Mask | Button2Mask | Button3Mask) & ~(Button1Mask << (button.button - 1));
    Descriptor* still = Find(window);
    if (press || (button.state & held) || still == nullptr || still->XWindow != xwindow)
        return;
    still->HeldButtons = 0;
    // Nothing in the window is under the pointer any more when it came up outside.
    const YVector2DT<int> size = window->GetEffectiveSize();
    if (button.x < 0 || button.y < 0 || button.x >= size.x || button.y >= size.y)
        window->OnMouseLeave();
    if ((still = Find(window)) == nullptr)
        return;
    if (embedded && !embedder && Windows && Windows->EnablePluginKeyboardInput && still->Mapped)
    {
        still->DeactivateOnRelease = false;
        Window focus = 0;
        int revert = 0;
        YXlib().XGetInputFocus(Display, &focus, &revert);
        // A window the click opened keeps the focus it took.
        YControl* focused = nullptr;
        if (focus != xwindow && FindByXWindow(focus, &focused) == nullptr)
        {
            LastError = 0;
            YXlib().XSetInputFocus(Display, xwindow, RevertToParent, button.time);
        }
    }
    if (still->DeactivateOnRelease)
    {
        still->DeactivateOnRelease = false;
        YMessageComposer::SendActivation(window, false);
    }
}

void YWindowSystemX11::Deactivate(YControl* window, Descriptor& descriptor)
{
    // A drag survives the focus's move: the window hears it when the drag is over.
    if (descriptor.HeldButtons != 0)
    {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (YXlib().XQueryPointer(Display, descriptor.XWindow, &root, &child, &rootX, &rootY, &x, &y, &mask) &&
            (mask & (Button1Mask | Button2Mask | Button3Mask)))
        {
            descriptor.DeactivateOnRelease = true;
            return;
        }
        descriptor.HeldButtons = 0;
    }
    YMessageComposer::SendActivation(window, false);
}

void YWindowSystemX11::SendXEmbed(Descriptor& descriptor, long message, unsigned long time)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = Display;
    event.xclient.window = descriptor.Embedder;
    event.xclient.message_type = Names->XEmbed;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(time);
    event.xclient.data.l[1] = message;
    LastError = 0;
    YXlib().XSendEvent(Display, descriptor.Embedder, False, NoEventMask, &event);
    YXlib().XFlush(Display);
}

void YWindowSystemX11::HandleKey(YControl* window, Descriptor& descriptor, XEvent& event)
{
    XKeyEvent key = event.xkey;
    // The characters without Control and Alt, Shift kept.
    key.state &= ~(ControlMask | Mod1Mask);
    char buffer[16];
    KeySym keysym = 0;
    YXlib().XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
    int type = event.type == KeyPress ? YMsgKeyDown : YMsgKeyUp;
    uint8_t modifiers = Modifiers(event.xkey.state, -1);
    int handled = 0;
    if (const YX11KeyRow* row = YX11KeyTable::Find(static_cast<uint32_t>(keysym)))
    {
        handled = YMessageComposer::SendKey(window, type, row->key, row->character, row->character != 0, event.xkey.x,
                                            event.xkey.y, modifiers);
    }
    else if (int32_t character = YX11KeyTable::GetCharacter(static_cast<uint32_t>(keysym)))
    {
        handled =
            YMessageComposer::SendKey(window, type, character, character, true, event.xkey.x, event.xkey.y, modifiers);
    }
    // An embedded editor hands the keys it does not take back to the host.
    if (!handled && descriptor.Embedded && descriptor.Host)
    {
        XEvent forwarded = event;
        forwarded.xkey.window = descriptor.Host;
        LastError = 0;
        YXlib().XSendEvent(Display, descriptor.Host, False, event.type == KeyPress ? KeyPressMask : KeyReleaseMask,
                           &forwarded);
    }
}

void YWindowSystemX11::HandleClientMessage(YControl* window, Descriptor& descriptor, XEvent& event)
{
    const XClientMessageEvent& message = event.xclient;
    if (message.message_type == Names->Protocols && ::Atom(message.data.l[0]) == Names->DeleteWindow)
    {
        window->CloseWindow();
        return;
    }
    if (message.message_type == Names->XEmbed)
    {
        switch (message.data.l[1])
        {
            case XEmbedEmbeddedNotify:
                if (descriptor.Embedded)
                    descriptor.Embedder = Window(message.data.l[3]);
                break;
            // The embedder's window lost the activation, or the embedder gave the keyboard to
            // another of its widgets.
            case XEmbedWindowDeactivate:
            case XEmbedFocusOut: Deactivate(window, descriptor); break;
            case XEmbedFocusIn: descriptor.DeactivateOnRelease = false; break;
            default: break;
        }
        return;
    }
    if (message.message_type == Names->XdndEnter)
    {
        descriptor.DragSource = message.data.l[0];
        descriptor.DragAccepted = false;
        // Up to three types in the message, else the source's type list.
        if (message.data.l[1] & 1)
        {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            if (YXlib().XGetWindowProperty(Display, descriptor.DragSource, Names->XdndTypeList, 0, 64, False, XA_ATOM,
                                           &type, &format, &count, &after, &data) == Success &&
                data)
            {
                const long* types = reinterpret_cast<const long*>(data);
                for (unsigned long i = 0; i < count; i++)
                    descriptor.DragAccepted |= ::Atom(types[i]) == Names->UriList;
            }
            if (data)
                YXlib().XFree(data);
        }
        else
        {
            for (int i = 2; i <= 4; i++)
                descriptor.DragAccepted |= ::Atom(message.data.l[i]) == Names->UriList;
        }
        return;
    }
    auto reply = [&](::Atom type, long accept, long action)
    {
        XEvent answer{};
        answer.xclient.type = ClientMessage;
        answer.xclient.display = Display;
        answer.xclient.window = descriptor.DragSource;
        answer.xclient.message_type = type;
        answer.xclient.format = 32;
        answer.xclient.data.l[0] = descriptor.XWindow;
        answer.xclient.data.l[1] = accept;
        answer.xclient.data.l[2] = type == Names->XdndFinished ? action : 0;
        answer.xclient.data.l[3] = 0;
        answer.xclient.data.l[4] = type == Names->XdndStatus ? action : 0;
        LastError = 0;
        YXlib().XSendEvent(Display, descriptor.DragSource, False, NoEventMask, &answer);
        YXlib().XFlush(Display);
    };
    if (message.message_type == Names->XdndPosition)
    {
        bool accept = descriptor.DragAccepted && !window->GetBlockingWindow();
        reply(Names->XdndStatus, accept ? 1 : 0, accept ? long(Names->XdndActionCopy) : 0);
        return;
    }
    if (message.message_type == Names->XdndLeave)
    {
        descriptor.DragSource = 0;
        return;
    }
    if (message.message_type == Names->XdndDrop)
    {
        if (!descriptor.DragAccepted)
        {
            reply(Names->XdndFinished, 0, None);
            return;
        }
        YXlib().XConvertSelection(Display, Names->XdndSelection, Names->UriList, Names->DropProperty,
                                  descriptor.XWindow, message.data.l[2]);
        YXlib().XFlush(Display);
    }
}

void YWindowSystemX11::HandleDropData(YControl* window, Descriptor& descriptor, XEvent& event)
{
    if (event.xselection.selection != Names->XdndSelection || !descriptor.DragSource)
        return;
    std::string list;
    if (event.xselection.property != None)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (YXlib().XGetWindowProperty(Display, descriptor.XWindow, Names->DropProperty, 0, 0x7FFFFFFF, True,
                                       AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 8)
            list.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            YXlib().XFree(data);
    }
    std::vector<YString> paths = YMessageComposer::ParseUriList(list);
    bool taken = false;
    if (paths.empty())
        ShowAlert("Paste Error: Sorry, the drag & drop operation failed.");
    else
        taken = YMessageComposer::DeliverDrop(window, paths);
    XEvent answer{};
    answer.xclient.type = ClientMessage;
    answer.xclient.display = Display;
    answer.xclient.window = descriptor.DragSource;
    answer.xclient.message_type = Names->XdndFinished;
    answer.xclient.format = 32;
    answer.xclient.data.l[0] = descriptor.XWindow;
    answer.xclient.data.l[1] = taken ? 1 : 0;
    answer.xclient.data.l[2] = taken ? long(Names->XdndActionCopy) : 0;
    LastError = 0;
    YXlib().XSendEvent(Display, descriptor.DragSource, False, NoEventMask, &answer);
    YXlib().XFlush(Display);
    descriptor.DragSource = 0;
}
