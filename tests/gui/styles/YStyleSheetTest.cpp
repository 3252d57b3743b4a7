// Every control state of the product's styles on one sheet, rendered through the offscreen
// window system to "style_sheet_<name>.png" in the build tree.
#include "../YGuiTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The sheet: rows of controls painted through the style's painting calls, one column per state.
class YStyleSheet : public YControl
{
public:
    // Keeps the style pointer it is given without taking ownership. The test moves that style into
    // the window system after taking this pointer, so the sheet relies on the window system
    // keeping it alive while it paints.
    YStyleSheet(YControl* parent, YTexturedStyle* style) : YControl(parent, "sheet"), Style(style)
    {
        SetControlType(static_cast<int>(YControlType::NoBackground));
    }
    // Asks for 900 × 600 pixels. The outer frame, which ends at 891,591, and the heading, which
    // ends at column 880, both fit inside this. The test checks that the window bitmap is at least
    // this large.
    void GetContentSize(int& w, int& h) override
    {
        w = 900;
        h = 600;
    }
    void Paint(YDrawer& drawer) override
    {
        // Each entry is one column and pairs with the name at the same index. The painting below
        // reads bit 1 as enabled (labels are dimmed without it) and bit 8 as pressed (the button
        // label moves by ContentMoveY). The names also tie bit 4 to the highlighted column and bit
        // 2 to the focused one, and the disabled column sets no bit at all.
        const uint8_t states[5] = {1, 1 | 4, 1 | 4 | 8, 1 | 2, 0};
        const char* stateNames[5] = {"Normal", "Highlighted", "Pressed", "Focused", "Disabled"};
        YFont* bold = Style->GetFont(this, YStdFont::Bold);
        YFont* normal = Style->GetFont(this, YStdFont::Normal);
        YFont* small = Style->GetFont(this, YStdFont::Small);
        // The last argument picks the full text colour (1) or the dimmed one (0). Only the dimmed
        // colour's alpha is reused, for the disabled button label.
        const YColor text = Style->GetColor(this, YStdColor::Text, 1);
        const YColor dim = Style->GetColor(this, YStdColor::Text, 0);
        // The layout is a 20-pixel margin, a 130-pixel column for row names, then state columns
        // 150 wide. So cell(c) = 20 + 130 + 150·c: cell(0) is 150 and cell(4) is 750, and the last
        // column ends at 900, the sheet's width.
        const int left = 20, label = 130, column = 150;
        // Skips the text when the style has no font of that kind, so a missing font leaves the
        // row's shapes painted and only drops its words.
        auto write = [&](YFont* font, YRectT<int> box, const char* what, uint8_t flags, YColor color)
        {
            if (font)
                drawer.AlignedTextOut(font, box, YString(what), flags, color, YColorOp::Alphablend);
        };
        auto cell = [&](int c) { return left + label + c * column; };

        // The row names stand on the window; the controls on a panel with its caption.
        Style->PaintFrame(drawer, 3, {cell(0) - 12, 8, 891, 591}, 1, 2);
        // The heading sits inside the outer frame drawn just above, which starts 12 pixels left of
        // the first state column.
        write(bold, {cell(0), 8, 880, 31}, "Control states", 8 | 16, text);
        int y = 44;
        for (int c = 0; c < 5; c++)
            write(bold, {cell(c), y, cell(c) + column - 12, y + 16}, stateNames[c], 1 | 8 | 16, text);
        // From here y is the top of the current row. Each section advances it by the row's height
        // plus a gap of about ten pixels.
        y += 24;

        // Captures y by reference, so each call labels whichever row is current at that moment.
        auto row = [&](const char* name, int height) {
            write(bold, {left + 4, y, left + label - 8, y + height - 1}, name, 8 | 16, text);
        };
        // Buttons.
        row("Buttons", 30);
        for (int c = 0; c < 5; c++)
        {
            YRectT<int> box{cell(c), y + 2, cell(c) + 110, y + 27};
            // Paints the button face first and then writes its label on top of it. For the pressed
            // state only, the label box is shifted so the text moves with the face.
            Style->PaintButton(drawer, box, states[c], false);
            if (states[c] & 8)
                box = box.Offset({0, Style->GetButtonImages().ContentMoveY});
            // The palette text colour flips whenever type entry 6's images mark this state as
            // inverted, so the label stays readable on that face. A disabled column then keeps
            // that colour but takes the dimmed alpha.
            const bool inverted = YTexturedStyle::IsStateInverted(*Style->GetTypeEntry(6).Images, states[c], false);
            YColor label = Style->GetPaletteColor(YStdColor::Text, inverted);
            if (!(states[c] & 1))
                label.A = dim.A;
            write(normal, box, "Apply", 1 | 8 | 16, label);
        }
        y += 40;
        // Check boxes and radio buttons.
        for (bool radio : {false, true})
        {
            row(radio ? "Radio buttons" : "Check boxes", 22);
            for (int c = 0; c < 5; c++)
            {
                YRectT<int> box{cell(c), y, cell(c) + 130, y + 21};
                // The disabled column always shows value 1. The other columns cycle with (c +
                // radio) % 3, so check boxes show 0, 1, 2, 0 and radio buttons show 1, 2, 0, 1.
                Style->PaintCheckBox(drawer, box, states[c], c == 4 ? 1 : (c + (radio ? 1 : 0)) % 3, radio);
                write(normal, {box.x1 + 24, box.y1, box.x2, box.y2}, radio ? "Fast rotor" : "Sync to host", 8 | 16,
                      states[c] & 1 ? text : dim);
            }
            y += 30;
        }
        // Knobs at values across their travel.
        row("Knobs", 64);
        const double values[5] = {0.0, 0.3, 0.5, 0.8, 1.0};
        for (int c = 0; c < 5; c++)
        {
            // Each knob is 64 × 64 and inset 30 pixels into its column. The disabled column passes
            // 0 as its state, and its caption uses the dimmed colour.
            YRectT<int> box{cell(c) + 30, y, cell(c) + 30 + 63, y + 63};
            Style->PaintKnob(drawer, box, c == 4 ? 0 : 1, values[c], false);
            char caption[32];
            // Truncates the value to a whole percentage, so 0.3 is written as "30 %".
            std::snprintf(caption, sizeof caption, "%d %%", static_cast<int>(values[c] * 100));
            write(small, {box.x2 + 2, box.y1, box.x2 + 40, box.y2}, caption, 8 | 16, c == 4 ? dim : text);
        }
        y += 74;
        // Trackers and progress bars.
        row("Trackers", 24);
        // A plain tracker has no start value (NoValue) and shows 0.2, 0.35, … 0.8 across the
        // columns.
        for (int c = 0; c < 5; c++)
            Style->PaintTracker(drawer, {cell(c), y, cell(c) + 130, y + 21}, states[c], YTexturedStyle::NoValue,
                                0.2 + 0.15 * c, false);
        y += 32;
        row("Ranges", 24);
        // A range starts at 0.15 in every column, and its end grows from 0.45 to 0.85.
        for (int c = 0; c < 5; c++)
            Style->PaintTracker(drawer, {cell(c), y, cell(c) + 130, y + 21}, states[c], 0.15, 0.45 + 0.1 * c, false);
        y += 32;
        row("Progress", 14);
        // The last argument true paints a progress bar, filled from 0 to 1 in quarter steps.
        for (int c = 0; c < 5; c++)
            Style->PaintTracker(drawer, {cell(c), y, cell(c) + 130, y + 11}, states[c], 0, c * 0.25, true);
        y += 24;
        // Scroll bars.
        row("Scroll bars", 14);
        // The thumb is 40 pixels long and moves 18 pixels per column. In column 0 it spans cell+10
        // to cell+50; in column 4 it spans cell+82 to cell+122, still inside the 130-pixel track.
        for (int c = 0; c < 5; c++)
            Style->PaintScrollBar(drawer, {cell(c), y, cell(c) + 130, y + 11}, states[c], false, cell(c) + 10 + c * 18,
                                  cell(c) + 50 + c * 18, false);
        y += 24;
        // Tabs.
        row("Tabs", 24);
        const char* tabs[3] = {"Rotor", "Amp", "Mics"};
        for (int t = 0; t < 3; t++)
        {
            // Tabs are 72 pixels wide and placed 74 apart. Only the first one is painted as
            // selected.
            YRectT<int> box{cell(0) + t * 74, y, cell(0) + t * 74 + 72, y + 23};
            Style->PaintTab(drawer, box, 1, t == 0, false);
            // Only the selected tab can flip its text colour, and only when type entry 19's images
            // mark state 1 as inverted.
            const bool inverted = t == 0 && YTexturedStyle::IsStateInverted(*Style->GetTypeEntry(19).Images, 1, false);
            write(normal, box, tabs[t], 1 | 8 | 16, Style->GetPaletteColor(YStdColor::Text, inverted));
        }
        y += 34;
        // Frames: a panel with a small caption, an edit field and a list frame.
        row("Frames", 90);
        // The frame kinds used here are 3 for the panel, which also frames the whole sheet, 14 for
        // the edit field (drawn with state 1 and then state 0) and 4 for the list.
        Style->PaintFrame(drawer, 3, {cell(0), y, cell(0) + 140, y + 87}, 1, 1);
        write(small, {cell(0) + 8, y, cell(0) + 132, y + 13}, "Horn", 1 | 8 | 16, text);
        const char* hints[2] = {"Drag up and down", "to set the speed."};
        for (int i = 0; i < 2; i++)
            write(small, {cell(0) + 10, y + 26 + i * 16, cell(0) + 130, y + 40 + i * 16}, hints[i], 8 | 16, text);
        Style->PaintFrame(drawer, 14, {cell(1), y + 4, cell(1) + 130, y + 27}, 1, 0);
        write(normal, {cell(1) + 6, y + 4, cell(1) + 124, y + 27}, "440.0 Hz", 8 | 16, text);
        Style->PaintFrame(drawer, 14, {cell(1), y + 36, cell(1) + 130, y + 59}, 0, 0);
        write(normal, {cell(1) + 6, y + 36, cell(1) + 124, y + 59}, "Disabled", 8 | 16, dim);
        Style->PaintFrame(drawer, 4, {cell(2), y, cell(2) + 130, y + 87}, 1, 0);
        const char* items[4] = {"Walnut Tower", "Oak Console", "Black Compact", "Cherry Cabinet"};
        for (int i = 0; i < 4; i++)
        {
            // Rows are 19 pixels high and placed 19 apart inside the list frame, with a 3-pixel
            // inset on each side.
            YRectT<int> rowBox{cell(2) + 3, y + 5 + i * 19, cell(2) + 127, y + 23 + i * 19};
            // The flag is cleared before each row and read back after PaintListRow, so the row's
            // text colour follows what that row's painting left in the flag. Row 1 gets flags 4 |
            // 8 and row 2 passes true as the last argument.
            SetFlag(YFlagInvertedColors, false);
            Style->PaintListRow(this, drawer, rowBox, i == 1 ? (4 | 8) : 4, i == 2);
            const bool inverted = GetFlag(YFlagInvertedColors);
            write(normal, {rowBox.x1 + 5, rowBox.y1, rowBox.x2, rowBox.y2}, items[i], 8 | 16,
                  Style->GetPaletteColor(YStdColor::Text, inverted));
        }
        // Clears the flag again so the flag the last row left does not reach the painting that
        // follows.
        SetFlag(YFlagInvertedColors, false);
        // Vertical scroll bars beside the list.
        Style->PaintScrollBar(drawer, {cell(2) + 136, y, cell(2) + 147, y + 87}, 1, true, y + 4, y + 40, false);
        Style->PaintScrollBar(drawer, {cell(2) + 152, y, cell(2) + 163, y + 87}, 1 | 4, true, y + 30, y + 80, false);
        // Caption buttons.
        for (int i = 0; i < 3; i++)
        {
            // The caption buttons are 22 × 22 and placed 26 apart; the middle one is highlighted.
            // Each icon is fitted into its box using the icon's full rectangle.
            YRectT<int> box{cell(3) + 30 + i * 26, y + 4, cell(3) + 51 + i * 26, y + 25};
            Style->PaintButton(drawer, box, i == 1 ? (1 | 4) : 1, true);
            YStdIcon icons[3] = {YStdIcon::Minimize, YStdIcon::Maximize, YStdIcon::Close};
            YAlphaMask* icon = Style->GetStdIcon(icons[i], nullptr, 1);
            drawer.AlphaMaskFitted(box, icon, {0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, 0, text,
                                   YColorOp::Alphablend);
        }
        // A tree's expanders and lines, and splitter bars.
        const YColor line = Style->GetColor(this, YStdColor::Shape, 1);
        // A vertical line and then a horizontal one meet at y + 82 to form a branch. One expander
        // is drawn closed and the other open.
        Style->PaintTreeLine(drawer, {cell(3) + 36, y + 48}, {cell(3) + 36, y + 82}, line);
        Style->PaintTreeLine(drawer, {cell(3) + 36, y + 82}, {cell(3) + 50, y + 82}, line);
        Style->PaintTreeExpander(drawer, {cell(3) + 30, y + 36, cell(3) + 42, y + 48}, false, line);
        Style->PaintTreeExpander(drawer, {cell(3) + 50, y + 76, cell(3) + 62, y + 88}, true, line);
        write(small, {cell(3) + 48, y + 34, cell(3) + 140, y + 50}, "Rotors", 8 | 16, text);
        write(small, {cell(3) + 68, y + 74, cell(3) + 140, y + 90}, "Horn", 8 | 16, text);
        Style->PaintSplitter(drawer, {cell(4), y, cell(4) + 7, y + 87}, 1, 2, false);
        Style->PaintSplitter(drawer, {cell(4) + 16, y, cell(4) + 23, y + 87}, 1, 2, true);
        // Draws check icons with values 0, 1 and 2, stacked 20 pixels apart.
        for (int i = 0; i < 3; i++)
            Style->PaintCheckIcon(drawer, {cell(4) + 40, y + 4 + i * 20, cell(4) + 53, y + 17 + i * 20}, 1, i, line);
        y += 100;
        // Icons and cursors.
        row("Icons", 20);
        // Shows every third standard icon, indexes 0, 3, … 141, 15 pixels apart.
        for (int i = 0; i < 48; i++)
        {
            YAlphaMask* icon = Style->GetStdIcon(static_cast<YStdIcon>(i * 3), nullptr, 1);
            int x = cell(0) + i * 15;
            drawer.AlphaMask({x, y + 5, x + icon->GetWidth() - 1, y + 5 + icon->GetHeight() - 1}, icon, {0, 0}, text,
                             YColorOp::Alphablend);
        }
        y += 26;
        row("Cursors", 34);
        // Each cursor picture is blitted 32 × 32, with the pictures 40 pixels apart.
        for (int i = 0; i < YBaseStyle::CursorCount; i++)
        {
            YBitmap* image = Style->GetStdCursor(static_cast<YStdCursor>(i))->GetImage();
            int x = cell(0) + i * 40;
            drawer.BitBlt({x, y, x + 31, y + 31}, image, {0, 0}, 255, YColorOp::Alphablend);
        }
    }

private:
    // Not owned by the sheet; see the constructor.
    YTexturedStyle* Style;
};

// The parameter is the name of the product style to render.
class YStyleSheetTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(YStyleSheetTest, EveryControlStateRendersThroughTheWindowSystem)
{
    // The order matters. The folder is set before LoadSettings so the named style is looked up
    // there, and the definition is loaded against the window system before ownership moves to it.
    // The raw pointer stays in use for the sheet.
    auto owned = std::make_unique<YTexturedStyle>();
    YTexturedStyle* style = owned.get();
    style->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem settings("StyleConfiguration");
    settings.SetAttribute("Style", GetParam());
    style->LoadSettings(settings);
    style->LoadStyleDefinition(Windows.get());
    Windows->SetDefaultStyle(std::move(owned));

    YWindow window(nullptr, "Sheet", "Sheet");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetCaptionType(static_cast<int>(YCaptionType::Normal));
    window.SetText(YString("YKestrane - ") + YString(GetParam()));
    YStyleSheet sheet(&window, style);
    window.SetClientControl(&sheet);
    window.ShowWindow();
    // Pumps the system once so the window has been painted before its bitmap is read.
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/style_sheet_" + GetParam() + ".png").c_str());
    EXPECT_GE(picture->GetWidth(), 900);
    EXPECT_GE(picture->GetHeight(), 600);
    // The window caption strip differs from the sheet's panel below it.
    YRectT<int> rect = sheet.GetRectInWindow();
    // Row 4 of the window bitmap falls in the caption strip painted above the client area. The
    // sheet pixel 300 pixels into it must not match that caption pixel.
    EXPECT_NE(picture->GetPixel(rect.x1 + 300, rect.y1 + 300), picture->GetPixel(rect.x1 + 300, 4));
}

INSTANTIATE_TEST_SUITE_P(Styles, YStyleSheetTest, ::testing::Values("Base", "Walnut"));
