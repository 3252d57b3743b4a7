// A gallery of the lists, trees, tab containers and caption buttons in the product's styles,
// written as a picture next to the style sheets.
#include "../YGuiTestSupport.h"
#include "YGallerySupport.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YListBox.h"
#include "gui/lists/YStringListBox.h"
#include "gui/lists/YTreeControl.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YStandardControls.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <fstream>

namespace
{

// Each instance gets a style name from the instantiation at the end, "Base" or "Walnut"; GetParam
// picks the style and names the saved picture.
class YListGalleryTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

// A captioned panel whose client control of its type is made by the maker.
template <class T>
T* AddListGalleryPanel(YControl* window, YLayoutGrid* grid, const char* caption, YSize size,
                       const std::function<T*(YControl*)>& make)
{
    // AddGalleryPanel takes a maker that returns a plain YControl*, so the lambda wraps the typed
    // maker; the cast back to T* holds because AddGalleryPanel returns the very control the maker
    // built. The lambda holds make by reference, which lasts long enough because AddGalleryPanel
    // calls it before returning.
    return static_cast<T*>(AddGalleryPanel(
        window, grid, caption, [&](YControl* panel) -> YControl* { return make(panel); }, size));
}

} // namespace

TEST_P(YListGalleryTest, ListsTreesAndTabsRenderInTheProductStyle)
{
    YRegisterStandardControls();
    UseGalleryStyle(*Windows, GetParam());

    // Folder belongs to the fixture; the preset tree built under it gives the folder tree and the
    // file list something to show. create_directories also makes Factory and User as parents of
    // the four paths.
    const std::filesystem::path presets = Folder / "Presets";
    for (const char* folder : {"Factory/Chorale", "Factory/Tremolo", "User/Gospel", "User/Jazz"})
        std::filesystem::create_directories(presets / folder);
    // Each stream is a temporary, so every file is written and closed before the next statement;
    // all three land in Factory, beside its two subfolders.
    for (const char* file : {"Walnut slow.xml", "Walnut fast.xml", "Black compact.xml"})
        std::ofstream(presets / "Factory" / file) << "x";
    // Kept as a named local because the folder tree's maker below captures it by reference.
    const YString presetsPath = YString::InitCopy(presets.c_str());

    YWindow window(nullptr, "Lists", "Lists and trees");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    // Six controls go into it: five captioned panels and the tab container.
    auto* grid = new YLayoutGrid(&window, 3, 2);

    // Both sizes are above zero, so each becomes the list's least client size.
    YListBox* list = AddListGalleryPanel<YListBox>(&window, grid, "Models", {180, 130},
                                                   [](YControl* panel)
                                                   {
                                                       auto* made = new YListBox(panel, "models");
                                                       made->SetItemChecks(true);
                                                       made->SetMultiSelect(true);
                                                       return made;
                                                   });
    for (const char* name :
         {"Walnut Tower", "Oak Console", "Black Compact", "Cherry Cabinet", "Teak Spinet", "Grey Combo", "Red Twin"})
        list->AddItem(new YListBoxItem(YMakeRowTextContent(name)));
    // Rows 0 and 2 get check states 1 and 2; row 2 is also selected below and row 3 is disabled,
    // so one list shows each of these looks.
    list->SetItemCheck(0, 1, false);
    list->SetItemCheck(2, 2, false);
    list->GetItem(3)->SetEnabled(false);
    list->SetItemSelected(1, true, false);
    list->SetItemSelected(2, true, false);
    // The list was made with the panel as its parent, so GetParent reaches the panel and the three
    // buttons go into its caption; only the "<" button is set separate.
    list->GetParent()->AddCaptionButton(new YCaptionButton("PresetsButton", YGalleryText("Presets")));
    auto* previous = new YCaptionButton("PresetPrevious", YGalleryText("<"));
    previous->SetSeparate(true);
    list->GetParent()->AddCaptionButton(previous);
    list->GetParent()->AddCaptionButton(new YCaptionButton("PresetNext", YGalleryText(">")));

    YTreeControl* tree = AddListGalleryPanel<YTreeControl>(&window, grid, "Parameters", {190, 130},
                                                           [](YControl* panel)
                                                           {
                                                               auto* made = new YTreeControl(panel, "parameters");
                                                               made->SetItemChecks(true);
                                                               return made;
                                                           });
    auto* root = new YTreeControlItem(YMakeRowTextContent("Global"));
    // AppendChild's result is returned, so add hands back the new item, which is how rotor and
    // drive get their children.
    auto add = [](YTreeControlItem* parent, const char* text)
    { return parent->AppendChild(new YTreeControlItem(YMakeRowTextContent(text))); };
    YTreeControlItem* rotor = add(root, "Rotor");
    add(rotor, "Horn speed")->SetCheckState(1);
    add(rotor, "Drum speed")->SetCheckState(2);
    YTreeControlItem* drive = add(root, "Drive");
    add(drive, "Gain");
    // Closing Drive hides Gain. The shown rows are then Rotor, Horn speed, Drum speed, Drive and
    // Width, plus Global if the root is drawn, so the check at the end for at least 5 holds either
    // way.
    drive->SetOpenFlag(false);
    add(root, "Width")->SetEnabled(false);
    tree->SetRoot(root);
    // Selects Horn speed, the first child of Rotor.
    tree->SetSelected(rotor->GetChild(0), false);

    YDirectoryTreeControl* folders = AddListGalleryPanel<YDirectoryTreeControl>(
        &window, grid, "Folders", {170, 130},
        [&](YControl* panel)
        { return new YDirectoryTreeControl(panel, "folders", presetsPath, YDirectoryTreeControl::FlagShowIcons); });
    // Selects the User/Jazz folder made above.
    folders->SelectRelativePath(YString::InitCopy((presets / "User" / "Jazz").c_str()), false);

    YFileListBox* files = AddListGalleryPanel<YFileListBox>(&window, grid, "Files", {180, 90},
                                                            [](YControl* panel)
                                                            {
                                                                auto* made = new YFileListBox(panel, "files");
                                                                made->SetColumnCount(2);
                                                                return made;
                                                            });
    YStringList xml;
    xml.Add("xml");
    files->SetExtensions(xml);
    // Factory holds the three .xml files written above, so the extension filter leaves rows and
    // the count check at the end passes.
    files->SetFolder(YString::InitCopy((presets / "Factory").c_str()));

    YStringListBox* strings = AddListGalleryPanel<YStringListBox>(&window, grid, "Targets", {190, 90},
                                                                  [](YControl* panel)
                                                                  {
                                                                      auto* made = new YStringListBox(panel, "targets");
                                                                      made->SetItemHeight(0);
                                                                      return made;
                                                                  });
    for (const char* name : {"Filter - Cutoff", "A very long target name that is cut off at the edge", "Gain"})
        strings->AddItem(new YStringListBoxItem(name));
    // Selects the second, long row.
    strings->SetSelected(1, false);

    // The tabs go into the grid without a panel, in its sixth place.
    auto* tabs = new YContainerWithTabSet(&window, "Sections");
    for (const char* page : {"Rotor", "Drive", "Space"})
    {
        auto* content = new YStatic(tabs->GetPageContainer(), page, YGalleryText(page));
        content->SetMinimalClientSize({150, 60});
        tabs->AddPage(YGalleryText(page), content);
    }
    // Shows the "Drive" page, index 1.
    tabs->GetTabSet()->SetSelected(1, false);
    grid->AddControl(tabs);

    // Focus goes to the list once the window is shown, and the pump lets painting finish before
    // the window's bitmap is taken.
    window.ShowWindow();
    list->SetFocus();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    // For the "Walnut" instance this writes tests/gui_lists_Walnut.png under YK_BINARY_DIR.
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_lists_" + GetParam() + ".png").c_str());
    // Every list lies inside the picture and shows rows.
    for (YControl* control :
         {static_cast<YControl*>(list), static_cast<YControl*>(tree), static_cast<YControl*>(folders),
          static_cast<YControl*>(files), static_cast<YControl*>(strings), static_cast<YControl*>(tabs)})
    {
        // x2 and y2 are inclusive edges, so in a picture 400 wide the last pixel inside is 399,
        // hence the minus one.
        YRectT<int> rect = control->GetRectInWindow();
        EXPECT_GT(rect.GetWidth(), 50) << control->GetName().ToStdString();
        EXPECT_LE(rect.x2, picture->GetWidth() - 1) << control->GetName().ToStdString();
        EXPECT_LE(rect.y2, picture->GetHeight() - 1) << control->GetName().ToStdString();
    }
    EXPECT_GT(files->GetItemCount(), 0);
    EXPECT_GE(tree->GetShownRowCount(), 5);
}

// Runs the test once per style name.
INSTANTIATE_TEST_SUITE_P(Styles, YListGalleryTest, ::testing::Values("Base", "Walnut"));
