// The name prompt of a new preset of the modulators' managers and of the plug-in's own presets:
// the dialogs install theirs as an asker without a modal loop (title "Enter name of the new
// preset", an "Information" text; it hands over "name" and "info"). Without a dialog a preset
// without a name yet is called "Preset " and the count + 1.
#pragma once

#include <functional>

class YControl;
class YString;
class YXmlItem;

class YPresetNamePrompt
{
public:
    // Asks for the name of the preset; false when the user cancelled.
    using Function = bool (*)(YXmlItem& preset, int presetCount, YControl* parent);
    // What an asker hands over when the user confirms: the name and the information.
    using Answer = std::function<void(const YString& name, const YString& information)>;
    // Shows the prompt for the preset without a modal loop and returns at once; the answer runs
    // when the user confirms, never on cancel or when the parent went first.
    using Asker = void (*)(const YXmlItem& preset, int presetCount, YControl* parent, Answer answer);

    // Installs the dialog; null goes back to the default name.
    static void Install(Function prompt);
    // Whether a dialog is installed.
    static bool IsInstalled();
    // Runs the installed dialog, or names the preset "Preset " and presetCount + 1 when it has no
    // name yet. False when the user cancelled.
    static bool Ask(YXmlItem& preset, int presetCount, YControl* parent);

    // Installs the prompt without a modal loop; null removes it.
    static void InstallAsker(Asker asker);
    // The installed prompt without a modal loop, or null.
    static Asker GetAsker();
};
