// The product's module class: the one module of the process, made by YCreateModuleInstance
// through the factory this library registers when it is loaded. It names the product and its
// documentation folder. As the window module it drives the GUI's module tick; the GUI object
// itself, with its X connection, is made only when the first editor opens.
#pragma once

#include "gui/controls/YWindowsModule.h"

class YProductModule : public YWindowsModule
{
public:
    // "DocEffects" as documentation folder, "YKestrane" as module name (the per-plug-in data
    // sub-folder) and "Quorvane YKestrane" as display name, per-plug-in style settings with the
    // style wizard on a first start; then the window module's initialisation.
    void Initialize() override;

    const YString& GetDisplayName() const { return DisplayName; }

private:
    YString DisplayName;
};
