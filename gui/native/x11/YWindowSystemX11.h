// YWindowSystemX11: the window system of Linux hosts. The library opens an X connection of its
// own; its events are read and its windows painted on the main thread, where the main loop
// watches the connection (foundation/threads/YMainThread); a host's run loop may pump the same
// loop (Pump). Software painting puts the dirty rectangle of each window's bitmap on the screen
// through a shared-memory image (a plain image without MIT-SHM). An editor embeds into the window
// a host passes by reparenting, follows that window's size and detaches cleanly. A hidden window
// serves the CLIPBOARD selection, which is the clipboard of presets and of edits while the system
// lives. The work area of a window is that of its monitor (XRandR) within the window manager's
// work area. GUI thread only, except where said.
#pragma once

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/controls/YWindowSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class YClipboardX11;
class YDrawerOpenGL;
struct _XDisplay;
union _XEvent;

class YWindowSystemX11 : public YWindowSystem
{
public:
    // Opens the connection to the display named (null: $DISPLAY). Throws when it cannot.
    explicit YWindowSystemX11(const char* displayName = nullptr);
    ~YWindowSystemX11() override;

    // Makes this system the one that the GUI object creates when it is given none, and lets the
    // plug-in start the GUI object of the library's module with it (YAudioPlugin::InitializeYWindows).
    static void InstallAsDefault();

    // --- For host adapters and tests ---
    // The connection's descriptor, for a host run loop that watches descriptors.
    int GetConnectionDescriptor() const;
    // One pass of the main loop on the calling thread when the library's message thread does not
    // run (a host's idle call or timer); otherwise wakes the message thread.
    static void Pump();
    // Reads and handles every event waiting on the connection, then paints what is marked.
    int32_t DispatchEvents();
    // The window's software picture as last painted (null without a native window).
    const YBitmap* GetWindowBitmap(YControl* window);
    // The X window of a framework window (0 when it has none).
    unsigned long GetXWindow(YControl* window);
    _XDisplay* GetDisplay() const { return Display; }
    // What could not be shown in a framework window (the GPU failure notice, drop failures): written
    // to stderr and kept; a host adapter may also show them through the hook.
    const std::vector<YString>& GetAlerts() const { return Alerts; }
    std::function<void(const YString&)> AlertHook;
    void ShowAlert(const YString& text);
    // The double-click time and distance of synthesised double clicks.
    int DoubleClickMilliseconds = 400;
    int DoubleClickPixels = 4;
    // Makes the next OpenGL set-up fail (for tests of the fallback to software painting).
    bool FailNextOpenGLSetUp = false;
    // True when the window paints through OpenGL.
    bool UsesOpenGL(YControl* window);
    // Loads the libraries of the window system, its fonts and pictures (YX11Functions.h,
    // YFreeTypeFunctions.h, YPictureLibraries.h) and finds every function of theirs it calls;
    // throws YException naming what is missing. Those of OpenGL load only when OpenGL is to draw.
    static void LoadLibraries();

    // --- YWindowSystem ---
    int32_t GetCapabilities() override { return YCapHoverTracked | YCapLiveResize; }
    YWindowSystemDescription GetDescription() override;
    void Initialize(YWindows* windows) override;
    YRectT<int> GetDesktopRect(YControl*) override;
    void SetOptions(bool, bool) override {}
    void CreateWindow(YControl* window, const YString& title, int kind, const YVector2DT<int>& position,
                      const YVector2DT<int>& size, bool embedded) override;
    void DestroyWindow(YControl* window) override;
    void PrepareWindow(YControl*, int) override {}
    void PrepareChangeStyle(YControl* window) override;
    void SetOwnerWindow(YControl* window, YControl* owner, bool flag) override;
    // With keepSize the window does not follow the size of the host's window.
    void EmbedWindow(YControl* window, void* hostView, bool keepSize) override;
    void* GetNativeWindow(YControl* window) override;
    void* GetView(YControl* window) override;
    bool IsVisible(YControl* window) override;
    void SetTitle(YControl* window) override;
    void Move(YControl* window, const YVector2DT<int>& point) override;
    void Resize(YControl* window, const YRectT<int>& rect) override;
    void SetWindowShape(YControl*, const YAlphaMask*) override {}
    YRectT<int> GetFrame(YControl* window) override;
    void Maximize(YControl* window) override;
    void Restore(YControl* window) override;
    void Minimize(YControl* window) override;
    bool IsMaximized(YControl* window) override;
    bool IsMinimized(YControl* window) override;
    void Show(YControl* window, bool activate) override;
    void Close(YControl* window, bool flag) override;
    int BringToFront(YControl* window) override;
    YControl* GetWindowUnderCursor() override;
    int32_t ProcessPendingEvents(YControl* /*window*/) override { return DispatchEvents(); }
    void Synchronize() override;
    void RunModal(YControl* window) override;
    void AbortModal(YControl* window, int result) override;
    void DrawDragFrame(YControl*, int, int, int, int, bool) override {}
    void Invalidate(YControl* window, const YRectT<int>& rect) override;
    void UpdateWindow(YControl* window) override;
    void ReleasePaintBuffers(YControl* window) override;
    YDrawer* GetDrawer(YControl* window) override;
    bool GetScreenShot(YControl* window, YBitmap* bitmap) override;
    void SetCapture(YControl*, bool) override {}
    void SetCursor(YControl* window, YCursor* cursor, YStdCursor value) override;
    void ResetCursor(YControl* window) override;
    YVector2DT<int> GetMousePosition() override;
    YVector2DT<int> GetMousePositionInWindow(YControl* window) override;
    bool SetMousePosition(YControl* window, const YVector2DT<int>& point) override;
    void TrackMouse(YControl*, bool) override {}
    uint8_t GetModifiers() override;

private:
    struct Descriptor;
    struct Atoms;

