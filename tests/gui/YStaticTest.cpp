/*
 * Tests the standard static controls by reading pixels from the window bitmap: a colour box in its
 * standard colour, an explicit colour and zero alpha, and a gradient panel with and without a left
 * border. It also checks the label, link and multi-line statics' layout ratio, tab stop, cursor
 * and text flags, and a vertical text label whose turned mask is compared across both directions
 * and rebuilt after being freed. Each property change is followed by Invalidate and System->Pump
 * before a pixel is read, and the same bitmap pointer is read again after each pump.
 */
#include "YStandardTestSupport.h"

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YStyle.h"
#include "gui/standard/YStatic.h"

#include <algorithm>

TEST_F(YGuiTest, AColorBoxPaintsItsExplicitOrStandardColourWithItsAlpha)
{
    // Set inside the layout callback that the YTestPanel constructor runs, so it is usable once
    // the panel exists.
    YColorBox* box = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            box = new YColorBox(w, "box");
            box->SetMinimalClientSize({40, 40});
            box->SetLayoutRatio({0, 0});
            l->AddControl(box);
        });
    int w = 0;
    int h = 0;
    // A 1 by 1 content size means the 40 by 40 painted area comes from SetMinimalClientSize, not
    // from the box's own content.
    box->GetContentSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    YSize center = CenterOf(box);
    YBitmap* picture = System->GetWindowBitmap(panel.Window.get());
    System->Pump();
    YColor shape = picture->GetPixel(center.x, center.y);
    // With no explicit colour the centre shows the standard colour, whose red channel is above
    // 100.
    EXPECT_GT(shape.R, 100);
    // Assigning the colour alone does not repaint; Invalidate and a pump are needed before the
    // pixel changes.
    box->ExplicitColor = YColor(200, 10, 10, 255);
    box->Invalidate();
    System->Pump();
    YColor red = picture->GetPixel(center.x, center.y);
    EXPECT_GT(red.R, 150);
    EXPECT_LT(red.G, 40);
    // With alpha 0 the box paints nothing, even though ExplicitColor is still set.
    box->Alpha = 0;
    box->Invalidate();
    System->Pump();
    YColor clear = picture->GetPixel(center.x, center.y);
    // Only the window's dark background shows.
    EXPECT_LT(clear.R, 100);
    EXPECT_LT(clear.G, 100);
}

TEST_F(YGuiTest, AGradientPanelWithALeftBorderStartsItsGradientOnePixelFurther)
{
    YPanelGradient* plain = nullptr;
    YPanelGradient* bordered = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            for (YPanelGradient** target : {&plain, &bordered})
            {
                *target = new YPanelGradientRed(w, "g");
                (*target)->SetMinimalClientSize({30, 30});
                (*target)->SetLayoutRatio({0, 0});
                l->AddControl(*target);
            }
        });
    // Entry 0 of BorderColorIndex gives the second panel its left border, drawn in the Shape
    // standard colour.
    bordered->BorderColorIndex[0] = static_cast<int32_t>(YStdColor::Shape);
    bordered->Invalidate();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(panel.Window.get());
    YRectT<int> a = plain->GetRectInWindow();
    YRectT<int> b = bordered->GetRectInWindow();
    // One pixel below the top edge, at mid width, the red gradient has more red than green.
    YColor plainTop = picture->GetPixel(a.x1 + a.GetWidth() / 2, a.y1 + 1);
    EXPECT_GT(plainTop.R, plainTop.G);
    // At the bordered panel's left edge the border replaces the gradient, so its red differs from
    // the plain panel's first column; one pixel further in, it equals that column, so the gradient
    // has moved right by exactly one pixel.
    EXPECT_NE(picture->GetPixel(b.x1, b.y1 + 10).R, picture->GetPixel(a.x1, a.y1 + 10).R);
    EXPECT_EQ(picture->GetPixel(b.x1 + 1, b.y1 + 10).R, picture->GetPixel(a.x1, a.y1 + 10).R);
}

