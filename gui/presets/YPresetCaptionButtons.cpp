/*
 * Builds the preset caption buttons of a control and runs their commands. Each
 * YPresetCommandButton holds the manager's life token and one command; a click reaches Run, which
 * reads the manager through the token, dispatches the command to it and shows a YException's
 * message in an error dialog. The builders append buttons to the owner in a fixed order and set a
 * gap after the last button of each group. The presets window and menu open through hooks set from
 * outside; without them the window gives an error dialog and the menu falls through to the window.
 */
#include "gui/presets/YPresetCaptionButtons.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"

namespace
{

// Both are null until SetWindowOpener and SetMenuOpener set them; ShowPresetWindow and
// ShowPresetMenu check them on each call.
YPresetButtons::WindowOpener PresetWindowOpener = nullptr;
YPresetButtons::MenuOpener PresetMenuOpener = nullptr;

// The Ctrl modifier of the window system's modifier bits.
constexpr uint8_t PresetButtonCtrlModifier = 0x10;

// A plain command button with its help text, appended to the owner.
YPresetCommandButton* AppendPresetCommand(YPresetManagerBase& manager, YControl* owner,
                                          YPresetCommandButton::Command command, const char* name,
                                          const YContent& content, const char* help, bool bind = true)
{
    // The button is appended to the owner's caption buttons before its help is set; a null help,
    // as for the create button, sets none.
    auto* button = new YPresetCommandButton(manager, command, name, content, bind);
    owner->AddCaptionButton(button);
    if (help != nullptr)
        button->SetHelp(YTranslateMessage(help));
    return button;
}

} // namespace

// ---- The buttons ----

YPresetCommandButton::YPresetCommandButton(YPresetManagerBase& manager, Command command, const YString& name,
                                           const YContent& content, bool bind)
    : YCaptionButton(name, content), Manager(manager.GetLifeToken()), Which(command)
{
    // Without bind no click handler is added, so a click runs no command unless the caller hooks
    // one up; Run can still be called directly.
    if (bind)
        OnClick.AddHandler(this, &YPresetCommandButton::OnCommandClick);
}

YPresetCommandButton::~YPresetCommandButton() = default;

void YPresetCommandButton::OnCommandClick(YOnClickParams* params)
{
    // A click whose sender is null falls back to the owner inside Run.
    Run(static_cast<YControl*>(params->sender));
}

void YPresetCommandButton::Run(YControl* clicked)
{
    // The command may rebuild the owner and with it this button: nothing of it is read after.
    YPresetManagerBase* manager = *Manager;
    const Command command = Which;
    // The token reads null once the manager is gone, and the command then does nothing.
    if (manager == nullptr)
        return;
    if (clicked == nullptr)
        clicked = GetOwner();
    try
    {
        switch (command)
        {
            case Command::Randomizer: manager->LoadRandomPresetWithRandomizer(); break;
            case Command::PresetsWindow:
                // With Ctrl held, the presets button loads a random preset instead of opening the
                // window.
                if (clicked != nullptr && (clicked->GetKeyboardModifiers() & PresetButtonCtrlModifier) != 0)
                    manager->LoadRandomPreset(clicked);
                else
                    YPresetButtons::ShowPresetWindow(*manager, clicked);
                break;
            case Command::PresetsMenu:
                // The window, when the menu asks for it, comes with the menu's close.
                YPresetButtons::ShowPresetMenu(*manager, clicked,
                                               [life = manager->GetLifeToken(), clicked](int window)
                                               {
                                                   // The callback keeps a life token of its own, since
                                                   // the menu may close after the manager is gone. A
                                                   // nonzero window with a live manager opens the
                                                   // presets window for the clicked control.
                                                   if (window != 0 && *life != nullptr)
                                                       YPresetButtons::ShowPresetWindow(**life, clicked);
                                               });
                break;
            // Previous and Next step through the presets by -1 and +1.
            case Command::Previous: manager->LoadNextPreset(clicked, -1); break;
            case Command::Next: manager->LoadNextPreset(clicked, 1); break;
            case Command::Random: manager->LoadRandomPreset(clicked); break;
            case Command::Replace: manager->ReplacePreset(clicked, false); break;
            case Command::Create: manager->AddPreset(manager->GenerateRandomName()); break;
            case Command::Copy: manager->ClipboardCopy(); break;
            case Command::Paste: manager->ClipboardPaste(); break;
        }
    }
    catch (const YException& exception)
    {
        // The dialog gets the clicked control, or the owner, as parent, and an empty title.
        ShowErrorDialog(exception.GetMessage(), clicked, YString());
    }
}

