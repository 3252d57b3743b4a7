/*
 * Checks that YDrawerUsingStyle answers resource, metric, scaling, colour and shadow queries by
 * asking the style, and that it passes along the drawer's control and current visual state.
 * TestControl reports whatever its fields hold. TestStyle returns values that can be recognised
 * and records the control sent with each font request, so each assertion can tell where an answer
 * came from. The second test puts a plain YDrawer in front of a bitmap drawer through SetTarget.
 * It checks that style queries and drawing reach that target with the inner origin applied.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerUsingStyle.h"
#include "tests/graphics/FontTestTools.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// A control with settable state, font and shadow flag.
class TestControl : public YPaintedControl
{
public:
    // Each getter returns a public field, so a test sets the fields it needs before building a
    // drawer over the control.
    uint8_t GetVisualState() const override { return State; }
    bool HasShadowedText() const override { return Shadowed; }
    YControlType GetControlType() const override { return Type; }
    YStdFont GetStdFont() const override { return Font; }

    uint8_t State = YVisualEnabled;
    bool Shadowed = false;
    YControlType Type = YControlType::Button;
    YStdFont Font = YStdFont::Normal;
};

// A small style: one font per standard font, colours whose alpha halves unless enabled, a
// metric table, resize factors 2 and 3, and a shadow opacity per control type.
class TestStyle : public YDrawerStyle
{
public:
    // Only icon 1 is known to this style; any other icon gives null.
    YAlphaMask* GetStdIcon(YStdIcon icon, const YPaintedControl*, uint8_t) override
    {
        return icon == YStdIcon(1) ? &Icon : nullptr;
    }
    YBitmap* GetStdBitmap(YStdBitmap, const YPaintedControl*, uint8_t) override { return &Picture; }
    // Records the control sent with each request, so a test can check that the drawer sends its
    // own control. The result indexes Fonts by the enum value, so the value must stay below 8.
    YFont* GetStdFont(YStdFont font, const YPaintedControl* control, uint8_t) override
    {
        FontControls.push_back(control);
        return &Fonts[static_cast<int>(font)];
    }
    // Alpha is halved only when a control is given and the state lacks YVisualEnabled, for example
    // 200 becomes 100 for a pressed state.
    YColor GetStdColor(YStdColor, const YPaintedControl* control, uint8_t state) override
    {
        YColor color(10, 20, 30, 200);
        if (control != nullptr && (state & YVisualEnabled) == 0)
            color.A /= 2;
        return color;
    }
    // Replaces alpha with the state number, so a test can read back which state the drawer passed.
    YColor AdaptColorToStyle(YColor color, const YPaintedControl*, uint8_t state) override
    {
        return YColor(color.R, color.G, color.B, state);
    }
    // Metric 3 gives 103, which shows the drawer returns the style's value unchanged.
    int GetStdMetric(YStdMetric metric) override { return 100 + static_cast<int>(metric); }
    int ScaleX(int size) override { return size * 2; }
    int ScaleY(int size) override { return size * 3; }
    // Dereferences the control, so the drawer must never call this with null; buttons give 90 and
    // every other type gives 30.
    uint8_t GetTextShadowAlpha(const YPaintedControl* control) override
    {
        return control->GetControlType() == YControlType::Button ? 90 : 30;
    }

    YAlphaMask Icon;
    YBitmap Picture;
    // The tests expect the control's Bold font to land at index 1 and Small at index 3.
    YFixedAdvanceFont Fonts[8];
    std::vector<const YPaintedControl*> FontControls;
};

TEST(YDrawerUsingStyleTest, StandardResourcesComeFromTheStyleForTheControlAndItsState)
{
    TestStyle style;
    TestControl control;
    control.Font = YStdFont::Bold;
    YDrawerUsingStyle<YDrawer> drawer(control, style);
    // -1 asks for the control's own font, bold here.
    EXPECT_EQ(drawer.GetStdFont(static_cast<YStdFont>(-1)), &style.Fonts[1]);
    EXPECT_EQ(drawer.GetStdFont(YStdFont::Small), &style.Fonts[3]);
    // Both font requests carried the drawer's control, recorded in call order.
    EXPECT_EQ(style.FontControls, (std::vector<const YPaintedControl*>{&control, &control}));
    EXPECT_EQ(drawer.GetStdIcon(YStdIcon(1)), &style.Icon);
    EXPECT_EQ(drawer.GetStdBitmap(YStdBitmap(0)), &style.Picture);
    EXPECT_EQ(drawer.GetStdMetric(YStdMetric(3)), 103);
    EXPECT_EQ(drawer.ScaleX(5), 10);
    EXPECT_EQ(drawer.ScaleY(5), 15);
    // The control's state includes YVisualEnabled, so alpha stays 200.
    EXPECT_EQ(drawer.GetStdColor(YStdColor(0)), YColor(10, 20, 30, 200));
    // Painting a part in another state.
    EXPECT_EQ(drawer.GetVisualState(), YVisualEnabled);
    // SetVisualState overrides the control's state for later queries; the pressed state lacks
    // YVisualEnabled, so the colour query below halves alpha.
    drawer.SetVisualState(YVisualPressed);
    EXPECT_EQ(drawer.GetVisualState(), YVisualPressed);
    EXPECT_EQ(drawer.GetStdColor(YStdColor(0)), YColor(10, 20, 30, 100));
    // The alpha equals the numeric value of YVisualPressed, which shows the overriding state
    // reached the style.
    EXPECT_EQ(drawer.AdaptColorToStyle(YColor(1, 2, 3, 4)), YColor(1, 2, 3, YVisualPressed));
}

TEST(YDrawerUsingStyleTest, AForwardingDrawerAsksTheStyleAwareDrawerBehindIt)
{
    TestStyle style;
    TestControl control;
    control.State = YVisualEnabled | YVisualFocused;
    YBitmap bitmap = FilledBitmap(20, 20, YColor(255, 255, 255, 255));
    // This drawer paints into the bitmap and knows the style; the plain drawer below only forwards
    // to it.
    YDrawerUsingStyle<YDrawerToYBitmap> styled(control, style);
    styled.SetBitmap(&bitmap);
    YDrawer inner;
    inner.SetTarget(&styled);
    inner.SetOrigin({5, 6});
    // The state and the scale factor come from the control and style behind the target.
    EXPECT_EQ(inner.GetVisualState(), YVisualEnabled | YVisualFocused);
    EXPECT_EQ(inner.ScaleX(4), 8);
    // 15 is the 20-pixel bitmap width less the 5-pixel origin offset.
    EXPECT_EQ(inner.GetWidth(), 15);
    // Corners are inclusive, so the rectangle covers (0,0) through (1,1), which lands at (5,6)
    // through (6,7) after the origin shift.
    inner.FillRectangle({0, 0, 1, 1}, YColor(0, 0, 0, 255), YColorOp::Copy);
    EXPECT_EQ(bitmap.GetPixel(5, 6), YColor(0, 0, 0, 255));
    EXPECT_EQ(bitmap.GetPixel(6, 7), YColor(0, 0, 0, 255));
    // The pixel left of the shifted rectangle is untouched.
    EXPECT_EQ(bitmap.GetPixel(4, 6), YColor(255, 255, 255, 255));
}

TEST(YDrawerUsingStyleTest, TextShadowsFollowTheControlsFlagAndType)
{
    TestStyle style;
    struct Case
    {
        bool Shadowed;
        YControlType Type;
        uint8_t Expected;
    } cases[] = {
        {false, YControlType::Button, 0},
        {true, YControlType::Button, 90},
        {true, YControlType::Static, 30},
    };
    for (const Case& c : cases)
    {
        TestControl control;
        control.Shadowed = c.Shadowed;
        control.Type = c.Type;
        YDrawerUsingStyle<YDrawer> drawer(control, style);
        // An unshadowed control gives 0 whatever its type; shadowed ones get the style's value, 90
        // for a button and 30 for a static control.
        EXPECT_EQ(drawer.GetTextShadowAlpha(), c.Expected);
    }
}

} // namespace
