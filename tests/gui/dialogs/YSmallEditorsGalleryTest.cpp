// The dialogs' small editors pictured in both product styles: colour buttons, the vector editor,
// the directory edit, the categorizer's selector and read-only information, and the colour
// selection window a colour button opens.
#include "YDialogTestSupport.h"

#include "gui/dialogs/YCategorizerDialogs.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YColorEditor.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/dialogs/YDirectoryDialog.h"
#include "gui/dialogs/YVector2DEditor.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YEdit.h"

#include <filesystem>

namespace
{

// A captioned panel of the gallery around the control the maker puts into it.
YControl* AddSmallEditorPanel(YControl* window, YLayoutGrid* grid, const char* caption,
                              const std::function<YControl*(YControl*)>& make, YSize size)
{
    // The panel is a child of the window, not of the grid; the grid only places it.
    auto* panel = new YPanel(window, caption);
    panel->SetCaptionType(static_cast<int>(YCaptionType::Small));
    panel->SetText(caption);
    // The maker builds its control inside the panel; that control gets the minimum size and
    // becomes the panel's client.
    YControl* control = make(panel);
    control->SetMinimalClientSize(size);
    panel->SetClientControl(control);
    grid->AddControl(panel);
    return control;
}

} // namespace

TEST_P(YStyledDialogTest, TheSmallEditorsRenderInTheStyle)
{
    // The folder is created on disk so that the saved items and the directory edit point at real
    // paths.
    std::filesystem::create_directories(Folder / "catalogue/Organs");
    YCategorizer catalogue;
    catalogue.SetFolder(YString::InitCopy((Folder / "catalogue").c_str()));
    catalogue.GetFileFilters().push_back(YFileFilter::Make("Presets", "ypreset"));
    YCategorizer::Category kind;
    kind.Name = "Style";
    for (const char* value : {"Jazz", "Rock", "Gospel"})
        kind.ValueNames.Add(value);
    // Each value's key is the same string as its shown name.
    kind.ValueKeys = kind.ValueNames;
    catalogue.AddCategory(kind);
    YCategorizer::Category speed;
    speed.Name = "Speed";
    speed.MultiSelection = true;
    speed.FilterKind = 2;
    for (const char* value : {"Slow", "Fast"})
        speed.ValueNames.Add(value);
    speed.ValueKeys = speed.ValueNames;
    catalogue.AddCategory(speed);
    YXmlItem element("settings");
    YCategorizerMasks saved;
    saved.Masks[0] = 1;
    saved.Masks[1] = 3;
    // All three items are saved with the same masks and empty info, two inside Organs and one at
    // the top of the catalogue.
    for (const char* name : {"Organs/Swing.ypreset", "Organs/Late night.ypreset", "Anthem.ypreset"})
        catalogue.SaveItem(name, saved, YCategorizerItemInfo{}, element);
    YCategorizerMasks masks;
    masks.Masks[0] = 1;
    YCategorizerItemInfo info{"Ada Lovelace", "example.org", "ada@example.org", "A slow ballad for the tower."};
    // The buttons edit these colours through pointers; orange is checked after the colour window
    // closes.
    YColor orange(255, 128, 0, 255), blue(40, 90, 200, 255);
    YVector2DEditor::Pair direction{0.6, -0.8};

    auto window = std::make_unique<YWindow>(nullptr, "SmallEditors", "Small editors");
    window->SetFlag(YFlagAutoSaveState, false);
    // Six grid cells hold the five panels.
    auto* grid = new YLayoutGrid(window.get(), 3, 2);
    // Filled in by the maker lambda and used once the window is shown.
    YColorSelectButton* select = nullptr;
    AddSmallEditorPanel(window.get(), grid, "Colour buttons",
                        [&](YControl* panel)
                        {
                            auto* row = new YContainer(panel, "row");
                            auto* layout = new YLayoutGrid(row, 2, 1);
                            layout->AddControl(new YColorButton(row, "swatch", YLinkedValue<YColor>(&blue)));
                            select = new YColorSelectButton(row, "select", YLinkedValue<YColor>(&orange));
                            layout->AddControl(select);
                            return row;
                        },
                        {200, 32});
    AddSmallEditorPanel(
        window.get(), grid, "Vector editor",
        [&](YControl* panel)
        { return new YVector2DEditor(panel, "vector", YLinkedValue<YVector2DEditor::Pair>(&direction)); },
        {100, 100});
    YDirectoryEdit* folder = nullptr;
    AddSmallEditorPanel(window.get(), grid, "Directory edit",
                        [&](YControl* panel)
                        {
                            // The edit in a row of its own height at the top, as a settings window places it.
                            auto* column = new YContainer(panel, "column");
                            folder =
                                new YDirectoryEdit(column, "folder", YString::InitCopy((Folder / "catalogue").c_str()));
                            folder->SetLayoutRatio({100, 0});
                            (new YLayoutTop(column))->AddControl(folder);
                            return column;
                        },
                        {240, 24});
    YCategorizerItemSelector* selector = nullptr;
    AddSmallEditorPanel(window.get(), grid, "Categorizer",
                        [&](YControl* panel)
                        {
                            selector = new YCategorizerItemSelector(panel, "Selector", catalogue, &masks);
                            return selector;
                        },
                        {360, 140});
    YCategorizerItemInfoEditor* about = nullptr;
    AddSmallEditorPanel(window.get(), grid, "Information",
                        [&](YControl* panel)
                        {
                            about = new YCategorizerItemInfoEditor(panel, "Info", false);
                            return about;
                        },
                        {240, 100});
    // The info, the folder text and the selector's contents are set only after the window is
    // shown, and the pump lets them paint before the picture.
    window->ShowWindow();
    about->SetItemInfo(&info);
    folder->GetEdit()->SetText("Organs");
    selector->Actualise();
    System->Pump();
    // The selector must list all three saved items.
    EXPECT_EQ(selector->GetList()->GetItemCount(), 3);
    SaveDialogPicture(window.get(), "small_editors");

    // The colour selection window over the button.
    select->Click(1, 1);
    YControl* shown = YShownDialogs::GetOpenDialog();
    ASSERT_NE(dynamic_cast<YColorEditor*>(shown), nullptr);
    System->Pump();
    SaveDialogPicture(shown, "select_a_color");
    // Closing with 2 leaves the linked orange unchanged, as the last check expects.
    shown->EndModal(2);
    YEventProcessor::GetGlobal().ProcessEvents();
    // One picture of the gallery and one of the colour window.
    EXPECT_EQ(Pictures, 2);
    EXPECT_EQ(orange, YColor(255, 128, 0, 255));
}
