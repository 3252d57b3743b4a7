// The active presets pages over the product plug-in: built only with a predefined list, the
// selector lists and loads the active presets, and the edit switches show one page or the other.
#include "YEditorWindowsTestSupport.h"

#include "editor/settings/YActivePresetsEditor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

namespace
{

class YActivePresetsTest : public YEditorWindowsTest
{
protected:
    // A predefined active preset: the plug-in's settings with one parameter moved.
    YStringPair MakeActivePreset(const char* name, int parameter, double value)
    {
        const double before = Plugin->GetParameter(parameter);
        Plugin->SetParameter(parameter, false, value);
        YXmlItem settings("settings");
        YXMLStoreContext context{true, &settings};
        Plugin->StoreSettings(context);
        Plugin->SetParameter(parameter, false, before);
        YMemoryStream compressed;
        settings.SaveCompressedToStream(compressed, "utf-8");
        compressed.Seek(0, 0);
        YXmlItem holder;
        holder.SetBinaryValue(compressed, false);
        return YStringPair{YString(name), holder.GetValue()};
    }
    YControl* Build()
    {
        Window = std::make_unique<YWindow>(nullptr, "EditorUnderTest", "Editor");
        Window->SetFlag(YFlagAutoSaveState, false);
        Pages = std::make_unique<YActivePresetsEditor>(*Plugin);
        YControl* host = Pages->Create(Window.get());
        Window->Show();
        Deliver();
        return host;
    }
    void TearDown() override
    {
        Pages.reset();
        Window.reset();
        YEditorWindowsTest::TearDown();
    }
    std::unique_ptr<YWindow> Window;
    std::unique_ptr<YActivePresetsEditor> Pages;
};

} // namespace

TEST_F(YActivePresetsTest, ThePagesAreBuiltOnlyForAPredefinedList)
{
    Plugin->ActivePresetsAvailable = false;
    YControl* host = Build();
    EXPECT_EQ(host, Window.get());
    EXPECT_EQ(Window->FindControl("ActivePresets"), nullptr);

    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresets.Clear();
    EXPECT_EQ(Build(), nullptr);
    EXPECT_FALSE(Plugin->ActivePresetsAvailable);
}

TEST_F(YActivePresetsTest, TheSelectorLoadsTheChosenActivePresetAndTheSwitchesChangeThePage)
{
    const int gain = 1;
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresets.Clear();
    for (auto [name, value] : {std::pair{"Soft", 0.2}, std::pair{"Warm", 0.7}, std::pair{"Hard", 0.9}})
        Plugin->ActivePresets.Append(MakeActivePreset(name, gain, value));
    Plugin->EditMode = false;
    YControl* host = Build();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetName(), YString("ActivePresetsEditor"));
    YSelector* selector = Pages->GetSelector();
    ASSERT_EQ(selector->GetItemCount(), 3);
    EXPECT_TRUE(Pages->GetSelectorPage()->GetFlag(YFlagVisible));
    EXPECT_FALSE(Pages->GetEditorPage()->GetFlag(YFlagVisible));
    // No named multiparameter: the selector page says there is nothing to edit.
    EXPECT_NE(Pages->GetEditors()->FindControl("NoEditor"), nullptr);

    // Choosing the second one loads it; the selector keeps it.
    selector->BindSelected(YLinkedValue<int32_t>(1), true);
    Deliver();
    EXPECT_EQ(Plugin->CurrentActivePresetIndex, 1);
    EXPECT_EQ(Plugin->CurrentActivePresetName, YString("Warm"));
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.7, 1e-6);
    EXPECT_EQ(selector->GetSelected(), 1);

    // "Edit" on shows the editor page; the caption button follows, and switches back.
    Pages->GetEditSwitch()->Click(0, 0);
    Deliver();
    EXPECT_TRUE(Plugin->EditMode);
    EXPECT_TRUE(Pages->GetEditorPage()->GetFlag(YFlagVisible));
    EXPECT_FALSE(Pages->GetSelectorPage()->GetFlag(YFlagVisible));
    EXPECT_TRUE(Pages->GetEditButton()->IsSwitched());
    Pages->GetEditButton()->Click();
    Deliver();
    EXPECT_FALSE(Plugin->EditMode);
    EXPECT_TRUE(Pages->GetSelectorPage()->GetFlag(YFlagVisible));
    EXPECT_FALSE(Pages->GetEditSwitch()->IsSwitched());
}
