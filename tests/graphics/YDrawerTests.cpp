/*
 * Tests the forwarding YDrawer, which sends every call to a target drawer with its origin added,
 * together with the fitted blits and YDrawerClipScope. A recording back end of 100 x 50 pixels
 * logs each call with its rectangle, point, colour and the address of the picture, font or point
 * array. Comparing that address shows which object was passed through. Each case builds its own
 * target and forwarding drawer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "tests/graphics/FontTestTools.h"

namespace
{

// A back end of 100 x 50 pixels that records the calls it receives.
class RecordingDrawer : public YDrawer
{
public:
    // Picture holds the address of the bitmap, mask, point array or font, so tests check identity
    // rather than content.
    struct Call
    {
        std::string Name;
        YRectT<int> Rect;
        YPoint Point;
        YColor Color;
        const void* Picture = nullptr;
        bool operator==(const Call& other) const = default;
    };

    int GetWidth() override { return 100; }
    int GetHeight() override { return 50; }
    YRectT<int> GetClipRectangle() override { return Clip; }
    void SetClipRectangle(const YRectT<int>& rect) override
    {
        // Like a real back end, the clip is clamped to the surface, so the clip scope test sees
        // the clamped result in Clip.
        Clip = rect.Intersect(YRectT<int>(0, 0, 99, 49));
        Calls.push_back({"SetClipRectangle", rect, {}, {}, nullptr});
    }
    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp) override
    {
        Calls.push_back({"FillRectangle", rect, {}, color, nullptr});
    }
    void BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t, YColorOp) override
    {
        Calls.push_back({"BitBlt", dest, source, {}, bitmap});
    }
    void StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int>, uint8_t, YColorOp) override
    {
        Calls.push_back({"StretchBlt", dest, {}, {}, bitmap});
    }
    void AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp) override
    {
        Calls.push_back({"AlphaMask", dest, source, color, mask});
    }
    void FillPolygon(const YPointArray& points, const YColor& color, YColorOp, const YPoint& offset) override
    {
        // The address of the array is logged to show the caller's array arrives itself, with the
        // shift carried only in the offset.
        Calls.push_back({"FillPolygon", {}, offset, color, &points});
    }

    std::vector<Call> Calls;
    YRectT<int> Clip{0, 0, 99, 49};

protected:
    // AlignedTextOut reaches this hook; logging the box and colour shows where the text and its
    // shadow go.
    void DrawAlignedText(const YFont* font, YRectT<int> box, const YString&, uint8_t, const YColor& color,
                         YColorOp) override
    {
        Calls.push_back({"Text", box, {}, color, font});
    }
};

using Call = RecordingDrawer::Call;

TEST(YDrawerTest, TheForwardingDrawerReportsTheTargetsSizeFromItsOrigin)
{
    RecordingDrawer target;
    YDrawer drawer;
    drawer.SetTarget(&target);
    drawer.SetOrigin({10, 20});
    // 100 - 10 = 90 and 50 - 20 = 30.
    EXPECT_EQ(drawer.GetWidth(), 90);
    EXPECT_EQ(drawer.GetHeight(), 30);
    // An override of 40 replaces the width. The 0 height leaves the target-based height of 30 in
    // place.
    drawer.SetSizeOverride({40, 0});
    EXPECT_EQ(drawer.GetWidth(), 40);
    EXPECT_EQ(drawer.GetHeight(), 30);
}

TEST(YDrawerTest, PrimitivesArriveShiftedByTheOrigin)
{
    RecordingDrawer target;
    YDrawer drawer;
    drawer.SetTarget(&target);
    drawer.SetOrigin({5, 5});
    drawer.FillRectangle({0, 0, 9, 9}, YColor(1, 2, 3, 4), YColorOp::Copy);
    YPointArray points;
    drawer.FillPolygon(points, YColor(9, 9, 9), YColorOp::Alphablend, {1, 2});
    ASSERT_EQ(target.Calls.size(), 2u);
    EXPECT_EQ(target.Calls[0], (Call{"FillRectangle", {5, 5, 14, 14}, {}, YColor(1, 2, 3, 4), nullptr}));
    // Point arrays are not moved: the shift travels in the offset.
    EXPECT_EQ(target.Calls[1], (Call{"FillPolygon", {}, {6, 7}, YColor(9, 9, 9), &points}));

    // Two forwarding drawers add both origins.
    YDrawer inner;
    inner.SetTarget(&drawer);
    inner.SetOrigin({1, 1});
    inner.FillRectangle({0, 0, 0, 0}, YColor(), YColorOp::Copy);
    // Origins add up: 1 + 5 = 6.
    EXPECT_EQ(target.Calls[2].Rect, YRectT<int>(6, 6, 6, 6));
}

TEST(YDrawerTest, ClipRectanglesReadBackInTheDrawersCoordinates)
{
    RecordingDrawer target;
    YDrawer drawer;
    drawer.SetTarget(&target);
    drawer.SetOrigin({10, 20});
    drawer.SetClipRectangle({0, 0, 30, 10});
    EXPECT_EQ(target.Clip, YRectT<int>(10, 20, 40, 30));
    // The target holds the clip shifted by (10, 20), and reading it back subtracts the origin
    // again.
    EXPECT_EQ(drawer.GetClipRectangle(), YRectT<int>(0, 0, 30, 10));
    YDrawer lonely;
    EXPECT_TRUE(lonely.GetClipRectangle().IsEmpty());
    // With no target, drawing is expected to return without effect.
    lonely.FillRectangle({0, 0, 1, 1}, YColor(), YColorOp::Copy);
}

TEST(YDrawerTest, TextGetsAShadowOnlyWhenOneIsDue)
{
    YFixedAdvanceFont font; // lines 12 pixels high
    YFixedAdvanceFont small;
    small.VerticalSpace = -2; // lines 10 pixels high
    struct Case
    {
        const YFont* Font;
        uint8_t ShadowAlpha;
        YColor Color;
        std::vector<Call> Expected;
    } cases[] = {
        {&font,
         255,
         YColor(255, 255, 255, 255),
         {{"Text", {3, 4, 52, 24}, {}, YColor(0, 0, 0, 255), &font},
          {"Text", {2, 3, 51, 23}, {}, YColor(255, 255, 255, 255), &font}}},
        {&font,
         100,
         YColor(200, 100, 0, 127),
         {{"Text", {3, 4, 52, 24}, {}, YColor(55, 155, 255, 50), &font},
          {"Text", {2, 3, 51, 23}, {}, YColor(200, 100, 0, 127), &font}}},
        {&font, 255, YColor(255, 255, 255, 0), {}},
        {&font, 0, YColor(10, 20, 30, 255), {{"Text", {2, 3, 51, 23}, {}, YColor(10, 20, 30, 255), &font}}},
        {&small, 255, YColor(10, 20, 30, 255), {{"Text", {2, 3, 51, 23}, {}, YColor(10, 20, 30, 255), &small}}},
    };
    for (const Case& c : cases)
    {
        RecordingDrawer target;
        YDrawer drawer;
        drawer.SetTarget(&target);
        drawer.SetOrigin({2, 3});
        drawer.SetTextShadowAlpha(c.ShadowAlpha);
        drawer.AlignedTextOut(c.Font, {0, 0, 49, 20}, "Text", 0, c.Color, YColorOp::Alphablend);
        EXPECT_EQ(target.Calls, c.Expected) << int(c.ShadowAlpha) << " " << int(c.Color.A);
    }
}

TEST(YDrawerTest, FittedPicturesShrinkAndArePlacedByTheFlags)
{
    YBitmap bitmap(YVector2DT<int>(16, 16));
    YBitmap wide(YVector2DT<int>(40, 20));
    struct Case
    {
        const YBitmap* Bitmap;
        YRectT<int> Dest;
        uint8_t Flags;
        Call Expected;
    } cases[] = {
        {&bitmap, {0, 0, 99, 49}, 0, {"BitBlt", {42, 17, 57, 32}, {0, 0}, {}, &bitmap}},
        {&bitmap, {0, 0, 99, 49}, YFitStretchWidth, {"StretchBlt", {0, 17, 99, 32}, {}, {}, &bitmap}},
        {&bitmap, {0, 0, 99, 49}, YFitLeft | YFitTop, {"BitBlt", {0, 0, 15, 15}, {0, 0}, {}, &bitmap}},
        {&bitmap, {0, 0, 99, 49}, YFitRight | YFitBottom, {"BitBlt", {84, 34, 99, 49}, {0, 0}, {}, &bitmap}},
        {&bitmap, {0, 0, 99, 49}, YFitStretchHeight, {"StretchBlt", {42, 0, 57, 49}, {}, {}, &bitmap}},
        {&wide, {0, 0, 19, 19}, 0, {"StretchBlt", {0, 5, 19, 14}, {}, {}, &wide}},
        {&wide, {0, 0, 99, 9}, 0, {"StretchBlt", {41, 0, 59, 9}, {}, {}, &wide}},
    };
    for (const Case& c : cases)
    {
        RecordingDrawer target;
        YDrawer drawer;
        drawer.SetTarget(&target);
        const YRectT<int> source(0, 0, c.Bitmap->GetWidth() - 1, c.Bitmap->GetHeight() - 1);
        drawer.BitBltFitted(c.Dest, c.Bitmap, source, c.Flags, 255, YColorOp::Alphablend);
        ASSERT_EQ(target.Calls.size(), 1u);
        EXPECT_EQ(target.Calls[0], c.Expected) << int(c.Flags);
    }
    RecordingDrawer target;
    // A destination, then a source, whose right edge equals its left edge: neither produces a
    // call.
    target.BitBltFitted({0, 0, 0, 99}, &bitmap, {0, 0, 15, 15}, 0, 255, YColorOp::Alphablend);
    target.BitBltFitted({0, 0, 99, 99}, &bitmap, {0, 0, 0, 15}, 0, 255, YColorOp::Alphablend);
    EXPECT_TRUE(target.Calls.empty());
}

TEST(YDrawerTest, FittedMasksAreDrawnOrStretchedAsTheirColouredBitmap)
{
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(16, 16));
    mask.Fill(200);
    RecordingDrawer target;
    // The 16 x 16 mask fits in 100 x 50 and is drawn as a mask, centred as for bitmaps. In the 10
    // x 10 box it has to shrink, so it is stretched as a coloured bitmap instead.
    target.AlphaMaskFitted({0, 0, 99, 49}, &mask, {0, 0, 15, 15}, 0, YColor(10, 20, 30, 255), YColorOp::Alphablend);
    target.AlphaMaskFitted({0, 0, 9, 9}, &mask, {0, 0, 15, 15}, 0, YColor(10, 20, 30, 255), YColorOp::Alphablend);
    ASSERT_EQ(target.Calls.size(), 2u);
    EXPECT_EQ(target.Calls[0], (Call{"AlphaMask", {42, 17, 57, 32}, {0, 0}, YColor(10, 20, 30, 255), &mask}));
    EXPECT_EQ(target.Calls[1].Name, "StretchBlt");
    EXPECT_EQ(target.Calls[1].Rect, YRectT<int>(0, 0, 9, 9));
    const YBitmap* colored = static_cast<const YBitmap*>(target.Calls[1].Picture);
    // The stretched bitmap has the same address that GetColoredBitmap returns for that colour, so
    // the coloured copy is kept by the mask and reused.
    EXPECT_EQ(colored, mask.GetColoredBitmap(YColor(10, 20, 30, 255)));
    // The mask value 200 becomes the pixel's alpha, and the colour supplies the RGB.
    EXPECT_EQ(colored->GetPixel(3, 3), YColor(10, 20, 30, 200));
}

TEST(YDrawerTest, ClipScopesNarrowAndRestoreOnlyWhatTheyChanged)
{
    RecordingDrawer target;
    target.Clip = {10, 10, 60, 40};
    {
        YDrawerClipScope scope(target);
        // With true, the new rectangle is intersected with the saved clip: {50, 0, 99, 20} ∩ {10,
        // 10, 60, 40} = {50, 10, 60, 20}.
        scope.Set({50, 0, 99, 20}, true);
        EXPECT_FALSE(scope.IsEmpty());
        EXPECT_EQ(target.Clip, YRectT<int>(50, 10, 60, 20));
        // A second Set replaces the first, against the clip saved at construction.
        scope.Set({0, 0, 20, 99}, true);
        // The intersection uses the saved clip, not the clip left by the first Set: {0, 0, 20, 99}
        // ∩ {10, 10, 60, 40}.
        EXPECT_EQ(target.Clip, YRectT<int>(10, 10, 20, 40));
    }
    EXPECT_EQ(target.Clip, YRectT<int>(10, 10, 60, 40));
    target.Calls.clear();
    {
        YDrawerClipScope scope(target);
        // {70, 0, 80, 5} misses the saved clip entirely. The log stays empty, so an empty result
        // neither sets the clip nor restores it on leaving.
        scope.Set({70, 0, 80, 5}, true);
        EXPECT_TRUE(scope.IsEmpty());
    }
    EXPECT_TRUE(target.Calls.empty());
    {
        YDrawerClipScope scope(target);
        // With false, the rectangle replaces the clip without intersecting, so the full surface
        // comes back. The old clip is restored when the scope ends.
        scope.Set({0, 0, 99, 49}, false);
        EXPECT_EQ(target.Clip, YRectT<int>(0, 0, 99, 49));
    }
    EXPECT_EQ(target.Clip, YRectT<int>(10, 10, 60, 40));
}

} // namespace
