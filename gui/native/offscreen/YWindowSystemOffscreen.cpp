/*
 * Simulates a native window system for tests by keeping one Descriptor per control in a map,
 * holding its frame, flags, dirty rectangle and backing bitmap. Window operations mostly just
 * update the descriptor, and some also set the control's position or size. Invalidate grows the
 * dirty rectangle, and PaintView, reached from UpdateWindow, Pump and GetScreenShot, sizes the
 * bitmap and dispatches the control's paint. AdvanceClock steps a virtual clock in 25 ms ticks,
 * each calling Pump. RunModal loops on that clock until AbortModal marks the descriptor, the
 * window is destroyed or the iteration cap throws.
 */
#include "gui/native/offscreen/YWindowSystemOffscreen.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YMessageComposer.h"
#include "gui/controls/YWindowMessage.h"
#include "gui/controls/YWindows.h"

#include <algorithm>

YWindowSystemOffscreen::YWindowSystemOffscreen() = default;

YWindowSystemOffscreen::~YWindowSystemOffscreen() = default;

YWindowSystemDescription YWindowSystemOffscreen::GetDescription()
{
    YWindowSystemDescription description;
    description.description = "Offscreen window system";
    description.attribution = "Windows painted into bitmaps for tests";
    return description;
}

// Every lookup goes through here; a control without a created window gives null, and most methods
// then do nothing.
YWindowSystemOffscreen::Descriptor* YWindowSystemOffscreen::Find(YControl* window)
{
    auto found = Descriptors.find(window);
    return found == Descriptors.end() ? nullptr : found->second.get();
}

void YWindowSystemOffscreen::CreateWindow(YControl* window, const YString& title, int, const YVector2DT<int>& position,
                                          const YVector2DT<int>& size, bool embedded)
{
    auto descriptor = std::make_unique<Descriptor>();
    // Frames are inclusive: a 100x50 window at (10,20) gets x1=10, y1=20, x2=109, y2=69.
    descriptor->Frame = {position.x, position.y, position.x + size.x - 1, position.y + size.y - 1};
    descriptor->Title = title;
    descriptor->Embedded = embedded;
    // Creating a window again for the same control replaces its descriptor, dropping its bitmap
    // and all its state.
    Descriptors[window] = std::move(descriptor);
}

void YWindowSystemOffscreen::DestroyWindow(YControl* window)
{
    Descriptors.erase(window);
}

void YWindowSystemOffscreen::EmbedWindow(YControl* window, void*, bool)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Embedded = true;
}

bool YWindowSystemOffscreen::IsVisible(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->Visible;
}

void YWindowSystemOffscreen::SetTitle(YControl* window)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Title = window->GetCaption();
}

void YWindowSystemOffscreen::Move(YControl* window, const YVector2DT<int>& point)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Frame = descriptor->Frame.Offset({point.x - descriptor->Frame.x1, point.y - descriptor->Frame.y1});
    window->SetPosition(point);
}

void YWindowSystemOffscreen::Resize(YControl* window, const YRectT<int>& rect)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Frame = rect;
}

YRectT<int> YWindowSystemOffscreen::GetFrame(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
    {
        YVector2DT<int> size = window->GetEffectiveSize();
        // Without a descriptor the frame is built at the origin from the control's size.
        return {0, 0, size.x - 1, size.y - 1};
    }
    return descriptor->Frame;
}

void YWindowSystemOffscreen::Maximize(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || descriptor->Maximized)
        return;
    // The frame is saved only on the first maximize, because a repeat returns early; Restore puts
    // it back.
    descriptor->SavedFrame = descriptor->Frame;
    descriptor->Maximized = true;
    descriptor->Frame = Desktop;
    window->SetPosition(Desktop.GetTopLeft());
    window->SetSize(Desktop.GetSize());
}

void YWindowSystemOffscreen::Restore(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || !descriptor->Maximized)
        return;
    descriptor->Maximized = false;
    descriptor->Frame = descriptor->SavedFrame;
    window->SetPosition(descriptor->Frame.GetTopLeft());
    window->SetSize(descriptor->Frame.GetSize());
}

void YWindowSystemOffscreen::Minimize(YControl* window)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Minimized = true;
}

bool YWindowSystemOffscreen::IsMaximized(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->Maximized;
}

bool YWindowSystemOffscreen::IsMinimized(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->Minimized;
}

void YWindowSystemOffscreen::Show(YControl* window, bool activate)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    descriptor->Visible = true;
    descriptor->Minimized = false;
    // The shown window becomes the key window.
    if (activate)
        InjectActivation(window, true);
}

void YWindowSystemOffscreen::Close(YControl* window, bool)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Visible = false;
}

int YWindowSystemOffscreen::BringToFront(YControl* window)
{
    // Sends an activate message straight to the control and returns its result; no descriptor is
    // touched.
    YWindowMessage message;
    message.type = YMsgActivate;
    message.sender = window;
    return window->ProcessMessage(message);
}

