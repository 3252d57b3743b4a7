// Registers the XML element names of the standard controls with the GUI loader (again: a later
// registration of a name replaces an earlier one).
#pragma once

void YRegisterStandardControls();
