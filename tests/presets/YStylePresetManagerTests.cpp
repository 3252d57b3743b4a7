// The style colour presets: what a preset holds, how it reads back over the style's colours, and
// which presets file the manager works on as the style changes.
#include "presets/managers/YStylePresetManager.h"
#include "tests/presets/YPresetTestSupport.h"

namespace
{

// A style's colour part that records every change.
class YTestStyleColors : public YStyleColorsLink
{
public:
    // This returns Settings by value, so a loaded preset only reaches Settings when the manager
    // hands its changed copy back through SetColorSettings.
    YStyleColorSettings GetColorSettings() override { return Settings; }
    void SetColorSettings(const YStyleColorSettings& settings) override
    {
        Settings = settings;
        // Counts each call to SetColorSettings.
        ++Sets;
    }

    YStyleColorSettings Settings;
    int Sets = 0;
};

// Every channel of the first two colours holds a distinct byte, one colour is fully transparent,
// and both switches are the opposite of the loading defaults (Invert false, UpperCase true), so a
// saved or loaded value can always be told apart from a default.
YStyleColorSettings Walnut()
{
    YStyleColorSettings settings;
    settings.MainColors[0] = YColor(0x12, 0x34, 0x56, 0xFF);
    settings.MainColors[1] = YColor(0xAB, 0xCD, 0xEF, 0x80);
    settings.MainColors[2] = YColor(0, 0, 0, 0);
    settings.MainColors[3] = YColor(0xFF, 0xFF, 0xFF, 0xFF);
    settings.InvertColors = true;
    settings.EnableUpperCase = false;
    return settings;
}

class YStylePresetTest : public YPresetTest
{
protected:
    // The style's colour part must be bound before any save or load. The name Walnut selects the
    // presets file that the third test checks.
    YStylePresetTest()
    {
        Styles.Style = &Colors;
        Styles.SetStyleName("Walnut");
    }

    YTestStyleColors Colors;
    YBaseStylePresetManager Styles;
};

} // namespace

TEST_F(YStylePresetTest, APresetHoldsTheFourColoursAsEightUpperCaseDigitsAndBothSwitches)
{
    Colors.Settings = Walnut();
    YXmlItem preset("preset");
    preset.SetAttribute("name", "Kept");
    // The item is filled from the style's current colours. Each colour is written as RRGGBBAA in
    // upper-case hex, so YColor(0x12, 0x34, 0x56, 0xFF) becomes 123456FF, and each switch is
    // written as 1 or 0.
    ASSERT_TRUE(Styles.SavePreset(preset, 0, nullptr, false));
    const std::pair<const char*, const char*> expected[] = {
        {"MainColor0", "123456FF"}, {"MainColor1", "ABCDEF80"}, {"MainColor2", "00000000"}, {"MainColor3", "FFFFFFFF"},
        {"InvertColors", "1"},      {"EnableUpperCase", "0"},   {"name", "Kept"},
    };
    // The "-" default makes a missing attribute fail the comparison instead of matching an empty
    // expected value.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Utf8(preset.GetAttributeWithDefault(name, "-")), value) << name;

    // Without a style nothing is stored or loaded.
    YBaseStylePresetManager unstyled;
    YXmlItem empty("preset");
    // With no Style pointer, saving reports failure and adds no attributes, not even the name.
    EXPECT_FALSE(unstyled.SavePreset(empty, 0, nullptr, true));
    EXPECT_EQ(empty.GetAttributeCount(), 0);
    // Even the complete preset saved above cannot be loaded when no style is bound.
    EXPECT_FALSE(static_cast<YBaseStylePresetManagerBase&>(unstyled).LoadPreset(preset, nullptr));
}

