// The plain style, which a GUI object paints in while no style file is loaded: check boxes and
// radio buttons show their state beside their text, a switched button sits apart from a released
// one, and every standard icon has a picture as large as the style's icon metric.
#include "../YStandardTestSupport.h"

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/bitmaps/YStdIconPictures.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"

#include <algorithm>
#include <string>

namespace
{

// How many pixels of a rectangle differ between two places of a picture.
int CountDifferentPixels(const YBitmap& picture, const YRectT<int>& a, const YRectT<int>& b)
{
    // Walks a's size at both places, using only b's top-left corner, so a's size must fit inside
    // the picture at both; bounds are inclusive, so a = {0, 0, 3, 3} compares 16 pixel pairs. Each
    // inequality adds 0 or 1.
    int count = 0;
    for (int y = 0; y <= a.y2 - a.y1; y++)
        for (int x = 0; x <= a.x2 - a.x1; x++)
            count += picture.GetPixel(a.x1 + x, a.y1 + y) != picture.GetPixel(b.x1 + x, b.y1 + y);
    return count;
}

// The sum of a mask's coverage.
long Coverage(const YAlphaMask& mask)
{
    // Adds the bytes of every row; a fully covered 16 x 16 mask sums to 16 * 16 * 255 = 65280.
    long sum = 0;
    for (int y = 0; y < mask.GetHeight(); y++)
        for (int x = 0; x < mask.GetWidth(); x++)
            sum += mask.GetRow(y)[x];
    return sum;
}

// Compares only the overlap of the two masks, so masks of other sizes are compared in their common
// top-left part, and an empty mask on either side gives 0.
int CountDifferentMaskBytes(const YAlphaMask& a, const YAlphaMask& b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.GetHeight(), b.GetHeight()); y++)
        for (int x = 0; x < std::min(a.GetWidth(), b.GetWidth()); x++)
            count += a.GetRow(y)[x] != b.GetRow(y)[x];
    return count;
}

std::string PlainPicturePath(const std::string& name)
{
    return std::string(YK_BINARY_DIR) + "/tests/plain_" + name + ".png";
}

// Name goes into the saved picture's file name and the test's name; Radio chooses radio-button
// painting.
struct YPlainCheckCase
{
    const char* Name;
    bool Radio;
};

class YPlainCheckTest : public YGuiTest, public ::testing::WithParamInterface<YPlainCheckCase>
{
};

} // namespace

