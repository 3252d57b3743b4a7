/*
 * Checks, between YLibraryInitialize and YLibraryFinalize, that YGetModule returns a
 * YProductModule and that its display, module and documentation folder names are the expected
 * ones.
 */
#include "module/YLibrary.h"
#include "hosts/product/YProductModule.h"

#include <gtest/gtest.h>

TEST(YProductModule, NamesTheProductAndItsDocumentation)
{
    YLibraryInitialize();
    auto* module = dynamic_cast<YProductModule*>(YGetModule());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDisplayName(), YString("Quorvane YKestrane"));
    EXPECT_EQ(module->GetModuleName(), YString("YKestrane"));
    EXPECT_EQ(module->GetDocumentationFolderName(), YString("DocEffects"));
    YLibraryFinalize();
}
