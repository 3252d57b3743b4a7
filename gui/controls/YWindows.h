// The global GUI object: the window system, the default style, the top-level windows that have a
// native window, the registered invalidators, and the global state of drag and drop, cursors and
// modal blocking. One per library; the GUI thread uses it, other threads only through invalidators.
#pragma once

#include "foundation/threads/YLock.h"
#include "gui/controls/YStyle.h"

#include <functional>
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

    // Builds the help document of a control and shows it in the help viewer; without content,
    // mode 1 shows that no help is defined.
    void ShowHelp(int mode, YControl* control);
    // The viewer of help documents (markup, parent window, title); true asks for the HTML
    // documentation. Installed by the dialogs area; null shows nothing.
    std::function<bool(const YString& document, YControl* parent, const YString& title)> HelpViewer;
    // Shows a short message in the viewer's kind of window; null shows nothing.
    std::function<void(const YString& text, YControl* parent, const YString& title)> MessageViewer;

    // Asks a yes/no question (question, parent, yes is default, title); true for yes.
    std::function<bool(const YString& question, YControl* parent, bool yesIsDefault, const YString& title)>
        QuestionViewer;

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
    // How long a window settles in its documentation state before its screenshot.
    int DocumentationSettleMilliseconds = 2500;
    // The GUI setting "EnablePluginKeyboardInput": inactive windows show the arrow.
    bool EnablePluginKeyboardInput = true;

private:
    std::thread::id GuiThread;
    std::unique_ptr<YWindowSystem> System;
    std::unique_ptr<YStyle> DefaultStyle;
    std::vector<YControl*> Windows;
    // Guarded by InvalidatorsLock.
    std::vector<YControlInvalidator*> Invalidators;
    YLock InvalidatorsLock;
};
