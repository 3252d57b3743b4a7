// The set-up of the dialog tests: the GUI test with the dialogs installed, a product-style variant
// for the pictures, and modal scripts that act once the dialog is shown.
#pragma once

#include "../YProductStyleTestSupport.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YMessageDialogWindow.h"

#include <string>

class YDialogTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        YRegisterStandardControls();
        YInstallDialogs(*Windows);
    }
};

class YStyledDialogTest : public YProductStyleGuiTest
{
protected:
    void SetUp() override
    {
        YProductStyleGuiTest::SetUp();
        YRegisterStandardControls();
        YInstallDialogs(*Windows);
    }

    // Saves the dialog's picture under the tests' build folder.
    void SaveDialogPicture(YControl* window, const std::string& name)
    {
        window->InvalidateVisibleArea();
        System->Pump();
        YBitmap* picture = System->GetWindowBitmap(window);
        ASSERT_NE(picture, nullptr);
        ASSERT_GT(picture->GetWidth(), 0);
        picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/dialog_" + name + std::to_string(Pictures) + "_" +
                          GetParam() + ".png")
                             .c_str());
        Pictures++;
    }

    int Pictures = 0;
};

// Types the text into the window's focused control, one character at a time.
inline void TypeText(YWindowSystemOffscreen* system, YControl* window, const std::string& text)
{
    for (char c : text)
        system->InjectKey(window, static_cast<unsigned char>(c), static_cast<unsigned char>(c));
}
