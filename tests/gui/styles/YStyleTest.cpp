/*
 * Tests of the base and textured styles, most of them using a small style file built in memory
 * with YTestStyleFile and loaded through LoadStyle. They check derived values (palette, scaling,
 * icon-set choice, cursor hot spots, shadow alphas, shared glyphs, index range checks, settings
 * handling and choice of style by screen size) and picture painting (nine-slice stretching, choice
 * of picture by width, knob frame strips, tracker and knob geometry). Message turns a YException
 * into its text, so refusals can be compared as strings. The product's Base and Walnut files are
 * loaded from the build tree, and damaged copies of them must load or throw YException.
 */
#include "../YGuiTestSupport.h"
#include "YStyleTestSupport.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>
#include <fstream>

namespace
{

// A textured style read from an in-memory style file.
std::unique_ptr<YTexturedStyle> LoadStyle(const YTestStyleFile& file)
{
    // Resources are read from the stream before the definition is built from them. No window
    // system is passed.
    auto style = std::make_unique<YTexturedStyle>();
    YMemoryStream stream;
    file.Load(stream);
    style->LoadResources(stream);
    style->LoadStyleDefinition(nullptr);
    return style;
}

// Returns an empty string when the action throws nothing, so comparing with "" shows that a call
// succeeded. Exceptions other than YException pass through.
std::string Message(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const YException& error)
    {
        return error.GetMessage().ToStdString();
    }
    return "";
}

// A textured style whose screen is as large as a test says.
class YScreenStyle : public YTexturedStyle
{
public:
    // Replaces the screen size the style reports, so the choice of style by screen size can be
    // tested.
    explicit YScreenStyle(YVector2DT<int> screen) : Screen(screen) {}

protected:
    YVector2DT<int> GetScreenSize() override { return Screen; }

private:
    YVector2DT<int> Screen;
};

} // namespace

