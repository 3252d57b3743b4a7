// The active presets pages over the product plug-in: built only with active presets, the
// selector lists and loads the predefined active presets or the user's categorized files, the
// user's files are saved from the editor, and the edit switches show one page or the other.
#include "YEditorWindowsTestSupport.h"

#include "editor/parameters/YMultiParameterPanel.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/dialogs/YCategorizerDialogs.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStatic.h"
#include "modulation/multi/YMultiParameter.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

TEST_F(YActivePresetsTest, NoPagesWithoutActivePresetsOrWithAnEmptyPredefinedList)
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

// User files: the categorized files of a folder, each the plug-in's settings with an author and
// an information text.
class YActivePresetFilesTest : public YActivePresetsTest
{
protected:
    void SetUp() override
    {
        YActivePresetsTest::SetUp();
        Plugin->ActivePresetsAvailable = true;
        Plugin->ActivePresetsFromFile = false;
        Plugin->EditMode = false;
        std::filesystem::create_directories(Folder / "active");
        Pages = std::make_unique<YActivePresetsEditor>(*Plugin);
        YCategorizer& categorizer = Pages->GetCategorizer();
        categorizer.SetFolder(YString::InitCopy((Folder / "active").c_str()));
        YCategorizer::Category style;
        style.Name = "Style";
        style.FilterKind = 1; // every file while no style is chosen
        for (const char* value : {"Jazz", "Rock"})
            style.ValueNames.Add(value);
        style.ValueKeys = style.ValueNames;
        categorizer.AddCategory(style);
    }
    // A file of the plug-in's settings with one parameter moved, saved through another
    // categorizer over the same folder, as an earlier session would have left it.
    void SaveFile(const char* name, int parameter, double value, const char* author, const char* info)
    {
        const double before = Plugin->GetParameter(parameter);
        Plugin->SetParameter(parameter, false, value);
        YXmlItem settings("ActivePreset");
        YXMLStoreContext context{true, &settings};
        Plugin->StoreSettings(context);
        Plugin->SetParameter(parameter, false, before);
        YCategorizer earlier;
        earlier.SetFolder(Pages->GetCategorizer().GetFolder());
        earlier.AddCategory(Pages->GetCategorizer().GetCategories()[0]);
        earlier.LoadCache();
        YCategorizerMasks masks;
        masks.Masks[0] = 1;
        YCategorizerItemInfo information;
        information.Author = author;
        information.Info = info;
        earlier.SaveItem(name, masks, information, settings);
    }
    YControl* BuildPages()
    {
        Window = std::make_unique<YWindow>(nullptr, "EditorUnderTest", "Editor");
        Window->SetFlag(YFlagAutoSaveState, false);
        YControl* host = Pages->Create(Window.get());
        Window->Show();
        Deliver();
        return host;
    }
    static std::vector<std::string> Rows(YStringListBox* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetItemCount(); i++)
            rows.push_back(list->GetItem(i)->Text.ToStdString());
        return rows;
    }
};

TEST_F(YActivePresetFilesTest, TheSelectorListsTheFilesAndLoadsTheChosenOneWithItsInformation)
{
    const int gain = 1;
    SaveFile("Warm.yactivepreset", gain, 0.7, "Ada", "A warm organ.");
    SaveFile("Hard.yactivepreset", gain, 0.9, "Bob", "A hard one.");
    YControl* host = BuildPages();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetName(), YString("ActivePresetsEditor"));
    YCategorizerItemSelector* selector = Pages->GetFileSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetParent()->GetName(), YString("ActivePresetSplitter"));
    EXPECT_NE(Window->FindControl("PresetContents"), nullptr);
    EXPECT_EQ(Pages->GetSelector(), nullptr);
    EXPECT_EQ(Rows(selector->GetList()), (std::vector<std::string>{"Hard", "Warm"}));

    // A click on a row loads the file: the settings, its author and information.
    const YRect list = selector->GetList()->GetRectInWindow();
    const int x = (list.x1 + list.x2) / 2, y = list.y1 + selector->GetList()->GetItemHeight() * 3 / 2 + 2;
    System->InjectMouse(Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(Window.get(), YMsgLeftUp, x, y);
    Deliver();
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.7, 1e-6);
    EXPECT_EQ(Plugin->CurrentActivePresetName, YString("Warm.yactivepreset"));
    EXPECT_EQ(Pages->GetItemInfo().Author, YString("Ada"));
    EXPECT_EQ(Pages->GetCategoryState().Masks[0], 1u);
    auto* info = dynamic_cast<YStatic*>(Window->FindControl("Info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetContent().GetText(), YString("A warm organ."));
    EXPECT_EQ(selector->GetSelectedItemName(), YString("Warm.yactivepreset"));

    // A file that is gone loads nothing and keeps the selection.
    std::filesystem::remove(Folder / "active" / "Hard.yactivepreset");
    Pages->LoadActivePresetFile("Hard.yactivepreset");
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.7, 1e-6);
    EXPECT_EQ(Plugin->CurrentActivePresetName, YString("Warm.yactivepreset"));
    // A damaged one is reported in an error window; what was loaded stays.
    {
        std::ofstream(Folder / "active" / "Broken.yactivepreset") << "no document";
    }
    std::vector<std::string> shown;
    const auto viewer = Windows->MessageViewer;
    Windows->MessageViewer = [&](const YString&, YControl*, const YString& title)
    { shown.push_back(title.ToStdString()); };
    Pages->LoadActivePresetFile("Broken.yactivepreset");
    Windows->MessageViewer = viewer;
    EXPECT_EQ(shown, std::vector<std::string>{"Error"});
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.7, 1e-6);
    EXPECT_EQ(Plugin->CurrentActivePresetName, YString("Warm.yactivepreset"));
}