TEST_P(YPlainCheckTest, CheckedUncheckedAndGrayedBoxesPaintTheirOwnMarksLeftOfTheText)
{
    // Indexed by the state value itself, which holds only while YCheckOff, YCheckOn and
    // YCheckGrayed are 0, 1 and 2.
    YCheckBox* boxes[3] = {};
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            for (uint8_t state : {YCheckOff, YCheckOn, YCheckGrayed})
            {
                // Each box is linked to a value that starts at its own state.
                boxes[state] = new YCheckBox(w, "box", YContent("Economy mode", 24), YLinkedValue<uint8_t>(state));
                boxes[state]->SetFlag(YFlagCheckThreeState, true);
                boxes[state]->SetRadioButton(GetParam().Radio);
                l->AddControl(boxes[state]);
            }
        });
    // The pump paints the panel before its bitmap is taken.
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(panel.Window.get());
    picture->SavePNG(PlainPicturePath(std::string("checks_") + GetParam().Name).c_str());
    YStyle* style = panel->GetStyle();
    // The mark space is read once from the first box; every box's client area must start right
    // after it.
    const int space = style->GetCheckMarkSpace(boxes[0]);
    ASSERT_GT(space, 0);
    for (YCheckBox* box : boxes)
        EXPECT_EQ(box->GetClientRect().x1, space);
    // The marks differ; the text beside them (inside the frame, which shows the focus) is the same.
    auto mark = [&](YCheckBox* box)
    {
        // The mark area: one pixel in from the box's frame on top, left and bottom, ending one
        // pixel before the text starts at space.
        const YRectT<int> rect = box->GetRectInWindow();
        return YRectT<int>{rect.x1 + 1, rect.y1 + 1, rect.x1 + space - 1, rect.y2 - 1};
    };
    auto text = [&](YCheckBox* box)
    {
        const YRectT<int> rect = box->GetRectInWindow();
        // The text area runs from space to two pixels short of the box's least width, so it holds
        // the same text in each box and no mark.
        return YRectT<int>{rect.x1 + space, rect.y1 + 1, rect.x1 + box->GetMinimalSize().x - 2, rect.y2 - 1};
    };
    // The box height is the yardstick: off against on must differ in at least one pixel per row,
    // 20 for a box 20 high, and grayed against either in at least half that.
    const int rows = boxes[0]->GetRectInWindow().GetHeight();
    EXPECT_GE(CountDifferentPixels(*picture, mark(boxes[0]), mark(boxes[1])), rows);
    EXPECT_GE(CountDifferentPixels(*picture, mark(boxes[0]), mark(boxes[2])), rows / 2);
    EXPECT_GE(CountDifferentPixels(*picture, mark(boxes[1]), mark(boxes[2])), rows / 2);
    EXPECT_EQ(CountDifferentPixels(*picture, text(boxes[0]), text(boxes[1])), 0);
    // Toggling the unchecked box paints the checked mark in it.
    const YBitmap before = *picture;
    boxes[0]->Toggle();
    System->Pump();
    int changed = 0;
    // Only the mark area is compared, so a change in the focus frame or the text does not count.
    const YRectT<int> rect = mark(boxes[0]);
    for (int y = rect.y1; y <= rect.y2; y++)
        for (int x = rect.x1; x <= rect.x2; x++)
            changed += before.GetPixel(x, y) != picture->GetPixel(x, y);
    EXPECT_GE(changed, rows);
}

