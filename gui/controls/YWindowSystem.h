// The framework's interface to a native window system: creating, embedding, showing, moving,
// painting and destroying the native side of top-level windows, modal loops, the pointer, the
// modifier keys and the cursor. YWindows owns the one instance; everything runs on the GUI thread.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <cstdint>

class YAlphaMask;
class YBitmap;
class YControl;
class YCursor;
class YDrawer;
class YWindows;

struct YWindowSystemDescription
{
    int32_t version = 0;
    YString description;
    YString attribution;
};

// Capability bits: hover without position tests, live moves and resizes.
enum YWindowSystemCapability : int32_t
{
    YCapHoverTracked = 1,
    YCapLiveResize = 2
};

class YWindowSystem : public YObject
{
public:
    ~YWindowSystem() override = default;

    virtual int32_t GetCapabilities() = 0;
    virtual YWindowSystemDescription GetDescription() = 0;
    virtual void Initialize(YWindows* windows) = 0;
    // The work area for a window (or the main one for null).
    virtual YRectT<int> GetDesktopRect(YControl* window) = 0;
    virtual void SetOptions(bool a, bool b) = 0;
    virtual void CreateWindow(YControl* window, const YString& title, int kind, const YVector2DT<int>& position,
                              const YVector2DT<int>& size, bool embedded) = 0;
    virtual void DestroyWindow(YControl* window) = 0;
    virtual void PrepareWindow(YControl* window, int value) = 0;
    virtual void PrepareChangeStyle(YControl* window) = 0;
    virtual void SetOwnerWindow(YControl* window, YControl* owner, bool flag) = 0;
    virtual void EmbedWindow(YControl* window, void* hostView, bool flag) = 0;
    virtual void* GetNativeWindow(YControl* window) = 0;
    virtual void* GetView(YControl* window) = 0;
    virtual bool IsVisible(YControl* window) = 0;
    virtual void SetTitle(YControl* window) = 0;
    virtual void Move(YControl* window, const YVector2DT<int>& point) = 0;
    virtual void Resize(YControl* window, const YRectT<int>& rect) = 0;
    virtual void SetWindowShape(YControl* window, const YAlphaMask* mask) = 0;
    virtual YRectT<int> GetFrame(YControl* window) = 0;
    virtual void Maximize(YControl* window) = 0;
    virtual void Restore(YControl* window) = 0;
    virtual void Minimize(YControl* window) = 0;
    virtual bool IsMaximized(YControl* window) = 0;
    virtual bool IsMinimized(YControl* window) = 0;
    virtual void Show(YControl* window, bool activate) = 0;
    virtual void Close(YControl* window, bool flag) = 0;
    virtual int BringToFront(YControl* window) = 0;
    virtual YControl* GetWindowUnderCursor() = 0;
    virtual int32_t ProcessPendingEvents(YControl* window) = 0;
    // Returns once the window server has done every request made so far and has handed over the
    // events it holds for this system, which the main loop's next pass handles.
    virtual void Synchronize() = 0;
    // Returns after AbortModal for the window.
    virtual void RunModal(YControl* window) = 0;
    // Stores the result only while the window's modal result is still 0; ends the run.
    virtual void AbortModal(YControl* window, int result) = 0;
    virtual void DrawDragFrame(YControl* window, int x1, int y1, int x2, int y2, bool show) = 0;
    // Marks an area (window coordinates, inclusive) for drawing.
    virtual void Invalidate(YControl* window, const YRectT<int>& rect) = 0;
    // Draws the marked areas now.
    virtual void UpdateWindow(YControl* window) = 0;
    // Frees what a hidden window keeps only to paint (its window-sized picture and image); its
    // next paint makes them again and paints the whole window.
    virtual void ReleasePaintBuffers(YControl* /*window*/) {}
    // The window's drawer, its clip rectangle reset to the whole drawer.
    virtual YDrawer* GetDrawer(YControl* window) = 0;
    virtual bool GetScreenShot(YControl* window, YBitmap* bitmap) = 0;
    virtual void SetCapture(YControl* window, bool on) = 0;
    virtual void SetCursor(YControl* window, YCursor* cursor, YStdCursor value) = 0;
    virtual void ResetCursor(YControl* window) = 0;
    virtual YVector2DT<int> GetMousePosition() = 0;
    virtual YVector2DT<int> GetMousePositionInWindow(YControl* window) = 0;
    virtual bool SetMousePosition(YControl* window, const YVector2DT<int>& point) = 0;
    virtual void TrackMouse(YControl* window, bool on) = 0;
    virtual uint8_t GetModifiers() = 0;
};
