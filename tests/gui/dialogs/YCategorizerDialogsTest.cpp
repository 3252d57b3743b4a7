/*
 * Tests the categorizer dialogs against a catalogue that SetUp builds on disk. The catalogue has a
 * folder with two subfolders, a preset file filter, a single-selection Style category of three
 * values, a multi-selection Speed category of two and an Empty category with none. Tests drive the
 * widgets with injected mouse clicks followed by a pump, then check the resulting bit masks,
 * listed rows, saved files and which fields are visible. Bit n of Masks[i] stands for value n of
 * category i. Modal dialogs are driven by the system's modal script, which receives the window and
 * an iteration count and acts only at iteration 1.
 */
#include "YDialogTestSupport.h"

#include "gui/dialogs/YCategorizerDialogs.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "streams/xml/YXmlItem.h"

namespace
{

class YCategorizerDialogsTest : public YDialogTest
{
protected:
    void SetUp() override
    {
        YDialogTest::SetUp();
        std::filesystem::create_directories(Folder / "catalogue/a");
        std::filesystem::create_directories(Folder / "catalogue/b");
        Catalogue.SetFolder(YString::InitCopy((Folder / "catalogue").c_str()));
        Catalogue.GetFileFilters().push_back(YFileFilter::Make("Presets", "ypreset"));
        YCategorizer::Category style;
        style.Name = "Style";
        for (const char* value : {"Jazz", "Rock", "Gospel"})
            style.ValueNames.Add(value);
        // The keys are copies of the display names.
        style.ValueKeys = style.ValueNames;
        YCategorizer::Category speed;
        speed.Name = "Speed";
        speed.MultiSelection = true;
        speed.FilterKind = 2;
        for (const char* value : {"Slow", "Fast"})
            speed.ValueNames.Add(value);
        speed.ValueKeys = speed.ValueNames;
        Catalogue.AddCategory(style);
        Catalogue.AddCategory(speed);
        YCategorizer::Category empty;
        empty.Name = "Empty";
        // The category has no values, so the state editor test can check that it shows only its
        // label.
        Catalogue.AddCategory(empty);
    }
    // Writes one entry under a path relative to the catalogue folder, with the given mask bits for
    // Style and Speed and empty item information.
    void Save(const char* name, uint64_t style, uint64_t speed)
    {
        YCategorizerMasks masks;
        masks.Masks[0] = style;
        masks.Masks[1] = speed;
        YXmlItem element("settings");
        Catalogue.SaveItem(name, masks, YCategorizerItemInfo{}, element);
    }
    void Click(YButton* button)
    {
        // Press and release land at the button's centre in its own window, and the pump lets the
        // click handler run before the caller checks anything.
        YSize at = CenterOf(button);
        System->InjectMouse(button->GetWindow(), YMsgLeftDown, at.x, at.y);
        System->InjectMouse(button->GetWindow(), YMsgLeftUp, at.x, at.y);
        System->Pump();
    }
    static std::vector<std::string> Rows(YStringListBox* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetItemCount(); i++)
            rows.push_back(list->GetItem(i)->Text.ToStdString());
        return rows;
    }

    YCategorizer Catalogue;
};

} // namespace

