// Registers the XML element names of the standard controls with the GUI loader (again: a later
// registration of a name replaces an earlier one). The loader calls it when it is made, so every
// GUI description finds the standard controls.
#pragma once

class YXmlLoader;

void YRegisterStandardControls(YXmlLoader& loader);
void YRegisterStandardControls();