YPresetManagerCaptionButton::YPresetManagerCaptionButton(YPresetManagerBase& manager, bool menu,
                                                         const YContent& content, const YString& name)
    : YPresetCommandButton(manager, menu ? Command::PresetsMenu : Command::PresetsWindow, name, content)
{
    manager.SetPresetsButton(this);
}

YPresetManagerCaptionButton::~YPresetManagerCaptionButton()
{
    YOnNotifyParams params;
    params.sender = this;
    // Listeners of OnDestroyed hear of it first; the manager, while its token still holds it, is
    // told after.
    OnDestroyed.Execute(params);
    if (YPresetManagerBase* manager = GetManager())
        manager->OnCaptionButtonDestroyed(this);
}

void YPresetManagerCaptionButton::ShowPresetsCaption(const YString& text, bool withPresetsIcon)
{
    SetContent(withPresetsIcon ? YPresetButtons::MakeIconContent(YStdIcon::Presets, text)
                               : YPresetButtons::MakeTextContent(text));
    // The new content can change the button's size, so the owner lays out again when there is one.
    if (YControl* owner = GetOwner())
        owner->Relayout();
}

// ---- The builders ----

YContent YPresetButtons::MakeTextContent(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    content.Edit().Alignment = YAlignment::CenterCenter;
    return content;
}

YContent YPresetButtons::MakeIconContent(YStdIcon icon, const YString& text)
{
    YContent content = MakeTextContent(text);
    content.Edit().SetStdIcon(icon);
    return content;
}

YPresetCommandButton* YPresetButtons::AddRandomButton(YPresetManagerBase& manager, YControl* owner, bool bind)
{
    YPresetCommandButton* button = AppendPresetCommand(
        manager, owner, YPresetCommandButton::Command::Randomizer, "Random",
        MakeIconContent(YStdIcon::Randomize, YTranslateMessage("Random")),
        "<name><img icon=randomize> Random button</name> generates random settings using existing presets.", bind);
    button->SetSeparate(true);
    return button;
}