TEST_F(YCategorizerDialogsTest, ValueButtonsEditTheMasksBySingleOrMultipleSelection)
{
    YCategorizerMasks masks;
    YCategorizerStateEditor* editor = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            editor = new YCategorizerStateEditor(window, "State", Catalogue, &masks);
            layout->AddControl(editor);
        });
    // A category without values has its label alone.
    ASSERT_NE(editor->FindControl("Empty"), nullptr);
    EXPECT_EQ(editor->FindControl("Empty")->GetChildCount(), 1);
    struct Step
    {
        int category, value;
        uint64_t style, speed;
    };
    // Style allows a single selection: value 1 gives mask 2, clicking it again keeps 2, and value
    // 2 replaces it with 4. Speed allows several: value 0 gives 1, value 1 adds its bit for 3, and
    // value 0 again clears its bit, leaving 2.
    for (const Step& s :
         {Step{0, 1, 2, 0}, Step{0, 1, 2, 0}, Step{0, 2, 4, 0}, Step{1, 0, 4, 1}, Step{1, 1, 4, 3}, Step{1, 0, 4, 2}})
    {
        Click(editor->GetButton(s.category, s.value));
        EXPECT_EQ(masks.Masks[0], s.style) << s.category << " " << s.value;
        EXPECT_EQ(masks.Masks[1], s.speed) << s.category << " " << s.value;
        // Each button's switched state must match its own bit in its category's mask.
        EXPECT_TRUE(editor->GetButton(s.category, s.value)->IsSwitched() == ((masks.Masks[s.category] >> s.value) & 1));
    }

    // Without masks the buttons are disabled and clicks change nothing.
    YCategorizerStateEditor* none = nullptr;
    YTestPanel other(
        [&](YControl* window, YLayout* layout)
        {
            none = new YCategorizerStateEditor(window, "State", Catalogue, nullptr);
            layout->AddControl(none);
        });
    EXPECT_FALSE(none->GetButton(0, 0)->IsEnabled());
}

TEST_F(YCategorizerDialogsTest, TheSelectorListsTheMatchingEntriesAndAnnouncesTheChoice)
{
    // Both Swing entries carry Style bit 0, in folders a and b, while Anthem carries bit 2, which
    // is mask 4.
    Save("a/Swing.ypreset", 1, 1);
    Save("b/Swing.ypreset", 1, 2);
    Save("a/Anthem.ypreset", 4, 3);
    YCategorizerMasks masks;
    YCategorizerItemSelector* selector = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            selector = new YCategorizerItemSelector(window, "Selector", Catalogue, &masks);
            selector->SetMinimalClientSize({500, 200});
            layout->AddControl(selector);
        });
    // Choosing Style value 0 lists only the entries whose Style mask has bit 0. Rows show the bare
    // name, without folder or extension.
    Click(selector->GetButton(0, 0));
    EXPECT_EQ(Rows(selector->GetList()), (std::vector<std::string>{"Swing", "Swing"}));
    // Both rows read the same; selecting either name selects the first.
    selector->SelectItem("b/Swing.ypreset");
    EXPECT_EQ(selector->GetSelectedItemName(), YString("a/Swing.ypreset"));

    // Switching to value 2 replaces the filter, so only Anthem remains.
    Click(selector->GetButton(0, 2));
    EXPECT_EQ(Rows(selector->GetList()), std::vector<std::string>{"Anthem"});
    int chosen = 0;
    struct Counter : YEventTarget
    {
        int* Count;
        void OnChosen(YOnNotifyParams*) { (*Count)++; }
    } counter;
    counter.Count = &chosen;
    selector->ItemChosen.AddHandler(&counter, &Counter::OnChosen);
    YRect list = selector->GetList()->GetRectInWindow();
    // The point sits half an item height plus 2 pixels below the top of the list, inside its first
    // and only row.
    const int x = (list.x1 + list.x2) / 2, y = list.y1 + selector->GetList()->GetItemHeight() / 2 + 2;
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, x, y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, x, y);
    System->Pump();
    // The test only requires at least one ItemChosen notification, and the choice must now be the
    // Anthem entry.
    EXPECT_GE(chosen, 1);
    EXPECT_EQ(selector->GetSelectedItemName(), YString("a/Anthem.ypreset"));
}

