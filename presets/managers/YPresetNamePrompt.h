// The name prompt of a new preset of the modulators' managers and of the plug-in's own presets:
// the dialogs install theirs (title "Enter name of the new preset", an "Information" text; it
// writes "name" and "info"). Without a dialog a preset without a name yet is called "Preset "
// and the count + 1.
#pragma once

class YControl;
class YXmlItem;

class YPresetNamePrompt
{
public:
    // Asks for the name of the preset; false when the user cancelled.
    using Function = bool (*)(YXmlItem& preset, int presetCount, YControl* parent);

    // Installs the dialog; null goes back to the default name.
    static void Install(Function prompt);
    // Whether a dialog is installed.
    static bool IsInstalled();
    // Runs the installed dialog, or names the preset "Preset " and presetCount + 1 when it has no
    // name yet. False when the user cancelled.
    static bool Ask(YXmlItem& preset, int presetCount, YControl* parent);
};