// The third argument names the instances "checkbox" and "radio" instead of indices.
INSTANTIATE_TEST_SUITE_P(Kinds, YPlainCheckTest,
                         ::testing::Values(YPlainCheckCase{"checkbox", false}, YPlainCheckCase{"radio", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(YGuiTest, APlainSwitchedButtonSitsApartFromAReleasedOne)
{
    YButton* buttons[2] = {};
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            for (YButton*& button : buttons)
            {
                button = new YButton(w, "AGC", YContent("AGC", 24));
                button->SetSwitchable(true);
                l->AddControl(button);
            }
        });
    // Only the second button is switched, and the pump comes after, so both are painted in their
    // final states.
    buttons[1]->SetSwitched(true);
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(panel.Window.get());
    picture->SavePNG(PlainPicturePath("switches").c_str());
    const YRectT<int> off = buttons[0]->GetRectInWindow(), on = buttons[1]->GetRectInWindow();
    // Samples one pixel two in from each button's top-left corner; the switched and released looks
    // must differ there.
    EXPECT_NE(picture->GetPixel(off.x1 + 2, off.y1 + 2), picture->GetPixel(on.x1 + 2, on.y1 + 2));
}

// The icons of the product editor's caption and toolbar, its windows' buttons, the presets bars and
// the menus it opens: each has a picture of its own.
TEST_F(YGuiTest, EveryIconTheEditorShowsHasAPictureInThePlainStyle)
{
    const YStdIcon editorIcons[] = {YStdIcon::Randomize,
                                    YStdIcon::Bypass,
                                    YStdIcon::Panic,
                                    YStdIcon::Settings,
                                    YStdIcon::Style,
                                    YStdIcon::Help,
                                    YStdIcon::Www,
                                    YStdIcon::Close,
                                    YStdIcon::Collapse,
                                    YStdIcon::CollapseH,
                                    YStdIcon::FullScreen,
                                    YStdIcon::Minimize,
                                    YStdIcon::Maximize,
                                    YStdIcon::ClipboardCopy,
                                    YStdIcon::ClipboardPaste,
                                    YStdIcon::Morphing,
                                    YStdIcon::Ok,
                                    YStdIcon::Cancel,
                                    YStdIcon::Presets,
                                    YStdIcon::Save,
                                    YStdIcon::Add,
                                    YStdIcon::LeftTriangle,
                                    YStdIcon::RightTriangle,
                                    YStdIcon::CheckBoxOn,
                                    YStdIcon::CheckBoxOff,
                                    YStdIcon::CheckBoxGrayed,
                                    YStdIcon::Pencil,
                                    YStdIcon::Reset,
                                    YStdIcon::LeftThin,
                                    YStdIcon::RightThin,
                                    YStdIcon::Sound,
                                    YStdIcon::Mute,
                                    YStdIcon::InvertPhase,
                                    YStdIcon::Clock,
                                    YStdIcon::Mail,
                                    YStdIcon::Message,
                                    YStdIcon::Network,
                                    YStdIcon::Facebook,
                                    YStdIcon::Twitter,
                                    YStdIcon::YouTube,
                                    YStdIcon::Video,
                                    YStdIcon::Delete,
                                    YStdIcon::Enable,
                                    YStdIcon::Directory,
                                    YStdIcon::DownTriangle,
                                    YStdIcon::Menu,
                                    YStdIcon::Graph,
                                    YStdIcon::Signal,
                                    YStdIcon::HeartFull};
    YStyle* style = Windows->GetDefaultStyle();
    // Every icon is asked for at this one side.
    const int side = style->GetMetric(YStdMetric::MaxStdIconSizeY);
    ASSERT_GT(side, 0);
    YAlphaMask neutral;
    // An unknown name makes Draw report false; neutral is then compared with every editor icon,
    // and since an empty mask gives 0, the check further down needs Draw to have left a mark in
    // it.
    EXPECT_FALSE(YStdIconPictures::Draw(neutral, "no such icon", side));
    for (YStdIcon icon : editorIcons)
    {
        // YStdIconNames is indexed by the icon's enum value, for the failure messages.
        const char* name = YStdIconNames[static_cast<int>(icon)];
        YAlphaMask own;
        EXPECT_TRUE(YStdIconPictures::Draw(own, icon, side)) << name;
        YAlphaMask* mask = style->GetIcon(nullptr, icon, 1);
        ASSERT_NE(mask, nullptr) << name;
        EXPECT_EQ(mask->GetWidth(), side) << name;
        EXPECT_EQ(mask->GetHeight(), side) << name;
        // More than half a row of full coverage: with side 16 that is 255 * 16 / 2 = 2040, the sum
        // of eight fully covered pixels.
        EXPECT_GT(Coverage(*mask), 255 * side / 2) << name;
        EXPECT_NE(CountDifferentMaskBytes(*mask, neutral), 0) << name;
        // Drawn once, kept by the style.
        EXPECT_EQ(style->GetIcon(nullptr, icon, 1), mask) << name;
    }
    // Every other icon shows at least the neutral mark. The sheet of all, in rows of 16 at twice
    // the side, is there to be looked at.
    const int cell = 2 * side;
    // Sixteen cells a row and the row count rounded up: with 100 icons, (100 + 15) / 16 = 7 rows.
    YBitmap sheet({16 * cell, (YStdIconCount + 15) / 16 * cell});
    // A dark opaque ground under light icons, so the sheet can be read.
    sheet.Fill(YColor(48, 52, 60, 255));
    YDrawerToYBitmap drawer(&sheet);
    for (int i = 0; i < YStdIconCount; i++)
    {
        YAlphaMask* mask = style->GetIcon(nullptr, static_cast<YStdIcon>(i), 1);
        ASSERT_NE(mask, nullptr) << YStdIconNames[i];
        EXPECT_GT(Coverage(*mask), 0) << YStdIconNames[i];
        // Column i % 16 and row i / 16, each icon set half a side into its cell, which centres it:
        // with side 16 and i = 17, x = 1 * 32 + 8 = 40 and y = 40.
        const int x = i % 16 * cell + side / 2, y = i / 16 * cell + side / 2;
        drawer.AlphaMask({x, y, x + side - 1, y + side - 1}, mask, {0, 0}, YColor(230, 230, 230, 255),
                         YColorOp::Alphablend);
    }
    sheet.SavePNG(PlainPicturePath("icons").c_str());
}