// In the first case the expected text is the main colour scaled until its largest channel reaches
// 255: 48 × 255 / 64 ≈ 191 and 42 × 255 / 64 ≈ 167. The inverted colour then equals the main
// colour. A light grey keeps itself as text and gets black as its inverted colour.
TEST(YBaseStyleTest, ThePaletteComesFromMainColourTwoWithTheBrighterColourAsText)
{
    struct Case
    {
        YColor Main, Text, Inverted;
    } cases[] = {
        {YColor(64, 48, 42, 255), YColor(255, 191, 167, 255), YColor(64, 48, 42, 255)},
        {YColor(192, 192, 192, 255), YColor(192, 192, 192, 255), YColor(0, 0, 0, 255)},
        {YColor(0, 0, 0, 255), YColor(255, 255, 255, 255), YColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        YColor text, inverted;
        YBaseStyle::DerivePalette(c.Main, text, inverted);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(inverted, c.Inverted);
    }
}

// 7 × 1.4 = 9.8 gives 9 and 7 × 0.8 = 5.6 gives 5, so results are truncated. 100 × 0.995 would
// truncate to 99, but the expected 100 shows that a factor that close to 1 is not applied.
TEST(YBaseStyleTest, ScalingTruncatesAndLeavesFactorsNearOneAlone)
{
    struct Case
    {
        double Factor;
        int Value, Expected;
    } cases[] = {{1.005, 7, 7}, {1.4, 7, 9}, {0.8, 7, 5}, {0.995, 100, 100}, {2.0, -3, -6}};
    for (const Case& c : cases)
        EXPECT_EQ(YBaseStyle::Scale(c.Value, c.Factor), c.Expected) << c.Factor;
}

// A factor of 1.4 leaves the 20 × 10 picture as it is, while 1.8 widens it to 36 and 0.9 narrows
// it to 18. A Y factor of 1.0 keeps the height at 10 in every case.
TEST(YBaseStyleTest, StandardBitmapsFollowFactorsBelowOneOrFromOneAndAHalf)
{
    struct Case
    {
        double X, Y;
        int Width, Height;
    } cases[] = {{1.0, 1.0, 20, 10}, {1.4, 1.4, 20, 10}, {1.8, 1.0, 36, 10}, {0.9, 1.0, 18, 10}};
    for (const Case& c : cases)
    {
        YTestStyleFile file;
        // std::to_string writes the factors with six decimals, such as "1.400000".
        file.RootAttributes = "ResizeX=\"" + std::to_string(c.X) + "\" ResizeY=\"" + std::to_string(c.Y) + "\"";
        file.AddPicture("bitmapyes", YBitmap({20, 10}));
        auto style = LoadStyle(file);
        YBitmap* bitmap = style->GetStdBitmap(YStdBitmap::Yes, nullptr, 1);
        EXPECT_EQ(bitmap->GetSize(), YVector2DT<int>(c.Width, c.Height)) << c.X << " x " << c.Y;
    }
}

TEST(YBaseStyleTest, TheIconSetIsTheLargestMarkedSizeFromTheScaledBaseDown)
{
    struct Case
    {
        std::string Attributes;
        // The file holds a left icon of every size, so only the attributes decide which one is
        // chosen. With ResizeY 1.4 the largest marked size up to 14 wins, even when the marks are
        // out of order. With base 10 and only 16 marked, no icon is loaded and the width is 0.
        int Expected; // icon width, 0 when none was loaded
    } cases[] = {
        {"IconSize10=\"1\"", 10},
        {"ResizeY=\"1.4\" IconSize10=\"1\" IconSize12=\"1\"", 12},
        {"ResizeY=\"1.4\" IconSize10=\"1\" IconSize14=\"1\" IconSize12=\"1\"", 14},
        {"IconSizeBase=\"10\" IconSize16=\"1\"", 0},
    };
    for (const Case& c : cases)
    {
        YTestStyleFile file;
        file.RootAttributes = c.Attributes;
        for (int size : {10, 12, 14, 16})
            file.AddBytes("icon" + std::to_string(size) + "_left", YTestStyleFile::Mask(size, size));
        auto style = LoadStyle(file);
        EXPECT_EQ(style->GetStdIcon(YStdIcon::Left, nullptr, 1)->GetWidth(), c.Expected) << c.Attributes;
    }
}

TEST(YBaseStyleTest, ADefinitionWithoutItsCursorsIsRefused)
{
    YTestStyleFile file;
    file.WithCursors = false;
    YTexturedStyle style;
    YMemoryStream stream;
    file.Load(stream);
    style.LoadResources(stream);
    // The refusal names the first cursor resource the style file lacks.
    EXPECT_EQ(Message([&] { style.LoadStyleDefinition(nullptr); }), "Cannot find requested resource (cursorarrow).");
}

TEST(YBaseStyleTest, CursorsKeepTheirHotSpotsInsideThePicture)
{
    YTestStyleFile file;
    auto style = LoadStyle(file);
    YCursor* arrow = style->GetStdCursor(YStdCursor::Arrow);
    // The default test file's arrow cursor has its hot spot at 2,1 and a picture 4 pixels wide.
    EXPECT_EQ(arrow->HotSpotX, 2);
    EXPECT_EQ(arrow->HotSpotY, 1);
    ASSERT_NE(arrow->GetImage(), nullptr);
    EXPECT_EQ(arrow->GetImage()->GetWidth(), 4);
}

TEST_F(YGuiTest, StyleTextShadowAlphasKeepTheirLowEightBits)
{
    YTestStyleFile file;
    // An alpha of 300 does not fit in a byte. Only its low eight bits survive: 300 − 256 = 44.
    file.Body += R"(<contentrendering><button textshadowalpha="300"/><edit textshadowalpha="20"/></contentrendering>)";
    auto style = LoadStyle(file);
    YWindow window(nullptr, "w", "w");
    window.SetControlType(static_cast<int>(YControlType::Button));
    EXPECT_EQ(style->GetTextShadowAlpha(&window), 44);
    window.SetControlType(static_cast<int>(YControlType::Edit));
    EXPECT_EQ(style->GetTextShadowAlpha(&window), 20);
    window.SetControlType(static_cast<int>(YControlType::Panel));
    // The panel has no entry in the file, so it gets 100.
    EXPECT_EQ(style->GetTextShadowAlpha(&window), 100);
}

TEST_F(YGuiTest, ControlsWithAndWithoutUpperCaseShareTheFontsGlyphs)
{
    YTestStyleFile file;
    auto style = LoadStyle(file);
    YWindow upper(nullptr, "u", "u");
    YWindow plain(nullptr, "p", "p");
    plain.SetFlag(YFlagNoUpperCase, true);
    YFont* font = style->GetFont(&upper, YStdFont::Normal);
    ASSERT_NE(font, nullptr);
    // For a control that shows upper case, 'a' maps to the same glyph as 'A'.
    const YGlyph* capital = font->GetGlyph('a');
    EXPECT_EQ(capital, font->GetGlyph('A'));
    // Painting a control that keeps its small letters drops no glyph rendered for the others.
    ASSERT_EQ(style->GetFont(&plain, YStdFont::Normal), font);
    EXPECT_TRUE(capital->Valid);
    // Once a control that keeps its small letters is painted, 'a' gets a glyph of its own while
    // 'A' keeps the shared one. The next two checks show that switching back returns the capital
    // glyph and that both glyphs stay valid.
    const YGlyph* small = font->GetGlyph('a');
    EXPECT_NE(small, capital);
    EXPECT_EQ(font->GetGlyph('A'), capital);
    ASSERT_EQ(style->GetFont(&upper, YStdFont::Normal), font);
    EXPECT_TRUE(small->Valid);
    EXPECT_EQ(font->GetGlyph('a'), capital);
}

TEST(YBaseStyleTest, LookUpsRejectIndexesOutsideTheirTables)
{
    YTestStyleFile file;
    auto style = LoadStyle(file);
    const std::string range = "Index out of range.";
    // Each table lookup throws "Index out of range." for an index below zero or past its table's
    // end. The final line shows that a valid index throws nothing.
    EXPECT_EQ(Message([&] { style->GetStdIcon(static_cast<YStdIcon>(-1), nullptr, 1); }), range);
    EXPECT_EQ(Message([&] { style->GetStdIcon(static_cast<YStdIcon>(145), nullptr, 1); }), range);
    EXPECT_EQ(Message([&] { style->GetStdCursor(static_cast<YStdCursor>(14)); }), range);
    EXPECT_EQ(Message([&] { style->GetStdFont(static_cast<YStdFont>(8), nullptr, 1); }), range);
    EXPECT_EQ(Message([&] { style->GetStdColor(static_cast<YStdColor>(-2), nullptr, 1); }), range);
    EXPECT_EQ(Message([&] { style->GetStdMetric(static_cast<YStdMetric>(26)); }), range);
    EXPECT_EQ(Message([&] { style->GetStdBitmap(static_cast<YStdBitmap>(5), nullptr, 1); }), range);
    EXPECT_EQ(Message([&] { style->GetStdIcon(YStdIcon::Left, nullptr, 1); }), "");
}

// The explicit YBaseStyle::LoadSettings call runs the base class's version directly, skipping any
// override in YTexturedStyle.
TEST(YBaseStyleTest, AColourSchemeIndexBelowZeroSelectsNoScheme)
{
    YTestStyleFile file;
    file.RootAttributes = R"(MainColor2="404040FF")";
    auto style = LoadStyle(file);
    YXmlItem settings("StyleConfiguration");
    settings.SetAttribute("ColorScheme", "-3");
    settings.SetAttribute("SetDefaultColors", "1");
    style->YBaseStyle::LoadSettings(settings);
    style->LoadStyleDefinition(nullptr);
    // A negative scheme index selects scheme 0 and keeps the definition's main colour (hex 40 is
    // 64). Saving then writes no ColorScheme attribute.
    EXPECT_EQ(style->GetColorScheme(), 0);
    EXPECT_EQ(style->GetMainColor(2), YColor(64, 64, 64, 255));
    YXmlItem saved("StyleConfiguration");
    style->SaveSettings(saved);
    EXPECT_FALSE(saved.HasAttribute("ColorScheme"));
}

TEST(YBaseStyleTest, UserSettingsReplaceTheDefinitionsColoursUnlessDefaultsAreAsked)
{
    // With SetDefaultColors 0, the user's colour (C0 is 192) and inversion replace the
    // definition's. With 1, the definition's 404040 and InvertColors 0 are kept.
    for (const char* setDefaults : {"0", "1"})
    {
        YTestStyleFile file;
        file.RootAttributes = R"(MainColor2="404040FF" InvertColors="0")";
        auto style = LoadStyle(file);
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("MainColor2", "C0C0C0FF");
        settings.SetAttribute("InvertColors", "1");
        settings.SetAttribute("SetDefaultColors", setDefaults);
        style->YBaseStyle::LoadSettings(settings);
        style->LoadStyleDefinition(nullptr);
        const bool user = std::string(setDefaults) == "0";
        EXPECT_EQ(style->GetMainColor(2), user ? YColor(192, 192, 192, 255) : YColor(64, 64, 64, 255));
        EXPECT_EQ(style->IsInvertingColors(), user);
    }
}

TEST(YTexturedStyleTest, TheScreenSizeChoosesTheStyleInSettings)
{
    // The folder name includes the process id, so test runs running at the same time do not share
    // files. It is removed at the end.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("yk_styles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"A", "B"})
    {
        YTestStyleFile file;
        file.RootAttributes = std::string("Marker=\"") + name + "\"";
        file.Save((folder / (std::string(name) + ".ystyle")).string());
    }
    // Style A is the plain default; B is the default for screens up to 1280 × 800. The configured
    // style "Missing" has no file, so the choice falls to these defaults.
    std::ofstream(folder / "settings.xml")
        << R"(<styles><Default>A</Default><Default MaxX="1280" MaxY="800">B</Default></styles>)";
    struct Case
    {
        YVector2DT<int> Screen;
        const char* Expected;
    } cases[] = {{{1024, 768}, "B"}, {{1920, 1080}, "A"}};
    for (const Case& c : cases)
    {
        YScreenStyle style(c.Screen);
        YString path;
        path.SetUTF8(folder.string().c_str());
        style.SetStylesFolder(path);
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", "Missing");
        style.LoadSettings(settings);
        EXPECT_EQ(style.GetStyleName().ToStdString(), c.Expected);
        EXPECT_EQ(style.GetResourceLibrary().GetIndex().GetAttributeWithDefault("Marker", "").ToStdString(),
                  c.Expected);
        YXmlItem saved("StyleConfiguration");
        style.SaveSettings(saved);
        EXPECT_EQ(saved.GetAttributeWithDefault("Style", "").ToStdString(), c.Expected);
    }
    std::filesystem::remove_all(folder);
}

TEST(YTexturedStyleTest, ContrastAndBrightnessAdjustEveryColourByte)
{
    struct Case
    {
        double Contrast, Brightness;
        uint8_t In, Out;
    } cases[] = {{2, 0, 200, 255}, {2, 0, 100, 73}, {1, 0.1, 100, 125}, {0.5, 0, 0, 64}};
    for (const Case& c : cases)
    {
        YBitmap bitmap({1, 1});
        bitmap.Fill(YColor(c.In, c.In, c.In, 77));
        YTexturedStyle::AdjustContrast(bitmap, c.Contrast, c.Brightness);
        EXPECT_EQ(bitmap.GetPixel(0, 0), YColor(c.Out, c.Out, c.Out, 77)) << c.Contrast << " " << int(c.In);
    }
}

TEST(YTexturedStyleTest, ANineSlicePictureKeepsItsCornersAndFillsItsParts)
{
    // Corners red, edges green (top, bottom) and blue (sides), centre white.
    YBitmap source({10, 10});
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
        {
            const bool side = x < 3 || x > 6, end = y < 3 || y > 6;
            source.GetRow(y)[x] = side && end ? YColor(200, 0, 0)
                                  : end       ? YColor(0, 200, 0)
                                  : side      ? YColor(0, 0, 200)
                                              : YColor(255, 255, 255);
        }
    YTexturedStyle style;
    YTexturedStyle::StateImage state;
    // One picture with 3-pixel corners, copied without blending.
    state.Present = true;
    state.Op = YColorOp::Copy;
    state.Pictures.emplace_back();
    state.Pictures.back().HCorner = 3;
    state.Pictures.back().VCorner = 3;
    state.Pictures.back().Bitmap = source;
    YBitmap target({40, 20});
    // Clearing to transparent lets the alpha check find any pixel the painting missed.
    target.Fill(YColor(0, 0, 0, 0));
    YDrawerToYBitmap drawer(&target);
    style.PaintStateImage(drawer, state, {0, 0, 39, 19}, 255, false);
    target.SavePNG((std::string(YK_BINARY_DIR) + "/tests/style_nine_slice.png").c_str());
    // The golden picture: the same parts at their stretched places.
    // Corners are copied exactly; the stretched parts pass the drawer's bilinear kernel, which
    // may round a step.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++)
        {
            // On the 40 × 20 target the corners stay 3 pixels, so the last three columns start at
            // 37 and the last three rows at 17.
            const bool side = x < 3 || x > 36, end = y < 3 || y > 16;
            YColor expected = side && end ? YColor(200, 0, 0)
                              : end       ? YColor(0, 200, 0)
                              : side      ? YColor(0, 0, 200)
                                          : YColor(255, 255, 255);
            YColor got = target.GetPixel(x, y);
            // Corners must match exactly; stretched parts may be off by up to 3 in each channel.
            const int slack = side && end ? 0 : 3;
            ASSERT_LE(std::abs(got.R - expected.R), slack) << x << ", " << y;
            ASSERT_LE(std::abs(got.G - expected.G), slack) << x << ", " << y;
            ASSERT_LE(std::abs(got.B - expected.B), slack) << x << ", " << y;
            ASSERT_GE(got.A, 255 - slack) << x << ", " << y;
        }
}

TEST(YTexturedStyleTest, TheFirstPictureThatFitsIsPainted)
{
    YTexturedStyle style;
    YTexturedStyle::StateImage state;
    state.Op = YColorOp::Copy;
    const YColor colours[] = {YColor(255, 0, 0), YColor(0, 255, 0), YColor(0, 0, 255)};
    // The pictures need at least 200, 100 and 0 pixels of width, in that order.
    const int widths[] = {200, 100, 0};
    for (int i = 0; i < 3; i++)
    {
        state.Pictures.emplace_back();
        state.Pictures.back().MinWidth = widths[i];
        state.Pictures.back().Bitmap = YBitmap({4, 4});
        state.Pictures.back().Bitmap.Fill(colours[i]);
    }
    // For each width the first picture whose minimum fits is painted. 150 skips the 200 picture
    // and takes the 100 one; 50 reaches the last picture; 250 takes the first.
    for (auto [width, expected] : {std::pair<int, int>{150, 1}, {50, 2}, {250, 0}})
    {
        YBitmap target({width, 10});
        YDrawerToYBitmap drawer(&target);
        style.PaintStateImage(drawer, state, {0, 0, width - 1, 9}, 255, false);
        // The centre pixel must reach 98 % of the chosen colour's channel.
        EXPECT_GE(target.GetPixel(width / 2, 5).R, colours[expected].R * 98 / 100) << width;
        EXPECT_GE(target.GetPixel(width / 2, 5).G, colours[expected].G * 98 / 100) << width;
        EXPECT_GE(target.GetPixel(width / 2, 5).B, colours[expected].B * 98 / 100) << width;
        // The sum equals the largest channel only when the other two are zero, which shows that no
        // second picture was blended in.
        EXPECT_EQ(target.GetPixel(width / 2, 5).R + target.GetPixel(width / 2, 5).G + target.GetPixel(width / 2, 5).B,
                  std::max({target.GetPixel(width / 2, 5).R, target.GetPixel(width / 2, 5).G,
                            target.GetPixel(width / 2, 5).B}))
            << width;
    }
}

TEST(YTexturedStyleTest, AStripOfFramesShowsTheFrameOfTheValue)
{
    struct Case
    {
        // A 32 × 320 strip holds ten 32-pixel frames, so frame indexes run from 0 to 9. A strip
        // shorter than wide, a zero width, a value outside 0–1 or a NaN all still give an index
        // inside the strip.
        int Width, Height;
        double Value;
        int Frame;
    } cases[] = {
        {32, 320, 0.5, 5},
        {32, 320, 0.0, 0},
        {32, 320, 1.0, 9},
        {32, 320, 0.05, 0},
        // A strip shorter than wide, or values outside 0-1, stay on a frame of the strip.
        {32, 16, 0.5, 0},
        {32, 320, 2.0, 9},
        {32, 320, -1.0, 0},
        {32, 320, std::nan(""), 0},
        {0, 320, 0.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YTexturedStyle::GetFrameIndex(c.Width, c.Height, c.Value), c.Frame)
            << c.Width << "x" << c.Height << " " << c.Value;
}

TEST(YTexturedStyleTest, TheTrackerValueOfAnEmptyTravelIsZero)
{
    YTestStyleFile file;
    // The border and value border add up to 6 pixels at each end. On a tracker from 0 to 100 the
    // travel then runs from 6 to 94, so column 6 gives 0 and column 50 gives 0.5.
    file.Body += R"(<tracker bordersize="4" valuebordersize="2"/>)";
    auto style = LoadStyle(file);
    int start = -1;
    EXPECT_DOUBLE_EQ(style->GetTrackerValueAt({0, 0, 100, 9}, 6, start), 0.0);
    EXPECT_EQ(start, 6);
    EXPECT_DOUBLE_EQ(style->GetTrackerValueAt({0, 0, 100, 9}, 50, start), 0.5);
    // A right edge of 12 or less leaves no travel between the borders, and the value is 0 rather
    // than a division by zero.
    for (int right : {12, 11, 5, 0})
        EXPECT_DOUBLE_EQ(style->GetTrackerValueAt({0, 0, right, 9}, 30, start), 0.0) << right;
}

TEST(YTexturedStyleTest, TheMultiImageKnobPaintsTheFrameOfItsValue)
{
    YBitmap strip({32, 320});
    for (int frame = 0; frame < 10; frame++)
        strip.SetRectangle({0, frame * 32, 31, frame * 32 + 31}, YColor(static_cast<uint8_t>(frame * 20), 0, 0));
    YTestStyleFile file;
    file.Body += R"(<knob enablemultiimage="1"><image><normal><image id="strip"/></normal></image></knob>)";
    file.AddPicture("strip", strip);
    auto style = LoadStyle(file);
    YBitmap target({32, 32});
    YDrawerToYBitmap drawer(&target);
    style->PaintKnob(drawer, {0, 0, 31, 31}, 1, 0.5, false);
    // Frame 5 of red 100; its neighbours are 80 and 120.
    EXPECT_NEAR(target.GetPixel(16, 16).R, 100, 3);
    // The top and bottom rows are also near 100, so the single frame fills the whole 32-pixel box
    // without rows of its neighbours.
    EXPECT_NEAR(target.GetPixel(16, 0).R, 100, 3);
    EXPECT_NEAR(target.GetPixel(16, 31).R, 100, 3);
}

TEST(YTexturedStyleTest, AStateIsChosenByItsFlagsAndFallsThroughWhenAbsent)
{
    YTexturedStyle::ImageSet set;
    set.States[YTexturedStyle::Normal].Present = true;
    // The Focused state is absent from the set.
    for (int i : {YTexturedStyle::Clicked, YTexturedStyle::Highlighted, YTexturedStyle::Disabled})
        set.States[i].Present = true;
    struct Case
    {
        uint8_t Flags;
        int State;
    } cases[] = {{1, YTexturedStyle::Normal},         {0, YTexturedStyle::Disabled},
                 {1 | 8, YTexturedStyle::Clicked},    {1 | 8 | 4, YTexturedStyle::Clicked},
                 {1 | 2, YTexturedStyle::Normal},     {1 | 2 | 4, YTexturedStyle::Highlighted},
                 {1 | 4, YTexturedStyle::Highlighted}};
    for (const Case& c : cases)
        EXPECT_EQ(&YTexturedStyle::ChooseState(set, c.Flags), &set.States[c.State]) << int(c.Flags);
}

// --- The product's style files ---

class YProductStyleTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(YProductStyleTest, LoadsWithItsFontsIconsAndCursors)
{
    YTexturedStyle style;
    style.SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem settings("StyleConfiguration");
    settings.SetAttribute("Style", GetParam());
    style.LoadSettings(settings);
    style.LoadStyleDefinition(nullptr);
    EXPECT_EQ(style.GetStyleName().ToStdString(), GetParam());
    // Every standard font must exist, every icon must be 14 pixels wide and every cursor picture
    // 32 pixels wide.
    for (int font = 0; font < YBaseStyle::FontCount; font++)
        EXPECT_NE(style.GetStdFont(static_cast<YStdFont>(font), nullptr, 1), nullptr) << font;
    for (int icon = 0; icon < YBaseStyle::IconCount; icon++)
        EXPECT_EQ(style.GetStdIcon(static_cast<YStdIcon>(icon), nullptr, 1)->GetWidth(), 14) << icon;
    for (int cursor = 0; cursor < YBaseStyle::CursorCount; cursor++)
        EXPECT_EQ(style.GetStdCursor(static_cast<YStdCursor>(cursor))->GetImage()->GetWidth(), 32);
    EXPECT_EQ(style.GetStdCursor(YStdCursor::Link)->HotSpotX, 11);
    EXPECT_GE(style.GetDefaultSizeOfType(static_cast<int>(YControlType::Button)).x, 88);
}

// Style files are user files: a damaged one is refused with YException or read as far as it is
// sound, never more.
TEST_P(YProductStyleTest, DamagedStyleFilesAreRefusedCleanly)
{
    // The file is read as binary so the damaged copies differ from it only where the bytes are
    // changed.
    std::ifstream in(std::string(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles/") + GetParam() + ".ystyle",
                     std::ios::binary);
    std::vector<char> original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 1000u);
    std::vector<std::vector<char>> damaged;
    // Truncations at 3, 11 and 200 bytes, at half the file and at one byte short of its full
    // length.
    for (size_t cut : {size_t(3), size_t(11), size_t(200), original.size() / 2, original.size() - 1})
        damaged.emplace_back(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(cut));
    for (size_t at = 0; at < 12; at++)
    {
        std::vector<char> bytes = original;
        // Flips bits in each of the first 12 bytes, one copy per byte.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        damaged.push_back(bytes);
    }
    // Overwrites 64 bytes with 0xFF at every seventh of the file, one copy per position; the last
    // run is cut short at the file's end.
    for (size_t at = original.size() / 7; at < original.size(); at += original.size() / 7)
    {
        std::vector<char> bytes = original;
        for (size_t i = at; i < std::min(bytes.size(), at + 64); i++)
            bytes[i] = static_cast<char>(0xFF);
        damaged.push_back(bytes);
    }
    for (const std::vector<char>& bytes : damaged)
    {
        YTexturedStyle style;
        YMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        // Rewinds to the start so LoadResources reads from the first byte rather than from where
        // the write ended.
        stream.Seek(0, YSeekStart);
        try
        {
            // A YException is an accepted outcome for a damaged file; any other exception fails
            // the test.
            style.LoadResources(stream);
            style.LoadStyleDefinition(nullptr);
        }
        catch (const YException&)
        {
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, YProductStyleTest, ::testing::Values("Base", "Walnut"));

// The machine-wide data search finds the product's style folder, and its "settings.xml" makes
// Walnut the default.
TEST_F(YGuiTest, TheProductStylesAreFoundInTheMachineWideDataFolder)
{
    const char* previous = std::getenv("XDG_DATA_DIRS");
    // The old value is copied before setenv changes it, so it can be put back at the end.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_DIRS", YK_BINARY_DIR "/data", 1);
    YTexturedStyle style;
    EXPECT_EQ(style.GetStylesFolder().ToStdString(), YK_BINARY_DIR "/data/Quorvane/YTexturedStyles");
    YStringList names;
    style.GetStyleNames(names);
    // Exactly the two product styles are found, listed in this order.
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[0].ToStdString(), "Base");
    EXPECT_EQ(names[1].ToStdString(), "Walnut");
    YXmlItem settings("StyleConfiguration");
    // Empty settings name no style, so the folder's settings.xml picks the default.
    style.LoadSettings(settings);
    style.LoadStyleDefinition(Windows.get());
    EXPECT_EQ(style.GetStyleName().ToStdString(), "Walnut");
    if (previous)
        ::setenv("XDG_DATA_DIRS", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
}

TEST(YTexturedStyleTest, ATrackerShowsItsValueButtonOnlyWhereItFits)
{
    YTestStyleFile file;
    file.Body +=
        R"(<tracker enablevaluebutton="1" bordersize="0"><valuebutton><normal width="40"/></valuebutton></tracker>)";
    auto style = LoadStyle(file);
    // The value button is at least 60 pixels wide; 1.3 of them need 78 columns.
    struct Case
    {
        int Right;
        bool Asks;
        YRectT<int> Box;
    } cases[] = {{99, true, {40, 0, 99, 9}},
                 {76, true, {0, 0, -1, -1}},
                 {77, true, {18, 0, 77, 9}},
                 {99, false, {0, 0, -1, -1}}};
    for (const Case& c : cases)
    {
        YRectT<int> box = style->GetTrackerValueButtonRect({0, 0, c.Right, 9}, false, c.Asks);
        EXPECT_EQ(box.x1, c.Box.x1) << c.Right;
        EXPECT_EQ(box.x2, c.Box.x2) << c.Right;
    }
    int start = 0;
    // When the last argument is true, column 39, just left of the button's box that starts at 40,
    // already gives 1.0. With false, the right edge at 99 does.
    EXPECT_DOUBLE_EQ(style->GetTrackerValueAt({0, 0, 99, 9}, 39, start, false, true), 1.0);
    EXPECT_DOUBLE_EQ(style->GetTrackerValueAt({0, 0, 99, 9}, 99, start, false, false), 1.0);
}

TEST(YTexturedStyleTest, AKnobsMinimalSizeHoldsItsBodyAndContent)
{
    YTestStyleFile file;
    file.Body += R"(<knob><image borderx="2" bordery="3"><normal><image id="body"/></normal></image></knob>)";
    file.AddPicture("body", YBitmap({30, 30}));
    auto style = LoadStyle(file);
    // A 10 × 10 content fits inside the 30 × 30 body, so the body decides the size. A 40 × 30
    // content adds the borders on each side: 40 + 2·2 = 44 and 30 + 2·3 = 36.
    EXPECT_EQ(style->GetKnobMinimalSize(false, {10, 10}), YVector2DT<int>(30, 30));
    EXPECT_EQ(style->GetKnobMinimalSize(false, {40, 30}), YVector2DT<int>(44, 36));
}

TEST_F(YGuiTest, TheCaptionsContentBordersNarrowTheCaptionBand)
{
    YTestStyleFile plain;
    YTestStyleFile bordered;
    const std::string frame = "<panel>"
                              "<smallcaption captionheight=\"14\"/>"
                              "<normalcaption captionheight=\"24\" topborder=\"2\" contentleftborder=\"6\" "
                              "contentrightborder=\"4\" contenttopborder=\"3\" contentbottomborder=\"1\" "
                              "captiontextoffset=\"2\" captiontextcolorbw=\"0\"/>"
                              "<largecaption captionheight=\"26\"/></panel>";
    // Both files start from the same default body, so the position found in one is valid for the
    // other. The two files differ only in the normal caption's content borders.
    const size_t at = bordered.Body.find(YTestStyleFile::Frame("panel"));
    ASSERT_NE(at, std::string::npos);
    bordered.Body.replace(at, YTestStyleFile::Frame("panel").size(), frame);
    plain.Body.replace(at, YTestStyleFile::Frame("panel").size(),
                       "<panel><smallcaption captionheight=\"14\"/><normalcaption captionheight=\"24\" "
                       "topborder=\"2\"/><largecaption captionheight=\"26\"/></panel>");
    YWindow window(nullptr, "w", "w");
    window.SetFlag(YFlagAutoSaveState, false);
    YControl& panel = *new YControl(&window, "panel");
    panel.SetControlType(static_cast<int>(YControlType::Panel));
    panel.SetCaptionType(2);
    panel.SetSizeField({200, 80});
    auto without = LoadStyle(plain);
    auto with = LoadStyle(bordered);
    const YRectT<int> band = without->GetCaptionRect(&panel);
    const YRectT<int> narrowed = with->GetCaptionRect(&panel);
    // The narrowed band equals the normal caption's content borders (6, 4, 3, 1), so caption type
    // 2 reads that entry.
    EXPECT_EQ(narrowed.x1, band.x1 + 6);
    EXPECT_EQ(narrowed.x2, band.x2 - 4);
    EXPECT_EQ(narrowed.y1, band.y1 + 3);
    EXPECT_EQ(narrowed.y2, band.y2 - 1);
}
