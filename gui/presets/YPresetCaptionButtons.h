// The caption buttons through which a preset manager offers its commands on a control that owns
// it: the "Random" button (the randomizer preset), the presets bar (the presets button that shows
// the current preset's name, previous, next, random and, with the word list, save and create)
// and the clipboard pair "Copy" and "Paste". The owner control owns the buttons; a button keeps
// its manager's life token and does nothing once the manager went, and the manager keeps its
// presets button until the button goes. Main thread.
#pragma once

#include "gui/controls/YCaptionButton.h"
#include "presets/YPresetManagerBase.h"

#include <functional>
#include <memory>

// A caption button that runs one command of its manager. A click runs the command for the control
// it came through; a YException is shown in an error box over that control and goes no further.
class YPresetCommandButton : public YCaptionButton
{
public:
    enum class Command
    {
        Randomizer,
        PresetsWindow,
        PresetsMenu,
        Previous,
        Next,
        Random,
        Replace,
        Create,
        Copy,
        Paste,
    };

    // With bind clear the click runs nothing until the caller binds its own handler.
    YPresetCommandButton(YPresetManagerBase& manager, Command command, const YString& name, const YContent& content,
                         bool bind = true);
    ~YPresetCommandButton() override;

    // Null once the manager was destroyed.
    YPresetManagerBase* GetManager() const { return *Manager; }
    Command GetCommand() const { return Which; }

    // Runs the command with the control as parent of what it opens (null: the owner).
    void Run(YControl* clicked);

private:
    void OnCommandClick(YOnClickParams* params);

    std::shared_ptr<YPresetManagerBase*> Manager;
    Command Which;
};

// The presets button: shows the current preset's name, or "Presets" with the presets icon. It
// makes itself the manager's presets button; its destructor executes OnDestroyed with the button
// as sender, then lets a living manager forget it.
class YPresetManagerCaptionButton : public YPresetCommandButton, public YPresetsButton
{
public:
    // With menu a click shows the presets menu, else the presets window.
    YPresetManagerCaptionButton(YPresetManagerBase& manager, bool menu, const YContent& content,
                                const YString& name = "PresetsButton");
    ~YPresetManagerCaptionButton() override;

    // Sets the content and lays the owner's caption out again.
    void ShowPresetsCaption(const YString& text, bool withPresetsIcon) override;

    // Executed at once when the button is destroyed.
    YNotifyEvent OnDestroyed;
};

namespace YPresetButtons
{
// The presets button's fixed width for the width argument 1.
inline constexpr int DefaultPresetsButtonWidth = 160;

// "Random" (text and the randomize icon), followed by a gap; with bind its click loads the
// randomizer preset, without it the caller binds its own handler.
YPresetCommandButton* AddRandomButton(YPresetManagerBase& manager, YControl* owner, bool bind);
// The presets bar: "PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom" and, when the
// word list "!wordlist.txt" exists now, "PresetSave" and "PresetCreate"; a gap follows the last.
// Width 0: the presets button sizes itself to its content and starts with "Presets"; 1: it is
// 160 wide; more: that width. With menu its click shows the presets menu, else the presets
// window (with Ctrl held: a random preset). The manager relabels the returned button from now on.
YPresetManagerCaptionButton* AddPresetsBar(YPresetManagerBase& manager, YControl* owner, int width, bool menu);
// "Copy" and "Paste", followed by a gap.
void AddClipboardButtons(YPresetManagerBase& manager, YControl* owner);
// All three in this order: Random (bound), the presets bar (window mode), Copy and Paste.
YPresetManagerCaptionButton* AddPresetButtons(YPresetManagerBase& manager, YControl* owner, int width);

// Single-line text as a content, centred; the standard icon beside it (or alone, without text).
YContent MakeTextContent(const YString& text);
YContent MakeIconContent(YStdIcon icon, const YString& text = YString());

// The presets window and the presets menu are made above the toolkit; their makers register
// here. Without one the user is told that it is not available.
using WindowOpener = void (*)(YPresetManagerBase& manager, YControl* parent);
// The menu shows without a modal loop; its answer, once it closed: 0 for none, non-zero when the
// user asked for the presets window.
using MenuOpener = void (*)(YPresetManagerBase& manager, YControl* at, std::function<void(int window)> then);
void SetWindowOpener(WindowOpener opener);
void SetMenuOpener(MenuOpener opener);
void ShowPresetWindow(YPresetManagerBase& manager, YControl* parent);
void ShowPresetMenu(YPresetManagerBase& manager, YControl* at, std::function<void(int window)> then);
} // namespace YPresetButtons