YControl* YWindowSystemOffscreen::GetWindowUnderCursor()
{
    // The map is ordered by control pointer, so when visible frames overlap, the first one in
    // address order wins rather than any stacking order.
    for (auto& [window, descriptor] : Descriptors)
        if (descriptor->Visible && descriptor->Frame.Contains(Pointer))
            return window;
    return nullptr;
}

void YWindowSystemOffscreen::RunModal(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    descriptor->ModalAborted = false;
    // The descriptor is looked up again on each pass because the script may destroy the window,
    // which ends the loop without an error.
    for (int iteration = 0;; iteration++)
    {
        descriptor = Find(window);
        if (!descriptor || descriptor->ModalAborted)
            return;
        // Reaching the cap sets a Cancel modal result before throwing; with the default cap of
        // 1000 that happens after about 25 seconds of virtual time.
        if (iteration >= IterationCap)
        {
            AbortModal(window, static_cast<int>(YModalValue::Cancel));
            throw YException("The modal loop ran past its iteration limit.");
        }
        if (Script)
            Script(window, iteration);
        // Advancing by one tick interval means each iteration normally runs exactly one Pump.
        AdvanceClock(25);
    }
}

void YWindowSystemOffscreen::AbortModal(YControl* window, int result)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return;
    // Only the first abort sets a result and the flag; a window whose modal result is already
    // non-zero is left as it is.
    if (window->GetModalResult() == 0)
    {
        window->SetModalResult(result);
        descriptor->ModalAborted = true;
    }
}

void YWindowSystemOffscreen::Invalidate(YControl* window, const YRectT<int>& rect)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor || rect.IsEmpty())
        return;
    // The dirty area is the bounding box of all invalidations, e.g. (0,0,9,9) and then
    // (20,5,29,14) give (0,0,29,14); empty rectangles are ignored.
    if (descriptor->Dirty.IsEmpty())
        descriptor->Dirty = rect;
    else
        descriptor->Dirty = {std::min(descriptor->Dirty.x1, rect.x1), std::min(descriptor->Dirty.y1, rect.y1),
                             std::max(descriptor->Dirty.x2, rect.x2), std::max(descriptor->Dirty.y2, rect.y2)};
}

void YWindowSystemOffscreen::PaintView(YControl* window, Descriptor& descriptor)
{
    YVector2DT<int> size = window->GetEffectiveSize();
    // A new bitmap starts opaque black and marks every control for repainting, since nothing of
    // the old picture survives.
    if (descriptor.Bitmap.GetSize() != size)
    {
        descriptor.Bitmap = YBitmap(size);
        descriptor.Bitmap.Fill(YColor(0, 0, 0, 255));
        window->MarkAllInvalidForRenderer();
    }
    descriptor.Drawer.SetBitmap(&descriptor.Bitmap);
    window->PerformPaintDispatch();
    // After the dispatch the dirty area is reset to the empty {0,0,-1,-1}, and the count lets
    // tests see how many draws happened.
    descriptor.Dirty = {0, 0, -1, -1};
    descriptor.PaintCount++;
}

void YWindowSystemOffscreen::UpdateWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    // Paints when something is marked or when the bitmap no longer matches the window's size, e.g.
    // after a resize with nothing invalidated.
    if (descriptor && (!descriptor->Dirty.IsEmpty() || descriptor->Bitmap.GetSize() != window->GetEffectiveSize()))
        PaintView(window, *descriptor);
}

void YWindowSystemOffscreen::ReleasePaintBuffers(YControl* window)
{
    // A hidden window's screen; its next paint makes it again at the window's size.
    if (Descriptor* descriptor = Find(window); descriptor && !descriptor->Visible)
        descriptor->Bitmap = YBitmap();
}

YDrawer* YWindowSystemOffscreen::GetDrawer(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return nullptr;
    descriptor->Drawer.SetBitmap(&descriptor->Bitmap);
    // The clip covers the whole bitmap; an empty bitmap gives the empty clip (0,0,-1,-1).
    descriptor->Drawer.SetClipRectangle({0, 0, descriptor->Bitmap.GetWidth() - 1, descriptor->Bitmap.GetHeight() - 1});
    return &descriptor->Drawer;
}

bool YWindowSystemOffscreen::GetScreenShot(YControl* window, YBitmap* bitmap)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return false;
    // Two full repaints in a row; the copy then has every alpha set to 255, so the shot is opaque
    // whatever painting left in that channel.
    window->MarkAllInvalidForRenderer();
    PaintView(window, *descriptor);
    window->MarkAllInvalidForRenderer();
    PaintView(window, *descriptor);
    *bitmap = descriptor->Bitmap;
    for (int y = 0; y < bitmap->GetHeight(); y++)
    {
        YColor* row = bitmap->GetRow(y);
        for (int x = 0; x < bitmap->GetWidth(); x++)
            row[x].A = 255;
    }
    return true;
}

void YWindowSystemOffscreen::SetCapture(YControl* window, bool on)
{
    if (Descriptor* descriptor = Find(window))
        descriptor->Capture = on;
}

