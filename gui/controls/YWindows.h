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
class YXmlItem;

// How value controls are made for parameters.
enum class YEditorMode : int32_t
{
    Sliders = 0,
    Knobs = 1,
    Buttons = 2
};

class YWindows
{
public:
    // Takes the window system; the default style is a base style.
    explicit YWindows(std::unique_ptr<YWindowSystem> system);
    // No window system and no style until Initialize; reads "GPU.xml".
    YWindows();
    // Deletes the default style first, then the window system.
    ~YWindows();
    YWindows(const YWindows&) = delete;
    YWindows& operator=(const YWindows&) = delete;

    // The installed object, or null.
    static YWindows* Get();

    // Creates and installs the library's one object when there is none (later calls return at
    // once): the window system (null: the factory's), the style (null: a textured style with the
    // stored configuration, the default configuration standing in for a missing one), then the
    // first-run style wizard. A window module that asks gets the object to delete. On a
    // YException nothing stays installed and the exception reaches the caller.
    static void CreateInstance(YModule* module, YXmlItem* defaultConfiguration, std::unique_ptr<YStyle> style,
                               std::unique_ptr<YWindowSystem> windowSystem);
    // Installs an object that another library of the process created and keeps (null: none).
    static void Adopt(YWindows* windows);
    // The steps of CreateInstance after construction.
    void Initialize(YModule* module, YXmlItem* defaultConfiguration, std::unique_ptr<YStyle> style,
                    std::unique_ptr<YWindowSystem> windowSystem);
    // Replaces the window system; null asks WindowSystemFactory for the platform's one.
    void SetWindowSystem(std::unique_ptr<YWindowSystem> windowSystem);
    // A given style becomes the default style and loads its definition; without one a textured
    // style loads the stored configuration (LoadStyle). Any failure throws the installation
    // message.
    void SetStyle(std::unique_ptr<YStyle> style, YXmlItem* defaultConfiguration);
    // Loads the default style: from the module's "ystyle" resource when it has one, else from the
    // style configuration file, then the style's definition.
    void LoadStyle(YXmlItem* defaultConfiguration);
    // Runs the style wizard modally over the owner; finished with Ok it saves the configuration
    // for perPlugin and answers true. A failure is shown in an error box and answers false.
    bool RunStyleWizard(YControl* owner, int perPlugin);
    // The style wizard's window: StyleWizardFactory's, else the plain one. Throws when it cannot
    // be built.
    std::unique_ptr<YControl> MakeStyleWizard();
    // Whether the first start asked for the wizard; the first caller takes the request, which the
    // plug-in's editor then serves without a modal loop once it shows.
    bool TakeStyleWizardRequest()
    {
        const bool due = StyleWizardDue;
        StyleWizardDue = false;
        return due;
    }
    bool IsStyleWizardRequested() const { return StyleWizardDue; }
    void RequestStyleWizard() { StyleWizardDue = true; }
    // Deletes the plug-in's own configuration file and reloads the style from the shared one.
    void ResetStyleSettings(YXmlItem* defaultConfiguration);
    // Updates the cursor of the window under the pointer (after a cursor override changed).
    void RefreshCursor();

    // Makes the platform's window system when none is given; null: none can be made.
    static std::function<std::unique_ptr<YWindowSystem>()> WindowSystemFactory;
    // Makes the style wizard window; null makes a plain one named "StyleWizard" that offers to
    // keep the current style (Ok) or not (Cancel).
    static std::function<std::unique_ptr<YControl>()> StyleWizardFactory;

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
    // Writes the HTML documentation of the control and opens its index page in the desktop's
    // browser; a failure is shown in the help message viewer, titled "Error", and opens nothing.
    void OpenDocumentation(YControl* control);
    // The viewer of help documents (markup, the control the document is about, whose window is the
    // viewer's parent, title); true asks for the HTML documentation at once. The installed viewer
    // answers false without waiting and calls OpenDocumentation itself when asked later. Installed
    // by the dialogs area; null shows nothing.
    std::function<bool(const YString& document, YControl* helpControl, const YString& title)> HelpViewer;
    // Shows a one-line message in the help viewer's kind of window (the "no help" message, a failed
    // documentation); null uses the message viewer.
    std::function<void(const YString& text, YControl* parent, const YString& title)> HelpMessageViewer;
    // Shows a short message in the viewer's kind of window; null shows nothing.
    std::function<void(const YString& text, YControl* parent, const YString& title)> MessageViewer;

