// Registers the XML element names of the standard controls with the GUI loader.
#pragma once

void YRegisterStandardControls();
