// Saving a new preset of the whole plug-in asks for its name and information in the framework's
// text-entry dialog; cancelling it saves nothing.
#include "YEditorWindowsTestSupport.h"

#include "foundation/threads/YMainLoop.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "module/YLibrary.h"

#include <string>

namespace
{

class YPresetNamePromptTest : public YEditorWindowsTest
{
protected:
    void SetUp() override
    {
        YEditorWindowsTest::SetUp();
        // As the plug-in's window manager does when it starts.
        YInstallDialogs(*Windows);
        // The presets file is the module's; this thread stays the main thread.
        YLibraryInitialize();
        YMainLoop::Stop();
    }
    void TearDown() override
    {
        Plugin.reset();
        System->SetModalScript(nullptr);
        YUninstallDialogs();
        YEditorWindowsTest::TearDown();
        // The module goes with the test: an editor of a later test finds no library current.
        YLibraryFinalize();
    }
};

} // namespace

TEST_F(YPresetNamePromptTest, ANewPresetOfThePlugInIsNamedInTheTextEntryDialog)
{
    auto& manager = Plugin->PresetManager;
    manager.LoadXML();
    struct Case
    {
        const char* button;
        bool saved;
    };
    for (const Case& c : {Case{"Cancel", false}, Case{"Ok", true}})
    {
        YString title;
        System->SetModalScript(
            [&](YControl* window, int iteration)
            {
                if (iteration != 1)
                    return;
                title = window->GetCaption();
                auto* name = dynamic_cast<YEdit*>(window->FindControl("Editor"));
                ASSERT_NE(name, nullptr);
                name->SetText("Chorale");
                // The information editor is the second "Editor"; Tab moves there.
                System->InjectKey(window, YKeyTab, 9);
                for (char character : std::string("Slow horn"))
                    System->InjectKey(window, static_cast<unsigned char>(character),
                                      static_cast<unsigned char>(character));
                dynamic_cast<YButton*>(window->FindControl(c.button))->Click(1, 1);
            });
        EXPECT_EQ(manager.AddUnnamedPreset(nullptr), c.saved) << c.button;
        System->SetModalScript(nullptr);
        EXPECT_EQ(title, YString("Enter name of the new preset")) << c.button;
        YXmlItem* preset = manager.GetPresetTree().FindSubItemByAttribute("preset", "name", "Chorale");
        EXPECT_EQ(preset != nullptr, c.saved) << c.button;
        if (preset)
        {
            EXPECT_EQ(preset->GetAttributeWithDefault("info", YString()), YString("Slow horn"));
        }
    }
}