    // Asks a yes/no question (question, parent, yes is default, title); true for yes.
    std::function<bool(const YString& question, YControl* parent, bool yesIsDefault, const YString& title)>
        QuestionViewer;
    // Asks the same without a modal loop and returns at once: the answer (true for yes) reaches the
    // handler once the box closes, never when its owner went first.
    std::function<void(const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                       std::function<void(bool yes)> answer)>
        QuestionAsker;
    // The same for a question in rich text; without one the question asker shows it.
    std::function<void(const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                       std::function<void(bool yes)> answer)>
        RichQuestionAsker;

    // The module tick: processes the invalidators, then hands every window's pending area to the
    // window system.
    void OnTimer();

    // --- GUI settings ("GPU.xml" in the family's user folder) ---
    YString GetGPUSettingsPath() const;
    // Reads the file unless the GPU mode is 0; a missing or broken file leaves the values read so far.
    void ReadGPUSettings();
    // Writes "Enable" and "EnablePluginKeyboardInput" into the file, keeping its other attributes.
    void SaveGPUSettings();
    // The GPU settings panel (gui/dialogs) over the owner, shown without a modal loop: the call
    // returns at once; when the panel closes a changed mode is stored and announced with a request
    // to restart the host, and closed hears whether it changed (nothing when the owner went).
    void ShowGPUSettings(YControl* owner, std::function<void(bool changed)> closed = {});

    // --- Style configuration ("StyleSettings.cfg") ---
    // perPlugin: negative for the process-wide choice, 0 the family's shared file, 1 the plug-in's.
    YString GetStyleSettingsPath(int perPlugin) const;
    // Parses the configuration into the item; true when the plug-in's own file was missing and the
    // shared one was read instead. Parse errors throw.
    bool LoadStyleConfiguration(YXmlItem& item);
    void StoreStyleConfiguration(YXmlItem& item);
    void SaveStyleConfiguration(int perPlugin);
    // The editor mode named by the item's "EditorMode": a known name, in any case, gives its mode, any other text
    // Sliders, no attribute Buttons.
    static YEditorMode ReadEditorMode(const YXmlItem& item);
    static const char* GetEditorModeName(YEditorMode mode);

    // Makes the window's minimal size (plus extra) fit the desktop: Buttons mode first (the handler
    // rebuilds the window), then smaller resize factors of the style, then the minimalistic style.
    // False when nothing fits; the settings of the last step stay.
    bool EnsureWindowFitsTheScreen(YControl* window, bool save, YVector2DT<int> extra,
                                   const std::function<void(YControl*)>& handler);
    // Calls YControl::OnStyleChange on every window that uses the style (null: the default one).
    void ActualiseWindowsOfStyle(YStyle* style);
    void PrepareWindowsForStyleChange(YStyle* style);

    // Process-wide settings, GUI thread. GPU mode: 0 CPU drawing, 1 full GPU, 2 GPU without frame
    // buffers; a GPU failure sets 0 for the rest of the process.
    static int GPUMode;
    // True once the user chose the GPU mode (it was read from the GPU settings): only then does a
    // window system draw through a software OpenGL renderer.
    static bool GPUModeChosen;
    static bool DocumentationMode;
    static bool GenerateScreenshots;
    static bool GenerateDocumentation;
    static YEditorMode EditorMode;
    static bool PerPluginStyleSettings;
    // Offer the style wizard when no style configuration could be read; cleared once one was.
    static bool FirstRunStyleWizard;
    // -1: the style configuration could not be read; 0: the shared file; 1: the plug-in's file.
    int StyleConfigurationState = 0;

    // True on the GUI thread: the thread that created this object, or the framework's main thread
    // (which a host's run loop may have taken over since).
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
    void ApplyStyleConfiguration(YXmlItem& item);

    std::thread::id GuiThread;
    // A first start without a style configuration asked for the wizard.
    bool StyleWizardDue = false;
    std::unique_ptr<YWindowSystem> System;
    std::unique_ptr<YStyle> DefaultStyle;
    std::vector<YControl*> Windows;
    // Guarded by InvalidatorsLock.
    std::vector<YControlInvalidator*> Invalidators;
    YLock InvalidatorsLock;
};
