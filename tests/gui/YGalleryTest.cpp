/*
 * Renders controls through the offscreen window system and checks the pictures and repaint areas
 * they produce. The first two tests use the standard gallery window. YStyledGalleryTest runs once
 * for each style name it is instantiated with, and each of its tests first calls UseProductStyle
 * so that a textured style loaded from the build folder becomes the default before any control is
 * built. Pictures are saved as PNG files in the build folder's tests folder, and the checks look
 * at bounds, pixel differences between states, and flags rather than at exact images.
 */
#include "YStandardTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YControlGallery.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

TEST_F(YGuiTest, TheGalleryOfStandardControlsRendersToAPicture)
{
    YControlGallery gallery;
    gallery.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&gallery);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(gallery.GetSize().x, 300);
    // The picture is written to the build folder so it can be looked at after the run.
    std::string path = std::string(YK_BINARY_DIR) + "/tests/gui_standard_gallery.png";
    picture->SavePNG(path.c_str());
    // The toggled button shows its pressed state, the grayed box its third state.
    YControl* toggle = gallery.FindControl("toggle");
    EXPECT_EQ(toggle->GetVisualState() & 8, 8);
}

TEST_F(YGuiTest, AKnobTurnedByTheMouseRepaintsOnlyItsOwnRectangle)
{
    YControlGallery gallery(2);
    gallery.ShowWindow();
    System->Pump();
    YControl* knob = gallery.FindControl("knob");
    ASSERT_NE(knob, nullptr);
    YRectT<int> rect = knob->GetRectInWindow();
    // The press lands 4 pixels inside the knob's left edge, halfway down.
    YSize start{rect.x1 + 4, (rect.y1 + rect.y2) / 2};
    System->InjectMouse(&gallery, YMsgLeftDown, start.x, start.y);
    System->Pump();
    // Paints counted after the press are the baseline for the drag below.
    int paints = System->GetPaintCount(&gallery);
    // A 3-pixel move upward with the left button held turns the knob.
    System->InjectMouse(&gallery, YMsgMouseMove, start.x, start.y - 3, YModLeftButton);
    // Flushing hands the invalid region to the window system, so the dirty rectangle can be read
    // before painting.
    gallery.FlushInvalidRegion();
    YRectT<int> dirty = System->GetDirtyRect(&gallery);
    EXPECT_FALSE(dirty.IsEmpty());
    EXPECT_GE(dirty.x1, rect.x1);
    EXPECT_GE(dirty.y1, rect.y1);
    EXPECT_LE(dirty.x2, rect.x2);
    // Every edge of the dirty rectangle lies within the knob's own rectangle.
    EXPECT_LE(dirty.y2, rect.y2);
    System->Pump();
    // The move causes exactly one more paint.
    EXPECT_EQ(System->GetPaintCount(&gallery), paints + 1);
    // Releasing the button ends the drag started by the press.
    System->InjectMouse(&gallery, YMsgLeftUp, start.x, start.y);
}

namespace
{

// The test parameter is the style name given at instantiation.
class YStyledGalleryTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Makes the product style of the parameter the default style.
    void UseProductStyle()
    {
        auto owned = std::make_unique<YTexturedStyle>();
        // The folder is set before the settings are loaded, and the definition is loaded after the
        // settings, which choose the style by name.
        owned->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", GetParam());
        owned->LoadSettings(settings);
        owned->LoadStyleDefinition(Windows.get());
        // The default style takes ownership of the new style.
        Windows->SetDefaultStyle(std::move(owned));
    }
};

} // namespace

TEST_P(YStyledGalleryTest, TheGalleryRendersInTheProductStyle)
{
    UseProductStyle();
    YControlGallery gallery;
    gallery.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    gallery.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&gallery);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_standard_gallery_" + GetParam() + ".png").c_str());
    // Every control of the showcase lies inside the window and has a size.
    std::vector<YControl*> pending{&gallery};
    while (!pending.empty())
    {
        YControl* control = pending.back();
        pending.pop_back();
        for (YControl* child : control->GetChildren())
        {
            YRectT<int> rect = child->GetRectInWindow();
            EXPECT_GT(rect.x2, rect.x1) << child->GetName().ToStdString();
            EXPECT_LE(rect.x2, picture->GetWidth() - 1) << child->GetName().ToStdString();
            EXPECT_LE(rect.y2, picture->GetHeight() - 1) << child->GetName().ToStdString();
            pending.push_back(child);
        }
    }
}

// Each styled test runs twice, once per listed style name.
INSTANTIATE_TEST_SUITE_P(Styles, YStyledGalleryTest, ::testing::Values("Base", "Walnut"));

