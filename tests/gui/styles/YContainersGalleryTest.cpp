// A gallery of the tab sets, collapsable containers, progress bars, check grids, time lines,
// pianos and the file selector in the product's styles, written as a picture next to the style
// sheets.
#include "../YGuiTestSupport.h"
#include "YGallerySupport.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/standard/YCheckGrid.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YPiano.h"
#include "gui/standard/YStandardControls.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <array>
#include <fstream>

namespace
{

// The parameter is the name of the style the gallery is drawn in.
class YContainersGalleryTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(YContainersGalleryTest, ContainersAndEditorsRenderInTheProductStyle)
{
    YRegisterStandardControls();
    UseGalleryStyle(*Windows, GetParam());

    // A small preset tree for the file selector. Three of the four files in Factory end in
    // ".preset", and the test expects three items in the list once that folder is selected.
    const std::filesystem::path presets = Folder / "Presets";
    for (const char* folder : {"Factory/Chorale", "Factory/Tremolo", "User/Gospel"})
        std::filesystem::create_directories(presets / folder);
    for (const char* file : {"Walnut slow.preset", "Walnut fast.preset", "Black compact.preset", "Notes.txt"})
        std::ofstream(presets / "Factory" / file) << "x";

    YWindow window(nullptr, "Containers", "Containers and editors");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    // Eight panels are added below, one per control shown.
    auto* grid = new YLayoutGrid(&window, 2, 4);

    // A tabbed container with an Enable switch, and a scrolling tab set.
    bool enabled = true;
    // AddGalleryPanel hands back the control its callback made, so the cast recovers the concrete
    // type used below.
    auto* tabs = static_cast<YContainerWithTabSet*>(
        AddGalleryPanel(&window, grid, "Tabs",
                        [&](YControl* panel)
                        {
                            auto* made = new YContainerWithTabSet(panel, "Sections", false);
                            for (const char* page : {"Rotor", "Drive", "Space"})
                            {
                                auto* content = new YStatic(made->GetPageContainer(), page, YGalleryText(page));
                                content->SetMinimalClientSize({200, 40});
                                made->AddPage(YGalleryText(page), content);
                            }
                            // The second tab gets a switch bound to the local flag, and that tab
                            // is the one selected.
                            made->GetTabSet()->GetTab(1)->EnableTarget = &enabled;
                            made->GetTabSet()->SetSelected(1, false);
                            return made;
                        }));
    auto* scrolling = static_cast<YTabSet*>(
        AddGalleryPanel(&window, grid, "Scrolling tabs",
                        [](YControl* panel)
                        {
                            auto* made = new YTabSet(panel, "scrolling", false);
                            made->SetMinimalClientSize({200, 0});
                            for (const char* name : {"Horn", "Drum", "Cabinet", "Microphones", "Output stage"})
                                made->AddTab(YGalleryText(name), nullptr);
                            return made;
                        }));
    // Selects "Microphones", the fourth of five tabs, in the scrolling tab set.
    scrolling->SetSelected(3, false);

    // A collapsable container beside a progress bar.
    auto* folding = static_cast<YCollapsableContainer*>(AddGalleryPanel(
        &window, grid, "Collapsable",
        [](YControl* panel)
        {
            // The static becomes the inner container's client, so the container has something to
            // fold.
            auto* made = new YCollapsableContainer(panel, "folding", 0, YCollapsableContainer::KindHorizontal);
            auto* inner = new YStatic(made->GetInner(), "inner", YGalleryText("Folded away"));
            inner->SetMinimalClientSize({150, 30});
            made->GetInner()->SetClientControl(inner);
            return made;
        }));
    auto* progress = static_cast<YProgressBar*>(AddGalleryPanel(&window, grid, "Progress",
                                                                [](YControl* panel)
                                                                {
                                                                    auto* made =
                                                                        new YProgressBar(panel, "progress", 0, 200);
                                                                    made->SetMinimalClientSize({200, 18});
                                                                    return made;
                                                                }));
    // 84 in a range of 0 to 200 is the 42 percent checked at the end.
    progress->SetValue(84);

