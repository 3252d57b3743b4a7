// YWindowSystemOffscreen: the window system of the unit tests. Each window paints into a bitmap of
// its own that stands for the screen; tests inject mouse, wheel, key, character, drop and
// activation events, which are composed into control messages as a native view composes them; a
// virtual clock drives the 25 ms module tick; modal loops run a test-supplied script until the
// window's run is aborted, with an iteration cap so that no test can hang. GUI thread only.
#pragma once

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/controls/YWindowSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class YWindowSystemOffscreen : public YWindowSystem
{
public:
    // A step of a modal loop: called once per iteration with the window and the iteration number.
    using ModalScript = std::function<void(YControl* window, int iteration)>;

    YWindowSystemOffscreen();
    ~YWindowSystemOffscreen() override;

    // --- Test controls ---
    void SetDesktopRect(const YRectT<int>& rect) { Desktop = rect; }
    // The pointer on the screen, and the modifier bits that GetModifiers reports.
    void SetMousePositionOnScreen(const YVector2DT<int>& point) { Pointer = point; }
    void SetModifierState(uint8_t modifiers) { Modifiers = modifiers; }
    void SetModalScript(ModalScript script) { Script = std::move(script); }
    void SetModalIterationCap(int cap) { IterationCap = cap; }

    // Mouse: type 0-9 at a point in window coordinates (the pointer moves there). A double click
    // (6, 7, 8) that no control handles is sent again as the press. Returns the routing result.
    int InjectMouse(YControl* window, int type, int x, int y, uint8_t modifiers = 0);
    int InjectWheel(YControl* window, int x, int y, double notches, uint8_t modifiers = 0);
    // A key press: the character message first when the key has one and neither Command nor
    // Option is held; the key press only when the character was not handled; then the release.
    // Nothing while a modal window is open above the window. Returns whether the press was taken
    // (digits always are); an untaken key goes back to the host.
    int InjectKey(YControl* window, int key, int character = 0, uint8_t modifiers = 0);
    int InjectActivation(YControl* window, bool active);
    bool InjectDrop(YControl* window, const std::vector<YString>& paths);
    // A host-driven resize of the native frame.
    void SimulateHostResize(YControl* window, int width, int height);

    // The virtual clock: runs every 25 ms tick that falls into the time (invalidators, flushing,
    // posted events, painting).
    void AdvanceClock(int milliseconds);
    int64_t GetClock() const { return Clock; }
    // One tick now: the module timer, posted events and the draw of every marked window.
    void Pump();

    // The window's picture (null without a native window).
    YBitmap* GetWindowBitmap(YControl* window);
    YRectT<int> GetDirtyRect(YControl* window);
    int GetPaintCount(YControl* window);
    YStdCursor GetLastCursor() const { return LastCursor; }
    bool HasCapture(YControl* window);
    const std::vector<YString>& GetAlerts() const { return Alerts; }
    void ShowAlert(const YString& text) { Alerts.push_back(text); }

    // --- YWindowSystem ---
    int32_t GetCapabilities() override { return YCapLiveResize; }
    YWindowSystemDescription GetDescription() override;
    void Initialize(YWindows* windows) override { Windows = windows; }
    YRectT<int> GetDesktopRect(YControl* /*window*/) override { return Desktop; }
    void SetOptions(bool, bool) override {}
    void CreateWindow(YControl* window, const YString& title, int kind, const YVector2DT<int>& position,
                      const YVector2DT<int>& size, bool embedded) override;
    void DestroyWindow(YControl* window) override;
    void PrepareWindow(YControl*, int) override {}
    void PrepareChangeStyle(YControl*) override {}
    void SetOwnerWindow(YControl*, YControl*, bool) override {}
    void EmbedWindow(YControl* window, void* hostView, bool flag) override;
    void* GetNativeWindow(YControl* window) override { return Find(window); }
    void* GetView(YControl* window) override { return Find(window); }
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
    int32_t ProcessPendingEvents(YControl* /*window*/) override { return 0; }
    void Synchronize() override {}
    void RunModal(YControl* window) override;
    void AbortModal(YControl* window, int result) override;
    void DrawDragFrame(YControl*, int, int, int, int, bool) override {}
    void Invalidate(YControl* window, const YRectT<int>& rect) override;
    void UpdateWindow(YControl* window) override;
    void ReleasePaintBuffers(YControl* window) override;
    YDrawer* GetDrawer(YControl* window) override;
    bool GetScreenShot(YControl* window, YBitmap* bitmap) override;
    void SetCapture(YControl* window, bool on) override;
    void SetCursor(YControl* /*window*/, YCursor* /*cursor*/, YStdCursor value) override { LastCursor = value; }
    void ResetCursor(YControl*) override { LastCursor = YStdCursor::Arrow; }
    YVector2DT<int> GetMousePosition() override { return Pointer; }
    YVector2DT<int> GetMousePositionInWindow(YControl* window) override;
    bool SetMousePosition(YControl* window, const YVector2DT<int>& point) override;
    void TrackMouse(YControl*, bool) override {}
    uint8_t GetModifiers() override { return Modifiers; }

private:
    struct Descriptor
    {
        YBitmap Bitmap;
        YDrawerToYBitmap Drawer;
        YRectT<int> Frame{0, 0, -1, -1};
        YRectT<int> SavedFrame{0, 0, -1, -1};
        YRectT<int> Dirty{0, 0, -1, -1};
        YString Title;
        bool Visible = false;
        bool Maximized = false;
        bool Minimized = false;
        bool Embedded = false;
        bool Capture = false;
        bool ModalAborted = false;
        int PaintCount = 0;
    };

    Descriptor* Find(YControl* window);
    // The draw call: sizes the bitmap to the window and paints the marked controls.
    void PaintView(YControl* window, Descriptor& descriptor);

    YWindows* Windows = nullptr;
    std::map<YControl*, std::unique_ptr<Descriptor>> Descriptors;
    YRectT<int> Desktop{0, 0, 1919, 1079};
    YVector2DT<int> Pointer{0, 0};
    uint8_t Modifiers = 0;
    int64_t Clock = 0;
    int64_t NextTick = 25;
    ModalScript Script;
    int IterationCap = 1000;
    YStdCursor LastCursor = YStdCursor::Arrow;
    std::vector<YString> Alerts;
};