TEST_F(YActivePresetFilesTest, SavingWritesTheSettingsWithNamedMultiparametersAtTheirDefaults)
{
    const int gain = 1;
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    multi.Name = "Drive";
    const double initial = multi.Value.AsFloat.Default;
    YStoreValue(multi.Value.AsFloat.Value, initial < 0.5 ? 0.9 : 0.1);
    Plugin->SetParameter(gain, false, 0.3);
    ASSERT_NE(BuildPages(), nullptr);
    YCaptionButton* save = Pages->GetSaveButton();
    ASSERT_NE(save, nullptr);
    // The save button shows in edit mode only.
    EXPECT_FALSE(save->IsShown());
    Pages->GetEditButton()->Click();
    Deliver();
    EXPECT_TRUE(save->IsShown());

    // The dialog shows without a modal loop; a cancelled one saves nothing.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    Pages->SaveActivePreset();
    ASSERT_NE(Pages->GetSaveDialog(), nullptr);
    Pages->GetSaveDialog()->EndModal(int(YModalValue::Cancel));
    Deliver();
    EXPECT_EQ(Pages->GetSaveDialog(), nullptr);
    EXPECT_TRUE(Pages->GetCategorizer().GetItems().empty());

    // Pages rebuilt under an open dialog take it along, unsaved.
    Pages->SaveActivePreset();
    ASSERT_NE(Pages->GetSaveDialog(), nullptr);
    Pages->Forget();
    Deliver();
    EXPECT_EQ(Pages->GetSaveDialog(), nullptr);
    ASSERT_NE(BuildPages(), nullptr);

    // The file is saved once the dialog closed with Ok.
    Pages->SaveActivePreset();
    auto* dialog = dynamic_cast<YCategorizerSaveDialog*>(Pages->GetSaveDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCaption(), YString("Save active preset"));
    dialog->GetFileNameEdit()->SetText("Mine");
    dialog->EndModal(int(YModalValue::Ok));
    EXPECT_TRUE(Pages->GetCategorizer().GetItems().empty());
    Deliver();
    System->SetModalScript(nullptr);
    ASSERT_EQ(Pages->GetCategorizer().GetItems().size(), 1u);
    const YString name = Pages->GetCategorizer().GetItems()[0].Name;
    EXPECT_EQ(name, YString("Mine.yactivepreset"));
    EXPECT_NEAR(YLoadValue(multi.Value.AsFloat.Value), initial, 1e-9);
    YXmlItem document;
    Pages->GetCategorizer().LoadItemFile(name, document);
    EXPECT_EQ(document.GetName(), YString("ActivePreset"));
    EXPECT_EQ(document.FindSubItem("ActivePreset"), nullptr);

    // The file brings the settings back, and a new build lists it.
    Plugin->SetParameter(gain, false, 0.8);
    Pages->LoadActivePresetFile(name);
    EXPECT_NEAR(Plugin->GetParameter(gain), 0.3, 1e-6);
    Pages = std::make_unique<YActivePresetsEditor>(*Plugin);
    Pages->GetCategorizer().SetFolder(YString::InitCopy((Folder / "active").c_str()));
    ASSERT_NE(BuildPages(), nullptr);
    EXPECT_EQ(Rows(Pages->GetFileSelector()->GetList()), std::vector<std::string>{"Mine"});
}