YVector2DT<int> YWindowSystemOffscreen::GetMousePositionInWindow(YControl* window)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return {0, 0};
    YVector2DT<int> point{Pointer.x - descriptor->Frame.x1, Pointer.y - descriptor->Frame.y1};
    // An x offset beyond 10000 in either direction gives the origin instead.
    if (point.x < -10000 || point.x > 10000)
        return {0, 0};
    return point;
}

bool YWindowSystemOffscreen::SetMousePosition(YControl* window, const YVector2DT<int>& point)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return false;
    // Window coordinates become screen coordinates by adding the frame's top-left corner.
    Pointer = {point.x + descriptor->Frame.x1, point.y + descriptor->Frame.y1};
    return true;
}

int YWindowSystemOffscreen::InjectMouse(YControl* window, int type, int x, int y, uint8_t modifiers)
{
    Descriptor* descriptor = Find(window);
    if (!descriptor)
        return 0;
    Pointer = {x + descriptor->Frame.x1, y + descriptor->Frame.y1};
    // The pointer moves to the click point in screen coordinates first; the raw modifiers, their
    // Command, Option and Shift bits and the type go to ComposeModifiers.
    return YMessageComposer::SendMouse(window, type, x, y,
                                       YMessageComposer::ComposeModifiers(modifiers, modifiers & YModCommand,
                                                                          modifiers & YModOption, modifiers & YModShift,
                                                                          type));
}

int YWindowSystemOffscreen::InjectWheel(YControl* window, int x, int y, double notches, uint8_t modifiers)
{
    if (!Find(window))
        return 0;
    return YMessageComposer::SendWheel(window, x, y, notches, modifiers);
}

int YWindowSystemOffscreen::InjectKey(YControl* window, int key, int character, uint8_t modifiers)
{
    if (!Find(window))
        return 0;
    // Both messages carry the current pointer position in window coordinates.
    YVector2DT<int> point = GetMousePositionInWindow(window);
    int result = YMessageComposer::SendKey(window, YMsgKeyDown, key, character, true, point.x, point.y, modifiers);
    // The release is sent only if the window still exists after the press was handled.
    if (Find(window))
        YMessageComposer::SendKey(window, YMsgKeyUp, key, character, true, point.x, point.y, modifiers);
    return result;
}

int YWindowSystemOffscreen::InjectActivation(YControl* window, bool active)
{
    return YMessageComposer::SendActivation(window, active);
}

bool YWindowSystemOffscreen::InjectDrop(YControl* window, const std::vector<YString>& paths)
{
    if (!Find(window))
        return false;
    if (!YMessageComposer::DeliverDrop(window, paths))
    {
        // A refused drop is recorded as an alert that tests read through GetAlerts.
        ShowAlert("Paste Error");
        return false;
    }
    return true;
}

void YWindowSystemOffscreen::SimulateHostResize(YControl* window, int width, int height)
{
    // The frame keeps its top-left corner and takes the new size; the control is resized even
    // without a descriptor.
    if (Descriptor* descriptor = Find(window))
        descriptor->Frame = {descriptor->Frame.x1, descriptor->Frame.y1, descriptor->Frame.x1 + width - 1,
                             descriptor->Frame.y1 + height - 1};
    window->Resize({width, height});
}

void YWindowSystemOffscreen::AdvanceClock(int milliseconds)
{
    int64_t end = Clock + milliseconds;
    // Runs every tick at or before the end time: from Clock 0 with NextTick 25, AdvanceClock(60)
    // pumps at 25 and 50, then leaves Clock at 60 and NextTick at 75.
    while (NextTick <= end)
    {
        Clock = NextTick;
        NextTick += 25;
        Pump();
    }
    Clock = end;
}

void YWindowSystemOffscreen::Pump()
{
    if (Windows)
        Windows->OnTimer();
    YEventProcessor::GetGlobal().ProcessEvents();
    // The keys are copied first because timers, events or painting may create or destroy windows
    // while the map is being walked; each window is looked up again before it is painted.
    std::vector<YControl*> windows;
    for (auto& [window, descriptor] : Descriptors)
        windows.push_back(window);
    for (YControl* window : windows)
        if (Descriptor* descriptor = Find(window))
            if (descriptor->Visible && !descriptor->Dirty.IsEmpty())
                PaintView(window, *descriptor);
}

YBitmap* YWindowSystemOffscreen::GetWindowBitmap(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor ? &descriptor->Bitmap : nullptr;
}

YRectT<int> YWindowSystemOffscreen::GetDirtyRect(YControl* window)
{
    Descriptor* descriptor = Find(window);
    // An unknown window reports the empty rectangle.
    return descriptor ? descriptor->Dirty : YRectT<int>{0, 0, -1, -1};
}

int YWindowSystemOffscreen::GetPaintCount(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor ? descriptor->PaintCount : 0;
}

bool YWindowSystemOffscreen::HasCapture(YControl* window)
{
    Descriptor* descriptor = Find(window);
    return descriptor && descriptor->Capture;
}