TEST_F(YStylePresetTest, LoadingReadsColourTextsAndGivesMissingSwitchesTheirDefaults)
{
    struct Case
    {
        std::string Xml;
        YColor Color2;
        bool Invert;
        bool UpperCase;
    };
    const YStyleColorSettings current = Walnut();
    // The cases cover these rules. A six-digit colour gets alpha FF, an empty text gives opaque
    // black, and lower-case digits are accepted. A missing colour keeps the current one. Missing
    // switches take Invert false and UpperCase true, and the values 256 and 257 end up with those
    // same results.
    const Case cases[] = {
        {R"(<preset MainColor2="FF0000"/>)", YColor(255, 0, 0, 255), false, true},
        {R"(<preset MainColor2="" InvertColors="1" EnableUpperCase="0"/>)", YColor(0, 0, 0, 255), true, false},
        {R"(<preset MainColor2="abcdef80"/>)", YColor(0xAB, 0xCD, 0xEF, 0x80), false, true},
        {R"(<preset InvertColors="256" EnableUpperCase="257"/>)", current.MainColors[2], false, true},
        {R"(<preset/>)", current.MainColors[2], false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        YXmlItem preset;
        ParseXml(preset, c.Xml);
        // Each case starts again from Walnut, whose switches are the opposite of the defaults, so
        // a default that was applied shows as a change.
        Colors.Settings = current;
        ASSERT_TRUE(static_cast<YBaseStylePresetManagerBase&>(Styles).LoadPreset(preset, nullptr));
        EXPECT_EQ(Colors.Settings.MainColors[2], c.Color2);
        // No case names colour 0, so it must stay exactly as it was.
        EXPECT_EQ(Colors.Settings.MainColors[0], current.MainColors[0]);
        EXPECT_EQ(Colors.Settings.InvertColors, c.Invert);
        EXPECT_EQ(Colors.Settings.EnableUpperCase, c.UpperCase);
    }
}

TEST_F(YStylePresetTest, EachStyleHasItsOwnFileAndARenameForgetsTheCurrentPreset)
{
    // The file name is StyleSettings_, then the style name, then presets.xml.
    EXPECT_EQ(Utf8(Styles.GetFileName()), "StyleSettings_Walnutpresets.xml");
    Colors.Settings = Walnut();
    ASSERT_TRUE(Styles.AddPreset("Dark"));
    Colors.Settings = YStyleColorSettings();
    ASSERT_TRUE(Styles.AddPreset("Plain"));
    // AddPreset has stored both presets on disk under the test root's user folder.
    EXPECT_TRUE(Root.Exists("user/Quorvane/StyleSettings_Walnutpresets.xml"));

    // Stepping loads the stored colours into the style.
    ASSERT_TRUE(Styles.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(Colors.Settings, Walnut());
    EXPECT_EQ(Utf8(Styles.GetCurrentPreset().Name), "Dark");

    // The same name in other letter case keeps the current preset; another style forgets it.
    Styles.SetStyleName("WALNUT");
    EXPECT_EQ(Utf8(Styles.GetCurrentPreset().Name), "Dark");
    Styles.SetStyleName("Black");
    EXPECT_TRUE(Styles.GetCurrentPreset().Name.IsEmpty());
    // Nothing was stored for Black, so there is no preset to step to.
    EXPECT_FALSE(Styles.LoadNextPreset(nullptr, 1));
    Styles.SetStyleName("");
    // An empty style name still gives a file name, with nothing between the prefix and
    // presets.xml.
    EXPECT_EQ(Utf8(Styles.GetFileName()), "StyleSettings_presets.xml");

    // A replaced preset keeps its name and takes the style's colours now.
    Styles.SetStyleName("Walnut");
    ASSERT_TRUE(Styles.LoadNextPreset(nullptr, 1));
    Colors.Settings.MainColors[3] = YColor(1, 2, 3, 4);
    // The current preset, Dark again after the step, is overwritten with the colours as they are
    // now, including the changed colour 3.
    ASSERT_TRUE(Styles.ReplacePreset(nullptr, false));
    // The preset tree is read again so that the lookup sees what ReplacePreset stored.
    Styles.LoadXML();
    YXmlItem* dark = YPresetManagerBase::FindPreset(Styles.GetPresetTree(), "Dark");
    ASSERT_NE(dark, nullptr);
    ASSERT_TRUE(Styles.LoadPreset(*dark, nullptr));
    EXPECT_EQ(Colors.Settings.MainColors[3], YColor(1, 2, 3, 4));
}