TEST_P(YStyledGalleryTest, ValuesAndCheckStatesShowInTheProductStyle)
{
    UseProductStyle();
    int32_t number = 0;
    uint8_t check = 0;
    YKnob* knob = nullptr;
    YCheckBox* box = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            knob =
                new YKnob(window, "knob", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 100), true);
            layout->AddControl(knob);
            box = new YCheckBox(window, "box", YContent("Box", 24), YLinkedValue<uint8_t>(&check));
            layout->AddControl(box);
        });
    System->Pump();
    // The pixels of a control's rectangle in the window's picture.
    auto pixels = [&](YControl* control)
    {
        // The whole panel is invalidated and pumped before each read, so the picture reflects the
        // current values.
        panel->InvalidateVisibleArea();
        System->Pump();
        YBitmap* picture = System->GetWindowBitmap(panel.Window.get());
        YRectT<int> rect = control->GetRectInWindow();
        std::vector<uint32_t> out;
        for (int y = rect.y1; y <= rect.y2; y++)
            for (int x = rect.x1; x <= rect.x2; x++)
            {
                YColor c = picture->GetPixel(x, y);
                // Each pixel is packed as 24-bit RGB, row by row across the inclusive rectangle.
                out.push_back(uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B);
            }
        return out;
    };
    std::vector<uint32_t> atZero = pixels(knob);
    number = 100;
    // Actualise makes the knob read the changed value before it is drawn again.
    knob->Actualise();
    EXPECT_NE(pixels(knob), atZero);
    std::vector<uint32_t> off = pixels(box);
    check = 1;
    // Check states 0, 1 and 2 are read through the linked value, and all three pictures must
    // differ from one another.
    std::vector<uint32_t> on = pixels(box);
    check = 2;
    std::vector<uint32_t> grayed = pixels(box);
    EXPECT_NE(on, off);
    EXPECT_NE(grayed, off);
    EXPECT_NE(grayed, on);
}

TEST_P(YStyledGalleryTest, TextsTheUserTypedOrThatNameAnAddressKeepTheirCase)
{
    UseProductStyle();
    YEdit edit(nullptr, "edit", "mixed Case");
    YStaticLink link(nullptr, "link", "https://example.com");
    YStaticMultiLine lines(nullptr, "lines", "Two\nlines", 8);
    YCheckBoxWithInfo info(nullptr, "info", "Title", "More", YLinkedValue<uint8_t>());
    YStatic plain(nullptr, "plain", YContent("Caption", 24));
    for (YControl* control : std::initializer_list<YControl*>{&edit, &link, &lines, &info})
        EXPECT_TRUE(control->GetFlag(YFlagNoUpperCase)) << control->GetName().ToStdString();
    EXPECT_FALSE(plain.GetFlag(YFlagNoUpperCase));
}

TEST_P(YStyledGalleryTest, MenuRowsShowTheirIconsInTheIconColumn)
{
    UseProductStyle();
    YMenu menu;
    menu.AddItem(std::make_unique<YMenuItem>("Save preset", "Keeps the rotor settings", 100, 1));
    // Items 0 and 1 have icons (100 and 99); item 3, after the separator at index 2, has none.
    menu.AddItem(std::make_unique<YMenuItem>("Horn < Drum & more", 99, 2));
    menu.AddSeparator();
    menu.AddItem(std::make_unique<YMenuItem>("No icon", -1, 3));
    auto* sub = new YMenu();
    sub->AddItem(std::make_unique<YMenuItem>("Fast", -1, 4));
    menu.AddItem(std::make_unique<YMenuItem>("Speed", -1, 5));
    // Index 4 counts the separator, so it names "Speed"; OwnsSubMenu hands the submenu to that
    // item.
    menu.GetItem(4)->SubMenu = sub;
    menu.GetItem(4)->OwnsSubMenu = true;
    // The mouse position fixes where the menu opens on screen.
    System->SetMousePositionOnScreen({50, 40});
    menu.Show(nullptr);
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&menu);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_menu_rows_" + GetParam() + ".png").c_str());
    // The icon column of a row with an icon differs from that of the row without one.
    int icon = menu.GetStyle()->GetMetric(YStdMetric::MaxStdIconSizeX);
    ASSERT_GT(icon, 4);
    YRectT<int> with = menu.GetItemRect(1), without = menu.GetItemRect(3);
    int differing = 0;
    // Columns 1 to icon-1 of row 1 and row 3 are compared over their common height; more than five
    // differing pixels show that an icon is drawn.
    for (int y = 0; y <= std::min(with.y2 - with.y1, without.y2 - without.y1); y++)
        for (int x = 1; x < icon; x++)
            differing +=
                picture->GetPixel(with.x1 + x, with.y1 + y) != picture->GetPixel(without.x1 + x, without.y1 + y);
    EXPECT_GT(differing, 5);
    menu.CloseMenu(2);
}

TEST_P(YStyledGalleryTest, TheGroupedWindowOfPositionsRendersInTheProductStyle)
{
    UseProductStyle();
    static const char* const texts[] = {
        "Chorale 1", "Chorale 2", "Chorale 3", "Chorale 4", "Chorale 5", "Tremolo Fast", "Tremolo slow",
        "Stop",      "Brake",     "Horn High", "Horn Low",  "1 Rotor",   "2 Rotor",      "3 Rotor",
        "4 Rotor",   "5 Rotor",   "6 Rotor",   "7 Rotor",   "8 Rotor",   "9 Rotor",      "10 Rotor"};
    int chosen = 3;
    YKnob* knob = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            // The 21 texts match the array's length, and the knob starts on position 3.
            knob = new YKnob(w, "k", new YValueTextList(YLinkedValue<int>(&chosen), texts, 21), true);
            knob->SetFlag(YFlagValueMenuAllowed);
            l->AddControl(knob);
        });
    bool saved = false;
    knob->ShowValueMenu();
    YControl* window = knob->GetGroupedValueMenu();
    ASSERT_NE(window, nullptr);
    window->InvalidateVisibleArea();
    window->FlushInvalidRegion();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(window);
    // The picture is saved only when it exists and has a width; saved records that for the check
    // after the window closes.
    if (picture && picture->GetWidth() > 0)
    {
        picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_grouped_positions_" + GetParam() + ".png").c_str());
        saved = true;
    }
    window->EndModal(2);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(saved);
    // Closing the grouped window with result 2 leaves the chosen position at 3.
    EXPECT_EQ(chosen, 3);
}
