// Menus read from XML with icon rows, a picture row, a separator and an open sub-menu with a check
// column, in the product's styles, written as pictures next to the style sheets.
#include "../YGuiTestSupport.h"
#include "YGallerySupport.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YMenu.h"
#include "streams/xml/YXmlItem.h"

namespace
{

class YMenuGalleryTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

// The "Presets" menu of the product as its XML describes it.
void FillMenuGalleryXml(YXmlItem& menu)
{
    struct Row
    {
        const char* Text;
        const char* Icon;
        const char* Id;
    };
    for (const Row& row : {Row{"Open preset", "load", "1"}, Row{"Save preset", "save", "2"},
                           Row{"Copy & paste", "clipboardcopy", "3"}, Row{"Without an icon", nullptr, "4"}})
    {
        YXmlItem* item = menu.AddSubItem("item");
        item->SetAttribute("text", row.Text);
        if (row.Icon)
            item->SetAttribute("icon", row.Icon);
        item->SetAttribute("id", row.Id);
    }
    YXmlItem* models = menu.AddSubItem("item");
    models->SetAttribute("text", "Models");
    models->SetAttribute("icon", "audio");
    for (const char* model : {"Walnut Tower", "Oak Console"})
    {
        YXmlItem* item = models->AddSubItem("item");
        item->SetAttribute("text", model);
        item->SetAttribute("icon", "enable");
    }
}

} // namespace

TEST_P(YMenuGalleryTest, AMenuFromXmlShowsItsIconRowsInTheProductStyle)
{
    UseGalleryStyle(*Windows, GetParam());
    YWindow window(nullptr, "Owner", "Owner");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetMinimalClientSize({400, 300});
    window.ShowWindow();

    YXmlItem element("menu");
    FillMenuGalleryXml(element);
    YMenu menu(&window, "Presets");
    menu.LoadXML(element);
    menu.AddSeparator();
    // A row with a picture of the caller's: a small swatch of the walnut colour.
    YBitmap swatch({16, 16});
    swatch.Fill(YColor(120, 72, 40));
    menu.AddItem(std::make_unique<YMenuItem>("<b>Walnut</b> swatch", &swatch, 9));
    ASSERT_EQ(menu.GetItemCount(), 7);
    ASSERT_NE(menu.GetItem(4)->SubMenu, nullptr);
    EXPECT_EQ(menu.GetItem(4)->SubMenu->GetItemCount(), 2);
    EXPECT_FALSE(menu.GetItem(5)->Enabled);
    EXPECT_EQ(menu.GetItem(6)->Id, 9);

    // The models sub-menu checks the current model and marks another row selected.
    YMenu* models = menu.GetItem(4)->SubMenu;
    models->SetItemChecks(true);
    models->GetItem(0)->CheckState = 1;
    models->GetItem(1)->Selected = true;

    System->SetMousePositionOnScreen({60, 40});
    menu.Show(&window);
    menu.SetCurrent(4);
    menu.OpenSubMenuOfItem(4);
    System->Pump();
    YMenu* sub = menu.GetOpenSubMenu();
    ASSERT_NE(sub, nullptr);
    for (YMenu* shown : {&menu, sub})
    {
        YBitmap* picture = System->GetWindowBitmap(shown);
        ASSERT_NE(picture, nullptr);
        picture->SavePNG(
            (std::string(YK_BINARY_DIR) + "/tests/gui_menu_" + GetParam() + (shown == sub ? "_sub" : "") + ".png")
                .c_str());
    }
    // Every row is as high as the icon needs, and the rows with and without an icon line their
    // texts up behind the same icon column.
    YBitmap* picture = System->GetWindowBitmap(&menu);
    EXPECT_GE(menu.GetRowHeight(), 16);
    EXPECT_GE(picture->GetHeight(), 7 * menu.GetRowHeight());
    menu.CloseMenu(-1);
}

INSTANTIATE_TEST_SUITE_P(Styles, YMenuGalleryTest, ::testing::Values("Base", "Walnut"));
