// Adding a preset of the whole plug-in from a presets menu asks for its name and information in
// the framework's text-entry dialog without a modal loop: the call returns with the dialog shown,
// "Ok" adds the preset, cancelling adds nothing, and an answer that comes after the manager or
// the dialog's owner went runs nothing.
#include "YEditorWindowsTestSupport.h"

#include "foundation/threads/YMainLoop.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YShownDialogs.h"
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
        // The prompt of a host's thread never runs a modal loop.
        System->SetModalScript([](YControl*, int) { FAIL() << "A modal loop ran."; });
    }
    // The presets of the plug-in's file named so, read afresh.
    int CountNamed(const char* name)
    {
        auto& manager = Plugin->PresetManager;
        manager.LoadXML();
        int count = 0;
        for (YXmlItem* child : manager.GetPresetTree().GetSubItems())
        {
            if (child->GetName().EqualsNoCase("preset") &&
                child->GetAttributeWithDefault("name", YString()) == YString(name))
                ++count;
        }
        return count;
    }
    // Types the name and the information into the shown prompt and presses the button.
    void Answer(YControl* dialog, const char* button)
    {
        auto* name = dynamic_cast<YEdit*>(dialog->FindControl("Editor"));
        ASSERT_NE(name, nullptr);
        name->SetText("Chorale");
        // The information editor is the second "Editor"; Tab moves there.
        System->InjectKey(dialog, YKeyTab, 9);
        for (char character : std::string("Slow horn"))
            System->InjectKey(dialog, static_cast<unsigned char>(character), static_cast<unsigned char>(character));
        auto* pressed = dynamic_cast<YButton*>(dialog->FindControl(button));
        ASSERT_NE(pressed, nullptr);
        pressed->Click(1, 1);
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
    struct Case
    {
        const char* button;
        int added;
    };
    for (const Case& c : {Case{"Cancel", 0}, Case{"Ok", 1}})
    {
        const int before = CountNamed("Chorale");
        EXPECT_TRUE(Plugin->PresetManager.AddUnnamedPreset(Top())) << c.button;
        // The call came back with the prompt open and nothing added yet.
        YControl* dialog = YShownDialogs::GetOpenDialog();
        ASSERT_NE(dialog, nullptr) << c.button;
        EXPECT_EQ(dialog->GetCaption(), YString("Enter name of the new preset")) << c.button;
        auto* offered = dynamic_cast<YEdit*>(dialog->FindControl("Editor"));
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(offered->GetText(), YString("Preset 1")) << c.button;
        EXPECT_EQ(CountNamed("Chorale"), before) << c.button;

        YServeShownDialog(System,
                          [&](YControl* shown, int iteration)
                          {
                              if (iteration == 0)
                                  Answer(shown, c.button);
                          });
        EXPECT_EQ(CountNamed("Chorale"), before + c.added) << c.button;
        if (c.added != 0)
        {
            YXmlItem* preset =
                Plugin->PresetManager.GetPresetTree().FindSubItemByAttribute("preset", "name", "Chorale");
            ASSERT_NE(preset, nullptr);
            EXPECT_EQ(preset->GetAttributeWithDefault("info", YString()), YString("Slow horn"));
        }
    }
}

TEST_F(YPresetNamePromptTest, AnAnswerAfterTheEditorOrTheManagerWentAddsNothing)
{
    // The editor closing takes the prompt it owns along, unanswered.
    const int before = CountNamed("Chorale");
    ASSERT_TRUE(Plugin->PresetManager.AddUnnamedPreset(Top()));
    ASSERT_NE(YShownDialogs::GetOpenDialog(), nullptr);
    Plugin->CloseEditor();
    RunMainThread();
    if (YShownDialogs::GetOpenDialog() != nullptr)
        YServeShownDialog(System,
                          [&](YControl* shown, int iteration)
                          {
                              if (iteration == 0)
                                  Answer(shown, "Ok");
                          });
    EXPECT_EQ(CountNamed("Chorale"), before);

    // A prompt without an owner outlives the plug-in: its "Ok" reaches no manager.
    ASSERT_TRUE(Plugin->PresetManager.AddUnnamedPreset(nullptr));
    ASSERT_NE(YShownDialogs::GetOpenDialog(), nullptr);
    Plugin.reset();
    ASSERT_NE(YShownDialogs::GetOpenDialog(), nullptr);
    YServeShownDialog(System,
                      [&](YControl* shown, int iteration)
                      {
                          if (iteration == 0)
                              Answer(shown, "Ok");
                      });
    ASSERT_NO_FATAL_FAILURE(MakeProduct());
    EXPECT_EQ(CountNamed("Chorale"), before);
}
