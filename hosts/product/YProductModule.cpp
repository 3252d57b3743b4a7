#include "hosts/product/YProductModule.h"

#include "gui/controls/YWindows.h"
#include "hosts/common/YProductInfo.h"
#include "module/YLibrary.h"

namespace
{
YModule* CreateModule()
{
    return new YProductModule();
}

// The library registers its module class as soon as it is loaded.
const bool registered = (YSetModuleFactory(&CreateModule), true);
}

void YProductModule::Initialize()
{
    SetDocumentationFolderName("DocEffects");
    SetModuleName(YProductInfo::Name);
    DisplayName = YString(YProductInfo::Vendor) + " " + YProductInfo::Name;
    // Each plug-in keeps its own style configuration; a first start offers the style wizard.
    YWindows::PerPluginStyleSettings = true;
    YWindows::FirstRunStyleWizard = true;
    YWindowsModule::Initialize();
}
