// The product's module class: the one module of the process, made by YCreateModuleInstance
// through the factory this library registers when it is loaded. It names the product and its
// documentation folder.
#pragma once

#include "module/YModule.h"

class YProductModule : public YModule
{
public:
    // "DocEffects" as documentation folder, "YKestrane" as module name (the per-plug-in data
    // sub-folder) and "Quorvane YKestrane" as display name; then the base initialisation.
    void Initialize() override;

    const YString& GetDisplayName() const { return DisplayName; }

private:
    YString DisplayName;
};
