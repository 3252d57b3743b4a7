// The pictures, faces and icons of the product styles and how pressed and focused controls look
// in them.
#include "YProductStyleTestSupport.h"

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/fonts/YFont.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueNumber.h"

#include <cmath>
#include <map>
#include <set>

namespace
{

// The tests are parameterized over the style names given to INSTANTIATE_TEST_SUITE_P further down.
class YProductStyleLookTest : public YProductStyleGuiTest
{
};

} // namespace

// Each style font is checked against the matching face loaded from the system font folder, so the
// test needs those files at that path.
TEST_P(YProductStyleLookTest, BoldAndItalicTextUseTheirOwnFaces)
{
    // The faces the style's fonts must match, as DejaVu Sans ships them.
    struct Case
    {
        YStdFont Font;
        const char* File;
    } cases[] = {{YStdFont::Normal, "DejaVuSans.ttf"},         {YStdFont::Bold, "DejaVuSans-Bold.ttf"},
                 {YStdFont::Italic, "DejaVuSans-Oblique.ttf"}, {YStdFont::Large1, "DejaVuSans-Bold.ttf"},
                 {YStdFont::Large2, "DejaVuSans-Bold.ttf"},    {YStdFont::Large3, "DejaVuSans-Bold.ttf"}};
    const YString text("Walnut Tower, slow 0.40 Hz");
    for (const Case& c : cases)
    {
        YFont* font = Style->GetFont(nullptr, c.Font);
        ASSERT_NE(font, nullptr);
        YFont face;
        YFontDescriptor descriptor;
        descriptor.Path = YString("/usr/share/fonts/truetype/dejavu/") + c.File;
        face.LoadFromFile(descriptor);
        // Size, character spacing and case are copied from the style font, so only the face itself
        // can make the text width or the W glyph differ.
        face.SetSize(font->GetHeight(), font->GetWidth());
        face.CharacterSpacing = font->CharacterSpacing;
        face.UpperCase = font->UpperCase;
        EXPECT_EQ(font->GetTextWidth(text), face.GetTextWidth(text)) << c.File;
        const YGlyph* ours = font->GetGlyph('W');
        const YGlyph* theirs = face.GetGlyph('W');
        // Both glyphs must have a mask before their widths are compared.
        ASSERT_TRUE(ours->Mask && theirs->Mask);
        EXPECT_EQ(ours->Mask->GetWidth(), theirs->Mask->GetWidth()) << c.File;
    }
}

TEST_P(YProductStyleLookTest, RoundedPicturesPaintNothingOutsideTheirCorners)
{
    // Walked from each corner along the diagonal, a picture grows more opaque inward: nothing of
    // it (a highlight, an edge) lies beyond the rounded corner of its body.
    for (const char* name :
         {"caption",  "captionsmall", "captionlarge", "window",  "panel",   "inset",        "edit",    "editfocused",
          "valuebox", "button0",      "button1",      "button2", "button3", "button4",      "button5", "button6",
          "tab",      "tabselected",  "groove",       "fill",    "thumb",   "thumbfocused", "hthumb"})
    {
        YBitmap picture;
        Style->LoadBitmapResource(picture, name, false);
        ASSERT_GT(picture.GetWidth(), 0) << name;
        const int w = picture.GetWidth(), h = picture.GetHeight();
        // sx and sy give the inward step from each of the four corners along the diagonal.
        for (auto [sx, sy] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}})
            for (int k = 0; k + 1 < std::min(w, h) / 2; k++)
            {
                const int x = sx > 0 ? k : w - 1 - k, y = sy > 0 ? k : h - 1 - k;
                const int alpha = picture.GetPixel(x, y).A;
                // A pixel with alpha of 250 or more counts as the body, and the walk from that
                // corner ends there.
                if (alpha >= 250)
                    break;
                // Alpha may drop by at most 8 one step inward. For example, 120 followed by 115
                // passes, but 120 followed by 100 fails.
                EXPECT_LE(alpha, picture.GetPixel(x + sx, y + sy).A + 8) << name << " at " << x << "," << y;
            }
    }
}

TEST_P(YProductStyleLookTest, EveryStandardIconHasAPictureOfItsOwn)
{
    // Names for one thing share a picture; every other name has its own.
    const std::vector<std::set<std::string>> synonyms = {{"righttriangle", "play"},
                                                         {"downtriangle", "collapse"},
                                                         {"uptriangle", "eject"},
                                                         {"plus", "add", "zoomin"},
                                                         {"minus", "zoomout", "checkboxgrayed"},
                                                         {"mul", "close", "cancel", "delete"},
                                                         {"ok", "checkboxon", "enable"},
                                                         {"maximize", "fullscreen"},
                                                         {"record", "bullet1"},
                                                         {"list", "menu", "presets"},
                                                         {"grid", "layout"},
                                                         {"directory", "load", "directoryup"},
                                                         {"save", "saveas", "download", "import"},
                                                         {"upload", "export"},
                                                         {"settings", "process", "style"},
                                                         {"starfull", "default"},
                                                         {"undo", "rotate", "repeat", "reset"},
                                                         {"sound", "audio"},
                                                         {"eq", "graph", "signal"},
                                                         {"bypass", "parallel"},
                                                         {"link", "paperclip"},
                                                         {"keyboard", "midi"},
                                                         {"pencil"},
                                                         {"help"}};
    // The key is an icon's exact bytes, so each entry collects the names whose pictures are
    // identical.
    std::map<std::vector<uint8_t>, std::vector<std::string>> byPicture;
    for (int i = 0; i < YStdIconCount; i++)
    {
        YAlphaMask* icon = Style->GetIcon(nullptr, static_cast<YStdIcon>(i), 1);
        ASSERT_NE(icon, nullptr) << YStdIconNames[i];
        std::vector<uint8_t> pixels;
        // The rows are joined into one byte vector that serves as the map key.
        for (int y = 0; y < icon->GetHeight(); y++)
            pixels.insert(pixels.end(), icon->GetRow(y), icon->GetRow(y) + icon->GetWidth());
        byPicture[pixels].push_back(YStdIconNames[i]);
    }
    for (const auto& [pixels, names] : byPicture)
    {
        if (names.size() < 2)
            continue;
        bool oneThing = false;
        for (const std::set<std::string>& group : synonyms)
            oneThing |= std::all_of(names.begin(), names.end(), [&](const std::string& n) { return group.count(n); });
        std::string list;
        for (const std::string& n : names)
            list += n + " ";
        EXPECT_TRUE(oneThing) << "one picture for " << list;
    }
}

