// Installs the dialogs as the framework's answers to the interfaces it declares for them: the
// message and question viewers of YWindows (error, information and yes/no boxes), the value
// controls' prompt (the text-entry dialog; positions keep the control's own menu), the preset
// managers' name prompt and the sample analyzer's file chooser (the file dialog). YWindows installs
// them when it is initialised; GUI thread.
#pragma once

class YControl;
class YWindows;
class YXmlItem;

void YInstallDialogs(YWindows& windows);
// Takes the value prompt and the preset name prompt back out (the viewers go with their YWindows).
void YUninstallDialogs();

// The name prompt of a new preset: the name (an unnamed preset is offered "Preset " and the count
// + 1) with its information; on "Ok" writes "name" and "info". False when the user cancelled.
bool YAskPresetName(YXmlItem& preset, int presetCount, YControl* parent);

class YXmlLoader;
// Registers the XML element names of the dialogs' controls ("vector2deditor", "coloreditor",
// "colorselectbutton").
void YRegisterDialogControls(YXmlLoader& loader);
