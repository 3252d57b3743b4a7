// Installs the dialogs as the framework's answers to the interfaces it declares for them: the
// message and question viewers of YWindows (error, information and yes/no boxes), the value
// controls' prompt (the text-entry dialog; positions keep the control's own menu), the preset
// managers' name prompt and the sample analyzer's file chooser (the file dialog). YWindows installs
// them when it is initialised; GUI thread.
#pragma once

#include "presets/managers/YPresetNamePrompt.h"

class YControl;
class YWindows;
class YXmlItem;

void YInstallDialogs(YWindows& windows);
// Takes the value prompt and the preset name prompt back out (the viewers go with their YWindows).
void YUninstallDialogs();

// The name prompt of a new preset, without a modal loop: the name (an unnamed preset is offered
// "Preset " and the count + 1) with its information, shown over the parent; the call returns at
// once. "Ok" hands the name and the information to the answer; "Cancel", closing or the parent
// going first never call it.
void AskPresetNameInDialog(const YXmlItem& preset, int presetCount, YControl* parent, YPresetNamePrompt::Answer answer);

class YXmlLoader;
// Registers the XML element names of the dialogs' controls ("vector2deditor", "coloreditor",
// "colorselectbutton").
void YRegisterDialogControls(YXmlLoader& loader);
