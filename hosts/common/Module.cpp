#include "hosts/common/Module.h"

#include "foundation/module/YLibrary.h"
#include "hosts/common/YProductInfo.h"

namespace
{
YModule* CreateModule()
{
  return new Module();
}

// The library registers its module class as soon as it is loaded.
const bool registered = (YSetModuleFactory(&CreateModule), true);
}

void Module::Initialize()
{
  SetDocumentationFolderName("DocEffects");
  SetModuleName(YProductInfo::kName);
  DisplayName = YString(YProductInfo::kVendor) + " " + YProductInfo::kName;
  YModule::Initialize();
}