TEST_F(YCategorizerDialogsTest, TheSaveDialogSavesTheEntryWithTheTypedInformationIntoTheCallersRecord)
{
    YCategorizerMasks masks;
    YCategorizerItemInfo info;
    info.Author = "Ada";
    // At iteration 1 the script checks that the author is prefilled, picks Style value 1, types an
    // address into WWW, moves to folder a, names the file and presses OK.
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            auto* dialog = dynamic_cast<YCategorizerSaveDialog*>(window);
            if (!dialog || iteration != 1)
                return;
            EXPECT_EQ(dynamic_cast<YEdit*>(dialog->GetInfoEditor()->FindControl("Author"))->GetText(), YString("Ada"));
            Click(dialog->GetStateEditor()->GetButton(0, 1));
            auto* www = dynamic_cast<YEdit*>(dialog->GetInfoEditor()->FindControl("WWW"));
            www->SetFocus();
            TypeText(System, window, "example.org");
            dialog->GoToDirectory("a");
            dialog->GetFileNameEdit()->SetText("Ballad");
            Click(dialog->GetOkButton());
        });
    YCategorizerSaveDialog dialog("Categorized", "Save", Catalogue, masks, &info);
    ASSERT_EQ(dialog.ShowModal(nullptr), static_cast<int>(YModalValue::Ok));
    EXPECT_EQ(info.WWW, YString("example.org"));
    // Mask 2 comes from the script's click on Style value 1, and it is written into the caller's
    // masks.
    EXPECT_EQ(masks.Masks[0], 2u);
    YXmlItem element("settings");
    // Saving the dialog writes the file. The catalogue then finds it under its folder with the
    // preset extension added, and reading it back returns both the prefilled author and the typed
    // address.
    dialog.Save(element);
    const int index = Catalogue.FindItem("a/Ballad.ypreset");
    ASSERT_GE(index, 0);
    EXPECT_EQ(Catalogue.GetItems()[index].Masks.Masks[0], 2u);
    YXmlItem loaded;
    Catalogue.LoadItemFile("a/Ballad.ypreset", loaded);
    YCategorizerItemInfo read;
    YCategorizer::LoadCategoryItemInfo(read, loaded);
    EXPECT_EQ(read.Author, YString("Ada"));
    EXPECT_EQ(read.WWW, YString("example.org"));
}

TEST_F(YCategorizerDialogsTest, TheReadOnlyInformationShowsLinksOnlyForAddressesThatAreThere)
{
    // The second field, the web address, is empty and the e-mail field is not, so only the e-mail
    // link is shown.
    YCategorizerItemInfo info{"Ada", "", "ada@example.org", "Notes"};
    YCategorizerItemInfoEditor* editor = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            editor = new YCategorizerItemInfoEditor(window, "Info", false);
            layout->AddControl(editor);
        });
    editor->SetItemInfo(&info);
    EXPECT_FALSE(editor->FindControl("WWW")->GetFlag(YFlagVisible));
    EXPECT_TRUE(editor->FindControl("EMail")->GetFlag(YFlagVisible));
    EXPECT_EQ(dynamic_cast<YEdit*>(editor->FindControl("Info"))->GetText(), YString("Notes"));
}

// Runs once for each style parameter. At iteration 1 the script saves a picture of the dialog and
// ends the modal loop, and Pictures confirms that exactly one picture was taken.
TEST_P(YStyledDialogTest, TheCategorizerSaveDialogRendersInTheStyle)
{
    std::filesystem::create_directories(Folder / "catalogue");
    YCategorizer catalogue;
    catalogue.SetFolder(YString::InitCopy((Folder / "catalogue").c_str()));
    catalogue.GetFileFilters().push_back(YFileFilter::Make("Presets", "ypreset"));
    YCategorizer::Category style;
    style.Name = "Style";
    for (const char* value : {"Jazz", "Rock", "Gospel"})
        style.ValueNames.Add(value);
    catalogue.AddCategory(style);
    YCategorizerMasks masks;
    masks.Masks[0] = 2;
    YCategorizerItemInfo info{"Ada", "example.org", "", "A slow ballad."};
    System->SetModalScript(
        [&](YControl* window, int iteration)
        {
            if (iteration != 1)
                return;
            SaveDialogPicture(window, "CategorizerSave");
            window->EndModal(2);
        });
    YCategorizerSaveDialog dialog("Categorized", "Save active preset", catalogue, masks, &info);
    dialog.ShowModal(nullptr);
    EXPECT_EQ(Pictures, 1);
}