TEST_P(YProductStyleLookTest, APressedButtonIsDarkerThanOneAtRest)
{
    YButton* button = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            button = new YButton(window, "button", YContent("Fast", 25));
            button->SetMinimalClientSize({120, 24});
            layout->AddControl(button);
        });
    System->Pump();
    const YRectT<int> rect = button->GetRectInWindow();
    const YSize centre{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
    // The pointer starts well outside the button, so the first picture shows it at rest.
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, rect.x2 + 40, rect.y2 + 40);
    const double rest = MeanLuminance(Picture(button), rect);
    System->InjectMouse(panel.Window.get(), YMsgMouseMove, centre.x, centre.y);
    const double hovered = MeanLuminance(Picture(button), rect);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, centre.x, centre.y);
    ASSERT_TRUE(button->IsPressed());
    const double pressed = MeanLuminance(Picture(button), rect);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, centre.x, centre.y);
    // A hovered button must be brighter than at rest, and a pressed one darker.
    EXPECT_GT(hovered, rest);
    EXPECT_LT(pressed, rest);
}

TEST_P(YProductStyleLookTest, TheFocusedControlShowsItsFocus)
{
    int number = 40;
    uint8_t check = 1;
    std::vector<YControl*> controls;
    YControl* other = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            controls = {
                new YButton(window, "button", YContent("Fast", 25)),
                new YKnob(window, "knob", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 100), true),
                new YTracker(window, "tracker", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&number), 0, 100),
                             true),
                new YCheckBox(window, "check", YContent("Slow", 24), YLinkedValue<uint8_t>(&check)),
                new YEdit(window, "edit", "Horn")};
            for (YControl* control : controls)
            {
                control->SetMinimalClientSize({160, 20});
                layout->AddControl(control);
            }
            other = new YButton(window, "other", YContent("Other", 25));
            layout->AddControl(other);
        });
    System->Pump();
    for (YControl* control : controls)
    {
        // Focus is moved to another control before each "before" picture, so every control starts
        // unfocused.
        other->SetFocus();
        const YBitmap before = Picture(control);
        control->SetFocus();
        ASSERT_EQ(panel->GetFocusedControl(), control) << control->GetName().ToStdString();
        const YBitmap after = Picture(control);
        const YRectT<int> rect = control->GetRectInWindow();
        int changed = 0;
        for (int y = rect.y1; y <= rect.y2; y++)
            for (int x = rect.x1; x <= rect.x2; x++)
                changed += std::abs(Luminance(before.GetPixel(x, y)) - Luminance(after.GetPixel(x, y))) >= 24;
        EXPECT_GE(changed, 8) << control->GetName().ToStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, YProductStyleLookTest, ::testing::Values("Base", "Walnut"));

TEST_P(YProductStyleLookTest, AProgressBarFillsOnlyUpToItsValue)
{
    YProgressBar* bar = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            // With a range of 0 to 200, the value of 50 set below fills a quarter of the bar.
            bar = new YProgressBar(window, "progress", 0, 200);
            bar->SetMinimalClientSize({300, 20});
            layout->AddControl(bar);
        });
    bar->SetValue(50);
    const YRectT<int> rect = bar->GetRectInWindow();
    // Four rows are left out at the top and bottom, so the strips measure only the bar's inside.
    const int y1 = rect.y1 + 4, y2 = rect.y2 - 4;
    const int width = rect.x2 - rect.x1 + 1;
    // Away from the text in the middle: a strip in the filled quarter and one in the empty end.
    const YBitmap picture = Picture(bar);
    // The strips are 9 columns wide and start a tenth of the width in from each end. For a
    // 300-wide bar that is columns x1 + 30 to x1 + 38, inside the filled quarter, and x2 - 38 to
    // x2 - 30, in the empty end, both away from the text in the middle.
    const double filled = MeanLuminance(picture, {rect.x1 + width / 10, y1, rect.x1 + width / 10 + 8, y2});
    const double empty = MeanLuminance(picture, {rect.x2 - width / 10 - 8, y1, rect.x2 - width / 10, y2});
    EXPECT_GT(std::abs(filled - empty), 20) << filled << " " << empty;
}