    Descriptor* Find(YControl* window);
    Descriptor* FindByXWindow(unsigned long xwindow, YControl** window);
    void HandleEvent(_XEvent& event);
    void HandleButton(YControl* window, Descriptor& descriptor, _XEvent& event);
    // The window lost the keyboard focus or its embedder's activation: it is told so, once no
    // button pressed in it is held any more.
    void Deactivate(YControl* window, Descriptor& descriptor);
    // XEmbed's messages to the embedder.
    enum
    {
        XEmbedEmbeddedNotify = 0,
        XEmbedWindowActivate = 1,
        XEmbedWindowDeactivate = 2,
        XEmbedRequestFocus = 3,
        XEmbedFocusIn = 4,
        XEmbedFocusOut = 5
    };
    void SendXEmbed(Descriptor& descriptor, long message, unsigned long time);
    void HandleKey(YControl* window, Descriptor& descriptor, _XEvent& event);
    void HandleClientMessage(YControl* window, Descriptor& descriptor, _XEvent& event);
    void HandleDropData(YControl* window, Descriptor& descriptor, _XEvent& event);
    void HandleHostConfigure(_XEvent& event);
    // The draw call: paints the marked area into the bitmap (or through OpenGL) and presents it.
    // An OpenGL window's frame is read into readBack when one is given.
    void PaintView(YControl* window, Descriptor& descriptor, YBitmap* readBack = nullptr);
    void Present(Descriptor& descriptor, const YRectT<int>& rect);
    void SizeImage(Descriptor& descriptor);
    void FreeImage(Descriptor& descriptor);
    bool SetUpOpenGL(YControl* window, Descriptor& descriptor);
    // Whether the screen's OpenGL draws in software (Mesa's llvmpipe, softpipe, swrast); asked once.
    bool IsSoftwareRenderer();
    // Whether new windows paint through OpenGL: by the GPU mode and the user's choice; OpenGL is
    // loaded and asked only when it may draw.
    bool WantsOpenGL();
    // Whether the display may have a graphics card's OpenGL: the server offers direct rendering
    // and a render node is open to the process. Asks no OpenGL library.
    bool MayHaveHardwareOpenGL();
    void PaintMarkedWindows();
    // Gives the window the input focus: through the window manager when it supports
    // _NET_ACTIVE_WINDOW, else directly.
    void Activate(Descriptor& descriptor);
    // The open pop-ups hold the pointer and the keyboard through the newest of them, or nothing
    // does when none is open.
    void GrabForPopups();
    void ForgetPopup(YControl* window);
    // A menu's (or another pop-up's) window is kept from the window manager before its first
    // move, size or map, so the server takes its geometry as asked and nothing waits on a
    // manager's answer.
    void KeepFromWindowManager(YControl* window, Descriptor& descriptor, bool popup = false);
    // A press in another window (the pressed one, or null outside the application) closes the
    // pop-ups that close on deactivation.
    void ClosePopupsOnPress(YControl* pressed, bool outside);
    bool WindowManagerSupports(unsigned long atom);
    // The X window that windows of the owner are transient for: the owner's own, or for an
    // embedded owner the top-level window of the host's window it is in; None without one.
    unsigned long GetTransientTarget(YControl* owner);
    // Follows the host's windows above every embedded editor (map, reparent, destroy).
    void WatchHostWindows();
    // Names the owners' top-level windows again in the shown windows' transient hints.
    void RefreshTransientHints();
    // The area of the monitor (XRandR) that holds the rectangle's centre, else of the primary
    // monitor; the whole screen without monitors.
    YRectT<int> GetMonitorRect(const YRectT<int>* rect);

    _XDisplay* Display = nullptr;
    int Screen = 0;
    unsigned long Root = 0;
    std::unique_ptr<Atoms> Names;
    YWindows* Windows = nullptr;
    std::map<YControl*, std::unique_ptr<Descriptor>> Descriptors;
    uint64_t Watch = 0;
    bool HaveShm = false;
    std::unique_ptr<YClipboardX11> Clipboard;
    std::vector<YString> Alerts;
    // The OpenGL context that every window's context shares textures with (a GLXContext).
    void* SharedContext = nullptr;
    // Whether OpenGL draws in software: -1 not asked yet, 0 no, 1 yes.
    int SoftwareRenderer = -1;
    // Whether the display may have a graphics card's OpenGL and whether the OpenGL libraries
    // loaded: -1 not asked yet, 0 no, 1 yes.
    int HardwareOpenGL = -1;
    int OpenGLLoaded = -1;
    int ModalDepth = 0;
    // The pop-ups on the screen, oldest first.
    std::vector<YControl*> Popups;
    bool HaveRandR = false;
    // The system cursors of the cursor types, made on first use.
    unsigned long SystemCursors[14] = {};
};
