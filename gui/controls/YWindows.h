// The global GUI object: the window system, the default style, the top-level windows that have a
// native window, the registered invalidators, and the global state of drag and drop, cursors and
// modal blocking. One per library; the GUI thread uses it, other threads only through invalidators.
#pragma once

#include "foundation/threads/YLock.h"
#include "gui/controls/YStyle.h"

#include <memory>
#include <thread>
#include <vector>

class YControl;
class YControlInvalidator;
class YModule;
class YWindowSystem;

class YWindows {
public:
    // Takes the window system; the default style is a base style.
    explicit YWindows(std::unique_ptr<YWindowSystem> system);
    ~YWindows();
    YWindows(const YWindows&) = delete;
    YWindows& operator=(const YWindows&) = delete;

    // The installed object, or null.
    static YWindows* Get();

    YWindowSystem* GetWindowSystem() const { return System.get(); }
    YStyle* GetDefaultStyle() const { return DefaultStyle.get(); }
    // The installed object's default style, or a base style when none is installed.
    static YStyle* GetGlobalDefaultStyle();
    void SetDefaultStyle(std::unique_ptr<YStyle> style);

    void AddWindow(YControl* window);
    void RemoveWindow(YControl* window);
    bool HasWindow(YControl* window) const;
    const std::vector<YControl*>& GetWindowList() const { return Windows; }

    void AddInvalidator(YControlInvalidator* invalidator);
    void RemoveInvalidator(YControlInvalidator* invalidator);

    // The module tick: processes the invalidators, then hands every window's pending area to the
    // window system.
    void OnTimer();

    // True on the thread that created this object, the GUI thread.
    bool IsGuiThread() const;

    // The plug-in's module: its per-user folder keeps the window state files. Null: the user's
    // data folder itself.
    YModule* Module = nullptr;

    // GUI-thread state.
    YControl* DraggedControl = nullptr;
    int ForcedCursor = -1;
    YControl* FlushingWindow = nullptr;
    bool DocumentationSwitch = false;

private:
    std::thread::id GuiThread;
    std::unique_ptr<YWindowSystem> System;
    std::unique_ptr<YStyle> DefaultStyle;
    std::vector<YControl*> Windows;
    // Guarded by InvalidatorsLock.
    std::vector<YControlInvalidator*> Invalidators;
    YLock InvalidatorsLock;
};