TEST_F(YGuiTest, StaticsKeepTheirWidthAndLinksShowTheLinkCursor)
{
    YWindow window(nullptr, "w", "W");
    auto* label = new YLabel(&window, "l", YContent("Gain", 24));
    // A horizontal layout ratio of 0 keeps the label at its own width when the layout has room to
    // spare.
    EXPECT_EQ(label->GetLayoutRatio().x, 0);
    EXPECT_FALSE(label->GetFlag(YFlagTabStop));
    auto* link = new YStaticLink(&window, "link", "someone@example.com");
    EXPECT_EQ(link->GetCursor({0, 0}), YStdCursor::Link);
    EXPECT_EQ(link->GetContent().GetText(), YString("someone@example.com"));
    // Bit 16 of the flags passed in is missing from the stored content's TextFlags, so the
    // multi-line static clears it.
    auto* multi = new YStaticMultiLine(&window, "m", "one\ntwo", 16 | 8);
    EXPECT_EQ(multi->GetContent().GetData().TextFlags & 16, 0);
}

TEST_F(YGuiTest, AVerticalTextIsTurnedEitherWayAndMadeAgainAfterAStyleChange)
{
    YStatic* label = nullptr;
    YTestPanel panel(
        [&](YControl* w, YLayout* l)
        {
            label = new YStatic(w, "vertical", YContent("", 24));
            // The second argument picks the turning direction; false here, true further down.
            label->SetVerticalText("Horn speed", false);
            l->AddControl(label);
        });
    System->Pump();
    // Measured turned: as wide as the text is high.
    YFont* font = label->GetStyle()->GetFont(label, static_cast<YStdFont>(label->GetFont()));
    ASSERT_NE(font, nullptr);
    YVector2DT<int> text = font->GetTextSize("Horn speed");
    int w = 0, h = 0;
    label->GetContentSize(w, h);
    EXPECT_EQ(w, text.y);
    EXPECT_EQ(h, text.x);
    // The mask is copied because the reference returned by GetVerticalTextMask belongs to the
    // label, which the next SetVerticalText rebuilds; w * h values match the content size read
    // above.
    YAlphaMask clockwise;
    clockwise.SetSize(label->GetVerticalTextMask().GetSize());
    std::copy_n(label->GetVerticalTextMask().GetData(), size_t(w) * h, clockwise.GetData());
    // Some coverage, and the other direction is the same picture turned by 180 degrees.
    int covered = 0;
    for (int i = 0; i < w * h; i++)
        covered += clockwise.GetData()[i] > 0;
    EXPECT_GT(covered, 10);
    label->SetVerticalText("Horn speed", true);
    System->Pump();
    const YAlphaMask& counter = label->GetVerticalTextMask();
    ASSERT_EQ(counter.GetSize(), clockwise.GetSize());
    // Each pixel (x, y) of the new mask must equal pixel (w-1-x, h-1-y) of the copy, a half turn;
    // with w 14 and h 60, (0, 0) is compared with (13, 59).
    int differing = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            differing += counter.GetRow(y)[x] != clockwise.GetRow(h - 1 - y)[w - 1 - x];
    EXPECT_EQ(differing, 0);
    // The painted window shows the turned text in the shape colour.
    YBitmap* picture = System->GetWindowBitmap(panel.Window.get());
    // The painted window is written as a PNG under the build folder for inspection; the checks
    // below do not read the file.
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_vertical_text.png").c_str());
    YRectT<int> rect = label->GetRectInWindow();
    int lit = 0;
    // Both rectangle edges are inclusive, so the loops run to x2 and y2.
    for (int y = rect.y1; y <= rect.y2; y++)
        for (int x = rect.x1; x <= rect.x2; x++)
            lit += picture->GetPixel(x, y).R > 150;
    EXPECT_GT(lit, 10);
    // A style change drops the mask; the next measurement makes it again.
    label->FreeResources();
    EXPECT_EQ(label->GetVerticalTextMask().GetSize().x, 0);
    label->GetContentSize(w, h);
    EXPECT_EQ(label->GetVerticalTextMask().GetSize(), counter.GetSize());
}