YPresetManagerCaptionButton* YPresetButtons::AddPresetsBar(YPresetManagerBase& manager, YControl* owner, int width,
                                                           bool menu)
{
    // Step 1: the current preset's name, or "Presets" with the icon.
    const YString& current = manager.GetCurrentPreset().Name;
    // With width 0 the button shows the icon and "Presets". With any positive width it shows the
    // current preset's name, unless that name is empty.
    const YContent content =
        width > 0 && !current.IsEmpty() ? MakeTextContent(current) : MakeIconContent(YStdIcon::Presets, "Presets");

    // Steps 2 to 5: the presets button, which the manager relabels from now on.
    auto* presets = new YPresetManagerCaptionButton(manager, menu, content);
    presets->SetUpperCase(false);
    if (width > 0)
    {
        presets->SetSizeFromContent(false);
        // Width 1 stands for the default: 1 gives DefaultPresetsButtonWidth, while 150 gives 150;
        // the minimal height is 0.
        presets->SetMinimalSize({width == 1 ? DefaultPresetsButtonWidth : width, 0});
    }
    owner->AddCaptionButton(presets);
    presets->SetHelp(YTranslateMessage("<name><img icon=presets /> Presets button</name> displays a window where you "
                                       "can load and manage available presets. Hold <control>Ctrl</control> to load "
                                       "a random preset instead."));

    // Step 6: previous, next and random.
    using Command = YPresetCommandButton::Command;
    // last follows the newest button of the group, so the gap set in step 8 falls after Random, or
    // after Create when the word list exists.
    YPresetCommandButton* last = AppendPresetCommand(
        manager, owner, Command::Previous, "PresetPrevious", MakeIconContent(YStdIcon::LeftTriangle),
        "<name><img icon=lefttriangle> Left arrow button</name> loads previous preset.");
    last = AppendPresetCommand(manager, owner, Command::Next, "PresetNext", MakeIconContent(YStdIcon::RightTriangle),
                               "<name><img icon=righttriangle> Right arrow button</name> loads next preset.");
    last = AppendPresetCommand(manager, owner, Command::Random, "PresetRandom", MakeIconContent(YStdIcon::Randomize),
                               "<name><img icon=randomize> Randomize button</name> loads a random preset.");

    // Step 7: save and create when the word list is there now.
    bool words = false;
    try
    {
        // The check runs only while the bar is built; a word list that appears later adds no
        // buttons until the bar is built again.
        words = PathExists(manager.GetWordListPath());
    }
    catch (const YException&)
    {
        // Without the library's data folders there is no word list.
    }
    if (words)
    {
        // The save button is not kept in last, since Create follows it and ends the group.
        AppendPresetCommand(manager, owner, Command::Replace, "PresetSave", MakeIconContent(YStdIcon::Save),
                            "<name><img icon=save> button</name> replaces the current preset.");
        last = AppendPresetCommand(manager, owner, Command::Create, "PresetCreate", MakeIconContent(YStdIcon::Add),
                                   nullptr);
    }

    // Step 8: a gap after the group.
    last->SetSeparate(true);
    return presets;
}

void YPresetButtons::AddClipboardButtons(YPresetManagerBase& manager, YControl* owner)
{
    using Command = YPresetCommandButton::Command;
    AppendPresetCommand(manager, owner, Command::Copy, "Copy", MakeIconContent(YStdIcon::ClipboardCopy),
                        "<name><img icon=clipboardcopy> button</name> copies the settings into the system clipboard.");
    YPresetCommandButton* paste = AppendPresetCommand(
        manager, owner, Command::Paste, "Paste", MakeIconContent(YStdIcon::ClipboardPaste),
        "<name><img icon=clipboardpaste> button</name> loads the settings from the system clipboard.");
    // Copy and paste form one group, with the gap after Paste.
    paste->SetSeparate(true);
}

YPresetManagerCaptionButton* YPresetButtons::AddPresetButtons(YPresetManagerBase& manager, YControl* owner, int width)
{
    // The order fixes the bar's layout: the random button, the presets group, then copy and paste.
    // The presets button here opens the window, not the menu.
    AddRandomButton(manager, owner, true);
    YPresetManagerCaptionButton* presets = AddPresetsBar(manager, owner, width, false);
    AddClipboardButtons(manager, owner);
    return presets;
}

// ---- The openers ----

void YPresetButtons::SetWindowOpener(WindowOpener opener)
{
    // Each setter replaces the former hook; a null opener brings back the fallback.
    PresetWindowOpener = opener;
}

void YPresetButtons::SetMenuOpener(MenuOpener opener)
{
    PresetMenuOpener = opener;
}

void YPresetButtons::ShowPresetWindow(YPresetManagerBase& manager, YControl* parent)
{
    // Without a window opener the user gets an error dialog titled "Presets" over the parent
    // instead.
    if (PresetWindowOpener != nullptr)
        PresetWindowOpener(manager, parent);
    else
        ShowErrorDialog(YTranslateMessage("The presets window is not available."), parent,
                        YTranslateMessage("Presets"));
}

void YPresetButtons::ShowPresetMenu(YPresetManagerBase& manager, YControl* at, std::function<void(int window)> then)
{
    // The callback is handed on to the opener. Without an opener it runs at once with 1, which a
    // PresetsMenu click takes as asking for the window.
    if (PresetMenuOpener != nullptr)
        PresetMenuOpener(manager, at, std::move(then));
    // Without the menu the window is offered at once.
    else if (then)
        then(1);
}