    // A check grid with labels and a time line.
    std::array<uint8_t, 8 * 4> cells{};
    // Cells are stored row by row, at row * 8 + column. (column * 3) % 4 puts one checked cell in
    // each column, at rows 0, 3, 2, 1, 0, 3, 2, 1.
    for (int column = 0; column < 8; column++)
        cells[static_cast<size_t>((column * 3 % 4) * 8 + column)] = 1;
    auto* checks = static_cast<YCheckGrid*>(
        AddGalleryPanel(&window, grid, "Check grid",
                        [&](YControl* panel)
                        {
                            // Every cell of the 8-by-4 grid is bound to the matching byte of
                            // cells.
                            auto* made = new YCheckGrid(panel, "grid", {8, 4}, true);
                            for (int row = 0; row < 4; row++)
                                for (int column = 0; column < 8; column++)
                                    made->BindCell(column, row, &cells[static_cast<size_t>(row * 8 + column)]);
                            const char* rows[] = {"High", "Mid", "Low", "Off"};
                            for (int row = 0; row < 4; row++)
                                made->SetRowLabel(row, rows[row]);
                            for (int column = 0; column < 8; column++)
                                made->SetColumnLabel(column, YString::FromInteger(column + 1));
                            made->SetActiveRange(0, 0, 5, 3);
                            made->SetMarkedColumns({0});
                            return made;
                        }));
    // The time line keeps a pointer to this vector; CurrentIndex 1 marks "Colours".
    std::vector<YContent> steps = {YGalleryText("Style"), YGalleryText("Colours"), YGalleryText("Fonts"),
                                   YGalleryText("Done")};
    auto* line = static_cast<YTimeLine*>(AddGalleryPanel(
        &window, grid, "Time line", [&](YControl* panel) { return new YTimeLine(panel, "TimeLine", &steps); }));
    line->CurrentIndex = 1;

    // A piano and a file selector.
    auto* piano = static_cast<YPiano*>(AddGalleryPanel(&window, grid, "Piano",
                                                       [](YControl* panel)
                                                       {
                                                           auto* made = new YPiano(panel, "piano", 1);
                                                           made->SetMinimalClientSize({300, 0});
                                                           return made;
                                                       }));
    piano->SetValue(YLinkedValue<int>(69));
    // One filter named "Presets" with the single extension "preset", built by a lambda invoked in
    // place.
    const YFileFilterList filters = {{"Presets", []
                                      {
                                          YStringList extensions;
                                          extensions.Add("preset");
                                          return extensions;
                                      }()}};
    auto* selector = static_cast<YFileSelector*>(AddGalleryPanel(
        &window, grid, "File selector",
        [&](YControl* panel)
        {
            // The selector's root is the preset folder made above, shown with captions and file
            // icons.
            auto* made = new YFileSelector(panel, "selector", YString::InitCopy(presets.c_str()), &filters,
                                           YFileSelector::FlagCaptions | YFileSelector::FlagFileIcons);
            made->SetMinimalClientSize({320, 120});
            return made;
        }));
    // Opens Factory with "Walnut slow.preset" selected; the item count is checked at the end.
    selector->SelectFolder("Factory", "Walnut slow.preset");

    window.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_containers_" + GetParam() + ".png").c_str());
    // Each control must be wider than 50 pixels and lie inside the captured picture.
    for (YControl* control :
         {static_cast<YControl*>(tabs), static_cast<YControl*>(scrolling), static_cast<YControl*>(folding),
          static_cast<YControl*>(progress), static_cast<YControl*>(checks), static_cast<YControl*>(line),
          static_cast<YControl*>(piano), static_cast<YControl*>(selector)})
    {
        const YRectT<int> rect = control->GetRectInWindow();
        EXPECT_GT(rect.GetWidth(), 50) << control->GetName().ToStdString();
        EXPECT_LE(rect.x2, picture->GetWidth() - 1) << control->GetName().ToStdString();
        EXPECT_LE(rect.y2, picture->GetHeight() - 1) << control->GetName().ToStdString();
    }
    // The three ".preset" files of Factory; "Notes.txt" does not match the filter.
    EXPECT_EQ(selector->GetFileList()->GetItemCount(), 3);
    // 84 of 200 gives 42.
    EXPECT_EQ(progress->GetPercent(), 42);
}

INSTANTIATE_TEST_SUITE_P(Styles, YContainersGalleryTest, ::testing::Values("Base", "Walnut"));
